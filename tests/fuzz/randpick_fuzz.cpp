// randpick's line copier over arbitrary bytes. The first line of the input holds n, m, a seed
// and the size of the pieces in which the bytes arrive; the rest is standard input. The output
// must be exactly the selected lines, in order and byte for byte, and a subsequence of the input.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/decimal.h"
#include "randpick/lines.h"
#include "randpick/sampler.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

constexpr int32_t kMostLines = 4096;

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t feed = text.find('\n');
    size_t length = feed == std::string_view::npos ? text.size() : feed + 1;
    lines.push_back(text.substr(0, length));
    text.remove_prefix(length);
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  std::string_view data(reinterpret_cast<const char*>(bytes), size);
  std::istringstream values{std::string(fuzzing::TakeLine(data))};
  std::string n_text, m_text, seed_text, piece_text;
  values >> n_text >> m_text >> seed_text >> piece_text;
  int32_t n = common::LenientInt(n_text) % kMostLines;
  int32_t m = common::LenientInt(m_text) % kMostLines;
  uint64_t seed = static_cast<uint32_t>(common::LenientInt(seed_text));
  size_t piece = 1 + static_cast<uint32_t>(common::LenientInt(piece_text)) % 300;

  std::string copied;
  {
    randpick::Sampler sampler(seed, n, m);
    randpick::Source source(data, piece);
    common::Output out(&copied);
    randpick::CopySelected(sampler, source, out);
    out.Flush();
  }

  // The same seed selects the same lines: the output is exactly those lines of the input.
  std::vector<std::string_view> lines = SplitLines(data);
  randpick::Sampler again(seed, n, m);
  std::string expected;
  int64_t selected = 0, previous = -1;
  for (int64_t index = again.Next(); index != randpick::Sampler::kNone; index = again.Next()) {
    FUZZ_CHECK(index > previous && index < n);
    previous = index;
    ++selected;
    if (static_cast<size_t>(index) < lines.size()) expected.append(lines[size_t(index)]);
  }
  FUZZ_CHECK(selected == (n > 0 && m > 0 ? std::min(n, m) : 0));
  FUZZ_CHECK(copied == expected);
  return 0;
}
