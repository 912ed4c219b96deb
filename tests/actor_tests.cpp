// Actors in situations built directly in GameState: passengers, the stone,
// items, bird, triopterus, dino and tree.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <vector>

#include "actors/actor_tables.h"
#include "assets/sprite_format.h"
#include "levels/level_data.h"
#include "play/level_build.h"
#include "program_fixture.h"
#include "state/game_state.h"

namespace {

using sky::CargoState;
using sky::CreatureState;
using sky::game;
namespace kv = assets::kind_value;
namespace icon = assets::cargo_icon;
namespace ck = sky::cargo_kind;
namespace ik = sky::item_kind;

// A small level data image: lists of words at known offsets.
class Image {
 public:
  Image() {
    bytes_.reserve(1 << 16);  // the tables keep a view of it
    words({0});               // offset 0 names nothing
  }
  // Appends the values as little-endian 16-bit words and returns the offset of the first; -1
  // becomes the bytes FF FF. The first list of a fresh image starts at offset 2. Lists must stay
  // within the reserved 65536 bytes, since growing past them would move the buffer under the
  // tables' view.
  uint16_t words(std::initializer_list<int> ws) {
    const auto at = static_cast<uint16_t>(bytes_.size());
    for (int w : ws) {
      bytes_.push_back(static_cast<uint8_t>(w));
      bytes_.push_back(static_cast<uint8_t>(w >> 8));
    }
    return at;
  }
  sky::LevelData data() const { return sky::LevelData(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

// Fruit numbers in the order the first level's tree drops them. A fruit's kind is its number minus
// 1 and its sprite 284 plus its number, so number 9 is kind 8 with sprite 293.
constexpr int kFruitOrder[9] = {1, 9, 6, 8, 7, 2, 5, 4, 3};

class ActorTest : public test::ProgramTest {
 protected:
  // Tests with a case table call this again for each case to start from the same state. The image
  // is not renewed by that, so lists from earlier cases stay in it and new ones are appended.
  void SetUp() override {
    ProgramTest::SetUp();
    game.per_level = sky::PerLevelState{};
    game.per_level.brightness = 300;
    game.player_count = 1;
    game.difficulty = 1;
    game.multiplier = 1;
    game.score = 0;
    game.fuel = 10000;
    set_water(200);
    set_routes_left(1);
    // The values follow the order of Platform's fields: this one spans columns 200 to 300 at row
    // 60, passengers appear at 280 and wait at 250, and 220 is its anchor. Its label is 1, one
    // more than its index.
    game.platforms[0] = sky::Platform{200, 300, 60, 280, 250, 220, 1, -1};
    game.platforms[1] = sky::Platform{0, 100, 100, 20, 50, 60, 2, -1};
    game.platforms[2] = sky::Platform{60, 250, 150, 220, 190, 100, 3, -1};
    game.platforms[3] = sky::Platform{-1, 0, 0, 0, 0, 0, 0, -1};
    away(0);
    away(1);
    sky::fill_actor_tables(image.data(), none(), none());
  }
  // The water height is kept twice and both must agree: as a pixel row, and in level bytes 21 and
  // 22 in 1/32 pixel, low byte first. Row 200 is 6400, stored as 0x00 and 0x19.
  static void set_water(int row) {
    game.water_row = static_cast<uint16_t>(row);
    const int level = row * 32;
    game.level[21] = static_cast<uint8_t>(level);
    game.level[22] = static_cast<uint8_t>(level >> 8);
  }
  static void set_routes_left(int n) { game.level[8] = static_cast<uint8_t>(n); }
  // A flying cab far from everything.
  static void away(int p) {
    sky::CabState& c = game.cabs[p];
    c = sky::CabState{};
    // A default CabState has landed_platform 0, which would mean standing on platform 0; -1 is
    // what makes it a flying cab.
    c.landed_platform = -1;
    place(p, 9000, -600);
  }
  // Sets the position in 1/32 pixel and its pixel copy together. The shift rounds down, so -600
  // becomes pixel -19, not -18.
  static void place(int p, int x, int y) {
    sky::CabState& c = game.cabs[p];
    c.x = static_cast<int16_t>(x);
    c.y = static_cast<int16_t>(y);
    c.px = static_cast<int16_t>(x >> 5);
    c.py = static_cast<int16_t>(y >> 5);
  }
  // Takes the column in pixels, unlike place(). The cab is 20 pixels high, so on platform 0 with
  // its surface at row 60 the corner is at row 40, or y 1280.
  static void land(int p, int platform, int px) {
    place(p, px * 32, (game.platforms[platform].surface_y - 20) * 32);
    game.cabs[p].landed_platform = static_cast<int16_t>(platform);
    game.cabs[p].vx = game.cabs[p].vy = 0;
  }
  // The level start: tables filled, first states entered, nothing drawn.
  void start(uint16_t cargo, uint16_t creatures) {
    sky::fill_actor_tables(image.data(), cargo, creatures);
    sky::run_creatures();
    sky::run_cargo();
    sky::clear_actor_sprites();
  }
  // An empty list, just the end mark; each call appends a new one to the image.
  uint16_t none() { return image.words({0xFFFF}); }
  uint16_t fruit_list() {
    return image.words({kv::fruit(1), kv::fruit(9), kv::fruit(6), kv::fruit(8), kv::fruit(7), kv::fruit(2),
                        kv::fruit(5), kv::fruit(4), kv::fruit(3), kv::kNone});
  }
  // The order matters to the expected numbers: stones move before the creatures look for them, and
  // an item released by a passenger or creature already makes its first move in the same frame.
  static void frame() {
    sky::run_cargo();
    sky::run_creatures();
    sky::run_items();
  }
  // Frames until `done` holds after a frame (-1 if not within `limit`).
  static int run_until(const std::function<bool()>& done, int limit = 5000) {
    // Frames count from 1 and the predicate is called once after each of them, so tests also use
    // it to record sprites or to put a stone back in place for the next frame.
    for (int f = 1; f <= limit; ++f) {
      frame();
      if (done()) return f;
    }
    return -1;
  }
  static int run_until_state(const sky::CargoSlot& s, CargoState state, int limit = 5000) {
    return run_until([&] { return s.behaviour == state; }, limit);
  }
  static int run_until_state(const sky::CreatureSlot& s, CreatureState state, int limit = 5000) {
    return run_until([&] { return s.behaviour == state; }, limit);
  }
  // A falling stone in cargo slot `slot`.
  static void fly_stone(int slot, int x, int y, int vx, int vy) {
    sky::CargoSlot& s = game.cargo[slot];
    s.kind = ck::kStone;
    s.behaviour = CargoState::kFlying;
    s.x = static_cast<int16_t>(x);
    s.y = static_cast<int16_t>(y);
    // A flying stone has its x speed in the field that serves a passenger as a delay or float
    // time, so the tests read it back from there.
    s.countdown = static_cast<int16_t>(vx);
    s.vy = static_cast<int16_t>(vy);
    s.sprite = 545;
  }

  Image image;
};

// --- passengers ---

TEST_F(ActorTest, PassengerAppearsAfterItsDelayWalksSevenFramesAPixelAndStands) {
  // A route is a list of platform and delay pairs ended by -1: the passenger appears on platform 0
  // after delay 100, and the platform of the next pair, 2, is its destination.
  const uint16_t route = image.words({0, 100, 2, 50, -1});
  // A cargo row is kind, platform and route offset; 0xFFFF in place of a kind ends the table.
  start(image.words({kv::kMan, 0, route, 0xFFFF}), none());
  const sky::CargoSlot& s = game.cargo[0];
  EXPECT_EQ(s.behaviour, CargoState::kDelay);
  EXPECT_EQ(s.countdown, 150) << "delay 100 is 150 frames";
  EXPECT_EQ(s.destination, 2);
  EXPECT_EQ(game.cargo[1].kind, sky::kNoKind);

  EXPECT_EQ(run_until_state(s, CargoState::kAppear), 150);
  EXPECT_EQ(game.platforms[0].occupant, 0);
  // Positions are top-left corners: the man is centred on appear_x 280 with a half width of 8, and
  // his height of 10 puts him on the surface at row 60.
  EXPECT_EQ(s.x, (280 - 8) * 32);
  EXPECT_EQ(s.y, (60 - 10) * 32);

  // Nine pictures of 7 frames, then waiting.
  std::vector<int16_t> shown;
  EXPECT_EQ(run_until([&] {
              shown.push_back(s.sprite);
              return s.behaviour == CargoState::kWaiting;
            }),
            64);
  // Index 0 to 6 show 411 and index 56 to 62 show 419; the 64th frame is the one that enters the
  // waiting state.
  for (int i = 0; i < 63; ++i) EXPECT_EQ(shown[i], 411 + i / 7) << i;

  // From appear_x 280 to wait_x 250: one pixel left every 7 frames, then the stand list.
  for (int f = 1; f <= 210; ++f) {
    frame();
    // The pixel steps fall on frames 1, 8, 15 and so on. Frame 210 gives 209 / 7 + 1 = 30 steps,
    // which takes the corner from 272 to 242, the man centred on wait_x 250. The nine walking
    // pictures advance with the steps.
    const int steps = (f - 1) / 7 + 1;
    ASSERT_EQ(s.x >> 5, 272 - steps) << f;
    ASSERT_EQ(s.sprite, 402 + (steps - 1) % 9) << f;
  }
  frame();
  EXPECT_EQ(s.x >> 5, 242);
  EXPECT_EQ(s.sprite, 377);
  // While waiting, aux turns 1 once the passenger has arrived and stands. The tests below wait for
  // this as well as the state, because the state alone is already set during the walk.
  EXPECT_EQ(s.aux, 1);
}

TEST_F(ActorTest, HailingWalkingToTheCabAndBoarding) {
  const uint16_t route = image.words({0, 1, 2, 50, -1});
  start(image.words({kv::kMan, 0, route, 0xFFFF}), none());
  const sky::CargoSlot& s = game.cargo[0];
  ASSERT_GT(run_until([&] { return s.behaviour == CargoState::kWaiting && s.aux == 1; }), 0);

  // A loaded cab is not hailed.
  land(0, 0, 230);
  game.cabs[0].cargo_icon = icon::kStone;
  frame();
  EXPECT_EQ(s.behaviour, CargoState::kWaiting);
  game.cabs[0].cargo_icon = icon::kEmpty;
  frame();
  ASSERT_EQ(s.behaviour, CargoState::kHailing);
  // The bubble names the destination: 268 plus the platform index, here 2.
  EXPECT_EQ(s.bubble_sprite, 268 + 2);
  EXPECT_EQ(run_until_state(s, CargoState::kApproaching), 140);
  EXPECT_EQ(s.bubble_sprite, sky::kNoSprite);
  // Reference point 16 pixels right of the cab corner: 250 - 16 = 234 walks to 230.
  EXPECT_EQ(run_until_state(s, CargoState::kRiding), 23);
  const sky::CabState& c = game.cabs[0];
  EXPECT_EQ(c.fare, 1100);
  EXPECT_EQ(c.min_fare, 300);
  EXPECT_EQ(c.cargo_icon, icon::kMan);
  // This is the label of platform 2, not its index.
  EXPECT_EQ(c.destination_label, 3);
  EXPECT_EQ(s.sprite, sky::kNoSprite);
  EXPECT_EQ(s.bonus_clock, 200);
  EXPECT_EQ(game.platforms[0].occupant, -1);
  // The fare falls one a frame to its minimum.
  for (int f = 0; f < 900; ++f) frame();
  EXPECT_EQ(c.fare, 300);
}

TEST_F(ActorTest, CallingWhenTheHailedCabLeaves) {
  struct Case {
    // Tells whether the cab is back on the platform by the time the 140 frames of calling are
    // over, which decides between hailing again and plain waiting.
    bool cab_back;
    CargoState after;
  };
  for (const Case k : {Case{false, CargoState::kWaiting}, Case{true, CargoState::kHailing}}) {
    SetUp();
    const uint16_t route = image.words({0, 1, 2, 50, -1});
    start(image.words({kv::kMan, 0, route, 0xFFFF}), none());
    const sky::CargoSlot& s = game.cargo[0];
    ASSERT_GT(run_until([&] { return s.behaviour == CargoState::kWaiting && s.aux == 1; }), 0);
    land(0, 0, 230);
    frame();
    ASSERT_EQ(s.behaviour, CargoState::kHailing);
    frame();
    // Done one frame after the hail began, so the passenger is caught in the middle of hailing.
    away(0);  // takes off and flies away
    frame();
    ASSERT_EQ(s.behaviour, CargoState::kCalling);
    EXPECT_EQ(s.bubble_sprite, 274);
    if (k.cab_back) land(0, 0, 230);
    EXPECT_EQ(run_until([&] { return s.behaviour != CargoState::kCalling; }), 140);
    EXPECT_EQ(s.behaviour, k.after);
  }
}

TEST_F(ActorTest, DeliveryPaysFareTimesMultiplierAndAQuickOneReleasesAToken) {
  struct Case {
    // Counts the frames of the ride including the one that delivers.
    int ride_frames;
    uint8_t multiplier;
    uint16_t difficulty;
    bool token;
  };
  // A token needs a ride shorter than the 200 frames of the bonus clock and a multiplier below the
  // limit of the difficulty. So 199 frames give one and 200 do not; at difficulty 1, with limit 9,
  // multiplier 8 gives one and 9 does not; at difficulty 0 the limit is already 3.
  const Case cases[] = {{10, 1, 1, true}, {199, 1, 1, true}, {200, 1, 1, false}, {10, 3, 0, false},
                        {10, 8, 1, true}, {10, 9, 1, false}, {950, 2, 2, false}};
  for (const Case& k : cases) {
    SetUp();
    game.multiplier = k.multiplier;
    game.difficulty = k.difficulty;
    game.score = 1000;
    sky::CargoSlot& s = game.cargo[0];
    // The ride is set up directly instead of being played from the hail, so its length in frames
    // is exact.
    s = sky::CargoSlot{};
    s.kind = ck::kMan;
    s.behaviour = CargoState::kRiding;
    s.aux = 0;
    s.destination = 2;
    s.bonus_clock = 200;
    game.cargo[1].kind = sky::kNoKind;
    sky::CabState& c = game.cabs[0];
    c.fare = 1100;
    c.min_fare = 300;
    c.cargo_icon = icon::kMan;
    c.destination_label = 3;
    // Runs one frame less than the ride, because the frame after landing also counts: ride_frames
    // 10 is nine frames in the air and one on the platform.
    for (int f = 1; f < k.ride_frames; ++f) frame();
    ASSERT_EQ(s.behaviour, CargoState::kRiding);
    land(0, 2, 150);
    frame();
    ASSERT_EQ(s.behaviour, CargoState::kLeaving) << k.ride_frames;
    // Ten frames leave a fare of 1090, so with multiplier 3 the score becomes 1000 + 3270 = 4270.
    // From 800 frames on the minimum of 300 is paid.
    const uint32_t fare = k.ride_frames <= 800 ? 1100 - k.ride_frames : 300;
    EXPECT_EQ(game.score, 1000 + fare * k.multiplier) << k.ride_frames;
    EXPECT_EQ(c.cargo_icon, icon::kEmpty);
    EXPECT_EQ(c.destination_label, 0);
    EXPECT_EQ(game.per_level.fare_meter_reset, 1);
    EXPECT_EQ(s.x, c.x + 8 * 32);
    EXPECT_EQ(s.y, (150 - 10) * 32);
    // Items are placed from slot 11 downwards, so the first one in an empty table is here.
    const sky::ItemSlot& token = game.items[11];
    EXPECT_EQ(token.sprite != sky::kNoSprite, k.token) << k.ride_frames << " frames, multiplier " << int(k.multiplier);
    if (k.token) {
      EXPECT_EQ(token.kind, ik::kMultiplierToken);
      EXPECT_EQ(token.sprite, 297);
      // Centred on the cab's centre, rising at 57, and already one frame on its way.
      EXPECT_EQ(token.x, c.x + 512 - 256);
      // The speed of -57 gains 3 in the token's first frame, and the token then moves by the
      // result, -54. In the position checks, 512 and 320 are half the cab's width and height, and
      // 256 is half an item's.
      EXPECT_EQ(token.vy, -57 + 3);
      EXPECT_EQ(token.y, c.y + 320 - 256 - 54);
    }
  }
}

TEST_F(ActorTest, ALegToItsOwnPlatformPaysAtOnceThenTheRouteEndsTheLevel) {
  game.multiplier = 2;
  // Both pairs name platform 0, so the cab already stands at the destination when the passenger
  // boards, and one more frame delivers him.
  const uint16_t route = image.words({0, 1, 0, 20, -1});
  start(image.words({kv::kMan, 0, route, 0xFFFF}), none());
  const sky::CargoSlot& s = game.cargo[0];
  ASSERT_GT(run_until([&] { return s.behaviour == CargoState::kWaiting && s.aux == 1; }), 0);
  land(0, 0, 226);
  ASSERT_GT(run_until_state(s, CargoState::kRiding), 0);
  frame();
  EXPECT_EQ(s.behaviour, CargoState::kLeaving);
  EXPECT_EQ(game.score, 1099u * 2) << "fare_start - 1, times the multiplier";
  EXPECT_NE(game.items[11].sprite, sky::kNoSprite) << "with a multiplier token";
  // Walks from 226 + 16 = 242 to appear_x 280, then vanishes in 57 frames.
  EXPECT_EQ(run_until_state(s, CargoState::kVanishing), 1 + 37 * 7);
  std::vector<int16_t> shown;
  EXPECT_EQ(run_until([&] {
              shown.push_back(s.sprite);
              return s.behaviour != CargoState::kVanishing;
            }),
            57);
  // Eight pictures of 7 frames, 420 to 427, fill 56 frames; on the 57th the state has already
  // changed.
  for (int i = 0; i < 56; ++i) EXPECT_EQ(shown[i], 420 + i / 7) << i;
  // The last pair: the route has run to its end.
  EXPECT_EQ(s.behaviour, CargoState::kDone);
  EXPECT_EQ(s.sprite, sky::kNoSprite);
  EXPECT_EQ(game.level[8], 0);
  EXPECT_EQ(game.per_level.level_done, 0xFE);
  EXPECT_EQ(game.per_level.fade_step, -2);
  EXPECT_EQ(game.per_level.brightness, 298);
}

TEST_F(ActorTest, RoutesLeftCountsDownAndTheLastEndsTheLevelEvenDuringAFadeOut) {
  struct Case {
    int routes_left, fade_step, brightness;
    int routes_after, level_done, fade_after, brightness_after;
  };
  // In the second case start_fade_out would change nothing, because fade_step is already -2, yet
  // the brightness is expected to drop from 100 to 98: finishing the last route lowers it whatever
  // the fade is doing. With no routes left the count stays at 0 instead of wrapping to 255.
  const Case cases[] = {
      {1, 0, 300, 0, 0xFE, -2, 298}, {1, -2, 100, 0, 0xFE, -2, 98},  // a crash's fade-out already runs
      {1, 2, 50, 0, 0xFE, -2, 48},                                   // during the fade-in
      {2, 0, 300, 1, 0, 0, 300},     {0, 0, 300, 0, 0, 0, 300},      // more passengers than required routes
  };
  for (const Case& k : cases) {
    SetUp();
    set_routes_left(k.routes_left);
    game.per_level.fade_step = static_cast<int16_t>(k.fade_step);
    game.per_level.brightness = static_cast<int16_t>(k.brightness);
    const uint16_t route = image.words({1, 5, 2, 5, -1});
    const uint16_t cargo = image.words({kv::kGirl, 0, route, 0xFFFF});
    const uint16_t creatures = none();
    sky::fill_actor_tables(image.data(), cargo, creatures);
    // Offsets are in bytes, so 4 skips the first pair's two words. The pair (2, 5) is followed by
    // the end mark, so there is no next destination and the first run finishes the passenger.
    game.cargo[0].route = static_cast<uint16_t>(route + 4);  // at the last pair
    frame();
    EXPECT_EQ(game.cargo[0].behaviour, CargoState::kDone);
    EXPECT_EQ(game.level[8], k.routes_after);
    EXPECT_EQ(game.per_level.level_done, k.level_done);
    EXPECT_EQ(game.per_level.fade_step, k.fade_after);
    EXPECT_EQ(game.per_level.brightness, k.brightness_after);
  }
}

TEST_F(ActorTest, RisingWaterFloodsAWaitingPassengerWhoFloatsForItsSwimTime) {
  struct Case {
    int kind_value;
    int height, water_height, swim_time;
    uint16_t water_kind;
  };
  const Case cases[] = {{kv::kMan, 10, 3, 700, ck::kManSwimming},
                        {kv::kGranny, 10, 5, 140, ck::kGrannySwimming},
                        {kv::kGirl, 14, 3, 1400, ck::kGirlSwimming}};
  for (const Case& k : cases) {
    SetUp();
    const uint16_t route = image.words({2, 1, 0, 50, -1});
    start(image.words({k.kind_value, 0, route, 0xFFFF}), none());
    const sky::CargoSlot& s = game.cargo[0];
    ASSERT_GT(run_until_state(s, CargoState::kWaiting), 0);
    // The water reaches the passenger's middle at this row, not one row lower.
    const int row = 150 - k.height + (k.height >> 1);
    set_water(row + 1);
    frame();
    ASSERT_EQ(s.behaviour, CargoState::kWaiting);
    set_water(row);
    frame();
    ASSERT_EQ(s.behaviour, CargoState::kPlunging) << k.kind_value;
    EXPECT_EQ(s.kind, k.water_kind);
    // The plunge starts a full height below the water line, for the man at row 155; he then comes
    // to float 3 pixels above it, at row 142.
    EXPECT_EQ(s.y, (row + k.height) * 32);
    EXPECT_EQ(game.platforms[2].occupant, -1);
    ASSERT_GT(run_until_state(s, CargoState::kFloating), 0);
    EXPECT_EQ(s.y, (row - k.water_height) * 32);
    EXPECT_EQ(run_until_state(s, CargoState::kSinking), k.swim_time);
    ASSERT_GT(run_until_state(s, CargoState::kDone), 0);
    EXPECT_EQ(s.sprite, sky::kNoSprite);
    EXPECT_EQ(game.level[8], 1) << "a lost route is not counted";
  }
}

TEST_F(ActorTest, AFlyingCabBumpsAPassengerIntoTheWaterAStandingOneDoesNot) {
  const uint16_t route = image.words({0, 1, 2, 50, -1});
  start(image.words({kv::kMan, 0, route, 0xFFFF}), none());
  const sky::CargoSlot& s = game.cargo[0];
  ASSERT_GT(run_until([&] { return s.behaviour == CargoState::kWaiting && s.aux == 1; }), 0);
  // Touching the passenger at 242..: standing there the cab is hailed, not a danger.
  land(0, 0, 236);
  frame();
  ASSERT_EQ(s.behaviour, CargoState::kHailing);
  // The cab keeps its position and merely counts as flying now, so being airborne is what turns
  // the touch into a bump.
  game.cabs[0].landed_platform = -1;
  // Kept to show that a bumped passenger starts falling where it stood, whereas a flooded one is
  // put below the water line at once.
  const int16_t y = s.y;
  frame();
  EXPECT_EQ(s.behaviour, CargoState::kPlunging);
  EXPECT_EQ(s.kind, ck::kManSwimming);
  EXPECT_EQ(s.y, y) << "falls from where it stood";
}

TEST_F(ActorTest, AnEmptyCabFloatingAnywhereRescuesASwimmerForAFixedFare) {
  struct Case {
    int kind_value;
    bool rescued;
    uint16_t fare;
  };
  // The fare is the same as the minimum fare below, so a rescue fare does not fall during the
  // ride.
  for (const Case k : {Case{kv::kMan, true, 300}, Case{kv::kGirl, true, 400}, Case{kv::kGranny, false, 0}}) {
    SetUp();
    const uint16_t route = image.words({2, 1, 0, 50, -1});
    start(image.words({k.kind_value, 0, route, 0xFFFF}), none());
    const sky::CargoSlot& s = game.cargo[0];
    ASSERT_GT(run_until_state(s, CargoState::kWaiting), 0);
    set_water(140);
    ASSERT_GT(run_until_state(s, CargoState::kFloating), 0);
    // The cab sits 2 of its 20 pixels deep in the water, on a column away from the swimmer, to
    // show that the distance does not matter.
    place(0, 40 * 32, (140 - 18) * 32);  // far to the left, resting on the water
    frame();
    if (!k.rescued) {
      EXPECT_EQ(s.behaviour, CargoState::kFloating);
      // One frame of her 140 has passed in the check above, so 139 remain.
      EXPECT_EQ(run_until_state(s, CargoState::kSinking), 139);
      continue;
    }
    ASSERT_EQ(s.behaviour, CargoState::kHailingInWater);
    // The destination is platform 0, so the bubble is 268 + 0.
    EXPECT_EQ(s.bubble_sprite, 268);
    EXPECT_EQ(run_until_state(s, CargoState::kSwimmingToCab), 140);
    ASSERT_GT(run_until_state(s, CargoState::kRiding), 0);
    EXPECT_EQ(game.cabs[0].fare, k.fare);
    EXPECT_EQ(game.cabs[0].min_fare, k.fare);
    EXPECT_EQ(s.kind, k.kind_value == kv::kMan ? ck::kMan : ck::kGirl) << "back in its land form";
    EXPECT_EQ(game.cabs[0].destination_label, 1);
  }
}

// --- stone ---

TEST_F(ActorTest, StonePickedUpByAnEmptyCabAndDroppedAtTwiceTheCabsSpeed) {
  struct Case {
    int vx, vy;
    int16_t stone_vx, stone_vy;
  };
  // Cab speeds are in 1/2048 pixel and stone speeds in 1/32 pixel per frame, so dividing by 64
  // would keep the speed and dividing by 32 doubles it: 2048, one pixel a frame, becomes 64, two
  // pixels. The division rounds down, which gives -4 for -100 but 3 for 100, and -1 for -31 but 0
  // for 31.
  const Case cases[] = {
      {0, 0, 0, 0}, {2048, -1024, 64, -32}, {-100, 100, -4, 3}, {-31, 31, -1, 0}, {6144, -6144, 192, -192}};
  for (const Case& k : cases) {
    SetUp();
    start(image.words({kv::kStone, 2, 0, 0xFFFF}), none());
    sky::CargoSlot& s = game.cargo[0];
    // The stone lies centred on the platform's anchor_x of 100 and is 11 pixels high.
    EXPECT_EQ(s.x, (100 - 8) * 32);
    EXPECT_EQ(s.y, (150 - 11) * 32);
    frame();
    EXPECT_EQ(s.sprite, 544);
    // A loaded cab passes it by.
    place(0, s.x, s.y);
    game.cabs[0].cargo_icon = icon::kMan;
    frame();
    EXPECT_EQ(s.behaviour, CargoState::kLying);
    game.cabs[0].cargo_icon = icon::kEmpty;
    frame();
    ASSERT_EQ(s.behaviour, CargoState::kCarried);
    EXPECT_EQ(game.cabs[0].cargo_icon, icon::kStone);
    EXPECT_EQ(game.cabs[0].destination_label, assets::kStoneSign);
    EXPECT_EQ(s.sprite, sky::kNoSprite);
    place(0, 5000, 2000);
    game.cabs[0].vx = static_cast<int16_t>(k.vx);
    game.cabs[0].vy = static_cast<int16_t>(k.vy);
    // Without the fire control the stone stays in the cab; the drop needs the control word set on
    // the next line but one.
    frame();
    EXPECT_EQ(s.behaviour, CargoState::kCarried);
    game.per_level.controls.at(sky::ControlState::kFire, 0) = 0xFF;
    frame();
    ASSERT_EQ(s.behaviour, CargoState::kFlying);
    EXPECT_EQ(s.countdown, k.stone_vx);
    EXPECT_EQ(s.vy, k.stone_vy);
    // The stone starts 8 pixels right of and 4.5 pixels below the cab's corner, and it does not
    // move yet in the frame that drops it, even when its speed is not 0.
    EXPECT_EQ(s.x, 5000 + 256);
    EXPECT_EQ(s.y, 2000 + 144);
    EXPECT_EQ(s.sprite, 545);
    EXPECT_EQ(game.cabs[0].cargo_icon, icon::kEmpty);
  }
}

TEST_F(ActorTest, StoneComesToRestOnThePlatformEdgeColumns) {
  struct Case {
    int centre;
    bool rests;
  };
  // Platform 2 spans columns 60 to 250. Both end columns hold the stone's centre, and one column
  // further on either side it falls past.
  for (const Case k : {Case{59, false}, Case{60, true}, Case{250, true}, Case{251, false}}) {
    SetUp();
    // fly_stone overwrites the end mark in slot 0, so slot 1 has to end the table.
    game.cargo[1].kind = sky::kNoKind;
    // Starts 3 pixels above its resting height without speed, so whether it lands depends on the
    // column alone.
    fly_stone(0, (k.centre - 8) * 32, (150 - 11 - 3) * 32, 0, 0);
    const sky::CargoSlot& s = game.cargo[0];
    run_until([&] { return s.behaviour != CargoState::kFlying; }, 500);
    EXPECT_EQ(s.behaviour, k.rests ? CargoState::kLying : CargoState::kDone) << k.centre;
    if (k.rests) {
      EXPECT_EQ(s.y, (150 - 11) * 32);
    }
  }
}

TEST_F(ActorTest, StoneIsLostBeyondTheSides) {
  struct Case {
    int x, vx;
    bool lost;
  };
  // The limits are reached after the move: -500 - 12 = -512 is 16 pixels left of the screen, the
  // stone's full width, and 10200 + 40 = 10240 is column 320. One unit less on either side keeps
  // it. The upward speed keeps platforms out of it.
  for (const Case k : {Case{-500, -12, true}, Case{-500, -11, false}, Case{10200, 40, true}, Case{10200, 39, false}}) {
    SetUp();
    game.cargo[1].kind = sky::kNoKind;
    fly_stone(0, k.x, 0, k.vx, -50);
    frame();
    EXPECT_EQ(game.cargo[0].behaviour == CargoState::kDone, k.lost) << k.x << " " << k.vx;
  }
}

// --- items ---

TEST_F(ActorTest, ItemLandsUpToOneColumnBeyondTheRightEndAndLies560Frames) {
  struct Case {
    int centre;
    bool rests;
  };
  // The right limit is one column wider than the stone's: 251 still lands here, while a stone at
  // 251 is lost.
  for (const Case k : {Case{59, false}, Case{60, true}, Case{251, true}, Case{252, false}}) {
    SetUp();
    // spawn_item takes the centre of the item; the slot keeps its corner, 256 less.
    sky::spawn_item(ik::kFruit1, static_cast<int16_t>(k.centre * 32), (150 - 40) * 32, 0, 0);
    const sky::ItemSlot& it = game.items[11];
    ASSERT_EQ(it.sprite, 285);
    EXPECT_EQ(it.vy, -14);
    // A slot that was freed keeps its old behaviour value, so the sprite has to be looked at as
    // well to tell a landed item from a lost one.
    run_until([&] { return it.behaviour == sky::ItemState::kLying || it.sprite == sky::kNoSprite; }, 500);
    EXPECT_EQ(it.behaviour == sky::ItemState::kLying && it.sprite != sky::kNoSprite, k.rests) << k.centre;
    if (!k.rests) continue;
    EXPECT_EQ(it.y, (150 - 16) * 32);
    EXPECT_EQ(run_until([&] { return it.sprite == sky::kNoSprite; }), 560);
  }
}

TEST_F(ActorTest, CollectingItems) {
  struct Case {
    uint16_t kind;
    int16_t fuel;
    uint8_t multiplier;
    uint16_t difficulty;
    int16_t fuel_after;
    uint8_t multiplier_after;
  };
  // The first fruit is worth 3000 fuel and the ninth 10000, so 1000 becomes 4000 while 20000 +
  // 10000 stops at a full tank. The token adds 1 to a multiplier of 2, but at difficulty 0 a
  // multiplier of 3 is at its limit.
  const Case cases[] = {
      {ik::kFruit1, 1000, 1, 1, 4000, 1},          {ik::kFruit1 + 8, 20000, 1, 1, 23099, 1},  // 30000: capped
      {ik::kFruit1 + 8, 23000, 1, 1, 23099, 1},  // 33000 would be negative as a signed word
      {ik::kMultiplierToken, 1000, 2, 1, 1000, 3}, {ik::kMultiplierToken, 1000, 3, 0, 1000, 3},  // at the limit
  };
  for (const Case& k : cases) {
    SetUp();
    game.fuel = k.fuel;
    game.multiplier = k.multiplier;
    game.difficulty = k.difficulty;
    sky::spawn_item(k.kind, 150 * 32, (150 - 40) * 32, 0, 0);
    const sky::ItemSlot& it = game.items[11];
    ASSERT_GT(run_until([&] { return it.behaviour == sky::ItemState::kLying; }, 500), 0);
    place(0, it.x, it.y);  // a falling item cannot be caught; a lying one can
    frame();
    EXPECT_EQ(it.sprite, sky::kNoSprite);
    EXPECT_EQ(game.fuel, k.fuel_after);
    EXPECT_EQ(game.multiplier, k.multiplier_after);
  }
}

TEST_F(ActorTest, AFullItemTableDropsTheThirteenthItem) {
  for (int i = 0; i < 12; ++i)
    sky::spawn_item(static_cast<uint16_t>(i % 9), static_cast<int16_t>(1000 + 100 * i), 1000, 0, 0);
  // The spawn numbered 0 went to slot 11 and number 11 to slot 0, so slot 0 has x 1000 + 1100 -
  // 256 = 1844.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(game.items[i].x, 1000 + 100 * (11 - i) - 256) << "from slot 11 down";
  // A copy of the whole table, so that the comparison shows no slot was overwritten by the spawn
  // that finds no room.
  const auto before = game.items;
  sky::spawn_item(ik::kMultiplierToken, 5000, 5000, 0, 0);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(game.items[i].kind, before[i].kind);
    EXPECT_EQ(game.items[i].x, before[i].x);
    EXPECT_EQ(game.items[i].sprite, before[i].sprite);
  }
  // A freed slot is taken again.
  game.items[4].sprite = sky::kNoSprite;
  sky::spawn_item(ik::kMultiplierToken, 5000, 5000, 0, 0);
  EXPECT_EQ(game.items[4].sprite, 297);
}

// --- bird ---

class BirdTest : public ActorTest {
 protected:
  // In the bird's row 100 is its delay, which becomes 150 frames, and 40 its speed in 1/32 pixel
  // per frame.
  void start_bird() { start(none(), image.words({kv::kBird, 0, 100, 40, 0xFFFF})); }
  // A failed ASSERT leaves just this helper, not the test that called it.
  void launch() { ASSERT_GT(run_until_state(bird(), CreatureState::kBirdFlying), 0); }
  sky::CreatureSlot& bird() { return game.creatures[0]; }
};

TEST_F(BirdTest, WaitsItsDelayCriesAndLaunchesFromTheSideAwayFromTheCab) {
  struct Case {
    int cab_x;
    int16_t x, vx;
    uint16_t list;
  };
  // The border is 5120, column 160 in the middle of the screen. A cab left of it gets a bird from
  // the right edge at column 319 flying left; at 5120 the bird comes from column -31 flying right.
  for (const Case k : {Case{5119, 10208, -40, 0}, Case{5120, -992, 40, 1}}) {
    SetUp();
    start_bird();
    EXPECT_EQ(bird().clock, 150) << "delay 100 is 150 frames";
    place(0, k.cab_x, 2000);
    EXPECT_EQ(run_until_state(bird(), CreatureState::kBirdWarning), 150);
    EXPECT_EQ(run_until_state(bird(), CreatureState::kBirdFlying), 70);
    EXPECT_EQ(bird().x, k.x);
    EXPECT_EQ(bird().vx, k.vx);
    EXPECT_EQ(bird().list_ref, k.list);
    EXPECT_EQ(bird().facing, 0);
    frame();
    EXPECT_EQ(bird().sprite, k.list == 0 ? 234 : 246);
  }
}

TEST_F(BirdTest, FliesLevelWithTheCabBetweenItsHeightLimits) {
  struct Case {
    int cab_y, water_row;
    int16_t y;
  };
  // The lowest flight is water row * 32 - 832: with the water at row 172 that is 4672, so a cab at
  // 5000 is met at 4672. At row 191 the limit is 5280 and the same cab is met at 5000. The highest
  // flight is -128, 4 pixels above the screen.
  const Case cases[] = {{2000, 172, 2000},           {4672, 172, 4672},  // 26 pixels above the water
                        {5000, 172, 172 * 32 - 832}, {-128, 172, -128}, {-1000, 172, -128}, {5000, 191, 5000}};
  for (const Case& k : cases) {
    SetUp();
    set_water(k.water_row);
    start_bird();
    place(0, 1000, k.cab_y);
    launch();
    EXPECT_EQ(bird().y, k.y) << k.cab_y;
  }
}

TEST_F(BirdTest, TestsForItsTargetOnlyWhenItsAnimationSteps) {
  start_bird();
  place(0, 1000, 2000);
  launch();
  frame();  // steps: the next steps are 4 frames apart
  for (int f = 1; f <= 4; ++f) {
    // Put where the bird will be after its next move, so they overlap in each of the four frames
    // and a miss can come just from the animation timing.
    place(0, bird().x + bird().vx, bird().y);  // in the bird's way
    frame();
    EXPECT_EQ(game.per_level.fade_step < 0, f == 4) << f;
  }
  EXPECT_EQ(bird().behaviour, CreatureState::kBirdFlying) << "flies on";
}

TEST_F(BirdTest, InTeamModeTheFlightsAlternateAndOnlyTheHuntedCabIsHarmed) {
  game.player_count = 2;
  start_bird();
  place(0, 1000, 2000);
  place(1, 1000, 3000);
  launch();
  // For a bird this field is the number of the hunted player, not a direction.
  EXPECT_EQ(bird().facing, 0);
  EXPECT_EQ(bird().y, 2000);
  away(0);
  // Player 2's cab in its way does nothing.
  for (int f = 0; f < 8; ++f) {
    place(1, bird().x + bird().vx, bird().y);
    frame();
  }
  EXPECT_EQ(game.per_level.fade_step, 0);
  ASSERT_GT(run_until_state(bird(), CreatureState::kBirdWaiting), 0);
  place(1, 1000, 3000);
  launch();
  EXPECT_EQ(bird().facing, 1);
  EXPECT_EQ(bird().y, 3000);
  // Both cabs in its way: player 1 is found first, and it is not the hunted one.
  for (int f = 0; f < 8; ++f) {
    place(0, bird().x + bird().vx, bird().y);
    place(1, bird().x + bird().vx, bird().y);
    frame();
  }
  EXPECT_EQ(game.per_level.fade_step, 0);
  away(0);
  for (int f = 0; f < 8; ++f) {
    place(1, bird().x + bird().vx, bird().y);
    frame();
  }
  EXPECT_EQ(game.per_level.fade_step, -2);
}

TEST_F(BirdTest, AStoneKnocksItDownOnlyWhenItsAnimationSteps) {
  start_bird();
  // The cab is in the right half, so the bird comes from the left and flies to the right.
  place(0, 9000, 2000);
  launch();
  // On the screen (a stone off it is lost), just after a step.
  ASSERT_GT(run_until([&] { return bird().x > 3000 && bird().anim_clock == 4; }), 0);
  game.cargo[1].kind = sky::kNoKind;
  for (int f = 1; f <= 4; ++f) {
    fly_stone(0, bird().x + bird().vx, bird().y - 20, 0, 0);
    frame();
    EXPECT_EQ(bird().behaviour == CreatureState::kBirdFalling, f == 4) << f;
  }
  EXPECT_EQ(game.score, 2500u);
  EXPECT_EQ(bird().sprite, 246) << "flying right";
  // A stone gains 2 of downward speed in a frame, so the 0 given by fly_stone is 2 at the hit and
  // comes back as -2.
  EXPECT_EQ(game.cargo[0].vy, -2) << "the stone is sent back up";
  EXPECT_EQ(game.cargo[0].sprite, 546);
  // Falls with its speed growing by 1/32 pixel a frame up to 40/32.
  for (int f = 1; f <= 45; ++f) {
    const int16_t y = bird().y;
    frame();
    ASSERT_EQ(bird().y - y, f < 40 ? f : 40) << f;
  }
}

// --- triopterus ---

class TriopterusTest : public ActorTest {
 protected:
  // The row places it on platform 2 with a speed word of 75. A quarter, rounded down to 18, is
  // taken off, which leaves a walking speed of 57.
  void start_triopterus() { start(none(), image.words({kv::kTriopterus, 2, 0, 75, 0xFFFF})); }
  sky::CreatureSlot& trio() { return game.creatures[0]; }
  // Charging from x, facing left (0) or right (2).
  void charging(int x, int facing) {
    trio().x = static_cast<int16_t>(x);
    trio().facing = static_cast<int16_t>(facing);
    trio().vx = static_cast<int16_t>(facing == 0 ? -57 : 57);
    trio().behaviour = CreatureState::kTriopterusAlert;
    // With one frame of watching left, the next frame starts the charge.
    trio().clock = 1;
    frame();
    ASSERT_EQ(trio().behaviour, CreatureState::kTriopterusCharge);
  }
};

TEST_F(TriopterusTest, WalksItsPlatformAndWatchesALandedCabBeforeCharging) {
  start_triopterus();
  EXPECT_EQ(trio().x, (100 - 16) * 32);
  EXPECT_EQ(trio().y, (150 - 22) * 32);
  EXPECT_EQ(trio().vx, -57) << "-(75 - 75 / 4)";
  frame();
  EXPECT_EQ(trio().x, (100 - 16) * 32 - 57);
  EXPECT_EQ(trio().sprite, 559);
  // Turns at the platform's left end (60).
  ASSERT_GT(run_until([&] { return trio().vx > 0; }), 0);
  EXPECT_LT(trio().x >> 5, 60);
  EXPECT_EQ(trio().facing, 2);
  land(0, 2, 200);
  frame();
  ASSERT_EQ(trio().behaviour, CreatureState::kTriopterusAlert);
  EXPECT_EQ(run_until_state(trio(), CreatureState::kTriopterusCharge), 140);
  EXPECT_EQ(trio().facing, 2);
}

TEST_F(TriopterusTest, ThrowSpeedsFollowTheChargeSpeed) {
  struct Case {
    int facing, gap, frames;
    int16_t speed;
  };
  // Speed after n frames: 57 + n; the gap closes by 57n + n(n+1)/2.
  const Case cases[] = {{0, 1, 1, -58}, {0, 58, 1, -58}, {0, 59, 2, -59},  {0, 1000, 16, -73},
                        {2, 1, 1, 58},  {2, 59, 2, 59},  {2, 1000, 16, 73}};
  for (const Case& k : cases) {
    SetUp();
    start_triopterus();
    land(0, 2, 150);
    const int cab_x = game.cabs[0].x;
    // The cab is within reach 576 right of its corner for a charge to the left and 608 left of it
    // for a charge to the right; the gap is the distance still missing.
    const int x = k.facing == 0 ? cab_x + 576 + k.gap : cab_x - 608 - k.gap;
    charging(x, k.facing);
    EXPECT_EQ(run_until_state(trio(), CreatureState::kTriopterusAfterThrow, 100), k.frames) << k.gap;
    const sky::CabState& c = game.cabs[0];
    // Cab speed has 64 units to one unit of the charge speed, so the factor 32 throws the cab
    // sideways at half the speed of the charge.
    EXPECT_EQ(c.vx, k.speed * 32);
    EXPECT_EQ(c.vy, k.speed * 16);
    // The throw lifts the cab one pixel off the platform.
    EXPECT_EQ(c.y, (150 - 20) * 32 - 32);
    EXPECT_EQ(c.landed_platform, -1);
  }
}

TEST_F(TriopterusTest, TurnsRoundDuringAChargeKeepingItsSpeed) {
  start_triopterus();
  land(0, 2, 60);
  charging(200 * 32, 0);
  for (int f = 0; f < 5; ++f) frame();
  // During a charge the clock holds the signed speed gained on top of the walking speed: one per
  // frame, negative to the left.
  EXPECT_EQ(trio().clock, -5);
  // The cab is now on its other side.
  land(0, 2, 240);
  // It faces right at once, but the gained speed is kept and worked off one per frame: the moves
  // go from 57 - 4 = 53 through 57 up to 61.
  for (int16_t expected = -4; expected <= 4; ++expected) {
    const int16_t x = trio().x;
    frame();
    ASSERT_EQ(trio().facing, 2);
    ASSERT_EQ(trio().clock, expected);
    ASSERT_EQ(trio().x - x, expected + 57);
  }
  // The cab takes off: it brakes through six pictures, then walks.
  away(0);
  frame();
  ASSERT_EQ(trio().behaviour, CreatureState::kTriopterusBrake);
  EXPECT_EQ(run_until_state(trio(), CreatureState::kTriopterusWalking), 25);
  EXPECT_EQ(trio().sprite, 596);
}

TEST_F(TriopterusTest, AStoneStunsItFor350Frames) {
  start_triopterus();
  frame();
  game.cargo[1].kind = sky::kNoKind;
  fly_stone(0, trio().x, trio().y - 100, 0, 0);
  frame();
  ASSERT_EQ(trio().behaviour, CreatureState::kTriopterusStunned);
  EXPECT_EQ(game.score, 1400u);
  EXPECT_EQ(game.cargo[0].sprite, 546);
  // Stones pass it meanwhile.
  int frames = run_until([&] {
    // Replaced after each frame, so a stone touches it throughout the stun; the score staying at
    // 1400 shows that none of them counts.
    fly_stone(0, trio().x, trio().y - 100, 0, 0);
    return trio().behaviour != CreatureState::kTriopterusStunned;
  });
  EXPECT_EQ(frames, 350);
  EXPECT_EQ(game.score, 1400u);
}

// --- dino ---

TEST_F(ActorTest, DinoPullsAndPushesCabsInItsZoneNetMinus2460ABreath) {
  struct Case {
    int x, y;
    int change;
  };
  // Dino corner at (8192, 3136): the zone runs 3648 left of it and 256 above to 416 below.
  const Case cases[] = {{8192, 3136, -2460}, {8193, 3136, 0}, {4544, 3136, -2460}, {4543, 3136, 0},
                        {6000, 2880, -2460}, {6000, 2879, 0}, {6000, 3552, -2460}, {6000, 3553, 0}};
  for (const Case& k : cases) {
    SetUp();
    game.player_count = 2;
    start(none(), image.words({kv::kDino, 256, 160, 0, 1, 0xFFFF}));
    ASSERT_EQ(game.creatures[0].x, 8192);
    ASSERT_EQ(game.creatures[0].y, 3136);
    place(0, k.x, k.y);
    // frame() runs the actors but not the cabs' own movement, so both cabs stay where they are put
    // however their speeds change.
    place(1, 6000, 3000);  // the second cab too
    int pulls = 0, pushes = 0;
    // One breath is 150 frames, 45 of pulling and 105 of pushing.
    for (int f = 0; f < 150; ++f) {
      // The cab is left of the dino, so a growing vx is a pull towards it; a frame without a rise
      // counts as a push.
      const int16_t vx = game.cabs[1].vx;
      frame();
      (game.cabs[1].vx > vx ? pulls : pushes)++;
    }
    EXPECT_EQ(game.cabs[0].vx, k.change) << k.x << "," << k.y;
    EXPECT_EQ(game.cabs[1].vx, -2460);
    EXPECT_EQ(pulls, 45);
    EXPECT_EQ(pushes, 105);
  }
}

TEST_F(ActorTest, AStoneStopsTheDino) {
  start(none(), image.words({kv::kDino, 256, 160, 0, 1, 0xFFFF}));
  game.cargo[1].kind = sky::kNoKind;
  fly_stone(0, 8192, 3136 - 100, 0, 6);
  place(0, 8000, 3136);
  frame();
  ASSERT_EQ(game.creatures[0].behaviour, CreatureState::kDinoStopped);
  // The speed of 6 grows to 8 in this frame and is turned round whole.
  EXPECT_EQ(game.cargo[0].vy, -8);
  EXPECT_EQ(game.cargo[0].sprite, 545) << "its sprite is kept";
  EXPECT_EQ(game.score, 800u);
  EXPECT_EQ(game.creatures[0].sprite, 275);
  // Read after the stone has hit, so breathing before the hit does not affect the comparison.
  const int16_t vx = game.cabs[0].vx;
  EXPECT_EQ(run_until_state(game.creatures[0], CreatureState::kDinoBreathing), 350);
  EXPECT_EQ(game.cabs[0].vx, vx) << "a stopped dino neither pulls nor pushes";
}

// --- tree ---

class TreeTest : public ActorTest {
 protected:
  sky::CreatureSlot& tree() { return game.creatures[0]; }
  // Holds a stone falling onto the tree every frame until the tree is hit.
  int hit() {
    // The stone goes into cargo slot 1, so slot 0 must not end the table. If the first frame
    // already hits, the result is 1.
    fly_stone(1, stone_x, stone_y, 5, 20);
    return run_until([&] {
      if (tree().behaviour == CreatureState::kTreeResting) return true;
      fly_stone(1, stone_x, stone_y, 5, 20);
      return false;
    });
  }
  int stone_x = 0, stone_y = 0;
};

TEST_F(TreeTest, LevelOneBuildsItsActorsAndTheTreeDropsNineFruitsInOrder) {
  // Builds the real first level instead of using the lists in the image.
  sky::build_level();
  // Two men, the stone on platform 2, then the end; one tree on platform 1.
  EXPECT_EQ(game.cargo[0].kind, ck::kMan);
  EXPECT_EQ(game.cargo[1].kind, ck::kMan);
  EXPECT_EQ(game.cargo[2].kind, ck::kStone);
  EXPECT_EQ(game.cargo[2].x, 88 * 32);
  EXPECT_EQ(game.cargo[2].y, 145 * 32);
  EXPECT_EQ(game.cargo[3].kind, sky::kNoKind);
  EXPECT_EQ(tree().kind, sky::creature_kind::kTree);
  EXPECT_EQ(tree().x, 64 * 32);
  EXPECT_EQ(tree().y, 60 * 32);
  EXPECT_EQ(game.creatures[1].kind, sky::kNoKind);
  sky::run_creatures();
  sky::run_cargo();
  sky::clear_actor_sprites();
  EXPECT_EQ(game.cargo[0].countdown, 150);
  EXPECT_EQ(game.cargo[1].countdown, 450);
  EXPECT_EQ(game.cargo[2].behaviour, CargoState::kLying);
  EXPECT_EQ(tree().behaviour, CreatureState::kTreeStanding);

  stone_x = tree().x;
  stone_y = tree().y + 100;
  for (int k = 0; k < 9; ++k) {
    // Empties the table so that the fruit of each round lands in slot 11 again.
    for (auto& it : game.items) it.sprite = sky::kNoSprite;
    // The tree looks for stones only when its picture steps, every 6th frame.
    EXPECT_EQ(hit(), k == 0 ? 1 : 6) << k;
    EXPECT_EQ(tree().sprite, 232);
    const sky::CargoSlot& s = game.cargo[1];
    // The given 20 has grown to 22 when the stone hits, and half of that is returned; the bird and
    // the dino return the full speed.
    EXPECT_EQ(s.vy, -11) << "back up at half its speed";
    EXPECT_EQ(s.sprite, 546);
    const sky::ItemSlot& fruit = game.items[11];
    ASSERT_NE(fruit.sprite, sky::kNoSprite) << k;
    EXPECT_EQ(fruit.kind, kFruitOrder[k] - 1) << k;
    EXPECT_EQ(fruit.sprite, 284 + kFruitOrder[k]);
    // Centred on the stone, then one frame on its way: the items run after the creatures.
    const int vy = -(2 + sky::item_kind_of(fruit.kind).launch_speed) + 3;
    // The first 5 is the stone's own move in this frame, 256 is half an item and the last 5 is the
    // fruit's first move. In the same way, 22 is the stone's fall before the fruit takes off.
    EXPECT_EQ(fruit.x, stone_x + 5 - 256 + 5);
    EXPECT_EQ(fruit.y, stone_y + 22 - 256 + vy);
    EXPECT_EQ(fruit.vx, 5);
    EXPECT_EQ(fruit.vy, vy);
    // Takes the stone out of play, so the 210 frames of rest pass without it.
    game.cargo[1].behaviour = CargoState::kDone;
    const CreatureState next = k < 8 ? CreatureState::kTreeStanding : CreatureState::kTreeBare;
    EXPECT_EQ(run_until([&] { return tree().behaviour != CreatureState::kTreeResting; }), 210);
    EXPECT_EQ(tree().behaviour, next);
  }
  for (int f = 0; f < 100; ++f) {
    fly_stone(1, stone_x, stone_y, 5, 20);
    frame();
  }
  EXPECT_EQ(tree().sprite, 232) << "bare for good";
  EXPECT_EQ(game.cargo[1].vy, 22) << "stones fall past a bare tree";
  EXPECT_EQ(game.cargo[1].sprite, 545);
}

TEST_F(TreeTest, WithTheItemTableFullTheFruitIsLostButTheCursorMovesOn) {
  const uint16_t fruits = fruit_list();
  start(none(), image.words({kv::kTree, 1, fruits, 0xFFFF}));
  // hit() uses slot 1, so slot 0 needs a kind to keep the table going up to it, and a finished
  // passenger does nothing there. Slot 2 ends the table.
  game.cargo[0].kind = ck::kMan;
  game.cargo[0].behaviour = CargoState::kDone;
  game.cargo[2].kind = sky::kNoKind;
  for (int i = 0; i < 12; ++i) sky::spawn_item(ik::kFruit1, static_cast<int16_t>(1000 + 300 * i), 0, 0, 0);
  for (auto& it : game.items) {
    it.behaviour = sky::ItemState::kLying;
    // For a lying item this is the number of frames left; 1000 keeps the table full until the tree
    // is hit.
    it.vx = 1000;
  }
  const auto before = game.items;
  stone_x = tree().x;
  stone_y = tree().y + 100;
  EXPECT_GT(hit(), 0);
  // One word further on, although the fruit found no room.
  EXPECT_EQ(tree().list_ref, fruits + 2);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(game.items[i].kind, before[i].kind);
    EXPECT_EQ(game.items[i].x, before[i].x);
  }
}

TEST_F(TreeTest, ATreeWithNoFruitLeftDropsNothingAndGoesBare) {
  // The fruit list is an end mark alone, so the first hit already leaves the tree bare after its
  // rest.
  start(none(), image.words({kv::kTree, 1, none(), 0xFFFF}));
  game.cargo[0].kind = ck::kMan;
  game.cargo[0].behaviour = CargoState::kDone;
  game.cargo[2].kind = sky::kNoKind;
  stone_x = tree().x;
  stone_y = tree().y + 100;
  EXPECT_EQ(hit(), 1);
  for (const auto& it : game.items) EXPECT_EQ(it.sprite, sky::kNoSprite);
  EXPECT_EQ(run_until([&] { return tree().behaviour != CreatureState::kTreeResting; }), 210);
  EXPECT_EQ(tree().behaviour, CreatureState::kTreeBare);
}

// --- level data the tables do not expect ---

TEST_F(ActorTest, UnknownCargoKindsEndTheTableAndPlatformsBeyondItNameItsLastEntry) {
  // A cargo kind that is none of the four ends the table there.
  start(image.words({kv::kMan, 0, image.words({0, 1, 2, 5, -1}), 0x1234, 0, 0, kv::kStone, 2, 0, 0xFFFF}), none());
  EXPECT_EQ(game.cargo[0].kind, ck::kMan);
  EXPECT_EQ(game.cargo[1].kind, sky::kNoKind);
  // A route and a stone on platform 40 use the table's last entry instead of memory beyond it.
  SetUp();
  // The array has one entry more than kMaxPlatforms, and platform number 40 is expected to fall
  // back on it: anchor 40 for the stone, appear_x 150 for the girl.
  game.platforms[sky::kMaxPlatforms] = sky::Platform{-1, 0, 120, 150, 150, 40, 0, -1};
  const uint16_t route = image.words({40, 1, 0, 5, -1});
  start(image.words({kv::kGirl, 0, route, kv::kStone, 40, 0, 0xFFFF}), none());
  EXPECT_EQ(game.cargo[1].x, (40 - 8) * 32);
  EXPECT_EQ(game.cargo[1].y, (120 - 11) * 32);
  // A delay of 1 is one and a half frames, rounded down to 1.
  ASSERT_EQ(run_until_state(game.cargo[0], CargoState::kAppear), 1);
  EXPECT_EQ(game.platforms[sky::kMaxPlatforms].occupant, 0);
  EXPECT_EQ(game.cargo[0].x, (150 - 6) * 32);
}

}  // namespace
