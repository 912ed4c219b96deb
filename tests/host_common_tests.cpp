// The pieces both hosts share.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "host/common/output_gain.h"
#include "tools/previews/sound_preview/loudness.h"

namespace {

using host::OutputGain;

// Runs `frames` stereo frames of `sample(frame)` in both channels through a stage.
std::vector<int16_t> through(OutputGain& gain, size_t frames, const std::function<int16_t(size_t)>& sample) {
  std::vector<int16_t> s(frames * 2);
  for (size_t i = 0; i < frames; ++i) s[2 * i] = s[2 * i + 1] = sample(i);
  // In uneven pieces, as an audio device asks for them.
  for (size_t at = 0; at < frames;) {
    const size_t n = std::min<size_t>(frames - at, 1 + at % 317);
    gain.apply(s.data() + 2 * at, static_cast<uint32_t>(n));
    at += n;
  }
  return s;
}

const double kLift = std::pow(10.0, OutputGain::kDefaultGainDb / 20.0);
const int kCeiling = static_cast<int>(32768.0 * std::pow(10.0, OutputGain::kCeilingDb / 20.0)) + 1;

// Quiet sound is lifted by the default gain at full volume and scaled by the
// volume under it, a look-ahead later; mute silences it whatever the volume;
// the setting stays in its range.
TEST(OutputGain, VolumeScalesTheLiftedSoundAndMuteSilences) {
  struct Case {
    int volume;
    bool muted;
    int expect_volume;
    double expect_gain;
  };
  for (const Case& c : {Case{100, false, 100, kLift}, Case{50, false, 50, kLift / 2}, Case{0, false, 0, 0},
                        Case{100, true, 100, 0}, Case{250, false, 100, kLift}, Case{-5, false, 0, 0}}) {
    OutputGain gain;
    gain.set_volume(c.volume);
    gain.set_muted(c.muted);
    EXPECT_EQ(gain.volume(), c.expect_volume) << c.volume;
    const auto in = [](size_t i) { return static_cast<int16_t>(i % 2 ? 1000 : -700); };
    const std::vector<int16_t> out = through(gain, 4000, in);
    for (size_t i = 0; i < 4000; ++i) {
      const double want = i < OutputGain::kDelay ? 0 : in(i - OutputGain::kDelay) * c.expect_gain;
      ASSERT_NEAR(out[2 * i], want, 1.0) << "volume " << c.volume << (c.muted ? ", muted" : "") << ", frame " << i;
      ASSERT_EQ(out[2 * i], out[2 * i + 1]);
    }
  }
}

// Sound lifted past the ceiling is held under it: a full-scale tone; noise,
// whose wave between the samples stays under -1 dBFS too; and a single loud
// click in quiet sound, whose gain falls before it (the look-ahead) and climbs
// back within a fifth of a second.
TEST(OutputGain, TheLimiterHoldsPeaksUnderTheCeiling) {
  {
    OutputGain gain;
    const std::vector<int16_t> out =
        through(gain, 20000, [](size_t i) { return static_cast<int16_t>(32767 * std::sin(0.05 * i)); });
    const int peak = *std::max_element(out.begin(), out.end(), [](int a, int b) { return std::abs(a) < std::abs(b); });
    EXPECT_LE(std::abs(peak), kCeiling);
    EXPECT_GE(std::abs(peak), kCeiling * 0.97);  // held there, not pushed far under
  }
  {
    OutputGain gain;
    uint32_t seed = 1;
    const std::vector<int16_t> out = through(gain, 100000, [&seed](size_t) {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<int16_t>(seed >> 16);
    });
    EXPECT_LT(loudness::measure(out, 49716).true_peak, -1.0);
  }
  {
    OutputGain gain;
    constexpr size_t kClick = 5000;
    const auto in = [](size_t i) { return static_cast<int16_t>(i == kClick ? 30000 : (i % 2 ? 300 : -300)); };
    const std::vector<int16_t> out = through(gain, 20000, in);
    for (size_t i = 0; i < 20000; ++i) ASSERT_LE(std::abs(out[2 * i]), kCeiling) << "frame " << i;
    const size_t click_out = kClick + OutputGain::kDelay;
    EXPECT_GT(std::abs(out[2 * click_out]), kCeiling * 0.97);
    // Quiet frames just before the click are already turned down, those long before not.
    EXPECT_LT(std::abs(out[2 * (click_out - 2)]), 300 * kLift * 0.5);
    EXPECT_NEAR(std::abs(out[2 * (click_out - 2 * OutputGain::kLookAhead)]), 300 * kLift, 1.0);
    EXPECT_NEAR(std::abs(out[2 * (click_out + 10000)]), 300 * kLift, 1.0);
  }
}

}  // namespace
