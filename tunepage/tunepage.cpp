/*
 * Turns the tunes of ABC files into a folder with an index.html and the ABC, MIDI and Opus files
 * that go with it. RunCommandLine fills a Job from the arguments and the tools it finds, and
 * WritePage carries it out. A tune's steps must keep their order: its ABC text is written first,
 * abc2midi reads that file, and the sound is rendered from the MIDI file. Steps answer with a
 * common::Refusal, which tests true when something was refused and false on success. A refused
 * source or tune is reported and passed over, leaving exit status 1, while a failure to write an
 * ABC file or the index ends the run.
 */
#include "tunepage/tunepage.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "tunepage/page.h"
#include "tunepage/sound.h"
#include "tunepage/tools.h"
#include "tunepage/tunebook.h"

namespace tunepage {

namespace {

namespace fs = std::filesystem;

// An ABC file and its tunes.
struct Source {
  // The path as the command line gave it; messages, fallback headings and output names are built
  // from it.
  std::string file;
  std::vector<Tune> tunes;
};

// A folder of the system's for the tools' intermediate files, removed with them at the end.
class Scratch {
 public:
  Scratch() {
    const char* tmp = getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/tunepage-XXXXXX";
    // mkdtemp replaces the X's inside pattern itself, so the pattern is kept as path_ only once
    // the folder exists.
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    error_ = errno;
  }
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  ~Scratch() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  // A copy would remove the folder while the other object still hands out paths in it.
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  bool made() const { return !path_.empty(); }
  // Has a meaning only when made() is false, since errno is stored after a success too.
  int error() const { return error_; }
  std::string File(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  // Empty when the folder could not be made; made() and the destructor both go by this.
  std::string path_;
  int error_ = 0;
};

// Appends to text, so the caller passes an empty string. A folder given as path can be opened but
// fails at the first read, which is why both places give the same kind of refusal.
common::Refusal ReadWholeFile(const std::string& path, std::string& text) {
  // O_CLOEXEC keeps the descriptor from being inherited by the tools that are started later.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return common::Refusal::Because(std::string("cannot be read: ") + strerror(errno));
  char block[1 << 16];
  while (true) {
    const ssize_t got = read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      // close may change errno, so the reason is kept before it.
      const int error = errno;
      close(fd);
      return common::Refusal::Because(std::string("cannot be read: ") + strerror(error));
    }
    if (got == 0) break;
    text.append(block, static_cast<size_t>(got));
  }
  close(fd);
  return {};
}

// Replaces what the file held. An empty text skips the loop and leaves an empty file.
common::Refusal WriteWholeFile(const std::string& path, std::string_view text) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool written = fd >= 0;
  while (written && !text.empty()) {
    const ssize_t put = write(fd, text.data(), text.size());
    if (put < 0 && errno == EINTR) continue;
    written = put > 0;
    // write may take less than it was given; the rest goes in the next round.
    if (written) text.remove_prefix(static_cast<size_t>(put));
  }
  // Some file systems report a failed write only at close, so its result counts as well.
  if (fd >= 0 && close(fd) != 0) written = false;
  if (written) return {};
  return common::Refusal::Because("cannot write " + path + ": " + strerror(errno));
}

// The files of the page's tunes are named after their number and their file: 01-walks.abc.
std::string SafeStem(const std::string& file) {
  std::string stem = fs::path(file).stem().string();
  // The cut counts bytes and may split a UTF-8 character. That does no harm, because the loop
  // below turns each byte outside ASCII letters, digits, - and _ into an underscore: "two words"
  // becomes "two_words".
  if (stem.size() > 40) stem.resize(40);
  for (char& c : stem) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_';
    if (!plain) c = '_';
  }
  return stem.empty() ? "tune" : stem;
}

// Pads with zeros to the width of count, so that names sort in page order: 7 of 12 gives "07", 7
// of 9 gives "7". number must not be above count, or the subtraction of sizes could wrap around.
std::string Numbered(size_t number, size_t count) {
  std::string digits = std::to_string(number);
  return std::string(std::to_string(count).size() - digits.size(), '0') + digits;
}

// A tune without a title is shown by its file and number, as in "walks.abc, tune X: 3".
std::string Heading(const Tune& tune, const std::string& file) {
  if (!tune.title.empty()) return tune.title;
  return fs::path(file).filename().string() + ", tune X: " + tune.reference;
}

// The first error that abc2midi reports ("Error in line-char 4-4 : Unrecognized character: #"),
// as "FILE:LINE: abc2midi: Unrecognized character: #" with the line of the tune's file.
std::optional<std::string> Abc2midiError(const std::string& said, const Tune& tune,
                                         const std::string& file) {
  // Only a line that begins with "Error" counts, be it the first line or a later one; the word in
  // the middle of a line does not.
  const size_t at = said.rfind("Error", 0) == 0 ? 0 : said.find("\nError");
  if (at == std::string::npos) return std::nullopt;
  const size_t start = said[at] == '\n' ? at + 1 : at;
  std::string line = said.substr(start, said.find('\n', start) - start);
  std::string place = file;
  constexpr std::string_view kLineChar = "Error in line-char ";
  if (line.rfind(kLineChar, 0) == 0) {
    const size_t colon = line.find(" : ");
    if (colon != std::string::npos) {
      const size_t number = strtoul(line.c_str() + kLineChar.size(), nullptr, 10);
      place += ":" + std::to_string(FileLine(tune, number));
      line = line.substr(colon + 3);
    }
  }
  return place + ": abc2midi: " + line + " (tune X: " + tune.reference + " is left out)";
}

// The tune's MIDI file, by abc2midi; a tune that abc2midi reports an error in is refused.
common::Refusal MakeMidi(const Tune& tune, const std::string& file, const std::string& abc_path,
                         const std::string& midi_path, const Scratch& scratch) {
  ToolRun run;
  if (common::Refusal refusal = RunTool({"abc2midi", abc_path, "-o", midi_path},
                                        scratch.File("said"), kToolSeconds, run)) {
    return common::Refusal::Because(file + ": " + refusal.reason());
  }
  // Looked at before the status, so that the refusal carries abc2midi's own words, and so that a
  // reported error refuses the tune even when the status is 0.
  if (std::optional<std::string> error = Abc2midiError(run.said, tune, file)) {
    return common::Refusal::Because(*error);
  }
  if (run.status != 0 || access(midi_path.c_str(), R_OK) != 0) {
    return common::Refusal::Because(file +
                                    ": abc2midi wrote no MIDI file of tune X: " + tune.reference +
                                    " (it ended with status " + std::to_string(run.status) + ")");
  }
  return {};
}

// The last line a tool said, for a message about its failure.
std::string LastLine(const std::string& said) {
  std::string_view text = said;
  while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  // With trailing line feeds gone, "a\nb\n\n" gives "b"; a text of one line is returned whole, and
  // an empty one stays empty.
  const size_t start = text.rfind('\n');
  return std::string(start == std::string_view::npos ? text : text.substr(start + 1));
}

// Runs a tool whose exit status alone tells success; its output is used just for the refusal.
// MakeMidi calls RunTool itself because it must also search the output.
common::Refusal RunToEnd(const std::vector<std::string>& argv, const Scratch& scratch) {
  ToolRun run;
  if (common::Refusal refusal = RunTool(argv, scratch.File("said"), kToolSeconds, run)) {
    return refusal;
  }
  if (run.status == 0) return {};
  return common::Refusal::Because(argv[0] + " ended with status " + std::to_string(run.status) +
                                  ": " + LastLine(run.said));
}

// The tune's sound, from its MIDI file: rendered by fluidsynth with the sound font, ended where
// it falls silent and brought to the loudness of the others (FinishSound), then encoded by
// opusenc. False in sounding when the tune makes no sound at all.
common::Refusal MakeSound(const Tune& tune, const std::string& midi_path,
                          const std::string& audio_path, const std::string& soundfont,
                          const Scratch& scratch, bool& sounding) {
  // Both names are used again for the next tune, so tunes must be rendered one after another.
  const std::string rendered = scratch.File("rendered.raw");
  const std::string finished = scratch.File("finished.raw");
  // Rendered at half the full gain: room for chords of many voices; FinishSound evens it out.
  if (common::Refusal refusal =
          RunToEnd({"fluidsynth", "-n", "-i", "-q", "-g", "0.5", "-r", std::to_string(kSampleRate),
                    "-T", "raw", "-O", "s16", "-E", "cpu", "-F", rendered, soundfont, midi_path},
                   scratch)) {
    return refusal;
  }
  SoundShape shape;
  if (common::Refusal refusal = FinishSound(rendered, finished, shape)) return refusal;
  sounding = shape.frames > 0;
  // A silent tune is no failure: opusenc is not run and no audio file is written.
  if (!sounding) return {};
  // Raw samples carry no header, so opusenc must be told the byte order, here the machine's own,
  // along with the sample size, rate and channels. These must match what fluidsynth was asked for
  // above.
  const bool big_endian = std::endian::native == std::endian::big;
  return RunToEnd(
      {"opusenc", "--quiet", "--bitrate", "48", "--raw", "--raw-bits", "16", "--raw-rate",
       std::to_string(kSampleRate), "--raw-chan", std::to_string(kChannels), "--raw-endianness",
       big_endian ? "1" : "0", "--title", tune.title, finished, audio_path},
      scratch);
}

// Every file read and taken apart; the refused ones reported.
std::vector<Source> ReadSources(const std::vector<std::string>& files,
                                const common::Complainer& complain, int& status) {
  std::vector<Source> sources;
  for (const std::string& file : files) {
    std::string text;
    Source source{file, {}};
    common::Refusal refusal = ReadWholeFile(file, text);
    if (!refusal) refusal = SplitTunes(text, source.tunes);
    if (refusal) {
      // A bad file sets the status but does not stop the others from being read.
      complain(file + ": " + refusal.reason());
      status = 1;
      continue;
    }
    sources.push_back(std::move(source));
  }
  return sources;
}

// The folder and its files' folder, with abcjs copied in.
common::Refusal MakeFolder(const Job& job) {
  const fs::path files = fs::path(job.folder) / kFilesFolder;
  std::error_code error;
  // Makes job.folder as well, being its parent; folders that exist already are no error.
  fs::create_directories(files, error);
  const fs::path script(job.abcjs_script);
  const fs::path licence = script.parent_path() / kAbcjsLicence;
  // Each later step runs only while error is clear, because a successful call would reset it and
  // hide an earlier failure.
  if (!error)
    fs::copy_file(script, files / kAbcjsScript, fs::copy_options::overwrite_existing, error);
  // The licence is looked for beside the script, and its absence is accepted.
  if (!error && fs::exists(licence)) {
    fs::copy_file(licence, files / kAbcjsLicence, fs::copy_options::overwrite_existing, error);
  }
  if (!error) return {};
  return common::Refusal::Because(job.folder +
                                  ": the page cannot be written there: " + error.message());
}

}  // namespace

std::string AbcjsScriptIn(const std::string& folder) {
  // The package's dist folder is tried first, then the folder itself.
  for (const fs::path& candidate :
       {fs::path(folder) / "dist" / kAbcjsScript, fs::path(folder) / kAbcjsScript}) {
    if (access(candidate.c_str(), R_OK) == 0) return candidate.string();
  }
  return {};
}

std::string InstalledAbcjsFolder() {
  std::error_code error;
  // On Linux this link names the running program: /opt/x/bin/tunepage leads to
  // /opt/x/share/algotunes/abcjs.
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  return (program.parent_path().parent_path() / "share" / "algotunes" / "abcjs").string();
}

// When all sources are refused, a page of no tunes is still written and the status is 1.
int WritePage(const Job& job, common::Output& out, const common::Complainer& complain) {
  int status = 0;
  const std::vector<Source> sources = ReadSources(job.files, complain, status);
  if (common::Refusal refusal = MakeFolder(job)) {
    complain(refusal.reason());
    return 1;
  }
  Scratch scratch;
  if (!scratch.made()) {
    complain(std::string("no folder for the tools' files: ") + strerror(scratch.error()));
    return 1;
  }
  // The total must be known before the first name is made, since it sets the width of the numbers.
  size_t count = 0;
  for (const Source& source : sources) count += source.tunes.size();
  const std::string files = job.folder + "/" + std::string(kFilesFolder) + "/";
  std::vector<PageTune> page;
  size_t number = 0;
  for (const Source& source : sources) {
    for (const Tune& tune : source.tunes) {
      const std::string name = Numbered(++number, count) + "-" + SafeStem(source.file);
      // The path as index.html refers to it, relative to job.folder; files is the same place as
      // this program opens it.
      const std::string in_page = std::string(kFilesFolder) + "/" + name;
      PageTune shown{Heading(tune, source.file), tune.text, in_page + ".abc", "", ""};
      if (common::Refusal refusal = WriteWholeFile(files + name + ".abc", tune.text)) {
        complain(job.folder + ": the page cannot be written there: " + refusal.reason());
        return 1;
      }
      if (job.midi) {
        if (common::Refusal refusal = MakeMidi(tune, source.file, files + name + ".abc",
                                               files + name + ".mid", scratch)) {
          complain(refusal.reason());
          status = 1;
          std::error_code ignored;
          // The tune gets no entry on the page, so its ABC text is taken away again. Its number
          // stays used, which leaves a gap in the names.
          fs::remove(files + name + ".abc", ignored);
          continue;
        }
        shown.midi_file = in_page + ".mid";
      }
      bool sounding = false;
      // job.sound must imply job.midi, as RunCommandLine sees to, because MakeSound reads the .mid
      // file made above.
      if (job.sound) {
        if (common::Refusal refusal = MakeSound(tune, files + name + ".mid", files + name + ".opus",
                                                job.soundfont, scratch, sounding)) {
          complain(source.file + ": no sound for tune X: " + tune.reference + ": " +
                   refusal.reason());
          status = 1;
        }
      }
      if (sounding) shown.audio_file = in_page + ".opus";
      page.push_back(std::move(shown));
    }
  }
  // Written last, when the tunes' own files are in place.
  const std::string index = job.folder + "/index.html";
  if (common::Refusal refusal = WriteWholeFile(index, PageHtml(job.title, kFilesFolder, page))) {
    complain(job.folder + ": the page cannot be written there: " + refusal.reason());
    return 1;
  }
  out.Write(index + ": " + std::to_string(page.size()) +
            (page.size() == 1 ? " tune\n" : " tunes\n"));
  return status;
}

int RunCommandLine(common::Arguments args, common::Output& out) {
  const auto write_usage = [](common::Output& to) {
    common::WriteUsage(to, common::ProgramName(), kUsage);
    to.Write(common::OptionsUsage(common::OptionSet::kPage));
  };
  common::Options options;
  if (std::optional<int> status =
          common::TakeOptionsOrEnd(args, common::OptionSet::kPage, options, out, write_usage)) {
    return *status;
  }
  // The options are already taken out of args here; what remains must be the folder and at least
  // one file.
  if (args.size() < 2) {
    write_usage(out);
    return common::kUsageStatus;
  }
  Job job;
  job.folder = args[0];
  job.files.assign(args.begin() + 1, args.end());
  if (options.title) job.title = *options.title;
  const std::string abcjs = options.abcjs.value_or(InstalledAbcjsFolder());
  job.abcjs_script = AbcjsScriptIn(abcjs);
  if (job.abcjs_script.empty()) {
    common::Complain("no abcjs in " + abcjs + " (" + std::string(kAbcjsScript) + ", or dist/" +
                     std::string(kAbcjsScript) +
                     "): name the abcjs package's folder with --abcjs=DIR");
    return 1;
  }
  job.soundfont = options.soundfont.value_or(std::string(kDefaultSoundfont));
  job.midi = FindOnPath("abc2midi").has_value();
  // Each entry begins with ", " so that entries can simply be joined; the first separator is
  // dropped when the list is shown.
  std::string missing;
  if (!FindOnPath("fluidsynth")) missing += ", fluidsynth (Debian package fluidsynth)";
  if (!FindOnPath("opusenc")) missing += ", opusenc (Debian package opus-tools)";
  if (access(job.soundfont.c_str(), R_OK) != 0) {
    // The package is suggested just for the default sound font, not for one that the user named.
    missing += ", the sound font " + job.soundfont +
               (options.soundfont ? "" : " (Debian package fluid-soundfont-gm)");
  }
  // Missing sound tools cost the page its sound, not the run: the complaints below leave the exit
  // status alone.
  job.sound = job.midi && missing.empty();
  if (!job.midi) {
    common::Complain(
        "no MIDI files and no sound: abc2midi is not installed (Debian package abcmidi)");
  } else if (!job.sound) {
    common::Complain("no sound: missing " + missing.substr(2));
  }
  return WritePage(job, out, common::Complain);
}

}  // namespace tunepage
