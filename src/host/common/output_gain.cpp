#include "host/common/output_gain.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {

// The gain climbs back after a peak over about 100 ms at the card's rate.
constexpr float kRelease = 1.0f / 5000.0f;

// Hann-windowed sinc weights for the wave at a quarter, a half and three
// quarters of the way from the middle frame of OutputGain::kTaps to the next.
using Phases = std::array<std::array<float, OutputGain::kTaps>, 3>;
Phases between_weights() {
  constexpr int n = OutputGain::kTaps;
  Phases w{};
  for (int p = 1; p <= 3; ++p) {
    double sum = 0;
    double raw[n];
    for (int j = 0; j < n; ++j) {
      const double x = j - (n / 2 - 1) - p / 4.0;  // from the point, in frames
      const double window = 0.5 + 0.5 * std::cos(M_PI * x / (n / 2 + 1));
      sum += raw[j] = std::sin(M_PI * x) / (M_PI * x) * window;
    }
    for (int j = 0; j < n; ++j) w[p - 1][j] = static_cast<float>(raw[j] / sum);
  }
  return w;
}

}  // namespace

void OutputGain::set_volume(int percent) {
  volume_.store(std::clamp(percent, 0, kMaxVolume), std::memory_order_relaxed);
}

void OutputGain::apply(int16_t* stereo, uint32_t frames) {
  static const float kDefault = static_cast<float>(std::pow(10.0, kDefaultGainDb / 20.0));
  static const float kCeiling = static_cast<float>(32768.0 * std::pow(10.0, kCeilingDb / 20.0));
  if (!primed_) {
    minima_.fill(1.0f);
    minima_sum_ = kLookAhead + 1;
    primed_ = true;
  }
  const int v = muted() ? 0 : volume();
  const float g = kDefault * static_cast<float>(v) / kMaxVolume;
  for (uint32_t f = 0; f < frames; ++f) {
    static const Phases kBetween = between_weights();
    const float l = stereo[2 * f] * g, r = stereo[2 * f + 1] * g;
    std::copy(recent_.begin() + 2, recent_.end(), recent_.begin());
    recent_[2 * kTaps - 2] = l;
    recent_[2 * kTaps - 1] = r;
    // The middle frame of the recent ones, and the wave from it to the next.
    const int mid = kTaps / 2 - 1;
    float loudest = std::max(std::abs(recent_[2 * mid]), std::abs(recent_[2 * mid + 1]));
    for (const auto& w : kBetween) {
      for (int c = 0; c < 2; ++c) {
        float y = 0;
        for (int j = 0; j < kTaps; ++j) y += w[j] * recent_[2 * j + c];
        loudest = std::max(loudest, std::abs(y));
      }
    }
    const uint32_t now = at_ % kRing;
    delayed_[2 * now] = recent_[2 * mid];
    delayed_[2 * now + 1] = recent_[2 * mid + 1];
    const float allowed = loudest > kCeiling ? kCeiling / loudest : 1.0f;
    // The smallest allowed gain of the look-ahead: the newest frame's and the
    // kLookAhead before it, down to the frame that leaves now. A frame that
    // allows no less than a newer one can never be the smallest again.
    while (low_count_ > 0 && low_[(low_first_ + low_count_ - 1) % kRing].gain >= allowed) --low_count_;
    low_[(low_first_ + low_count_++) % kRing] = {at_, allowed};
    if (at_ - low_[low_first_].at > static_cast<uint32_t>(kLookAhead)) {
      low_first_ = (low_first_ + 1) % kRing;
      --low_count_;
    }
    const float m = low_[low_first_].gain;
    // Smoothed over as many frames; each of those minima covers the frame
    // that leaves, so their mean cannot exceed what that frame allows. The
    // sum is kept exact: the minima are floats of a few binary orders.
    minima_sum_ += static_cast<double>(m) - minima_[(at_ + kRing - kLookAhead - 1) % kRing];
    minima_[now] = m;
    const uint32_t out = (at_ + kRing - kLookAhead) % kRing;
    const float smooth = static_cast<float>(minima_sum_ / (kLookAhead + 1));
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
