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
// Short note names come from fixed-size slots, longer ones from the store. The rounds of a
// Repeat are written into a held buffer instead, until they come round: then what is held is
// written out as often as the rounds still to come repeat it.
class TuneLineWriter {
 public:
  // Texts of at most this many bytes are copied in one piece of this size.
  static constexpr size_t kFixedBytes = 8;
  // The most names that get a slot, so that a huge grid costs no more than its store.
  static constexpr size_t kMostSlots = size_t{1} << 17;
  // The most bytes of rounds that are held to be copied; longer rounds are played.
  static constexpr size_t kMostHeld = size_t{1} << 18;
  // The most bytes one Stretch may take.
  static constexpr size_t kMostStretch = Output::kMostReserved;

  // The names written are those at the indexes below `used`; they get slots, so long as there
  // are at most kMostSlots of them.
  TuneLineWriter(const TokenStore& names, size_t used, Output& out, TuneLineTuning tuning = {});
  // Hands what was written to the output.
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

  // Whether the bookkeeping holds: the place written lies in a window of the output or in the
  // held buffer, and every slot holds its name.
  bool OK() const;

 private:
  static constexpr size_t kWindow = Output::kMostReserved;
  static_assert(kFixedBytes <= Output::kSlack, "a fixed-size copy may pass its size by the slack");

  // Makes room for size bytes (size <= kWindow) at at_.
  void Room(size_t size) {
    if (static_cast<size_t>(limit_ - at_) < size) NewWindow();
  }
  // Room for size bytes of any size at at_; false when they must go to the output instead.
  bool RoomFor(size_t size);
  // Hands what was written to the output: the window is committed, the held rounds written.
  void Release();
  void NewWindow();
  void StoredNote(size_t index);
  // The rounds of a Repeat go to the held buffer from here on.
  void StartHolding();
  // Writes the held rounds `times` over and stops holding.
  void WriteHeld(uint64_t times);
  // Lays total bytes (total a multiple of size) at to: the size bytes of text, repeated; text
  // may lie at to already.
  static void LayEndToEnd(const char* text, size_t size, size_t total, char* to);

  const TokenStore& names_;
  Output& out_;
  TuneLineTuning tuning_;
  size_t slotted_;
  std::unique_ptr<char[]> slot_texts_;     // kFixedBytes per slotted name, padded with zeros
  std::unique_ptr<uint8_t[]> slot_sizes_;  // 0 for a name longer than kFixedBytes
  bool all_slotted_ = false;               // every name written has a slot, and fixed copies are on

  char* at_ = nullptr;     // where the next byte goes: in a window of the output, or in held_
  char* limit_ = nullptr;  // the end of the room there
  bool holding_ = false;   // whether at_ is in held_
  std::unique_ptr<char[]> held_;  // kMostHeld bytes and the output's slack, made when first needed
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
  if (!RoomFor(text.size())) {
    out_.Write(text);
    return;
  }
  std::memcpy(at_, text.data(), text.size());
  at_ += text.size();
}

inline void TuneLineWriter::StoredNote(size_t index) {
  const size_t size = names_.Length(index);
  if (!RoomFor(size)) {
    names_.WriteTo(index, out_);
    return;
  }
  names_.CopyTo(index, at_);
  at_ += size;
}

inline bool TuneLineWriter::RoomFor(size_t size) {
  if (size <= static_cast<size_t>(limit_ - at_)) return true;
  if (size > kWindow) {
    Release();
    return false;
  }
  NewWindow();
  return true;
}

inline void TuneLineWriter::Release() {
  if (holding_) {
    out_.Write({held_.get(), static_cast<size_t>(at_ - held_.get())});
    holding_ = false;
  } else if (at_ != nullptr) {
    out_.Commit(at_);
  }
  at_ = limit_ = nullptr;
}

inline void TuneLineWriter::NewWindow() {
  Release();
  at_ = out_.Reserve(kWindow);
  limit_ = at_ + kWindow;
}

template <typename PlayRound>
void TuneLineWriter::Repeat(uint64_t times, PlayRound play) {
  // The rounds are held until they come round; rounds that outgrow the held buffer go to the
  // output as they are, and the rest are played.
  if (times > 1 && tuning_.copy_repeats) StartHolding();
  for (uint64_t played = 0; played < times;) {
    bool back_at_first = play();
    ++played;
    if (holding_ && back_at_first) {
      // The rounds held come again, whole, as often as they fit in what is left; the rest is
      // played.
      const uint64_t copies = times / played;
      WriteHeld(copies);
      played *= copies;
    }
  }
  if (holding_) Release();
}

inline void TuneLineWriter::StartHolding() {
  Release();
  if (held_ == nullptr) held_ = std::make_unique_for_overwrite<char[]>(kMostHeld + Output::kSlack);
  holding_ = true;
  at_ = held_.get();
  limit_ = at_ + kMostHeld;
}

inline void TuneLineWriter::WriteHeld(uint64_t times) {
  const char* const held = held_.get();
  const size_t one = static_cast<size_t>(at_ - held);
  holding_ = false;
  at_ = limit_ = nullptr;
  if (one == 0) return;
  if (times <= kWindow / one) {
    // All of them fit in one window: laid end to end there.
    NewWindow();
    LayEndToEnd(held, one, static_cast<size_t>(times) * one, at_);
    at_ += times * one;
    return;
  }
  // Laid end to end in the held buffer, as often as they fit, and written so.
  const uint64_t per_write = std::min<uint64_t>(times, kMostHeld / one);
  const size_t laid = static_cast<size_t>(per_write) * one;
  LayEndToEnd(held, one, laid, held_.get());
  for (uint64_t writes = times / per_write; writes > 0; --writes) out_.Write({held, laid});
  out_.Write({held, static_cast<size_t>(times % per_write) * one});
}

inline void TuneLineWriter::LayEndToEnd(const char* text, size_t size, size_t total, char* to) {
  if (to != text) std::memcpy(to, text, size);
  // Twice as much each time: what lies before the copy repeats the text already.
  for (size_t filled = size; filled < total;) {
    const size_t more = std::min(filled, total - filled);
    std::memcpy(to + filled, to, more);
    filled += more;
  }
}

inline bool TuneLineWriter::OK() const {
  const size_t room = static_cast<size_t>(limit_ - at_);
  bool place_holds =
      holding_ ? held_ != nullptr && held_.get() <= at_ && at_ <= limit_ &&
                     limit_ == held_.get() + kMostHeld
               : (at_ == nullptr) == (limit_ == nullptr) && at_ <= limit_ && room <= kWindow;
  bool slots_hold = slotted_ <= std::min(names_.size(), kMostSlots);
  for (size_t i = 0; slots_hold && i < slotted_; ++i) {
    size_t size = slot_sizes_[i];
    std::string name = names_.Text(i);
    slots_hold = size == 0 ? name.size() > kFixedBytes
                           : name == std::string_view(&slot_texts_[i * kFixedBytes], size);
  }
  return place_holds && slots_hold;
}

}  // namespace common
