#include "fsmwords/outlook/suffix_blocks.h"

#include <algorithm>
#include <cstring>

namespace fsmwords {

namespace {

// The one empty line of a path at its end state.
const uint32_t kEndLineStarts[2] = {0, 1};

// Writes count lines of a block from line first on, each behind word (readable for
// kCopyPiece - 1 bytes beyond its end), from at on. Returns the end of the last line written; up
// to kCopyPiece - 1 bytes beyond it are overwritten. Each line's place follows from its start
// alone, not from the end of the line before, so that the copies of one line need not wait for
// those of the last.
char* CopyLines(char* at, std::string_view word, const char* bytes, const uint32_t* starts,
                size_t longest, size_t first, size_t count, bool pieces) {
  starts += first;
  const uint32_t origin = starts[0];
  const size_t word_size = word.size();
  size_t shift = 0;
  if (pieces && word_size <= kCopyPiece && longest <= kCopyPiece) {
    for (size_t line = 0; line < count; ++line, shift += word_size) {
      const uint32_t start = starts[line];
      PutShortLine(at + shift + (start - origin), word,
                   std::string_view(bytes + start, starts[line + 1] - start));
    }
  } else {
    for (size_t line = 0; line < count; ++line, shift += word_size) {
      const uint32_t start = starts[line];
      PutLine(at + shift + (start - origin), word,
              std::string_view(bytes + start, starts[line + 1] - start), pieces);
    }
  }
  return at + shift + (starts[count] - origin);
}

}  // namespace

SuffixBlocks::SuffixBlocks(const Automaton& automaton, const EndStates& ends, int64_t transitions,
                           uint64_t budget, bool pieces)
    : automaton_(automaton),
      ends_(ends),
      budget_(budget),
      pieces_(pieces),
      levels_(static_cast<int32_t>(std::min<int64_t>(kMaxLevels, (transitions + 1) / 2))) {}

SuffixBlocks::LineTable SuffixBlocks::LinesOf(int32_t r, int32_t block) const {
  if (block == kEndLine) return LineTable{kLineEnd, kEndLineStarts, 1, 1};
  const Head head = Info(r, block);
  const uint32_t* starts = levels_of_[r].words.data() + block + kHeadWords;
  return LineTable{reinterpret_cast<const char*>(starts + head.lines + 1), starts, head.lines,
                   head.longest};
}

uint32_t SuffixBlocks::ReferenceOf(int32_t state, int32_t r) const {
  const LevelBlocks& level = levels_of_[r];
  const size_t s = static_cast<size_t>(state);
  if (level.page_of.empty()) return kUndecided;
  const uint32_t page = level.page_of[s / kPageStates];
  if (page == 0) return kUndecided;
  return level.references[(page - 1) * kPageStates + s % kPageStates];
}

void SuffixBlocks::SetReference(int32_t state, int32_t r, uint32_t reference) {
  LevelBlocks& level = levels_of_[r];
  const size_t s = static_cast<size_t>(state);
  if (level.page_of.empty()) {
    level.page_of.resize((automaton_.states() + kPageStates - 1) / kPageStates);
  }
  uint32_t& page = level.page_of[s / kPageStates];
  if (page == 0) {
    level.references.resize(level.references.size() + kPageStates);
    page = static_cast<uint32_t>(level.references.size() / kPageStates);
  }
  level.references[(page - 1) * kPageStates + s % kPageStates] = reference;
}

void SuffixBlocks::SetDead(int32_t state, int32_t r) {
  StateBits& dead = levels_of_[r].dead;
  if (dead.empty()) dead = StateBits(automaton_.states());
  dead.Add(state);
}

int32_t SuffixBlocks::Get(int32_t state, int32_t r) {
  // The pairs that print nothing first: a bit each, which few pages hold.
  if (IsDead(state, r)) return kDead;
  const uint32_t reference = ReferenceOf(state, r);
  if (reference >= kFirstBlock) return static_cast<int32_t>(reference - kFirstBlock);
  if (reference == kTooLarge || r > levels_) return kNotHeld;
  return Build(state, r);
}

int32_t SuffixBlocks::Build(int32_t state, int32_t r) {
  std::vector<Part>& parts = parts_[r];
  parts.clear();
  for (uint32_t t = automaton_.Begin(state); t < automaton_.End(state); ++t) {
    const int32_t target = automaton_.target(t);
    int32_t behind = kEndLine;
    if (r == 1) {
      if (!ends_.Contains(target)) continue;
    } else {
      if (!automaton_.InTable(target)) continue;
      behind = Get(target, r - 1);
      if (r > levels_) return kNotHeld;  // this level was dropped meanwhile
      if (behind == kNotHeld) {
        // The block behind would take more than kLargestBlock, and so would this one.
        SetReference(state, r, kTooLarge);
        return kNotHeld;
      }
      if (behind == kDead) continue;
    }
    parts.push_back(Part{automaton_.label(t), behind});
  }
  // The blocks behind, all found, are read only now, so that their heads come in together.
  Head head{0, 0};
  size_t lines = 0;
  size_t size = 0;
  for (const Part& part : parts) {
    const LineTable below = LinesOf(r - 1, part.behind);
    lines += below.lines;
    size += below.starts[below.lines] + part.label.size() * below.lines;
    head.longest =
        std::max<uint32_t>(head.longest, static_cast<uint32_t>(part.label.size() + below.longest));
  }
  if (lines == 0) {
    SetDead(state, r);
    return kDead;
  }
  if (size > kLargestBlock) {
    SetReference(state, r, kTooLarge);
    return kNotHeld;
  }
  // The highest levels go first: their blocks are the largest and the least often printed.
  const uint64_t cost = Cost(lines, size);
  while (bytes_ + cost > budget_ && levels_ > r) Drop(levels_);
  if (bytes_ + cost > budget_) {
    Drop(r);
    return kNotHeld;
  }
  bytes_ += cost;
  head.lines = static_cast<uint32_t>(lines);
  const int32_t block = Fill(r, parts, head, size);
  SetReference(state, r, static_cast<uint32_t>(block) + kFirstBlock);
  return block;
}

// The words a block of these lines takes in its level's table.
size_t SuffixBlocks::Words(size_t lines, size_t size) {
  const size_t bytes = size + kCopyPiece;
  return kHeadWords + lines + 1 + (bytes + sizeof(uint32_t) - 1) / sizeof(uint32_t);
}

uint64_t SuffixBlocks::Cost(size_t lines, size_t size) {
  return sizeof(uint32_t) * Words(lines, size);
}

int32_t SuffixBlocks::Fill(int32_t r, const std::vector<Part>& parts, const Head& head,
                           size_t size) {
  PageArray<uint32_t>& words = levels_of_[r].words;
  const size_t lines = head.lines;
  const size_t place = words.size();
  words.resize(place + Words(lines, size));
  std::memcpy(words.data() + place, &head, sizeof head);
  uint32_t* start = words.data() + place + kHeadWords;
  char* const first = reinterpret_cast<char*>(start + lines + 1);
  char* at = first;
  for (const Part& part : parts) {
    const LineTable below = LinesOf(r - 1, part.behind);
    const uint32_t base = static_cast<uint32_t>(at - first);
    for (size_t line = 0; line < below.lines; ++line) {
      *start++ = base + static_cast<uint32_t>(line * part.label.size()) + below.starts[line];
    }
    at = CopyLines(at, part.label, below.bytes, below.starts, below.longest, 0, below.lines,
                   pieces_);
  }
  *start = static_cast<uint32_t>(size);
  return static_cast<int32_t>(place);
}

// Blocks of level r and above are no longer kept, nor asked for; the pairs found dead stay
// known.
void SuffixBlocks::Drop(int32_t r) {
  for (int32_t level = r; level <= kMaxLevels; ++level) {
    LevelBlocks& dropped = levels_of_[level];
    bytes_ -= sizeof(uint32_t) * dropped.words.size();
    dropped.words = PageArray<uint32_t>();
    dropped.page_of = PageArray<uint32_t>();
    dropped.references = PageArray<uint32_t>();
  }
  levels_ = r - 1;
}

void SuffixBlocks::Print(common::Output& out, std::string_view word, int32_t r,
                         int32_t block) const {
  const LineTable lines = LinesOf(r, block);
  const size_t widest = word.size() + lines.longest;
  if (widest > common::Output::kMostReserved) {
    for (size_t line = 0; line < lines.lines; ++line) {
      WriteLine(out, word, pieces_,
                std::string_view(lines.bytes + lines.starts[line],
                                 lines.starts[line + 1] - lines.starts[line]));
    }
    return;
  }
  const size_t per_reservation = common::Output::kMostReserved / widest;
  for (size_t next = 0; next < lines.lines;) {
    const size_t count = std::min(per_reservation, lines.lines - next);
    char* at = out.Reserve(count * widest);
    at = CopyLines(at, word, lines.bytes, lines.starts, lines.longest, next, count, pieces_);
    out.Commit(at);
    next += count;
  }
}

bool SuffixBlocks::OK() const {
  uint64_t bytes = 0;
  for (int32_t r = 0; r <= kMaxLevels; ++r) {
    const LevelBlocks& level = levels_of_[r];
    bytes += sizeof(uint32_t) * level.words.size();
    if (r > levels_ && !level.words.empty()) return false;
    for (size_t place = 0; place < level.words.size();) {
      const int32_t block = static_cast<int32_t>(place);
      const Head head = Info(r, block);
      const LineTable lines = LinesOf(r, block);
      const size_t size = lines.starts[head.lines];
      place += Words(head.lines, size);
      if (place > level.words.size() || lines.starts[0] != 0 || head.lines == 0) return false;
      for (size_t line = 0; line < head.lines; ++line) {
        const uint32_t length = lines.starts[line + 1] - lines.starts[line];
        if (length == 0 || length > head.longest) return false;
        if (lines.bytes[lines.starts[line + 1] - 1] != '\n') return false;
      }
    }
  }
  return bytes == bytes_ && bytes_ <= budget_ && levels_of_[1].references.OK();
}

}  // namespace fsmwords
