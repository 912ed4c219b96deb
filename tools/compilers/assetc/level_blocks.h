// The level data image and the two password lists, from the level sources.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/compilers/assetc/level_check.h"

namespace assetc {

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
      int x_left, x_right, surface_y, label, appear_x, wait_x, anchor_x;
    };
    std::vector<Platform> platforms;
    int cab_x[2], cab_y[2];
    int water_row;
    std::vector<BubblePlace> bubbles;  // each waiting passenger's bubble at its furthest right
  };
  std::vector<Preview> previews;
};

// Checks the levels (check_levels in level_check.h) and builds their blocks.
bool build_levels(const std::filesystem::path& dir, LevelBlocks& out, std::string& error,
                  const LevelArt* art = nullptr);

}  // namespace assetc
