#include "fsmwords/automaton.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "common/decimal.h"

namespace fsmwords {

Automaton aut;

std::string_view LabelStore::Add(std::string_view label) {
  if (used_ + kLabelReach > kChunk) {
    // Left uninitialised: only the bytes a label can reach are ever touched, so a small file
    // costs a few pages, not a whole chunk.
    chunks_.emplace_back(new char[kChunk]);
    used_ = 0;
  }
  char* text = chunks_.back().get() + used_;
  std::memset(text, 0, kLabelReach);
  label.copy(text, label.size());
  used_ += label.size() + 1;
  return std::string_view(text, label.size());
}

namespace {

// A state line is read in pieces of this size until its line feed; the whole line is kept.
constexpr size_t kPieceChars = 512;

// The rest of the current line, its line feed included; empty at the end of the input.
void ReadRestOfLine(common::Input& in, std::string& rest, std::string& piece) {
  rest.clear();
  while (in.ReadLinePiece(piece, kPieceChars)) {
    rest += piece;
    if (piece.back() == '\n') return;
  }
}

// The field that starts at pos and ends before the first stop character, which must come
// within kFieldMax characters and on this line.
std::optional<std::string_view> Field(std::string_view line, size_t pos, char stop) {
  std::string_view field = line.substr(pos, kFieldMax + 1);
  size_t end = field.find(stop);
  if (end == std::string_view::npos) return std::nullopt;
  return field.substr(0, end);
}

// Parses the pairs "(target,label)" of a state line's rest into record. Every "(" on the line
// stands for one pair, and only space may stand before each pair.
bool ParsePairs(std::string_view line, StateRecord& record, LabelStore& labels) {
  size_t pairs = static_cast<size_t>(std::count(line.begin(), line.end(), '('));
  if (pairs > static_cast<size_t>(INT32_MAX)) return false;
  record.ntrans = static_cast<int32_t>(pairs);
  record.label.reserve(pairs);
  record.target.reserve(pairs);
  size_t pos = 0;
  for (size_t t = 0; t < pairs; ++t) {
    while (pos < line.size() && common::IsSpace(line[pos])) ++pos;
    if (pos == line.size() || line[pos] != '(') return false;
    std::optional<std::string_view> target = Field(line, pos + 1, ',');
    if (!target) return false;
    pos += 1 + target->size() + 1;
    std::optional<std::string_view> label = Field(line, pos, ')');
    if (!label) return false;
    pos += label->size() + 1;
    record.target.push_back(common::LenientInt(*target));
    record.label.push_back(labels.Add(*label));
  }
  return true;
}

void WarnOutOfOrder(int32_t number, common::Output& out) {
  out.Write("Warning: out of order state ");
  out.WriteInt(number);
  out.Put('\n');
}

// A refused file: errno tells a failed read apart from refused text.
int32_t Refuse(const common::Input& in) {
  errno = in.ReadError();
  return 0;
}

}  // namespace

int32_t ReadAutomaton(const char* path, common::Output& out) {
  std::unique_ptr<common::Input> in = common::Input::Open(path);
  if (in == nullptr) {
    int reason = errno;
    out.Write("Error: cannot open ");
    out.Write(path);
    out.Put('\n');
    errno = reason;
    return 0;
  }
  return ReadAutomaton(*in, out);
}

int32_t ReadAutomaton(common::Input& in, common::Output& out) {
  aut = Automaton{};
  std::optional<int32_t> count = in.ReadInt();
  if (!count) return Refuse(in);
  in.SkipSpace();
  aut.ns = *count;
  std::string rest;
  std::string piece;  // kept across lines, so that its room is allocated once
  for (int32_t i = 0; i < aut.ns; ++i) {
    std::optional<int32_t> number = in.ReadInt();
    if (!number) return Refuse(in);
    if (*number != i) WarnOutOfOrder(*number, out);
    ReadRestOfLine(in, rest, piece);
    // A zero byte ends the line's text, as it ends any text the line buffer holds.
    std::string_view line(rest.data(), std::min(rest.size(), rest.find('\0')));
    StateRecord record;
    if (!ParsePairs(line, record, aut.labels)) return Refuse(in);
    aut.state.push_back(std::move(record));
  }
  return 1;
}

}  // namespace fsmwords
