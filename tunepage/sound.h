// A tune's rendered sound made ready for the page: as loud as the others, and as long as it sounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "common/refusal.h"

namespace tunepage {

// The rendered sound: signed 16-bit samples, little-endian, channels interleaved.
inline constexpr int kChannels = 2;
inline constexpr int kSampleRate = 48000;

// The loudest sample is brought to 1 dB below full scale, by a gain of at most kMostGain, so that
// a nearly silent tune is not made into noise.
inline constexpr int32_t kTargetPeak = 29000;
inline constexpr double kMostGain = 16;

// Where a sound ends: after the last frame with a sample louder than a hundredth of the loudest
// (40 dB below it). What follows, the renderer's trailing silence and the inaudible rest of the
// last note's release, is left out, so that the sound lasts as long as the tune.
struct SoundShape {
  int32_t peak = 0;   // the loudest sample's magnitude
  size_t frames = 0;  // the frames up to and with the last one that sounds
};

// The shape of samples, whole frames of kChannels.
SoundShape ShapeOf(std::span<const int16_t> samples);

// The gain that brings peak to kTargetPeak, at most kMostGain; 1 for silence.
double GainFor(int32_t peak);

// sample times gain, rounded, within the range of a sample.
int16_t Scaled(int16_t sample, double gain);

// Writes to `to` the sound in the file `from`, ended where ShapeOf ends it and brought to
// kTargetPeak, reading it in blocks; shape receives its shape.
[[nodiscard]] common::Refusal FinishSound(const std::string& from, const std::string& to,
                                          SoundShape& shape);

}  // namespace tunepage
