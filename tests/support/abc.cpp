#include "tests/support/abc.h"

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <sstream>

#include "tests/support/run.h"

namespace testing_support {

std::string AbcToolsMissing() {
  std::string missing;
  if (!HaveProgram("abc2midi")) missing += " abc2midi (package abcmidi)";
  if (!HaveProgram("abcm2ps")) missing += " abcm2ps";
  if (missing.empty()) return {};
  return "not installed:" + missing + "; `make test` run as root installs them";
}

std::string AbcToolComplaints(const std::string& abc_text, const std::string& folder,
                              const std::string& name, std::string* midi_file) {
  std::string abc = folder + "/" + name + ".abc";
  std::string midi = folder + "/" + name + ".mid";
  WriteFile(abc, abc_text);
  std::string complaints;
  // abc2midi exits with 0 even when it complains, so its report is read instead.
  RunResult to_midi = Run("/bin/sh", {"-c", "exec abc2midi \"$0\" -o \"$1\"", abc, midi});
  std::istringstream report(to_midi.out + to_midi.err);
  std::string line;
  while (std::getline(report, line)) {
    if (line.find("Error") != std::string::npos || line.find("Warning") != std::string::npos) {
      complaints += "abc2midi: " + line + "\n";
    }
  }
  if (to_midi.status != 0) complaints += "abc2midi exit status " + std::to_string(to_midi.status);
  RunResult to_sheet =
      Run("/bin/sh", {"-c", "exec abcm2ps -q \"$0\" -O \"$1\"", abc, folder + "/" + name + ".ps"});
  if (to_sheet.status != 0) {
    complaints += "abcm2ps exit status " + std::to_string(to_sheet.status) + ": " + to_sheet.out +
                  to_sheet.err;
  }
  if (midi_file != nullptr) *midi_file = midi;
  return complaints;
}

size_t NotesInText(const std::string& abc_text) {
  std::istringstream lines(abc_text);
  size_t notes = 0;
  for (std::string line; std::getline(lines, line);) {
    bool field =
        line.size() >= 2 && std::isalpha(static_cast<unsigned char>(line[0])) && line[1] == ':';
    if (line.empty() || line[0] == '%' || field) continue;
    // A note is its letter; accidentals before it and octave marks after it belong to it.
    for (char c : line) notes += (c >= 'A' && c <= 'G') || (c >= 'a' && c <= 'g');
  }
  return notes;
}

std::string NotesLostByAbc2midi(const std::vector<WrittenTune>& tunes, const std::string& folder) {
  std::string complaints;
  for (const WrittenTune& tune : tunes) {
    std::string abc = folder + "/" + tune.name + ".abc";
    std::string midi = folder + "/" + tune.name + ".mid";
    WriteFile(abc, tune.abc_text);
    RunResult to_midi = Run("/bin/sh", {"-c", "exec abc2midi \"$0\" -o \"$1\"", abc, midi});
    size_t played = MidiNotes(midi).size();
    size_t written = NotesInText(tune.abc_text);
    if (played == written && written > 0) continue;
    complaints += tune.name + ": abc2midi plays " + std::to_string(played) + " of the " +
                  std::to_string(written) + " notes: " + to_midi.out + to_midi.err + "\n";
  }
  return complaints;
}

namespace {

// Where `make test` installs abcjs: one folder for every build (TOOLKIT_ABCJS_DIR).
std::string AbcjsFolder() {
  return TOOLKIT_ABCJS_DIR;
}

}  // namespace

std::string AbcjsMissing() {
  if (!HaveProgram("node"))
    return "not installed: node (package nodejs); `make test` run as root installs it";
  if (!std::filesystem::exists(AbcjsFolder() + "/package.json")) {
    return "abcjs is not installed in " + AbcjsFolder() + "; `make test` installs it there";
  }
  return {};
}

std::string AbcjsComplaints(const std::vector<WrittenTune>& tunes, const std::string& folder) {
  // The script stands beside this file in the source tree.
  std::string script = (std::filesystem::path(__FILE__).parent_path() / "abcjs_check.js").string();
  RunOptions options;
  options.memory_limit = SIZE_MAX;  // node reserves far more address space than it uses
  std::string complaints;
  for (const WrittenTune& tune : tunes) {
    std::string abc = folder + "/" + tune.name + ".abc";
    WriteFile(abc, tune.abc_text);
    RunResult check = Run("/bin/sh",
                          {"-c", "exec node \"$0\" \"$1\" \"$2\" \"$3\"", script, AbcjsFolder(),
                           abc, std::to_string(tune.tempo)},
                          options);
    if (check.status == 0 && check.out.empty() && check.err.empty()) continue;
    complaints += tune.name + ": abcjs (status " + std::to_string(check.status) +
                  "): " + check.out + check.err;
  }
  return complaints;
}

}  // namespace testing_support

namespace testing_support {

std::vector<MidiNote> MidiNotes(const std::string& midi_file) {
  RunResult text = Run("/bin/sh", {"-c", "exec midi2abc -f \"$0\" -mftext", midi_file});
  std::vector<MidiNote> notes;
  std::istringstream lines(text.out);
  std::string line;
  // Lines read "  0.50   Note on   1 62 ( d4)  80" and "  1.50   Note off  1 62  ( d4)   0".
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    double time = 0;
    std::string note, kind;
    int channel = 0, pitch = 0;
    if (!(words >> time >> note >> kind >> channel >> pitch) || note != "Note") continue;
    if (kind == "on") {
      notes.push_back({pitch, time, -1});
      continue;
    }
    for (auto it = notes.rbegin(); it != notes.rend(); ++it) {
      if (it->pitch == pitch && it->length < 0) {
        it->length = time - it->start;
        break;
      }
    }
  }
  return notes;
}

}  // namespace testing_support
