#include "play/cab_flight.h"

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
constexpr int16_t kSpeedLimit = 6144;
constexpr int16_t kMinX = -512, kMaxX = 9728;
constexpr int16_t kMinY = -608, kMaxY = 6112;

constexpr struct {
  int dx, dy;
} kProbe[10] = {{0, 0}, {12, 0}, {20, 0}, {0, 19}, {12, 19}, {20, 19}, {0, 6}, {20, 6}, {0, 12}, {20, 12}};

int16_t limit(int v, int lo, int hi) { return s16(v < lo ? lo : v > hi ? hi : v); }

void spend_fuel(int n) { game.fuel = s16(game.fuel - n); }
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
  const auto& c = game.per_level.controls;
  using K = ControlState::Kind;
  spend_fuel(1);
  cab.impact = 0;
  cab.thrust = 0;
  const int d = cab.py + 18 - game.water_row;
  const bool in_air = d<0, in_water = d> 0;
  const bool flying = cab.landed_platform == -1;

  if (flying) {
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
    cab.vx = limit(cab.vx, -kSpeedLimit, kSpeedLimit);
    int target = cab.x + sar(cab.vx, 6);
    if (target < kMinX || target > kMaxX) {
      target = limit(target, kMinX, kMaxX);
      cab.vx = 0;
    }
    if ((target >> 5) == cab.px) {
      cab.x = s16(target);
    } else {
      const bool left = target < cab.x;
      if (!box_solid(player, left ? -1 : 1, 0)) {
        cab.x = s16(target);
      } else {
        cab.x = s16(left ? cab.px * 32 + 32 : cab.px * 32);
        cab.vx = s16(sar(-cab.vx, 1));
        cab.impact = wrap16(std::abs(2 * cab.vx));
      }
    }
    cab.px = s16(sar(cab.x, 5));
  }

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

  cab.vy = limit(cab.vy, -kSpeedLimit, kSpeedLimit);
  int target = cab.y + sar(cab.vy, 6);
  if (target < kMinY || target > kMaxY) {
    target = limit(target, kMinY, kMaxY);
    cab.vy = 0;
  }
  const int floating_row = game.water_row - 18;
  if (in_water && (target >> 5) <= floating_row) {
    cab.vy = 0;
    target = game.water_row * 32 - 576;
  }
  if ((target >> 5) == cab.py) {
    cab.y = s16(target);
  } else {
    const bool up = target < cab.y;
    if (!box_solid(player, 0, up ? -1 : 1)) {
      cab.y = s16(target);
    } else {
      cab.y = s16(up ? cab.py * 32 + 32 : cab.py * 32);
      cab.vy = s16(sar(-cab.vy, 1));
      cab.impact = wrap16(std::max<int>(cab.impact, std::abs(2 * cab.vy)));
      if (cab.vy < 0 && cab.impact < game.crash_speed[game.difficulty]) {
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
    }
  }
  cab.py = s16(sar(cab.y, 5));
  if (cab.impact >= game.crash_speed[game.difficulty] && game.per_level.fade_step >= 0) start_fade_out();
}

}  // namespace sky
