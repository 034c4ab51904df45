// voicetune's reader of barred tunes and its layout of voices. The first byte of the input picks
// the options (bit 0 --loop, bits 1 to 3 --bars-per-line, 0 for none), whether a looped voice is
// read again (bit 5 set) or held, and whether the tunes are given as they stand (bit 4 clear) or
// as symbol-string files that symtune --bars writes the tunes of (bit 4 set, bits 5 to 7 the
// meter); the rest holds up to four of them, each ended by a line "~~".
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/input.h"
#include "common/output.h"
#include "symtune/symtune.h"
#include "tests/fuzz/fuzz_check.h"
#include "voicetune/barred_tune.h"
#include "voicetune/voicetune.h"

namespace {

constexpr size_t kMostVoices = 4;
constexpr std::string_view kEnd = "\n~~\n";

// The parts of data between the lines "~~", at most kMostVoices of them.
std::vector<std::string> Parts(std::string_view data) {
  std::vector<std::string> parts;
  while (!data.empty() && parts.size() < kMostVoices) {
    const size_t end = data.find(kEnd);
    parts.emplace_back(data.substr(0, end));
    data.remove_prefix(end == std::string_view::npos ? data.size() : end + kEnd.size());
  }
  return parts;
}

// Whether the notes of a symbol-string file last more than a few thousand units: long tunes
// teach nothing but take long.
bool TooLong(std::string_view file_text) {
  common::Input in(file_text);
  symtune::SymbolFile file;
  if (symtune::ReadSymbolFile(in, file)) return false;
  int64_t units = 0;
  std::string piece;
  while (in.ReadLinePiece(piece, symtune::kPieceChars)) {
    const symtune::StringLine line = symtune::ParseStringLine(piece);
    if (line.repeats <= 0) continue;
    int64_t round = 0;
    for (size_t i = 0; i < line.pitch.size(); ++i) {
      round += line.rhythm.empty() ? 1 : symtune::SymbolValue(line.rhythm[i % line.rhythm.size()]);
    }
    // Notes of no length take no units but time all the same.
    if (line.repeats > 4096) return true;
    units += (round + static_cast<int64_t>(line.pitch.size())) * line.repeats;
    if (units > 4096) return true;
  }
  return false;
}

// The tune symtune --bars writes of a symbol-string file, or nothing when it refuses the file.
std::string Written(const std::string& file, const char* meter) {
  if (TooLong(file)) return {};
  symtune::Settings settings;
  settings.inst = 0;
  settings.key = "C";
  settings.tempo = 120;
  settings.unit = "1/8";
  settings.options.bars = true;
  settings.options.meter = common::ParseMeter(meter);
  std::string tune;
  common::Input in(file);
  common::Output out(&tune);
  const int status = symtune::Convert(in, "t.str", settings, out, [](std::string_view) {});
  out.Flush();
  return status == 0 ? tune : std::string();
}

// The measures of a tune as the reader reads them; false when it refuses the tune.
bool MeasuresOf(const std::string& tune, std::vector<std::string>& measures) {
  common::Input in(tune);
  voicetune::BarredTuneReader reader(in, "t.abc");
  voicetune::TuneHead head;
  if (reader.ReadHead(head)) return false;
  for (;;) {
    voicetune::Measure measure;
    bool ended = false;
    if (reader.NextMeasure(measure, ended)) return false;
    if (ended) return true;
    measures.push_back(measure.text);
    if (measure.last) return true;
  }
}

// The measures of each voice of a tune of voices, system by system; checks that every voice's
// line of a system holds as many measures, and that only the last lines close with |].
std::vector<std::vector<std::string>> VoiceMeasures(std::string_view tune, size_t voices,
                                                    size_t most_per_line) {
  std::vector<std::vector<std::string>> measures(voices);
  size_t voice = 0;
  size_t in_system = 0;  // measures of the system's first voice
  bool closed = false;
  while (!tune.empty()) {
    std::string_view line = tune.substr(0, tune.find('\n'));
    tune.remove_prefix(std::min(tune.size(), line.size() + 1));
    if (line.starts_with("V: ")) {
      voice = std::stoul(std::string(line.substr(3)));
      FUZZ_CHECK(voice >= 1 && voice <= voices);
      continue;
    }
    if (voice == 0 || line.starts_with("K: ") || line.starts_with("L: ") ||
        line.starts_with("%%MIDI program ")) {
      continue;
    }
    FUZZ_CHECK(line.ends_with("|]") || (!closed && line.ends_with('|')));
    const bool closes = line.ends_with("|]");
    line.remove_suffix(closes ? 2 : 1);
    size_t count = 0;
    for (size_t bar = 0; bar != std::string_view::npos; ++count) {
      bar = line.find('|');
      measures[voice - 1].emplace_back(line.substr(0, bar));
      line.remove_prefix(bar == std::string_view::npos ? line.size() : bar + 1);
    }
    if (voice == 1) in_system = count;
    FUZZ_CHECK(count == in_system && (most_per_line == 0 || count <= most_per_line));
    closed = closes;
  }
  FUZZ_CHECK(closed || measures[0].empty());
  return measures;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = bytes[0];
  std::vector<std::string> tunes = Parts({reinterpret_cast<const char*>(bytes) + 1, size - 1});
  if (mode & 0x10) {
    const char* const kMeters[] = {"4/4", "3/4", "6/8", "7/8", "2/2", "C", "5/16", "3/2"};
    for (std::string& tune : tunes) tune = Written(tune, kMeters[mode >> 5]);
    std::erase(tunes, std::string());
  }
  if (tunes.size() < 2) return 0;

  common::Options options;
  options.loop = mode & 1;
  if ((mode >> 1) & 7) options.bars_per_line = (mode >> 1) & 7;
  // Titles that cannot be names (with a ") are refused: symtune's tunes are named instead.
  if (mode & 0x10) options.names = std::string("a,b,c,d").substr(0, 2 * tunes.size() - 1);
  std::vector<std::unique_ptr<common::Input>> inputs_held;
  std::vector<voicetune::VoiceInput> inputs;
  for (size_t i = 0; i < tunes.size(); ++i) {
    // Read in blocks of any size, so that measures and notes meet the ends of blocks.
    inputs_held.push_back(
        std::make_unique<common::Input>(tunes[i], 1 + (tunes[i].size() + i) % 61));
    // Looped voices read again from their start, or held (bit 5).
    std::function<std::unique_ptr<common::Input>()> reopen;
    if (mode & 0x20) reopen = [&tunes, i] { return std::make_unique<common::Input>(tunes[i], 7); };
    inputs.push_back(
        {inputs_held.back().get(), "voice" + std::to_string(i + 1) + ".abc", std::move(reopen)});
  }
  std::string tune;
  std::string complaints;
  common::Output out(&tune);
  // Short looped voices are held, unless they are to be read again.
  voicetune::Tuning tuning;
  tuning.held_loops = !(mode & 0x20);
  const int status = voicetune::Merge(
      inputs, options, out, [&](std::string_view complaint) { (complaints += complaint) += '\n'; },
      tuning);
  out.Flush();

  std::vector<std::vector<std::string>> own(tunes.size());
  bool all_read = true;
  for (size_t i = 0; i < tunes.size(); ++i) all_read = MeasuresOf(tunes[i], own[i]) && all_read;
  // What symtune writes is read whole, but for a note name past the reader's limit.
  if (mode & 0x10) {
    FUZZ_CHECK(status == 0 || complaints.find(": a note of more than ") != std::string::npos);
  }
  if (status != 0) {
    // One line, naming a file.
    FUZZ_CHECK(status == 1);
    FUZZ_CHECK(complaints.starts_with("voice") && complaints.find('\n') == complaints.size() - 1);
    return 0;
  }
  FUZZ_CHECK(complaints.empty() && all_read);

  // Each voice holds its own measures, then, to the longest voice's end, the same again when
  // it loops or a measure's rest; a tie over the end is dropped.
  size_t longest = 0;
  for (const std::vector<std::string>& measures : own) longest = std::max(longest, measures.size());
  const std::vector<std::vector<std::string>> written =
      VoiceMeasures(tune, tunes.size(), options.bars_per_line.value_or(0));
  for (size_t v = 0; v < tunes.size(); ++v) {
    FUZZ_CHECK(written[v].size() == longest);
    for (size_t m = 0; m < longest; ++m) {
      std::string expected = m < own[v].size()                 ? own[v][m]
                             : options.loop && !own[v].empty() ? own[v][m % own[v].size()]
                                                               : std::string();
      if (m + 1 == longest && expected.ends_with('-')) expected.pop_back();
      if (expected.empty()) {
        FUZZ_CHECK(!written[v][m].empty() &&
                   written[v][m].find_first_not_of("z0123456789/") == std::string::npos);
      } else {
        FUZZ_CHECK(written[v][m] == expected);
      }
    }
  }
  return 0;
}
