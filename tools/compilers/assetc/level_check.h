// The rules a level keeps so that the game can play it: the record's ranges,
// the level picture under its platforms and cab starts, titles, passwords and
// the two lists. The asset compiler refuses a level that breaks one, and
// skyfare-levelcheck reports them the same way.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/level_format.h"
#include "assets/palette_format.h"
#include "assets/sprite_format.h"
#include "tools/compilers/assetc/image.h"
#include "tools/compilers/assetc/levels.h"
#include "tools/compilers/assetc/sprites.h"

namespace assetc {

// The limits the rules hold levels to.
namespace level_limits {
inline constexpr int kMinPlatforms = 2, kMaxPlatforms = assets::level_format::kMaxPlatforms;
inline constexpr int kMinRoutesLeft = 1, kMaxRoutesLeft = 3;
inline constexpr int kMinWater = 5536, kMaxWater = 8128;
inline constexpr int kMaxCargo = assets::level_format::kMaxCargo, kMaxCreatures = assets::level_format::kMaxCreatures;
inline constexpr int kMinLabel = assets::level_format::kMinLabel, kMaxLabel = assets::level_format::kMaxLabel;
inline constexpr int kTitleLines = 3, kTitleWidth = 19;
inline constexpr int kCabWidth = assets::sprite::kCabWidth, kCabHeight = assets::sprite::kCabHeight;
inline constexpr int kPlayWidth = assets::kPlayWidth, kPlayHeight = assets::kPlayHeight;
}  // namespace level_limits

// What the level rules look at besides the sources: the tiles and the tile map
// archive (and which maps have a source). Without it the picture rules are skipped.
struct LevelArt {
  const SpriteSet* sprites = nullptr;
  const std::vector<uint8_t>* maps = nullptr;
  const std::vector<bool>* maps_given = nullptr;
};

// The levels in list order (indices into the sources).
struct LevelLists {
  std::vector<size_t> one, team;
  std::vector<size_t> team_and_held_back;  // the team list and the team-only levels waiting to join it
};

// Every level source of a directory, read and checked.
struct CheckedLevels {
  std::vector<LevelSource> levels;
  LevelLists lists;
  std::vector<std::string> notes;   // what stops nothing, such as a team-only level held back
  std::vector<std::string> faults;  // every rule broken, one message each
};

// The level picture as the game draws it from tile map `map`: tile t of column
// c and row r at (16 c, 12 r), colour 0 where a tile is transparent. A pixel of
// colour 128 or more is solid for the cabs.
Canvas draw_level_picture(const SpriteSet& sprites, const std::vector<uint8_t>& maps, int map);
inline bool solid_colour(uint8_t colour) { return colour >= assets::palette::kSolid; }

// Where a passenger's bubble shows furthest right on a platform where it
// waits (from its appear place as it walks in to its wait place): the bubble's
// top-left corner, one for each kind of passenger and platform.
struct BubblePlace {
  uint16_t kind;
  int platform;
  int x, y;
};
std::vector<BubblePlace> bubble_places(const LevelSource& lv);

// Who a message is about: "FILE:LINE (TITLE)", or "FILE (TITLE)" for line 0.
std::string level_named(const LevelSource& lv, int line = 0);

// Every rule the level breaks on its own (record, title, the form of its
// passwords, its picture), one message each, "FILE:LINE (TITLE): rule".
// Without `art` (or without a source for its map) the picture rules are skipped.
std::vector<std::string> check_level(const LevelSource& lv, const LevelArt* art);

// The lists from the levels' positions (the team-only levels at team positions
// 12, 18, ..., one every 6; one that needs more one-player levels before it than
// there are waits, with a note), and each password once in its list. Every
// broken rule goes into `faults`.
void make_level_lists(const std::vector<LevelSource>& levels, LevelLists& lists, std::vector<std::string>& notes,
                      std::vector<std::string>& faults);

// Reads every *.txt of `dir` and checks each level and the lists. False when a
// source cannot be read (`error`) or any rule is broken (`out.faults`, and all
// of them, a line each, in `error`).
bool check_levels(const std::filesystem::path& dir, const LevelArt* art, CheckedLevels& out, std::string& error);

}  // namespace assetc
