// randpick's line copier over arbitrary bytes. The first line of the input holds n, m, a seed (a
// number, or an option as the command line takes it, --seed=S),
// the size of the pieces in which the bytes arrive, a number whose low three bits turn speed
// mechanisms off, and how many times more the rest is repeated to make standard input (so that
// runs of lines long enough to be passed a chunk at a time come from short inputs). The output
// must be exactly the selected lines, in order and byte for byte, and every pass over lines must
// stop where a plain search stops.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/decimal.h"
#include "common/options.h"
#include "randpick/lines.h"
#include "randpick/sampler.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

constexpr int32_t kMostLines = 4096;
constexpr uint32_t kLargestPiece = 3 * randpick::LinePasser::kChunk;
constexpr uint32_t kMostRepeats = 1024;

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
  std::string_view body(reinterpret_cast<const char*>(bytes), size);
  std::istringstream values{std::string(fuzzing::TakeLine(body))};
  std::string n_text, m_text, seed_text, piece_text, off_text, repeats_text;
  values >> n_text >> m_text >> seed_text >> piece_text >> off_text >> repeats_text;
  int32_t n = common::LenientInt(n_text) % kMostLines;
  int32_t m = common::LenientInt(m_text) % kMostLines;
  uint64_t seed = static_cast<uint32_t>(common::LenientInt(seed_text));
  if (seed_text.starts_with("--")) {
    // A command-line argument ends at its first zero byte.
    seed_text = seed_text.c_str();
    char* option[] = {seed_text.data()};
    common::Arguments args(option);
    common::Options options;
    const common::Refusal refusal = common::TakeOptions(args, common::OptionSet::kSeed, options);
    FUZZ_CHECK(args.empty() && refusal.reason().find('\n') == std::string::npos);
    FUZZ_CHECK(!options.count && !options.sample);
    if (refusal || !options.seed) return 0;
    FUZZ_CHECK(seed_text == "--seed=" + std::to_string(*options.seed) ||
               seed_text.find_first_not_of("0123456789", 7) == std::string::npos);
    seed = *options.seed;
  }
  size_t piece = 1 + static_cast<uint32_t>(common::LenientInt(piece_text)) % kLargestPiece;
  const int32_t off = common::LenientInt(off_text);
  const uint32_t repeats = static_cast<uint32_t>(common::LenientInt(repeats_text)) % kMostRepeats;
  std::string text;
  for (uint32_t i = 0; i <= repeats; ++i) text.append(body);
  const std::string_view data = text;
  randpick::Tuning tuning;
  tuning.count_newlines = (off & 1) == 0;
  tuning.tuned_count = (off & 2) == 0;
  tuning.whole_runs = (off & 4) == 0;
  tuning.checked = true;

  std::string copied;
  {
    randpick::Sampler sampler(seed, n, m);
    randpick::Source source(data, piece);
    randpick::LinePasser passer(tuning);
    common::Output out(&copied);
    randpick::CopySelected(sampler, source, out, passer, tuning);
    out.Flush();
    FUZZ_CHECK(passer.OK() && source.OK());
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
