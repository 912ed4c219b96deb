#include "tools/pilot/pilot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "host/common/keys.h"
#include "levels/level_data.h"
#include "pc/machine.h"
#include "play/cab_flight.h"

namespace pilot {

namespace {

using sky::CargoState;
using sky::game;

constexpr int kCabWidth = 31, kCabHeight = 20;
constexpr int kBoxLeft = 5, kBoxRight = 25;  // the cab's solid box, relative to its corner
constexpr size_t kLookAhead = 6;  // path points
constexpr int kClearance = 19;  // centre column from where passengers stand: their box and ours apart

bool is_passenger(uint16_t kind) { return kind != sky::kNoKind && kind != sky::kind_value::kStone; }
// A passenger standing on its platform, from its first picture until it boards.
bool on_platform(CargoState state) {
  switch (state) {
    case CargoState::kAppear:
    case CargoState::kWaiting:
    case CargoState::kHailing:
    case CargoState::kCalling:
    case CargoState::kApproaching:
      return true;
    default:
      return false;
  }
}

bool passenger_icon(uint16_t icon) { return icon >= 1 && icon <= 3; }
bool carries_passenger(const sky::CabState& c) { return passenger_icon(c.cargo_icon); }

int platform_count() {
  int n = 0;
  while (n < sky::kMaxPlatforms && game.platforms[static_cast<size_t>(n)].x_left >= 0) ++n;
  return n;
}

const sky::Platform& platform(int i) { return game.platforms[static_cast<size_t>(i)]; }

// -1 up, +1 down, 0 neither, to follow a vertical speed profile towards
// `target_y` (1/32 pixel), arriving there at `arrive` (1/2048 pixel per frame) downwards.
int climb_control(const sky::CabState& c, int target_y, double arrive = 0) {
  const double e = target_y - c.y;
  double want;
  if (e >= 0) {
    want = std::min(4000.0, std::sqrt(arrive * arrive + 0.75 * 2.0 * 43 * 64 * e));
  } else {
    want = -std::min(4000.0, 0.9 * std::sqrt(2.0 * 27 * 64 * -e));
  }
  if (c.vy > want) return -1;
  return c.vy < want - 150 ? 1 : 0;
}

// -1 left, +1 right, 0 neither, to bring the corner to `target_x` (1/32 pixel).
int side_control(const sky::CabState& c, int target_x) {
  const double e = target_x - c.x;
  const double want = (e < 0 ? -1 : 1) * std::min(3000.0, 0.85 * std::sqrt(2.0 * 63 * 64 * std::abs(e)));
  if (c.vx < want - 40) return 1;
  if (c.vx > want + 40) return -1;
  return 0;
}

const char* const kKeyNames[2][5] = {{"UP", "DOWN", "LEFT", "RIGHT", "RCTRL"}, {"W", "Z", "A", "S", "LCTRL"}};

}  // namespace

void Pilot::map_background() {
  // Counts of solid pixels above and left of each point, over the whole reach of the cab box.
  solid_sum_.assign(static_cast<size_t>((kMapWidth + 1) * (kMapHeight + 1)), 0);
  for (int y = 0; y < kMapHeight; ++y) {
    for (int x = 0; x < kMapWidth; ++x) {
      const int solid = sky::background_solid(x + kMapLeft, y + kMapTop) ? 1 : 0;
      solid_sum_[static_cast<size_t>((y + 1) * (kMapWidth + 1) + x + 1)] =
          solid + solid_sum_[static_cast<size_t>(y * (kMapWidth + 1) + x + 1)] +
          solid_sum_[static_cast<size_t>((y + 1) * (kMapWidth + 1) + x)] -
          solid_sum_[static_cast<size_t>(y * (kMapWidth + 1) + x)];
    }
  }
}

bool Pilot::clear(int x0, int x1, int top, int bottom) const {
  if (x0 > x1) std::swap(x0, x1);
  if (top > bottom) std::swap(top, bottom);
  const auto at = [](int v, int lo, int n) { return std::clamp(v - lo, 0, n); };
  const int l = at(x0 + kBoxLeft, kMapLeft, kMapWidth), r = at(x1 + kBoxRight + 1, kMapLeft, kMapWidth);
  const int t = at(top, kMapTop, kMapHeight), b = at(bottom + kCabHeight, kMapTop, kMapHeight);
  const auto sum = [&](int x, int y) { return solid_sum_[static_cast<size_t>(y * (kMapWidth + 1) + x)]; };
  return sum(r, b) - sum(l, b) - sum(r, t) + sum(l, t) == 0;
}

int Pilot::choose_target(int player) const {
  const sky::CabState& c = game.cabs[static_cast<size_t>(player)];
  if (carries_passenger(c)) {
    for (int i = 0; i < platform_count(); ++i) {
      if (platform(i).label == c.destination_label) return i;
    }
    return -1;
  }
  // Empty: go where a passenger is or is about to be, the soonest first; in a
  // team game leave a platform that the other empty cab is already going to.
  int taken = -1;
  if (player == 1) {
    const sky::CabState& first = game.cabs[0];
    if (!carries_passenger(first)) taken = cabs_[0].target;
  }
  int best = -1, best_wait = 1 << 30;
  for (const sky::CargoSlot& s : game.cargo) {
    if (s.kind == sky::kNoKind) break;
    if (!is_passenger(s.kind)) continue;
    int wait;
    if (on_platform(s.behaviour)) {
      wait = 0;
    } else if (s.behaviour == CargoState::kDelay) {
      wait = s.countdown;
    } else {
      continue;
    }
    if (s.platform == taken) continue;
    if (wait < best_wait) {
      best_wait = wait;
      best = s.platform;
    }
  }
  return best;
}

int Pilot::landing_column(int index, int player) const {
  const sky::Platform& p = platform(index);
  const sky::CabState& c = game.cabs[static_cast<size_t>(player)];
  std::vector<int> avoid;
  const int lo = std::min(p.appear_x, p.wait_x), hi = std::max(p.appear_x, p.wait_x);
  for (const sky::CargoSlot& s : game.cargo) {
    if (s.kind == sky::kNoKind) break;
    if (s.kind == sky::kind_value::kStone && s.behaviour == CargoState::kLying) avoid.push_back((s.x >> 5) + 8);
  }
  const int other = 1 - player;
  if (game.player_count == 2 && cabs_[static_cast<size_t>(other)].target == index) {
    avoid.push_back(cabs_[static_cast<size_t>(other)].land_x);
  }
  const int surface = p.surface_y;
  int best = -1, best_cost = 1 << 30;
  for (int x = std::max<int>(p.x_left + 2, 0); x <= std::min<int>(p.x_right - 2, 319); ++x) {
    int d = x < lo ? lo - x : (x > hi ? x - hi : 0);
    if (d < kClearance) continue;
    bool ok = true;
    for (int a : avoid) ok = ok && std::abs(x - a) >= 20;
    if (!ok) continue;
    // The way down from above must be open.
    if (!clear(x - 16, x - 16, std::max(0, surface - kCabHeight - 48), surface - kCabHeight - 1)) continue;
    const int cost = d + std::abs(x - (c.px + 16)) / 4;
    if (cost < best_cost) {
      best_cost = cost;
      best = x;
    }
  }
  return best >= 0 ? best : (p.x_left + p.x_right) / 2;
}

bool Pilot::open_at(int x, int y, int margin) const {
  // A flying cab that touches a passenger on a platform knocks it into the water.
  for (const Point& f : figures_) {  // (hot x, bottom row) of each, its touch box 8 wide and 8 high
    if (x + kBoxLeft - 3 <= f.x + 4 && x + kBoxRight + 4 >= f.x - 4 && y - 3 <= f.y && y + kCabHeight + 3 >= f.y - 8)
      return false;
  }
  return clear(x - margin, x + margin, y - margin, y + margin);
}

bool Pilot::free_node(int i, int j) const {
  if (i < 0 || i >= kGridColumns || j < 0 || j >= kGridRows) return false;
  return open_at(grid_left_ + kGridStep * i, kGridTop + kGridStep * j, 2);
}

void Pilot::plan(int player, Cab& cab) {
  const sky::CabState& c = game.cabs[static_cast<size_t>(player)];
  cab.path.clear();
  figures_.clear();
  for (const sky::CargoSlot& s : game.cargo) {
    if (s.kind == sky::kNoKind) break;
    if (!is_passenger(s.kind) || !on_platform(s.behaviour)) continue;
    // Hot x and height: the man 8 and 10, the granny 6 and 10, the girl 6 and 14.
    figures_.push_back({(s.x >> 5) + (s.kind == sky::kind_value::kMan ? 8 : 6), (s.y >> 5) + (s.kind == sky::kind_value::kGirl ? 14 : 10)});
  }
  const int land_row = platform(cab.target).surface_y - kCabHeight;
  // Goal: a free point above the landing place with a clear way straight down.
  // The grid's columns line up with the landing column.
  grid_left_ = kGridLeft + (cab.land_x - 16 - kGridLeft) % kGridStep;
  const int gi = (cab.land_x - 16 - grid_left_) / kGridStep;
  int gj = (land_row - 6 - kGridTop) / kGridStep;
  while (gj >= 0 && !(free_node(gi, gj) && clear(cab.land_x - 16, cab.land_x - 16, kGridTop + kGridStep * gj, land_row)))
    --gj;
  if (gj < 0) return;
  // Start: the free point nearest to the cab.
  const int ci = (c.px - grid_left_ + kGridStep / 2) / kGridStep, cj = (c.py - kGridTop + kGridStep / 2) / kGridStep;
  int si = -1, sj = -1;
  for (int r = 0; r < 4 && si < 0; ++r) {
    for (int dj = -r; dj <= r && si < 0; ++dj) {
      for (int di = -r; di <= r && si < 0; ++di) {
        if (free_node(ci + di, cj + dj)) si = ci + di, sj = cj + dj;
      }
    }
  }
  if (si < 0) return;
  // Breadth first over the grid, eight ways, no corner cutting.
  std::vector<int>& from = search_from_;
  from.assign(static_cast<size_t>(kGridColumns * kGridRows), -1);
  std::vector<int>& queue = search_queue_;
  queue.clear();
  const int start = sj * kGridColumns + si, goal = gj * kGridColumns + gi;
  from[static_cast<size_t>(start)] = start;
  queue.push_back(start);
  for (size_t q = 0; q < queue.size() && from[static_cast<size_t>(goal)] < 0; ++q) {
    const int n = queue[q], i = n % kGridColumns, j = n / kGridColumns;
    for (int dj = -1; dj <= 1; ++dj) {
      for (int di = -1; di <= 1; ++di) {
        const int ni = i + di, nj = j + dj, next = nj * kGridColumns + ni;
        if ((di == 0 && dj == 0) || !free_node(ni, nj) || from[static_cast<size_t>(next)] >= 0) continue;
        if (di != 0 && dj != 0 && !(free_node(i + di, j) && free_node(i, j + dj))) continue;
        from[static_cast<size_t>(next)] = n;
        queue.push_back(next);
      }
    }
  }
  if (from[static_cast<size_t>(goal)] < 0) return;
  for (int n = goal;; n = from[static_cast<size_t>(n)]) {
    cab.path.push_back({grid_left_ + kGridStep * (n % kGridColumns), kGridTop + kGridStep * (n / kGridColumns)});
    if (n == start) break;
  }
  std::reverse(cab.path.begin(), cab.path.end());
  cab.path.back() = {cab.land_x - 16, kGridTop + kGridStep * gj};
}

Pilot::Controls Pilot::steer(int player, Cab& cab) {
  const sky::CabState& c = game.cabs[static_cast<size_t>(player)];
  int want = choose_target(player);
  Controls k;
  // A cab with the stone takes no passenger: let it go (fire, then release).
  k.fire = c.cargo_icon == 4 && !cab.held.fire;
  if (c.landed_platform >= 0) {
    if (want < 0 || want == c.landed_platform) {
      cab.flying = false;
      cab.target = c.landed_platform;
      return k;
    }
  } else if (want < 0) {
    want = cab.target >= 0 ? cab.target : 0;
  }
  if (want != cab.target || !cab.flying) {
    cab.target = want;
    cab.land_x = landing_column(want, player);
    cab.flying = true;
    cab.replan_in = 0;
  }
  if (c.landed_platform >= 0) {
    k.up = true;  // take off
    return k;
  }
  if (--cab.replan_in <= 0) {
    plan(player, cab);
    cab.replan_in = 10;
  }
  const int land_row = platform(cab.target).surface_y - kCabHeight;
  const int target_x = (cab.land_x - 16) * 32;
  const bool aligned = std::abs(c.x - target_x) < 64;
  int vertical;
  int aim_x;
  if (aligned && c.py <= land_row && clear(c.px, c.px, c.py, land_row)) {
    // Straight down, arriving well below a crash.
    vertical = climb_control(c, land_row * 32, 1100);
    aim_x = target_x;
  } else if (cab.path.empty()) {
    vertical = climb_control(c, c.y);  // no way found: hover and wait for the next plan
    aim_x = c.x;
  } else {
    // Towards the farthest point in plain sight a few steps ahead of the nearest
    // one: the two axes do not move in step, so a far aim would cut corners.
    size_t near = 0;
    for (size_t i = 1; i < cab.path.size(); ++i) {
      const auto d = [&](const Point& p) { return std::abs(p.x - c.px) + std::abs(p.y - c.py); };
      if (d(cab.path[i]) < d(cab.path[near])) near = i;
    }
    size_t far = near;
    for (size_t i = near; i < std::min(cab.path.size(), near + kLookAhead); ++i) {
      const Point& p = cab.path[i];
      bool seen = true;
      for (int t = 1; t <= 8 && seen; ++t) {
        const int x = c.px + (p.x - c.px) * t / 8, y = c.py + (p.y - c.py) * t / 8;
        seen = open_at(x, y, 2);
      }
      if (seen) far = i;
    }
    const Point& aim = cab.path[far];
    const bool last = far + 1 == cab.path.size();
    vertical = climb_control(c, aim.y * 32, last ? 0 : 600);
    aim_x = aim.x * 32;
  }
  k.up = vertical < 0;
  k.down = vertical > 0;
  const int side = side_control(c, aim_x);
  k.left = side < 0;
  k.right = side > 0;
  return k;
}

void Pilot::press(pc::Machine& m, int player, const Controls& want) {
  Controls& held = cabs_[static_cast<size_t>(player)].held;
  const bool now[5] = {want.up, want.down, want.left, want.right, want.fire};
  bool* was[5] = {&held.up, &held.down, &held.left, &held.right, &held.fire};
  for (int i = 0; i < 5; ++i) {
    if (now[i] == *was[i]) continue;
    const auto key = host::key_by_name(kKeyNames[player][i]);
    m.queue_scancodes(now[i] ? host::press_bytes(*key) : host::release_bytes(*key));
    *was[i] = now[i];
  }
}

void Pilot::watch_deliveries(int64_t frame) {
  if (game.score != last_score_) {
    for (int p = 0; p < game.player_count; ++p) {
      Cab& cab = cabs_[static_cast<size_t>(p)];
      const sky::CabState& c = game.cabs[static_cast<size_t>(p)];
      if (passenger_icon(cab.last_icon) && c.cargo_icon == 0) {
        deliveries_.push_back(Delivery{frame, p, cab.last_icon, cab.boarded_frame, c.fare, last_multiplier_,
                                       game.score - last_score_});
      }
    }
  }
  for (int p = 0; p < game.player_count; ++p) {
    Cab& cab = cabs_[static_cast<size_t>(p)];
    const sky::CabState& c = game.cabs[static_cast<size_t>(p)];
    if (!passenger_icon(cab.last_icon) && carries_passenger(c)) cab.boarded_frame = frame;
    cab.last_icon = c.cargo_icon;
  }
  const int16_t fade = game.per_level.fade_step;
  if (fade < 0 && last_fade_ >= 0 && game.per_level.level_done == 0) ++crashes_;
  last_fade_ = fade;
  last_score_ = game.score;
  last_multiplier_ = game.multiplier;
}

void Pilot::on_frame(pc::Machine& m, int64_t frame) {
  // A round runs while the fuel goes down: every cab spends 1 to 6 a frame.
  const int spent = last_fuel_ - game.fuel;
  const bool in_round = started_ && spent >= 1 && spent <= 6 * sky::kPlayers;
  last_fuel_ = game.fuel;
  started_ = true;
  watch_deliveries(frame);
  // The level picture is new at every round start.
  if (in_round && !in_round_) map_background();
  in_round_ = in_round;
  idle_frames_ = in_round ? 0 : idle_frames_ + 1;
  if (leave_screens && idle_frames_ % 150 == 149) {
    const auto space = *host::key_by_name("SPACE");
    m.queue_scancodes(host::press_bytes(space));
    m.queue_scancodes(host::release_bytes(space));
  }
  for (int p = 0; p < game.player_count; ++p) {
    Cab& cab = cabs_[static_cast<size_t>(p)];
    Controls want;
    if (enabled && in_round) {
      want = steer(p, cab);
    } else {
      cab.flying = false;
      cab.target = -1;
    }
    press(m, p, want);
  }
}

}  // namespace pilot
