/*
 * Splits an ABC file into tunes that can each be used alone, and maps their lines back to the
 * file. SplitTunes puts a copy of the file's header in front of each tune's text and records the
 * header's length and the tune's first line; FileLine relies on exactly that layout.
 */
#include "tunepage/tunebook.h"

#include <optional>
#include <utility>

namespace tunepage {

namespace {

// The text's lines, each without its line feed and a carriage return before it.
std::vector<std::string_view> LinesOf(std::string_view text) {
  // The lines are views into text, which must outlive them. A final line feed adds no empty line.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

// The value of field `name` ("X", "T") when line is that field.
std::optional<std::string_view> FieldValue(std::string_view line, char name) {
  if (line.size() < 2 || line[0] != name || line[1] != ':') return std::nullopt;
  std::string_view value = line.substr(2);
  const size_t first = value.find_first_not_of(" \t");
  // A field with nothing after the colon gives an empty value, which differs from nullopt, not
  // that field.
  if (first == std::string_view::npos) return std::string_view();
  value.remove_prefix(first);
  return value.substr(0, value.find_last_not_of(" \t") + 1);
}

}  // namespace

common::Refusal SplitTunes(std::string_view text, std::vector<Tune>& tunes) {
  if (const size_t nul = text.find('\0'); nul != std::string_view::npos) {
    return common::Refusal::Because("not ABC: a NUL byte at byte " + std::to_string(nul + 1) +
                                    ", so not a text");
  }
  const std::vector<std::string_view> lines = LinesOf(text);
  size_t first_block_end = 0;
  while (first_block_end < lines.size() && !IsBlank(lines[first_block_end])) ++first_block_end;
  // The first block is a file header only when no X: line is in it; otherwise a tune starts there.
  bool header_holds_tune = false;
  for (size_t at = 0; at < first_block_end; ++at) {
    header_holds_tune = header_holds_tune || FieldValue(lines[at], 'X').has_value();
  }
  std::string header;
  size_t header_lines = 0;
  if (!header_holds_tune && first_block_end > 0) {
    for (size_t at = 0; at < first_block_end; ++at) (header += lines[at]) += '\n';
    header += '\n';
    // One more than the block's lines, for the blank line added after them.
    header_lines = first_block_end + 1;
  }
  const size_t before = tunes.size();
  for (size_t at = header_lines == 0 ? 0 : first_block_end; at < lines.size();) {
    std::optional<std::string_view> reference = FieldValue(lines[at], 'X');
    if (!reference) {
      ++at;
      continue;
    }
    Tune tune{header, std::string(*reference), "", header_lines, at + 1};
    // The body runs before the test because the first line is itself an X: line, which would end
    // the loop at once. A blank line or the next X: ends the tune, and the first T: with a value
    // becomes its title.
    do {
      if (std::optional<std::string_view> title = FieldValue(lines[at], 'T');
          title && tune.title.empty()) {
        tune.title = *title;
      }
      (tune.text += lines[at]) += '\n';
      ++at;
    } while (at < lines.size() && !IsBlank(lines[at]) && !FieldValue(lines[at], 'X'));
    tunes.push_back(std::move(tune));
  }
  // Counts only what this call added, as tunes may already hold others.
  if (tunes.size() == before) {
    return common::Refusal::Because("not ABC: no tune in it (no line starts with X:)");
  }
  return {};
}

size_t FileLine(const Tune& tune, size_t line) {
  size_t last = 0;
  for (char c : tune.text) last += c == '\n';
  if (line > last) line = last;
  const size_t header = tune.header_lines == 0 ? 0 : tune.header_lines - 1;
  if (line <= header) return line;
  if (line <= tune.header_lines) return tune.first_line;
  return tune.first_line + (line - tune.header_lines - 1);
}

}  // namespace tunepage
