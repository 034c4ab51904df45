// An ABC file taken apart into its tunes, each with what it needs to stand alone.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/refusal.h"

namespace tunepage {

// One tune of a file, as a text of its own: the file header's lines, a blank line after them,
// then the tune's lines from its X: line to the line before the blank line (or the next X: line)
// that ends it, each with a line feed.
struct Tune {
  std::string text;
  std::string reference;    // the X: field's value, its blanks trimmed
  std::string title;        // the first T: field's value, trimmed; empty when the tune has none
  size_t header_lines = 0;  // lines of text before the tune's X: line
  size_t first_line = 0;    // the X: line's number in the file, counted from 1
};

// The tunes of an ABC text, in the order they stand. The file header is the text's first block
// of lines (up to a blank line) when it holds no X: line; text between tunes is left out. A text
// that holds a NUL byte, or no line that starts with "X:", is refused as not ABC.
[[nodiscard]] common::Refusal SplitTunes(std::string_view text, std::vector<Tune>& tunes);

// The number in the file of line `line` (counted from 1) of a tune's text, for messages about
// it: a header line keeps its number; the blank line after the header, or a line past the
// tune's end, is given the nearest line of the tune.
size_t FileLine(const Tune& tune, size_t line);

}  // namespace tunepage
