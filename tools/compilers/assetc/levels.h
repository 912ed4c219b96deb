// Levels from their text sources: the level data image and the two password lists.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "assets/level_format.h"
#include "tools/compilers/assetc/sprites.h"

namespace assetc {

// Kind words as the level data stores them.
namespace level_kind = assets::kind_value;

// One level source as written, before any rule is checked; each entry keeps
// its line for messages.
struct LevelSource {
  struct Platform {
    int x_left, x_right, y, appear_x, wait_x, anchor_x, label;
    int line;
  };
  struct Cargo {
    uint16_t kind;
    int home;
    std::vector<int> route;  // platform, delay, platform, delay, ...
    int line;
  };
  struct Creature {
    uint16_t kind;
    std::vector<int> words;  // after the kind, as stored (a tree's fruit list is -1 here)
    int line;
  };

  std::string file;
  int one = 0, team = 0;
  std::string password, team_password;
  std::vector<std::string> title;
  std::vector<int> title_lines;
  int map = -1, routes_left = -1, wind = 0, reserved = 4;
  int p1x = 0, p1y = 0, p2x = 0, p2y = 0, water = 0, water_speed = 0;
  std::vector<Platform> platforms;
  std::vector<Cargo> cargo;
  std::vector<Creature> creatures;
  std::map<std::string, int> line_of;  // the line of each one-value key ("map", "water", ...)

  // "FIRST / SECOND": the title's lines.
  std::string title_text() const;
  // Passenger routes (cargo entries other than the stone).
  int routes() const;
  int line(const std::string& key) const;
};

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

// Reads one source; false with "file:line: why" for a line that cannot be read.
bool read_level(const std::filesystem::path& path, LevelSource& lv, std::string& error);

struct LevelBlocks {
  std::vector<uint8_t> image;
  std::vector<uint8_t> one_player_passwords;
  std::vector<uint8_t> team_passwords;
  int one_player_levels = 0, team_levels = 0;
  std::vector<int> maps_used;
  // Things worth knowing that stop nothing, such as a team-only level held back.
  std::vector<std::string> notes;
  // For previews: each level's file, map, platforms (pixels), cab corners and water row.
  struct Preview {
    std::string file;
    int map;
    struct Platform {
      int x_left, x_right, surface_y, label;
    };
    std::vector<Platform> platforms;
    int cab_x[2], cab_y[2];
    int water_row;
  };
  std::vector<Preview> previews;
};

// Checks the levels (check_levels in level_check.h) and builds their blocks.
bool build_levels(const std::filesystem::path& dir, LevelBlocks& out, std::string& error,
                  const LevelArt* art = nullptr);

}  // namespace assetc
