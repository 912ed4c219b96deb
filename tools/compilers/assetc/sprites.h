// Sprites from text pixel art, the sprite directory and the four banks.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/sprite_format.h"
#include "tools/compilers/assetc/image.h"

namespace assetc {

using assets::kSpriteCount;
inline constexpr int kDirectoryRows = assets::kSpriteDirectoryRows;

struct Sprite {
  bool defined = false;
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // row by row
  std::string origin;           // file:line, for messages
  uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

using SpriteSet = std::array<Sprite, kSpriteCount>;

// Reads every *.spr file of `dir` (in name order) into `sprites`.
bool read_sprite_sources(const std::filesystem::path& dir, SpriteSet& sprites, std::string& error);

// Checks sizes fixed by the program's code and the colour rules.
bool check_sprites(const SpriteSet& sprites, std::string& error);

struct SpriteBlocks {
  std::vector<uint8_t> directory;  // kDirectoryRows rows of 4 bytes
  std::array<std::vector<uint8_t>, assets::kSpriteBanks> banks;
};

int bank_of(int sprite);
bool build_sprite_blocks(const SpriteSet& sprites, SpriteBlocks& out, std::string& error);

// A contact sheet: every defined sprite with its number, on a grey ground.
Canvas contact_sheet(const SpriteSet& sprites, int first, int last, int scale_hint);

}  // namespace assetc
