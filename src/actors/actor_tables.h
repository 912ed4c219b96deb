// The actors: kind records, the per-frame dispatch over the three tables in
// GameState, the touch tests, items, and the animation steps they share.
#pragma once

#include <cstdint>
#include <span>

#include "levels/level_data.h"
#include "state/game_state.h"

namespace sky {

// Kind numbers held in the slots' `kind` fields.
namespace cargo_kind {
inline constexpr uint16_t kMan = 0, kGranny = 1, kGirl = 2;
inline constexpr uint16_t kManSwimming = 3, kGrannySwimming = 4, kGirlSwimming = 5;
inline constexpr uint16_t kStone = 6;
inline constexpr int kCount = 7;
}  // namespace cargo_kind
namespace creature_kind {
inline constexpr uint16_t kBird = 0, kTriopterus = 1, kDino = 2, kTree = 3;
inline constexpr int kCount = 4;
}  // namespace creature_kind
namespace item_kind {
inline constexpr uint16_t kFruit1 = 0;  // fruit n is n - 1
inline constexpr uint16_t kMultiplierToken = 9;
inline constexpr int kCount = 10;
}  // namespace item_kind

// An animation list: sprite numbers ended by -1.
using AnimList = std::span<const int16_t>;

// Lists of a land form, and of a water form in the first four places.
namespace anim {
inline constexpr int kStand = 0, kWave = 1, kWalkLeft = 2, kWalkRight = 3, kAppear = 4, kVanish = 5;
inline constexpr int kPlunge = 0, kFloat = 1, kSwimLeft = 2, kSwimRight = 3;
}  // namespace anim

struct CargoKind {
  int16_t hot_x, height, box_half_width, box_half_height;
  AnimList lists[6];
  int16_t frame_time;
  uint16_t fare_start, fare_min;
  int16_t swim_time;
  uint16_t icon;
  uint16_t other_form;
};

// Pairs of lists, facing left then facing right.
namespace creature_anim {
inline constexpr int kWalk = 0, kAlert = 1, kCharge = 2, kBrake = 3, kAfterThrow = 4, kStunned = 5;
inline constexpr int kFlyLeft = 0, kFlyRight = 1;  // bird, in the first pair
inline constexpr int kBreath = 0;                  // dino
inline constexpr int kStanding = 0;                // tree
}  // namespace creature_anim

struct CreatureKind {
  int16_t hot_x, height, box_half_width, box_half_height;
  AnimList lists[6][2];
  uint16_t hit_score;
};

enum class ItemEffect : uint8_t { kFuel, kMultiplier };

struct ItemKind {
  int16_t hot_x, height;
  int16_t launch_speed;
  uint16_t value;
  int16_t sprite;
  ItemEffect effect;
};

const CargoKind& cargo_kind_of(uint16_t kind);
const CreatureKind& creature_kind_of(uint16_t kind);
const ItemKind& item_kind_of(uint16_t kind);
// Item kind of a fruit list entry as stored in the level data; -1 for any other word.
int item_kind_from_value(uint16_t value);

// The level data the tables were filled from (routes and fruit lists live there).
LevelData actor_level_data();

// Level build: fills the cargo and creature tables from the level's lists.
void fill_actor_tables(const LevelData& data, uint16_t cargo_list, uint16_t creature_list);
// Level start, after every actor has entered its first state: nothing is
// shown or remembered as drawn, and every item slot is free.
void clear_actor_sprites();

// Once per frame, in this order.
void run_cargo();
void run_creatures();
void run_items();

inline constexpr int16_t kNobody = -1;

struct Touch {
  int16_t player = kNobody;
  int16_t landed_platform = -1;  // of the touching cab
};
Touch cab_touching_cargo(int slot);
int16_t cab_touching_creature(int slot);
int16_t cab_touching_item(int slot);
// The cargo slot of a falling stone that hits creature `slot`, or -1.
int16_t stone_hitting(int slot);

void spawn_item(uint16_t kind, int16_t at_x, int16_t at_y, int16_t vx, int16_t lift);

// Animation: `reset` shows the first entry on the next step; `step` counts the
// clock down and moves on when it runs out (true), restarting it at `frames`.
void reset_animation(int16_t& pos, int16_t& clock);
bool step_animation(int16_t& pos, int16_t& clock, int16_t frames);
// The entry at `pos` of a looping list (back to the first at the end mark).
int16_t loop_entry(AnimList list, int16_t& pos);
// The entry at `pos` of a one-shot list, -1 at (or past) its end mark.
int16_t once_entry(AnimList list, int16_t pos);

// The platform of an index; indices outside the table name its end mark.
Platform& platform_at(int16_t index);
uint8_t routes_left();
void set_routes_left(uint8_t n);
int16_t water_level();

// State routines, by family.
void run_passenger(int slot);
void run_stone(int slot);
void run_item(int slot);
void run_bird(int slot);
void run_triopterus(int slot);
void run_dino(int slot);
void run_tree(int slot);

}  // namespace sky
