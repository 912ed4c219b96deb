// Programme loudness as broadcasters measure it: K-weighted, gated loudness
// over 400 ms blocks (integrated), the loudest 400 ms (momentary maximum) and
// the peak between the samples (true peak, from 4x oversampling).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace loudness {

struct Biquad {
  std::array<double, 3> b;  // feed-forward
  std::array<double, 3> a;  // feedback, a[0] = 1
};

// The two stages of the K-weighting filter at a sample rate: the head's high
// shelf, then the high-pass that leaves out the lowest bass.
Biquad k_shelf(double rate);
Biquad k_highpass(double rate);

struct Figures {
  double integrated;     // LUFS; -inf when no block passes the gates
  double momentary_max;  // LUFS; -inf when shorter than a block or silent
  double true_peak;      // dBTP
  double sample_peak;    // dBFS
};

// Interleaved stereo, full scale = 1.
Figures measure(const std::vector<double>& stereo, double rate);
// Interleaved 16-bit stereo.
Figures measure(const int16_t* stereo, size_t frames, double rate);
inline Figures measure(const std::vector<int16_t>& stereo, double rate) {
  return measure(stereo.data(), stereo.size() / 2, rate);
}

}  // namespace loudness
