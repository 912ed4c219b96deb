// The game's six sound calls.
#pragma once

#include <cstdint>
#include <span>

#include "assets/sound_table.h"

namespace sky {

// A SoundBlock in the program's constant data.
using SoundBlockRef = std::span<const uint8_t>;

// Volumes and fades the game gives the sound calls.
inline constexpr uint16_t kFullVolume = 255;  // louder volumes are taken as this
inline constexpr uint16_t kMusicVolume = 165;
inline constexpr uint16_t kJingleVolume = 225;
inline constexpr uint16_t kMusicFadeSteps = 17;  // stop_sound's fade-out of the music

// Puts the sound system back to its state at program load.
void reset_sound_system();
int16_t sound_init(uint16_t devices);
void sound_shutdown();
int16_t play_music(SoundBlockRef block, uint16_t fade_in_steps, uint16_t volume);
int16_t stop_sound(uint16_t fade_steps);
int16_t play_effect(SoundBlockRef block, uint16_t volume, uint16_t repeats);
void stop_effect(int16_t channel);

// The game's blocks.
extern const SoundBlockRef menu_music, level_music, ending_music, level_intro_jingle, game_over_jingle, bird_cry,
    bird_flight, dino_blow, item_appears, stone_drop;
// The block of a row of the sound table.
SoundBlockRef sound_block(assets::SoundId id);

}  // namespace sky
