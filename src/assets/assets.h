// The program's constant data, made from the sources in assets/ by the
// asset compiler and built into the executable.
#pragma once

#include <cstdint>
#include <span>

#include "assets/palette_format.h"
#include "assets/sprite_format.h"

namespace assets {

struct Block {
  const uint8_t* data;
  uint32_t size;
  std::span<const uint8_t> bytes() const { return {data, size}; }
};

extern const Block game_palette;
extern const Block sprite_directory;
extern const Block sprite_banks[kSpriteBanks];
extern const Block startup_pictures[kStartupPictures];
extern const Block tile_map_archive;
extern const Block level_data;
extern const Block one_player_passwords;
extern const Block team_passwords;
extern const Block credits;
extern const Block built_in_high_scores;
extern const Block menu_music, level_music, ending_music, level_intro_jingle, game_over_jingle, bird_cry, bird_flight,
    dino_blow, item_appears, stone_drop;
extern const Block logo_scene, title_scene, start_of_game_scene, ending_scene;

}  // namespace assets
