// The page itself: index.html, which draws each tune with abcjs and plays its sound.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tunepage {

// The abcjs file that the page loads, in the abcjs package's dist/ folder, and its licence.
inline constexpr std::string_view kAbcjsScript = "abcjs-basic-min.js";
inline constexpr std::string_view kAbcjsLicence = "abcjs-basic-min.js.LICENSE";

// One tune on the page; the files are named relative to the page's folder.
struct PageTune {
  std::string heading;     // what the tune's heading says
  std::string abc_text;    // what abcjs draws
  std::string abc_file;    // the tune's ABC text
  std::string midi_file;   // its MIDI file, or empty when none was made
  std::string audio_file;  // its sound, or empty when none was made
};

// The page's HTML: the title, then each tune in a section of its own with its heading, its
// play button (when it has sound), its links and its sheet music. Every text from the tunes is
// escaped, so no tune can break the page; everything the page loads lies in files_folder.
std::string PageHtml(std::string_view title, std::string_view files_folder,
                     const std::vector<PageTune>& tunes);

// text with &, <, >, " and ' written as character references.
std::string HtmlEscaped(std::string_view text);

}  // namespace tunepage
