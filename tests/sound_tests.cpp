// The sound system on the emulated PC: timer service, FM driver, sequencer
// and the sound calls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "codec/sound_block.h"
#include "pc/bios.h"
#include "program_fixture.h"
#include "sound/opl_driver.h"
#include "sound/sequencer.h"
#include "sound/sound.h"
#include "sound/timer_service.h"

namespace {

using sky::timer_service;

// Runs the timer service and the sound calls on an emulated PC and checks them through the
// service's own tables, the sequencer's state, and the chip's registers and write log. Tests set
// something going, idle the machine until enough time or ticks have passed, then compare. The
// timer tests count calls in two shared counters, which their fixture clears. The sound tests
// build small tracks as bytes, wrap them in a block and play them, so their fixture first starts
// the driver and empties the log. Expected numbers follow from the timer's 1193182 Hz and the
// chip's register layout.
int g_fast_calls = 0;
int g_slow_calls = 0;
void fast_client() { ++g_fast_calls; }
void slow_client() { ++g_slow_calls; }

// The count is two 16-bit words, low word first, joined here into 32 bits so that differences stay
// right when the low word wraps.
uint32_t bios_ticks(pc::Machine& m) {
  return m.peek16(pc::bda::kSegment, pc::bda::kTicks) |
         static_cast<uint32_t>(m.peek16(pc::bda::kSegment, pc::bda::kTicks + 2)) << 16;
}

class TimerServiceTest : public test::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    g_fast_calls = g_slow_calls = 0;
  }
  // Machine time passes with interrupts enabled.
  void run_for(pc::Nanos ns) {
    // The loop stops at the first idle that reaches or passes the end, so a run can last slightly
    // longer than asked. Counts taken over it need a tolerance.
    const pc::Nanos end = m().now() + ns;
    while (m().now() < end) m().idle();
  }
};

TEST_F(TimerServiceTest, AloneTheOldHandlerKeepsTheStandardRate) {
  sky::timer_install();
  // Read after the install, so a write made by the install itself would not count.
  const uint64_t writes = m().pit().reload_writes();
  const uint32_t ticks = bios_ticks(m());
  run_for(10 * pc::kNanosPerSecond);
  EXPECT_EQ(m().pit().reload_writes(), writes) << "the interval timer is never reprogrammed";
  // At the full divisor of 65536 the rate is 1193182 / 65536 = 18.2065 Hz, so ten seconds give
  // 182.065 ticks.
  EXPECT_NEAR(static_cast<double>(bios_ticks(m()) - ticks), 182.065, 1.0);
  sky::timer_install();  // a second call does nothing
  // Slot 0 remains the last slot while no client is added; the removal tests show the first client
  // landing in slot 1.
  EXPECT_EQ(timer_service.last_slot, 0);
}

TEST_F(TimerServiceTest, ClientsAreCalledAtTheirOwnPeriods) {
  sky::timer_install();
  const uint16_t fast = sky::timer_add_client(fast_client, 1421);
  sky::timer_add_client(slow_client, 119275);
  EXPECT_NE(fast, 0);
  // A tenth of a second outlasts the standard interval of about 55 ms, so the new period has taken
  // effect before the counters are cleared.
  run_for(pc::kNanosPerSecond / 10);  // the first interval is still the standard one
  g_fast_calls = g_slow_calls = 0;
  const uint32_t ticks = bios_ticks(m());
  EXPECT_EQ(m().pit().period(), 1421u);
  run_for(20 * pc::kNanosPerSecond);
  // Interrupts come at the shortest period: 20 x 1193182 / 1421 is about 16794. The ratios below
  // come from the other periods, 119275 / 1421 = 83.9 and 65536 / 1421 = 46.1.
  const double interrupts = 20.0 * 1193182 / 1421;
  EXPECT_NEAR(g_fast_calls, interrupts, 3);
  // The fade clock about every 84th interrupt, the old handler about every 46th.
  EXPECT_NEAR(interrupts / g_slow_calls, 84.0, 1.0);
  EXPECT_NEAR(interrupts / (bios_ticks(m()) - ticks), 46.1, 0.5);
}

TEST_F(TimerServiceTest, RemovingTheNewestClientLeavesTheOthersInPlace) {
  sky::timer_install();
  const uint16_t fast = sky::timer_add_client(fast_client, 1421);
  const uint16_t slow = sky::timer_add_client(slow_client, 700);
  // The next period is the smallest one wanted: 700 here, and 1421 again once that client has
  // gone.
  EXPECT_EQ(timer_service.next_period, 700u);
  sky::timer_remove_client(slow);
  EXPECT_EQ(timer_service.last_slot, 1);
  EXPECT_EQ(timer_service.slot_of_handle[fast], 1);
  EXPECT_EQ(timer_service.clients[1].callback, &fast_client);
  EXPECT_EQ(timer_service.next_period, 1421u);
  // A free handle is marked by a flag bit in its entry of the handle-to-slot table.
  EXPECT_TRUE(timer_service.slot_of_handle[slow] & sky::kFreeHandle);
}

TEST_F(TimerServiceTest, RemovingAnOlderClientMovesTheLastIntoItsSlot) {
  sky::timer_install();
  const uint16_t fast = sky::timer_add_client(fast_client, 1421);
  const uint16_t slow = sky::timer_add_client(slow_client, 119275);
  // The slots stay without gaps: the slow client moves from slot 2 to slot 1. Its handle stays
  // valid because both tables are updated, handle to slot and slot to handle.
  sky::timer_remove_client(fast);
  EXPECT_EQ(timer_service.last_slot, 1);
  EXPECT_EQ(timer_service.slot_of_handle[slow], 1);
  EXPECT_EQ(timer_service.handle_of_slot[1], slow);
  // The remaining client's 119275 is longer than the standard 65536, so the standard interval is
  // the shortest again.
  EXPECT_EQ(timer_service.next_period, 65536u);
  // The free handle is given again, searching down from the new slot.
  EXPECT_EQ(sky::timer_add_client(fast_client, 2000), fast);
  // Changing a live client's period works the shortest one out again, without removing and adding
  // the client.
  sky::timer_set_period(fast, 1000);
  EXPECT_EQ(timer_service.next_period, 1000u);
}

TEST_F(TimerServiceTest, RemovalRestoresTheStandardRateAndVector) {
  // Taken before the install, since this is the vector that removal has to put back.
  const pc::FarPtr before = m().vector(8);
  sky::timer_install();
  sky::timer_add_client(fast_client, 1421);
  run_for(pc::kNanosPerSecond / 5);
  EXPECT_EQ(m().pit().period(), 1421u);
  sky::timer_remove();
  EXPECT_EQ(m().vector(8), before);
  EXPECT_EQ(m().pit().period(), 65536u);
  const int calls = g_fast_calls;
  run_for(pc::kNanosPerSecond / 5);
  EXPECT_EQ(g_fast_calls, calls) << "clients still registered are no longer called";
}

}  // namespace

namespace {

using sky::sequencer;
using Write = pc::OplChip::RegisterWrite;

// The block format's worked example: a one-beat tone of one voice on note word
// 0x2E02, with its instrument, note level and tempo.
const std::vector<uint8_t> kWorkedExample = {
    'A',  'D',  'L',  'X',  0x00, 0x00, 0x00, 0x3F, 'A',  'H',  'D',  'R',  0x00, 0x00, 0x00, 0x0A, 0x02, 0x00,
    0x01, 0x00, 0x83, 0x7E, 0xA4, 0x01, 0x8D, 0x05, 'I',  'M',  'A',  'P',  0x00, 0x00, 0x00, 0x00, 'T',  'R',
    'C',  'K',  0x3F, 0x00, 0x00, 0x00, 0x40, 0x0E, 0xC0, 0xF0, 0x92, 0x01, 0x9E, 0x40, 0x4A, 0x76, 0x02, 0x06,
    0x30, 0xFC, 0x10, 0x02, 0x2E, 0x10, 0x02, 0x2E, 0x60, 0x05, 0x8D, 0x00, 0x03, 0xA4, 0x20, 0x4D, 0x77};

// A sound block around a track: voices, tempo and the track's events.
std::vector<uint8_t> block(uint8_t voices, uint16_t tempo, const std::vector<uint8_t>& track) {
  return codec::make_sound_block(voices, tempo, track);
}

// One instrument event: the command with the voice in its low bits, five modulator bytes, five
// carrier bytes, then the connection. The second byte of each operator's five is its level, here
// 16 for the modulator and 0 (loudest) for the carrier.
std::vector<uint8_t> instrument(uint8_t voice, uint8_t connection = 0) {
  return {static_cast<uint8_t>(0x40 | voice), 0x01, 0x10, 0xF0, 0x77, 0x00, 0x01, 0x00, 0xF0, 0x77, 0x00, connection};
}

void append(std::vector<uint8_t>& to, const std::vector<uint8_t>& what) {
  to.insert(to.end(), what.begin(), what.end());
}

class SoundTest : public test::ProgramTest {
 protected:
  // Logging starts after the driver is set up and the log is emptied, so a test sees no writes
  // from the chip detection or reset.
  void SetUp() override {
    ProgramTest::SetUp();
    ASSERT_NE(m().opl(), nullptr);
    ASSERT_EQ(sky::sound_init(1), 1) << "the driver finds the chip";
    m().opl()->set_logging(true);
    m().opl()->take_log();
  }
  void run_for(pc::Nanos ns) {
    const pc::Nanos end = m().now() + ns;
    while (m().now() < end) m().idle();
  }
  // Waits on the sequencer's own tick count, so the result does not depend on tempo. It returns
  // only if the sequencer is running; with a stopped one the loop would not end.
  void run_ticks(uint32_t ticks) {
    const uint32_t until = sequencer.tick_count + ticks;
    while (sequencer.tick_count < until) m().idle();
  }
  std::vector<Write> log() { return m().opl()->take_log(); }
};

// Drops the time stamps, so a whole sequence can be compared by register and value alone.
std::vector<std::pair<uint16_t, uint8_t>> pairs(const std::vector<Write>& log) {
  std::vector<std::pair<uint16_t, uint8_t>> out;
  for (const Write& w : log) out.emplace_back(w.reg, w.value);
  return out;
}

TEST_F(SoundTest, AnEffectLoadsItsInstrumentInRegisterOrder) {
  const int16_t channel = sky::play_effect(kWorkedExample, sky::kFullVolume, 1);
  EXPECT_EQ(channel, 8);
  EXPECT_EQ(sequencer.channel(8).first_voice, 8);
  // Throws away what was written up to here, so the list below begins with the track's first
  // event.
  log();
  run_ticks(4);
  const auto w = pairs(log());
  // Voice 8: modulator offset 0x12, carrier 0x15.
  const std::vector<std::pair<uint16_t, uint8_t>> expect = {
      {0x32, 0x0E}, {0x52, 0xC0}, {0x72, 0xF0}, {0x92, 0x92}, {0xF2, 0x01}, {0x35, 0x9E}, {0x55, 0x7F},
      {0x75, 0x4A}, {0x95, 0x76}, {0x01, 0x20}, {0xF5, 0x02}, {0xC8, 0x06}, {0x55, 0x7F},  // volume 255 at note level 0
      {0x55, 0x42},                                                                        // note level 252
      {0xA8, 0x02}, {0xB8, 0x2E},                                                          // the note, twice
      {0xA8, 0x02}, {0xB8, 0x2E}};
  // Level 252 at volume 255 gives 63 x 252 / 256 = 62, then 62 x 255 / 256 = 61, so the
  // attenuation is 63 - 61 = 2. The instrument's upper bits 0x40 are kept, which makes 0x42.
  EXPECT_EQ(w, expect);
  // The modulator (connection 0) keeps its own level from then on.
  run_ticks(420);
  for (const auto& [reg, value] : pairs(log())) EXPECT_NE(reg, 0x52);
  // 0x2E without the key-on bit 0x20 is 0x0E; the pitch bits stay, so the note can die away at its
  // own pitch.
  EXPECT_EQ(m().opl()->reg(0xB8), 0x0E) << "keyed off after one beat";
}

TEST_F(SoundTest, VolumeZeroSilencesBothOperatorsWhenBothSound) {
  // With connection 1 the modulator is heard directly too, so the volume has to act on both
  // operators.
  std::vector<uint8_t> track = instrument(0, 1);
  append(track, {0x30, 200, 0x10, 0x02, 0x2E, 0x60, 0x05, 0x8D, 0x84, 0x20, 0x77});
  const auto b = block(1, 1421, track);
  sky::play_effect(b, 0, 1);
  run_ticks(5);
  // The low six bits are attenuation: 63 is the quietest and 0 the loudest.
  EXPECT_EQ(m().opl()->reg(0x55) & 0x3F, 63);
  EXPECT_EQ(m().opl()->reg(0x52) & 0x3F, 63);
  sky::stop_sound(0);
  sky::play_effect(b, sky::kFullVolume, 1);
  run_ticks(5);
  // Level 200, volume 255: both follow from their own levels (carrier 0, modulator 16).
  EXPECT_EQ(m().opl()->reg(0x55) & 0x3F, 63 - ((63 - 0) * 200 / 256) * 255 / 256);
  // Each division drops its fraction, so the order of the steps matters. The carrier gives 49,
  // then 48, so 15; the modulator gives 36, then 35, so 28.
  EXPECT_EQ(m().opl()->reg(0x52) & 0x3F, 63 - ((63 - 16) * 200 / 256) * 255 / 256);
}

TEST_F(SoundTest, VolumesAboveFullAreTakenAsFull) {
  std::vector<uint8_t> track = instrument(0);
  append(track, {0x30, 255, 0x10, 0x02, 0x2E, 0x60, 0x05, 0x8D, 0x01, 0x00, 0x77});
  const auto b = block(1, 1421, track);
  // 1000 and, below, 256 do not fit a byte. Cut to eight bits they would become 232 and 0, so they
  // must be limited before they are stored.
  ASSERT_EQ(sky::play_effect(b, 1000, 1), 8);
  EXPECT_EQ(sequencer.channel(8).volume, 255);
  ASSERT_EQ(sky::play_music(b, 0, 256), 1);
  EXPECT_EQ(sequencer.music_volume, 255);
  EXPECT_EQ(sequencer.channel(sky::kMusicChannel).volume, 255);
}

TEST_F(SoundTest, StopSoundFadesTheMusicInSeventeenSteps) {
  std::vector<uint8_t> track = instrument(0);
  append(track, {0x30, 255, 0x10, 0x02, 0x2E, 0x60, 0x05, 0x8D, 0x01, 0x00, 0x77});
  const auto b = block(1, 1421, track);
  ASSERT_EQ(sky::play_music(b, 0, sky::kMusicVolume), 1);
  run_ticks(10);
  std::vector<uint16_t> volumes;
  // stop_sound returns after the fade, so the volumes have to be collected from inside it, at each
  // retrace. A value is noted when it differs from the last one, which gives one entry per step.
  host.each_retrace = [&](pc::Machine&, int64_t) {
    if (volumes.empty() ? sequencer.music_volume != sky::kMusicVolume : sequencer.music_volume != volumes.back())
      volumes.push_back(sequencer.music_volume);
  };
  const pc::Nanos start = m().now();
  EXPECT_EQ(sky::stop_sound(sky::kMusicFadeSteps), 1);
  const double seconds = static_cast<double>(m().now() - start) / pc::kNanosPerSecond;
  EXPECT_EQ(volumes, (std::vector<uint16_t>{156, 146, 136, 127, 117, 107, 98, 88, 78, 68, 59, 49, 39, 30, 20, 10, 0}));
  // Seventeen steps take eighteen periods of the fade clock, each about a tenth of a second: 1.8
  // seconds in all.
  EXPECT_NEAR(seconds, 18 * 119275.0 / 1193182, 0.01);
  EXPECT_EQ(sequencer.music_active, 0);
  EXPECT_EQ(sequencer.fade_registered, 0);
  EXPECT_EQ(sky::stop_sound(sky::kMusicFadeSteps), -1) << "no music: at once";
}

// Music on voices 0 to 6 leaves 7 and 8 free, so four effects also need 6 and 5. The music must go
// on changing its lent voices unheard, and get them back in the state it has reached by then.
TEST_F(SoundTest, EffectsBorrowTheTopVoicesAndGiveThemBack) {
  // A 7-voice music; later steps change voice 5 and play a short note on voice 6.
  std::vector<uint8_t> music;
  for (uint8_t v = 0; v < 7; ++v) append(music, instrument(v));
  append(music, {0x60, 0x08, 0x54});  // tempo 2132
  append(music, {0x00, 0x02});        // 256 ticks
  append(music, {0x45, 0x21, 0x10, 0xF0, 0x77, 0x00, 0x21, 0x00, 0xF0, 0x77, 0x00, 0x00});
  append(music, {0x35, 100, 0x15, 0x81, 0x31});   // voice 5: level 100, note 0x3181 held
  append(music, {0x16, 0x44, 0x2A, 0x88, 0x26});  // voice 6: a note, 8 ticks, off
  append(music, {0x0F, 0xFF, 0x77});
  const auto mb = block(7, 2132, music);
  ASSERT_EQ(sky::play_music(mb, 0, sky::kMusicVolume), 1);
  run_ticks(5);

  std::vector<uint8_t> effect = instrument(0);
  // The long wait keeps all four effects holding their note through the rest of the test.
  append(effect, {0x10, 0x02, 0x2E, 0x60, 0x05, 0x1E, 0x0F, 0xFF, 0x77});  // tempo 1310, a long wait
  const auto eb = block(1, 1310, effect);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(sky::play_effect(eb, sky::kFullVolume, 0), 8 + k);
  EXPECT_EQ(sequencer.channel(8).first_voice, 8);
  EXPECT_EQ(sequencer.channel(9).first_voice, 7);
  EXPECT_EQ(sequencer.channel(10).first_voice, 6);
  EXPECT_EQ(sequencer.channel(11).first_voice, 5);
  // The music's waits of 256 and 8 ticks put its last change near tick 264, inside this run.
  run_ticks(300);  // the music's changes to voices 5 and 6 happen while they are lent
  EXPECT_EQ(sequencer.channel(8).tempo_factor, 157) << "1310 x 256 / 2132";
  EXPECT_EQ(m().opl()->reg(0xB5), 0x2E) << "voice 5 still sounds the effect";

  // Freeing voice 8 moves the other effects up by one voice each, so the lent voices stay together
  // at the top and the lowest, voice 5, goes back to the music.
  sky::stop_effect(8);
  EXPECT_EQ(sequencer.channel(9).first_voice, 8);
  EXPECT_EQ(sequencer.channel(10).first_voice, 7);
  EXPECT_EQ(sequencer.channel(11).first_voice, 6);
  EXPECT_EQ(sequencer.effect_voices, 3);
  // The moved effects go on sounding their note on their new voices.
  for (uint16_t reg : {0xB8, 0xB7, 0xB6}) EXPECT_EQ(m().opl()->reg(reg), 0x2E) << "register " << std::hex << reg;
  // Voice 5 is the music's again, with the instrument, level and held note it got meanwhile.
  EXPECT_EQ(sky::opl.voices[5].owner, 12);
  // 0x0A is the modulator offset of voice 5. The value 0x21 comes from the later instrument; the
  // first one had 0x01.
  EXPECT_EQ(m().opl()->reg(0x20 + 0x0A), 0x21);
  EXPECT_EQ(sky::opl.voices[5].note_level, 100);
  EXPECT_EQ(m().opl()->reg(0xA5), 0x81);
  EXPECT_EQ(m().opl()->reg(0xB5), 0x31);
  // The note on voice 6 started and ended while lent: voice 6 (now channel 11's) does not sound it.
  EXPECT_NE(m().opl()->reg(0xA6), 0x44);

  // Stopping the effect on the lowest voices moves nothing.
  const auto v8 = sky::opl.voices[8].note_word;
  // Channel 11 holds voice 6, the lowest lent one, so its end leaves no gap to close.
  sky::stop_effect(11);
  EXPECT_EQ(sequencer.channel(9).first_voice, 8);
  EXPECT_EQ(sky::opl.voices[8].note_word, v8);
  // Voice 6 comes back keyed off: its note ended while it was lent.
  EXPECT_EQ(m().opl()->reg(0xB6) & 0x20, 0);
}

TEST_F(SoundTest, AFifthEffectTakesChannelEight) {
  std::vector<uint8_t> effect = instrument(0);
  append(effect, {0x60, 0x05, 0x8D, 0x0F, 0xFF, 0x77});
  const auto eb = block(1, 1421, effect);
  for (int k = 0; k < 4; ++k) sky::play_effect(eb, sky::kFullVolume, 0);
  // The same bytes in a second buffer, so the data pointer tells which block the channel plays.
  // The channel refers to the caller's bytes, so a block must outlive its playing.
  const auto fifth = block(1, 1421, effect);
  EXPECT_EQ(sky::play_effect(fifth, 200, 1), 8);
  EXPECT_EQ(sequencer.channel(8).block.data(), fifth.data());
  EXPECT_EQ(sequencer.effect_voices, 4);
}

TEST_F(SoundTest, BadBlocksAndMissingChip) {
  std::vector<uint8_t> bad = block(1, 1421, {0x77});
  // The tag follows two chunk headings of 8 bytes and 10 bytes of header data, at 8 + 8 + 10 = 26.
  bad[26] = 'X';  // IMAP tag
  EXPECT_EQ(sky::play_music(bad, 0, sky::kMusicVolume), -1);
  EXPECT_EQ(sky::play_effect(bad, sky::kFullVolume, 1), 8) << "an idle channel is still named";
  // The returned channel number alone does not show that an effect started; the voice count does.
  EXPECT_EQ(sequencer.effect_voices, 0);
  sky::sound_shutdown();
  EXPECT_EQ(sky::play_effect(sky::bird_cry, sky::kFullVolume, 1), -1);
  EXPECT_EQ(sky::stop_sound(sky::kMusicFadeSteps), -1);
}

// Energy of the left channel at frequency f (Goertzel).
double energy_at(const std::vector<int16_t>& stereo, uint32_t rate, double f) {
  const double w = 2 * 3.141592653589793 * f / rate;
  const double c = 2 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (size_t i = 0; i < stereo.size(); i += 2) {
    const double s0 = stereo[i] + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return s1 * s1 + s2 * s2 - c * s1 * s2;
}

TEST_F(SoundTest, AnEffectIsATimedToneOnItsNote) {
  std::vector<int16_t> samples;
  const pc::OplChip::Sink sink = [&](const int16_t* p, uint32_t frames) {
    samples.insert(samples.end(), p, p + 2 * frames);
  };
  auto units_now = [&] {
    // Multiplies in the wide type before dividing, so the conversion from nanoseconds to timer
    // units keeps its precision.
    return static_cast<int64_t>(static_cast<pc::Wide>(m().now()) * pc::kTimerHz / pc::kNanosPerSecond);
  };
  // Renders everything up to now and discards it, so the samples start with the effect.
  m().opl()->render_until(units_now(), sink);
  samples.clear();
  log();
  sky::play_effect(kWorkedExample, sky::kFullVolume, 1);
  run_for(pc::kNanosPerSecond);
  m().opl()->render_until(units_now(), sink);
  // Keyed on for one beat: 420 ticks of 1421 units.
  int64_t on = -1, off = -1;
  for (const Write& w : log()) {
    if (w.reg != 0xB8) continue;
    // The track keys its note twice; the first key-on counts, and the first key-off after it.
    if ((w.value & 0x20) && on < 0) on = w.units;
    if (!(w.value & 0x20) && on >= 0 && off < 0) off = w.units;
  }
  ASSERT_GE(on, 0);
  ASSERT_GT(off, on);
  // 420 x 1421 / 1193182 is 0.5002 seconds.
  EXPECT_NEAR(static_cast<double>(off - on) / pc::kTimerHz, 0.5, 0.002);
  // Its sound lies on the harmonics of the note word's 195 Hz.
  const uint32_t rate = m().opl()->sample_rate();
  // Note word 0x2E02 holds frequency number 0x202 = 514 in its low ten bits and block 3 above
  // them. The chip's pitch is 514 x 49716 / 2^(20 - 3), about 195 Hz.
  const double f0 = 514 * 49716.0 / (1 << 17);
  double on_harmonics = 0, between = 0;
  for (int k = 1; k <= 40; ++k) {
    on_harmonics += energy_at(samples, rate, k * f0);
    // Halfway between two harmonics a steady tone has little energy, so this sum measures noise
    // and wrong pitch.
    between += energy_at(samples, rate, (k + 0.5) * f0);
  }
  EXPECT_GT(on_harmonics, 20 * between);
  double loudest = 0;
  int peak = 0;
  for (int k = 1; k <= 40; ++k) {
    const double e = energy_at(samples, rate, k * f0);
    if (e > loudest) loudest = e, peak = k;
  }
  // Recorded in the test report for information; no expectation depends on the peak.
  RecordProperty("strongest_harmonic", peak);
  RecordProperty("ratio_on_to_between", std::to_string(on_harmonics / between));
}

}  // namespace
