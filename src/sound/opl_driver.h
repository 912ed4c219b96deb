// The FM chip's driver: detection, register writes, and the nine voices.
#pragma once

#include <array>
#include <cstdint>

#include "pc/opl_registers.h"

namespace sky {

struct VoiceState {
  std::array<uint8_t, 11> instrument{};
  uint16_t volume = 0;
  uint16_t note_level = 0;
  uint16_t owner = 0;
  uint16_t note_word = 0;
};

// One voice a chip channel.
inline constexpr int kVoices = pc::opl::kChannels;
// A note word holds the key-on/block byte high and the frequency byte low.
inline constexpr uint16_t kKeyOnWordBit = pc::opl::kKeyOn << 8;
inline constexpr uint32_t kSequencerStartPeriod = 6211;

struct OplDriver {
  std::array<VoiceState, kVoices> voices{};
  std::array<VoiceState, kVoices> saved_music_voices{};
  uint16_t started = 0;
  uint16_t tick_handle = 0;
};

extern OplDriver opl;

void reset_opl_driver();
void opl_write(uint8_t reg, uint8_t value);
uint16_t fm_start();
void fm_stop();
void silence_chip();
void load_instrument(uint8_t v, const uint8_t* bytes);
void note_on(uint8_t v, uint16_t word);
void key_off(uint8_t v);
void set_note_level(uint8_t v, uint16_t level);
void set_voice_volume(uint8_t v, uint16_t volume);

}  // namespace sky
