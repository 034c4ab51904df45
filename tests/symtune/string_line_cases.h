// The string lines the tests run symtune on, each with the tune line it becomes; shared by the
// tests of what symtune writes and of how ABC tools play it.
#pragma once

namespace symtune_cases {

// The title block and note table the lines are played with: symtune 1 G 120 1/8 on this.
inline constexpr char kTitleAndNotes[] = "Little study\nAnon\ngenerated\n5\nC D E G A\n";

struct StringLineCase {
  const char* line;
  const char* tune_line;
};

inline constexpr StringLineCase kStringLines[] = {
    {"01234 21 1", "C2D1E2G1A2"},
    {"", "%"},
    {" \t ", "%"},
    {",01 1 1", "%"},  // a punctuation mark first: empty pitch word
    {"01 1 0", "%"},
    {"01 1 -2", "%"},
    {"01 1", "%"},  // no count
    {" \t 01   1 \t 1", "C1D1"},
    {"01,23;2", "C2D3C2D3"},
    {"5a 1 1", "C1C1"},  // symbol values wrap around the note table
    {"0 0 1", "C0"},
    {"0 a 1", "C10"},
    {"0 Z 1", "C61"},
    {"012 7 1", "C7D7E7"},
    {"0123 12345 1", "C1D2E3G4"},
    {"0123 12 1", "C1D2E1G2"},
    {"01 1 2x", "C1D1C1D1"},
    {"01 1 +2", "C1D1C1D1"},
    {"01 1 1\r", "C1D1"},
    {"01,,1", "CD"},   // no rhythm word: the notes take the unit length
    {"01 1 ;3", "%"},  // a second separator in a row: no count
};

}  // namespace symtune_cases
