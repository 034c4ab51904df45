// Tune lines written straight into the output buffer, for both tune writers.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "common/input.h"
#include "common/output.h"

namespace common {

// The speed mechanisms of TuneLineWriter, all on in the programs; bench/tunes turns them off one
// at a time and prints what each buys.
struct TuneLineTuning {
  bool fixed_copies = true;  // short names and texts copied in pieces of one size
  bool copy_repeats = true;  // rounds that repeat are written once, then copied
  bool stretches = true;     // loops over many notes write through a Stretch
};

// Writes tune lines straight into the output's buffer, and rounds that repeat as copies.
//
// Short note names come from fixed-size slots, longer ones from the store; rounds that come
// again are written once, held, and then copied.
class TuneLineWriter {
 public:
  // Texts of at most this many bytes are copied in one piece of this size.
  static constexpr size_t kFixedBytes = 8;
  // The most names that get a slot, so that a huge grid costs no more than its store.
  static constexpr size_t kMostSlots = size_t{1} << 17;
  // The most bytes of rounds that are held to be copied.
  static constexpr size_t kMostHeld = size_t{1} << 18;
  // The most bytes one Stretch may take.
  static constexpr size_t kMostStretch = Output::kMostReserved;

  // The names written are those at the indexes below `used`; they get slots, so long as there
  // are at most kMostSlots of them.
  TuneLineWriter(const TokenStore& names, size_t used, Output& out, TuneLineTuning tuning = {});
  // Commits what was written.
  ~TuneLineWriter() { Release(); }
  TuneLineWriter(const TuneLineWriter&) = delete;
  TuneLineWriter& operator=(const TuneLineWriter&) = delete;

  // Writes the name at index of the store.
  void Note(size_t index) {
    if (index < slotted_ && slot_sizes_[index] != 0) {
      Fixed(&slot_texts_[index * kFixedBytes], slot_sizes_[index]);
    } else {
      StoredNote(index);
    }
  }

  // Writes size bytes of text (0 < size <= kFixedBytes), where kFixedBytes bytes may be read.
  void Fixed(const char* text, size_t size) {
    Room(size);
    if (tuning_.fixed_copies) {
      std::memcpy(at_, text, kFixedBytes);
    } else {
      std::memcpy(at_, text, size);
    }
    at_ += size;
  }

  void Put(char c) {
    Room(1);
    *at_++ = c;
  }

  void Write(std::string_view text);

  // Whether loops over many notes may write through a Stretch: every name written has a slot.
  bool Stretches() const { return all_slotted_ && tuning_.stretches; }

  class Stretch;

  // Writes `times` rounds: play() writes the next round and returns whether the rounds written
  // so far would now start again from the first, unchanged. Once they would, and are held,
  // they are copied instead of played.
  template <typename PlayRound>
  void Repeat(uint64_t times, PlayRound play);

  // Whether the bookkeeping holds: the place written lies in the window reserved, what is held
  // of the rounds lies in the window or the held buffer, and every slot holds its name.
  bool OK() const;

 private:
  static constexpr size_t kWindow = Output::kMostReserved;
  static_assert(kFixedBytes <= Output::kSlack, "a fixed-size copy may pass its size by the slack");

  // Makes room for size bytes (size <= kWindow) at at_.
  void Room(size_t size) {
    if (static_cast<size_t>(limit_ - at_) < size) NewWindow();
  }
  // Commits the window and gives it up; the part of the rounds in it is held first.
  void Release();
  void NewWindow();
  void StoredNote(size_t index);

  // Holding the rounds being written, so that they can be copied.
  void StartHolding();
  void Hold(const char* from, const char* to);
  // Stops holding; true when all the rounds since StartHolding are held.
  bool StopHolding();
  // When the rounds played, `played` of them, lie whole in the window and the `left` rounds
  // still to write are copies of them that fit there too, writes them so and returns true.
  bool CopyInWindow(uint64_t left, uint64_t played);
  // Writes the held rounds `times` more times.
  void WriteHeld(uint64_t times);
  void WriteFromHeld(size_t size);

  const TokenStore& names_;
  Output& out_;
  TuneLineTuning tuning_;
  size_t slotted_;
  std::unique_ptr<char[]> slot_texts_;     // kFixedBytes per slotted name, padded with zeros
  std::unique_ptr<uint8_t[]> slot_sizes_;  // 0 for a name longer than kFixedBytes
  bool all_slotted_ = false;               // every name written has a slot, and fixed copies are on

  char* window_ = nullptr;  // the window reserved in the output's buffer, or none
  char* at_ = nullptr;      // where the next byte goes in it
  char* limit_ = nullptr;   // its end

  bool holding_ = false;             // whether the rounds written are being held
  const char* hold_from_ = nullptr;  // where the part of them in the window starts
  std::unique_ptr<char[]> held_;     // kMostHeld bytes, made when first needed
  size_t held_size_ = 0;             // bytes of the rounds held
};

// Room for up to `bytes` bytes (bytes <= kMostStretch) of names and texts, written at a place
// that the compiler can keep in a register, with one fixed-size copy each: for the writer's
// loops over many notes, when Stretches(). Nothing else is written to the writer while a
// stretch lives; what it wrote is the writer's when it ends.
class TuneLineWriter::Stretch {
 public:
  Stretch(TuneLineWriter& writer, size_t bytes) : writer_(writer) {
    writer.Room(bytes);
    at_ = writer.at_;
    slot_texts_ = writer.slot_texts_.get();
    slot_sizes_ = writer.slot_sizes_.get();
  }
  ~Stretch() { writer_.at_ = at_; }
  Stretch(const Stretch&) = delete;
  Stretch& operator=(const Stretch&) = delete;

  void Note(size_t index) { Fixed(slot_texts_ + index * kFixedBytes, slot_sizes_[index]); }
  void Fixed(const char* text, size_t size) {
    std::memcpy(at_, text, kFixedBytes);
    at_ += size;
  }
  void Put(char c) { *at_++ = c; }

 private:
  TuneLineWriter& writer_;
  char* at_;
  const char* slot_texts_;
  const uint8_t* slot_sizes_;
};

// ---------------------------------------------------------------------------------------------

inline TuneLineWriter::TuneLineWriter(const TokenStore& names, size_t used, Output& out,
                                      TuneLineTuning tuning)
    : names_(names),
      out_(out),
      tuning_(tuning),
      slotted_(std::min({used, names.size(), kMostSlots})),
      slot_texts_(new char[slotted_ * kFixedBytes]()),
      slot_sizes_(new uint8_t[slotted_]()) {
  all_slotted_ = tuning.fixed_copies && slotted_ == std::min(used, names.size());
  for (size_t i = 0; i < slotted_; ++i) {
    size_t size = names.Length(i);
    if (size > kFixedBytes) {
      all_slotted_ = false;
      continue;
    }
    names.CopyTo(i, &slot_texts_[i * kFixedBytes]);
    slot_sizes_[i] = static_cast<uint8_t>(size);
  }
}

inline void TuneLineWriter::Write(std::string_view text) {
  if (text.empty()) return;
  if (text.size() <= kWindow) {
    Room(text.size());
    std::memcpy(at_, text.data(), text.size());
    at_ += text.size();
    return;
  }
  Release();
  out_.Write(text);
  Hold(text.data(), text.data() + text.size());
}

inline void TuneLineWriter::StoredNote(size_t index) {
  size_t size = names_.Length(index);
  if (size <= kWindow) {
    Room(size);
    names_.CopyTo(index, at_);
    at_ += size;
    return;
  }
  Release();
  names_.WriteTo(index, out_);
  if (holding_ && size <= kMostHeld - held_size_) {
    names_.CopyTo(index, &held_[held_size_]);
    held_size_ += size;
  } else {
    holding_ = false;
  }
}

inline void TuneLineWriter::Release() {
  if (window_ == nullptr) return;
  Hold(hold_from_, at_);
  out_.Commit(at_);
  window_ = at_ = limit_ = nullptr;
  hold_from_ = nullptr;
}

inline void TuneLineWriter::NewWindow() {
  Release();
  window_ = at_ = out_.Reserve(kWindow);
  limit_ = window_ + kWindow;
  hold_from_ = window_;
}

template <typename PlayRound>
void TuneLineWriter::Repeat(uint64_t times, PlayRound play) {
  if (times > 1 && tuning_.copy_repeats) StartHolding();
  for (uint64_t played = 0; played < times;) {
    bool back_at_first = play();
    ++played;
    if (holding_ && back_at_first) {
      if (CopyInWindow(times - played, played)) break;
      if (!StopHolding()) continue;
      // The rounds played come again, whole, as often as they fit; the rest is played.
      uint64_t copies = (times - played) / played;
      WriteHeld(copies);
      played += copies * played;
    }
  }
  holding_ = false;
}

inline void TuneLineWriter::StartHolding() {
  if (held_ == nullptr) held_ = std::make_unique_for_overwrite<char[]>(kMostHeld);
  holding_ = true;
  held_size_ = 0;
  hold_from_ = at_;
}

inline void TuneLineWriter::Hold(const char* from, const char* to) {
  if (!holding_) return;
  size_t size = static_cast<size_t>(to - from);
  if (size > kMostHeld - held_size_) {
    holding_ = false;
    return;
  }
  if (size > 0) std::memcpy(&held_[held_size_], from, size);
  held_size_ += size;
}

inline bool TuneLineWriter::StopHolding() {
  if (window_ != nullptr) Hold(hold_from_, at_);
  hold_from_ = at_;
  bool held = holding_;
  holding_ = false;
  return held && held_size_ > 0;
}

inline bool TuneLineWriter::CopyInWindow(uint64_t left, uint64_t played) {
  if (held_size_ != 0 || window_ == nullptr || left % played != 0) return false;
  const size_t size = static_cast<size_t>(at_ - hold_from_);
  const uint64_t copies = left / played;
  if (size == 0 || copies > static_cast<size_t>(limit_ - at_) / size) return false;
  // Copied from the start of the rounds, twice as much each time: what lies before at_ repeats
  // them already, and never overlaps what is written.
  const size_t total = static_cast<size_t>(copies) * size;
  for (size_t written = 0; written < total;) {
    size_t more = std::min(total - written, size + written);
    std::memcpy(at_ + written, hold_from_, more);
    written += more;
  }
  at_ += total;
  holding_ = false;
  return true;
}

inline void TuneLineWriter::WriteHeld(uint64_t times) {
  if (times == 0) return;
  // The held rounds are laid end to end in the buffer, as often as they fit, and written so.
  bool all_fit = times <= kMostHeld && times * held_size_ <= kMostHeld;
  uint64_t per_write = all_fit ? times : kMostHeld / held_size_;
  size_t one = held_size_;
  size_t filled = one;
  while (filled < per_write * one) {
    size_t more = std::min(filled, static_cast<size_t>(per_write * one) - filled);
    std::memcpy(&held_[filled], &held_[0], more);
    filled += more;
  }
  for (uint64_t writes = times / per_write; writes > 0; --writes) WriteFromHeld(filled);
  WriteFromHeld(static_cast<size_t>(times % per_write) * one);
}

inline void TuneLineWriter::WriteFromHeld(size_t size) {
  if (size == 0) return;
  if (size <= kWindow) {
    Room(size);
    std::memcpy(at_, &held_[0], size);
    at_ += size;
    return;
  }
  Release();
  out_.Write({&held_[0], size});
}

inline bool TuneLineWriter::OK() const {
  bool window_holds = window_ == nullptr
                          ? at_ == nullptr && limit_ == nullptr
                          : window_ <= at_ && at_ <= limit_ && limit_ == window_ + kWindow;
  bool rounds_hold =
      held_size_ <= kMostHeld && (held_size_ == 0 || held_ != nullptr) &&
      (!holding_ || window_ == nullptr || (window_ <= hold_from_ && hold_from_ <= at_));
  bool slots_hold = slotted_ <= std::min(names_.size(), kMostSlots);
  for (size_t i = 0; slots_hold && i < slotted_; ++i) {
    size_t size = slot_sizes_[i];
    std::string name = names_.Text(i);
    slots_hold = size == 0 ? name.size() > kFixedBytes
                           : name == std::string_view(&slot_texts_[i * kFixedBytes], size);
  }
  return window_holds && rounds_hold && slots_hold;
}

}  // namespace common
