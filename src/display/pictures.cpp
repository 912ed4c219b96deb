/*
 * Unpacks pictures and the tile map archive into one shared buffer and copies parts of it to the
 * palette, the video page or the level's tile map. Each unpacking overwrites the last, so a copy
 * function needs the matching unpack call before it.
 */
#include "display/pictures.h"

#include <algorithm>

#include "assets/assets.h"
#include "assets/sprite_format.h"
#include "codec/ice.h"
#include "display/video.h"
#include "runtime/runtime.h"
#include "state/game_state.h"

namespace sky {

std::array<uint8_t, kPictureBufferSize> picture_buffer{};

bool load_picture(std::span<const uint8_t> block) {
  if (codec::unpack_ice(block, picture_buffer) != codec::IceResult::kOk) return false;
  std::copy_n(picture_buffer.begin() + kPicturePaletteOffset, assets::palette::kBytes, base_palette.begin());
  return true;
}

void copy_picture_to_page() {
  auto& m = machine();
  // A page of the picture layout holds exactly the picture's pixels.
  const uint32_t bytes = std::min<uint32_t>(video.page_size, kPicturePaletteOffset / 4);
  for (int plane = 0; plane < 4; ++plane) {
    set_map_mask(pc::vga::seq::plane_bit(plane));
    for (uint32_t a = 0; a < bytes; ++a) {
      // Pixel n goes to plane n % 4 at byte n / 4: pixel 5 is plane 1, byte 1.
      m.poke(kVideoSegment, wrap16(video.drawing_page + a), picture_buffer[a * 4 + plane]);
    }
  }
  set_map_mask(pc::vga::seq::kAllPlanes);
}

bool unpack_tile_map_archive() {
  return codec::unpack_ice(assets::tile_map_archive.bytes(), picture_buffer) == codec::IceResult::kOk;
}

void copy_tile_map(uint16_t map_offset) {
  // An offset too near the buffer's end is pulled back so that a whole map can still be copied.
  const size_t from = std::min<size_t>(map_offset, picture_buffer.size() - assets::kMapBytes);
  std::copy_n(picture_buffer.begin() + from, assets::kMapBytes, game.per_level.tile_map.begin());
}

}  // namespace sky
