// The game palette from its text source.
#pragma once

#include <filesystem>
#include <string>

#include "tools/compilers/assetc/image.h"

namespace assetc {

// Reads "INDEX R G B" lines (6-bit values) for colours 0 to 127. Colours 64
// to 95 not given are made the underwater shades of 0 to 31; 96 to 127 stay
// black. The block is 768 bytes; only the first 384 are used by the game.
bool read_game_palette(const std::filesystem::path& file, Palette& out, std::string& error);

// The underwater shade of a colour.
void underwater_shade(const uint8_t* rgb, uint8_t* out);

}  // namespace assetc
