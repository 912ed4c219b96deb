// The game's effects and jingles as a player hears them: played through the
// sound system on the emulated card and judged by what comes out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "codec/sound_block.h"
#include "host/common/output_gain.h"
#include "pc/clock.h"
#include "program_fixture.h"
#include "sound/sequencer.h"
#include "sound/sound.h"
#include "tools/previews/sound_preview/loudness.h"

namespace {

using sky::sequencer;
using Write = pc::OplChip::RegisterWrite;

constexpr double kPi = 3.141592653589793;

class SoundContentTest : public test::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    boot();
  }
  // A fresh machine with the sound system started and nothing played yet.
  void boot() {
    start(pc::MachineConfig{});
    ASSERT_EQ(sky::sound_init(1), 1);
    m().opl()->set_logging(true);
    render();
    left.clear();
    stereo.clear();
    first_frame = m().opl()->frames_rendered();
    m().opl()->take_log();
  }
  int64_t units_now() { return pc::nanos_to_timer_units(m().now()); }
  void render() {
    m().opl()->render_until(units_now(), [&](const int16_t* s, uint32_t frames) {
      for (uint32_t i = 0; i < frames; ++i) left.push_back(s[2 * i] / 32768.0);
      stereo.insert(stereo.end(), s, s + 2 * frames);
    });
  }
  void run_for(double seconds) {
    const pc::Nanos end = m().now() + static_cast<pc::Nanos>(seconds * pc::kNanosPerSecond);
    while (m().now() < end) m().idle();
    render();
  }
  // Plays an effect once; the time (timer units) at which its channel fell idle.
  int64_t play_once(sky::SoundBlockRef block, uint16_t volume) {
    const int16_t channel = sky::play_effect(block, volume, 1);
    EXPECT_GE(channel, sky::kFirstEffectChannel);
    const pc::Nanos limit = m().now() + 5 * pc::kNanosPerSecond;
    while ((sequencer.channel(channel).flags & sky::channel_flag::kPlaying) && m().now() < limit) m().idle();
    const int64_t stopped = units_now();
    run_for(0.05);
    return stopped;
  }
  size_t frame_at(int64_t units) const {
    const auto f = static_cast<size_t>(static_cast<pc::Wide>(units) * m_rate() / pc::kTimerHz);
    return f - static_cast<size_t>(first_frame);
  }
  uint32_t m_rate() const { return pc::OplChip::kNativeRate; }

  std::vector<double> left;
  std::vector<int16_t> stereo;  // both channels, as the card played them
  uint64_t first_frame = 0;
};

double peak_db(const std::vector<double>& x, size_t from, size_t to) {
  double p = 1e-9;
  for (size_t i = from; i < std::min(to, x.size()); ++i) p = std::max(p, std::fabs(x[i]));
  return 20 * std::log10(p);
}

// Energy (dB) in the octave bands from 62.5 Hz up to 16 kHz of 4096 frames from `at`.
std::vector<double> octave_bands(const std::vector<double>& x, size_t at, uint32_t rate) {
  std::vector<double> out;
  const size_t n = std::min<size_t>(4096, x.size() - std::min(at, x.size()));
  for (double lo = 62.5; lo < 16000; lo *= 2) {
    double e = 1e-12;
    for (int k = 0; k < 6; ++k) {  // Goertzel at six points a band
      const double c = 2 * std::cos(2 * kPi * lo * std::pow(2.0, k / 6.0) / rate);
      double s1 = 0, s2 = 0;
      for (size_t i = 0; i < n; ++i) {
        const double hann = 0.5 - 0.5 * std::cos(2 * kPi * static_cast<double>(i) / static_cast<double>(n - 1));
        const double s0 = x[at + i] * hann + c * s1 - s2;
        s2 = s1;
        s1 = s0;
      }
      e += s1 * s1 + s2 * s2 - c * s1 * s2;
    }
    out.push_back(10 * std::log10(e));
  }
  return out;
}

// Frequencies of the notes keyed on in FM voice v, in order.
std::vector<double> notes_of_voice(const std::vector<Write>& log, int v) {
  std::vector<double> out;
  uint8_t low = 0, high = 0;
  for (const Write& w : log) {
    if (w.reg == 0xA0 + v) low = w.value;
    if (w.reg != 0xB0 + v) continue;
    const bool was_on = high & 0x20;
    high = w.value;
    if (!(high & 0x20)) continue;
    const int fnum = low | (high & 3) << 8, block = high >> 2 & 7;
    const double f = fnum * 49716.0 / (1 << (20 - block));
    if (!was_on || out.empty() || std::fabs(f - out.back()) > 0.5) out.push_back(f);
  }
  return out;
}

struct Effect {
  const char* name;
  const sky::SoundBlockRef* block;
  uint16_t volume;
  int melody_voice;  // FM voice of the block's voice 0
  int contour;       // +1: the melody ends well above where it began, -1: below, 0: either
};

const Effect kEffects[] = {
    {"bird_cry", &sky::bird_cry, sky::kFullVolume, 8, 0},
    {"bird_flight", &sky::bird_flight, sky::kFullVolume, 8, 0},
    {"dino_blow", &sky::dino_blow, sky::kFullVolume, 8, 0},
    {"item_appears", &sky::item_appears, sky::kFullVolume, 8, +1},
    {"stone_drop", &sky::stone_drop, sky::kFullVolume, 8, -1},
    {"level_intro_jingle", &sky::level_intro_jingle, sky::kJingleVolume, 7, +1},
    {"game_over_jingle", &sky::game_over_jingle, sky::kJingleVolume, 7, -1},
};

// Each effect stops with its channel; what still sounds then is cut off, and a
// cut at any loudness is heard as a click. Rewards rise, drops fall.
TEST_F(SoundContentTest, EffectsDieAwayBeforeTheyEndAndMoveTheWayOfTheirEvent) {
  for (const Effect& e : kEffects) {
    SCOPED_TRACE(e.name);
    boot();
    const int64_t began = units_now();
    const int64_t stopped = play_once(*e.block, e.volume);
    const size_t end = frame_at(stopped);
    const double peak = peak_db(left, frame_at(began), end);
    EXPECT_GT(peak, -40.0) << "it is heard at all";
    EXPECT_LT(peak, -1.0) << "no clipping";
    const double tail = peak_db(left, end - m_rate() / 100, end);  // its last 10 ms
    EXPECT_LT(tail, peak - 24) << "still sounding when it is cut off";
    if (e.contour != 0) {
      const auto notes = notes_of_voice(m().opl()->take_log(), e.melody_voice);
      ASSERT_GE(notes.size(), 2u);
      if (e.contour > 0) {
        EXPECT_GT(notes.back(), 1.5 * notes.front()) << "rises";
      } else {
        EXPECT_LT(notes.back(), notes.front() / 1.5) << "falls";
      }
    }
  }
}

// A music at its game volume: four held voices of an ordinary FM patch at note level 200.
std::vector<uint8_t> test_chord() {
  std::vector<uint8_t> t;
  for (uint8_t v = 0; v < 4; ++v) {
    const uint8_t patch[] = {
        static_cast<uint8_t>(0x40 | v), 0x21, 0x1C, 0xF2, 0x25, 0x00, 0x21, 0x00, 0xF2, 0x16, 0x00, 0x08};
    t.insert(t.end(), std::begin(patch), std::end(patch));
    t.insert(t.end(), {static_cast<uint8_t>(0x30 | v), 200});
  }
  t.insert(t.end(), {0x60, 0x08, 0x54});  // 80 beats a minute
  // C2 (block 2), E4, G4, C5 (blocks 4, 4, 5), held almost four seconds.
  const uint16_t words[] = {0x2959, 0x31B3, 0x3205, 0x3559};
  for (uint8_t v = 0; v < 4; ++v)
    t.insert(t.end(),
             {static_cast<uint8_t>(0x10 | v), static_cast<uint8_t>(words[v]), static_cast<uint8_t>(words[v] >> 8)});
  t.insert(t.end(), {0x00, 0x10, 0x20, 0x21, 0x22, 0x23, 0x77});
  return codec::make_sound_block(4, 2132, t);
}

// Over the music, some part of each effect's spectrum stands well clear of it.
TEST_F(SoundContentTest, EachEffectStandsOutOverTheMusic) {
  const auto chord_block = test_chord();
  constexpr double kStart = 0.3;  // seconds into the music
  std::vector<double> chord;
  {
    ASSERT_EQ(sky::play_music(chord_block, 0, sky::kMusicVolume), 1);
    run_for(kStart + 1.8);
    chord = left;
  }
  for (const Effect& e : kEffects) {
    SCOPED_TRACE(e.name);
    boot();
    run_for(kStart);
    const size_t from = left.size();
    play_once(*e.block, e.volume);
    // The effect's loudest 80 ms.
    size_t loudest = from;
    double most = -1;
    for (size_t at = from; at + 4096 < left.size(); at += 512) {
      double sum = 0;
      for (size_t i = at; i < at + 4096; ++i) sum += left[i] * left[i];
      if (sum > most) most = sum, loudest = at;
    }
    ASSERT_LT(loudest + 4096, chord.size());
    const auto fx = octave_bands(left, loudest, m_rate());
    const auto music = octave_bands(chord, loudest, m_rate());
    double clearest = -100;
    for (size_t b = 0; b < fx.size(); ++b) clearest = std::max(clearest, fx[b] - music[b]);
    EXPECT_GT(clearest, 10.0) << "no octave band where the effect is 10 dB above the music";
  }
}

// The flight repeats for as long as the bird flies: the wing beats go on evenly
// across the end of each pass, each one keyed on anew.
TEST_F(SoundContentTest, BirdFlightRepeatsWithoutASeam) {
  sky::play_effect(sky::bird_flight, sky::kFullVolume, 0);
  run_for(1.5);
  std::vector<int64_t> onsets;
  bool on = false;
  for (const Write& w : m().opl()->take_log()) {
    if (w.reg != 0xB8) continue;
    if ((w.value & 0x20) && !on) onsets.push_back(w.units);
    on = w.value & 0x20;
  }
  ASSERT_GE(onsets.size(), 9u) << "more than two passes of beats";
  std::vector<int64_t> gaps;
  for (size_t i = 1; i < onsets.size(); ++i) gaps.push_back(onsets[i] - onsets[i - 1]);
  const auto [shortest, longest] = std::minmax_element(gaps.begin(), gaps.end());
  EXPECT_LT(static_cast<double>(*longest) / static_cast<double>(*shortest), 1.05);
}

// At the default volume the music sits where players set their speakers for
// (menu and ending -18 LUFS, the level -21, within 2 LU), and every effect and
// jingle stands 4 to 10 LU over the level music: heard, not overwhelming.
TEST_F(SoundContentTest, MusicAndEffectsSitAtTheirLoudness) {
  const auto heard = [&] {
    std::vector<int16_t> s = stereo;
    host::OutputGain gain;
    gain.apply(s.data(), static_cast<uint32_t>(s.size() / 2));
    return loudness::measure(s, m_rate()).integrated;
  };
  struct Music {
    const char* name;
    const sky::SoundBlockRef* block;
    double lufs;
    double seconds;  // a pass
  };
  double level_music = 0;
  for (const Music& music :
       {Music{"menu_music", &sky::menu_music, -18, 65.5}, Music{"level_music", &sky::level_music, -21, 108},
        Music{"ending_music", &sky::ending_music, -18, 104}}) {
    SCOPED_TRACE(music.name);
    boot();
    ASSERT_GE(sky::play_music(*music.block, 0, sky::kMusicVolume), 0);
    run_for(music.seconds);
    const double l = heard();
    EXPECT_NEAR(l, music.lufs, 2.0);
    if (music.block == &sky::level_music) level_music = l;
  }
  for (const Effect& e : kEffects) {
    SCOPED_TRACE(e.name);
    boot();
    play_once(*e.block, e.volume);
    run_for(1.0);  // a block or more, however short the effect
    const double over = heard() - level_music;
    EXPECT_GE(over, 4.0);
    EXPECT_LE(over, 10.0);
  }
}

// Once the music has faded out and stopped, nothing sounds on: not even the
// held notes at the chip's quietest level, lifted by the default gain.
TEST_F(SoundContentTest, AfterTheMusicStopsTheSoundIsSilent) {
  for (const sky::SoundBlockRef* block : {&sky::level_music, &sky::menu_music, &sky::ending_music}) {
    boot();
    ASSERT_GE(sky::play_music(*block, 0, sky::kMusicVolume), 0);
    run_for(3.0);
    sky::stop_sound(sky::kMusicFadeSteps);
    run_for(0.05);
    const size_t from = stereo.size();
    run_for(1.0);
    std::vector<int16_t> after(stereo.begin() + static_cast<long>(from), stereo.end());
    host::OutputGain gain;
    gain.apply(after.data(), static_cast<uint32_t>(after.size() / 2));
    int peak = 0;
    for (int16_t v : after) peak = std::max(peak, std::abs(static_cast<int>(v)));
    // -90 dBFS is 1.04 of 32768: only 0 is under it.
    EXPECT_EQ(peak, 0) << (block == &sky::level_music ? "level" : block == &sky::menu_music ? "menu" : "ending");
  }
}

}  // namespace
