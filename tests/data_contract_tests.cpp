// The constant data as the program reads it is what the asset compiler made of
// the sources: every level of both lists built by the program against its
// source, the high-score table, and each sound block and scene script under
// the name the program knows it by.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "actors/actor_tables.h"
#include "assets/assets.h"
#include "assets/level_format.h"
#include "assets/scene_lengths.h"
#include "assets/sound_table.h"
#include "assets/sprite_format.h"
#include "frontend/frontend.h"
#include "frontend/high_scores.h"
#include "levels/level_data.h"
#include "play/level_build.h"
#include "play/scenes.h"
#include "program_fixture.h"
#include "sound/sound.h"
#include "state/game_state.h"
#include "tools/compilers/assetc/level_check.h"
#include "tools/compilers/assetc/levels.h"
#include "tools/compilers/assetc/scenes.h"
#include "tools/compilers/assetc/sounds.h"
#include "tools/compilers/assetc/source_text.h"
#include "tools/compilers/assetc/texts.h"
#include "tools/compilers/assetc/tilemaps.h"

namespace {

namespace fs = std::filesystem;
namespace kv = assets::kind_value;
namespace lf = assets::level_format;
using sky::game;

// The checks compile the source files during the test with the asset compiler's own functions,
// then compare the outcome with what the program's tables and game state hold. The fixture
// compiles levels and tile maps afresh for each of its tests. The level test walks both lists,
// building one level at a time into the global game state and checking it there before the next
// build replaces it. The sound and scene tests do without the fixture: they walk the program's
// tables, find each source by name and compare bytes.
const fs::path kAssets = SKYFARE_ASSETS_DIR;
const fs::path kArt = SKYFARE_GENERATED_ART;  // the palette, sprites and tile maps the build drew

// Both ends are passed to std::equal, so spans of different length compare unequal instead of one
// being read past its end. Two empty ones are equal.
bool same_bytes(std::span<const uint8_t> a, const std::vector<uint8_t>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

class DataContract : public test::ProgramTest {
 protected:
  // A failed ASSERT here keeps the test body from running, so no test works with half-compiled
  // levels or maps.
  void SetUp() override {
    ProgramTest::SetUp();
    std::string error;
    ASSERT_TRUE(assetc::check_levels(kAssets / "levels", nullptr, levels_, error)) << error;
    ASSERT_TRUE(assetc::build_tile_maps(kArt / "tilemaps", maps_, given_, error)) << error;
  }

  // Builds level `index` of a list as a round starts it and compares what the
  // program holds with the level's source.
  void expect_built_as_written(uint16_t players, uint16_t index, const assetc::LevelSource& lv) {
    const std::string name = lv.file + (players == 2 ? " in the team list" : " in the one-player list");
    // build_level takes no arguments: the list and the level are chosen through these two fields,
    // which must be set before the call.
    game.player_count = players;
    game.level_index = index;
    sky::build_level();
    const sky::LevelRecordView record{game.level.data()};

    EXPECT_EQ(record.map_offset(), assets::map_offset(lv.map)) << name;
    // maps_ holds the maps in one run of bytes. The compare is as long as the game's tile map, so
    // a full map has to follow this offset.
    const auto map_at = maps_.begin() + assets::map_offset(lv.map);
    EXPECT_TRUE(std::equal(game.per_level.tile_map.begin(), game.per_level.tile_map.end(), map_at)) << name;
    EXPECT_EQ(record.routes_left(), lv.routes_left) << name;
    EXPECT_EQ(record.wind(), lv.wind) << name;
    EXPECT_EQ(game.level[assets::level_record::kReserved], lv.reserved) << name;
    EXPECT_EQ(record.p1_start_x(), lv.p1x) << name;
    EXPECT_EQ(record.p1_start_y(), lv.p1y) << name;
    EXPECT_EQ(record.p2_start_x(), lv.p2x) << name;
    EXPECT_EQ(record.p2_start_y(), lv.p2y) << name;
    EXPECT_EQ(record.water_speed(), lv.water_speed) << name;
    // The height is scaled first, then capped, and only then divided by 32 to give a row: a capped
    // height of 100 lies in row 3.
    EXPECT_EQ(game.water_row, std::min(lf::scale_y(lv.water), lf::kWaterLimit) >> 5) << name;
    // The x start is used unscaled, while the y start below goes through scale_y before its centre
    // offset is taken off.
    EXPECT_EQ(game.cabs[0].x, lv.p1x - lf::kCabCentreX) << name;
    EXPECT_EQ(game.cabs[1].y, lf::scale_y(lv.p2y) - lf::kCabCentreY) << name;

    // The title, as the intro draws it.
    std::vector<uint8_t> title;
    // Each line is opened by a centre code and closed by a line code, the last one by the end code
    // instead. Lines AB and C thus become seven bytes: centre, A, B, line, centre, C, end.
    for (size_t t = 0; t < lv.title.size(); ++t) {
      title.push_back(assets::text_code::kCentre);
      title.insert(title.end(), lv.title[t].begin(), lv.title[t].end());
      title.push_back(t + 1 < lv.title.size() ? assets::text_code::kLine : assets::text_code::kEnd);
    }
    const sky::LevelData data = sky::LevelData::program();
    // The title's offset comes from the record under test, so it must be known to lie inside the
    // image before subspan is taken.
    ASSERT_LE(record.title() + title.size(), data.image().size()) << name;
    EXPECT_TRUE(same_bytes(data.image().subspan(record.title(), title.size()), title)) << name;
    const uint8_t* password = sky::password_of(players, index);
    ASSERT_NE(password, nullptr) << name;
    EXPECT_EQ(reinterpret_cast<const char*>(password), players == 2 ? lv.team_password : lv.password) << name;

    // The table is ended by a negative x_left or by its own size. The size is tested first, so a
    // full table is not read past its last entry.
    size_t platforms = 0;
    while (platforms < sky::kMaxPlatforms && game.platforms[platforms].x_left >= 0) ++platforms;
    ASSERT_EQ(platforms, lv.platforms.size()) << name;
    for (size_t k = 0; k < platforms; ++k) {
      const sky::Platform& p = game.platforms[k];
      const assetc::LevelSource::Platform& w = lv.platforms[k];
      // Packed into vectors, the fields are compared at once and a mismatch prints them all. Of
      // the source's values only y is scaled.
      EXPECT_EQ((std::vector<int>{p.x_left, p.x_right, p.surface_y, p.appear_x, p.wait_x, p.anchor_x, p.label}),
                (std::vector<int>{w.x_left, w.x_right, lf::scale_y(w.y), w.appear_x, w.wait_x, w.anchor_x, w.label}))
          << name << ", platform " << k;
    }

    // Strictly less, because the slot after the last cargo must exist: the next check reads the
    // end mark there.
    ASSERT_LT(lv.cargo.size(), static_cast<size_t>(sky::kCargoSlots)) << name;
    EXPECT_EQ(game.cargo[lv.cargo.size()].kind, sky::kNoKind) << name;
    for (size_t k = 0; k < lv.cargo.size(); ++k) {
      const sky::CargoSlot& s = game.cargo[k];
      const assetc::LevelSource::Cargo& w = lv.cargo[k];
      const uint16_t kind = w.kind == kv::kMan      ? sky::cargo_kind::kMan
                            : w.kind == kv::kGranny ? sky::cargo_kind::kGranny
                            : w.kind == kv::kGirl   ? sky::cargo_kind::kGirl
                                                    : sky::cargo_kind::kStone;
      EXPECT_EQ(s.kind, kind) << name << ", cargo " << k;
      // A stone is checked by its home platform and has no route compared, so the walk below is
      // skipped for it.
      if (kind == sky::cargo_kind::kStone) {
        EXPECT_EQ(s.home_platform, w.home) << name << ", cargo " << k;
        continue;
      }
      std::vector<int> route;
      // The slot holds an offset into the image, where the route lies as two-byte words. Three
      // stops are read at +0, +2 and +4, and the end mark is met at +6. The mark is tested
      // unsigned, the stops are taken signed.
      for (uint32_t at = s.route; data.word(at) != lf::kEndMark; at += 2) route.push_back(data.signed_word(at));
      EXPECT_EQ(route, w.route) << name << ", cargo " << k;
    }

    ASSERT_LT(lv.creatures.size(), static_cast<size_t>(sky::kCreatureSlots)) << name;
    EXPECT_EQ(game.creatures[lv.creatures.size()].kind, sky::kNoKind) << name;
    for (size_t k = 0; k < lv.creatures.size(); ++k) {
      const sky::CreatureSlot& s = game.creatures[k];
      const assetc::LevelSource::Creature& w = lv.creatures[k];
      const std::string which = name + ", creature " + std::to_string(k);
      switch (w.kind) {
        case kv::kTree:
          EXPECT_EQ(s.kind, sky::creature_kind::kTree) << which;
          EXPECT_EQ(s.platform, w.words[0]) << which;
          // The expected reference is read from a fixed place in the image, not from the tree's
          // own source words.
          EXPECT_EQ(s.list_ref, data.word(lf::kFruitListRef)) << which << ": the shared fruit list";
          break;
        case kv::kBird:
          EXPECT_EQ(s.kind, sky::creature_kind::kBird) << which;
          EXPECT_EQ(s.reload_delay, sky::scale_time(static_cast<int16_t>(w.words[1]))) << which;
          EXPECT_EQ(s.vx, w.words[2]) << which;
          break;
        case kv::kDino:
          EXPECT_EQ(s.kind, sky::creature_kind::kDino) << which;
          // Source positions count steps of 32, so 3 becomes 96. For y the product is scaled
          // before 704 is taken off; the other order would give a different result.
          EXPECT_EQ(s.x, w.words[0] * 32) << which;
          EXPECT_EQ(s.y, sky::scale_y(static_cast<int16_t>(w.words[1] * 32)) - 704) << which;
          break;
        default:
          EXPECT_EQ(s.kind, sky::creature_kind::kTriopterus) << which;
          EXPECT_EQ(s.platform, w.words[0]) << which;
          // The speed is the source's less a quarter, rounded down, and then negated: 10 gives 10
          // - 2 = 8, so -8.
          EXPECT_EQ(s.vx, -(w.words[2] - (w.words[2] >> 2))) << which;
          break;
      }
    }
  }

  // The two lists inside hold indexes into its levels, not the levels themselves.
  assetc::CheckedLevels levels_;
  std::vector<uint8_t> maps_;
  std::vector<bool> given_;
};

TEST_F(DataContract, EveryLevelIsBuiltAsItsSourceSays) {
  // The sources fill the game: every level it plays is built, none is left over.
  ASSERT_EQ(levels_.lists.one.size(), assets::level_format::kOnePlayerLevels);
  ASSERT_EQ(levels_.lists.team.size(), assets::level_format::kTeamLevels);
  for (const auto& [players, list] : {std::pair{1, &levels_.lists.one}, std::pair{2, &levels_.lists.team}}) {
    // Stops the test before a level is asked for that the program's list does not have.
    ASSERT_EQ(game.level_count[players - 1], list->size());
    for (size_t k = 0; k < list->size(); ++k)
      expect_built_as_written(static_cast<uint16_t>(players), static_cast<uint16_t>(k), levels_.levels[(*list)[k]]);
  }
}

TEST_F(DataContract, TheBuiltInHighScoresAreTheSourcesLines) {
  std::vector<uint8_t> compiled;
  std::string error;
  ASSERT_TRUE(assetc::build_high_score_table(kAssets / "texts" / "high_scores.txt", compiled, error)) << error;
  ASSERT_TRUE(same_bytes(assets::built_in_high_scores.bytes(), compiled));
  // The source's lines, SCORE NAME, as the program's table reads them.
  assetc::SourceLines src(kAssets / "texts" / "high_scores.txt", assetc::SourceLines::Comments::kWholeLine);
  ASSERT_TRUE(src.open(error)) << error;
  sky::HighScoreTable table = sky::built_in_high_score_table();
  int p = 0;
  for (std::string line; src.next(line); ++p) {
    ASSERT_LT(p, sky::kHighScoreEntries);
    // Only the first blank divides the line, so a name may contain blanks itself: "500 ANN LEE"
    // gives the score 500 and the name ANN LEE.
    const size_t blank = line.find(' ');
    std::string score = line.substr(0, blank), bad;
    std::vector<uint8_t> name;
    ASSERT_TRUE(assetc::encode_text(line.substr(blank + 1), name, bad)) << line;
    // The table's fields have fixed widths: names are filled with blanks on the right, scores on
    // the left.
    name.resize(sky::kHighScoreNameSize, ' ');
    score.insert(0, sky::kHighScoreScoreSize - score.size(), ' ');
    EXPECT_EQ(table.name_text(p), std::string(name.begin(), name.end())) << line;
    EXPECT_EQ(table.score_text(p), score) << line;
  }
  // The check inside the loop catches too many lines, this one too few.
  EXPECT_EQ(p, sky::kHighScoreEntries);
}

// The program plays each row's block under that row's id.
TEST(SoundContract, EachRowsBlockIsTheOneCompiledFromItsSource) {
  std::string error;
  for (const assets::SoundRow& row : assets::sound_table) {
    const fs::path file = kAssets / "sounds" / (std::string(row.name) + ".txt");
    // Stays empty when the row has no source file, so such a row must have an empty block; it is
    // not passed over.
    std::vector<uint8_t> compiled;
    if (fs::exists(file)) {
      ASSERT_TRUE(assetc::compile_sound(file, compiled, error)) << error;
    }
    EXPECT_TRUE(same_bytes(sky::sound_block(row.id), compiled)) << row.name;
  }
}

// The program runs each scene's script from the source of that scene's name.
TEST(SceneContract, EachScenesScriptIsTheOneCompiledFromItsSource) {
  std::string error;
  // One id indexes both tables, so scene_lengths must keep the order of scene_table for the name
  // to lead to the right source.
  for (size_t id = 0; id < sky::scene_table.size(); ++id) {
    const char* name = assets::scene_lengths[id].name;
    const fs::path file = kAssets / "scenes" / (std::string(name) + ".txt");
    std::vector<uint8_t> compiled = {0xFF, 0xFF};  // no script yet: an empty actor table
    if (fs::exists(file)) {
      ASSERT_TRUE(assetc::compile_scene(file, compiled, error)) << error;
    }
    EXPECT_TRUE(same_bytes(sky::scene_table[id].script->bytes(), compiled)) << name;
  }
}

}  // namespace
