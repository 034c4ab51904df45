#include "fsmwords/automaton.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "common/char_class.h"
#include "common/decimal.h"

namespace fsmwords {

namespace {

constexpr int kEnd = common::Input::kEnd;

// The tables index transitions and label bytes with 32 bits; a file that needs more cannot be
// held.
uint32_t Index(size_t count) {
  if (count >= UINT32_MAX) throw std::bad_alloc();
  return static_cast<uint32_t>(count);
}

void SkipLine(common::Input& in) {
  for (int c = in.Get(); c != kEnd && c != '\n'; c = in.Get()) {
  }
}

// A field that ends before the stop character, which must come within kFieldMax characters and
// on this line. A zero byte ends the line's text, as it ends any text a line buffer holds. A "("
// in a field is refused: every "(" on a line opens a pair of its own, so the line would ask for
// one pair more than it holds.
std::optional<std::string_view> ReadField(common::Input& in, char stop, char (&field)[kFieldMax]) {
  size_t size = 0;
  for (;;) {
    int c = in.Get();
    if (c == stop) return std::string_view(field, size);
    if (c == kEnd || c == '\n' || c == '\0' || c == '(' || size == kFieldMax) return std::nullopt;
    field[size++] = static_cast<char>(c);
  }
}

// One pair "(target,label)", its "(" already read, appended to the transition tables.
bool ReadPair(common::Input& in, Automaton& aut) {
  char field[kFieldMax];
  std::optional<std::string_view> target = ReadField(in, ',', field);
  if (!target) return false;
  const int32_t state = common::LenientInt(*target);
  std::optional<std::string_view> label = ReadField(in, ')', field);
  if (!label) return false;
  aut.transition.back().target = state;
  aut.text.Append(label->data(), label->size());
  aut.transition.push_back(Transition{0, Index(aut.text.size())});
  return true;
}

// What follows the last pair: ignored, provided it holds no "(" before the line's text ends.
bool ReadTail(common::Input& in) {
  for (int c = in.Get(); c != kEnd && c != '\n'; c = in.Get()) {
    if (c == '(') return false;
    if (c == '\0') {
      SkipLine(in);
      return true;
    }
  }
  return true;
}

// The rest of a state line after its number, its line end included: pairs, with only space before
// each, then any text without "(". Every "(" stands for one pair.
bool ReadPairs(common::Input& in, Automaton& aut) {
  for (;;) {
    int c = in.Peek();
    if (c == kEnd) return true;
    if (c == '\n' || c == '\0') {
      SkipLine(in);
      return true;
    }
    if (c == '(') {
      in.Get();
      if (!ReadPair(in, aut)) return false;
    } else if (common::IsSpace(static_cast<unsigned char>(c))) {
      in.Get();
    } else {
      return ReadTail(in);
    }
  }
}

void WarnOutOfOrder(int32_t number, common::Output& out) {
  out.Write("Warning: out of order state ");
  out.WriteInt(number);
  out.Put('\n');
}

// A file that cannot be read, for the reason of the system's error code: a failed open or read,
// or 0 for text that was refused.
common::Refusal Unreadable(int reason) {
  return common::Refusal::Because(std::strerror(reason));
}

}  // namespace

common::Refusal ReadAutomaton(const char* path, common::Output& out, common::Output& warnings,
                              Automaton& aut, bool remapped_growth) {
  std::unique_ptr<common::Input> in = common::Input::Open(path);
  if (in == nullptr) {
    const int reason = errno;
    out.Write("Error: cannot open ");
    out.Write(path);
    out.Put('\n');
    return Unreadable(reason);
  }
  return ReadAutomaton(*in, warnings, aut, remapped_growth);
}

common::Refusal ReadAutomaton(common::Input& in, common::Output& out, Automaton& aut,
                              bool remapped_growth) {
  aut = Automaton{};
  aut.first = PageArray<uint32_t>(remapped_growth);
  aut.transition = PageArray<Transition>(remapped_growth);
  aut.text = PageArray<char>(remapped_growth);
  aut.first.push_back(0);
  aut.transition.push_back(Transition{0, 0});
  std::optional<int32_t> count = in.ReadInt();
  if (!count) return Unreadable(in.ReadError());
  in.SkipSpace();
  aut.ns = *count;
  for (int32_t i = 0; i < aut.ns; ++i) {
    std::optional<int32_t> number = in.ReadInt();
    if (!number) return Unreadable(in.ReadError());
    if (*number != i) WarnOutOfOrder(*number, out);
    if (!ReadPairs(in, aut)) return Unreadable(in.ReadError());
    aut.first.push_back(Index(aut.transitions()));
  }
  // A read that failed may have cut the last line short.
  if (in.ReadError() != 0) return Unreadable(in.ReadError());
  aut.text.Reserve(aut.text.size() + kLabelReach);
  return {};
}

}  // namespace fsmwords
