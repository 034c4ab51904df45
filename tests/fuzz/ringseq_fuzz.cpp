// ringseq's argument checks and generation. The input holds k, n and v as text. Sequences up to
// a bounded length are generated and must equal the straightforward splicing algorithm's line.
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
  std::string k_text, n_text, v_text;
  words >> k_text >> n_text >> v_text;
  int32_t k = common::LenientInt(k_text);
  int32_t n = common::LenientInt(n_text);
  int32_t v = common::LenientInt(v_text);

  std::string refusal = ringseq::Refusal(k, n, v);
  int64_t length = ringseq::SequenceLength(k, n);
  FUZZ_CHECK(refusal.find('\n') == std::string::npos);
  if (refusal.empty()) FUZZ_CHECK(length >= 0 && length <= ringseq::kLongest);
  if (length > kLongestGenerated) return 0;

  std::string line, reason;
  int status;
  {
    common::Output out(&line);
    status = ringseq::Generate(k, n, v, out, reason);
    out.Flush();
  }
  if (!refusal.empty()) {
    FUZZ_CHECK(status == -1 && line.empty() && reason == refusal);
    return 0;
  }
  FUZZ_CHECK(status == 0 && reason.empty());
  FUZZ_CHECK(static_cast<int64_t>(line.size()) == length + 1 && line.back() == '\n');
  line.pop_back();
  if (k >= 2 && n >= 2) {
    FUZZ_CHECK(ringseq_testing::DeBruijnFault(line, k, n, v).empty());
    FUZZ_CHECK(line == ringseq_reference::Sequence(k, n, v));
  }
  return 0;
}
