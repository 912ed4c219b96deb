#include "host/common/output_gain.h"

#include <algorithm>

namespace host {

void OutputGain::set_volume(int percent) {
  volume_.store(std::clamp(percent, 0, kMaxVolume), std::memory_order_relaxed);
}

void OutputGain::apply(int16_t* stereo, uint32_t frames) const {
  const int v = muted() ? 0 : volume();
  if (v == kMaxVolume) return;
  const size_t n = static_cast<size_t>(frames) * 2;
  for (size_t i = 0; i < n; ++i) stereo[i] = static_cast<int16_t>(stereo[i] * v / kMaxVolume);
}

}  // namespace host
