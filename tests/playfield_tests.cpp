// The play screen around the cabs: the wave line, the rain, the wind on a cab,
// and the status strip of both modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/sprite_format.h"
#include "display/sprites.h"
#include "display/timing.h"
#include "display/video.h"
#include "levels/level_data.h"
#include "play/cab_flight.h"
#include "play/effects.h"
#include "play/status.h"
#include "program_fixture.h"
#include "state/game_state.h"

namespace {

using sky::game;

constexpr int kWindByte = 12;  // of the level copy: 1 blows to the left, 2 to the right

class Playfield : public test::ProgramTest {
 protected:
  // The base SetUp has to come first, because it creates and binds the machine that play_screen
  // then switches to mode 0x13. The per-level state is cleared last, so that each test starts from
  // its default values.
  void SetUp() override {
    ProgramTest::SetUp();
    play_screen();
    game.per_level = sky::PerLevelState{};
  }
  // Four neighbouring pixels share one byte offset, one in each plane: x & 3 picks the plane and x
  // >> 2 the byte. A row takes 96 bytes, of which the 320 visible pixels use 80. Pixel (5, 2) is
  // plane 1, offset page + 193.
  uint8_t pixel(uint16_t page, int x, int y) {
    return m().vga().plane_byte(x & 3, static_cast<uint16_t>(page + y * 96 + (x >> 2)));
  }
};

// The wave line's three frames, colour 84 + digit, pixel 0 first.
const char* const kWaveFrames[3] = {
    "2222343332 2210000000 0012234333 2222222222 1111111111 3333333333 3332211111 1111122222 "
    "2223322110 0000002222 2343332221 0000000001 2234333222 2222222111 1111111333 3333333333 "
    "2211111111 1122222222 3322110000 0000122222 3433322210 0000000012 2343332222 2222221111 "
    "1111113333 3333333332 2111111112 2222343332 2210000000 0012234333 2222222222 1111111111",
    "2344443222 2222111111 1111111111 1111111111 2222233333 3334443333 3334444444 4444444444 "
    "4443332222 2222222234 4443222222 2111111111 1111111111 1111111222 2233333333 4443333333 "
    "4444444444 4444444444 3332222222 2222222344 4432222222 1111111111 1111111111 1111112222 "
    "2333333334 4433333334 4444444442 2344443222 2222111111 1111111111 1111111111 2222233333",
    "3333333333 3333322222 2222211122 2222222222 3333444444 4444433333 3334443333 4444444444 "
    "3333333333 3333333333 3333333333 3322222222 2211122222 2222222333 3444444444 4433333333 "
    "4443333444 4444444333 3333333333 3333333333 3333333333 3222222222 2111222222 2222223333 "
    "4444444444 4333333334 4433334443 3333333333 3333322222 2222211122 2222222222 3333444444",
};

// Turns a digit string into colour bytes and skips the spaces that only group the digits, so '2'
// becomes 86.
std::vector<uint8_t> wave_colours(const char* digits) {
  std::vector<uint8_t> row;
  for (const char* c = digits; *c; ++c)
    if (*c != ' ') row.push_back(static_cast<uint8_t>(84 + (*c - '0')));
  return row;
}

// Steps the wave line through 44 frames in a row and looks up which of the three patterns the
// surface row holds. The cycle is 21 frames long, so frame 22 shows pattern 2 again, and frames 43
// and 44 begin a third pass.
TEST_F(Playfield, WaveLineRunsItsFramesTwoOneZeroSevenFramesEach) {
  // Frames of the round (from 1) and the wave frame each shows.
  struct Span {
    int first, last, wave;
  };
  const Span spans[] = {{1, 7, 2}, {8, 14, 1}, {15, 21, 0}, {22, 28, 2}, {29, 35, 1}, {36, 42, 0}, {43, 44, 2}};
  std::vector<uint8_t> waves[3];
  for (int w = 0; w < 3; ++w) {
    waves[w] = wave_colours(kWaveFrames[w]);
    // An assertion that stops the test, since the comparison below indexes 320 entries of each
    // pattern.
    ASSERT_EQ(waves[w].size(), 320u);
  }
  // Rows 0 and 191 are the ends of the range checked here; their missing neighbour, -1 or 192, is
  // skipped further down.
  for (uint16_t row : {0, 172, 191}) {
    // The frame count in the spans starts at 1 for each row, so the wave's progress must start
    // over too. The cleared memory is what lets the neighbouring rows be tested for 0.
    game.per_level = sky::PerLevelState{};
    sky::clear_video_memory();
    game.water_row = row;
    for (const Span& s : spans) {
      for (int frame = s.first; frame <= s.last; ++frame) {
        sky::draw_wave_line();
        // Read before flip_pages at the end of the loop body, so that the pixels come from the
        // page just drawn on.
        const uint16_t page = sky::video.drawing_page;
        // Stays -1 when the row matches none of the patterns, which then fails against any
        // expected wave.
        int shown = -1;
        for (int w = 0; w < 3 && shown < 0; ++w) {
          bool same = true;
          for (int x = 0; x < 320 && same; ++x) same = pixel(page, x, row) == waves[w][static_cast<size_t>(x)];
          if (same) shown = w;
        }
        EXPECT_EQ(shown, s.wave) << "row " << row << ", frame " << frame;
        // Only the surface row is written.
        for (int y : {row - 1, row + 1}) {
          if (y < 0 || y > 191) continue;
          for (int x = 0; x < 320; ++x) ASSERT_EQ(pixel(page, x, y), 0) << "row " << y << ", frame " << frame;
        }
        sky::flip_pages();
      }
    }
  }
}

// Rain drops as (row, x) on a 384-pixel row: x 320 to 383 is the hidden margin.
struct Spot {
  int row, x;
};
// The inverse of put_drop: an offset counts bytes of four pixels, and the plane gives the pixel
// within the byte. Offset 1945 with plane 0 is row 20, byte 25, so x 100.
Spot spot_of(const sky::RainDrop& d) { return {d.drop_offset / 96, (d.drop_offset % 96) * 4 + d.drop_plane}; }
void put_drop(int i, Spot s) {
  game.rain[i].drop_offset = static_cast<uint16_t>(s.row * 96 + s.x / 4);
  game.rain[i].drop_plane = static_cast<uint16_t>(s.x % 4);
}

// Moves one drop per case and compares its new place. The position behaves like one running
// number, row * 384 + x, so a sideways step can change the row: drop 12 goes from (20, 1) down 3
// and left 3 to 23 * 384 - 2, which is (22, 382). Whether a drop has reached the water is judged
// after that carry, so (148, 0) with wind 1 ends at (149, 382) and falls on.
TEST_F(Playfield, RainFallsWithTheWindEvenDropsThreeAndOddDropsTwo) {
  constexpr int kWater = 150;
  struct Case {
    uint8_t wind;
    int drop;
    Spot from, to;  // `to` row -1: the drop reached the water row and starts again
  };
  const Case cases[] = {
      {1, 10, {20, 100}, {23, 97}},
      {1, 11, {20, 100}, {22, 98}},
      {2, 10, {20, 100}, {23, 103}},
      {2, 11, {20, 100}, {22, 102}},
      // Past a byte's edge, and past the row's end into the next row's start.
      {1, 12, {20, 1}, {22, 382}},
      {2, 13, {20, 383}, {23, 1}},
      {1, 15, {40, 321}, {42, 319}},
      // Just above the water row, and onto it.
      {1, 16, {146, 380}, {149, 377}},
      {2, 16, {146, 380}, {149, 383}},
      {2, 18, {146, 383}, {-1, 0}},
      {1, 20, {147, 3}, {-1, 0}},
      {2, 21, {148, 3}, {-1, 0}},
      {1, 23, {148, 0}, {149, 382}},
  };
  for (const Case& c : cases) {
    game.level[kWindByte] = c.wind;
    game.water_row = kWater;
    // The prediction of the restart place below holds only if no earlier drop takes a random
    // number in the same move, so the drops of the previous case must not linger near the water.
    for (auto& d : game.rain) d = sky::RainDrop{};
    put_drop(c.drop, c.from);
    const uint16_t from_offset = game.rain[c.drop].drop_offset;
    // Where a drop starts again: from the same random number the move will draw.
    const sky::RandomState saved = sky::random_state;
    const uint16_t r = sky::random(320 + kWater);
    // Puts the generator back, so that move_rain draws the number just seen in r.
    sky::random_state = saved;
    Spot expect = c.to;
    // One number covers both kinds of start: below 320 it is an x in row 0, from 320 on it is a
    // row at the windward edge. With r = 400 the drop starts in row 80, at x 319 for wind 1 or x 0
    // for wind 2.
    if (c.to.row < 0) expect = r < 320 ? Spot{0, r} : Spot{r - 320, c.wind == 1 ? 319 : 0};
    sky::move_rain();
    const Spot got = spot_of(game.rain[c.drop]);
    // The wind is cast to int because a stream prints a uint8_t as a character.
    EXPECT_EQ(got.row, expect.row) << "wind " << int(c.wind) << ", drop " << c.drop << " from " << c.from.row << ","
                                   << c.from.x;
    EXPECT_EQ(got.x, expect.x) << "wind " << int(c.wind) << ", drop " << c.drop << " from " << c.from.row << ","
                               << c.from.x;
    // The old offset is kept even when the drop starts again elsewhere.
    EXPECT_EQ(game.rain[c.drop].drop_prev_offset, from_offset);
  }
  // A drop starts again in row 0 or, lower down, at the edge the wind comes from.
  for (uint8_t wind : {1, 2}) {
    game.level[kWindByte] = wind;
    int at_edge = 0;
    for (int k = 0; k < 300; ++k) {
      // Uses the water row of 150 that the last case above left in the game state.
      sky::place_drop(0);
      const Spot s = spot_of(game.rain[0]);
      // Row 0 is allowed any visible x. An edge start that happens to fall in row 0 is skipped
      // here as well, which costs only one sample.
      if (s.row == 0 && s.x < 320) continue;
      ++at_edge;
      EXPECT_LT(s.row, kWater);
      EXPECT_EQ(s.x, wind == 1 ? 319 : 0) << "wind " << int(wind) << ", row " << s.row;
    }
    // Without this, the edge checks would pass even if no drop had ever started there.
    EXPECT_GT(at_edge, 0);
  }
}

// Flies a resting cab for one frame in each situation. In the air the wind adds 32 to vx in its
// direction and 16 to vy; landed, on the surface or under water the result is the same for both
// winds.
TEST_F(Playfield, WindPushesOnlyAFlyingCabInTheAir) {
  constexpr int16_t kWater = 150;
  struct Case {
    const char* where;
    uint8_t wind;
    int depth;  // py + 18 - water_row: below 0 in the air, 0 on the surface
    bool landed;
    int16_t vx, vy;  // after one frame from rest at x 3200
    int16_t x;
  };
  // The x values show that the step rounds down and not towards zero: a vx of -32 already moves
  // the cab one unit left to 3199, while +32 leaves it at 3200.
  const Case cases[] = {
      {"air", 0, -40, false, 0, 27, 3200},  {"air", 1, -40, false, -32, 43, 3199}, {"air", 2, -40, false, 32, 43, 3200},
      {"landed", 1, -40, true, 0, 0, 3200}, {"landed", 2, -40, true, 0, 0, 3200},  {"surface", 1, 0, false, 0, 0, 3200},
      {"surface", 2, 0, false, 0, 0, 3200}, {"water", 1, 6, false, 0, -21, 3200},  {"water", 2, 6, false, 0, -21, 3200},
  };
  for (const Case& c : cases) {
    game.per_level = sky::PerLevelState{};
    game.per_level.fade_step = 2;
    game.level[kWindByte] = c.wind;
    game.water_row = kWater;
    game.fuel = sky::kFullFuel;
    // The platform's third value is 112, two more than py + 18 = 110 of the landed cab at depth
    // -40.
    game.platforms[0] = sky::Platform{0, 319, static_cast<int16_t>(kWater - 40 + 2), 0, 0, 0, 1, -1};
    game.platforms[1].x_left = -1;
    sky::CabState& cab = game.cabs[0];
    cab = sky::CabState{};
    cab.landed_platform = c.landed ? 0 : -1;
    cab.px = 100;
    // Positions are held twice, in pixels and in 1/32 pixels, and both must agree: px 100 goes
    // with x 3200, and at depth -40 py 92 goes with y 2944.
    cab.x = 100 * 32;
    cab.py = static_cast<int16_t>(kWater - 18 + c.depth);
    cab.y = static_cast<int16_t>(cab.py * 32);
    sky::fly_cab(0);
    const std::string name = std::string(c.where) + ", wind " + std::to_string(c.wind);
    EXPECT_EQ(cab.vx, c.vx) << name;
    EXPECT_EQ(cab.vy, c.vy) << name;
    EXPECT_EQ(cab.x, c.x) << name;
  }
}

class Strip : public Playfield {
 protected:
  void SetUp() override {
    Playfield::SetUp();
    prepare();
  }
  // A round's strip values before anything of them is drawn.
  void prepare() {
    game.per_level = sky::PerLevelState{};
    sky::clear_video_memory();
    game.water_row = 172;
    game.lives = 3;
    game.multiplier = 12;
    game.score = 123456;
    game.fuel = 500;  // an empty bar, left as it is
    game.level[assets::level_record::kRoutesLeft] = 7;
    game.per_level.fare_meter_reset = 255;
    for (auto& cab : game.cabs) cab = sky::CabState{};
  }
  // Copies the strip's 8 rows of 320 pixels row by row, so index i is x = i % 320 in row i / 320;
  // the failure message below relies on this order.
  std::vector<uint8_t> strip() {
    std::vector<uint8_t> px;
    for (int row = 0; row < 8; ++row)
      for (int x = 0; x < 320; ++x) px.push_back(pixel(sky::video.status_base, x, row));
    return px;
  }
};

// Lets update_status draw the strip, keeps a copy, then builds the expected strip from single
// sprites in the same video memory and compares the two. The second cab carries cargo in both
// layouts, so the one-player case also proves that its icon and label stay off the strip.
TEST_F(Strip, DigitsAndCargoLandAtTheirModesPlaces) {
  struct Layout {
    uint16_t players;
    int16_t lives, score, routes, icon, label, fare, multiplier, icon2, label2;
  };
  for (const Layout l :
       {Layout{1, 33, 118, 177, 224, 208, 244, 290, 0, 0}, Layout{2, 33, 114, 169, 215, 199, 232, 305, 258, 274}}) {
    prepare();
    game.player_count = l.players;
    game.cabs[0].cargo_icon = assets::cargo_icon::kGirl;
    game.cabs[0].destination_label = 3;
    game.cabs[0].fare = 1234;
    game.cabs[0].icon_shown = -1;
    game.cabs[1].cargo_icon = assets::cargo_icon::kMan;
    game.cabs[1].destination_label = 5;
    game.cabs[1].fare = 987;
    game.cabs[1].icon_shown = -1;
    sky::force_status_redraw();
    for (int f = 0; f < 6; ++f) sky::update_status();
    const std::vector<uint8_t> drawn = strip();

    // The same strip composed from the layout.
    sky::clear_video_memory();
    // Digit sprites start at 204 and stand 6 pixels apart, so "03" at x 33 puts sprite 204 at 33
    // and sprite 207 at 39. The strings carry their leading zeros, since those are drawn too.
    auto number = [](const char* digits, int16_t x) {
      for (int k = 0; digits[k]; ++k) sky::draw_sprite(static_cast<uint16_t>(204 + digits[k] - '0'), x + 6 * k, 194);
    };
    number("03", l.lives);
    number("123456", l.score);
    number("07", l.routes);
    sky::draw_sprite(178 + 2, l.icon, 193);
    sky::draw_sprite(183 + 3, l.label, 193);
    if (l.players == 2) {
      sky::draw_sprite(191 + 1, l.icon2, 193);
      sky::draw_sprite(196 + 5, l.label2, 193);
    }
    // Player 1's fare in both modes; the 987 of the second cab must not appear while the first one
    // is occupied.
    number("1234", l.fare);
    number("12", l.multiplier);
    const std::vector<uint8_t> expect = strip();
    int wrong = 0, first = -1;
    for (size_t i = 0; i < expect.size(); ++i) {
      if (drawn[i] == expect[i]) continue;
      if (first < 0) first = static_cast<int>(i);
      ++wrong;
    }
    EXPECT_EQ(wrong, 0) << l.players << " player(s): first at x " << first % 320 << ", strip row " << first / 320;
  }
}

TEST_F(Strip, FareMeterShowsPlayerOnesFareFirst) {
  struct Case {
    uint16_t players;
    uint16_t icon1, fare1, icon2, fare2;
    uint8_t reset;  // the meter still to be reset
    uint16_t shown;
  };
  namespace icon = assets::cargo_icon;
  // The fares 777 and 444 belong to empty cabs and must never be shown. An expected 9999 equals no
  // fare in the table, so it stands for a meter left alone.
  const Case cases[] = {
      {2, icon::kMan, 1100, icon::kGirl, 1600, 0, 1100},  // both carry: player 1's
      {2, icon::kGranny, 2500, icon::kEmpty, 444, 0, 2500},
      {2, icon::kEmpty, 777, icon::kGirl, 1600, 0, 1600},  // player 1 empty: player 2's
      {2, icon::kEmpty, 777, icon::kEmpty, 444, 255, 0},   // both empty: 0000 once
      {2, icon::kEmpty, 777, icon::kEmpty, 444, 0, 9999},  // and then it stays
      {1, icon::kEmpty, 777, icon::kGirl, 1600, 0, 9999},  // one player: the other cab is not looked at
      {1, icon::kEmpty, 777, icon::kGirl, 1600, 255, 0},
  };
  for (const Case& c : cases) {
    prepare();
    game.player_count = c.players;
    sky::force_status_redraw();
    // Has to follow prepare, which sets the reset flag to 255 and would hide the cases that need
    // 0.
    game.per_level.fare_meter_reset = c.reset;
    game.per_level.score_shown = game.score;
    game.cabs[0].cargo_icon = c.icon1;
    game.cabs[0].fare = c.fare1;
    game.cabs[1].cargo_icon = c.icon2;
    game.cabs[1].fare = c.fare2;
    // The icons, like the score above, are marked as already shown, so the single update_status
    // call has no change of theirs to deal with.
    for (auto& cab : game.cabs) cab.icon_shown = static_cast<int16_t>(cab.cargo_icon);
    sky::update_status();
    EXPECT_EQ(game.per_level.fare_shown, c.shown)
        << c.players << " player(s), cargo " << c.icon1 << " and " << c.icon2 << ", reset " << int(c.reset);
  }
}

}  // namespace
