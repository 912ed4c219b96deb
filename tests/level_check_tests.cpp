// The level rules: a small level that keeps them all, the same level broken one
// rule at a time, and the game's own levels.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "frame/program.h"
#include "game_levels.h"
#include "host/headless/headless_host.h"
#include "levels/level_data.h"
#include "pc/machine.h"
#include "pilot/game_script.h"
#include "pilot/pilot.h"
#include "state/game_state.h"
#include "tools/compilers/assetc/level_blocks.h"
#include "tools/compilers/assetc/level_check.h"
#include "tools/compilers/assetc/levels.h"
#include "tools/compilers/assetc/source_text.h"
#include "tools/compilers/assetc/sprites.h"
#include "tools/compilers/assetc/tilemaps.h"

namespace {

namespace fs = std::filesystem;

// The small level's map, drawn as in a level file; the fixture makes map 2 of it
// with tile 1 for '#' (solid, colour 140), tile 2 for ',' (drawn but not solid,
// colour 5) and tile 0 (no picture) for '.'. Rows are 12 pixels, columns 16:
//   row 2 (pixel rows 24 to 35): a shelf at x 272 to 319;
//   row 8 (pixel rows 96 to 107): a floor at x 0 to 111 and another at 192 to 319;
//   rows 10, 11: walls at x 128 to 143 and 160 to 175, row 12 the ledge between
//     them at x 144 to 159 (a slot too narrow for a cab);
//   row 13: a post at x 32 to 47 standing on row 14, the bottom floor (pixel row 168).
const std::string kDrawing =
    "look harbour\n"
    "row  0 ,,,,,,,,,,,,,,,,,,,,\n"
    "row  1 ....................\n"
    "row  2 .................###  # a shelf under the top\n"
    "row  3 ....................\n"
    "row  4 ....................\n"
    "row  5 ....................\n"
    "row  6 ....................\n"
    "row  7 ....................\n"
    "row  8 #######.....########  # the floors\n"
    "row  9 ....................\n"
    "row 10 ........#.#.........\n"
    "row 11 ........#.#.........\n"
    "row 12 .........#..........\n"
    "row 13 ..#.................\n"
    "row 14 ####################\n"
    "row 15 ....................\n";

class LevelRules : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("level_check_test_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    for (int t : {1, 2}) {
      assetc::Sprite& s = sprites_[static_cast<size_t>(t)];
      s.defined = true;
      s.width = 16;
      s.height = 12;
      s.pixels.assign(16 * 12, t == 1 ? 140 : 5);
    }
    maps_.assign(assetc::kTileMaps * 320, 0);
    given_.assign(assetc::kTileMaps, false);
    given_[2] = true;
    std::istringstream rows(kDrawing);
    for (std::string key, cells, rest; rows >> key;) {
      int r = 0;
      if (key != "row") {
        std::getline(rows, rest);
        continue;
      }
      rows >> r >> cells;
      std::getline(rows, rest);
      for (int c = 0; c < 20; ++c)
        maps_[static_cast<size_t>(2 * 320 + r * 20 + c)] = cells[c] == '#' ? 1 : cells[c] == ',' ? 2 : 0;
    }
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The faults of the one level `text` in a fresh directory.
  std::vector<std::string> faults_of(const std::string& text) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::ofstream(dir_ / "l.txt") << text;
    assetc::CheckedLevels checked;
    std::string error;
    const bool ok = assetc::check_levels(dir_, &art_, checked, error);
    EXPECT_EQ(ok, checked.faults.empty()) << error;
    return checked.faults;
  }

  fs::path dir_;
  assetc::SpriteSet sprites_{};
  std::vector<uint8_t> maps_;
  std::vector<bool> given_;
  assetc::LevelArt art_{&sprites_, &maps_, &given_};
};

// Cab 1 starts with its corner at (40, 60), cab 2 at (234, 60): both in the air.
const std::string kGood =
    "one 1\n"
    "team 1\n"
    "password ABCD\n"
    "team_password AB\n"
    "title GOOD LEVEL\n"
    "map 2\n"
    "routes_left 1\n"
    "wind 0\n"
    "start1 1792 2987\n"
    "start2 8000 2987\n"
    "water 7360 0\n"
    "platform 0 112 128 20 40 60 1\n"
    "platform 192 320 128 200 220 240 2\n"
    "cargo man route 0 100 1 100\n" +
    kDrawing;

std::string repeat(const std::string& line, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += line;
  return s;
}

// The small good level with `from` replaced by `to`, or `to` added at the end
// when `from` is empty. False when `from` is not in it.
bool edit_good(const std::string& from, const std::string& to, std::string& text) {
  text = kGood;
  if (from.empty()) {
    text += to;
    return true;
  }
  const size_t at = text.find(from);
  if (at == std::string::npos) return false;
  text.replace(at, from.size(), to);
  return true;
}

int line_number(const std::string& text, const std::string& piece) {
  const size_t at = text.find(piece);
  return at == std::string::npos ? -1 : 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
}

TEST_F(LevelRules, TheSmallLevelKeepsEveryRule) {
  EXPECT_EQ(faults_of(kGood), std::vector<std::string>{});
  // So do levels at the ends of each range.
  std::string ends = kGood;
  ends.replace(ends.find("routes_left 1"), 13, "routes_left 3");
  ends.replace(ends.find("water 7360 0"), 12, "water 8128 -2");
  ends.replace(ends.find("wind 0"), 6, "wind 2");
  ends.replace(ends.find("title GOOD LEVEL"), 16, "title ABCDEFGHIJKLMNOPQRS\ntitle ' ! ?\ntitle GOOD LEVEL");
  ends.replace(ends.find("password ABCD"), 13, "password ABCDEFGHIJ0123456789");
  // The girl waits on platform 1 from the last x that keeps her bubble on the screen.
  ends.replace(ends.find("platform 192 320 128 200 220 240 2"), 34, "platform 192 320 128 303 220 240 2");
  ends += repeat("cargo girl route 1 100 0 100\n", 2);
  // Labels are places + 1, and 6 from the sixth place on.
  for (int label : {3, 4, 5, 6, 6, 6, 6}) ends += "platform 192 320 128 200 220 240 " + std::to_string(label) + "\n";
  ends += repeat("creature bird 100 32\n", 4);
  ends += "cargo stone 0\nneeds stone_on bird\n";
  EXPECT_EQ(faults_of(ends), std::vector<std::string>{});
}

// Each case breaks one rule of the small level; the one fault it gives names the
// level (file, the line at fault, title) and the rule.
TEST_F(LevelRules, EachBrokenRuleIsNamed) {
  struct Case {
    std::string from, to;  // `from` replaced by `to`; `to` added at the end when `from` is empty
    const char* says;
    bool at_line;  // the message points at the line holding `to`
  };
  const std::string platform0 = "platform 0 112 128 20 40 60 1\n";
  const std::string platform1 = "platform 192 320 128 200 220 240 2\n";
  const std::string man = "cargo man route 0 100 1 100\n";
  std::string eight_more;  // platforms 2 to 9, labelled as their places ask
  for (int label : {3, 4, 5, 6, 6, 6, 6, 6})
    eight_more += "platform 0 112 128 20 40 60 " + std::to_string(label) + "\n";
  const Case cases[] = {
      // The record's ranges.
      {"platform 192 320 128 200 220 240 2\ncargo man route 0 100 1 100\n", "cargo man route 0 100 0 100\n",
       "1 platforms; a level has 2 to 9", false},
      {"", eight_more, "10 platforms; a level has 2 to 9", false},
      {"routes_left 1", "routes_left 0", "routes_left 0; it is 1 to 3", true},
      {"routes_left 1", "routes_left 2", "no more than the 1 passenger routes", true},
      {"routes_left 1\n", "routes_left 4\n" + repeat("cargo man route 0 100 1 100\n", 3),
       "routes_left 4; it is 1 to 3 and no more than the 4 passenger routes", true},
      {"wind 0", "wind 3", "wind 3; 0 none, 1 to the left, 2 to the right", true},
      {"water 7360 0", "water 5535 0", "water level 5535; 5536 to 8128", true},
      {"water 7360 0", "water 8129 0", "water level 8129", true},
      {"water 7360 0", "water 7360 1", "water speed 1; 0 (still), -1 or -2", true},
      {"water 7360 0", "water 7360 -3", "water speed -3", true},
      {"", repeat("cargo man route 0 100 1 100\n", 15), "16 cargo entries; the cargo table holds 1 to 15", false},
      {"", repeat("creature bird 100 32\n", 5), "5 creatures; the creature table holds at most 4", false},
      // Platforms and what stands on them.
      {platform0, "platform 0 112 128 20 40 60 7\n", "platform 0: label 7; labels are 1 to 6", true},
      {platform0, "platform 0 112 128 20 40 60 0\n", "platform 0: label 0", true},
      {platform0, "platform 0 112 128 120 40 60 1\n", "platform 0: appear_x 120 is off the platform (x 0 to 112)",
       true},
      {platform0, "platform 0 112 128 20 -1 60 1\n", "platform 0: wait_x -1 is off", true},
      {platform0, "platform 0 112 128 20 40 113 1\n", "platform 0: anchor_x 113 is off", true},
      {"cargo man route 0 100 1 100", "cargo man route 0 100 5 100",
       "a route goes to platform 5, a platform that does not exist (there are 2", true},
      {"", "cargo stone 2\n", "the stone lies on platform 2, a platform that does not exist", true},
      {"", "creature tree -1\n", "the tree stands on platform -1, a platform that does not exist", true},
      {"", "creature triopterus 3 60\n", "the triopterus stands on platform 3", true},
      {platform0, "platform 0 112 128 20 40 60 2\n",
       "platform 0: label 2, but its place in the list makes it 1 on the passengers' bubbles; a platform's label is "
       "its place + 1 (6 from the sixth on)",
       true},
      {"",
       "platform 192 320 128 200 220 240 3\nplatform 192 320 128 200 220 240 4\n"
       "platform 192 320 128 200 220 240 5\nplatform 192 320 128 200 220 240 5\n",
       "platform 5: label 5, but its place in the list makes it 6", false},
      // The bubbles of the passengers waiting on a platform, from where they appear.
      {platform1 + man, "platform 192 320 128 200 306 240 2\ncargo man route 1 100 0 100\n",
       "platform 1: the man's bubble, shown from appear_x 200 to wait_x 306, reaches x 320, cut by the screen's right "
       "edge; for the man both are 305 or less",
       true},
      {platform1 + man, "platform 192 320 128 304 220 240 2\n" + man + "cargo girl route 1 100 0 100\n",
       "platform 1: the girl's bubble, shown from appear_x 304 to wait_x 220, reaches x 320, cut by the screen's "
       "right edge; for the girl both are 303 or less",
       true},
      {"", "platform 272 320 32 280 280 300 3\ncargo granny route 2 100 0 100\ncargo girl route 2 100 0 100\n",
       "platform 2: the girl's bubble reaches pixel row -3, cut by the screen's top; for the girl the surface lies at "
       "pixel row 27 or lower",
       true},
      // The picture.
      // The picture, in the map's rows (row r is drawn at line 16 + r) and columns.
      {platform0, "platform 0 112 112 20 40 60 1\n",
       "platform 0: its surface at y 112 is the top of map row 7 (line 23), but the map is not solid there at "
       "columns 0 to 6 (x 0 to 111)",
       true},
      {platform0, "platform 0 112 124 20 40 60 1\n",
       "platform 0: its surface at y 124 is pixel row 93, inside map row 7 (line 23), but the map is not solid there "
       "at columns 0 to 6 (x 0 to 111)",
       true},
      {platform0, "platform 0 160 128 20 40 60 1\n",
       "platform 0: its surface at y 128 is the top of map row 8 (line 24), but the map is not solid there at "
       "columns 7 to 9 (x 112 to 159)",
       true},
      {platform0, "platform 0 128 224 20 40 60 1\n",
       "platform 0: a cab standing on it (pixel rows 148 to 167) meets solid pixels of map row 13 (line 29) at "
       "column 2 (x 32 to 47)",
       true},
      {platform0, "platform 144 160 192 150 152 154 1\n",
       "platform 0: no cab fits on it: nowhere along it are 31 columns free in pixel rows 124 to 143, in map rows "
       "10 to 11 (lines 26 to 27)",
       true},
      {platform0, "platform 0 112 16 20 40 60 1\n",
       "platform 0: its surface at y 16 (pixel row 12) leaves no room for a cab above it", true},
      {"start1 1792 2987", "start1 1792 4267",
       "cab 1 starts in solid pixels: its box (corner 40, 90, 31 x 20) holds 372, the first at (40, 96), in map "
       "row 8 (line 24), column 2",
       true},
      {"start2 8000 2987", "start2 8000 4267", "cab 2 starts in solid pixels: its box (corner 234, 90", true},
      {"map 2", "map 5", "map 5 is not among the tile maps", true},
      // Titles.
      {"", "title B\ntitle C\ntitle D\n", "the title has 4 lines; a title has 1 to 3", false},
      {"title GOOD LEVEL", "title GOOD LEVEL\ntitle ABCDEFGHIJKLMNOPQRST", "has 20 characters; a line has 1 to 19",
       false},
      {"title GOOD LEVEL", "title GOOD LEVEL\ntitle Good", "title character 'o' is not one of the font's letters",
       false},
      {"title GOOD LEVEL", "title GOOD LEVEL\ntitle GO.", "title character '.'", false},
      {"title GOOD LEVEL", "title GOOD LEVEL\ntitle  ", "the title line '' has 0 characters", false},
      // Passwords.
      {"password ABCD", "password ABC", "password 'ABC' must be 4 to 20 capitals and digits, not NONE", true},
      {"password ABCD", "password abcd", "password 'abcd' must be 4 to 20", true},
      {"password ABCD", "password NONE", "password 'NONE'", true},
      {"password ABCD", "password ABCDEFGHIJ0123456789X", "must be 4 to 20", true},
      {"team_password AB", "team_password A", "password 'A' must be 2 to 20 capitals, not NONE", true},
      {"team_password AB", "team_password AB1", "password 'AB1' must be 2 to 20 capitals", true},
      {"team_password AB\n", "", "no team_password for the team list", false},
      {"team_password AB", "team_password ABCD",
       "team password 'ABCD' is also the one-player password of l.txt; a password is used once in both lists", true},
      // What the pilot needs, the level has the things for (the need first, then what the level has).
      {"", "needs fruit\n", "needs fruit, but the level has no tree and no stone", true},
      {"", "needs fruit\ncargo stone 0\n", "needs fruit, but the level has no tree", true},
      {"", "needs fruit\ncreature tree 0\n", "needs fruit, but the level has no stone", true},
      {"", "needs stone_on bird\ncreature bird 100 32\n", "needs stone_on bird, but the level has no stone", true},
      {"", "needs stone_on triopterus\ncargo stone 0\n", "needs stone_on triopterus, but the level has no triopterus",
       true},
      {"", "needs stone_on dino\ncargo stone 0\ncreature bird 100 32\n",
       "needs stone_on dino, but the level has no dino", true},
      {"", "needs fruit\ncargo stone 0\ncreature tree 0\nneeds fruit\n", "needs fruit given twice", false},
      {"", "needs stone_on\ncargo stone 0\n",
       "needs stone_on: a level needs fruit, stone_on bird, stone_on triopterus or stone_on dino", true},
      {"", "needs water\ncargo stone 0\n", "needs water: a level needs fruit", true},
      {"", "needs stone_on  bird extra\ncargo stone 0\ncreature bird 100 32\n",
       "needs stone_on bird extra: a level needs", true},
      // The lists.
      {"one 1", "one 2", "the one-player list has no level at position 1 (the next is l.txt at 2)", false},
      {"one 1\n", "", "team-only level at team position 1", true},
  };
  for (const Case& c : cases) {
    std::string text;
    ASSERT_TRUE(edit_good(c.from, c.to, text)) << c.from;
    const std::vector<std::string> faults = faults_of(text);
    ASSERT_EQ(faults.size(), 1u) << c.says << ":\n" << ::testing::PrintToString(faults);
    const std::string& f = faults[0];
    EXPECT_NE(f.find(c.says), std::string::npos) << f;
    if (c.at_line && !c.to.empty()) {
      const std::string line = c.to.substr(0, c.to.find('\n'));
      EXPECT_EQ(f.rfind("l.txt:" + std::to_string(line_number(text, line)) + " (GOOD LEVEL): ", 0), 0u) << f;
    } else if (f.find("list has no level") == std::string::npos) {
      EXPECT_EQ(f.rfind("l.txt", 0), 0u) << f;
      EXPECT_NE(f.find("(GOOD LEVEL"), std::string::npos) << f;
    }
  }
}

// The map drawn in the file: its rows are kept with their lines, '#' cells and
// all; a drawing that is not whole is refused at the line at fault.
TEST_F(LevelRules, TheMapDrawingIsReadWhole) {
  std::ofstream(dir_ / "l.txt") << kGood;
  assetc::LevelSource lv;
  std::string error;
  ASSERT_TRUE(assetc::read_level(dir_ / "l.txt", lv, error)) << error;
  ASSERT_EQ(lv.map_rows.size(), 16u);
  EXPECT_EQ(lv.map_rows[8], "#######.....########");
  EXPECT_EQ(lv.map_row_lines[0], 16);
  EXPECT_EQ(lv.map_row_lines[15], 31);

  struct Case {
    std::string from, to;  // `from` replaced by `to`; `to` added at the end when `from` is empty
    const char* says;      // the error begins so, after "l.txt:"
  };
  const std::string row3 = "row  3 ....................\n";
  const Case cases[] = {
      {kDrawing, "", " no map drawn (a look line and rows 0 to 15)"},
      {"row 15 ....................\n", "", " the map has 15 rows; it has 16, numbered 0 to 15"},
      {"", "row 16 ....................\n", "32: the map has rows 0 to 15 only"},
      {"look harbour\n", "", "15: row before the look line"},
      {"look harbour\n", "band 3\nlook harbour\n", "15: band before the look line"},
      {"", "look city\n", "32: look given twice"},
      {row3, "row  4 ....................\n", "19: row 3 expected next, not row 4"},
      {row3, "row  3 ...................\n", "19: row 3 has 19 cells; a row has 20"},
      {row3, "row  3 .......... ..........\n", "19: row N CELLS expected: 20 cells, no spaces"},
      {row3, "row  x ....................\n", "19: row N CELLS expected"},
      {row3, "row  3\n", "19: row N CELLS expected"},
      {"", "decr cloud 1 1\n", "32: unknown line 'decr'"},
  };
  for (const Case& c : cases) {
    std::string text;
    ASSERT_TRUE(edit_good(c.from, c.to, text)) << c.from;
    std::ofstream(dir_ / "l.txt") << text;
    assetc::LevelSource bad;
    EXPECT_FALSE(assetc::read_level(dir_ / "l.txt", bad, error)) << c.says;
    EXPECT_EQ(error.rfind(std::string("l.txt:") + c.says, 0), 0u) << error << "\n" << text;
  }
}

// Several broken rules in several levels: every one of them is named, and the
// level build refuses with the same messages.
TEST_F(LevelRules, TheBuildRefusesWithTheSameMessages) {
  std::string second = kGood;
  second.replace(second.find("one 1"), 5, "one 2");
  second.replace(second.find("team 1"), 6, "team 2");
  second.replace(second.find("title GOOD LEVEL"), 16, "title SECOND");
  second.replace(second.find("wind 0"), 6, "wind 9");
  second.replace(second.find("password ABCD"), 13, "password EFGH");  // the team password stays: twice in its list
  std::ofstream(dir_ / "a.txt") << kGood;
  std::ofstream(dir_ / "b.txt") << second;
  assetc::CheckedLevels checked;
  std::string checked_error;
  EXPECT_FALSE(assetc::check_levels(dir_, &art_, checked, checked_error));
  ASSERT_EQ(checked.faults.size(), 2u) << checked_error;
  EXPECT_NE(checked.faults[0].find("b.txt:8 (SECOND): wind 9"), std::string::npos) << checked.faults[0];
  EXPECT_NE(checked.faults[1].find("b.txt:4 (SECOND): password 'AB' used twice in its list (also a.txt)"),
            std::string::npos)
      << checked.faults[1];
  assetc::LevelBlocks blocks;
  std::string built_error;
  EXPECT_FALSE(assetc::build_levels(dir_, blocks, built_error, &art_));
  EXPECT_EQ(built_error, checked_error);
  EXPECT_EQ(checked_error, checked.faults[0] + "\n" + checked.faults[1]);
}

// A password means one level when typed on the menu, in either mode: a team
// password that is another level's one-player password is refused.
TEST_F(LevelRules, APasswordIsUsedOnceInBothLists) {
  std::string second = kGood;
  second.replace(second.find("one 1"), 5, "one 2");
  second.replace(second.find("team 1"), 6, "team 2");
  second.replace(second.find("title GOOD LEVEL"), 16, "title SECOND");
  second.replace(second.find("password ABCD"), 13, "password EFGH");
  second.replace(second.find("team_password AB"), 16, "team_password ABCD");
  std::ofstream(dir_ / "a.txt") << kGood;
  std::ofstream(dir_ / "b.txt") << second;
  assetc::CheckedLevels checked;
  std::string error;
  EXPECT_FALSE(assetc::check_levels(dir_, &art_, checked, error));
  EXPECT_EQ(error,
            "b.txt:4 (SECOND): team password 'ABCD' is also the one-player password of a.txt; a password is used once "
            "in both lists");
  // The other way round too: a one-player password that is an earlier level's team password.
  std::string first = kGood;
  first.replace(first.find("team_password AB"), 16, "team_password WXYZ");
  second.replace(second.find("team_password ABCD"), 18, "team_password CD");
  second.replace(second.find("password EFGH"), 13, "password WXYZ");
  std::ofstream(dir_ / "a.txt") << first;
  std::ofstream(dir_ / "b.txt") << second;
  EXPECT_FALSE(assetc::check_levels(dir_, &art_, checked, error));
  EXPECT_EQ(error,
            "a.txt:4 (GOOD LEVEL): team password 'WXYZ' is also the one-player password of b.txt; a password is used "
            "once in both lists");
}

// The game's own tiles and maps, as the build generated them.
class GameLevels : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(assetc::read_sprite_sources(art_ / "sprites", *sprites_, error)) << error;
    ASSERT_TRUE(assetc::build_tile_maps(art_ / "tilemaps", maps_, given_, error)) << error;
  }
  const fs::path assets_ = SKYFARE_ASSETS_DIR;
  const fs::path art_ = SKYFARE_GENERATED_ART;
  std::unique_ptr<assetc::SpriteSet> sprites_ = std::make_unique<assetc::SpriteSet>();
  std::vector<uint8_t> maps_;
  std::vector<bool> given_;
};

TEST_F(GameLevels, KeepEveryRule) {
  const assetc::LevelArt art{sprites_.get(), &maps_, &given_};
  assetc::CheckedLevels checked;
  std::string error;
  EXPECT_TRUE(assetc::check_levels(assets_ / "levels", &art, checked, error)) << error;
  EXPECT_EQ(checked.levels.size(), assetc::source_files(assets_ / "levels", ".txt").size());
  EXPECT_GE(checked.lists.one.size(), 8u);
}

// The picture the rules look at is the one the game draws: at the first frame of
// play of every level, solid where the background page is, pixel for pixel.
class GameLevelPicture : public GameLevels, public ::testing::WithParamInterface<test::GameLevel> {};

TEST_P(GameLevelPicture, TheRulesSeeThePictureTheGameDraws) {
  const test::GameLevel& l = GetParam();
  const std::string name = test::level_name(l);
  const bool ran = test::at_round_start(l, [&](pc::Machine& m) {
    const sky::GameState& g = sky::game;
    EXPECT_EQ(g.level_index, l.level) << name << ": the password led to the level";
    const int map = sky::LevelRecordView{g.level.data()}.map_offset() / assets::kMapBytes;
    const assetc::Canvas picture = assetc::draw_level_picture(*sprites_, maps_, map);
    int differ = 0, first_x = -1, first_y = -1;
    for (int y = 0; y < 192; ++y)
      for (int x = 0; x < 320; ++x) {
        if (assetc::solid_colour(picture.at(x, y)) == pilot::background_solid(m.vga(), x, y)) continue;
        if (differ++ == 0) first_x = x, first_y = y;
      }
    EXPECT_EQ(differ, 0) << name << " (map " << map << "): first at (" << first_x << ", " << first_y << ")";
  });
  EXPECT_TRUE(ran) << name << ": no round started";
}

INSTANTIATE_TEST_SUITE_P(GameLevels, GameLevelPicture, ::testing::ValuesIn(test::game_levels()),
                         test::level_test_name_of);

}  // namespace
