#include "tools/previews/sound_preview/loudness.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace loudness {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kAbsoluteGate = -70.0;  // LUFS
constexpr double kRelativeGate = -10.0;  // LU under the blocks over the absolute gate

// The filters' analogue prototypes, brought to the rate by the bilinear
// transform; at 48 kHz they give the published coefficients.
Biquad shelf_at(double rate) {
  constexpr double f0 = 1681.974450955533, gain_db = 3.999843853973347, q = 0.7071752369554196;
  const double k = std::tan(M_PI * f0 / rate);
  const double vh = std::pow(10.0, gain_db / 20.0), vb = std::pow(vh, 0.4996667741545416);
  const double a0 = 1.0 + k / q + k * k;
  return {{(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0},
          {1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0}};
}

Biquad highpass_at(double rate) {
  constexpr double f0 = 38.13547087602444, q = 0.5003270373238773;
  const double k = std::tan(M_PI * f0 / rate);
  const double a0 = 1.0 + k / q + k * k;
  return {{1.0, -2.0, 1.0}, {1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0}};
}

struct Filter {
  Biquad f;
  double z1 = 0, z2 = 0;
  double run(double x) {
    const double y = f.b[0] * x + z1;
    z1 = f.b[1] * x - f.a[1] * y + z2;
    z2 = f.b[2] * x - f.a[2] * y;
    return y;
  }
};

double lufs(double mean_square) { return mean_square > 0 ? -0.691 + 10.0 * std::log10(mean_square) : -kInf; }

// Interpolating low-pass for 4x oversampling: a Blackman-windowed sinc,
// kTaps input samples a phase, cut at the input's Nyquist frequency. Centred
// on an input sample, so that phase 0 is the input itself and the others fall
// on its quarters.
constexpr int kFactor = 4, kTaps = 32;

std::array<std::array<double, kTaps>, kFactor> oversampling_phases() {
  std::array<std::array<double, kTaps>, kFactor> h{};
  constexpr int n = kFactor * kTaps;
  for (int p = 0; p < kFactor; ++p) {
    double sum = 0;
    for (int t = 0; t < kTaps; ++t) {
      const int i = t * kFactor + p;
      const double x = static_cast<double>(i - n / 2) / kFactor;  // in input samples
      const double sinc = i == n / 2 ? 1.0 : std::sin(M_PI * x) / (M_PI * x);
      const double w = 0.42 - 0.5 * std::cos(2 * M_PI * i / n) + 0.08 * std::cos(4 * M_PI * i / n);
      sum += h[p][t] = sinc * w;
    }
    for (double& v : h[p]) v /= sum;  // each phase passes a constant unchanged
  }
  return h;
}

double true_peak_of(const std::vector<double>& stereo) {
  static const auto h = oversampling_phases();
  const size_t frames = stereo.size() / 2;
  double peak = 0;
  for (int c = 0; c < 2; ++c) {
    std::array<double, kTaps> hist{};  // the latest inputs, newest last
    // Run past the end by the filter's length so the last samples come out too.
    for (size_t i = 0; i < frames + kTaps; ++i) {
      std::rotate(hist.begin(), hist.begin() + 1, hist.end());
      hist.back() = i < frames ? stereo[i * 2 + c] : 0.0;
      for (int p = 0; p < kFactor; ++p) {
        double y = 0;
        for (int t = 0; t < kTaps; ++t) y += h[p][t] * hist[kTaps - 1 - t];
        peak = std::max(peak, std::abs(y));
      }
    }
  }
  return peak;
}

}  // namespace

Biquad k_shelf(double rate) { return shelf_at(rate); }
Biquad k_highpass(double rate) { return highpass_at(rate); }

Figures measure(const std::vector<double>& stereo, double rate) {
  const size_t frames = stereo.size() / 2;
  // K-weighted squares summed per 100 ms step, both channels weighted 1.
  const size_t step = static_cast<size_t>(std::lround(rate / 10.0));
  std::vector<double> steps;
  Filter shelf[2] = {{shelf_at(rate)}, {shelf_at(rate)}}, high[2] = {{highpass_at(rate)}, {highpass_at(rate)}};
  double acc = 0, sample_peak = 0;
  for (size_t i = 0; i < frames; ++i) {
    for (int c = 0; c < 2; ++c) {
      const double x = stereo[i * 2 + c];
      sample_peak = std::max(sample_peak, std::abs(x));
      const double y = high[c].run(shelf[c].run(x));
      acc += y * y;
    }
    if ((i + 1) % step == 0) {
      steps.push_back(acc);
      acc = 0;
    }
  }
  // 400 ms blocks starting every 100 ms.
  std::vector<double> blocks;
  for (size_t i = 0; i + 4 <= steps.size(); ++i)
    blocks.push_back((steps[i] + steps[i + 1] + steps[i + 2] + steps[i + 3]) / (4.0 * static_cast<double>(step)));

  Figures f{-kInf, -kInf, 0, 0};
  for (double b : blocks) f.momentary_max = std::max(f.momentary_max, lufs(b));
  auto gated_mean = [&](double gate) {
    double sum = 0;
    size_t n = 0;
    for (double b : blocks)
      if (lufs(b) > gate) sum += b, ++n;
    return n ? sum / static_cast<double>(n) : 0.0;
  };
  const double over_absolute = gated_mean(kAbsoluteGate);
  if (over_absolute > 0) f.integrated = lufs(gated_mean(lufs(over_absolute) + kRelativeGate));
  f.sample_peak = sample_peak > 0 ? 20.0 * std::log10(sample_peak) : -kInf;
  const double tp = true_peak_of(stereo);
  f.true_peak = tp > 0 ? 20.0 * std::log10(tp) : -kInf;
  return f;
}

Figures measure(const int16_t* stereo, size_t frames, double rate) {
  std::vector<double> s(frames * 2);
  for (size_t i = 0; i < s.size(); ++i) s[i] = stereo[i] / 32768.0;
  return measure(s, rate);
}

}  // namespace loudness
