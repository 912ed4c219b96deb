// Packed full-screen pictures and the tile map archive.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "assets/palette_format.h"

namespace sky {

// A start-up picture unpacked, or the tile map archive.
inline constexpr uint32_t kPictureBufferSize = assets::kPictureBytes;
inline constexpr uint32_t kPicturePaletteOffset = assets::kPicturePixels;

extern std::array<uint8_t, kPictureBufferSize> picture_buffer;

// Unpacks a start-up picture and takes its palette; false when the block is
// not a picture that fits the buffer (the buffer then holds nothing useful).
bool load_picture(std::span<const uint8_t> block);
void copy_picture_to_page();
// Unpacks the tile map archive into the picture buffer.
bool unpack_tile_map_archive();
// Copies the map at a byte offset of the unpacked archive into the tile map.
void copy_tile_map(uint16_t map_offset);

}  // namespace sky
