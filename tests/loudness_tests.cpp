// The loudness meter of the sound previews, on signals whose figures follow
// from the definition of the measure.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tools/previews/sound_preview/loudness.h"

namespace {

// Sections of a 997 Hz sine; an amplitude of 0 is silence.
struct Section {
  double dbfs;  // peak amplitude; below -200 for silence
  double seconds;
};

std::vector<double> sine(const std::vector<Section>& sections, double rate, bool left, bool right, double hz = 997.0,
                         double phase = 0) {
  std::vector<double> s;
  size_t n = 0;
  for (const Section& sec : sections) {
    const double a = sec.dbfs < -200 ? 0.0 : std::pow(10.0, sec.dbfs / 20.0);
    for (size_t i = 0, end = static_cast<size_t>(sec.seconds * rate); i < end; ++i, ++n) {
      const double v = a * std::sin(2 * M_PI * hz * static_cast<double>(n) / rate + phase);
      s.push_back(left ? v : 0.0);
      s.push_back(right ? v : 0.0);
    }
  }
  return s;
}

// At 48 kHz the filters are the published ones.
TEST(Loudness, KWeightingAt48kHzIsThePublishedFilter) {
  const loudness::Biquad shelf = loudness::k_shelf(48000), high = loudness::k_highpass(48000);
  const double want_shelf[5] = {1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241,
                                0.73248077421585};
  const double got_shelf[5] = {shelf.b[0], shelf.b[1], shelf.b[2], shelf.a[1], shelf.a[2]};
  const double want_high[5] = {1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621};
  const double got_high[5] = {high.b[0], high.b[1], high.b[2], high.a[1], high.a[2]};
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(got_shelf[i], want_shelf[i], 1e-8) << "shelf coefficient " << i;
    EXPECT_NEAR(got_high[i], want_high[i], 1e-8) << "high-pass coefficient " << i;
  }
}

// A full-scale 997 Hz sine reads -3.01 LUFS in one channel and 0 in both, at
// the meter's reference rate and the sound card's; a steady tone's loudest
// 400 ms is its integrated loudness. Gating: quiet passages 13 LU down and
// silence leave the loud passage's figure; a level step of 6 dB between equal
// lengths integrates to their energy mean.
TEST(Loudness, SinesAndGating) {
  struct Case {
    const char* what;
    std::vector<Section> sections;
    bool left, right;
    double rate;
    double integrated, momentary_max, tolerance;
  };
  constexpr double kSilence = -300;
  const Case cases[] = {
      {"0 dBFS, left only", {{0, 10}}, true, false, 48000, -3.01, -3.01, 0.02},
      {"0 dBFS, both", {{0, 10}}, true, true, 48000, 0.0, 0.0, 0.02},
      {"0 dBFS, both, at the card's rate", {{0, 10}}, true, true, 49716, 0.0, 0.0, 0.02},
      {"-23 dBFS, both", {{-23, 20}}, true, true, 48000, -23.0, -23.0, 0.02},
      {"-33 dBFS, both", {{-33, 20}}, true, true, 48000, -33.0, -33.0, 0.02},
      {"quiet passages under the relative gate",
       {{-36, 10}, {-23, 60}, {-36, 10}},
       true,
       true,
       48000,
       -23.0,
       -23.0,
       0.1},
      {"passages under the absolute gate and silence",
       {{kSilence, 5}, {-72, 10}, {-36, 10}, {-23, 60}, {-36, 10}, {-72, 10}, {kSilence, 5}},
       true,
       true,
       48000,
       -23.0,
       -23.0,
       0.1},
      // 10 log10((10^-2.6 + 10^-2.0) / 2) = -22.03 LUFS; the loudest block is the louder passage.
      {"a 6 dB step", {{-26, 20}, {-20, 20}}, true, true, 48000, -22.03, -20.0, 0.1},
  };
  for (const Case& c : cases) {
    const loudness::Figures f = loudness::measure(sine(c.sections, c.rate, c.left, c.right), c.rate);
    EXPECT_NEAR(f.integrated, c.integrated, c.tolerance) << c.what;
    EXPECT_NEAR(f.momentary_max, c.momentary_max, c.tolerance) << c.what;
  }
  const loudness::Figures silent = loudness::measure(sine({{kSilence, 2}}, 48000, true, true), 48000);
  EXPECT_TRUE(std::isinf(silent.integrated) && silent.integrated < 0);
  EXPECT_TRUE(std::isinf(silent.true_peak) && silent.true_peak < 0);
}

// A quarter-rate sine sampled 45 degrees off its crests: the samples peak at
// -9.03 dBFS, the wave between them at -6.02. In phase with its crests both are
// -6.02; a 997 Hz sine at -1 dBFS has both at -1. Faded in and out over 20 ms:
// a sudden start rings past the crest.
TEST(Loudness, TruePeakFindsTheCrestBetweenSamples) {
  struct Case {
    double hz, phase, dbfs;
    double sample_peak, true_peak;
  };
  for (const Case& c : {Case{12000, M_PI / 4, -6.0206, -9.0309, -6.0206},
                        Case{12000, M_PI / 2, -6.0206, -6.0206, -6.0206}, Case{997, 0, -1.0, -1.0, -1.0}}) {
    std::vector<double> s = sine({{c.dbfs, 1}}, 48000, true, true, c.hz, c.phase);
    const size_t frames = s.size() / 2, fade = 960;
    for (size_t i = 0; i < fade; ++i) {
      const double g = 0.5 - 0.5 * std::cos(M_PI * static_cast<double>(i) / fade);
      for (size_t at : {i, frames - 1 - i}) s[at * 2] *= g, s[at * 2 + 1] *= g;
    }
    const loudness::Figures f = loudness::measure(s, 48000);
    EXPECT_NEAR(f.sample_peak, c.sample_peak, 0.01) << c.hz << " Hz";
    EXPECT_NEAR(f.true_peak, c.true_peak, 0.1) << c.hz << " Hz";
  }
}

}  // namespace
