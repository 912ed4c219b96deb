// The sequencer: one music and up to four effects on the nine FM voices.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace sky {

inline constexpr uint16_t kFirstEffectChannel = 8;
inline constexpr uint16_t kLastEffectChannel = 11;
inline constexpr uint16_t kMusicChannel = 12;
inline constexpr uint32_t kFadePeriod = 119275;

namespace channel_flag {
inline constexpr uint16_t kPlaying = 1, kRepeatForever = 2, kLoaded = 4;
}

struct SoundChannel {
  int16_t repeats_left = 0;
  std::span<const uint8_t> block;  // the block played; positions are offsets in it
  uint32_t track_start = 0;
  uint32_t position = 0;
  uint16_t volume = 0;
  uint32_t next_time = 0;
  uint16_t voice_count = 0;
  uint16_t first_voice = 0;
  uint16_t tempo_factor = 0;
  uint16_t flags = 0;
};

struct Sequencer {
  std::array<SoundChannel, 5> channels{};  // channels 8 to 12
  uint32_t tick_count = 0;
  uint16_t busy = 0;
  uint16_t tick_period = 0;
  uint16_t music_active = 0;
  uint16_t music_volume = 0;
  uint16_t fade_done = 0, fade_total = 0, fade_from = 0, fade_to = 0;
  uint16_t fade_registered = 0;
  uint16_t fade_handle = 0;
  uint16_t effect_voices = 0;
  uint16_t acting_channel = 0;
  SoundChannel& channel(uint16_t c) { return channels[c - kFirstEffectChannel]; }
};

extern Sequencer sequencer;

void reset_sequencer();
int16_t load_channel(uint16_t channel, std::span<const uint8_t> block, uint16_t repeats);
int16_t start_channel(uint16_t channel, uint16_t volume);
void stop_effect_channel(uint16_t channel);
int16_t set_music_volume(uint16_t volume);
void start_music_fade(uint16_t from, uint16_t to, uint16_t steps);
void stop_music_fade();
void sequencer_tick();
void music_fade_tick();
// The channel has a block and plays it.
bool channel_playing(uint16_t channel);
// Voices the music uses (its channel's voice count).
uint16_t music_voices();

}  // namespace sky
