// The pieces both hosts share.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "host/common/output_gain.h"

namespace {

// The master volume scales every sample of both channels; mute silences them
// whatever the volume; the setting stays in its range.
TEST(OutputGain, VolumeScalesAndMuteSilences) {
  struct Case {
    int volume;
    bool muted;
    int expect_volume;
    std::array<int16_t, 4> out;
  };
  const std::array<int16_t, 4> in{32767, -32768, 1000, -1000};
  for (const Case& c :
       {Case{100, false, 100, in}, Case{50, false, 50, {16383, -16384, 500, -500}}, Case{0, false, 0, {0, 0, 0, 0}},
        Case{100, true, 100, {0, 0, 0, 0}}, Case{250, false, 100, in}, Case{-5, false, 0, {0, 0, 0, 0}}}) {
    host::OutputGain gain;
    gain.set_volume(c.volume);
    gain.set_muted(c.muted);
    std::array<int16_t, 4> samples = in;
    gain.apply(samples.data(), 2);
    EXPECT_EQ(gain.volume(), c.expect_volume) << c.volume;
    EXPECT_EQ(samples, c.out) << "volume " << c.volume << (c.muted ? ", muted" : "");
  }
}

}  // namespace
