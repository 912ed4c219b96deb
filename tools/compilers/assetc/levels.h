// A level source as written: its record lines and where its map is drawn.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "assets/level_format.h"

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
  // What the pilot must do to win: "fruit", "stone_on bird", ... (the words after
  // `needs`, one space apart). Only the sources and the checks know it.
  struct Need {
    std::string what;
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
  std::vector<Need> needs;
  std::map<std::string, int> line_of;  // the line of each one-value key ("map", "water", "look", ...)
  // The map drawn in the file: its rows of 20 cells, top first, and the line of
  // each. The art generator makes the tile map from the drawing; the rules here
  // name its lines.
  std::vector<std::string> map_rows;
  std::vector<int> map_row_lines;

  // "FIRST / SECOND": the title's lines.
  std::string title_text() const;
  // Passenger routes (cargo entries other than the stone).
  int routes() const;
  int line(const std::string& key) const;
};

// Reads one source; false with "file:line: why" for a line that cannot be read.
// The map drawing's lines other than its rows (look, band, decor, sky, legend)
// are the art generator's: only their keys are known here.
bool read_level(const std::filesystem::path& path, LevelSource& lv, std::string& error);

}  // namespace assetc
