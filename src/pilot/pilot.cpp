#include "pilot/pilot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "actors/actor_tables.h"
#include "assets/sprite_format.h"
#include "display/video.h"
#include "host/common/keys.h"
#include "levels/level_data.h"
#include "pc/machine.h"
#include "play/status.h"
#include "runtime/runtime.h"

namespace pilot {

namespace {

using sky::CargoState;
using sky::CreatureState;
// The state the pilot goes by: the game's own, or, with late reactions, a copy
// some frames old. Set by each Pilot as it is called.
const sky::GameState* seen_state = &sky::game;
const sky::GameState& seen() { return *seen_state; }
namespace cargo_kind = sky::cargo_kind;
namespace cargo_icon = assets::cargo_icon;

constexpr int kCabHeight = assets::sprite::kCabHeight;
constexpr int kBoxLeft = 5, kBoxRight = 25;  // the cab's solid box, relative to its corner
constexpr size_t kLookAhead = 6;             // path points
constexpr int kClearance = 19;               // centre column from where passengers stand: their box and ours apart
constexpr int kSpareClearance = 8;           // more of it, where the platform has room
constexpr int kBandMargin = 5;               // rows and columns kept between the cab and the bird's touch reach
constexpr int kWater = -2;                   // a goal that is no platform: float on the water
constexpr int kStuckFrames = 240;            // a flying cab this long in one place is held fast

bool is_passenger(uint16_t kind) { return kind != sky::kNoKind && kind != cargo_kind::kStone; }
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

bool passenger_icon(uint16_t icon) { return icon >= cargo_icon::kMan && icon <= cargo_icon::kGranny; }
bool carries_passenger(const sky::CabState& c) { return passenger_icon(c.cargo_icon); }

// A passenger in the water who hails an empty cab floating there and swims to it
// (the granny does not: she paddles until she sinks).
bool saveable_swimmer(const sky::CargoSlot& s) {
  if (s.kind == sky::kNoKind || s.kind == cargo_kind::kGrannySwimming) return false;
  switch (s.behaviour) {
    case CargoState::kPlunging:
    case CargoState::kFloating:
    case CargoState::kHailingInWater:
    case CargoState::kCallingInWater:
    case CargoState::kSwimmingToCab:
      return true;
    default:
      return false;
  }
}

int floating_row() { return seen().water_row - 18; }

int platform_count() {
  int n = 0;
  while (n < sky::kMaxPlatforms && seen().platforms[static_cast<size_t>(n)].x_left >= 0) ++n;
  return n;
}

const sky::Platform& platform(int i) { return seen().platforms[static_cast<size_t>(i)]; }

// The level's wind in the air, 1/2048 pixel per frame per frame: sideways and down.
int wind_x() {
  const uint8_t wind = seen().level[12];
  return wind == 1 ? -32 : (wind == 2 ? 32 : 0);
}
// Below this the cabs go for fuel: two cabs burn it twice as fast.
int low_fuel() { return seen().player_count == 2 ? 15000 : 6000; }

int gravity() { return 27 + (wind_x() != 0 ? 16 : 0); }

// -1 up, +1 down, 0 neither, to follow a vertical speed profile towards
// `target_y` (1/32 pixel), arriving there at `arrive` (1/2048 pixel per frame) downwards.
int climb_control(const sky::CabState& c, int target_y, double arrive = 0) {
  const double e = target_y - c.y;
  const double g = gravity();
  double want;
  if (e >= 0) {
    want = std::min(4000.0, std::sqrt(arrive * arrive + 0.75 * 2.0 * (70 - g) * 64 * e));
  } else {
    want = -std::min(4000.0, 0.9 * std::sqrt(2.0 * g * 64 * -e));
  }
  if (c.vy > want) return -1;
  return c.vy < want - 150 ? 1 : 0;
}

// -1 left, +1 right, 0 neither, to bring the corner to `target_x` (1/32 pixel);
// braking against the wind is slower.
int side_control(const sky::CabState& c, int target_x) {
  const double e = target_x - c.x;
  const double brake = 63 + (e < 0 ? wind_x() : -wind_x());
  const double want = (e < 0 ? -1 : 1) * std::min(3000.0, 0.85 * std::sqrt(2.0 * brake * 64 * std::abs(e)));
  if (c.vx < want - 40) return 1;
  if (c.vx > want + 40) return -1;
  return 0;
}

// A cab whose corner is at (x, y) is in the reach of a dino's breath: from 114 columns
// left of its corner to the corner, from 8 rows above to 13 below.
bool in_breath(int x, int y) {
  for (const sky::CreatureSlot& d : seen().creatures) {
    if (d.kind == sky::kNoKind) break;
    if (d.kind != sky::creature_kind::kDino || d.behaviour == CreatureState::kDinoStopped) continue;
    const int dx = d.x >> 5, dy = d.y >> 5;
    if (x >= dx - 114 && x <= dx && y >= dy - 8 && y <= dy + 13) return true;
  }
  return false;
}

// A cab standing on the platform would be in the breath somewhere along it.
bool breathed_on(int index) {
  const sky::Platform& p = platform(index);
  for (int x = p.x_left; x <= p.x_right; x += 4) {
    if (in_breath(x - 16, p.surface_y - kCabHeight)) return true;
  }
  return false;
}

const char* const kKeyNames[2][5] = {{"UP", "DOWN", "LEFT", "RIGHT", "RCTRL"}, {"W", "Z", "A", "S", "LCTRL"}};

}  // namespace

bool background_solid(const pc::Vga& vga, int x, int y) {
  if (x < 0 || x >= 320 || y < 0 || y >= 192) return false;
  const uint16_t offset = sky::wrap16(sky::video.background_page + y * sky::kRowStride + (x >> 2));
  return vga.plane_byte(x & 3, offset) >= assets::palette::kSolid;
}

void Pilot::map_background(const pc::Vga& vga) {
  // Counts of solid pixels above and left of each point, over the whole reach of the cab box.
  solid_sum_.assign(static_cast<size_t>((kMapWidth + 1) * (kMapHeight + 1)), 0);
  for (int y = 0; y < kMapHeight; ++y) {
    for (int x = 0; x < kMapWidth; ++x) {
      const int solid = background_solid(vga, x + kMapLeft, y + kMapTop) ? 1 : 0;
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

// The platform an actor standing with its foot on row `foot` at column `column` stands on, or -1.
int platform_under(int column, int foot, int right_slack = 0) {
  for (int i = 0; i < platform_count(); ++i) {
    const sky::Platform& p = platform(i);
    if (p.surface_y == foot && p.x_left <= column && column <= p.x_right + right_slack) return i;
  }
  return -1;
}

int Pilot::target_row(int target) const {
  return target == kWater ? floating_row() : platform(target).surface_y - kCabHeight;
}

int Pilot::water_column(int near) const {
  // A floating cab's box reaches a row under the water line; the way down to it must be open.
  const int row = floating_row();
  for (int d = 0; d < 320; ++d) {
    for (int x : {near - d, near + d}) {
      if (x >= 16 && x <= 304 && clear(x - 16, x - 16, std::max(0, row - 24), row + 1)) return x;
    }
  }
  return -1;
}

int Pilot::travel_frames(int player, int index) const {
  const sky::CabState& c = seen().cabs[static_cast<size_t>(player)];
  if (c.landed_platform == index) return 0;
  const sky::Platform& p = platform(index);
  const int dx = std::abs((p.x_left + p.x_right) / 2 - (c.px + 16)), dy = std::abs(p.surface_y - kCabHeight - c.py);
  return 60 + static_cast<int>(std::hypot(dx, dy) / 1.1);
}

void Pilot::update_bands() {
  bands_ = {};
  bird_ = -1;
  for (int i = 0; i < sky::kCreatureSlots && seen().creatures[static_cast<size_t>(i)].kind != sky::kNoKind; ++i) {
    if (seen().creatures[static_cast<size_t>(i)].kind == sky::creature_kind::kBird && bird_ < 0) bird_ = i;
  }
  for (const sky::CreatureSlot& b : seen().creatures) {
    if (b.kind == sky::kNoKind) break;
    if (b.kind != sky::creature_kind::kBird || b.behaviour != CreatureState::kBirdFlying) continue;
    if (b.facing < 0 || b.facing >= seen().player_count) continue;
    // The bird touches a cab whose corner is from 21 rows above to 11 below its own
    // and from 18 columns left to 19 right; only the way still ahead of it counts.
    Band& band = bands_[static_cast<size_t>(b.facing)];
    const int bx = b.x >> 5, by = b.y >> 5;
    band.on = true;
    band.top = by - 21 - kBandMargin;
    band.bottom = by + 11 + kBandMargin;
    band.left = b.vx < 0 ? -64 : bx - 18 - kBandMargin;
    band.right = b.vx < 0 ? bx + 19 + kBandMargin : 400;
  }
}

int Pilot::fuel_to_finish() const {
  // The legs still to fly: of each passenger's route the legs left (the one under
  // way too), and of those the fewest that finish the level.
  const sky::LevelData data = sky::actor_level_data();
  std::vector<int> legs;
  for (const sky::CargoSlot& s : seen().cargo) {
    if (s.kind == sky::kNoKind) break;
    if (!is_passenger(s.kind) || s.behaviour == CargoState::kDone || s.behaviour == CargoState::kSinking) continue;
    int n = 0;
    for (uint16_t at = s.route; n < 16; ++n, at = static_cast<uint16_t>(at + assets::level_format::kRouteLegBytes)) {
      if (data.signed_word(at) == -1 ||
          data.signed_word(static_cast<uint16_t>(at + assets::level_format::kRouteLegBytes)) == -1)
        break;
    }
    legs.push_back(n);
  }
  std::sort(legs.begin(), legs.end());
  const size_t needed = std::min<size_t>(seen().level[assets::level_record::kRoutesLeft], legs.size());
  int to_fly = 0;
  for (size_t i = 0; i < needed; ++i) to_fly += legs[i];
  // What a leg has cost since the first fare of this round was paid (the fruit
  // fetched not counted), after a guess for the first legs.
  constexpr int kGuessPerLeg = 2200, kGuessLegs = 3;
  const int since_first = static_cast<int>(deliveries_.size() - round_deliveries_) - 1;
  const int per_leg = since_first < kGuessLegs ? kGuessPerLeg : burnt_ / since_first;
  return to_fly * per_leg;
}

bool Pilot::short_of_fuel() const {
  return seen().fuel < low_fuel() || seen().fuel < fuel_needed_ + fuel_needed_ / 8 + 1500;
}

void Pilot::find_tree_and_stone() {
  const int n = seen().player_count;
  // The tree with fruit left, and the stone while it is in play.
  tree_ = -1;
  stone_ = -1;
  for (int i = 0; i < sky::kCreatureSlots && seen().creatures[static_cast<size_t>(i)].kind != sky::kNoKind; ++i) {
    const sky::CreatureSlot& t = seen().creatures[static_cast<size_t>(i)];
    if (t.kind == sky::creature_kind::kTree && t.behaviour != CreatureState::kTreeBare && tree_ < 0) tree_ = i;
  }
  for (int i = 0; i < sky::kCargoSlots && seen().cargo[static_cast<size_t>(i)].kind != sky::kNoKind; ++i) {
    const sky::CargoSlot& s = seen().cargo[static_cast<size_t>(i)];
    if (s.kind == cargo_kind::kStone && s.behaviour != CargoState::kDone && stone_ < 0) stone_ = i;
  }
  next_fruit_value_ = 0;
  if (tree_ >= 0) {
    const int kind =
        sky::item_kind_from_value(sky::actor_level_data().word(seen().creatures[static_cast<size_t>(tree_)].list_ref));
    if (kind >= 0) next_fruit_value_ = sky::item_kind_of(static_cast<uint16_t>(kind)).value;
  }
  // A cab knocks fruit out of the tree when the tank will not last: in a team game the
  // second (passengers on the tree's platform hail the first cab), and it stays with the
  // tree until it is bare, standing spends little. A lone cab goes only while the tank
  // has room for the next fruit, and back to its fares once the tank will last them.
  const bool room = seen().fuel + next_fruit_value_ <= sky::kFullFuel + 500 || seen().fuel < low_fuel();
  bool lying = false;
  for (const sky::ItemSlot& it : seen().items)
    lying = lying || (it.sprite != sky::kNoSprite && it.kind < sky::item_kind::kMultiplierToken);
  const bool enough = seen().fuel > fuel_needed_ + fuel_needed_ / 4 + 4000 && seen().fuel > low_fuel();
  if (harvester_ >= 0 &&
      (tree_ < 0 || stone_ < 0 || (n == 1 && !lying && (seen().fuel > sky::kFullFuel - 2000 || enough || !room))))
    harvester_ = -1;
  if (harvester_ < 0 && skills_.fruit && tree_ >= 0 && stone_ >= 0 && short_of_fuel() && (n == 2 || room)) {
    const sky::CargoSlot& s = seen().cargo[static_cast<size_t>(stone_)];
    const int p = n - 1;
    const uint16_t icon = seen().cabs[static_cast<size_t>(p)].cargo_icon;
    if (icon == cargo_icon::kEmpty || (icon == cargo_icon::kStone && s.behaviour == CargoState::kCarried && s.aux == p))
      harvester_ = p;
  }
}

void Pilot::send_bomber() {
  const int n = seen().player_count;
  // A passenger to pick up where a triopterus walks: stun it with the stone first,
  // it would throw the cab off before the passenger has boarded.
  const auto awake = [](int slot) {
    return slot >= 0 && seen().creatures[static_cast<size_t>(slot)].behaviour != CreatureState::kTriopterusStunned;
  };
  // A bomber that has the stone keeps to its triopterus.
  const bool keep = bomber_ >= 0 && bomber_ < n &&
                    seen().cabs[static_cast<size_t>(bomber_)].cargo_icon == cargo_icon::kStone && awake(walker_);
  if (!keep) bomber_ = walker_ = -1;
  if (stone_ >= 0 && skills_.stone_on_triopterus) {
    const sky::CargoSlot& s = seen().cargo[static_cast<size_t>(stone_)];
    for (int p = 0; p < n && walker_ < 0; ++p) {
      const Goal& g = goals_[static_cast<size_t>(p)];
      const sky::CabState& c = seen().cabs[static_cast<size_t>(p)];
      // Already standing there, the passenger on its way: too late for the stone.
      if (g.stay || g.platform < 0 || p == harvester_ || c.cargo_icon != cargo_icon::kEmpty ||
          c.landed_platform == g.platform)
        continue;
      for (int i = 0; i < sky::kCreatureSlots && seen().creatures[static_cast<size_t>(i)].kind != sky::kNoKind; ++i) {
        const sky::CreatureSlot& t = seen().creatures[static_cast<size_t>(i)];
        if (t.kind == sky::creature_kind::kTriopterus && t.platform == g.platform &&
            t.behaviour != CreatureState::kTriopterusStunned)
          walker_ = i, bomber_ = p;
      }
    }
    if (walker_ >= 0 && s.behaviour == CargoState::kCarried && s.aux != harvester_ && !keep) bomber_ = s.aux;
    if (walker_ >= 0 && s.behaviour == CargoState::kLying &&
        seen().cabs[static_cast<size_t>(bomber_)].cargo_icon == cargo_icon::kEmpty) {
      const Goal g = stone_goal();
      if (g.platform >= 0) goals_[static_cast<size_t>(bomber_)] = g;
    } else if (walker_ >= 0 && seen().cabs[static_cast<size_t>(bomber_)].cargo_icon == cargo_icon::kStone) {
      const sky::CreatureSlot& t = seen().creatures[static_cast<size_t>(walker_)];
      goals_[static_cast<size_t>(bomber_)] = Goal{t.platform, (t.x >> 5) + 16, false};
    } else {
      bomber_ = -1;
    }
  }
}

void Pilot::send_stopper() {
  const int n = seen().player_count;
  dino_ = -1;
  for (int i = 0; i < sky::kCreatureSlots && seen().creatures[static_cast<size_t>(i)].kind != sky::kNoKind; ++i) {
    const sky::CreatureSlot& d = seen().creatures[static_cast<size_t>(i)];
    if (d.kind == sky::creature_kind::kDino && d.behaviour == CreatureState::kDinoBreathing && dino_ < 0) dino_ = i;
  }
  const auto icon = [](int p) { return seen().cabs[static_cast<size_t>(p)].cargo_icon; };
  if (!skills_.stone_on_dino || dino_ < 0 || stone_ < 0 || bomber_ >= 0) {
    stopper_ = -1;
    return;
  }
  // A stopper that has the stone keeps to the dino.
  if (!(stopper_ >= 0 && stopper_ < n && icon(stopper_) == cargo_icon::kStone)) stopper_ = -1;
  // A cab bound for a landing in the breath (nowhere on the platform out of it), empty or with the stone.
  for (int p = 0; p < n && stopper_ < 0; ++p) {
    const Goal& g = goals_[static_cast<size_t>(p)];
    if (p == harvester_ || g.platform < 0 || (icon(p) != cargo_icon::kEmpty && icon(p) != cargo_icon::kStone)) continue;
    const int x = g.land_x >= 0 ? g.land_x : landing_column(g.platform, p);
    if (in_breath(x - 16, platform(g.platform).surface_y - kCabHeight)) stopper_ = p, stop_for_ = g.platform;
  }
  if (stopper_ < 0) return;
  if (icon(stopper_) == cargo_icon::kStone) {
    // With the stone: on the way there, over the dino on the way.
    goals_[static_cast<size_t>(stopper_)] = Goal{stop_for_, -1, false};
    return;
  }
  const sky::CargoSlot& s = seen().cargo[static_cast<size_t>(stone_)];
  const Goal g = stone_goal();
  if (s.behaviour == CargoState::kLying && g.platform >= 0) {
    goals_[static_cast<size_t>(stopper_)] = g;
  } else {
    stopper_ = -1;
  }
}

bool Pilot::aim_at_dino(const sky::CabState& c, Controls& k) const {
  const sky::CreatureSlot& d = seen().creatures[static_cast<size_t>(dino_)];
  const int dx = d.x >> 5, dy = d.y >> 5;
  // A place above the breath from where the stone falls straight onto the dino: its
  // corner (8 right of the cab's) from 12 left of the dino's to 26 right, the nearer the
  // middle the better, with nothing in the way down.
  int x = 0, y = 0;
  bool found = false;
  for (int off = 0; off <= 18 && !found; ++off) {
    for (int side : {-1, 1}) {
      const int px = dx + 7 + side * off - 8;
      for (int row = dy - 34; row >= std::max(-12, dy - 70) && !found; row -= 2) {
        if (clear(px, px, row, dy - 28) && open_at(px, row, 0)) x = px, y = row, found = true;
      }
      if (found || off == 0) break;
    }
  }
  if (!found || std::abs(c.px - x) > 120 || !clear(c.px, x, std::min<int>(c.py, y), std::max<int>(c.py, y)))
    return false;
  k.steer(climb_control(c, y * 32), side_control(c, x * 32));
  k.fire = stone_hits(c, dino_, 1) && (stone_hits(c, dino_, 0) || stone_hits(c, dino_, 2));
  return true;
}

void Pilot::send_gunner() {
  gunner_ = -1;
  if (!skills_.stone_on_bird || bird_ < 0 || stone_ < 0) return;
  const sky::CreatureSlot& b = seen().creatures[static_cast<size_t>(bird_)];
  // Frames until the bird's next flight (0: it is out).
  const int due = b.behaviour == CreatureState::kBirdWaiting                                                ? b.clock
                  : b.behaviour == CreatureState::kBirdWarning || b.behaviour == CreatureState::kBirdFlying ? 0
                                                                                                            : 1 << 20;
  constexpr int kEarly = 150;  // frames to get above the bird's way and wait
  const sky::CargoSlot& s = seen().cargo[static_cast<size_t>(stone_)];
  // A cab with the stone keeps it while the bird is out or about to be.
  if (s.behaviour == CargoState::kCarried && s.aux != harvester_ && s.aux != bomber_ && s.aux != stopper_ &&
      s.aux < seen().player_count && seen().cabs[static_cast<size_t>(s.aux)].cargo_icon == cargo_icon::kStone) {
    if (due < kEarly * 2) gunner_ = s.aux;
    return;
  }
  // An empty cab fetches the stone from where it lies, to have it when the bird comes.
  if (s.behaviour != CargoState::kLying || harvester_ >= 0 || bomber_ >= 0 || stopper_ >= 0 || due == 0) return;
  const Goal fetch = stone_goal();
  const int at = fetch.platform;
  if (at < 0) return;
  int best = -1;
  for (int p = 0; p < seen().player_count; ++p) {
    const sky::CabState& c = seen().cabs[static_cast<size_t>(p)];
    if (c.cargo_icon != cargo_icon::kEmpty) continue;
    // Landed where its passenger waits: it boards soon, the stone can wait.
    const Goal& g = goals_[static_cast<size_t>(p)];
    if (g.platform >= 0 && !g.stay && c.landed_platform == g.platform) continue;
    if (travel_frames(p, at) + kEarly < due || (cabs_[static_cast<size_t>(p)].no_way >> at & 1) != 0) continue;
    if (best < 0 || travel_frames(p, at) < travel_frames(best, at)) best = p;
  }
  if (best >= 0) goals_[static_cast<size_t>(best)] = fetch;
}

bool Pilot::stone_hits(const sky::CabState& c, int slot, int delay) const {
  if (slot < 0) return false;
  const sky::CreatureSlot& b = seen().creatures[static_cast<size_t>(slot)];
  // The flying bird looks for stones in the frames its animation steps, the breathing dino in every frame.
  const bool bird = b.kind == sky::creature_kind::kBird;
  if (b.behaviour != (bird ? CreatureState::kBirdFlying : CreatureState::kDinoBreathing)) return false;
  // Where the stone leaves (the cab's centre) and how (twice the cab's speed).
  int x = c.x + c.vx * delay / 64 + 256, y = c.y + c.vy * delay / 64 + 144;
  const int vx = c.vx >> 5;
  int vy = c.vy >> 5;
  const int bvx = bird ? b.vx : 0;
  int bx = b.x + bvx * delay, clock = bird ? b.anim_clock : 1;
  for (int i = 0; i < delay && bird; ++i) clock = clock <= 1 ? 4 : clock - 1;
  for (int t = 0; t < 150; ++t) {
    if (t > 0) {
      x += vx;
      if (x <= -512 || x >= 10240) return false;
      vy += 2;
      const int old_foot = (y >> 5) + 11;
      y += vy;
      if (vy >= 0) {
        if (y >= 6144) return false;
        for (int i = 0; i < platform_count(); ++i) {
          const sky::Platform& p = platform(i);
          const int column = (x >> 5) + 8, foot = (y >> 5) + 11;
          if (old_foot <= p.surface_y && p.surface_y <= foot && p.x_left <= column && column <= p.x_right) return false;
        }
      }
    }
    bx += bvx;
    if (bx <= -1024 || bx >= 10240) return false;
    const bool stepped = clock <= 1;
    clock = stepped && bird ? 4 : clock - 1;
    if (!bird) clock = 1;
    // Its reach, 2 pixels less each way: the cab does not fly quite as foreseen.
    if (stepped && vy >= 0 && b.y <= y + 192 && b.y >= y - 576 && bx <= x + 320 && bx >= x - 768) return true;
  }
  return false;
}

std::vector<Pilot::Candidate> Pilot::waiting_passengers() const {
  std::vector<Candidate> candidates;
  for (const sky::CargoSlot& s : seen().cargo) {
    if (s.kind == sky::kNoKind) break;
    if (!is_passenger(s.kind)) continue;
    if (on_platform(s.behaviour)) {
      candidates.push_back({s.platform, -1, 0});
    } else if (s.behaviour == CargoState::kDelay) {
      candidates.push_back({s.platform, -1, s.countdown});
    }
  }
  return candidates;
}

std::vector<Pilot::Candidate> Pilot::lying_fruit() const {
  std::vector<Candidate> fruit;
  if (!skills_.fruit) return fruit;
  for (const sky::ItemSlot& it : seen().items) {
    if (it.sprite == sky::kNoSprite || it.behaviour != sky::ItemState::kLying) continue;
    if (it.kind >= sky::item_kind::kMultiplierToken) continue;
    if (seen().fuel + sky::item_kind_of(it.kind).value > sky::kFullFuel + 2000 && !short_of_fuel()) continue;
    const int column = (it.x >> 5) + 8, at = platform_under(column, (it.y >> 5) + 16, 1);
    if (at < 0) continue;
    const int land_x = reach_column(at, column);
    fruit.push_back(
        {at, land_x >= 0 ? land_x : std::clamp<int>(column, platform(at).x_left, platform(at).x_right), -it.vx});
  }
  return fruit;
}

Pilot::Goal Pilot::stone_goal() const {
  const sky::CargoSlot& s = seen().cargo[static_cast<size_t>(stone_)];
  const int column = (s.x >> 5) + 8, at = platform_under(column, (s.y >> 5) + 11);
  const int land_x = at >= 0 ? reach_column(at, column) : -1;
  return at < 0 ? Goal{} : Goal{at, land_x >= 0 ? land_x : column, false};
}

int Pilot::reach_column(int index, int column) const {
  // A cab takes fruit or the stone with its centre up to 10 columns either side of it:
  // the nearest such column on the platform with an open way down, or -1 (under a ledge).
  const sky::Platform& p = platform(index);
  const int row = p.surface_y - kCabHeight;
  for (int d = 0; d <= 10; ++d) {
    for (int x : {column - d, column + d}) {
      if (x >= p.x_left + 2 && x <= p.x_right - 2 && clear(x - 16, x - 16, std::max(0, row - 48), row - 1)) return x;
    }
  }
  return -1;
}

void Pilot::harvest(int p, const std::vector<Candidate>& fruit, Goal& g) {
  const sky::CabState& c = seen().cabs[static_cast<size_t>(p)];
  const sky::CreatureSlot& t = seen().creatures[static_cast<size_t>(tree_)];
  const sky::CargoSlot& s = seen().cargo[static_cast<size_t>(stone_)];
  // The nearest fruit first, of those on a platform the cab has a way to.
  const Candidate* best = nullptr;
  for (const Candidate& f : fruit) {
    if ((cabs_[static_cast<size_t>(p)].no_way >> f.platform & 1) != 0) continue;
    if (best == nullptr || travel_frames(p, f.platform) < travel_frames(p, best->platform)) best = &f;
  }
  if (best != nullptr) {
    g.platform = best->platform;
    g.land_x = best->land_x;
  } else if (c.cargo_icon == cargo_icon::kStone) {
    // Stand on the tree with the stone: dropped there, it falls through the tree.
    g.platform = t.platform;
    g.land_x = (t.x >> 5) + 16;
  } else if (s.behaviour == CargoState::kLying) {
    g = stone_goal();
    // Off every platform, out of reach, or where the cab found no way: no more fruit for this cab.
    if (g.platform < 0 || (cabs_[static_cast<size_t>(p)].no_way >> g.platform & 1) != 0) {
      g = Goal{};
      harvester_ = -1;
    }
  } else {
    g.stay = true;  // the stone is on its way down
  }
}

void Pilot::send_to_swimmers(std::array<bool, sky::kPlayers>& free) {
  const int n = seen().player_count;
  for (const sky::CargoSlot& s : seen().cargo) {
    if (s.kind == sky::kNoKind) break;
    if (!saveable_swimmer(s)) continue;
    const int column = water_column((s.x >> 5) + 8);
    int best = -1, best_d = 1 << 30;
    for (int p = 0; p < n && column >= 0; ++p) {
      const sky::CabState& c = seen().cabs[static_cast<size_t>(p)];
      const int d = std::abs(c.px + 16 - column) + std::abs(floating_row() - c.py);
      if (free[static_cast<size_t>(p)] && d < best_d) best = p, best_d = d;
    }
    if (best < 0) continue;
    free[static_cast<size_t>(best)] = false;
    goals_[static_cast<size_t>(best)] = Goal{kWater, column, false};
  }
}

void Pilot::pair_up(const std::vector<Candidate>& candidates, std::array<bool, sky::kPlayers>& free) {
  const int n = seen().player_count;
  std::vector<bool> used(candidates.size(), false);
  for (;;) {
    int best_p = -1, best_i = -1, best_eta = 1 << 30;
    for (int p = 0; p < n; ++p) {
      if (!free[static_cast<size_t>(p)]) continue;
      for (size_t i = 0; i < candidates.size(); ++i) {
        if (used[i] || (cabs_[static_cast<size_t>(p)].no_way >> candidates[i].platform & 1) != 0) continue;
        const Candidate& cand = candidates[i];
        int eta = std::max(cand.wait, travel_frames(p, cand.platform));
        if (cand.platform == cabs_[static_cast<size_t>(p)].target) eta -= 40;  // keep to a plan
        if (eta < best_eta) best_eta = eta, best_p = p, best_i = static_cast<int>(i);
      }
    }
    if (best_p < 0) break;
    const Candidate& cand = candidates[static_cast<size_t>(best_i)];
    used[static_cast<size_t>(best_i)] = true;
    // The same platform is no goal for a second cab.
    for (size_t i = 0; i < candidates.size(); ++i) used[i] = used[i] || candidates[i].platform == cand.platform;
    free[static_cast<size_t>(best_p)] = false;
    Goal& g = goals_[static_cast<size_t>(best_p)];
    g.platform = cand.platform;
    g.land_x = cand.land_x;
    // A landed cab waits where it is until it is time to go; a walker's platform is
    // no place to wait on, it charges a cab that stands there.
    const sky::CabState& c = seen().cabs[static_cast<size_t>(best_p)];
    if (cand.wait > travel_frames(best_p, cand.platform) + 30) {
      if (c.landed_platform >= 0 && c.landed_platform != cand.platform) g.stay = true;
      if (guarded(cand.platform)) g.stay = true;
    }
  }
}

void Pilot::wait_unguarded() {
  // A triopterus charges a cab that stands on its platform; a cab standing in a
  // dino's breath gathers its push and is thrown by it at take-off.
  for (int p = 0; p < seen().player_count; ++p) {
    Goal& g = goals_[static_cast<size_t>(p)];
    const sky::CabState& c = seen().cabs[static_cast<size_t>(p)];
    const int at = c.landed_platform >= 0 ? c.landed_platform : cabs_[static_cast<size_t>(p)].target;
    if (!g.stay || p == harvester_ || at < 0) continue;
    const bool breath = c.landed_platform >= 0 ? in_breath(c.px, c.py) : breathed_on(at);
    if (!guarded(at) && !breath) continue;
    int best = -1;
    for (int i = 0; i < platform_count(); ++i) {
      if (!guarded(i) && !breathed_on(i) && (best < 0 || travel_frames(p, i) < travel_frames(p, best))) best = i;
    }
    if (best >= 0) g = Goal{best, -1, false};
  }
}

void Pilot::assign_goals() {
  const int n = seen().player_count;
  goals_ = {};
  fuel_needed_ = fuel_to_finish();
  find_tree_and_stone();
  std::vector<Candidate> candidates = waiting_passengers();
  // Fruit lying on a platform, while the tank has room for it.
  const std::vector<Candidate> fruit = lying_fruit();
  // A cab with a passenger goes to its destination, the tree's cab for fruit; the empty ones are free.
  std::array<bool, sky::kPlayers> free{};
  for (int p = 0; p < n; ++p) {
    const sky::CabState& c = seen().cabs[static_cast<size_t>(p)];
    Goal& g = goals_[static_cast<size_t>(p)];
    if (carries_passenger(c)) {
      for (int i = 0; i < platform_count(); ++i) {
        if (platform(i).label == c.destination_label) g.platform = i;
      }
    } else if (p == harvester_) {
      harvest(p, fruit, g);
      free[static_cast<size_t>(p)] = harvester_ < 0 && c.cargo_icon == cargo_icon::kEmpty;  // gave up
    } else if (c.cargo_icon == cargo_icon::kEmpty) {
      free[static_cast<size_t>(p)] = true;
    }
  }
  // A swimmer first: it sinks soon. The nearest empty cab floats on the water for it.
  send_to_swimmers(free);
  if (harvester_ < 0) {
    for (const Candidate& f : fruit) candidates.push_back(f);
  }
  // The soonest pairs first: a cab and a passenger (or fruit) that it can reach in the fewest frames.
  pair_up(candidates, free);
  // Nothing to do: land and wait.
  for (int p = 0; p < n; ++p) {
    if (free[static_cast<size_t>(p)]) goals_[static_cast<size_t>(p)].stay = true;
  }
  send_bomber();
  send_stopper();
  send_gunner();
  wait_unguarded();
}

bool Pilot::guarded(int index) const {
  for (const sky::CreatureSlot& t : seen().creatures) {
    if (t.kind == sky::kNoKind) break;
    if (t.kind == sky::creature_kind::kTriopterus && t.platform == index &&
        t.behaviour != CreatureState::kTriopterusStunned)
      return true;
  }
  return false;
}

int Pilot::landing_column(int index, int player) const {
  const sky::Platform& p = platform(index);
  const sky::CabState& c = seen().cabs[static_cast<size_t>(player)];
  std::vector<int> avoid;
  const int lo = std::min(p.appear_x, p.wait_x), hi = std::max(p.appear_x, p.wait_x);
  for (const sky::CargoSlot& s : seen().cargo) {
    if (s.kind == sky::kNoKind) break;
    if (s.kind == cargo_kind::kStone && (s.behaviour == CargoState::kLying || s.behaviour == CargoState::kFlying))
      avoid.push_back((s.x >> 5) + 8);
  }
  // Where the stone falls through the tree and lies afterwards.
  if (tree_ >= 0 && stone_ >= 0 && player != harvester_) {
    const sky::CreatureSlot& t = seen().creatures[static_cast<size_t>(tree_)];
    if (t.platform == index) avoid.push_back((t.x >> 5) + 16);
  }
  const int other = 1 - player;
  const Cab& mate = cabs_[static_cast<size_t>(other)];
  const bool mate_there =
      seen().cabs[static_cast<size_t>(other)].landed_platform == index || (mate.flying && !mate.path.empty());
  if (seen().player_count == 2 && mate.target == index && mate_there) avoid.push_back(mate.land_x);
  const int surface = p.surface_y;
  // Clear of the passengers' walk always; of the stone, the tree, the other cab and a dino's breath if there is room.
  for (int pass = 0; pass < 2; ++pass) {
    int best = -1, best_cost = 1 << 30;
    for (int x = std::max<int>(p.x_left + 2, 0); x <= std::min<int>(p.x_right - 2, 319); ++x) {
      int d = x < lo ? lo - x : (x > hi ? x - hi : 0);
      if (d < kClearance) continue;
      bool ok = pass == 1 || !in_breath(x - 16, surface - kCabHeight);
      for (int a : avoid) ok = ok && (pass == 1 || std::abs(x - a) >= 24);
      if (!ok) continue;
      // The way down from above must be open.
      if (!clear(x - 16, x - 16, std::max(0, surface - kCabHeight - 48), surface - kCabHeight - 1)) continue;
      // Where there is room, some pixels more than the least: a cab that drifts on the
      // way down would knock the passenger into the water.
      const int cost = d + std::abs(x - (c.px + 16)) / 4 + 8 * std::max(0, kClearance + kSpareClearance - d);
      if (cost < best_cost) {
        best_cost = cost;
        best = x;
      }
    }
    if (best >= 0) return best;
  }
  return (p.x_left + p.x_right) / 2;
}

bool Pilot::open_at(int x, int y, int margin) const {
  // A flying cab that touches a passenger on a platform knocks it into the water.
  for (const Figure& f : figures_) {  // each touch box 8 wide and 8 high
    if (x + kBoxLeft - 3 <= f.right + 4 && x + kBoxRight + 4 >= f.left - 4 && y - 3 <= f.bottom &&
        y + kCabHeight + 3 >= f.bottom - 8)
      return false;
  }
  if (band_ != nullptr && band_->on && x + margin >= band_->left && x - margin <= band_->right &&
      y + margin >= band_->top && y - margin <= band_->bottom)
    return false;
  return clear(x - margin, x + margin, y - margin, y + margin);
}

bool Pilot::free_node(int i, int j) const {
  if (i < 0 || i >= kGridColumns || j < 0 || j >= kGridRows) return false;
  return open_at(grid_left_ + kGridStep * i, kGridTop + kGridStep * j, margin_);
}

void Pilot::plan(int player, Cab& cab) {
  // Keep 2 pixels from the scenery where there is room, less in narrow places.
  const uint32_t bit = cab.target >= 0 ? 1u << cab.target : 0;
  for (margin_ = 2; margin_ >= 0; --margin_) {
    plan_with_margin(player, cab);
    if (!cab.path.empty()) {
      cab.no_way &= ~bit;
      return;
    }
  }
  margin_ = 2;
  // Walled in (not just waiting for the bird): the platform is out of this cab's reach for a while.
  if (!bands_[static_cast<size_t>(player)].on) cab.no_way |= bit;
}

bool Pilot::has_way(int player, int index) {
  seen_state = history_.empty() ? &sky::game : &history_[history_at_];
  if (solid_sum_.empty()) map_background(sky::machine().vga());
  Cab probe = cabs_[static_cast<size_t>(player)];
  probe.target = index;
  probe.land_x = landing_column(index, player);
  const Band* band = band_;
  band_ = nullptr;
  plan(player, probe);
  band_ = band;
  return !probe.path.empty();
}

void Pilot::plan_with_margin(int player, Cab& cab) {
  const sky::CabState& c = seen().cabs[static_cast<size_t>(player)];
  cab.path.clear();
  figures_.clear();
  for (const sky::CargoSlot& s : seen().cargo) {
    if (s.kind == sky::kNoKind) break;
    if (!is_passenger(s.kind) || !on_platform(s.behaviour)) continue;
    // Hot x and height: the man 8 and 10, the granny 6 and 10, the girl 6 and 14.
    // Until it stands at its waiting place it walks there.
    const int hot = (s.x >> 5) + (s.kind == cargo_kind::kMan ? 8 : 6);
    const int wait =
        s.behaviour == CargoState::kAppear || s.behaviour == CargoState::kWaiting ? platform(s.platform).wait_x : hot;
    figures_.push_back(
        {std::min(hot, wait), std::max(hot, wait), (s.y >> 5) + (s.kind == cargo_kind::kGirl ? 14 : 10)});
  }
  const int land_row = target_row(cab.target);
  // Goal: a free point above the landing place with a clear way straight down.
  // The grid's columns line up with the landing column.
  grid_left_ = kGridLeft + (cab.land_x - 16 - kGridLeft) % kGridStep;
  const int gi = (cab.land_x - 16 - grid_left_) / kGridStep;
  int gj = (land_row - 6 - kGridTop) / kGridStep;
  while (gj >= 0 &&
         !(free_node(gi, gj) && clear(cab.land_x - 16, cab.land_x - 16, kGridTop + kGridStep * gj, land_row)))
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

// A cab carrying the stone lets it fall: the tree's cab on the tree, while it
// stands and the fruit would not overfill the tank; a cab with no use for it
// (neither the tree's nor the one that stuns the triopterus) onto a platform.
bool Pilot::drops_stone(int player, const sky::CabState& c) const {
  if (player == harvester_) {
    // On the tree, while it stands: the stone falls through it and knocks a fruit out.
    const sky::CreatureSlot& t = seen().creatures[static_cast<size_t>(tree_)];
    return c.landed_platform == t.platform && std::abs(c.px + 16 - ((t.x >> 5) + 16)) <= 3 &&
           t.behaviour == CreatureState::kTreeStanding && seen().fuel + next_fruit_value_ <= sky::kFullFuel;
  }
  if (player == bomber_ || player == gunner_ || player == stopper_) return false;
  // A stone is no use to a cab that carries passengers: let it fall onto a platform.
  bool fire = false;
  for (int i = 0; i < platform_count() && !fire; ++i) {
    const sky::Platform& p = platform(i);
    fire = c.landed_platform < 0 && p.x_left + 4 <= c.px + 16 && c.px + 16 <= p.x_right - 4 &&
           p.surface_y > c.py + 24 && clear(c.px, c.px, c.py, p.surface_y - kCabHeight - 2);
  }
  return fire;
}

// The cab that stuns the triopterus, near enough above it: holds still some
// rows up and drops the stone where the triopterus will be when it gets down
// there. False while it is not near enough.
bool Pilot::aim_stone(const sky::CabState& c, const Cab& cab, Controls& k) const {
  const sky::CreatureSlot& t = seen().creatures[static_cast<size_t>(walker_)];
  const int tx = t.x >> 5, ty = t.y >> 5, bomb_row = ty - 34;
  const int fall = static_cast<int>(std::sqrt(32.0 * 30));
  const int aim = tx - 1 + t.vx * fall / 128;  // the stone's corner is 8 right of the cab's
  if (std::abs(c.px - aim) >= 40 || !clear(c.px, c.px, c.py, bomb_row) || !clear(c.px, aim, bomb_row, bomb_row))
    return false;
  k.steer(climb_control(c, bomb_row * 32), side_control(c, aim * 32));
  // Where the stone (twice the cab's speed) and the triopterus will be when it gets down there.
  const int stone_x = c.px + 8 + c.vx * fall / 1024, walker_x = tx + t.vx * fall / 128;
  k.fire = !cab.held.fire && stone_x - walker_x >= -8 && stone_x - walker_x <= 22 && std::abs(c.py - bomb_row) <= 6;
  return true;
}

// Out of the bird's band: the row, up if that is open and no farther than down, and
// the column to get there from. Walled in above and below (under a ledge), the nearest
// column along this row from where one is open.
Point Pilot::dodge(const sky::CabState& c, const Band& band) const {
  const int up_row = band.top - 2, down_row = band.bottom + 2;
  for (int d = 0; d <= 96; d += 4) {
    for (int x : {c.px - d, c.px + d}) {
      if (x < -8 || x > 296 || !clear(c.px, x, c.py, c.py)) continue;
      const bool up_ok = up_row >= -19 && clear(x, x, up_row, c.py);
      const bool down_ok =
          down_row + 18 < seen().water_row && clear(x, x, c.py, down_row) && (c.landed_platform < 0 || d > 0);
      if (up_ok && (!down_ok || c.py - up_row <= down_row - c.py)) return {x, up_row};
      if (down_ok) return {x, down_row};
      if (d == 0) break;
    }
  }
  return {c.px, up_row};
}

bool Pilot::stays(int player, Cab& cab, const Goal& goal, const sky::CabState& c, bool bird_out, Controls& k) const {
  const int want = goal.platform;
  if (want == kWater && c.py == floating_row() && c.vy == 0) {
    // Floating: the swimmer comes. The water does not slow the cab; it brakes by itself.
    cab.flying = false;
    cab.target = kWater;
    cab.land_x = c.px + 16;
    cab.forced_x = goal.land_x;
    k.steer(0, side_control(c, c.x));
    return true;
  }
  if (c.landed_platform < 0) return false;
  const bool there = want == c.landed_platform && (goal.land_x < 0 || std::abs(c.px + 16 - goal.land_x) <= 2);
  const bool stone_to_lose = c.cargo_icon == cargo_icon::kStone && player != harvester_ && player != bomber_ &&
                             player != gunner_ && player != stopper_;
  if ((want == -1 || goal.stay || there || bird_out) && !stone_to_lose) {
    // Standing spends least; while the bird is out, the cab keeps out of its way here.
    cab.flying = false;
    cab.target = c.landed_platform;
    cab.land_x = c.px + 16;
    cab.forced_x = goal.land_x;
    return true;
  }
  return false;
}

void Pilot::head_for(int player, Cab& cab, const Goal& goal) const {
  int want = goal.platform;
  if (want == -1) {
    // No goal: keep the target, or the nearest platform (also for a landed cab
    // that must take a stone it should not keep elsewhere).
    want = cab.target;
    if (want < 0) {
      for (int i = 0; i < platform_count(); ++i) {
        if (want < 0 || travel_frames(player, i) < travel_frames(player, want)) want = i;
      }
    }
  }
  bool stone_below = false;  // a stone lies where the cab would land and would be picked up
  for (const sky::CargoSlot& s : seen().cargo) {
    if (s.kind == sky::kNoKind) break;
    const bool loose = s.behaviour == CargoState::kLying || s.behaviour == CargoState::kFlying;
    stone_below = stone_below || (s.kind == cargo_kind::kStone && loose && cab.forced_x < 0 && want == cab.target &&
                                  std::abs((s.x >> 5) + 8 - cab.land_x) < 24);
  }
  if (want != cab.target || !cab.flying || goal.land_x != cab.forced_x || stone_below) {
    cab.target = want;
    cab.forced_x = goal.land_x;
    cab.land_x = goal.land_x >= 0 ? goal.land_x : landing_column(want, player);
    cab.flying = true;
    cab.replan_in = 0;
  }
}

Pilot::Aim Pilot::approach(int player, const Cab& cab, const sky::CabState& c, const Band& band) const {
  const int land_row = target_row(cab.target);
  const int target_x = (cab.land_x - 16) * 32;
  const bool aligned = std::abs(c.x - target_x) < 64;
  const bool crosses_band =
      band.on && c.px >= band.left && c.px <= band.right && c.py <= band.bottom && land_row >= band.top;
  const bool bombing = player == bomber_ && c.cargo_icon == cargo_icon::kStone;  // it must not land by the triopterus
  // Low over open water with a swimmer to take: down here will do, it swims to any floating cab.
  const bool water_below = cab.target == kWater && c.py >= land_row - 8 && c.py <= land_row &&
                           clear(c.px, c.px, c.py, land_row + 1) && !crosses_band;
  if (water_below) return {0, c.x};
  if (aligned && c.py <= land_row && clear(c.px, c.px, c.py, land_row) && !crosses_band && !bombing) {
    if (cab.target == kWater) {
      // Close above the water no key: gravity brings the cab down, the water lifts it to float.
      return {c.py >= land_row - 6 ? 0 : climb_control(c, land_row * 32, 300), target_x};
    }
    // Straight down, arriving well below a crash.
    return {climb_control(c, (land_row + 2) * 32, 1100), target_x};  // aimed below the surface: it touches down
  }
  return cab.path.empty() ? hover(c) : follow_path(cab, c);
}

Pilot::Aim Pilot::hover(const sky::CabState& c) const {
  // No way found: float on the water if it is right below (that spends the least),
  // otherwise hover, and wait for the next plan.
  // A passenger in the water swims to any empty cab floating there, one that cannot get
  // anywhere must not take it: hover just above the water then.
  bool swimmer = false;
  for (const sky::CargoSlot& s : seen().cargo) {
    if (s.kind == sky::kNoKind) break;
    swimmer = swimmer || s.behaviour == CargoState::kPlunging || s.behaviour == CargoState::kFloating ||
              s.behaviour == CargoState::kHailingInWater || s.behaviour == CargoState::kSwimmingToCab;
  }
  const int float_row = seen().water_row - 18;
  if (swimmer && c.cargo_icon == cargo_icon::kEmpty)
    return {climb_control(c, std::min<int>(c.py, float_row - 4) * 32), c.x};
  if (c.py <= float_row && clear(c.px, c.px, c.py, float_row))
    return {c.py == float_row ? 0 : climb_control(c, (float_row + 4) * 32, 600), c.x};
  return {climb_control(c, c.y), c.x};
}

Pilot::Aim Pilot::follow_path(const Cab& cab, const sky::CabState& c) const {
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
      seen = open_at(x, y, margin_);
    }
    if (seen) far = i;
  }
  // Right at a point whose next is out of sight (near a wall): go on to the next anyway.
  if (far == near && near + 1 < cab.path.size() &&
      std::abs(cab.path[near].x - c.px) + std::abs(cab.path[near].y - c.py) <= 3)
    far = near + 1;
  const Point& aim = cab.path[far];
  const bool last = far + 1 == cab.path.size();
  return {climb_control(c, aim.y * 32, last ? 0 : 600), aim.x * 32};
}

Pilot::Controls Pilot::steer(int player, Cab& cab, const Goal& goal) {
  const sky::CabState& c = seen().cabs[static_cast<size_t>(player)];
  const Band& band = bands_[static_cast<size_t>(player)];
  band_ = &band;
  if (band.on != cab.band_on) cab.replan_in = 0;  // the bird came or went: plan around it
  cab.band_on = band.on;
  Controls k;
  if (c.cargo_icon == cargo_icon::kStone && !cab.held.fire) k.fire = drops_stone(player, c);
  // The stone for the bird: let go when it falls onto the bird, whichever cab it hunts.
  if (player == gunner_ && c.cargo_icon == cargo_icon::kStone && !cab.held.fire)
    k.fire = stone_hits(c, bird_, 1) && (stone_hits(c, bird_, 0) || stone_hits(c, bird_, 2));
  // Hunted with the stone on board and above the bird's way: wait for it to pass below,
  // over a column open down to its way (no platform to catch the stone first).
  if (player == gunner_ && c.cargo_icon == cargo_icon::kStone && band.on && !band.holds(c.px, c.py) &&
      c.py < band.top && c.px >= band.left && c.px <= band.right && c.landed_platform < 0) {
    const int bird_row = seen().creatures[static_cast<size_t>(bird_)].y >> 5, toward = band.left < 0 ? 1 : -1;
    int column = c.px;
    for (int d = 0; d <= 96; d += 4) {
      const int x = c.px + toward * d;
      if (x >= -8 && x <= 296 && clear(x, x, c.py, bird_row + 12) && clear(c.px, x, c.py, c.py)) {
        column = x;
        break;
      }
    }
    k.steer(climb_control(c, c.y), side_control(c, column * 32));
    return k;
  }
  if (player == bomber_ && c.cargo_icon == cargo_icon::kStone && c.landed_platform < 0 && !band.on &&
      aim_stone(c, cab, k))
    return k;
  if (player == stopper_ && c.cargo_icon == cargo_icon::kStone && c.landed_platform < 0 && !band.on &&
      aim_at_dino(c, k))
    return k;
  // The bird flies at this cab's height: out of its way, up if that is open.
  if (band.holds(c.px, c.py)) {
    const Point to = dodge(c, band);
    if (to.x == c.px) {
      k.steer(climb_control(c, to.y * 32), side_control(c, c.x));
    } else {
      // Along the row first (off the ground if landed), then out of the band.
      k.steer(climb_control(c, (c.py - (c.landed_platform >= 0 ? 3 : 0)) * 32), side_control(c, to.x * 32));
    }
    return k;
  }
  if (stays(player, cab, goal, c, band.on, k)) return k;
  head_for(player, cab, goal);
  if (c.landed_platform >= 0) {
    k.up = true;  // take off
    return k;
  }
  if (--cab.replan_in <= 0) {
    plan(player, cab);
    cab.replan_in = 10;
  }
  // Held fast on the way (against a corner, at a wall beside the landing place): that
  // platform is out of this cab's reach for a while.
  if (std::abs(c.px - cab.still_at.x) + std::abs(c.py - cab.still_at.y) > 2 || cab.path.empty() || band.on) {
    cab.still_at = {c.px, c.py};
    cab.still_frames = 0;
  } else if (++cab.still_frames > kStuckFrames && cab.target >= 0) {
    cab.no_way |= 1u << cab.target;
    cab.still_frames = 0;
  }
  const Aim aim = approach(player, cab, c, band);
  k.steer(aim.vertical, side_control(c, aim.x));
  return k;
}

Pilot::Pilot(const Handicap& handicap, const Skills& skills)
    : handicap_(handicap), skills_(skills), random_(handicap.seed == 0 ? 1 : handicap.seed) {}

uint32_t Pilot::draw() {
  // xorshift32: the same numbers on every platform.
  random_ ^= random_ << 13;
  random_ ^= random_ >> 17;
  random_ ^= random_ << 5;
  return random_;
}

void Pilot::look(const sky::GameState& now) {
  if (handicap_.late_frames <= 0) {
    seen_state = &now;
    return;
  }
  const size_t n = static_cast<size_t>(handicap_.late_frames) + 1;
  if (history_.size() != n) {
    history_.assign(n, now);
    history_at_ = 0;
  }
  // The oldest copy gives way to this frame's; the next oldest is what the pilot sees.
  history_[history_at_] = now;
  history_at_ = (history_at_ + 1) % n;
  seen_state = &history_[history_at_];
}

void Pilot::press(pc::Machine& m, int player, const Controls& want, int64_t frame, bool sloppy) {
  Controls& held = cabs_[static_cast<size_t>(player)].held;
  bool now[5] = {want.up, want.down, want.left, want.right, want.fire};
  bool* was[5] = {&held.up, &held.down, &held.left, &held.right, &held.fire};
  for (int i = 0; i < 4; ++i) {
    Pending& p = pending_[static_cast<size_t>(player)][static_cast<size_t>(i)];
    if (!sloppy || handicap_.slop_frames <= 0 || now[i] == *was[i]) {
      p.on = false;
      continue;
    }
    if (!p.on) p = {true, frame + static_cast<int64_t>(draw() % static_cast<uint32_t>(handicap_.slop_frames + 1))};
    if (frame < p.due) now[i] = *was[i];  // not yet
  }
  for (int i = 0; i < 5; ++i) {
    if (now[i] == *was[i]) continue;
    const auto key = host::key_by_name(kKeyNames[player][i]);
    m.queue_scancodes(now[i] ? host::press_bytes(*key) : host::release_bytes(*key));
    *was[i] = now[i];
  }
}

void Pilot::watch_deliveries(int64_t frame) {
  if (seen().score != last_score_) {
    for (int p = 0; p < seen().player_count; ++p) {
      Cab& cab = cabs_[static_cast<size_t>(p)];
      const sky::CabState& c = seen().cabs[static_cast<size_t>(p)];
      if (passenger_icon(cab.last_icon) && c.cargo_icon == cargo_icon::kEmpty) {
        deliveries_.push_back(
            Delivery{frame, p, cab.last_icon, cab.boarded_frame, c.fare, last_multiplier_, seen().score - last_score_});
      }
    }
  }
  for (int p = 0; p < seen().player_count; ++p) {
    Cab& cab = cabs_[static_cast<size_t>(p)];
    const sky::CabState& c = seen().cabs[static_cast<size_t>(p)];
    if (!passenger_icon(cab.last_icon) && carries_passenger(c)) cab.boarded_frame = frame;
    cab.last_icon = c.cargo_icon;
  }
  const int16_t fade = seen().per_level.fade_step;
  if (fade < 0 && last_fade_ >= 0 && seen().per_level.level_done == 0) ++crashes_;
  last_fade_ = fade;
  last_score_ = seen().score;
  last_multiplier_ = seen().multiplier;
}

void Pilot::leave_screen(pc::Machine& m, int64_t frame) {
  // A key wait looks for a change of the last key code: a press and its release
  // in one frame could leave it as it was, so they come some frames apart.
  static constexpr const char* kScreenKeys[2] = {"F1", "ENTER"};
  constexpr int64_t kWaitFrames = 150, kHoldFrames = 6;
  if (screen_key_ >= 0 && frame >= release_at_) {
    m.queue_scancodes(host::release_bytes(*host::key_by_name(kScreenKeys[screen_key_])));
    screen_key_ = -1;
  }
  if (!leave_screens || screen_key_ >= 0 || idle_frames_ % kWaitFrames != kWaitFrames - 1) return;
  screen_key_ = next_screen_key_;
  next_screen_key_ = 1 - next_screen_key_;
  release_at_ = frame + kHoldFrames;
  m.queue_scancodes(host::press_bytes(*host::key_by_name(kScreenKeys[screen_key_])));
}

void Pilot::on_frame(pc::Machine& m, int64_t frame) {
  look(sky::game);
  // A round runs while the fuel goes down: every cab spends 1 to 6 a frame.
  const int spent = last_fuel_ - seen().fuel;
  // Fuel rises only when a cab collects fruit.
  const bool in_round = started_ && ((spent >= 1 && spent <= 6 * sky::kPlayers) || (in_round_ && spent < 0));
  last_fuel_ = seen().fuel;
  started_ = true;
  watch_deliveries(frame);
  // The level picture is new at every round start.
  if (in_round && !in_round_) {
    map_background(m.vga());
    harvester_ = -1;
    burnt_ = 0;
    round_deliveries_ = deliveries_.size();
  }
  if (in_round && harvester_ < 0 && deliveries_.size() > round_deliveries_) burnt_ += std::max(0, spent);
  in_round_ = in_round;
  idle_frames_ = in_round ? 0 : idle_frames_ + 1;
  // Try again now and then where no way was found.
  if (!in_round || frame % 600 == 0) {
    for (Cab& cab : cabs_) cab.no_way = 0;
  }
  leave_screen(m, frame);
  if (in_round) {
    update_bands();
    assign_goals();
  }
  for (int p = 0; p < seen().player_count; ++p) {
    Cab& cab = cabs_[static_cast<size_t>(p)];
    Controls want;
    if (enabled && in_round) {
      want = steer(p, cab, goals_[static_cast<size_t>(p)]);
    } else {
      cab.flying = false;
      cab.target = -1;
    }
    press(m, p, want, frame, enabled && in_round);
  }
}

}  // namespace pilot
