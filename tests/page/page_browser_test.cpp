// The pages that tunepage writes, opened from file:// in headless chromium with the network off
// (tests/page/page_check.js drives it with playwright-core): no console error, no request that
// leaves the page's folder, every tune drawn with as many bar lines and notes as its ABC text
// has, and a click on its play button plays its own sound, which lasts as long as the tune.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run.h"
#include "tests/tunepage/tunes.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::RunResult;
using testing_support::TempDir;

// The browser: the one a setting names (CHROMIUM), else chromium on PATH.
std::string Chromium() {
  if (const char* set = getenv("CHROMIUM"); set != nullptr && *set != '\0') return set;
  const char* path = getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    if (!folder.empty() && access((folder + "/chromium").c_str(), X_OK) == 0) {
      return folder + "/chromium";
    }
  }
  return "";
}

// Why the pages cannot be opened or played here, or empty.
std::string BrowserTestMissing() {
  if (Chromium().empty()) {
    return "chromium is not installed (apt-get install chromium; make test run as root does), "
           "nor named by CHROMIUM";
  }
  if (!testing_support::HaveProgram("node")) return "node is not installed";
  if (!fs::exists(std::string(TOOLKIT_PLAYWRIGHT_DIR) + "/package.json")) {
    return "playwright-core is not installed in " TOOLKIT_PLAYWRIGHT_DIR " (make test installs it)";
  }
  if (!fs::exists(std::string(TOOLKIT_BIN_DIR) + "/../share/algotunes/abcjs/abcjs-basic-min.js")) {
    return "abcjs is not installed for tunepage (make test installs it)";
  }
  for (const char* tool : {"abc2midi", "fluidsynth", "opusenc", "midi2abc"}) {
    if (!testing_support::HaveProgram(tool)) return std::string(tool) + " is not installed";
  }
  if (!fs::exists("/usr/share/sounds/sf2/FluidR3_GM.sf2")) {
    return "the sound font of fluid-soundfont-gm is not installed";
  }
  return "";
}

// What abcjs draws of a tune's text: one bar line for each run of bar characters with a | in
// it, one note for each note letter, in the lines after K: but fields, comments, chord names,
// decorations and inline fields.
struct Drawn {
  size_t bars = 0;
  size_t notes = 0;
};

size_t SkipPast(const std::string& line, size_t at, char close) {
  const size_t end = line.find(close, at + 1);
  return end == std::string::npos ? line.size() : end + 1;
}

void CountLine(const std::string& line, Drawn& drawn) {
  for (size_t at = 0; at < line.size();) {
    const char c = line[at];
    if (c == '%') return;
    if (c == '"' || c == '!') {
      at = SkipPast(line, at, c);
    } else if (c == '[' && at + 2 < line.size() &&
               std::isalpha(static_cast<unsigned char>(line[at + 1])) && line[at + 2] == ':') {
      at = SkipPast(line, at, ']');
    } else if (c == '|' || c == ':' || c == '[' || c == ']') {
      bool bar = false;
      for (; at < line.size() && std::string_view("|:[]").find(line[at]) != std::string::npos;
           ++at) {
        bar = bar || line[at] == '|';
      }
      drawn.bars += bar;
    } else {
      drawn.notes += std::string_view("ABCDEFGabcdefg").find(c) != std::string::npos;
      ++at;
    }
  }
}

Drawn DrawnOf(const std::string& abc_text) {
  Drawn drawn;
  bool body = false;
  std::istringstream lines(abc_text);
  for (std::string line; std::getline(lines, line);) {
    const bool field =
        line.size() >= 2 && std::isalpha(static_cast<unsigned char>(line[0])) && line[1] == ':';
    if (!body) {
      body = line.rfind("K:", 0) == 0;
      continue;
    }
    if (!field) CountLine(line, drawn);
  }
  return drawn;
}

// How long a MIDI file plays, in seconds: to the end of its last note, at its tempo
// (midi2abc -mftext lists beats, and the tempo as "tempo = 160.00 bpm").
double MidiSeconds(const std::string& midi_file) {
  RunResult listing =
      testing_support::Run("/bin/sh", {"-c", "exec midi2abc -f \"$0\" -mftext", midi_file});
  double bpm = 120;
  double last_beat = 0;
  std::istringstream lines(listing.out);
  for (std::string line; std::getline(lines, line);) {
    if (size_t at = line.find("tempo = "); at != std::string::npos) bpm = std::atof(&line[at + 8]);
    if (line.find("Note off") != std::string::npos)
      last_beat = std::max(last_beat, std::atof(line.c_str()));
  }
  return last_beat * 60 / bpm;
}

// The page_check.js report, read with a few finds: it is JSON of a known shape.
struct TuneSeen {
  std::string heading, abc_link, midi_link, audio;
  size_t bars = 0, notes = 0;
  double duration = 0;
  bool started = false, stopped = false;
  size_t others_playing = 0;
};

std::string Value(const std::string& object, const std::string& key) {
  const size_t at = object.find("\"" + key + "\": ");
  if (at == std::string::npos) return "";
  size_t start = at + key.size() + 4;
  if (object[start] != '"')
    return object.substr(start, object.find_first_of(",\n}", start) - start);
  std::string text;
  for (size_t i = start + 1; i < object.size() && object[i] != '"'; ++i) {
    if (object[i] == '\\' && i + 1 < object.size()) ++i;
    text += object[i];
  }
  return text;
}

size_t Count(const std::string& digits) {
  return std::strtoul(digits.c_str(), nullptr, 10);
}

std::vector<TuneSeen> TunesIn(const std::string& report) {
  std::vector<TuneSeen> tunes;
  for (size_t at = report.find("\"heading\""); at != std::string::npos;) {
    const size_t next = report.find("\"heading\"", at + 1);
    const std::string object =
        report.substr(at, next == std::string::npos ? std::string::npos : next - at);
    TuneSeen tune;
    tune.heading = Value(object, "heading");
    tune.abc_link = Value(object, "abcLink");
    tune.midi_link = Value(object, "midiLink");
    tune.audio = Value(object, "audio");
    tune.bars = Count(Value(object, "bars"));
    tune.notes = Count(Value(object, "notes"));
    tune.duration = std::atof(Value(object, "duration").c_str());
    tune.started = Value(object, "started") == "true";
    tune.stopped = Value(object, "stopped") == "true";
    tune.others_playing = Count(Value(object, "othersPlaying"));
    tunes.push_back(tune);
    at = next;
  }
  return tunes;
}

// Opens the page in folder and checks what a visitor meets; the first tune's screenshot goes to
// screenshot. headings are the tunes' titles, in order.
void CheckPage(const std::string& folder, const std::vector<std::string>& headings,
               const std::string& screenshot) {
  testing_support::RunOptions options;
  options.timeout_seconds = 240;
  options.memory_limit = RLIM_INFINITY;  // a browser maps far more than it uses
  RunResult result = testing_support::Run(
      "/usr/bin/env",
      {"node", TOOLKIT_PAGE_CHECK, TOOLKIT_PLAYWRIGHT_DIR, Chromium(), folder, screenshot},
      options);
  ASSERT_EQ(result.status, 0) << result.err << result.out;
  const std::string& report = result.out;
  EXPECT_NE(report.find("\"consoleErrors\": []"), std::string::npos) << report;
  EXPECT_NE(report.find("\"outsideRequests\": []"), std::string::npos) << report;
  EXPECT_NE(report.find("\"failedRequests\": []"), std::string::npos) << report;
  std::vector<TuneSeen> tunes = TunesIn(report);
  ASSERT_EQ(tunes.size(), headings.size()) << report;
  // Requests are seen: the page, abcjs's script, and each tune's sound at least.
  EXPECT_GE(Count(Value(report, "requests")), 2 + tunes.size()) << report;
  for (size_t i = 0; i < tunes.size(); ++i) {
    const TuneSeen& tune = tunes[i];
    EXPECT_EQ(tune.heading, headings[i]);
    const Drawn drawn = DrawnOf(ReadFile(folder + "/" + tune.abc_link));
    EXPECT_GT(drawn.notes, 0u) << tune.heading;
    EXPECT_EQ(tune.bars, drawn.bars) << tune.heading;
    EXPECT_EQ(tune.notes, drawn.notes) << tune.heading;
    EXPECT_TRUE(tune.started) << tune.heading << ": no sound after a click on its play button";
    EXPECT_TRUE(tune.stopped) << tune.heading << ": a second click did not stop it";
    EXPECT_EQ(tune.others_playing, 0u) << tune.heading;
    const double seconds = MidiSeconds(folder + "/" + tune.midi_link);
    EXPECT_NEAR(tune.duration, seconds, seconds * 0.05) << tune.heading << ", " << tune.audio;
  }
  EXPECT_TRUE(fs::exists(screenshot));
  std::cout << "screenshot of the first tune: " << screenshot << "\n";
}

uintmax_t FolderBytes(const std::string& folder) {
  uintmax_t bytes = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) bytes += entry.file_size();
  }
  return bytes;
}

TEST(PageInBrowser, TheDemosPage) {
  if (std::string why = BrowserTestMissing(); !why.empty()) GTEST_SKIP() << why;
  TempDir demo;
  RunResult result = testing_support::Run(std::string(TOOLKIT_SOURCE_DIR) + "/examples/demo.sh",
                                          {TOOLKIT_BIN_DIR, demo.path()});
  ASSERT_EQ(result.status, 0) << result.err;
  ASSERT_NE(result.out.find(demo.path() + "/index.html"), std::string::npos) << result.out;
  // The page's own files: what a visitor's browser loads.
  const uintmax_t bytes =
      FolderBytes(demo.path() + "/page") + fs::file_size(demo.path() + "/index.html");
  EXPECT_LT(bytes, uintmax_t{10} << 20);
  std::vector<std::string> titles;
  for (const auto& entry : fs::directory_iterator(demo.path())) {
    if (entry.path().extension() != ".abc") continue;
    titles.push_back(entry.path().filename().string());
  }
  std::sort(titles.begin(), titles.end());
  for (std::string& file : titles) {
    std::string text = ReadFile(demo.path() + "/" + file);
    const size_t at = text.find("\nT: ") + 4;
    file = text.substr(at, text.find('\n', at) - at);
  }
  CheckPage(demo.path(), titles, std::string(TOOLKIT_SCREENSHOT_DIR) + "/demo-first-tune.png");
}

TEST(PageInBrowser, TwoVoicesAndATunebook) {
  if (std::string why = BrowserTestMissing(); !why.empty()) GTEST_SKIP() << why;
  TempDir folder;
  const std::string duet = folder.Write("duet.abc", tunepage_tunes::kTwoVoices);
  const std::string book = folder.Write("book.abc", tunepage_tunes::kTunebook);
  RunResult result =
      testing_support::Run(testing_support::Bin("tunepage"), {folder.path() + "/page", duet, book});
  ASSERT_EQ(result.status, 0) << result.err;
  CheckPage(folder.path() + "/page",
            {"Flute and bass", "Up", "book.abc, tune X: 2", "Down & <back> \"again\""},
            std::string(TOOLKIT_SCREENSHOT_DIR) + "/voices-first-tune.png");
}

}  // namespace
