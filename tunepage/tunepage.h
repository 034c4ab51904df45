// ABC files to a page that draws and plays their tunes: the command's steps, which tests call.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/options.h"
#include "common/output.h"
#include "common/program.h"
#include "common/refusal.h"

namespace tunepage {

// The usage text after "Usage: " and the program's name; the options' lines follow it.
constexpr std::string_view kUsage =
    " folder file.abc ...\n"
    "  Writes a page that shows and plays the tunes of the ABC files: folder/index.html\n"
    "  draws each tune as sheet music, with its title, a play button, and links to its\n"
    "  ABC text and MIDI file; everything the page needs is copied into the folder.\n"
    "  folder = where the page goes (made when missing)\n"
    "  file.abc = a tune or a tunebook in ABC notation\n";

// The sub-folder of the page's folder that holds every file the page loads or links to.
inline constexpr std::string_view kFilesFolder = "page";

// Where the page's sound comes from, and what it needs.
inline constexpr std::string_view kDefaultSoundfont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
// The longest that any one tool may take on one tune.
inline constexpr int kToolSeconds = 300;

// What the command line and the machine give: the files, the folder, and the tools found.
struct Job {
  std::string folder;
  std::vector<std::string> files;
  std::string title = "Tunes";
  std::string abcjs_script;  // the abcjs file the page loads, found (AbcjsScriptIn)
  std::string soundfont;
  bool midi = false;   // abc2midi is there
  bool sound = false;  // so are fluidsynth, opusenc and the sound font
};

// The abcjs file to copy from an abcjs package folder, or from a folder that holds it, as in
// an installed toolkit; empty when neither holds it.
std::string AbcjsScriptIn(const std::string& folder);

// The abcjs package folder installed with the toolkit: share/algotunes/abcjs beside the folder
// that holds the running program (which the build fills as an installation does).
std::string InstalledAbcjsFolder();

// Writes the page for job; refusals go through complain, one line each naming the file, and
// notes on what was left out for want of a tool; returns the exit status (0, or 1 when a file
// or a tune was refused or the folder could not be written). The last line on out names the
// page and how many tunes it holds.
int WritePage(const Job& job, common::Output& out, const common::Complainer& complain);

// The whole program on its arguments (those after its name); returns the exit status.
int RunCommandLine(common::Arguments args, common::Output& out);

}  // namespace tunepage
