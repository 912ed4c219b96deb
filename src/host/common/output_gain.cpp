#include "host/common/output_gain.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {

// The gain climbs back after a peak over about 100 ms at the card's rate.
constexpr float kRelease = 1.0f / 5000.0f;

}  // namespace

void OutputGain::set_volume(int percent) {
  volume_.store(std::clamp(percent, 0, kMaxVolume), std::memory_order_relaxed);
}

void OutputGain::apply(int16_t* stereo, uint32_t frames) {
  static const float kDefault = static_cast<float>(std::pow(10.0, kDefaultGainDb / 20.0));
  static const float kCeiling = static_cast<float>(32768.0 * std::pow(10.0, kCeilingDb / 20.0));
  if (!primed_) {
    allowed_.fill(1.0f);
    minima_.fill(1.0f);
    primed_ = true;
  }
  const int v = muted() ? 0 : volume();
  const float g = kDefault * static_cast<float>(v) / kMaxVolume;
  for (uint32_t f = 0; f < frames; ++f) {
    const float l = stereo[2 * f] * g, r = stereo[2 * f + 1] * g;
    const float loudest = std::max(std::abs(l), std::abs(r));
    const uint32_t now = at_ % kRing;
    delayed_[2 * now] = l;
    delayed_[2 * now + 1] = r;
    allowed_[now] = loudest > kCeiling ? kCeiling / loudest : 1.0f;
    // The smallest allowed gain of the look-ahead: the newest frame's and the
    // kLookAhead before it, down to the frame that leaves now.
    float m = 1.0f;
    for (int k = 0; k <= kLookAhead; ++k) m = std::min(m, allowed_[(at_ + kRing - k) % kRing]);
    // Smoothed over as many frames; each of those minima covers the frame
    // that leaves, so their mean cannot exceed what that frame allows.
    minima_[now] = m;
    const uint32_t out = (at_ + kRing - kLookAhead) % kRing;
    double window = 0;
    for (int k = 0; k <= kLookAhead; ++k) window += minima_[(at_ + kRing - k) % kRing];
    const float smooth = static_cast<float>(window / (kLookAhead + 1));
    released_ = std::min(smooth, released_ + kRelease);
    const float gain = std::min(released_, 1.0f);
    for (int c = 0; c < 2; ++c) {
      const float y = delayed_[2 * out + c] * gain;
      stereo[2 * f + c] = static_cast<int16_t>(std::lround(std::clamp(y, -32768.0f, 32767.0f)));
    }
    ++at_;
  }
}

}  // namespace host
