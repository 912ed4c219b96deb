// The dino that breathes cabs in and blows them away, and the tree that
// drops its fruit when a stone hits it.
#include "actors/actor_tables.h"
#include "runtime/runtime.h"
#include "sound/sound.h"

namespace sky {

namespace {

constexpr int16_t kBreathStep = 15;
constexpr int16_t kBlowFrame = 3;  // the pull lasts the first three pictures
constexpr int16_t kDraw = 41;
constexpr int16_t kStoppedFrames = 350;
constexpr int16_t kDinoStopped = 275;
constexpr int16_t kTreeStep = 6;
constexpr int16_t kRestFrames = 210;
constexpr int16_t kTreeShaken = 232;
constexpr int16_t kStoneBounced = 546;

int players() { return game.player_count == 2 ? 2 : 1; }

void dino_start(CreatureSlot& d) {
  reset_animation(d.anim_pos, d.anim_clock);
  d.behaviour = CreatureState::kDinoBreathing;
}

void breathing(CreatureSlot& d, int slot) {
  if (step_animation(d.anim_pos, d.anim_clock, kBreathStep)) {
    if (d.anim_pos == kBlowFrame) play_effect(dino_blow, kFullVolume, 1);
    d.sprite = loop_entry(creature_kind_of(d.kind).lists[creature_anim::kBreath][0], d.anim_pos);
  }
  // From 114 pixels left of the corner to the corner, 8 rows above to 13 below.
  for (int p = 0; p < players(); ++p) {
    CabState& c = game.cabs[p];
    if (d.y - 256 <= c.y && c.y <= d.y + 416 && d.x - 3648 <= c.x && c.x <= d.x)
      c.vx = s16(c.vx + (d.anim_pos < kBlowFrame ? kDraw : -kDraw));
  }
  const int16_t stone = stone_hitting(slot);
  if (stone < 0) return;
  CargoSlot& s = game.cargo[stone];
  s.vy = s16(-s.vy);  // sent back up with its sprite unchanged
  game.score += creature_kind_of(d.kind).hit_score;
  d.clock = kStoppedFrames;
  d.sprite = kDinoStopped;
  d.behaviour = CreatureState::kDinoStopped;
}

void tree_shaken(CreatureSlot& t, const CargoSlot& s) {
  t.behaviour = CreatureState::kTreeResting;
  t.clock = kRestFrames;
  t.sprite = kTreeShaken;
  const LevelData data = actor_level_data();
  const int kind = item_kind_from_value(data.word(t.list_ref));
  // A word at the cursor that names no fruit drops nothing and keeps the cursor.
  if (kind < 0) return;
  // Centred on the stone's corner, with its x speed and a quarter of its new upward speed.
  spawn_item(wrap16(kind), s.x, s.y, s.countdown, s16(sar(-s.vy, 2)));
  t.list_ref = wrap16(t.list_ref + 2);
  play_effect(item_appears, kFullVolume, 1);
}

void standing(CreatureSlot& t, int slot) {
  if (!step_animation(t.anim_pos, t.anim_clock, kTreeStep)) return;
  t.sprite = loop_entry(creature_kind_of(t.kind).lists[creature_anim::kStanding][0], t.anim_pos);
  // Stones are tested only in the frames the animation steps.
  const int16_t stone = stone_hitting(slot);
  if (stone < 0) return;
  CargoSlot& s = game.cargo[stone];
  s.vy = s16(sar(-s.vy, 1));
  s.sprite = kStoneBounced;
  tree_shaken(t, s);
}

void resting(CreatureSlot& t) {
  t.clock = s16(t.clock - 1);
  if (t.clock != 0) return;
  // The standing animation carries on where it stopped.
  t.behaviour = actor_level_data().word(t.list_ref) == assets::kind_value::kNone ? CreatureState::kTreeBare
                                                                                 : CreatureState::kTreeStanding;
}

}  // namespace

void run_dino(int slot) {
  CreatureSlot& d = game.creatures[slot];
  switch (d.behaviour) {
    case CreatureState::kDinoStart:
      dino_start(d);
      break;
    case CreatureState::kDinoBreathing:
      breathing(d, slot);
      break;
    case CreatureState::kDinoStopped:
      d.clock = s16(d.clock - 1);
      if (d.clock == 0) dino_start(d);
      break;
    default:
      break;
  }
}

void run_tree(int slot) {
  CreatureSlot& t = game.creatures[slot];
  switch (t.behaviour) {
    case CreatureState::kTreeStart:
      reset_animation(t.anim_pos, t.anim_clock);
      t.behaviour = CreatureState::kTreeStanding;
      break;
    case CreatureState::kTreeStanding:
      standing(t, slot);
      break;
    case CreatureState::kTreeResting:
      resting(t);
      break;
    default:
      break;
  }
}

}  // namespace sky
