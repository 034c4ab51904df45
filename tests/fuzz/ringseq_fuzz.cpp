// ringseq's argument checks and generation. The input holds k, n and v as text, and a number
// whose low four bits turn speed mechanisms off. Sequences up to a bounded length are generated
// with every part's invariant checked after every pass, and must equal the straightforward
// splicing algorithm's line.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "common/decimal.h"
#include "ringseq/ringseq.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/ringseq/debruijn_check.h"
#include "tests/ringseq/reference.h"

namespace {

constexpr int64_t kLongestGenerated = int64_t{1} << 12;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  std::istringstream words{std::string(reinterpret_cast<const char*>(bytes), size)};
  std::string k_text, n_text, v_text, off_text;
  words >> k_text >> n_text >> v_text >> off_text;
  int32_t k = common::LenientInt(k_text);
  int32_t n = common::LenientInt(n_text);
  int32_t v = common::LenientInt(v_text);
  const int32_t off = common::LenientInt(off_text);
  ringseq::Tuning tuning;
  tuning.packed_counts = (off & 1) == 0;
  tuning.fixed_k = (off & 2) == 0;
  tuning.prefetch = (off & 4) == 0;
  tuning.huge_pages = (off & 8) == 0;
  tuning.checked = true;

  const common::Refusal refusal = ringseq::CheckArguments(k, n, v);
  int64_t length = ringseq::SequenceLength(k, n);
  FUZZ_CHECK(refusal.reason().find('\n') == std::string::npos);
  if (!refusal) FUZZ_CHECK(length >= 0 && length <= ringseq::kLongest);
  if (length > kLongestGenerated) return 0;

  std::string line;
  std::string reason;
  {
    common::Output out(&line);
    reason = ringseq::Generate(k, n, v, out, tuning).reason();
    out.Flush();
  }
  if (refusal) {
    FUZZ_CHECK(line.empty() && reason == refusal.reason());
    return 0;
  }
  FUZZ_CHECK(reason.empty());
  FUZZ_CHECK(static_cast<int64_t>(line.size()) == length + 1 && line.back() == '\n');
  line.pop_back();
  if (k >= 2 && n >= 2) {
    FUZZ_CHECK(ringseq_testing::DeBruijnFault(line, k, n, v).empty());
    FUZZ_CHECK(line == ringseq_reference::Sequence(k, n, v));
  }
  return 0;
}
