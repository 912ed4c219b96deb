// Cab flight against a background of our own.
#include <gtest/gtest.h>

#include "display/video.h"
#include "frame/game_state.h"
#include "play/cab_flight.h"
#include "play/status.h"
#include "program_fixture.h"

namespace {

using sky::game;

class FlightTest : public test::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    bios_mode_13h();
    sky::set_play_layout();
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
