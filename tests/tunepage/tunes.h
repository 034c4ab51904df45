// Tunes written by hand for tunepage's tests: the kinds a tune writer does not write itself.
#pragma once

namespace tunepage_tunes {

// Two voices, each with its own instrument: a flute (73) over an acoustic bass (32).
inline constexpr char kTwoVoices[] =
    "X: 1\n"
    "T: Flute and bass\n"
    "M: 4/4\n"
    "L: 1/4\n"
    "Q: 1/4=120\n"
    "K: C\n"
    "V: 1\n"
    "%%MIDI program 73\n"
    "c d e f | g a b c' | c' b a g | f e d c |]\n"
    "V: 2 clef=bass\n"
    "%%MIDI program 32\n"
    "C, E, G, C | D, F, A, D | E, G, B, E | C, G, C,2 |]\n";

// A tunebook: a file header, which every tune keeps, then three tunes apart by blank lines and a
// line of text between two of them, the second without a title.
inline constexpr char kTunebookHeader[] = "%abc-2.1\n% Three tunes by hand\n";
inline constexpr char kTunebook[] =
    "%abc-2.1\n"
    "% Three tunes by hand\n"
    "\n"
    "X: 1\n"
    "T: Up\n"
    "M: 4/4\n"
    "L: 1/8\n"
    "Q: 1/4=160\n"
    "K: G\n"
    "GABc defg | g4 z4 |]\n"
    "\n"
    "Some words between tunes.\n"
    "\n"
    "X: 2\n"
    "M: 3/4\n"
    "L: 1/4\n"
    "Q: 1/4=100\n"
    "K: D\n"
    "D F A | d3 |]\n"
    "\n"
    "X: 3\n"
    "T: Down & <back> \"again\"\n"
    "M: 4/4\n"
    "L: 1/8\n"
    "Q: 1/4=140\n"
    "K: C\n"
    "c B A G F E D C | C8 |]\n";

}  // namespace tunepage_tunes
