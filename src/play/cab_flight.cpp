#include "play/cab_flight.h"

#include <algorithm>
#include <cstdlib>

#include "display/video.h"
#include "play/effects.h"
#include "runtime/runtime.h"
#include "state/game_state.h"

namespace sky {

namespace {
constexpr int16_t kHorizontalThrust = 63;
constexpr int16_t kVerticalThrust = 70;
constexpr int16_t kGravity = 27;
constexpr int16_t kWindSideways = 32;
constexpr int16_t kWindDown = 16;
constexpr int16_t kSinkingLift = 193;
constexpr int16_t kRisingLift = 21;
// 6144 / 64 is 96 position units, so at most 3 pixels a frame on each axis.
constexpr int16_t kSpeedLimit = 6144;
constexpr int16_t kMinX = -512, kMaxX = 9728;
constexpr int16_t kMinY = -608, kMaxY = 6112;

constexpr struct {
  int dx, dy;
} kProbe[10] = {{0, 0}, {12, 0}, {20, 0}, {0, 19}, {12, 19}, {20, 19}, {0, 6}, {20, 6}, {0, 12}, {20, 12}};

int16_t limit(int v, int lo, int hi) { return s16(v < lo ? lo : v > hi ? hi : v); }

void spend_fuel(int n) { game.fuel = s16(game.fuel - n); }

// One axis of the cab's move: its position (1/32 pixel) and range, the same in
// pixels, its speed (1/2048 pixel per frame), and a pixel onwards along it.
struct Axis {
  int16_t& position;
  int16_t& pixel;
  int16_t& speed;
  int lo, hi;
  int dx, dy;
};

// The speed kept to the limit, and the position it takes the cab to; at the
// edge of the range the cab stops there and loses its speed.
int axis_target(const Axis& a) {
  a.speed = limit(a.speed, -kSpeedLimit, kSpeedLimit);
  int target = a.position + sar(a.speed, 6);
  if (target < a.lo || target > a.hi) {
    target = limit(target, a.lo, a.hi);
    a.speed = 0;
  }
  return target;
}

// The cab goes to `target`, unless that takes it into the next pixel and its
// box touches something solid there: then it stops at the edge of its pixel
// and bounces back at half the speed, and the knock counts. True when it hit.
bool move_along(int player, CabState& cab, const Axis& a, int target) {
  bool hit = false;
  if ((target >> 5) == a.pixel) {
    a.position = s16(target);
  } else {
    const bool back = target < a.position;
    if (!box_solid(player, back ? -a.dx : a.dx, back ? -a.dy : a.dy)) {
      a.position = s16(target);
    } else {
      a.position = s16(back ? a.pixel * 32 + 32 : a.pixel * 32);
      a.speed = s16(sar(-a.speed, 1));
      cab.impact = wrap16(std::max<int>(cab.impact, std::abs(2 * a.speed)));
      hit = true;
    }
  }
  a.pixel = s16(sar(a.position, 5));
  return hit;
}

// A flying cab: the wind in the air, and the sideways thrust.
void push_sideways(int player, CabState& cab, bool in_air) {
  const auto& c = game.per_level.controls;
  using K = ControlState::Kind;
  const uint8_t wind = level_wind();
  if (in_air && (wind == 1 || wind == 2)) {
    cab.vx = s16(cab.vx + (wind == 1 ? -kWindSideways : kWindSideways));
    cab.vy = s16(cab.vy + kWindDown);
  }
  if (c.at(K::kLeft, player)) {
    cab.vx = s16(cab.vx - kHorizontalThrust);
    cab.thrust = wrap16(cab.thrust + 63);
  } else if (c.at(K::kRight, player)) {
    cab.vx = s16(cab.vx + kHorizontalThrust);
    cab.thrust = wrap16(cab.thrust + 63);
  }
}

// The water's lift, or gravity and the thrust down in flight, or the thrust
// up, which also lifts a cab off its platform.
void push_vertically(int player, CabState& cab, bool in_air, bool in_water, bool flying) {
  const auto& c = game.per_level.controls;
  using K = ControlState::Kind;
  auto climb_test = [&] {
    if (c.at(K::kUp, player)) {
      spend_fuel(3);
      cab.vy = s16(cab.vy - kVerticalThrust);
      cab.thrust = wrap16(cab.thrust + 90);
      cab.landed_platform = -1;
    }
  };
  if (in_water) {
    spend_fuel(2);
    if (cab.vy > 0) {
      cab.vy = s16(cab.vy - kSinkingLift);
    } else {
      cab.vy = s16(cab.vy - kRisingLift);
      cab.landed_platform = -1;
    }
  } else if (in_air && flying) {
    cab.vy = s16(cab.vy + kGravity);
    spend_fuel(2);
    if (c.at(K::kDown, player)) {
      cab.vy = s16(cab.vy + kVerticalThrust);
      cab.thrust = wrap16(cab.thrust + 90);
    } else {
      climb_test();
    }
  } else {
    climb_test();
  }
}

// A cab that came down on a platform gently enough stands on it, if its
// middle is over the platform.
void land(CabState& cab) {
  const int bottom = (cab.y >> 5) + 20;
  for (int i = 0; i < kMaxPlatforms && game.platforms[i].x_left >= 0; ++i) {
    const Platform& p = game.platforms[i];
    if (p.surface_y == bottom && p.x_left <= cab.px + 16 && cab.px + 16 <= p.x_right) {
      cab.landed_platform = s16(i);
      cab.vx = 0;
      cab.vy = 0;
      break;
    }
  }
}

}  // namespace

bool background_solid(int x, int y) {
  if (x < 0 || x >= 320 || y < 0 || y >= 192) return false;
  auto& m = machine();
  set_read_map(u8(x & 3));
  return m.peek(kVideoSegment, wrap16(video.background_page + y * kRowStride + (x >> 2))) >= assets::palette::kSolid;
}

bool box_solid(int player, int dx, int dy) {
  const CabState& cab = game.cabs[player];
  const int left = cab.px + 5 + dx, top = cab.py + dy;
  for (const auto& p : kProbe) {
    if (background_solid(left + p.dx, top + p.dy)) return true;
  }
  return false;
}

void fly_cab(int player) {
  CabState& cab = game.cabs[player];
  spend_fuel(1);
  cab.impact = 0;
  cab.thrust = 0;
  const int d = cab.py + 18 - game.water_row;
  const bool in_air = d < 0;
  const bool in_water = d > 0;
  const bool flying = cab.landed_platform == -1;

  if (flying) {
    push_sideways(player, cab, in_air);
    const Axis x{cab.x, cab.px, cab.vx, kMinX, kMaxX, 1, 0};
    move_along(player, cab, x, axis_target(x));
  }

  push_vertically(player, cab, in_air, in_water, flying);
  const Axis y{cab.y, cab.py, cab.vy, kMinY, kMaxY, 0, 1};
  int target = axis_target(y);
  // Rising out of the water, the cab floats on it.
  const int floating_row = game.water_row - 18;
  if (in_water && (target >> 5) <= floating_row) {
    cab.vy = 0;
    target = game.water_row * 32 - 576;
  }
  const bool hit = move_along(player, cab, y, target);
  // Touching down: it hit something below (and bounces up), gently enough.
  if (hit && cab.vy < 0 && cab.impact < game.crash_speed[game.difficulty]) land(cab);
  if (cab.impact >= game.crash_speed[game.difficulty] && game.per_level.fade_step >= 0) start_fade_out();
}

}  // namespace sky
