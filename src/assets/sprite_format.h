// The sprites and tile maps as the asset compiler writes them and the program
// draws them: the sprite numbers the program's code names, the banks, the
// directory, and the tile map archive.
#pragma once

#include <cstdint>

namespace assets {

// The directory: per sprite number a word (offset in its bank), its width and
// its height; rows past the last sprite stay zero.
inline constexpr int kSpriteCount = 662;
inline constexpr int kSpriteDirectoryRows = 664;
inline constexpr int kSpriteBanks = 4;
// Bank b holds the sprites from kBankFirst[b] up to the next bank's first.
inline constexpr int kBankFirst[kSpriteBanks] = {0, 217, 298, 547};
constexpr int sprite_bank(int n) {
  int b = kSpriteBanks - 1;
  while (b > 0 && n < kBankFirst[b]) --b;
  return b;
}

// Sprite numbers, and the sizes the program relies on.
namespace sprite {
// Tiles, the pieces of tile maps: 0 to kTiles - 1, 16 x 12.
inline constexpr int kTiles = 174;
inline constexpr int kTileWidth = 16, kTileHeight = 12;
// The status strip's two halves, in one-player and in team mode.
inline constexpr int kStripLeft = 174, kStripRight = 175, kTeamStripLeft = 176, kTeamStripRight = 177;
inline constexpr int kStripLeftWidth = 255, kStripRightWidth = 65, kStripHeight = 7;
// The strip's cargo icons (sprite + icon) and destination signs (sprite +
// label) of cab 1 and of cab 2, 16 x 7 each.
inline constexpr int kCab1Icons = 178, kCab1Signs = 183, kCab2Icons = 191, kCab2Signs = 196;
inline constexpr int kLastSign = 203;
inline constexpr int kSignWidth = 16, kSignHeight = 7;
// The strip's digits 0 to 9, 6 x 5.
inline constexpr int kSmallDigits = 204;
inline constexpr int kSmallDigitWidth = 6, kSmallDigitHeight = 5;
// The logo: its middle piece (which the title scene slides in) and its two sides.
inline constexpr int kLogoMiddle = 214, kLogoLeft = 215, kLogoRight = 216;
inline constexpr int kLogoMiddleWidth = 127, kLogoMiddleHeight = 56;
inline constexpr int kLogoSideWidth = 77, kLogoSideHeight = 50;
// The cabs, 31 x 20; each cab flies with six sprites from its first.
inline constexpr int kFirstCab = 217, kLastCab = 229;
inline constexpr int kCab1Flying = 218, kCab2Flying = 224, kCabFlyingSprites = 6;
inline constexpr int kCabWidth = 31, kCabHeight = 20;
// The passengers standing on a platform, by their corner: hot_x left of their
// place (appear_x, wait_x) and height above the surface.
struct Figure {
  int hot_x, height;
};
inline constexpr Figure kManFigure{8, 10}, kGrannyFigure{6, 10}, kGirlFigure{6, 14};
// Speech bubbles, 12 x 13: the tally of the destination's place in the platform
// list (the last for the sixth and on), and the question. A bubble is drawn
// kBubbleDx right of its passenger's corner and kBubbleDy above it.
inline constexpr int kFirstTallyBubble = 268, kLastTallyBubble = 273, kQuestionBubble = 274;
inline constexpr int kBubbleWidth = 12, kBubbleHeight = 13;
inline constexpr int kBubbleDx = 11, kBubbleDy = 13;
// The triopterus, 32 x 22.
inline constexpr int kFirstTriopterus = 547, kLastTriopterus = 598;
inline constexpr int kTriopterusWidth = 32, kTriopterusHeight = 22;
// The font, 16 x 16, from the glyph of text code 0x20 (text_format.h).
inline constexpr int kFirstGlyph = 599, kLastGlyph = 661;
inline constexpr int kGlyphWidth = 16, kGlyphHeight = 16;
}  // namespace sprite

// What a cab carries, as its cargo icon on the status strip shows it.
namespace cargo_icon {
inline constexpr uint16_t kEmpty = 0, kMan = 1, kGirl = 2, kGranny = 3, kStone = 4;
}  // namespace cargo_icon
// The destination sign shown while a cab carries the stone (platforms have
// labels 1 to 6, level_format.h).
inline constexpr uint16_t kStoneSign = 7;

// The tile map archive: kTileMaps maps of kMapRows rows of kMapColumns tile
// numbers, packed into one block.
inline constexpr int kTileMaps = 100;
inline constexpr int kMapColumns = 20, kMapRows = 16;
inline constexpr int kMapBytes = kMapColumns * kMapRows;
inline constexpr int kTileMapArchiveBytes = kTileMaps * kMapBytes;
// The byte offset of map `map` in the unpacked archive.
constexpr uint16_t map_offset(int map) { return static_cast<uint16_t>(map * kMapBytes); }
// A tile map covers the play area.
inline constexpr int kPlayWidth = kMapColumns * sprite::kTileWidth, kPlayHeight = kMapRows * sprite::kTileHeight;

}  // namespace assets
