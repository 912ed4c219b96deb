// The bird that hunts a cab across the screen, and the triopterus that
// charges cabs off its platform.
#include <algorithm>
#include <cstdlib>

#include "actors/actor_tables.h"
#include "runtime/runtime.h"
#include "sound/sound.h"

namespace sky {

namespace {

// Advances two creature state machines by one step per call, each on a slot of game.creatures. The
// bird waits, cries a warning, flies in from the side away from one cab, and starts over once it
// leaves the screen or a stone brings it down. The triopterus paces its platform until a cab lands
// there, pauses, then charges and throws the cab, or brakes if the cab leaves. The slot's clock is
// a countdown in some states and a speed in others, so it has to be set before a state that reads
// it.
constexpr int16_t kWarningFrames = 70;
// Positions are in 1/32 pixel, so the limits are pixels -32 and 320. Both starting points lie one
// pixel inside them, as the edge test also removes a bird that is exactly on a limit.
constexpr int16_t kBirdLeftEdge = -1024, kBirdRightEdge = 10240;
constexpr int16_t kBirdFromRight = 10208, kBirdFromLeft = -992;  // pixels 319 and -31
constexpr int16_t kScreenMiddle = 5120;                          // pixel 160
constexpr int16_t kBirdHighest = -128;
constexpr int16_t kBirdFallLimit = 40;
constexpr int16_t kBottom = 6144;
constexpr int16_t kBirdDownLeft = 234, kBirdDownRight = 246;
constexpr int16_t kAlertFrames = 140, kStunnedFrames = 350;
constexpr int16_t kStoneBounced = 546;

int players() { return game.player_count == 2 ? 2 : 1; }
int16_t magnitude(int16_t v) { return s16(std::abs(static_cast<int>(v))); }

// Only the vertical speed is reversed; the sideways speed stays. The index must be a real hit, not
// the negative value for none.
void send_stone_back(int16_t stone) {
  CargoSlot& s = game.cargo[stone];
  s.vy = s16(-s.vy);
  s.sprite = kStoneBounced;
}

// --- bird ---

void bird_reset(CreatureSlot& b) {
  reset_animation(b.anim_pos, b.anim_clock);
  b.sprite = kNoSprite;
  b.clock = b.reload_delay;
  b.behaviour = CreatureState::kBirdWaiting;
}

// For the bird, facing is the index of the hunted player, not a direction. With two players it
// alternates; with one, 0 ^ 1 gives 1, which is out of range and goes back to 0.
void bird_launch(CreatureSlot& b) {
  b.facing = s16(b.facing ^ 1);
  if (b.facing >= static_cast<int>(game.player_count)) b.facing = 0;
  const CabState& target = game.cabs[b.facing & 1];
  // From the side away from the hunted cab.
  if (target.x < kScreenMiddle) {
    b.vx = s16(-magnitude(b.vx));
    b.x = kBirdFromRight;
    b.list_ref = creature_anim::kFlyLeft;
  } else {
    b.vx = magnitude(b.vx);
    b.x = kBirdFromLeft;
    b.list_ref = creature_anim::kFlyRight;
  }
  // Level with the cab, but 26 pixels above the water at the lowest.
  const int y = std::min<int>(target.y + 832, water_level()) - 832;
  // With the water at 6144 the lowest row is 6144 - 832 = 5312: a cab at 5600 is met at 5312, one
  // at 5000 at 5000. The upper limit is applied last and wins if the two conflict.
  b.y = s16(std::max(y, static_cast<int>(kBirdHighest)));
  b.behaviour = CreatureState::kBirdFlying;
  b.sound_handle = play_effect(bird_flight, kFullVolume, 0);
}

void bird_flying(CreatureSlot& b, int slot) {
  const int x = b.x + b.vx;
  if (x <= kBirdLeftEdge || x >= kBirdRightEdge) {
    stop_effect(b.sound_handle);
    bird_reset(b);
    return;
  }
  b.x = s16(x);
  if (!step_animation(b.anim_pos, b.anim_clock, 4)) return;
  b.sprite = loop_entry(creature_kind_of(b.kind).lists[0][b.list_ref & 1], b.anim_pos);
  // Stones and cabs are tested only in the frames the animation steps.
  const int16_t stone = stone_hitting(slot);
  // The stone comes first and returns, so a bird shot down in this frame cannot harm the cab it
  // touches.
  if (stone >= 0) {
    stop_effect(b.sound_handle);
    send_stone_back(stone);
    b.behaviour = CreatureState::kBirdFalling;
    game.score += creature_kind_of(b.kind).hit_score;
    b.clock = 0;
    b.sprite = b.vx < 0 ? kBirdDownLeft : kBirdDownRight;
    return;
  }
  // Only the hunted cab is harmed; the bird flies on.
  if (cab_touching_creature(slot) == b.facing) start_fade_out();
}

void bird_falling(CreatureSlot& b) {
  const int x = b.x + b.vx;
  if (x <= kBirdLeftEdge || x >= kBirdRightEdge) {
    bird_reset(b);
    return;
  }
  b.x = s16(x);
  // Here clock is the fall speed, set to 0 by the hit. In the first 40 frames the bird drops 1 + 2
  // + ... + 40 = 820 units, about 25 pixels; after that the speed stays at 40.
  if (b.clock < kBirdFallLimit) ++b.clock;
  const int y = b.y + b.clock;
  if (y >= kBottom) {
    bird_reset(b);
    return;
  }
  b.y = s16(y);
}

// --- triopterus ---

AnimList trio_list(const CreatureSlot& t, int animation) {
  // For the triopterus facing is 0 for left and 2 for right, so the shift picks list 0 or 1.
  return creature_kind_of(t.kind).lists[animation][(t.facing >> 1) & 1];
}

int16_t first_cab_on(int16_t platform) {
  for (int p = 0; p < players(); ++p)
    if (game.cabs[p].landed_platform == platform) return s16(p);
  return kNobody;
}

// Keeps facing and the sign of vx in agreement. A cab at the same x counts as being on the left.
void face(CreatureSlot& t, const CabState& c) {
  if (t.x >= c.x) {
    t.facing = 0;
    t.vx = s16(-magnitude(t.vx));
  } else {
    t.facing = 2;
    t.vx = magnitude(t.vx);
  }
}

void enter_walking(CreatureSlot& t) {
  reset_animation(t.anim_pos, t.anim_clock);
  t.behaviour = CreatureState::kTriopterusWalking;
}

void enter_stunned(CreatureSlot& t) {
  game.score += creature_kind_of(t.kind).hit_score;
  reset_animation(t.anim_pos, t.anim_clock);
  t.clock = kStunnedFrames;
  t.behaviour = CreatureState::kTriopterusStunned;
}

// True means the state is now stunned, so the caller must not go on to set another state.
bool stone_test(CreatureSlot& t, int slot) {
  const int16_t stone = stone_hitting(slot);
  if (stone < 0) return false;
  send_stone_back(stone);
  enter_stunned(t);
  return true;
}

void walking(CreatureSlot& t, int slot) {
  t.anim_clock = s16(t.anim_clock - 1);
  if (t.anim_clock == 0) {
    t.x = s16(t.x + t.vx);
    const Platform& p = platform_at(t.platform);
    const int px = sar(t.x, 5);
    // The creature counts as 32 pixels wide. With x_right at 200 it turns at px 168, and the next
    // step leads back inward.
    if (px < p.x_left || px + 32 >= p.x_right) {
      t.vx = s16(-t.vx);
      t.facing = s16(t.facing ^ 2);
    }
    t.anim_clock = 4;
    t.anim_pos = s16(t.anim_pos + 1);
    t.sprite = loop_entry(trio_list(t, creature_anim::kWalk), t.anim_pos);
  }
  if (first_cab_on(t.platform) != kNobody) {
    reset_animation(t.anim_pos, t.anim_clock);
    t.clock = kAlertFrames;
    t.behaviour = CreatureState::kTriopterusAlert;
    return;
  }
  stone_test(t, slot);
}

void alert(CreatureSlot& t, int slot) {
  t.clock = s16(t.clock - 1);
  // The countdown is handled before the cab is looked for, so the last alert frame leads to the
  // charge even if the cab has just left; charge() then brakes.
  if (t.clock == 0) {
    reset_animation(t.anim_pos, t.anim_clock);
    t.clock = 0;
    t.behaviour = CreatureState::kTriopterusCharge;
    return;
  }
  if (step_animation(t.anim_pos, t.anim_clock, 5))
    t.sprite = loop_entry(trio_list(t, creature_anim::kAlert), t.anim_pos);
  if (stone_test(t, slot)) return;
  const int16_t p = first_cab_on(t.platform);
  if (p == kNobody) {
    enter_walking(t);
    return;
  }
  face(t, game.cabs[p]);
}

void charge(CreatureSlot& t, int slot) {
  if (step_animation(t.anim_pos, t.anim_clock, 4))
    t.sprite = loop_entry(trio_list(t, creature_anim::kCharge), t.anim_pos);
  if (stone_test(t, slot)) return;
  const int16_t p = first_cab_on(t.platform);
  if (p == kNobody) {
    reset_animation(t.anim_pos, t.anim_clock);
    t.behaviour = CreatureState::kTriopterusBrake;
    return;
  }
  // Facing is renewed every frame but the speed built up in clock is kept, so after passing the
  // cab the creature slides on until that speed is worked off.
  face(t, game.cabs[p]);
  // The charge speed changes by one a frame towards the side it faces; the
  // platform's ends are not looked at.
  t.clock = s16(t.clock + t.facing - 1);
  // Ten frames to the right from rest, with vx at 8, give a step of 10 + 8 = 18 units.
  t.x = s16(t.x + t.clock + t.vx);
  const int16_t hit = cab_touching_creature(slot);
  if (hit == kNobody) return;
  CabState& c = game.cabs[hit];
  const int speed = t.vx + t.clock;
  c.y = s16(c.y - 32);
  c.vx = s16(speed * 32);
  c.vy = s16(speed * 16);  // same sign: thrown left and up, or right and down
  c.landed_platform = -1;
  reset_animation(t.anim_pos, t.anim_clock);
  t.behaviour = CreatureState::kTriopterusAfterThrow;
}

// Brake and after the throw: a one-shot list, then walking.
void one_shot(CreatureSlot& t, int slot, int animation) {
  t.anim_clock = s16(t.anim_clock - 1);
  if (t.anim_clock == 0) {
    t.anim_clock = 4;
    t.anim_pos = s16(t.anim_pos + 1);
    const int16_t e = once_entry(trio_list(t, animation), t.anim_pos);
    if (e == -1) {
      enter_walking(t);
      return;
    }
    t.sprite = e;
  }
  stone_test(t, slot);
}

// No stone is tested here, so a stunned triopterus cannot be hit again for more score.
void stunned(CreatureSlot& t) {
  t.clock = s16(t.clock - 1);
  if (t.clock == 0) {
    enter_walking(t);
    return;
  }
  if (step_animation(t.anim_pos, t.anim_clock, 4))
    t.sprite = loop_entry(trio_list(t, creature_anim::kStunned), t.anim_pos);
}

}  // namespace

void run_bird(int slot) {
  CreatureSlot& b = game.creatures[slot];
  switch (b.behaviour) {
    case CreatureState::kBirdReset:
      bird_reset(b);
      break;
    case CreatureState::kBirdWaiting:
      b.clock = s16(b.clock - 1);
      if (b.clock == 0) {
        b.clock = kWarningFrames;
        play_effect(bird_cry, kFullVolume, 1);
        b.behaviour = CreatureState::kBirdWarning;
      }
      break;
    case CreatureState::kBirdWarning:
      b.clock = s16(b.clock - 1);
      if (b.clock == 0) bird_launch(b);
      break;
    case CreatureState::kBirdFlying:
      bird_flying(b, slot);
      break;
    case CreatureState::kBirdFalling:
      bird_falling(b);
      break;
    default:
      break;
  }
}

void run_triopterus(int slot) {
  CreatureSlot& t = game.creatures[slot];
  switch (t.behaviour) {
    case CreatureState::kTriopterusStart:
      enter_walking(t);
      break;
    case CreatureState::kTriopterusWalking:
      walking(t, slot);
      break;
    case CreatureState::kTriopterusAlert:
      alert(t, slot);
      break;
    case CreatureState::kTriopterusCharge:
      charge(t, slot);
      break;
    case CreatureState::kTriopterusBrake:
      one_shot(t, slot, creature_anim::kBrake);
      break;
    case CreatureState::kTriopterusAfterThrow:
      one_shot(t, slot, creature_anim::kAfterThrow);
      break;
    case CreatureState::kTriopterusStunned:
      stunned(t);
      break;
    default:
      break;
  }
}

}  // namespace sky
