// What a player hears: the sound card's samples times the master volume, or
// silence when muted. The audio thread applies it while the main thread may
// change the setting, so both are atomic.
#pragma once

#include <atomic>
#include <cstdint>

namespace host {

class OutputGain {
 public:
  static constexpr int kMaxVolume = 100;

  // 0 (silent) to kMaxVolume; values outside are clamped.
  void set_volume(int percent);
  int volume() const { return volume_.load(std::memory_order_relaxed); }
  void set_muted(bool muted) { muted_.store(muted, std::memory_order_relaxed); }
  bool muted() const { return muted_.load(std::memory_order_relaxed); }

  // Scales `frames` interleaved stereo frames in place.
  void apply(int16_t* stereo, uint32_t frames) const;

 private:
  std::atomic<int> volume_{kMaxVolume};
  std::atomic<bool> muted_{false};
};

}  // namespace host
