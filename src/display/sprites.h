// Sprite banks and sprite drawing on the play layout's pages.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "assets/sprite_format.h"

namespace sky {

using assets::kSpriteDirectoryRows;

struct SpriteEntry {
  uint16_t offset;
  uint8_t width;
  uint8_t height;
};

// The directory, in memory: one attract scene changes a width byte.
extern std::array<uint8_t, kSpriteDirectoryRows * 4> sprite_directory;
// The four banks of pixel bytes.
extern std::array<std::span<const uint8_t>, assets::kSpriteBanks> sprite_banks;

// Directory and banks as the program's constant data has them.
void reset_sprite_directory();
SpriteEntry sprite_entry(uint16_t n);
void set_sprite_width(uint16_t n, uint8_t width);
int bank_first(uint16_t n);

void draw_sprite(uint16_t n, int16_t x, int16_t y);
void erase_sprite(uint16_t n, int16_t x, int16_t y);
void draw_tile(uint8_t t, uint16_t column, uint16_t row);
void draw_tile_map();

}  // namespace sky
