// tunepage as a user runs it: ABC files in, a page folder out, refusals on standard error.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run.h"
#include "tests/tunepage/tunes.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Bin;
using testing_support::ReadFile;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::TempDir;

// The whole text tunepage prints on standard output, both for --help and when it refuses the
// arguments. The tests compare it exactly, so a changed space or line break in the program's usage
// has to be changed here too.
const char kUsage[] =
    "Usage: tunepage folder file.abc ...\n"
    "  Writes a page that shows and plays the tunes of the ABC files: folder/index.html\n"
    "  draws each tune as sheet music, with its title, a play button, and links to its\n"
    "  ABC text and MIDI file; everything the page needs is copied into the folder.\n"
    "  folder = where the page goes (made when missing)\n"
    "  file.abc = a tune or a tunebook in ABC notation\n"
    "  Options, before the arguments:\n"
    "  --abcjs=DIR       the abcjs package whose files the page uses (default: the one\n"
    "                    installed with the toolkit, in ../share/algotunes/abcjs beside\n"
    "                    the program's folder)\n"
    "  --soundfont=FILE  the General MIDI sound font that plays the tunes (default:\n"
    "                    /usr/share/sounds/sf2/FluidR3_GM.sf2)\n"
    "  --title=T         the page's title (default: Tunes)\n";

// The options come by value, so setting argv0 here leaves the caller's copy as it was. Run needs
// no namespace in front because RunOptions, one of its arguments, brings testing_support into the
// lookup.
RunResult RunTunepage(const std::vector<std::string>& args, RunOptions options = {}) {
  options.argv0 = "tunepage";
  return Run(Bin("tunepage"), args, options);
}

// Why the page cannot be written by this build: abcjs where the build puts it for tunepage.
std::string AbcjsMissing() {
  // This is the folder that kUsage gives as the default for --abcjs, reached from the built
  // program's folder, so the check looks where a run without that option is said to look.
  const std::string script =
      std::string(TOOLKIT_BIN_DIR) + "/../share/algotunes/abcjs/" + "abcjs-basic-min.js";
  if (fs::exists(script)) return "";
  return "abcjs is not installed for tunepage (" + script +
         "): make test installs it with npm into build-node/";
}

// Why the page can have no sound here, or empty.
std::string SoundToolsMissing() {
  // Each missing name brings its own leading space, so the pieces join to a text such as "not
  // installed: abc2midi opusenc". An empty result means that everything was found, which is what
  // callers test.
  std::string missing;
  for (const char* tool : {"abc2midi", "fluidsynth", "opusenc"}) {
    if (!testing_support::HaveProgram(tool)) missing += std::string(" ") + tool;
  }
  // The sound font is a file and not a program, so it is looked for by its path, but it is
  // reported by the name of the package to install.
  if (!fs::exists("/usr/share/sounds/sf2/FluidR3_GM.sf2")) missing += " fluid-soundfont-gm";
  return missing.empty() ? "" : "not installed:" + missing;
}

// The programs a midi2abc -mftext listing says each channel plays ("Program   2 32 (...)").
std::vector<std::string> MidiPrograms(const std::string& midi_file) {
  // The shell takes the argument after the command string as $0, so the path reaches midi2abc as
  // one word, whatever spaces or quotes it holds.
  RunResult listing =
      testing_support::Run("/bin/sh", {"-c", "exec midi2abc -f \"$0\" -mftext", midi_file});
  std::vector<std::string> programs;
  // For "Program   2 32 (...)" the text from 7 characters past the find, the length of "Program",
  // up to " (" is "   2 32". Without its leading blanks it is "2 32": the channel, then the
  // instrument. The next search starts one character on, so the same line is not found again. A
  // listing without such lines gives an empty list.
  for (size_t at = listing.out.find("Program"); at != std::string::npos;
       at = listing.out.find("Program", at + 1)) {
    const size_t end = listing.out.find(" (", at);
    std::string words = listing.out.substr(at + 7, end - at - 7);
    words.erase(0, words.find_first_not_of(' '));
    programs.push_back(words);
  }
  return programs;
}

// A plain TEST and not one of the fixture's, so it runs even where abcjs is not installed: none of
// these command lines gets as far as writing a page.
TEST(TunepageCli, UsageHelpVersionAndRefusedOptions) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;
  };
  // Refused arguments print the usage on standard output and end with 255, and a wrong option adds
  // its one line on standard error. With too few arguments there is no such line. --help wins over
  // an unknown option that comes after it. An option that needs a value is refused when nothing
  // follows its equals sign.
  const Case cases[] = {
      {{}, 255, kUsage, ""},
      {{"folder"}, 255, kUsage, ""},
      {{"--help"}, 0, kUsage, ""},
      {{"--help", "--frobnicate"}, 0, kUsage, ""},
      {{"--version"}, 0, "tunepage (algotunes) 0.1.0\n", ""},
      {{"--frobnicate", "page", "tune.abc"},
       255,
       kUsage,
       "tunepage: unknown option: --frobnicate\n"},
      {{"--abcjs=", "page", "tune.abc"},
       255,
       kUsage,
       "tunepage: --abcjs takes a value: --abcjs=\n"},
      {{"--count", "page", "tune.abc"}, 255, kUsage, "tunepage: unknown option: --count\n"},
  };
  for (const Case& c : cases) {
    RunResult result = RunTunepage(c.args);
    // The label for a failed check is the first argument; the case without arguments has none, and
    // args[0] must not be read there.
    const std::string what = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(result.status, c.status) << what;
    EXPECT_EQ(result.out, c.out) << what;
    EXPECT_EQ(result.err, c.err) << what;
  }
}

// Fixture for the tests that write a page. googletest makes a new object for each test, so each
// has an empty temporary folder of its own. A skip in SetUp also keeps the test's body from
// running, so the bodies may take abcjs for granted.
class TunepagePage : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string why = AbcjsMissing(); !why.empty()) GTEST_SKIP() << why;
  }
  // Path of a file beside index.html's page/ subfolder entries. It fits only a test that gives
  // folder_.path() itself as the page's folder.
  std::string Page(const std::string& name) const { return folder_.path() + "/page/" + name; }

  TempDir folder_;
};

TEST_F(TunepagePage, TunebookAndTwoVoicesEachTuneInFilesOfItsOwn) {
  const std::string book = folder_.Write("book.abc", tunepage_tunes::kTunebook);
  const std::string duet = folder_.Write("duet.abc", tunepage_tunes::kTwoVoices);
  // The duet is given before the book, and the numbers in the file names follow that order:
  // 1-duet, then 2-book to 4-book.
  RunResult result = RunTunepage({"--title=Hand & made", folder_.path(), duet, book});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, folder_.path() + "/index.html: 4 tunes\n");
  const std::string html = ReadFile(folder_.path() + "/index.html");
  EXPECT_NE(html.find("<title>Hand &amp; made</title>"), std::string::npos);
  // The headings in order: the titles, and the file and X: field where a tune has no title.
  size_t at = 0;
  for (const char* heading :
       {"<h2>Flute and bass</h2>", "<h2>Up</h2>", "<h2>book.abc, tune X: 2</h2>",
        "<h2>Down &amp; &lt;back&gt; &quot;again&quot;</h2>"}) {
    // Each search starts where the last heading was found, so a heading that is there but out of
    // order fails. After one miss, at is npos and the headings after it fail too.
    at = html.find(heading, at);
    EXPECT_NE(at, std::string::npos) << heading;
  }
  // Each tune's ABC text: the file header, a blank line, the tune without the text around it.
  const std::string header = std::string(tunepage_tunes::kTunebookHeader) + "\n";
  EXPECT_EQ(ReadFile(Page("1-duet.abc")), tunepage_tunes::kTwoVoices);
  // The number in the file name counts tunes over the whole page, while X: keeps the number from
  // the source: 2-book.abc holds the book's X: 1.
  EXPECT_EQ(ReadFile(Page("2-book.abc")),
            header + "X: 1\nT: Up\nM: 4/4\nL: 1/8\nQ: 1/4=160\nK: G\nGABc defg | g4 z4 |]\n");
  EXPECT_EQ(ReadFile(Page("3-book.abc")),
            header + "X: 2\nM: 3/4\nL: 1/4\nQ: 1/4=100\nK: D\nD F A | d3 |]\n");
  EXPECT_EQ(ReadFile(Page("4-book.abc")).rfind(header + "X: 3\n", 0), 0u);
  EXPECT_TRUE(fs::exists(Page("abcjs-basic-min.js")));

  // What was checked above needs no sound tools. A skip here leaves out the checks below and does
  // not undo a failure already recorded.
  if (std::string why = SoundToolsMissing(); !why.empty()) GTEST_SKIP() << "sound: " << why;
  // Standard error can be checked only now, because a missing tool puts a note there.
  EXPECT_EQ(result.err, "");
  // The two voices each on a channel of their own, with their own instrument.
  EXPECT_EQ(MidiPrograms(Page("1-duet.mid")), (std::vector<std::string>{"1 73", "2 32"}));
  for (const char* tune : {"1-duet", "2-book", "3-book", "4-book"}) {
    EXPECT_GT(fs::file_size(Page(std::string(tune) + ".mid")), 0u) << tune;
    EXPECT_GT(fs::file_size(Page(std::string(tune) + ".opus")), 1000u) << tune;
    EXPECT_NE(html.find("src=\"page/" + std::string(tune) + ".opus\""), std::string::npos);
  }
}

// One good file is followed by six that are faulty as a whole or in part. The loop builds the
// expected messages in the order of the arguments, so cases can be added without touching the
// checks below.
TEST_F(TunepagePage, BadFilesAreReportedOneLineEachAndThePageHoldsTheRest) {
  const bool abc2midi = testing_support::HaveProgram("abc2midi");
  const std::string good = folder_.Write("good.abc", "X: 1\nT: Good\nK: C\nCDEF GABc|\n");
  const std::string folder = folder_.path() + "/in";
  fs::create_directory(folder);
  struct Case {
    std::string file;
    std::string content;  // not written when empty
    std::string refusal;  // after "tunepage: <file>"
    bool needs_abc2midi;
  };
  const Case cases[] = {
      {folder_.path() + "/missing.abc", "", ": cannot be read: No such file or directory", false},
      {folder, "", ": cannot be read: Is a directory", false},
      {folder_.path() + "/binary.abc", std::string("X: 1\nK: C\nC\0D", 13),
       ": not ABC: a NUL byte at byte 12, so not a text", false},
      {folder_.path() + "/words.txt", "Some words,\nno tune.\n",
       ": not ABC: no tune in it (no line starts with X:)", false},
      // Tune 2 of a tunebook, at the file's line 5: its first error, at line 8 of the file.
      {folder_.path() + "/refused.abc",
       "X: 1\nT: Fine\nK: C\nCDEF|\n\nX: 2\nT: Broken\nK: C\nCD ### EF|\n",
       ":9: abc2midi: Unrecognized character: # (tune X: 2 is left out)", true},
      {folder_.path() + "/nokey.abc", "X: 1\nT: No key\nCDEF|\n",
       ":3: abc2midi: No valid K: field found at start of tune (tune X: 1 is left out)", true},
  };
  std::vector<std::string> args = {folder_.path() + "/out", good};
  std::string expected_err;
  size_t tunes = 1;
  for (const Case& c : cases) {
    // The two cases without content need nothing written: missing.abc must not exist, and the
    // folder was made above.
    if (!c.content.empty()) folder_.Write(fs::path(c.file).filename(), c.content);
    args.push_back(c.file);
    if (c.needs_abc2midi && !abc2midi) {
      ++tunes;  // without abc2midi, nothing refuses it
      continue;
    }
    expected_err += "tunepage: " + c.file + c.refusal + "\n";
  }
  // The note on the missing abc2midi stands before the messages on single files. The count then is
  // 4: good.abc, both tunes of refused.abc and nokey.abc. With abc2midi it is 2.
  if (!abc2midi) {
    expected_err =
        "tunepage: no MIDI files and no sound: abc2midi is not installed (Debian package "
        "abcmidi)\n" +
        expected_err;
  }
  tunes += 1;  // tune 1 of refused.abc
  RunOptions quiet;
  // The PATH is set for both outcomes, so that the run agrees with what HaveProgram found.
  quiet.environment = {"PATH=" + std::string(abc2midi ? "/usr/bin:/bin" : "/bin")};
  RunResult result = RunTunepage(args, quiet);
  // One bad file is enough for status 1, although the page is written with the tunes that could be
  // used.
  EXPECT_EQ(result.status, 1);
  // Without fluidsynth the one note on what is missing comes first.
  std::string err = result.err;
  // Only a note that starts with "no sound:" is dropped, up to its line break. The one for
  // abc2midi starts with "no MIDI files and no sound:", so it stays and has to match expected_err.
  if (err.rfind("tunepage: no sound: ", 0) == 0) err.erase(0, err.find('\n') + 1);
  EXPECT_EQ(err, expected_err);
  EXPECT_EQ(result.out, folder_.path() + "/out/index.html: " + std::to_string(tunes) + " tunes\n");
  const std::string html = ReadFile(folder_.path() + "/out/index.html");
  EXPECT_NE(html.find("<h2>Good</h2>"), std::string::npos);
  EXPECT_NE(html.find("<h2>Fine</h2>"), std::string::npos);
  EXPECT_EQ(html.find("Broken"), std::string::npos);
}

TEST_F(TunepagePage, AFolderThatCannotBeWrittenEndsWithStatusOne) {
  const std::string tune = folder_.Write("tune.abc", "X: 1\nT: T\nK: C\nCDEF|\n");
  const std::string file = folder_.Write("a-file", "");
  struct Case {
    std::string folder;
    std::string reason;
  };
  // In both cases a plain file stands where a folder is needed, first as the page's folder itself
  // and then as its parent.
  std::vector<Case> cases = {{file, "Not a directory"}, {file + "/page", "Not a directory"}};
  // Root writes where the permission bits say no one may.
  if (geteuid() != 0) {
    const std::string closed = folder_.path() + "/closed";
    fs::create_directory(closed);
    // Reading and entering are allowed and writing is not, so the folder is found but nothing can
    // be made in it.
    fs::permissions(closed, fs::perms::owner_read | fs::perms::owner_exec);
    cases.push_back({closed, "Permission denied"});
  }
  for (const Case& c : cases) {
    RunResult result = RunTunepage({c.folder, tune});
    EXPECT_EQ(result.status, 1) << c.folder;
    EXPECT_EQ(result.out, "") << c.folder;
    const std::string line = "tunepage: " + c.folder + ": the page cannot be written there: ";
    EXPECT_EQ(result.err.rfind(line, 0), 0u) << result.err;
    EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
    // The first line break is also the last character, so the message is a single line. An empty
    // text would pass this check, as both sides would be npos; the check of the line's start
    // catches that.
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
  }
}

TEST_F(TunepagePage, WithoutAbcjsNothingIsWritten) {
  const std::string tune = folder_.Write("tune.abc", "X: 1\nT: T\nK: C\nCDEF|\n");
  const std::string page = folder_.path() + "/page-folder";
  // The test's folder holds only tune.abc, so neither of the two places named in the message has
  // the script.
  RunResult result = RunTunepage({"--abcjs=" + folder_.path(), page, tune});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "tunepage: no abcjs in " + folder_.path() +
                            " (abcjs-basic-min.js, or dist/abcjs-basic-min.js): name the abcjs "
                            "package's folder with --abcjs=DIR\n");
  EXPECT_FALSE(fs::exists(page));
  // The package's folder, as npm installs it, is taken as well as the installed copy.
  result = RunTunepage({"--abcjs=" TOOLKIT_ABCJS_DIR, page, tune});
  if (fs::exists(TOOLKIT_ABCJS_DIR)) {
    EXPECT_EQ(result.out, page + "/index.html: 1 tune\n");
  }
}

TEST_F(TunepagePage, MissingToolsLeaveOutWhatTheyMakeAndSaySo) {
  if (!testing_support::HaveProgram("abc2midi")) GTEST_SKIP() << "abc2midi is not installed";
  const std::string tune = folder_.Write("tune.abc", "X: 1\nT: T\nK: C\nCDEF|\n");
  // A PATH with abc2midi alone.
  const std::string bin = folder_.path() + "/bin";
  fs::create_directory(bin);
  // The link is the only entry in bin, so with PATH set to bin the other tools cannot be found
  // even where they are installed.
  fs::create_symlink("/usr/bin/abc2midi", bin + "/abc2midi");
  struct Case {
    std::string path;
    std::vector<std::string> options;
    std::string note;
    bool midi;
  };
  const Case cases[] = {
      {bin,
       {},
       "tunepage: no sound: missing fluidsynth (Debian package fluidsynth), opusenc (Debian "
       "package opus-tools)\n",
       true},
      {"/nowhere",
       {},
       "tunepage: no MIDI files and no sound: abc2midi is not installed (Debian package abcmidi)\n",
       false},
      {"/usr/bin:/bin",
       {"--soundfont=/nowhere.sf2"},
       "tunepage: no sound: missing the sound font /nowhere.sf2\n",
       true},
  };
  for (const Case& c : cases) {
    // Only the sound font case has midi set and a path other than bin. Its note names the font
    // alone, which holds only when the other sound tools are there.
    if (c.path != bin && c.midi && !SoundToolsMissing().empty()) continue;
    RunOptions options;
    options.environment = {"PATH=" + c.path};
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {folder_.path() + "/out", tune});
    RunResult result = RunTunepage(args, options);
    // A missing tool is no failure: the page is still written and the status is 0, with one note
    // on standard error.
    EXPECT_EQ(result.status, 0) << c.path;
    EXPECT_EQ(result.err, c.note) << c.path;
    const std::string html = ReadFile(folder_.path() + "/out/index.html");
    EXPECT_EQ(html.find("<audio"), std::string::npos) << c.path;
    EXPECT_EQ(html.find("button class=\"play\""), std::string::npos) << c.path;
    EXPECT_EQ(html.find(".mid\">MIDI</a>") != std::string::npos, c.midi) << c.path;
    // The next case writes to the same folder, so it is removed to keep one case's files out of
    // the next one's page.
    fs::remove_all(folder_.path() + "/out");
  }
}

}  // namespace
