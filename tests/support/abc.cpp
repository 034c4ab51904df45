/*
 * Runs tunes in ABC notation through outside programs (abc2midi, abcm2ps, midi2abc and, under
 * node, abcjs and abc2svg) and returns what they object to as text, empty when there is nothing. A
 * check writes the tune into the caller's folder under the tune's name, starts the program through
 * /bin/sh and judges its output and status, so tunes that share a folder need different names. The
 * functions that report a missing tool are to be asked before the checks that use it, as
 * AllClientsComplaints does. Notes are also counted twice, in the text and in the MIDI file read
 * back, to find those lost on the way.
 */
#include "tests/support/abc.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "tests/support/run.h"

namespace testing_support {

// Each name brings its own leading space, so one or both can follow the colon. midi2abc, which
// MidiTracks runs, comes in the same package as abc2midi.
std::string AbcToolsMissing() {
  std::string missing;
  if (!HaveProgram("abc2midi")) missing += " abc2midi (package abcmidi)";
  if (!HaveProgram("abcm2ps")) missing += " abcm2ps";
  if (missing.empty()) return {};
  return "not installed:" + missing + "; `make test` run as root installs them";
}

// Leaves the .abc, .mid and .ps files in the folder, where a caller can go on to read the MIDI
// file.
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
    // The match is by case and by line, so only the lines with a complaint are passed on, not the
    // rest of the report.
    if (line.find("Error") != std::string::npos || line.find("Warning") != std::string::npos) {
      complaints += "abc2midi: " + line + "\n";
    }
  }
  if (to_midi.status != 0) complaints += "abc2midi exit status " + std::to_string(to_midi.status);
  // The words after the -c script arrive as $0 and $1, so a path with spaces or quotes reaches the
  // tool unchanged. With exec the tool takes the shell's place and its status is the one returned.
  // abcm2ps is judged by that status alone here.
  RunResult to_sheet =
      Run("/bin/sh", {"-c", "exec abcm2ps -q \"$0\" -O \"$1\"", abc, folder + "/" + name + ".ps"});
  if (to_sheet.status != 0) {
    complaints += "abcm2ps exit status " + std::to_string(to_sheet.status) + ": " + to_sheet.out +
                  to_sheet.err;
  }
  // The path is handed over even when there were complaints, so it does not show that the file was
  // written.
  if (midi_file != nullptr) *midi_file = midi;
  return complaints;
}

// Counts the notes that sound, so tied notes count once: in "C D-|D E" the second D only continues
// the first, which makes 3. Any letter from A to G, in either case, counts in a music line, so
// such lines must not hold chord names or other words.
size_t NotesInText(const std::string& abc_text) {
  std::istringstream lines(abc_text);
  size_t notes = 0;
  bool tied = false;  // a tie waits for its note: bar lines and line ends may come between
  for (std::string line; std::getline(lines, line);) {
    // Header lines have to be left out because their values look like notes: the C of "K:C" would
    // count as one.
    bool field =
        line.size() >= 2 && std::isalpha(static_cast<unsigned char>(line[0])) && line[1] == ':';
    if (line.empty() || line[0] == '%' || field) continue;
    // A note is its letter; accidentals before it and octave marks after it belong to it.
    for (char c : line) {
      if (c == '-') tied = true;
      if (!((c >= 'A' && c <= 'G') || (c >= 'a' && c <= 'g'))) continue;
      // Adds 0 for the note that ends a tie and 1 for any other; the tie is then used up.
      notes += !tied;
      tied = false;
    }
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
    // A text without notes is reported too: 0 played of 0 written would otherwise pass for
    // success.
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

std::string Abc2svgFolder() {
  return TOOLKIT_ABC2SVG_DIR;
}

// Where a node package should be, or why it is not there.
std::string NodePackageMissing(const std::string& name, const std::string& folder) {
  // Node is looked for first, since an installed package is of no use without it.
  if (!HaveProgram("node"))
    return "not installed: node (package nodejs); `make test` run as root installs it";
  // The package counts as installed when its package.json exists; its content and version are not
  // looked at.
  if (!std::filesystem::exists(folder + "/package.json")) {
    return name + " is not installed in " + folder + "; `make test` installs it there";
  }
  return {};
}

// Runs a check script beside this file with node on each tune: its folder, the tune's file, its
// tempo, the number of tunes in it; what the script printed, for each tune it failed.
std::string NodeCheckComplaints(const std::string& client, const std::string& script_name,
                                const std::string& package_folder,
                                const std::vector<WrittenTune>& tunes, const std::string& folder,
                                int tunes_in_text) {
  // The script stands beside this file in the source tree.
  std::string script = (std::filesystem::path(__FILE__).parent_path() / script_name).string();
  RunOptions options;
  options.memory_limit = SIZE_MAX;  // node reserves far more address space than it uses
  std::string complaints;
  for (const WrittenTune& tune : tunes) {
    std::string abc = folder + "/" + tune.name + ".abc";
    WriteFile(abc, tune.abc_text);
    RunResult check =
        Run("/bin/sh",
            {"-c", "exec node \"$0\" \"$1\" \"$2\" \"$3\" \"$4\"", script, package_folder, abc,
             std::to_string(tune.tempo), std::to_string(tunes_in_text)},
            options);
    // Silence is part of passing: a script that prints anything, even with status 0, has failed
    // the tune.
    if (check.status == 0 && check.out.empty() && check.err.empty()) continue;
    complaints += tune.name + ": " + client + " (status " + std::to_string(check.status) +
                  "): " + check.out + check.err;
  }
  return complaints;
}

}  // namespace

std::string AbcjsMissing() {
  return NodePackageMissing("abcjs", AbcjsFolder());
}

std::string AbcjsComplaints(const std::vector<WrittenTune>& tunes, const std::string& folder,
                            int tunes_in_text) {
  return NodeCheckComplaints("abcjs", "abcjs_check.js", AbcjsFolder(), tunes, folder,
                             tunes_in_text);
}

std::string Abc2svgMissing() {
  return NodePackageMissing("abc2svg", Abc2svgFolder());
}

std::string Abc2svgComplaints(const std::vector<WrittenTune>& tunes, const std::string& folder,
                              int tunes_in_text) {
  return NodeCheckComplaints("abc2svg", "abc2svg_check.js", Abc2svgFolder(), tunes, folder,
                             tunes_in_text);
}

// Draws every tune once for each entry of ways, an option handed to abcm2ps as it stands. All the
// ways write the same .svg, so only the last drawing remains, and an empty list checks nothing.
std::string Abcm2psSheetComplaints(const std::vector<WrittenTune>& tunes, const std::string& folder,
                                   const std::vector<std::string>& ways) {
  std::string complaints;
  for (const WrittenTune& tune : tunes) {
    std::string abc = folder + "/" + tune.name + ".abc";
    WriteFile(abc, tune.abc_text);
    for (const std::string& way : ways) {
      RunResult sheet = Run("/bin/sh", {"-c", "exec abcm2ps \"$0\" \"$1\" -O \"$2\"", way, abc,
                                        folder + "/" + tune.name + ".svg"});
      // Searching for "rror" finds both "Error" and "error", and catches an error that abcm2ps
      // reports while still exiting with 0.
      std::string said = sheet.out + sheet.err;
      // Its warnings are about the layout of lines (underfull, overfull), not about the music.
      if (sheet.status == 0 && said.find("rror") == std::string::npos) continue;
      complaints += tune.name + ": abcm2ps " + way + " (status " + std::to_string(sheet.status) +
                    "): " + said;
    }
  }
  return complaints;
}

namespace {

// Runs a voices script beside this file with node on the tune: "voice I: notes N rests R" lines
// are the counts, any other line a complaint.
std::vector<VoiceCount> NodeVoiceCounts(const std::string& client, const std::string& script_name,
                                        const std::string& package_folder,
                                        const std::string& abc_text, const std::string& folder,
                                        std::string* complaints) {
  std::string script = (std::filesystem::path(__FILE__).parent_path() / script_name).string();
  // The name is fixed, so each call overwrites the file of the one before in the same folder.
  std::string abc = folder + "/voices.abc";
  WriteFile(abc, abc_text);
  RunOptions options;
  options.memory_limit = SIZE_MAX;  // node reserves far more address space than it uses
  RunResult check = Run(
      "/bin/sh", {"-c", "exec node \"$0\" \"$1\" \"$2\"", script, package_folder, abc}, options);
  std::vector<VoiceCount> counts;
  std::istringstream lines(check.out);
  for (std::string line; std::getline(lines, line);) {
    VoiceCount count;
    int index = 0;
    // Two conversions are enough: "voice 1: notes 12" is accepted and leaves rests as VoiceCount
    // set it up. The index is only read to match the line; a count's place in the result is the
    // order of printing.
    if (std::sscanf(line.c_str(), "voice %d: notes %zu rests %zu", &index, &count.notes,
                    &count.rests) >= 2) {
      counts.push_back(count);
    } else {
      *complaints += client + ": " + line + "\n";
    }
  }
  // Standard output is data here, so only the status and standard error can show a failure of the
  // run. Counts read before it are still returned, and complaints is added to, never cleared, so
  // it must not be null.
  if (check.status != 0 || !check.err.empty()) {
    *complaints += client + " (status " + std::to_string(check.status) + "): " + check.err;
  }
  return counts;
}

}  // namespace

// Collects the music lines of each voice, with entry 0 for V:1. A voice may come back later and is
// then continued: V:1, CD, V:2, EF, V:1, GA gives "CD\nGA\n" and "EF\n". A text without V: lines
// gives an empty list.
std::vector<std::string> VoiceBodies(const std::string& abc_text) {
  std::vector<std::string> bodies;
  std::istringstream lines(abc_text);
  size_t voice = 0;  // the voice of the lines that follow, counted from 1; 0 in the header
  for (std::string line; std::getline(lines, line);) {
    // This has to come before the test for fields, which would skip V: lines as well.
    if (line.rfind("V:", 0) == 0) {
      // Only the leading number is read, so "V:2 clef=bass" is voice 2; a name instead of a number
      // makes stoul throw. The list grows to the highest number seen, and voices passed over stay
      // empty.
      voice = std::stoul(line.substr(2));
      if (bodies.size() < voice) bodies.resize(voice);
      continue;
    }
    bool field =
        line.size() >= 2 && std::isalpha(static_cast<unsigned char>(line[0])) && line[1] == ':';
    if (voice == 0 || line.empty() || line[0] == '%' || field) continue;
    bodies[voice - 1] += line + "\n";
  }
  return bodies;
}

std::vector<VoiceCount> AbcjsVoices(const std::string& abc_text, const std::string& folder,
                                    std::string* complaints) {
  return NodeVoiceCounts("abcjs", "abcjs_voices.js", AbcjsFolder(), abc_text, folder, complaints);
}

std::vector<VoiceCount> Abc2svgVoices(const std::string& abc_text, const std::string& folder,
                                      std::string* complaints) {
  return NodeVoiceCounts("abc2svg", "abc2svg_voices.js", Abc2svgFolder(), abc_text, folder,
                         complaints);
}

// The return value speaks only for the clients that were found. An empty one means that all of
// them accept the tunes only if missing is empty too; each absent client adds its line there and
// does not stop the others.
std::string AllClientsComplaints(const std::vector<WrittenTune>& tunes, const std::string& folder,
                                 std::string* missing) {
  std::string complaints;
  missing->clear();
  if (std::string why = AbcToolsMissing(); !why.empty()) {
    *missing += why + "\n";
  } else {
    for (const WrittenTune& tune : tunes) {
      complaints += AbcToolComplaints(tune.abc_text, folder, tune.name);
    }
    complaints += NotesLostByAbc2midi(tunes, folder);
    complaints += Abcm2psSheetComplaints(tunes, folder);
  }
  if (std::string why = AbcjsMissing(); !why.empty()) {
    *missing += why + "\n";
  } else {
    complaints += AbcjsComplaints(tunes, folder);
  }
  if (std::string why = Abc2svgMissing(); !why.empty()) {
    *missing += why + "\n";
  } else {
    complaints += Abc2svgComplaints(tunes, folder);
  }
  return complaints;
}

}  // namespace testing_support

namespace testing_support {

// Merges the tracks into one list by start time. The sort is stable, so notes that start together
// stay in track order, and a chord within a track keeps the order of the report.
std::vector<MidiNote> MidiNotes(const std::string& midi_file) {
  std::vector<MidiNote> notes;
  for (const std::vector<MidiNote>& track : MidiTracks(midi_file)) {
    notes.insert(notes.end(), track.begin(), track.end());
  }
  std::stable_sort(notes.begin(), notes.end(),
                   [](const MidiNote& a, const MidiNote& b) { return a.start < b.start; });
  return notes;
}

// Reads the notes back through midi2abc's text report. Each track header opens an entry, even if
// no notes follow, so the positions match the tracks in the report. If the report has no tracks,
// the result is empty.
std::vector<std::vector<MidiNote>> MidiTracks(const std::string& midi_file) {
  RunResult text = Run("/bin/sh", {"-c", "exec midi2abc -f \"$0\" -mftext", midi_file});
  std::vector<std::vector<MidiNote>> tracks;
  std::istringstream lines(text.out);
  std::string line;
  // A track begins with "Track 2 contains 251 bytes"; its notes are lines that read
  // "  0.50   Note on   1 62 ( d4)  80" and "  1.50   Note off  1 62  ( d4)   0".
  while (std::getline(lines, line)) {
    if (line.rfind("Track ", 0) == 0) {
      tracks.emplace_back();
      continue;
    }
    // Lines ahead of the first track header have no list to go to.
    if (tracks.empty()) continue;
    std::vector<MidiNote>& notes = tracks.back();
    std::istringstream words(line);
    double time = 0;
    std::string note, kind;
    int channel = 0, pitch = 0;
    // Reading stops after the pitch, so the note's name and the last number are ignored. Lines of
    // another shape fail one of the reads or lack the word Note, and are skipped.
    if (!(words >> time >> note >> kind >> channel >> pitch) || note != "Note") continue;
    if (kind == "on") {
      // A length of -1 marks a note that is still sounding; it stays so if the report never ends
      // the note.
      notes.push_back({pitch, time, -1});
      continue;
    }
    // The newest open note of that pitch is the one that ends; earlier ones already have a length
    // and are passed over. Note on at 0.50 and off at 1.50 give a length of 1. The channel is not
    // compared, only the pitch within the track.
    for (auto it = notes.rbegin(); it != notes.rend(); ++it) {
      if (it->pitch == pitch && it->length < 0) {
        it->length = time - it->start;
        break;
      }
    }
  }
  return tracks;
}

}  // namespace testing_support
