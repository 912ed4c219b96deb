// Passengers: the legs of a route on land, and the water forms after a fall.
#include <algorithm>

#include "actors/actor_tables.h"
#include "assets/level_format.h"
#include "assets/sprite_format.h"
#include "runtime/runtime.h"
#include "sound/sound.h"

namespace sky {

namespace {

// One hail or call lasts this many frames, counted down in s.aux, on land and in the water alike.
constexpr int16_t kHailFrames = 140;
constexpr int16_t kBonusFrames = 200;
constexpr int16_t kQuestionBubble = assets::sprite::kQuestionBubble;
constexpr int16_t kFirstTallyBubble = assets::sprite::kFirstTallyBubble, kLastBubble = assets::sprite::kLastTallyBubble;
constexpr int16_t kSinkRow = 6144;  // row 192 in 1/32 pixel

int players() { return game.player_count == 2 ? 2 : 1; }
CabState& cab(int16_t p) { return game.cabs[p == 1 ? 1 : 0]; }
int16_t pixel(int16_t v) { return s16(sar(v, 5)); }
const CargoKind& kind_of(const CargoSlot& s) { return cargo_kind_of(s.kind); }
// The cab's pixel row that counts as floating, 18 above the water row. The callers test for
// equality, so a cab one row higher or lower does not count.
int16_t floating_row() { return s16(game.water_row - 18); }

// The lower player number wins when both cabs stand there, whatever that cab carries; empty_cab_on
// is the test that looks at the cargo.
int16_t first_cab_on(int16_t platform) {
  for (int p = 0; p < players(); ++p)
    if (game.cabs[p].landed_platform == platform) return s16(p);
  return kNobody;
}

bool empty_cab_on(int16_t platform) {
  for (int p = 0; p < players(); ++p)
    if (game.cabs[p].landed_platform == platform && game.cabs[p].cargo_icon == assets::cargo_icon::kEmpty) return true;
  return false;
}

// Clock and lists both come from the current kind, so a change between land and water form takes
// effect at the next step without further work.
bool step(CargoSlot& s) { return step_animation(s.anim_pos, s.anim_clock, kind_of(s).frame_time); }
int16_t looped(CargoSlot& s, int list) { return loop_entry(kind_of(s).lists[list], s.anim_pos); }

void next_leg(CargoSlot& s);

// Claims the platform before showing anything: other passengers stay in kDelay while the occupant
// is not -1. The position puts the feet on the surface and the hot column on appear_x; with
// surface row 100 and height 20 the top row is 80, so y is 2560.
void enter_appear(CargoSlot& s, int slot) {
  const CargoKind& k = kind_of(s);
  Platform& p = platform_at(s.platform);
  p.occupant = s16(slot);
  s.y = s16((p.surface_y - k.height) * 32);
  s.x = s16((p.appear_x - k.hot_x) * 32);
  reset_animation(s.anim_pos, s.anim_clock);
  s.behaviour = CargoState::kAppear;
}

// The meaning of aux depends on the state: here -1 for no pose yet, 0 for walking and 1 for
// standing; a frame countdown while hailing or calling; the player number while riding.
void enter_waiting(CargoSlot& s) {
  reset_animation(s.anim_pos, s.anim_clock);
  s.aux = -1;
  s.bubble_sprite = kNoSprite;
  s.behaviour = CargoState::kWaiting;
}

// Platform 0 gets the first tally bubble and each higher index the next one; indices past the last
// bubble share it.
int16_t destination_bubble(const CargoSlot& s) {
  return s16(std::min<int>(kFirstTallyBubble + s.destination, kLastBubble));
}

void enter_hailing(CargoSlot& s, CargoState state) {
  reset_animation(s.anim_pos, s.anim_clock);
  s.bubble_sprite = destination_bubble(s);
  s.aux = kHailFrames;
  s.behaviour = state;
}

void enter_calling(CargoSlot& s, CargoState state) {
  reset_animation(s.anim_pos, s.anim_clock);
  s.bubble_sprite = kQuestionBubble;
  s.aux = kHailFrames;
  s.behaviour = state;
}

void enter_approaching(CargoSlot& s, CargoState state) {
  reset_animation(s.anim_pos, s.anim_clock);
  s.bubble_sprite = kNoSprite;
  s.behaviour = state;
}

// Board from the cargo icon on: shared by both ways in.
void finish_boarding(CargoSlot& s, int16_t player) {
  CabState& c = cab(player);
  c.cargo_icon = kind_of(s).icon;
  // The sign shown for the cab is the destination platform's label, not its index.
  c.destination_label = platform_at(s.destination).label;
  // riding and enter_alight find their cab through this number, so nothing may reuse aux until the
  // passenger has left the cab.
  s.aux = player;
  s.sprite = kNoSprite;
  s.bonus_clock = kBonusFrames;
  platform_at(s.platform).occupant = -1;
  s.behaviour = CargoState::kRiding;
}

void board(CargoSlot& s, int16_t player) {
  const CargoKind& k = kind_of(s);
  cab(player).fare = k.fare_start;
  cab(player).min_fare = k.fare_min;
  finish_boarding(s, player);
}

// The order matters: the fare is taken from the water form, then the kind goes back to the land
// form, so that finish_boarding picks the land icon and the later legs use the land lists.
void board_from_water(CargoSlot& s, int16_t player) {
  const CargoKind& k = kind_of(s);  // the water form: a fixed fare
  cab(player).fare = k.fare_start;
  cab(player).min_fare = k.fare_min;
  s.kind = k.other_form;
  finish_boarding(s, player);
}

// Needs s.aux to hold the player number set on boarding. The cab is emptied here, so it can take
// new cargo while this passenger is still walking away.
void enter_alight(CargoSlot& s) {
  CabState& c = cab(s.aux);
  const CargoKind& k = kind_of(s);
  c.cargo_icon = assets::cargo_icon::kEmpty;
  c.destination_label = 0;
  // Puts the hot column 16 pixels right of the cab's corner, the same column walk_to aims for.
  // With c.x 3200 and hot_x 8, x becomes 3456: pixel 108, hot column 116.
  s.x = s16(c.x + (16 - k.hot_x) * 32);
  // The score gets what is left of the fare, times the multiplier in force now; a token dropped
  // below can only raise later fares.
  game.score += static_cast<uint32_t>(c.fare) * game.multiplier;
  // The clock starts at 200 and riding lowers it before it tests for arrival, so the 199th riding
  // frame is the last that earns a token. Difficulties from 2 up share the third limit.
  if (s.bonus_clock != 0 && game.multiplier < game.multiplier_limit[std::min<uint16_t>(game.difficulty, 2)]) {
    spawn_item(item_kind::kMultiplierToken, s16(c.x + 512), s16(c.y + 320), 0, 0);
    play_effect(item_appears, kFullVolume, 1);
  }
  s.y = s16((platform_at(s.destination).surface_y - k.height) * 32);
  reset_animation(s.anim_pos, s.anim_clock);
  game.per_level.fare_meter_reset = 1;
  s.behaviour = CargoState::kLeaving;
}

void enter_vanishing(CargoSlot& s) {
  reset_animation(s.anim_pos, s.anim_clock);
  s.behaviour = CargoState::kVanishing;
}

// The caller must have changed the kind to the water form already, as plunging reads its lists and
// height from the kind. Freeing the platform here lets the next passenger appear there.
void enter_plunging(CargoSlot& s) {
  s.behaviour = CargoState::kPlunging;
  platform_at(s.platform).occupant = -1;
  s.bubble_sprite = kNoSprite;
  reset_animation(s.anim_pos, s.anim_clock);
  s.vy = 0;
}

// Entered only from plunging, so the swim time is set once for each fall and not renewed by
// hailing or calling.
void enter_floating(CargoSlot& s) {
  reset_animation(s.anim_pos, s.anim_clock);
  s.countdown = kind_of(s).swim_time;
  s.behaviour = CargoState::kFloating;
}

void enter_sinking(CargoSlot& s) {
  s.bubble_sprite = kNoSprite;
  reset_animation(s.anim_pos, s.anim_clock);
  s.vy = 0;
  s.behaviour = CargoState::kSinking;
}

// Sets up the trip from the leg at s.route to the platform of the leg after it. A route of 0,
// delay, 2, delay, -1 gives one trip from 0 to 2; the leg at 2 then finds the end mark. The caller
// moves s.route on, not this function.
void next_leg(CargoSlot& s) {
  const LevelData data = actor_level_data();
  const int16_t from = data.signed_word(s.route);
  const int16_t delay = data.signed_word(s.route + 2u);
  const int16_t next = data.signed_word(s.route + assets::level_format::kRouteLegBytes);
  if (next == -1) {
    // The count stays at 0 once there, so it cannot wrap round to 255, and the fade below is
    // started only by the route that brings it to 0.
    if (routes_left() != 0) {
      set_routes_left(u8(routes_left() - 1));
      if (routes_left() == 0) {
        // Sets the fade going even when one already runs.
        auto& pl = game.per_level;
        pl.level_done = 0xFE;
        pl.fade_step = -2;
        pl.brightness = s16(pl.brightness - 2);
      }
    }
    s.sprite = kNoSprite;
    s.behaviour = CargoState::kDone;
    return;
  }
  s.destination = next;
  s.platform = from;
  s.countdown = scale_time(delay);
  s.behaviour = CargoState::kDelay;
}

// The water has reached the middle of the passenger.
bool flood_test(CargoSlot& s) {
  const CargoKind& k = kind_of(s);
  if (pixel(s.y) + (k.height >> 1) < game.water_row) return false;
  // Puts the top row one land-form height below the water row, so this plunge starts under water
  // instead of with a fall from the platform.
  s.y = s16((game.water_row + k.height) * 32);
  platform_at(s.platform).occupant = -1;
  s.bubble_sprite = kNoSprite;
  s.kind = k.other_form;
  enter_plunging(s);
  return true;
}

// A flying cab knocks the passenger into the water; a standing one does not.
bool bump_test(CargoSlot& s, int slot) {
  const Touch t = cab_touching_cargo(slot);
  if (t.player == kNobody || t.landed_platform != -1) return false;
  s.kind = kind_of(s).other_form;
  enter_plunging(s);
  return true;
}

// Pixel row compared with the water row, then set above it: in effect it
// resets the row every frame, so the swimmer rides the water.
void follow_water(CargoSlot& s) {
  if (pixel(s.y) != static_cast<int>(game.water_row)) s.y = s16((game.water_row - kind_of(s).height) * 32);
}

// Walks (or swims) towards the cab; true when level with it.
bool walk_to(CargoSlot& s, const CabState& c, int left, int right) {
  const bool stepped = step(s);
  // Compares the hot column less 16 with the cab's column: for a cab at 100 the passenger stops
  // with the hot column at 116. Steps are one pixel long, so the equal case cannot be jumped over.
  const int t = pixel(s.x) + kind_of(s).hot_x - 16;
  if (t > c.px) {
    s.sprite = looped(s, left);
    if (stepped) s.x = s16(s.x - 32);
  } else if (t < c.px) {
    s.sprite = looped(s, right);
    if (stepped) s.x = s16(s.x + 32);
  } else {
    return true;
  }
  return false;
}

// A successful flood or bump test has already entered another state, so the return is needed to
// keep the later steps from overwriting it. The walk goes from the appear column to the wait
// column.
void waiting(CargoSlot& s, int slot) {
  if (flood_test(s)) return;
  if (step(s)) {
    const int t = pixel(s.x) + kind_of(s).hot_x;
    const int wait_x = platform_at(s.platform).wait_x;
    if (t == wait_x) {
      // Just arrived from walking, or first step in this state: the stand list starts at its first
      // entry instead of at the position the walk list had reached.
      if (s.aux != 1) s.anim_pos = 0;
      s.sprite = looped(s, anim::kStand);
      s.aux = 1;
    } else if (t > wait_x) {
      s.aux = 0;
      s.sprite = looped(s, anim::kWalkLeft);
      s.x = s16(s.x - 32);
    } else {
      s.aux = 0;
      s.sprite = looped(s, anim::kWalkRight);
      s.x = s16(s.x + 32);
    }
  }
  if (bump_test(s, slot)) return;
  if (empty_cab_on(s.platform)) enter_hailing(s, CargoState::kHailing);
}

// The bubble with the destination shows for 140 frames before the passenger sets off. If the first
// cab on the platform leaves or takes other cargo in that time, the hail is broken off and a call
// begins.
void hailing(CargoSlot& s, int slot) {
  if (flood_test(s) || bump_test(s, slot)) return;
  const int16_t p = first_cab_on(s.platform);
  if (p == kNobody || cab(p).cargo_icon != assets::cargo_icon::kEmpty) {
    enter_calling(s, CargoState::kCalling);
    return;
  }
  if (step(s)) s.sprite = looped(s, anim::kWave);
  s.aux = s16(s.aux - 1);
  if (s.aux == 0) enter_approaching(s, CargoState::kApproaching);
}

void calling(CargoSlot& s, int slot) {
  if (flood_test(s) || bump_test(s, slot)) return;
  if (step(s)) s.sprite = looped(s, anim::kWave);
  s.aux = s16(s.aux - 1);
  if (s.aux != 0) return;
  // Cabs are looked for only when the call runs out, so one that lands early in the call waits for
  // the rest of the 140 frames.
  if (empty_cab_on(s.platform)) {
    enter_hailing(s, CargoState::kHailing);
  } else {
    enter_waiting(s);
  }
}

void approaching(CargoSlot& s, int slot) {
  if (flood_test(s) || bump_test(s, slot)) return;
  // The cab it walks to need not be empty any more.
  const int16_t p = first_cab_on(s.platform);
  if (p == kNobody) {
    enter_calling(s, CargoState::kCalling);
    return;
  }
  // The fare is set on arrival at the cab, not when the walk begins.
  if (walk_to(s, cab(p), anim::kWalkLeft, anim::kWalkRight)) board(s, p);
}

// The fare loses one each frame until it reaches the minimum, so a quick trip scores more. A fixed
// fare is one whose start equals its minimum.
void riding(CargoSlot& s) {
  CabState& c = cab(s.aux);
  if (c.fare > c.min_fare) --c.fare;
  if (s.bonus_clock > 0) --s.bonus_clock;
  if (c.landed_platform == s.destination) enter_alight(s);
}

void leaving(CargoSlot& s) {
  if (!step(s)) return;
  const int hot_x = kind_of(s).hot_x;
  const int appear_x = platform_at(s.destination).appear_x;
  const int t = pixel(s.x) + hot_x;
  // Covers a passenger set down exactly on the appear column, who has no step to walk; the test
  // after the move covers arrival by walking.
  if (t == appear_x) {
    enter_vanishing(s);
    return;
  }
  if (t > appear_x) {
    s.sprite = looped(s, anim::kWalkLeft);
    s.x = s16(s.x - 32);
  } else {
    s.sprite = looped(s, anim::kWalkRight);
    s.x = s16(s.x + 32);
  }
  if (pixel(s.x) + hot_x == appear_x) enter_vanishing(s);
}

void vanishing(CargoSlot& s) {
  if (!step(s)) return;
  const AnimList list = kind_of(s).lists[anim::kVanish];
  s.sprite = once_entry(list, s.anim_pos);
  // Looks one entry ahead, so the leg ends in the same step that sets the last picture. Moving
  // s.route by one leg makes the old destination the next starting platform.
  if (once_entry(list, s16(s.anim_pos + 1)) == -1) {
    s.route = wrap16(s.route + assets::level_format::kRouteLegBytes);
    next_leg(s);
  }
}

void plunging(CargoSlot& s) {
  const CargoKind& k = kind_of(s);
  if (step(s)) s.sprite = looped(s, anim::kPlunge);
  // Below 0 until the top row is a full sprite height under the water row. Up to there the fall
  // speeds up by 39 a frame; deeper, it is braked by 373 until it stops, then the rise gains 92 a
  // frame.
  const int d = pixel(s.y) - k.height - game.water_row;
  int vy = s.vy;
  if (d < 0) {
    vy += 39;
  } else if (vy > 0) {
    vy -= 373;
  } else {
    vy -= 92;
  }
  // Speeds here are 1/64 of a position unit, so the limit of 6144 moves y by 96, or 3 pixels a
  // frame.
  s.vy = s16(std::clamp(vy, -6144, 6144));
  s.y = s16(s.y + sar(s.vy, 6));
  // Only a rising swimmer may surface; without the test on vy the way down would end the plunge at
  // once.
  if (s.vy < 0 && pixel(s.y) - k.height <= game.water_row) {
    s.y = s16((game.water_row - k.height) * 32);
    enter_floating(s);
  }
}

void floating(CargoSlot& s) {
  if (step(s)) s.sprite = looped(s, anim::kFloat);
  follow_water(s);
  // The swimming granny never hails a cab: her swim time simply runs out and she sinks.
  if (s.kind != cargo_kind::kGrannySwimming) {
    for (int p = 0; p < players(); ++p) {
      const CabState& c = game.cabs[p];
      // Anywhere on the screen: the cab's x is not looked at.
      if (c.vy == 0 && c.cargo_icon == assets::cargo_icon::kEmpty && c.py == floating_row()) {
        enter_hailing(s, CargoState::kHailingInWater);
        return;
      }
    }
  }
  s.countdown = s16(s.countdown - 1);
  if (s.countdown == 0) enter_sinking(s);
}

void hailing_in_water(CargoSlot& s) {
  follow_water(s);
  bool cab_floats = false;
  // Only the row counts here. Whether the cab is empty is tested again in swimming_to_cab.
  for (int p = 0; p < players(); ++p) cab_floats = cab_floats || game.cabs[p].py == floating_row();
  if (!cab_floats) {
    enter_calling(s, CargoState::kCallingInWater);
    return;
  }
  if (step(s)) s.sprite = looped(s, anim::kFloat);
  s.aux = s16(s.aux - 1);
  if (s.aux == 0) enter_approaching(s, CargoState::kSwimmingToCab);
}

// Has no way back to hailing: unlike the call on land, it ignores cabs and ends in sinking after
// 140 frames.
void calling_in_water(CargoSlot& s) {
  follow_water(s);
  if (step(s)) s.sprite = looped(s, anim::kFloat);
  s.aux = s16(s.aux - 1);
  if (s.aux == 0) enter_sinking(s);
}

void swimming_to_cab(CargoSlot& s) {
  follow_water(s);
  int16_t player = kNobody;
  // The cab is chosen anew each frame, so the swimmer may turn to the other one if the first fills
  // up or leaves the water.
  for (int p = 0; p < players() && player == kNobody; ++p)
    if (game.cabs[p].cargo_icon == assets::cargo_icon::kEmpty && game.cabs[p].py == floating_row()) player = s16(p);
  if (player == kNobody) {
    enter_calling(s, CargoState::kCallingInWater);
    return;
  }
  if (walk_to(s, cab(player), anim::kSwimLeft, anim::kSwimRight)) board_from_water(s, player);
}

// Falls with growing speed and no longer follows the water. This ending does not pass through
// next_leg, so routes_left is not lowered.
void sinking(CargoSlot& s) {
  if (step(s)) s.sprite = looped(s, anim::kPlunge);
  s.vy = s16(s.vy + 39);
  const int16_t y = s16(s.y + sar(s.vy, 6));
  // Read unsigned: a row above the screen also counts as gone.
  if (wrap16(y) >= kSinkRow) {
    s.sprite = kNoSprite;
    s.behaviour = CargoState::kDone;
    return;
  }
  s.y = y;
}

}  // namespace

// Runs one state per frame. The land path goes from delay through appearing, waiting, hailing,
// approaching, riding, leaving and vanishing to the next leg. From waiting to approaching, a flood
// or a bump leads to the water states, which end in riding or in kDone, where nothing more
// happens.
void run_passenger(int slot) {
  CargoSlot& s = game.cargo[slot];
  switch (s.behaviour) {
    case CargoState::kNextLeg:
      next_leg(s);
      break;
    case CargoState::kDelay:
      s.sprite = kNoSprite;
      // At 0 the countdown is left alone, so a passenger whose platform is still taken tries again
      // every frame.
      if (s.countdown != 0) {
        s.countdown = s16(s.countdown - 1);
        if (s.countdown != 0) break;
      }
      if (platform_at(s.platform).occupant == -1) enter_appear(s, slot);
      break;
    case CargoState::kAppear:
      if (step(s)) {
        const int16_t e = once_entry(kind_of(s).lists[anim::kAppear], s.anim_pos);
        if (e == -1) {
          enter_waiting(s);
        } else {
          s.sprite = e;
        }
      }
      break;
    case CargoState::kWaiting:
      waiting(s, slot);
      break;
    case CargoState::kHailing:
      hailing(s, slot);
      break;
    case CargoState::kCalling:
      calling(s, slot);
      break;
    case CargoState::kApproaching:
      approaching(s, slot);
      break;
    case CargoState::kRiding:
      riding(s);
      break;
    case CargoState::kLeaving:
      leaving(s);
      break;
    case CargoState::kVanishing:
      vanishing(s);
      break;
    case CargoState::kPlunging:
      plunging(s);
      break;
    case CargoState::kFloating:
      floating(s);
      break;
    case CargoState::kHailingInWater:
      hailing_in_water(s);
      break;
    case CargoState::kCallingInWater:
      calling_in_water(s);
      break;
    case CargoState::kSwimmingToCab:
      swimming_to_cab(s);
      break;
    case CargoState::kSinking:
      sinking(s);
      break;
    default:
      break;
  }
}

}  // namespace sky
