#include "sound/opl_driver.h"

#include "runtime/runtime.h"
#include "sound/sequencer.h"
#include "sound/timer_service.h"

namespace sky {

namespace {
// One wait unit; a write waits 1 after its index and 4 after its data,
// which keeps to the chip's 3.3 and 23 microseconds.
constexpr pc::Nanos kWaitUnitNanos = 6000;

void wait_units(int n) { machine().delay(n * kWaitUnitNanos); }

void write_with_waits(uint8_t reg, uint8_t value, int after_index, int after_data) {
  auto& m = machine();
  m.out(kOplIndexPort, reg);
  wait_units(after_index);
  m.out(kOplDataPort, value);
  wait_units(after_data);
}

uint8_t read_status() { return machine().in(kOplIndexPort); }

bool acting_for_music() { return sequencer.acting_channel == kMusicChannel; }
bool lent(uint8_t v) { return v >= kVoices - sequencer.effect_voices; }
}  // namespace

OplDriver opl;

void reset_opl_driver() { opl = OplDriver{}; }

void opl_write(uint8_t reg, uint8_t value) { write_with_waits(reg, value, 1, 4); }

void silence_chip() {
  opl_write(0x01, 0x00);
  opl_write(0x01, 0x20);
  for (uint8_t v = 0; v < kVoices; ++v) {
    opl_write(static_cast<uint8_t>(0x40 + kModulatorOffset[v]), 0x3F);
    opl_write(static_cast<uint8_t>(0x43 + kModulatorOffset[v]), 0x3F);
  }
}

uint16_t fm_start() {
  if (opl.started) return 1;
  // Detection: the chip's timer 1 must run out and flag it.
  opl_write(0x01, 0x00);
  opl_write(0x04, 0x60);
  wait_units(20);
  opl_write(0x04, 0x80);
  wait_units(20);
  if (read_status() & 0xE0) return 0;
  opl_write(0x02, 0xFF);
  wait_units(20);
  opl_write(0x04, 0x21);
  wait_units(255);
  const bool flagged = (read_status() & 0xE0) != 0;
  opl_write(0x04, 0x60);
  wait_units(20);
  opl_write(0x04, 0x80);
  wait_units(20);
  if (!flagged) return 0;
  silence_chip();
  opl_write(0x01, 0x20);
  timer_install();
  opl.tick_handle = timer_add_client(sequencer_tick, kSequencerStartPeriod);
  opl.started = 1;
  return 1;
}

void fm_stop() {
  if (opl.started) timer_remove_client(opl.tick_handle);
  timer_remove();
  opl.started = 0;
  silence_chip();
}

void note_on(uint8_t v, uint16_t word) {
  if (v >= kVoices) return;
  auto& m = machine();
  opl.voices[v].note_word = word;
  const uint16_t flags = m.pushf();
  m.cli();
  write_with_waits(static_cast<uint8_t>(0xA0 + v), static_cast<uint8_t>(word), 1, 3);
  write_with_waits(static_cast<uint8_t>(0xB0 + v), static_cast<uint8_t>(word >> 8), 1, 2);
  m.popf(flags);
}

void key_off(uint8_t v) {
  if (v >= kVoices) return;
  VoiceState& voice = opl.voices[v];
  voice.note_word = static_cast<uint16_t>(voice.note_word & ~0x2000);
  write_with_waits(static_cast<uint8_t>(0xB0 + v), static_cast<uint8_t>(voice.note_word >> 8), 1, 2);
}

void load_instrument(uint8_t v, const uint8_t* bytes) {
  if (v >= kVoices) return;
  if (acting_for_music() && lent(v)) {
    std::copy_n(bytes, 11, opl.saved_music_voices[v].instrument.begin());
    return;
  }
  VoiceState& voice = opl.voices[v];
  std::copy_n(bytes, 11, voice.instrument.begin());
  const uint8_t op = kModulatorOffset[v];
  const bool both_sound = bytes[10] & 1;
  opl_write(static_cast<uint8_t>(0x20 + op), bytes[0]);
  opl_write(static_cast<uint8_t>(0x40 + op), both_sound ? static_cast<uint8_t>(bytes[1] | 0x3F) : bytes[1]);
  opl_write(static_cast<uint8_t>(0x60 + op), bytes[2]);
  opl_write(static_cast<uint8_t>(0x80 + op), bytes[3]);
  opl_write(static_cast<uint8_t>(0xE0 + op), bytes[4]);
  opl_write(static_cast<uint8_t>(0x23 + op), bytes[5]);
  opl_write(static_cast<uint8_t>(0x43 + op), static_cast<uint8_t>(bytes[6] | 0x3F));
  opl_write(static_cast<uint8_t>(0x63 + op), bytes[7]);
  opl_write(static_cast<uint8_t>(0x83 + op), bytes[8]);
  opl_write(0x01, 0x20);
  opl_write(static_cast<uint8_t>(0xE3 + op), bytes[9]);
  opl_write(static_cast<uint8_t>(0xC0 + v), bytes[10]);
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
  auto attenuation = [&](uint8_t byte) {
    unsigned a = 63u - (byte & 0x3F);
    a = (a * level) / 256;
    a = (a * vol) / 256;
    return static_cast<uint8_t>((byte & 0xC0) | (63u - a));
  };
  opl_write(static_cast<uint8_t>(0x43 + op), attenuation(voice.instrument[6]));
  if (voice.instrument[10] & 1) opl_write(static_cast<uint8_t>(0x40 + op), attenuation(voice.instrument[1]));
}

}  // namespace sky
