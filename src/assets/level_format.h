// The level data image and the password lists, as the asset compiler writes
// them and the program reads them. Words are little-endian and need not be
// aligned; a reference is a byte offset from the image's start; every list
// ends with kEndMark.
#pragma once

#include <cstdint>

namespace assets {

// Kind words of the cargo, creature and fruit lists.
namespace kind_value {
inline constexpr uint16_t kMan = 0x7720;
inline constexpr uint16_t kGranny = 0x77B4;
inline constexpr uint16_t kGirl = 0x7848;
inline constexpr uint16_t kStone = 0x78DC;
inline constexpr uint16_t kBird = 0x7630;
inline constexpr uint16_t kTriopterus = 0x766C;
inline constexpr uint16_t kDino = 0x76A8;
inline constexpr uint16_t kTree = 0x76E4;
inline constexpr uint16_t kFruit1 = 0x7970;
inline constexpr uint16_t kFruitStep = 20;
inline constexpr int kFruits = 9;
inline constexpr uint16_t kNone = 0xFFFF;  // the end mark
// Fruit n, from 1 to kFruits.
constexpr uint16_t fruit(int n) { return static_cast<uint16_t>(kFruit1 + kFruitStep * (n - 1)); }
}  // namespace kind_value

namespace level_format {

inline constexpr uint16_t kEndMark = 0xFFFF;

// The game's length: the levels of the one-player list and of the team list.
inline constexpr uint16_t kOnePlayerLevels = 69, kTeamLevels = 81;

// The image starts with three references: the one-player list, the team list
// (both lists of level record references) and the fruit list the trees share.
inline constexpr int kOnePlayerListRef = 0, kTeamListRef = 2, kFruitListRef = 4;

// A level record's size; level_record below has the offsets of its fields.
inline constexpr int kRecordBytes = 26;

// A platform list entry: seven words and a zero word (platform_entry below);
// the list ends with an x_left below 0.
inline constexpr int kPlatformBytes = 16;
// A cargo list entry: three words (cargo_entry below).
inline constexpr int kCargoBytes = 6;
// A route: legs of a platform and a delay, up to the end mark.
inline constexpr int kRouteLegBytes = 4;

// A creature list entry: the kind word, then the tree's platform and fruit list
// reference; the bird's 0, delay and speed; the dino's x, y, 0 and reach; the
// triopterus's platform, 0 and speed.
constexpr int creature_entry_words(uint16_t kind) {
  switch (kind) {
    case kind_value::kTree:
      return 3;
    case kind_value::kDino:
      return 5;
    default:
      return 4;  // bird, triopterus and any other kind
  }
}

// What the program's tables hold of a level's lists.
inline constexpr int kMaxPlatforms = 9;
inline constexpr int kMaxCargo = 15;
inline constexpr int kMaxCreatures = 4;
// Platform labels: the destination signs there are.
inline constexpr int kMinLabel = 1, kMaxLabel = 6;

// Three level units make four pixels: a y value scaled to the screen.
constexpr int32_t scale_y(int32_t v) { return v - (v >> 2); }
// The water surface is held to row 191, in 1/32 pixel.
inline constexpr int kWaterLimit = 6112;
// A cab's corner lies this far left of and above its centre, in 1/32 pixel.
inline constexpr int kCabCentreX = 512, kCabCentreY = 320;

}  // namespace level_format

// Byte offsets of a level record's fields.
namespace level_record {
inline constexpr int kMapOffset = 0;  // the map's byte offset in the unpacked tile map archive
inline constexpr int kPlatformList = 2;
inline constexpr int kCargoList = 4;
inline constexpr int kCreatureList = 6;
inline constexpr int kRoutesLeft = 8;  // a byte; byte 9 is not used
inline constexpr int kTitle = 10;      // reference to the title text
inline constexpr int kWind = 12;       // a byte: 0 none, 1 to the left, 2 to the right
// Where each cab starts: its centre, x in 1/32 pixel, y in 1/32 level unit.
inline constexpr int kStart1X = 13, kStart1Y = 15, kStart2X = 17, kStart2Y = 19;
inline constexpr int kWaterLevel = 21;  // 1/32 level unit
inline constexpr int kWaterSpeed = 23;
inline constexpr int kReserved = 25;  // a byte
}  // namespace level_record

// Byte offsets of a platform list entry's words.
namespace platform_entry {
inline constexpr int kXLeft = 0, kXRight = 2, kY = 4, kAppearX = 6, kWaitX = 8, kAnchorX = 10, kLabel = 12;
}  // namespace platform_entry

// Byte offsets of a cargo list entry's words: its kind, the stone's platform
// and the passenger's route.
namespace cargo_entry {
inline constexpr int kKind = 0, kHome = 2, kRoute = 4;
}  // namespace cargo_entry

// The password lists: each password's letters and a kPasswordEnd, in the
// order of its level list, then kListEnd.
namespace password_list {
inline constexpr uint8_t kPasswordEnd = 0x00;
inline constexpr uint8_t kListEnd = 0xFF;
inline constexpr int kMaxLetters = 20;  // the password field's width
}  // namespace password_list

}  // namespace assets
