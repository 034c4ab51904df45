/*
 * Levels and trims a raw sound file in two passes, holding one block of samples at a time. The
 * first pass collects each block's peak, from which FileShape gets the overall peak and the end of
 * the sound; both must be known before the second pass can scale and copy. ShapeOf applies the
 * same rule to samples in memory, so the two have to stay in step.
 */
#include "tunepage/sound.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

namespace tunepage {

namespace {

constexpr size_t kFrameBytes = kChannels * sizeof(int16_t);
constexpr size_t kBlockFrames = size_t{1} << 14;

// Widened before negating, because 32768, the magnitude of -32768, does not fit in int16_t.
int32_t Magnitude(int16_t sample) {
  return sample < 0 ? -int32_t{sample} : int32_t{sample};
}

int32_t PeakOf(std::span<const int16_t> samples) {
  int32_t peak = 0;
  for (int16_t sample : samples) peak = std::max(peak, Magnitude(sample));
  return peak;
}

// The frames of samples up to and with the last one that has a sample above threshold.
size_t FramesSounding(std::span<const int16_t> samples, int32_t threshold) {
  for (size_t at = samples.size(); at > 0; --at) {
    // Index to frame count: sample index 4 is in the third frame, 4 / 2 + 1 = 3, whichever channel
    // is loud.
    if (Magnitude(samples[at - 1]) > threshold) return (at - 1) / kChannels + 1;
  }
  return 0;
}

// Integer division: a peak of 20000 gives 200, and a peak below 100 gives 0, so that any nonzero
// sample then counts as sounding.
int32_t ThresholdFor(int32_t peak) {
  return peak / 100;
}

common::Refusal Failed(const std::string& what, const std::string& file) {
  return common::Refusal::Because("cannot " + what + " " + file + ": " + std::strerror(errno));
}

// Reads up to frames frames at frame `at` of fd into block; the whole frames read.
size_t ReadFrames(int fd, size_t at, size_t frames, std::vector<int16_t>& block) {
  block.resize(frames * kChannels);
  char* to = reinterpret_cast<char*>(block.data());
  size_t got = 0;
  while (got < frames * kFrameBytes) {
    // pread takes its own offset and leaves the file position alone, so blocks can be read in any
    // order. It may return less than asked, hence the loop.
    const ssize_t read =
        pread(fd, to + got, frames * kFrameBytes - got, static_cast<off_t>(at * kFrameBytes + got));
    if (read < 0 && errno == EINTR) continue;
    if (read <= 0) break;
    got += static_cast<size_t>(read);
  }
  // Drops an incomplete last frame: 10 bytes read make 2 frames, or 4 samples.
  block.resize(got / kFrameBytes * kChannels);
  return got / kFrameBytes;
}

// Each block's peak, in order, and the whole sound's.
std::vector<int32_t> BlockPeaks(int fd) {
  std::vector<int32_t> peaks;
  std::vector<int16_t> block;
  for (size_t at = 0;; at += kBlockFrames) {
    const size_t frames = ReadFrames(fd, at, kBlockFrames, block);
    if (frames == 0) break;
    peaks.push_back(PeakOf(block));
    if (frames < kBlockFrames) break;
  }
  return peaks;
}

// The shape of the sound in fd, from the peaks of its blocks: only the last block that sounds
// is read again.
SoundShape FileShape(int fd, const std::vector<int32_t>& peaks) {
  SoundShape shape;
  for (int32_t peak : peaks) shape.peak = std::max(shape.peak, peak);
  const int32_t threshold = ThresholdFor(shape.peak);
  // A block whose peak is not above the threshold has no sounding sample and is skipped unread.
  // With peaks 20000, 5000 and 150 the threshold is 200, so the second block is read; if its frame
  // 100 is the last to sound, the result is 16384 + 100 frames.
  for (size_t index = peaks.size(); index > 0; --index) {
    if (peaks[index - 1] <= threshold) continue;
    std::vector<int16_t> block;
    ReadFrames(fd, (index - 1) * kBlockFrames, kBlockFrames, block);
    shape.frames = (index - 1) * kBlockFrames + FramesSounding(block, threshold);
    break;
  }
  return shape;
}

bool WriteAll(int fd, const char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

}  // namespace

SoundShape ShapeOf(std::span<const int16_t> samples) {
  const int32_t peak = PeakOf(samples);
  return {peak, FramesSounding(samples, ThresholdFor(peak))};
}

// A peak of 14500 gives 2, and 32768 gives about 0.89, which lowers the sound. Peaks of 1812 and
// less hit the limit of 16. Zero is handled first, as it would divide by zero.
double GainFor(int32_t peak) {
  if (peak == 0) return 1;
  return std::min(kMostGain, static_cast<double>(kTargetPeak) / peak);
}

int16_t Scaled(int16_t sample, double gain) {
  const double scaled = std::round(sample * gain);
  // Clamped before the cast, since converting an out-of-range double to int16_t is undefined.
  return static_cast<int16_t>(std::clamp(scaled, -32768.0, 32767.0));
}

// The two paths must name different files, because opening `to` empties it before the samples are
// copied. For silence the shape has no frames and the output is left empty.
common::Refusal FinishSound(const std::string& from, const std::string& to, SoundShape& shape) {
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return Failed("read", from);
  shape = FileShape(in, BlockPeaks(in));
  const double gain = GainFor(shape.peak);
  const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    close(in);
    return Failed("write", to);
  }
  std::vector<int16_t> block;
  bool written = true;
  for (size_t at = 0; written && at < shape.frames; at += kBlockFrames) {
    const size_t frames = ReadFrames(in, at, std::min(kBlockFrames, shape.frames - at), block);
    for (int16_t& sample : block) sample = Scaled(sample, gain);
    written = WriteAll(out, reinterpret_cast<const char*>(block.data()), frames * kFrameBytes);
    if (frames == 0) break;
  }
  common::Refusal refusal = written ? common::Refusal() : Failed("write", to);
  close(in);
  // A write error may show up only at close, so its result counts too; an earlier refusal is kept.
  if (close(out) != 0 && !refusal) refusal = Failed("write", to);
  return refusal;
}

}  // namespace tunepage
