/*
 * Drives the FM chip through its ports and keeps the voices' settings in `opl`, because the chip's
 * registers cannot be read back. fm_start detects and silences the chip, then hooks the sequencer
 * to the timer; fm_stop unhooks it and silences the chip again. The top voices can be lent to
 * effects. While the music channel is acting, instrument, level and volume for a lent voice go to
 * saved_music_voices and not to the chip, so sequencer.acting_channel must be right before those
 * calls. note_on and key_off make no such check.
 */
#include "sound/opl_driver.h"

#include "runtime/runtime.h"
#include "sound/sequencer.h"
#include "sound/timer_service.h"

namespace sky {

namespace {
using namespace pc::opl;

// One wait unit; a write waits 1 after its index and 4 after its data,
// which keeps to the chip's 3.3 and 23 microseconds.
constexpr pc::Nanos kWaitUnitNanos = 6000;

void wait_units(int n) { machine().delay(n * kWaitUnitNanos); }

void write_with_waits(uint8_t reg, uint8_t value, int after_index, int after_data) {
  auto& m = machine();
  m.out(kIndexPort, reg);
  wait_units(after_index);
  m.out(kDataPort, value);
  wait_units(after_data);
}

// Reading the index port returns the chip's status, not the index last written.
uint8_t read_status() { return machine().in(kIndexPort); }

bool acting_for_music() { return sequencer.acting_channel == kMusicChannel; }
// Effects borrow from the top: with two effect voices out of nine, voices 7 and 8 are lent.
bool lent(uint8_t v) { return v >= kVoices - sequencer.effect_voices; }
constexpr uint8_t kHalfSine = 1;  // waveform select
}  // namespace

OplDriver opl;

void reset_opl_driver() { opl = OplDriver{}; }

void opl_write(uint8_t reg, uint8_t value) { write_with_waits(reg, value, 1, 4); }

void silence_chip() {
  opl_write(kTest, 0x00);
  // The waveform registers take effect only with this bit set, and the half-sine writes below
  // depend on it.
  opl_write(kTest, kWaveformSelectEnable);
  for (uint8_t v = 0; v < kVoices; ++v) {
    opl_write(u8(kLevel + kModulatorOffset[v]), kSilent);
    opl_write(u8(kLevel + kCarrier + kModulatorOffset[v]), kSilent);
  }
  // The chip's quietest level is still -47 dB: held notes are let go too, at
  // the fastest release. Released, an operator still gives the last bit on
  // the negative half of a sine; the half-sine wave has none, so that nothing
  // sounds on. The next instrument loaded on a voice brings its own back.
  for (uint8_t v = 0; v < kVoices; ++v) {
    const VoiceState& voice = opl.voices[v];
    const uint8_t op = kModulatorOffset[v];
    opl_write(u8(kSustainRelease + op), u8(voice.instrument[3] | 0x0F));
    opl_write(u8(kSustainRelease + kCarrier + op), u8(voice.instrument[8] | 0x0F));
    // Clears key-on but keeps the block and high frequency bits, so the pitch does not jump during
    // the release.
    opl_write(u8(kKeyOnBlock + v), u8((voice.note_word & ~kKeyOnWordBit) >> 8));
    opl_write(u8(kWaveform + op), kHalfSine);
    opl_write(u8(kWaveform + kCarrier + op), kHalfSine);
  }
}

// Returns 1 when the driver runs, also if it was already running, and 0 when no chip answers.
uint16_t fm_start() {
  if (opl.started) return 1;
  // Detection: the chip's timer 1 must run out and flag it.
  opl_write(kTest, 0x00);
  opl_write(kTimerControl, kMaskTimer1 | kMaskTimer2);
  wait_units(20);
  opl_write(kTimerControl, kResetFlags);
  wait_units(20);
  // The flags were just reset, so one still set means that no chip is answering here.
  if (read_status() & kStatusFlags) return 0;
  // From 0xFF the timer overflows after a single 80 microsecond count. The wait of 255 units is
  // 1530 microseconds, ample time for the flag to appear.
  opl_write(kTimer1, 0xFF);
  wait_units(20);
  opl_write(kTimerControl, kMaskTimer2 | kStartTimer1);
  wait_units(255);
  const bool flagged = (read_status() & kStatusFlags) != 0;
  // The timer is masked and its flag cleared before the result is judged, so both outcomes leave
  // it quiet.
  opl_write(kTimerControl, kMaskTimer1 | kMaskTimer2);
  wait_units(20);
  opl_write(kTimerControl, kResetFlags);
  wait_units(20);
  if (!flagged) return 0;
  silence_chip();
  opl_write(kTest, kWaveformSelectEnable);
  timer_install();
  opl.tick_handle = timer_add_client(sequencer_tick, kSequencerStartPeriod);
  opl.started = 1;
  return 1;
}

void fm_stop() {
  // The tick goes first, so that it cannot sound a note after the chip is silenced.
  if (opl.started) timer_remove_client(opl.tick_handle);
  timer_remove();
  opl.started = 0;
  silence_chip();
}

void note_on(uint8_t v, uint16_t word) {
  if (v >= kVoices) return;
  auto& m = machine();
  opl.voices[v].note_word = word;
  // Interrupts stay off across both writes, so a handler cannot change the selected register
  // between index and data. popf brings back the caller's interrupt state instead of forcing
  // interrupts on.
  const uint16_t flags = m.pushf();
  m.cli();
  // The low frequency byte goes first, because the second write carries key-on and the note should
  // start at its full pitch.
  write_with_waits(u8(kFrequencyLow + v), u8(word), 1, 3);
  write_with_waits(u8(kKeyOnBlock + v), u8(word >> 8), 1, 2);
  m.popf(flags);
}

void key_off(uint8_t v) {
  if (v >= kVoices) return;
  VoiceState& voice = opl.voices[v];
  // The remaining bits are kept, so the released note dies away at its own pitch.
  voice.note_word = wrap16(voice.note_word & ~kKeyOnWordBit);
  write_with_waits(u8(kKeyOnBlock + v), u8(voice.note_word >> 8), 1, 2);
}

// Bytes 0 to 4 set the modulator, 5 to 9 the carrier, and 10 the feedback and connection. For a
// lent voice the music's bytes are just stored.
void load_instrument(uint8_t v, const uint8_t* bytes) {
  if (v >= kVoices) return;
  if (acting_for_music() && lent(v)) {
    std::copy_n(bytes, 11, opl.saved_music_voices[v].instrument.begin());
    return;
  }
  VoiceState& voice = opl.voices[v];
  std::copy_n(bytes, 11, voice.instrument.begin());
  const uint8_t op = kModulatorOffset[v];
  const uint8_t car = u8(op + kCarrier);
  // In additive mode both operators are heard. Otherwise the modulator shapes the tone, so its
  // level is written unchanged and volume leaves it alone.
  const bool both_sound = bytes[10] & kAdditive;
  // Operators that sound start silent; set_voice_volume gives them their level.
  opl_write(u8(kCharacteristic + op), bytes[0]);
  opl_write(u8(kLevel + op), both_sound ? u8(bytes[1] | kSilent) : bytes[1]);
  opl_write(u8(kAttackDecay + op), bytes[2]);
  opl_write(u8(kSustainRelease + op), bytes[3]);
  opl_write(u8(kWaveform + op), bytes[4]);
  opl_write(u8(kCharacteristic + car), bytes[5]);
  opl_write(u8(kLevel + car), u8(bytes[6] | kSilent));
  opl_write(u8(kAttackDecay + car), bytes[7]);
  opl_write(u8(kSustainRelease + car), bytes[8]);
  opl_write(kTest, kWaveformSelectEnable);
  opl_write(u8(kWaveform + car), bytes[9]);
  opl_write(u8(kFeedbackConnection + v), bytes[10]);
  voice.owner = sequencer.acting_channel;
  set_voice_volume(v, voice.volume);
}

void set_note_level(uint8_t v, uint16_t level) {
  if (v >= kVoices) return;
  if (acting_for_music() && lent(v)) {
    opl.saved_music_voices[v].note_level = level;
    return;
  }
  opl.voices[v].note_level = level;
  // The level reaches the chip through the volume calculation, which multiplies the two.
  set_voice_volume(v, opl.voices[v].volume);
}

void set_voice_volume(uint8_t v, uint16_t volume) {
  if (v >= kVoices) return;
  if (acting_for_music() && lent(v)) {
    opl.saved_music_voices[v].volume = volume;
    return;
  }
  VoiceState& voice = opl.voices[v];
  voice.volume = volume;
  const unsigned level = voice.note_level & 0xFF;
  const unsigned vol = volume & 0xFF;
  const uint8_t op = kModulatorOffset[v];
  // The register holds attenuation, so the byte is turned into loudness, scaled twice and turned
  // back. With 63 as the quietest level, a byte level of 13 is loudness 50; note level 128 makes
  // it 25, volume 128 makes it 12, and 51 is written. Just the low bytes count, so 256 acts as 0.
  // The key-scale bits pass through.
  auto attenuation = [&](uint8_t byte) {
    unsigned a = kSilent - (byte & kTotalLevelMask);
    a = (a * level) / 256;
    a = (a * vol) / 256;
    return u8((byte & kKeyScaleMask) | (kSilent - a));
  };
  opl_write(u8(kLevel + kCarrier + op), attenuation(voice.instrument[6]));
  if (voice.instrument[10] & kAdditive) opl_write(u8(kLevel + op), attenuation(voice.instrument[1]));
}

}  // namespace sky
