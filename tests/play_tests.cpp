// Cab flight against a background of our own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "display/video.h"
#include "play/cab_flight.h"
#include "play/status.h"
#include "program_fixture.h"
#include "state/game_state.h"

namespace {

using sky::game;

class FlightTest : public test::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    play_screen();
    game.per_level = sky::PerLevelState{};
    game.water_row = 200;
    game.fuel = sky::kFullFuel;
    game.platforms[0] = sky::Platform{0, 319, kFloor, 0, 0, 0, 1, -1};
    game.platforms[1].x_left = -1;
    // Solid from the floor row down.
    sky::set_map_mask(0x0F);
    for (int y = kFloor; y < 192; ++y)
      for (int b = 0; b < 80; ++b)
        m().poke(sky::kVideoSegment, static_cast<uint16_t>(sky::video.background_page + y * 96 + b), 130);
  }
  // A cab at rest whose box bottom is `rows` above the floor.
  void place(int rows) {
    sky::CabState& cab = game.cabs[0];
    cab = sky::CabState{};
    cab.landed_platform = -1;
    cab.px = 100;
    cab.x = static_cast<int16_t>(cab.px * 32);
    cab.py = static_cast<int16_t>(kFloor - 20 - rows);
    cab.y = static_cast<int16_t>(cab.py * 32);
  }
  // Frames until the cab lands (positive) or crashes (negative).
  int fall() {
    for (int frame = 1; frame < 2000; ++frame) {
      sky::fly_cab(0);
      if (game.per_level.fade_step < 0) return -frame;
      if (game.cabs[0].landed_platform == 0) return frame;
    }
    return 0;
  }
  static constexpr int16_t kFloor = 180;
};

TEST_F(FlightTest, FreeFallCrashesAfterTheFramesOfItsDifficulty) {
  struct Case {
    uint16_t difficulty;
    int crash_frames;
  };
  for (const Case c : {Case{2, 52}, Case{1, 86}, Case{0, 115}}) {
    game.difficulty = c.difficulty;
    bool landed = false, crashed = false;
    // From rest at every height: hitting the floor after that many frames or more crashes.
    for (int rows = 2; rows < 120; rows += 3) {
      place(rows);
      game.per_level.fade_step = 2;
      int frames = 0;
      while (game.cabs[0].impact == 0 && frames < 1000) {
        sky::fly_cab(0);
        ++frames;
      }
      const bool crash = game.per_level.fade_step < 0;
      EXPECT_EQ(crash, frames >= c.crash_frames) << "difficulty " << c.difficulty << ", " << frames << " frames";
      landed = landed || !crash;
      crashed = crashed || crash;
    }
    EXPECT_TRUE(landed && crashed);
  }
}

TEST_F(FlightTest, LandingNeedsTheBottomOnTheSurfaceAndTheCentreOverThePlatform) {
  game.difficulty = 0;
  game.per_level.fade_step = 2;
  place(10);
  ASSERT_GT(fall(), 0);
  EXPECT_EQ(game.cabs[0].py + 20, kFloor);
  EXPECT_EQ(game.cabs[0].vx, 0);
  EXPECT_EQ(game.cabs[0].vy, 0);
  // Over the floor but past the platform's right end (centre column at px + 16): only a bounce.
  game.platforms[0].x_right = 110;
  place(10);
  game.cabs[0].px = 95;  // centre 111
  game.cabs[0].x = static_cast<int16_t>(95 * 32);
  for (int f = 0; f < 200; ++f) sky::fly_cab(0);
  EXPECT_EQ(game.cabs[0].landed_platform, -1);
}

TEST_F(FlightTest, BouncesHalveAndReverseAndOnlyTheNextPixelIsProbed) {
  // A wall from column 200 on, above the floor.
  sky::set_map_mask(0x0F);
  for (int y = 0; y < kFloor; ++y)
    for (int b = 50; b < 80; ++b)
      m().poke(sky::kVideoSegment, static_cast<uint16_t>(sky::video.background_page + y * 96 + b), 130);
  game.per_level.fade_step = 2;
  game.difficulty = 0;
  sky::CabState& cab = game.cabs[0];
  struct Case {
    int16_t vx;       // towards the wall, 1/2048 pixel per frame
    int16_t bounced;  // vx after the hit
  };
  for (const Case c : {Case{100, -50}, Case{67, -34}, Case{2048, -1024}, Case{6144, -3072}}) {
    place(60);
    // The box's right edge (px + 25) two pixels short of the wall, with a fraction.
    cab.px = 200 - 25 - 2;
    cab.x = static_cast<int16_t>(cab.px * 32 + 7);
    cab.vx = c.vx;
    int frames = 0;
    while (cab.vx > 0 && frames < 40000) {
      cab.vy = 0;
      cab.y = static_cast<int16_t>(cab.py * 32);
      sky::fly_cab(0);
      ++frames;
    }
    EXPECT_EQ(cab.vx, c.bounced) << c.vx;
    EXPECT_EQ(cab.impact, static_cast<uint16_t>(std::abs(2 * c.bounced))) << c.vx;
    // Blocked moving right: the whole pixel is kept and the fraction lost. At 3
    // pixels a frame the cab has already gone up to 2 pixels into the wall.
    EXPECT_EQ(cab.x % 32, 0) << c.vx;
    EXPECT_EQ(cab.px + 25, c.vx > 4096 ? 201 : 199) << c.vx;
  }
  // Blocked moving up: one pixel below the previous whole pixel.
  place(60);
  for (int b = 0; b < 80; ++b)
    m().poke(sky::kVideoSegment, static_cast<uint16_t>(sky::video.background_page + 20 * 96 + b), 130);
  cab.py = 21;
  cab.y = static_cast<int16_t>(21 * 32 + 5);
  cab.vy = -1000;
  sky::fly_cab(0);
  EXPECT_EQ(cab.y, 22 * 32);
  EXPECT_EQ(cab.vy, 486) << "(-(-1000 + 27)) >> 1";
  EXPECT_EQ(cab.impact, 972);
}

TEST_F(FlightTest, LandedCabsIgnoreLeftRightAndDown) {
  game.per_level.fade_step = 2;
  place(4);
  ASSERT_GT(fall(), 0);
  const auto before = game.cabs[0];
  using K = sky::ControlState::Kind;
  game.per_level.controls.at(K::kLeft, 0) = 0xFF;
  game.per_level.controls.at(K::kDown, 0) = 0xFF;
  for (int f = 0; f < 20; ++f) sky::fly_cab(0);
  EXPECT_EQ(game.cabs[0].x, before.x);
  EXPECT_EQ(game.cabs[0].y, before.y);
  EXPECT_EQ(game.cabs[0].landed_platform, 0);
  game.per_level.controls.at(K::kUp, 0) = 0xFF;
  sky::fly_cab(0);
  EXPECT_EQ(game.cabs[0].landed_platform, -1) << "up takes off";
  EXPECT_EQ(game.cabs[0].vy, -70);
}

TEST_F(FlightTest, FuelPerFrame) {
  game.per_level.fade_step = 2;
  place(60);
  int16_t f0 = game.fuel;
  sky::fly_cab(0);
  EXPECT_EQ(f0 - game.fuel, 3) << "1 always, 2 more flying in the air";
  using K = sky::ControlState::Kind;
  game.per_level.controls.at(K::kUp, 0) = 0xFF;
  f0 = game.fuel;
  sky::fly_cab(0);
  EXPECT_EQ(f0 - game.fuel, 6) << "3 more when climbing";
}

TEST_F(FlightTest, FloatsOnTheWaterRow) {
  game.water_row = 150;
  game.per_level.fade_step = 2;
  place(60);
  for (int f = 0; f < 600; ++f) sky::fly_cab(0);
  EXPECT_EQ(game.cabs[0].py, 150 - 18);
  EXPECT_EQ(game.cabs[0].vy, 0);
}

}  // namespace

#include "play/effects.h"

namespace {

class StripTest : public test::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    play_screen();
    game.per_level = sky::PerLevelState{};
    game.player_count = 1;
    game.lives = 3;
    game.multiplier = 1;
    game.score = 0;
    game.fuel = sky::kFullFuel;
    for (auto& cab : game.cabs) cab.icon_shown = -1;
    game.per_level.fare_meter_reset = 255;
    sky::force_status_redraw();
  }
  uint8_t strip(int x, int row) {
    return m().vga().plane_byte(x & 3, static_cast<uint16_t>(sky::video.status_base + row * 96 + (x >> 2)));
  }
};

TEST_F(StripTest, OneOfScoreCargoAndFarePerFrame) {
  // First frame: lives and score; the rest waits.
  sky::update_status();
  EXPECT_EQ(game.per_level.lives_shown, 3);
  EXPECT_EQ(game.per_level.score_shown, 0u);
  EXPECT_EQ(game.per_level.routes_shown, 99) << "routes wait for a later frame";
  EXPECT_EQ(game.per_level.multiplier_shown, 12);
  // Second: routes and player 1's cargo (which then ends the frame).
  sky::update_status();
  EXPECT_NE(game.per_level.routes_shown, 99);
  EXPECT_EQ(game.cabs[0].icon_shown, 0);
  EXPECT_EQ(game.per_level.fare_shown, 9999);
  // Third: fare meter (0000 at level start) and multiplier.
  sky::update_status();
  EXPECT_EQ(game.per_level.fare_shown, 0);
  EXPECT_EQ(game.per_level.fare_meter_reset, 0);
  EXPECT_EQ(game.per_level.multiplier_shown, 1);
  // A score change postpones the rest again.
  game.score = 1234;
  game.multiplier = 2;
  sky::update_status();
  EXPECT_EQ(game.per_level.score_shown, 1234u);
  EXPECT_EQ(game.per_level.multiplier_shown, 1);
  sky::update_status();
  EXPECT_EQ(game.per_level.multiplier_shown, 2);
  // The score is capped.
  game.score = 2000000;
  sky::update_status();
  EXPECT_EQ(game.score, 999999u);
}

TEST_F(StripTest, FuelBarColumns) {
  sky::update_status();
  EXPECT_EQ(game.per_level.fuel_bar_shown, 32);
  for (int col = 0; col < 32; ++col) EXPECT_EQ(strip(64 + col, 4), 50) << col;
  // Full from 22400; one column goes when the length drops.
  game.fuel = 22400;
  sky::update_status();
  EXPECT_EQ(game.per_level.fuel_bar_shown, 32);
  game.fuel = 22399;
  sky::update_status();
  EXPECT_EQ(game.per_level.fuel_bar_shown, 31);
  EXPECT_EQ(strip(64 + 31, 3), 0);
  EXPECT_EQ(strip(64 + 30, 3), 50);
  // 0 to 699 is an empty bar; only below 0 does the round end.
  game.fuel = 699;
  for (int k = 0; k < 40; ++k) sky::update_status();
  game.per_level.fade_step = 2;
  game.fuel = 0;
  sky::update_status();
  EXPECT_EQ(game.per_level.fade_step, 2);
  game.fuel = -5;
  sky::update_status();
  EXPECT_EQ(game.fuel, -1);
  EXPECT_EQ(game.per_level.fade_step, -2);
}

TEST_F(StripTest, WaveLineStepsItsFrameOnEverySeventhCall) {
  game.water_row = 100;
  auto wave_byte = [&] { return m().vga().plane_byte(0, static_cast<uint16_t>(sky::video.drawing_page + 100 * 96)); };
  // The timer starts at 0: the first call steps at once, then every seventh, frames 2, 1, 0, 2, ...
  std::vector<uint16_t> frames;
  for (int call = 1; call <= 22; ++call) {
    sky::draw_wave_line();
    frames.push_back(game.per_level.surface_frame);
    if (call == 1) {
      EXPECT_EQ(wave_byte(), 87) << "frame 2 starts with colour 87";
    }
    if (call == 8) {
      EXPECT_EQ(wave_byte(), 86) << "frame 1 starts with colour 86";
    }
  }
  std::vector<uint16_t> expect;
  for (int call = 1; call <= 22; ++call) expect.push_back(call < 8 ? 2 : call < 15 ? 1 : call < 22 ? 0 : 2);
  EXPECT_EQ(frames, expect);
}

TEST_F(StripTest, RainDropsFallOnlyAboveTheWater) {
  game.level[12] = 1;  // wind to the left
  for (uint16_t row : {100, 191}) {
    game.water_row = row;
    sky::reset_rain();
    const int drops = std::min(row + 2, 193);
    for (int i = 0; i < 193; ++i) {
      if (i < drops) {
        EXPECT_LT(game.rain[i].drop_offset, row * 96) << i;
      } else {
        EXPECT_EQ(game.rain[i].drop_prev_offset, 0) << "only the first water_row + 2 drops move";
      }
    }
  }
}

TEST_F(StripTest, RisingWaterTintsTheOldRowOnBothPages) {
  // Water at row 100 rising one row every 64 frames (speed -1 every second frame).
  const int16_t level = 100 * 32;
  game.level[21] = static_cast<uint8_t>(level);
  game.level[22] = static_cast<uint8_t>(level >> 8);
  game.level[23] = 0xFF;
  game.level[24] = 0xFF;
  game.water_row = game.prev_water_row = 100;
  sky::set_map_mask(0x0F);
  for (int b = 0; b < 80; ++b)
    m().poke(sky::kVideoSegment, static_cast<uint16_t>(sky::video.background_page + 99 * 96 + b), 5);
  for (int b = 0; b < 80; ++b)
    m().poke(sky::kVideoSegment, static_cast<uint16_t>(sky::video.background_page + 100 * 96 + b), 5);
  int frames = 0;
  while (game.water_row == 100 && frames < 200) {
    sky::water_step();
    sky::flip_pages();
    ++frames;
  }
  EXPECT_EQ(game.water_row, 99);
  EXPECT_EQ(frames, 2);
  sky::water_step();  // the pending second redraw
  const uint16_t row = static_cast<uint16_t>(100 * 96);
  EXPECT_EQ(m().vga().plane_byte(0, static_cast<uint16_t>(sky::video.background_page + row)), 5 | 0x40);
  EXPECT_EQ(m().vga().plane_byte(0, static_cast<uint16_t>(sky::video.drawing_page + row)), 5 | 0x40);
  EXPECT_EQ(m().vga().plane_byte(0, static_cast<uint16_t>(sky::video.shown_page + row)), 5 | 0x40);
}

}  // namespace
