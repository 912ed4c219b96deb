/*
 * Draws sprites into the four VGA planes of the drawing page, and tiles as sprites placed on a
 * grid. The directory gives a sprite's offset, width and height, and its bank supplies the pixels.
 * reset_sprite_directory() must run first, since both start out empty. Erasing copies the sprite's
 * rectangle back from the background page, which must have been saved before.
 */
#include "display/sprites.h"

#include <algorithm>

#include "assets/assets.h"
#include "assets/palette_format.h"
#include "display/video.h"
#include "runtime/runtime.h"
#include "state/game_state.h"

namespace sky {

std::array<uint8_t, kSpriteDirectoryRows * 4> sprite_directory{};
std::array<std::span<const uint8_t>, assets::kSpriteBanks> sprite_banks{};

void reset_sprite_directory() {
  for (int b = 0; b < assets::kSpriteBanks; ++b) sprite_banks[b] = assets::sprite_banks[b].bytes();
  sprite_directory.fill(0);
  const auto bytes = assets::sprite_directory.bytes();
  std::copy_n(bytes.begin(), std::min<size_t>(bytes.size(), sprite_directory.size()), sprite_directory.begin());
}

SpriteEntry sprite_entry(uint16_t n) {
  // A number past the directory names nothing.
  if (n >= kSpriteDirectoryRows) return {0, 0, 0};
  // Four bytes a sprite: offset low byte, offset high byte, width, height.
  const uint8_t* e = &sprite_directory[n * 4u];
  return {wrap16(e[0] | e[1] << 8), e[2], e[3]};
}

void set_sprite_width(uint16_t n, uint8_t width) {
  if (n < kSpriteDirectoryRows) sprite_directory[n * 4u + 2] = width;
}

int bank_first(uint16_t n) { return assets::sprite_bank(n); }

void draw_sprite(uint16_t n, int16_t x, int16_t y) {
  auto& m = machine();
  uint16_t target = video.drawing_page;
  // Rows from the screen height on belong to the status area: in the play layout y = 200 becomes
  // row 8 there.
  if (y >= s16(video.screen_height)) {
    target = video.status_base;
    y = s16(y - 192);
  }
  const int32_t d = static_cast<int32_t>(game.water_row) - y;
  // A byte address covers four pixels, one per plane: x = 6 starts at byte 1 in plane 2.
  uint16_t column = wrap16(target + y * kRowStride + sar(x, 2));
  uint8_t mask = pc::vga::seq::plane_bit(x & 3);
  const SpriteEntry e = sprite_entry(n);
  const std::span<const uint8_t> bank = sprite_banks[bank_first(n)];
  const int w = e.width, h = e.height;
  // Which rows are tinted: none, all, or those below the water line.
  const int first_tinted = d < 0 ? 0 : (d >= h ? h : d + 1);
  uint32_t src = e.offset;
  for (int c = 0; c < w; ++c) {
    set_map_mask(mask);
    uint16_t a = column;
    for (int i = 0; i < h; ++i, ++src, a = wrap16(a + kRowStride)) {
      // Bytes past the bank read as transparent.
      const uint8_t p = src < bank.size() ? bank[src] : 0;
      // Tested before the tint, so a transparent pixel stays transparent under water.
      if (p == 0) continue;
      m.poke(kVideoSegment, a, i >= first_tinted ? u8(p | assets::palette::kUnderwater) : p);
    }
    mask = u8(mask << 1);
    if (mask > pc::vga::seq::plane_bit(3)) {
      mask = pc::vga::seq::plane_bit(0);
      column = wrap16(column + 1);
    }
  }
  set_map_mask(pc::vga::seq::kAllPlanes);
}

void erase_sprite(uint16_t n, int16_t x, int16_t y) {
  const SpriteEntry e = sprite_entry(n);
  if (e.width == 0 || e.height == 0) return;
  restore_rect(x, y, e.width, e.height);
}

void draw_tile(uint8_t t, uint16_t column, uint16_t row) {
  draw_sprite(t, s16(assets::sprite::kTileWidth * column), s16(assets::sprite::kTileHeight * row));
}

void draw_tile_map() {
  for (uint16_t r = 0; r < assets::kMapRows; ++r)
    for (uint16_t c = 0; c < assets::kMapColumns; ++c)
      draw_tile(game.per_level.tile_map[r * assets::kMapColumns + c], c, r);
}

}  // namespace sky
