#include "tests/support/abc.h"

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
