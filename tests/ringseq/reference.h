// The straightforward splicing algorithm, table for table, that the tests hold ringseq to.
#pragma once

#include <cstdint>
#include <string>

namespace ringseq_reference {

// The line (without its line end) for k >= 2, n >= 2 and 0 <= v < k^(n-1), with one 32-bit count
// per vertex and one 32-bit vertex per walk entry.
std::string Sequence(int32_t k, int32_t n, int32_t v);

}  // namespace ringseq_reference
