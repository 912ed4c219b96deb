// The stone a cab carries and drops, and the items that fall and lie.
#include "actors/actor_tables.h"
#include "assets/sprite_format.h"
#include "runtime/runtime.h"
#include "sound/sound.h"

namespace sky {

namespace {

constexpr int16_t kStoneLying = 544, kStoneFlying = 545;
constexpr int16_t kLeftLimit = -512, kRightLimit = 10240;  // 16 pixels beyond the left edge, the right edge
constexpr int16_t kBottom = 6144;                          // row 192
constexpr int16_t kLyingFrames = 560;

CabState& cab(int16_t p) { return game.cabs[p == 1 ? 1 : 0]; }

// The bound is tested before the table is read. Index kMaxPlatforms is still read, so the table
// needs an entry for the end mark behind its last platform.
bool platform_ends(int i) { return i > kMaxPlatforms || game.platforms[i].x_left < 0; }

// In flight, countdown holds the x speed and vy the y speed, both in 1/32 pixel per frame. While
// the stone rises, neither platforms nor the bottom are tested.
void stone_flying(CargoSlot& s) {
  const CargoKind& k = cargo_kind_of(s.kind);
  const int x = s.x + s.countdown;
  if (x <= kLeftLimit || x >= kRightLimit) {
    s.sprite = kNoSprite;
    s.behaviour = CargoState::kDone;
    return;
  }
  s.x = s16(x);
  s.vy = s16(s.vy + 2);
  if (s.vy < 0) {
    s.y = s16(s.y + s.vy);  // no test against the top of the screen
    return;
  }
  const int y = s.y + s.vy;
  if (y >= kBottom) {
    s.sprite = kNoSprite;
    s.behaviour = CargoState::kDone;
    return;
  }
  // Tests the rows the foot passes in this frame, so a fast stone cannot skip a platform: a foot
  // going from 98 to 103 lands on surface 100. The first match in table order wins.
  const int old_foot = sar(s.y, 5) + k.height, new_foot = sar(y, 5) + k.height;
  const int centre = sar(s.x, 5) + k.hot_x;
  s.y = s16(y);
  for (int i = 0; !platform_ends(i); ++i) {
    const Platform& p = game.platforms[i];
    if (old_foot <= p.surface_y && p.surface_y <= new_foot && p.x_left <= centre && centre <= p.x_right) {
      s.y = s16((p.surface_y - k.height) * 32);
      reset_animation(s.anim_pos, s.anim_clock);
      s.behaviour = CargoState::kLying;
      return;
    }
  }
}

// Needs s.aux to hold the carrying player.
void drop_stone(CargoSlot& s) {
  CabState& c = cab(s.aux);
  c.cargo_icon = assets::cargo_icon::kEmpty;
  c.destination_label = 0;
  // Cab speeds are 1/2048 pixel per frame, the stone's 1/32: twice the cab's speed.
  s.countdown = s16(sar(c.vx, 5));
  // The sign is kept, so a stone dropped from a climbing cab first goes up.
  s.vy = s16(sar(c.vy, 5));
  s.x = s16(c.x + 256);
  s.y = s16(c.y + 144);
  s.sprite = kStoneFlying;
  s.behaviour = CargoState::kFlying;
  play_effect(stone_drop, kFullVolume, 1);
}

// Clears the sprite alone; the slot's other fields keep their old values.
void remove(ItemSlot& s) { s.sprite = kNoSprite; }

void item_falling(ItemSlot& s) {
  const int x = s.x + s.vx;
  if (x <= kLeftLimit || x >= kRightLimit) {
    remove(s);
    return;
  }
  s.x = s16(x);
  s.vy = s16(s.vy + 3);
  if (s.vy < 0) {
    s.y = s16(s.y + s.vy);
    return;
  }
  const int y = s.y + s.vy;
  if (y >= kBottom) {
    remove(s);
    return;
  }
  // Items use a fixed height of 16 and centre of 8, whatever their kind. Unlike the stone's, the
  // test below needs the old foot strictly above the surface, so an item starting level with a
  // platform falls past it.
  const int old_foot = sar(s.y, 5) + 16, new_foot = sar(y, 5) + 16;
  const int centre = sar(s.x, 5) + 8;
  s.y = s16(y);
  for (int i = 0; !platform_ends(i); ++i) {
    const Platform& p = game.platforms[i];
    // Comes to rest up to one column beyond the platform's right end.
    if (old_foot < p.surface_y && p.surface_y <= new_foot && p.x_left <= centre && centre <= p.x_right + 1) {
      s.y = s16((p.surface_y - 16) * 32);
      // Once the item lies still, vx is its remaining time in frames, no longer a speed.
      s.vx = kLyingFrames;
      s.behaviour = ItemState::kLying;
      return;
    }
  }
}

// The clock comes before the touch test, so an item cannot be collected in the frame its time runs
// out.
void item_lying(ItemSlot& s, int slot) {
  s.vx = s16(s.vx - 1);
  if (s.vx == 0) {
    remove(s);
    return;
  }
  if (cab_touching_item(slot) == kNobody) return;
  const ItemKind& k = item_kind_of(s.kind);
  if (k.effect == ItemEffect::kFuel) {
    // Summed unsigned: a nearly full tank plus a big fruit must not wrap negative.
    const uint16_t fuel = wrap16(game.fuel + k.value);
    game.fuel = fuel > kFullFuel ? kFullFuel : s16(fuel);
  } else if (game.multiplier < game.multiplier_limit[game.difficulty < 3 ? game.difficulty : 2]) {
    ++game.multiplier;
  }
  // The item is used up even if the tank was full or the multiplier already at its limit.
  remove(s);
}

}  // namespace

// The stone goes round between lying, carried and flying, and ends in kDone only by leaving the
// screen in flight.
void run_stone(int slot) {
  CargoSlot& s = game.cargo[slot];
  switch (s.behaviour) {
    case CargoState::kStoneStart:
      reset_animation(s.anim_pos, s.anim_clock);
      s.behaviour = CargoState::kLying;
      break;
    case CargoState::kLying: {
      const Touch t = cab_touching_cargo(slot);
      // A cab with cargo leaves the stone where it is; the touch has no other effect here.
      if (t.player != kNobody && cab(t.player).cargo_icon == assets::cargo_icon::kEmpty) {
        CabState& c = cab(t.player);
        c.cargo_icon = assets::cargo_icon::kStone;
        c.destination_label = assets::kStoneSign;
        s.aux = t.player;
        s.sprite = kNoSprite;
        s.behaviour = CargoState::kCarried;
      } else {
        s.sprite = kStoneLying;
      }
      break;
    }
    case CargoState::kCarried:
      // The fire byte is read for the carrying player alone, and its top bit means drop.
      if (game.per_level.controls.at(ControlState::kFire, s.aux == 1 ? 1 : 0) & 0x80) drop_stone(s);
      break;
    case CargoState::kFlying:
      stone_flying(s);
      break;
    default:
      break;
  }
}

// Any state other than falling is run as lying.
void run_item(int slot) {
  ItemSlot& s = game.items[slot];
  if (s.behaviour == ItemState::kFalling) {
    item_falling(s);
  } else {
    item_lying(s, slot);
  }
}

}  // namespace sky
