/*
 * Holds the fixed data of passengers, stones, creatures and items, and turns a level's actor lists
 * into live slots of the shared game state. fill_actor_tables gives each listed actor its kind and
 * first behaviour, and the run functions then hand every live slot to the routine for its kind.
 * The box tests, spawn_item and the animation steps work on the same slots. Positions are 16-bit
 * numbers in 1/32 of a pixel with y growing downwards, while the tables are in whole pixels, hence
 * the many factors of 32. The platforms must be in place before the tables are filled, since start
 * positions are taken from them.
 */
#include "actors/actor_tables.h"

#include <array>

#include "assets/level_format.h"
#include "assets/sprite_format.h"
#include "runtime/runtime.h"

namespace sky {

namespace {

// N counts the closing -1 as well, so three sprites need a List<4>.
template <size_t N>
using List = std::array<int16_t, N>;

// Every sprite from `first` to `last`, then the end mark.
template <int16_t first, int16_t last>
constexpr List<last - first + 2> run_of() {
  // For 381 to 383 the size is 383 - 381 + 2 = 4: three sprites and the mark.
  List<last - first + 2> a{};
  for (int i = 0; i <= last - first; ++i) a[i] = s16(first + i);
  a[last - first + 1] = -1;
  return a;
}

// One sprite `n` times, then the end mark.
template <int16_t sprite, int n>
constexpr List<n + 1> repeat_of() {
  List<n + 1> a{};
  for (int i = 0; i < n; ++i) a[i] = sprite;
  a[n] = -1;
  return a;
}

// 24 entries and three times 12 make 60, and the end mark is the 61st. A change to one of the
// counts needs a new size too.
constexpr List<61> girl_stand() {
  List<61> a{};
  int i = 0;
  for (int k = 0; k < 24; ++k) a[i++] = 299;
  for (int k = 0; k < 12; ++k) a[i++] = 298;
  for (int k = 0; k < 12; ++k) a[i++] = 300;
  for (int k = 0; k < 12; ++k) a[i++] = 298;
  a[i] = -1;
  return a;
}

// Sprite 230 fills entries 0 to 12, 231 shows for the one entry after them, and the mark closes
// the list.
constexpr List<15> tree_standing() {
  List<15> a{};
  for (int k = 0; k < 13; ++k) a[k] = 230;
  a[13] = 231;
  a[14] = -1;
  return a;
}

// Each sprite is entered twice so that it stays for two animation steps.
constexpr List<5> kManStand{377, 377, 378, 378, -1};
constexpr auto kManWave = run_of<381, 383>();
constexpr auto kManWalkLeft = run_of<402, 410>();
constexpr auto kManWalkRight = run_of<393, 401>();
constexpr auto kManAppear = run_of<411, 419>();
constexpr auto kManVanish = run_of<420, 428>();
constexpr List<5> kGrannyStand{497, 497, 498, 498, -1};
constexpr auto kGrannyWave = run_of<503, 505>();
constexpr auto kGrannyWalkLeft = run_of<517, 525>();
constexpr auto kGrannyWalkRight = run_of<508, 516>();
constexpr auto kGrannyAppear = run_of<526, 534>();
constexpr auto kGrannyVanish = run_of<535, 543>();
constexpr auto kGirlStand = girl_stand();
constexpr auto kGirlWalkLeft = run_of<318, 326>();
constexpr auto kGirlWalkRight = run_of<309, 317>();
constexpr auto kGirlAppear = run_of<327, 335>();
constexpr auto kGirlVanish = run_of<336, 344>();
constexpr List<3> kManPlunge{379, 380, -1};
constexpr auto kManSwimLeft = run_of<456, 464>();
constexpr auto kManSwimRight = run_of<447, 455>();
constexpr auto kGrannyPaddle = run_of<499, 502>();
constexpr auto kGirlPlunge = run_of<301, 303>();
constexpr auto kGirlFloat = run_of<304, 306>();
constexpr auto kGirlSwimLeft = run_of<354, 362>();
constexpr auto kGirlSwimRight = run_of<345, 353>();

constexpr auto kBirdLeft = run_of<234, 245>();
constexpr auto kBirdRight = run_of<246, 257>();
constexpr auto kTrioWalkLeft = run_of<559, 564>();
constexpr auto kTrioWalkRight = run_of<565, 570>();
constexpr auto kTrioAlertLeft = run_of<583, 588>();
constexpr auto kTrioAlertRight = run_of<589, 594>();
constexpr auto kTrioChargeLeft = run_of<547, 552>();
constexpr auto kTrioChargeRight = run_of<553, 558>();
// The held poses repeat one sprite six times, which makes them as long as the other kTrio lists: a
// position that is valid in one is valid in all of them.
constexpr auto kTrioBrakeLeft = repeat_of<595, 6>();
constexpr auto kTrioBrakeRight = repeat_of<596, 6>();
constexpr auto kTrioThrownLeft = repeat_of<597, 6>();
constexpr auto kTrioThrownRight = repeat_of<598, 6>();
constexpr auto kTrioStunnedLeft = run_of<571, 576>();
constexpr auto kTrioStunnedRight = run_of<577, 582>();
constexpr auto kDinoBreath = run_of<275, 284>();
constexpr auto kTreeStanding = tree_standing();

namespace icon = assets::cargo_icon;
// Only the first three rows of kCargoKinds take their hot_x and height from these figures; the
// swimming rows and the stone carry their own numbers. The last column links each walking row with
// its swimming row in both directions, and the stone with itself.
constexpr assets::sprite::Figure man = assets::sprite::kManFigure, granny = assets::sprite::kGrannyFigure,
                                 girl = assets::sprite::kGirlFigure;
// hot_x, height, box, lists, frame_time, fare_start, fare_min, swim_time, icon, other_form.
// clang-format off
const CargoKind kCargoKinds[cargo_kind::kCount] = {
    {man.hot_x, man.height, 4, 4, {kManStand, kManWave, kManWalkLeft, kManWalkRight, kManAppear, kManVanish}, 7,
     1100, 300, 0, icon::kMan, cargo_kind::kManSwimming},
    {granny.hot_x, granny.height, 4, 4,
     {kGrannyStand, kGrannyWave, kGrannyWalkLeft, kGrannyWalkRight, kGrannyAppear, kGrannyVanish}, 7, 2600, 500, 0,
     icon::kGranny, cargo_kind::kGrannySwimming},
    {girl.hot_x, girl.height, 3, 4, {kGirlStand, kGirlStand, kGirlWalkLeft, kGirlWalkRight, kGirlAppear, kGirlVanish},
     7, 1600, 400, 0, icon::kGirl, cargo_kind::kGirlSwimming},
    {8, 3, 4, 4, {kManPlunge, kManPlunge, kManSwimLeft, kManSwimRight, {}, {}}, 7, 300, 300, 700, icon::kMan,
     cargo_kind::kMan},
    {6, 5, 4, 4, {kGrannyPaddle, kGrannyPaddle, kGrannyPaddle, kGrannyPaddle, {}, {}}, 7, 500, 500, 140, icon::kGranny,
     cargo_kind::kGranny},
    {8, 3, 3, 4, {kGirlPlunge, kGirlFloat, kGirlSwimLeft, kGirlSwimRight, {}, {}}, 7, 400, 400, 1400, icon::kGirl,
     cargo_kind::kGirl},
    {8, 11, 3, 2, {}, 7, 0, 0, 0, icon::kStone, cargo_kind::kStone},
};
// clang-format on

const CreatureKind kCreatureKinds[creature_kind::kCount] = {
    {16, 11, 8, 8, {{kBirdLeft, kBirdRight}}, 2500},
    {16,
     22,
     8,
     8,
     {{kTrioWalkLeft, kTrioWalkRight},
      {kTrioAlertLeft, kTrioAlertRight},
      {kTrioChargeLeft, kTrioChargeRight},
      {kTrioBrakeLeft, kTrioBrakeRight},
      {kTrioThrownLeft, kTrioThrownRight},
      {kTrioStunnedLeft, kTrioStunnedRight}},
     1400},
    {16, 22, 8, 8, {{kDinoBreath, kDinoBreath}}, 800},
    {16, 24, 8, 8, {{kTreeStanding, kTreeStanding}}, 0},
};

// The kind is the index of the row. item_kind_from_value counts fruits from 0, so the nine fuel
// rows have to come first and in the order of the level's values.
const ItemKind kItemKinds[item_kind::kCount] = {
    {8, 16, 14, 3000, 285, ItemEffect::kFuel},  {8, 16, 21, 7000, 286, ItemEffect::kFuel},
    {8, 16, 28, 5000, 287, ItemEffect::kFuel},  {8, 16, 35, 5000, 288, ItemEffect::kFuel},
    {8, 16, 42, 8000, 289, ItemEffect::kFuel},  {8, 16, 50, 7000, 290, ItemEffect::kFuel},
    {8, 16, 57, 3000, 291, ItemEffect::kFuel},  {8, 16, 64, 5000, 292, ItemEffect::kFuel},
    {8, 16, 71, 10000, 293, ItemEffect::kFuel}, {8, 16, 57, 0, 297, ItemEffect::kMultiplier},
};

// The image the tables were filled from; the program's own until then.
std::span<const uint8_t> filled_from;

// Gives -1 for any value that is not cargo, which fill_actor_tables takes as the end of the list.
int cargo_kind_from_value(uint16_t v) {
  switch (v) {
    case assets::kind_value::kMan:
      return cargo_kind::kMan;
    case assets::kind_value::kGranny:
      return cargo_kind::kGranny;
    case assets::kind_value::kGirl:
      return cargo_kind::kGirl;
    case assets::kind_value::kStone:
      return cargo_kind::kStone;
    default:
      return -1;
  }
}

// Has no answer for "not a creature", so the end mark of the list must be tested before this is
// called.
uint16_t creature_kind_from_value(uint16_t v) {
  switch (v) {
    case assets::kind_value::kBird:
      return creature_kind::kBird;
    case assets::kind_value::kDino:
      return creature_kind::kDino;
    case assets::kind_value::kTree:
      return creature_kind::kTree;
    default:
      return creature_kind::kTriopterus;  // and any other kind
  }
}

// Any count other than 2 is taken as one player, so loops over the cabs stay within the first two
// whatever the field holds.
int players() { return game.player_count == 2 ? 2 : 1; }

// The cab box (5 to 26 pixels right of its corner, 0 to 20 below) against an
// actor box centred hot_x right of the actor's corner over its bottom rows.
int16_t cab_touching(int16_t x, int16_t y, int hot_x, int height, int half_w, int half_h) {
  // If both cabs touch the actor, the lower index wins.
  for (int p = 0; p < players(); ++p) {
    const CabState& cab = game.cabs[p];
    // The bounds are inclusive and worked out in int, so they do not wrap at 16 bits. For a bird
    // at 0,0 (hot_x 16, height 11, half sizes 8) cab.x may be -576 to 608 and cab.y -800 to 352,
    // which is 18 pixels left to 19 right and 25 above to 11 below.
    if (cab.y <= y + 32 * height && cab.y >= y + 32 * (height - 2 * half_h) - 640 &&
        cab.x <= x + 32 * (hot_x + half_w) - 160 && cab.x >= x + 32 * (hot_x - half_w) - 832)
      return s16(p);
  }
  return kNobody;
}
}  // namespace

// An unknown kind gets the man's row, so the table is never read out of range. The two lookups
// below do the same with the triopterus and the first fruit.
const CargoKind& cargo_kind_of(uint16_t kind) {
  return kCargoKinds[kind < cargo_kind::kCount ? kind : cargo_kind::kMan];
}
const CreatureKind& creature_kind_of(uint16_t kind) {
  return kCreatureKinds[kind < creature_kind::kCount ? kind : creature_kind::kTriopterus];
}
const ItemKind& item_kind_of(uint16_t kind) { return kItemKinds[kind < item_kind::kCount ? kind : item_kind::kFruit1]; }

// Accepts only kFruit1 plus a whole number of steps: two steps above it gives 2. Values below the
// first fruit, between two steps or past the last fruit give -1.
int item_kind_from_value(uint16_t value) {
  namespace kv = assets::kind_value;
  const int d = value - kv::kFruit1;
  if (d < 0 || d % kv::kFruitStep != 0 || d / kv::kFruitStep >= kv::kFruits) return -1;
  return d / kv::kFruitStep;
}

// filled_from is a span and owns nothing, so the image last given to fill_actor_tables has to stay
// alive while this is in use.
LevelData actor_level_data() { return filled_from.empty() ? LevelData::program() : LevelData(filled_from); }

// A bad index gives the extra entry at kMaxPlatforms, so callers always get a valid reference. All
// bad indexes share that entry, and a write through one is seen through the others.
Platform& platform_at(int16_t index) {
  return game.platforms[index >= 0 && index <= kMaxPlatforms ? index : kMaxPlatforms];
}

// The count lives in the bytes of the level record itself, so the setter below changes game.level.
uint8_t routes_left() { return game.level[assets::level_record::kRoutesLeft]; }
void set_routes_left(uint8_t n) { game.level[assets::level_record::kRoutesLeft] = n; }
int16_t water_level() { return LevelRecordView{game.level.data()}.water_level(); }

// Both tables are cleared first, so no actor of an earlier level is left behind a shorter list.
// The two list arguments are offsets into the data.
void fill_actor_tables(const LevelData& data, uint16_t cargo_list, uint16_t creature_list) {
  filled_from = data.image();
  for (auto& s : game.cargo) s = CargoSlot{};
  for (auto& s : game.creatures) s = CreatureSlot{};

  // At most 15 cargo actors: the last slot stays the end mark.
  uint32_t at = cargo_list;
  for (int n = 0; n < kCargoSlots - 1; ++n, at += assets::level_format::kCargoBytes) {
    const int kind = cargo_kind_from_value(data.word(at + assets::cargo_entry::kKind));
    // Cargo has no separate test for an end mark: the first value that is not a cargo kind stops
    // the reading.
    if (kind < 0) break;
    CargoSlot& s = game.cargo[n];
    s.kind = wrap16(kind);
    s.home_platform = data.signed_word(at + assets::cargo_entry::kHome);
    s.route = data.word(at + assets::cargo_entry::kRoute);
    if (kind == cargo_kind::kStone) {
      const Platform& p = platform_at(s.home_platform);
      // 8 and 11 are the stone's hot_x and height in kCargoKinds, so it stands on the platform
      // centred on the anchor. An anchor_x of 80 gives 72 * 32 = 2304, and a surface_y of 100
      // gives 89 * 32 = 2848.
      s.x = s16((p.anchor_x - 8) * 32);
      s.y = s16((p.surface_y - 11) * 32);
      s.behaviour = CargoState::kStoneStart;
    } else {
      s.behaviour = CargoState::kNextLeg;
    }
  }

  at = creature_list;
  for (int n = 0; n < kCreatureSlots - 1; ++n) {
    const uint16_t value = data.word(at);
    if (value == assets::kind_value::kNone) break;
    // Reads word k of the current entry, where word 0 is the kind. It sees at by reference, so at
    // must not move until the entry is done.
    auto w = [&](int k) { return data.signed_word(at + 2u * k); };
    CreatureSlot& s = game.creatures[n];
    s.kind = creature_kind_from_value(value);
    switch (s.kind) {
      case creature_kind::kTree: {
        s.platform = w(1);
        const Platform& p = platform_at(s.platform);
        // 16 and the 24 below repeat the tree's hot_x and height from kCreatureKinds and have to
        // change with them.
        s.x = s16((p.anchor_x - 16) * 32);
        s.y = s16((p.surface_y - 24) * 32);
        s.list_ref = wrap16(w(2));
        s.behaviour = CreatureState::kTreeStart;
        break;
      }
      case creature_kind::kBird:
        // A bird gets no position here, only its delay, speed and facing; it begins in kBirdReset.
        s.reload_delay = scale_time(w(2));
        s.vx = w(3);
        s.facing = 1;
        s.behaviour = CreatureState::kBirdReset;
        break;
      case creature_kind::kDino:
        s.x = s16(w(1) * 32);
        // Dinos are placed by coordinates in the level and not by a platform. The 704 is 22
        // pixels, the height in the dino's row, and is taken off after scale_y so that it is not
        // scaled itself.
        s.y = s16(scale_y(s16(w(2) * 32)) - 704);
        s.behaviour = CreatureState::kDinoStart;
        break;
      default: {
        s.platform = w(1);
        const Platform& p = platform_at(s.platform);
        s.x = s16((p.anchor_x - 16) * 32);
        s.y = s16((p.surface_y - 22) * 32);
        const int16_t speed = w(3);
        // Three quarters of the level's speed, negated: 100 becomes -(100 - 25) = -75, towards
        // smaller x.
        s.vx = s16(-(speed - sar(speed, 2)));
        s.facing = 0;
        s.behaviour = CreatureState::kTriopterusStart;
        break;
      }
    }
    // The entry length depends on the kind and is looked up by the raw value, not by s.kind,
    // because unknown values have been mapped to the triopterus by then.
    at += 2u * assets::level_format::creature_entry_words(value);
  }
}

// Resets the current sprites and the record of what was drawn. Kinds and positions stay, so cargo
// and creatures remain live, but for items a missing sprite means a free slot, so this empties
// their table.
void clear_actor_sprites() {
  for (auto& s : game.cargo) {
    s.sprite = kNoSprite;
    s.drawn.sprite = kNoSprite;
    s.drawn_bubble = kNoSprite;
  }
  for (auto& s : game.creatures) {
    s.sprite = kNoSprite;
    s.drawn.sprite = kNoSprite;
  }
  for (auto& s : game.items) {
    s.sprite = kNoSprite;
    s.drawn.sprite = kNoSprite;
  }
}

// Stops at the first slot without a kind, so the table must have no gaps: an actor whose kind was
// cleared would cut off all those after it.
void run_cargo() {
  for (int i = 0; i < kCargoSlots && game.cargo[i].kind != kNoKind; ++i) {
    if (game.cargo[i].kind == cargo_kind::kStone) {
      run_stone(i);
    } else {
      run_passenger(i);
    }
  }
}

void run_creatures() {
  for (int i = 0; i < kCreatureSlots && game.creatures[i].kind != kNoKind; ++i) {
    switch (game.creatures[i].kind) {
      case creature_kind::kBird:
        run_bird(i);
        break;
      case creature_kind::kDino:
        run_dino(i);
        break;
      case creature_kind::kTree:
        run_tree(i);
        break;
      default:
        run_triopterus(i);
        break;
    }
  }
}

// Items may leave gaps, as a slot is in use only while it has a sprite. So every slot is looked
// at, from the top down, the order in which spawn_item fills them.
void run_items() {
  for (int i = kItemSlots - 1; i >= 0; --i) {
    if (game.items[i].sprite != kNoSprite) run_item(i);
  }
}

// landed_platform is filled in only when a cab touches; callers should look at player first.
Touch cab_touching_cargo(int slot) {
  const CargoSlot& s = game.cargo[slot];
  const CargoKind& k = cargo_kind_of(s.kind);
  Touch t;
  t.player = cab_touching(s.x, s.y, k.hot_x, k.height, k.box_half_width, k.box_half_height);
  if (t.player != kNobody) t.landed_platform = game.cabs[t.player].landed_platform;
  return t;
}

int16_t cab_touching_creature(int slot) {
  const CreatureSlot& s = game.creatures[slot];
  const CreatureKind& k = creature_kind_of(s.kind);
  return cab_touching(s.x, s.y, k.hot_x, k.height, k.box_half_width, k.box_half_height);
}

int16_t cab_touching_item(int slot) {
  const ItemSlot& s = game.items[slot];
  const ItemKind& k = item_kind_of(s.kind);
  // Items have no box of their own in the table: all use half sizes of 3, a box 6 pixels wide over
  // the bottom 6 rows.
  return cab_touching(s.x, s.y, k.hot_x, k.height, 3, 3);
}

// Gives the cargo slot of the first stone in flight that overlaps the creature, or -1. A stone
// still rising (vy below 0) does not count. The creature's corner may be 26 pixels left to 12
// right of the stone's, and 20 above to 8 below.
int16_t stone_hitting(int slot) {
  const CreatureSlot& c = game.creatures[slot];
  for (int i = 0; i < kCargoSlots && game.cargo[i].kind != kNoKind; ++i) {
    const CargoSlot& s = game.cargo[i];
    if (s.kind == cargo_kind::kStone && s.behaviour == CargoState::kFlying && s.vy >= 0 && c.y <= s.y + 256 &&
        c.y >= s.y - 640 && c.x <= s.x + 384 && c.x >= s.x - 832)
      return s16(i);
  }
  return -1;
}

// Puts the item's hot_x column at at_x and its middle at at_y: 16 * height is half the height in
// 1/32 pixels, so a 16 pixel item starts 256 units above at_y. lift adds to the launch speed of
// the kind, and the negative sum sends the item upwards.
void spawn_item(uint16_t kind, int16_t at_x, int16_t at_y, int16_t vx, int16_t lift) {
  int slot = kItemSlots - 1;
  while (slot >= 0 && game.items[slot].sprite != kNoSprite) --slot;
  if (slot < 0) return;  // a full table drops the item
  const ItemKind& k = item_kind_of(kind);
  ItemSlot& s = game.items[slot];
  s.kind = kind;
  s.x = s16(at_x - 32 * k.hot_x);
  s.y = s16(at_y - 16 * k.height);
  s.vx = vx;
  s.vy = s16(-(lift + k.launch_speed));
  s.sprite = k.sprite;
  s.behaviour = ItemState::kFalling;
}

// Clock 1 and position -1 make the very next step_animation move to entry 0.
void reset_animation(int16_t& pos, int16_t& clock) {
  pos = -1;
  clock = 1;
}

// Returns true on the calls that move to a new entry. With frames 7 after a reset, the first call
// gives entry 0, six calls give false, and the next gives entry 1. The clock must be at least 1 on
// entry, as only reaching exactly 0 counts.
bool step_animation(int16_t& pos, int16_t& clock, int16_t frames) {
  clock = s16(clock - 1);
  if (clock != 0) return false;
  clock = frames;
  pos = s16(pos + 1);
  return true;
}

// Writes the wrapped position back to the caller: with three sprites, position 3 meets the -1 and
// becomes 0. A position left over from a longer list is brought back the same way. An empty list
// leaves pos alone.
int16_t loop_entry(AnimList list, int16_t& pos) {
  if (list.empty()) return kNoSprite;
  if (pos < 0 || static_cast<size_t>(pos) >= list.size() || list[pos] == -1) pos = 0;
  return list[pos];
}

// Does not wrap: -1 tells the caller that the list has run out, and also covers an empty list and
// the position -1 right after a reset.
int16_t once_entry(AnimList list, int16_t pos) {
  if (pos < 0 || static_cast<size_t>(pos) >= list.size()) return -1;
  return list[pos];
}

}  // namespace sky
