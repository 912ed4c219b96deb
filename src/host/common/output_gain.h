// What a player hears: the sound card's samples lifted by the default gain,
// times the master volume, through a peak limiter; silence when muted. The
// audio thread applies it while the main thread may change the setting, so
// the setting is atomic; the limiter's state belongs to the audio thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace host {

class OutputGain {
 public:
  static constexpr int kMaxVolume = 100;
  // The lift at full volume: the card's music sits far under the loudness
  // players set their speakers for (measured: level music -39 LUFS raw).
  static constexpr double kDefaultGainDb = 18.0;
  // The limiter holds the samples and the wave between them (estimated at
  // quarter samples) here: under -1 dBFS true peak, with room for the estimate.
  static constexpr double kCeilingDb = -2.0;
  // How far the limiter looks ahead, and how long the sound takes through it, in frames.
  static constexpr int kLookAhead = 64;
  static constexpr int kTaps = 16;  // of the estimate between samples
  static constexpr int kDelay = kLookAhead + kTaps / 2;

  // 0 (silent) to kMaxVolume; values outside are clamped.
  void set_volume(int percent);
  int volume() const { return volume_.load(std::memory_order_relaxed); }
  void set_muted(bool muted) { muted_.store(muted, std::memory_order_relaxed); }
  bool muted() const { return muted_.load(std::memory_order_relaxed); }

  // Scales and limits `frames` interleaved stereo frames in place; the
  // output lags the input by kDelay frames.
  void apply(int16_t* stereo, uint32_t frames);

 private:
  std::atomic<int> volume_{kMaxVolume};
  std::atomic<bool> muted_{false};

  // Limiter: the delayed frames; the frames of the look-ahead that may yet
  // allow the smallest gain (rising from the oldest); the minima of the
  // look-ahead, and their sum, smoothed over as many frames.
  static constexpr int kRing = 2 * kLookAhead;
  struct Allowed {
    uint32_t at;
    float gain;
  };
  std::array<float, 2 * kRing> delayed_{};
  std::array<float, 2 * kTaps> recent_{};  // the latest frames for the estimate, oldest first
  std::array<Allowed, kRing> low_{};
  uint32_t low_first_ = 0, low_count_ = 0;
  std::array<float, kRing> minima_{};
  double minima_sum_ = 0;
  float released_ = 1.0f;
  uint32_t at_ = 0;
  bool primed_ = false;
};

}  // namespace host
