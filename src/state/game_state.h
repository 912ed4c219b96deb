// The one global record of the running program.
#pragma once

#include <array>
#include <cstdint>

#include "assets/level_format.h"
#include "assets/sprite_format.h"

namespace sky {

inline constexpr int kPlayers = 2;
// A full tank, at every level start; fruit fills it up to this.
inline constexpr int16_t kFullFuel = 23099;

// Per player five control words, flag by flag, then one spare word.
struct ControlState {
  std::array<uint16_t, 11> words{};
  enum Kind { kUp = 0, kDown = 1, kLeft = 2, kRight = 3, kFire = 4, kSpare = 5 };
  uint16_t& at(Kind kind, int player) { return words[kind * 2 + player]; }
  uint16_t at(Kind kind, int player) const { return words[kind * 2 + player]; }
};

struct CabState {
  int16_t x = 0, y = 0;    // top-left corner, 1/32 pixel
  int16_t px = 0, py = 0;  // the same in pixels
  int16_t shown_px = 0, shown_py = 0;
  uint16_t sprite = 0;
  uint16_t shown_sprite = 0;
  int16_t anim_phase = 0;
  uint16_t thrust = 0;
  int16_t landed_platform = 0;
  uint16_t cargo_icon = assets::cargo_icon::kEmpty;
  int16_t icon_shown = 0;
  uint16_t destination_label = 0;
  uint16_t fare = 0;
  uint16_t min_fare = 0;
  int16_t vx = 0, vy = 0;  // 1/2048 pixel per frame
  uint16_t impact = 0;
};

struct Platform {
  int16_t x_left = 0, x_right = 0, surface_y = 0;
  int16_t appear_x = 0, wait_x = 0, anchor_x = 0;
  uint16_t label = 0;
  int16_t occupant = -1;
};

struct RainDrop {
  uint16_t drop_offset = 0;
  uint16_t drop_plane = 0;
  uint16_t drop_prev_offset = 0;
};

// Actor tables. A slot's state names the routine that runs for it each frame;
// states whose entry steps the level build leaves for the first run are marked so.
enum class CargoState : uint16_t {
  kIdle,
  kNextLeg,  // entry steps only
  kDelay,
  kAppear,
  kWaiting,
  kHailing,
  kCalling,
  kApproaching,
  kRiding,
  kLeaving,
  kVanishing,
  kPlunging,
  kFloating,
  kHailingInWater,
  kCallingInWater,
  kSwimmingToCab,
  kSinking,
  kDone,
  kStoneStart,  // enters lying
  kLying,
  kCarried,
  kFlying,
};

enum class CreatureState : uint16_t {
  kIdle,
  kBirdReset,  // entry steps only
  kBirdWaiting,
  kBirdWarning,
  kBirdFlying,
  kBirdFalling,
  kTriopterusStart,  // enters walking
  kTriopterusWalking,
  kTriopterusAlert,
  kTriopterusCharge,
  kTriopterusBrake,
  kTriopterusAfterThrow,
  kTriopterusStunned,
  kDinoStart,  // entry steps only
  kDinoBreathing,
  kDinoStopped,
  kTreeStart,  // entry steps only
  kTreeStanding,
  kTreeResting,
  kTreeBare,
};

enum class ItemState : uint16_t { kFalling, kLying };

inline constexpr int16_t kNoSprite = -1;
inline constexpr uint16_t kNoKind = 0xFFFF;
// A level's lists and an end mark.
inline constexpr int kCargoSlots = assets::level_format::kMaxCargo + 1;
inline constexpr int kCreatureSlots = assets::level_format::kMaxCreatures + 1;
inline constexpr int kItemSlots = 12;

// What the round loop drew for a slot: the sprite taken at its last erase pass,
// and the pixel positions of the last two draws.
struct DrawnHistory {
  int16_t sprite = kNoSprite;
  int16_t px = 0, py = 0;          // last frame
  int16_t old_px = 0, old_py = 0;  // the frame before
};

// Passengers and the stone. Positions in 1/32 pixel.
struct CargoSlot {
  uint16_t kind = kNoKind;
  int16_t home_platform = 0;
  uint16_t route = 0;  // offset of the current leg's pair in the level data
  CargoState behaviour = CargoState::kIdle;
  int16_t aux = 0;  // walk flag, hail clock or carrying player
  int16_t platform = 0;
  int16_t destination = 0;
  int16_t countdown = 0;  // appear delay, float time, or the stone's x speed
  int16_t x = 0, y = 0;
  int16_t anim_pos = 0, anim_clock = 0;
  int16_t sprite = kNoSprite;
  int16_t bubble_sprite = kNoSprite;
  int16_t vy = 0;
  int16_t bonus_clock = 0;
  DrawnHistory drawn{};
  int16_t drawn_bubble = kNoSprite;
};

// Bird, triopterus, dino and tree.
struct CreatureSlot {
  uint16_t kind = kNoKind;
  int16_t platform = 0;
  int16_t x = 0, y = 0;
  uint16_t list_ref = 0;  // bird: its flight list; tree: fruit list cursor (level data offset)
  int16_t reload_delay = 0;
  int16_t vx = 0;
  CreatureState behaviour = CreatureState::kIdle;
  int16_t clock = 0;
  int16_t anim_pos = 0, anim_clock = 0;
  int16_t sprite = kNoSprite;
  int16_t facing = 0;  // triopterus: 0 left, 2 right; bird: the hunted player
  int16_t sound_handle = 0;
  DrawnHistory drawn{};
};

// Fruit and the multiplier token; free while `sprite` is none.
struct ItemSlot {
  uint16_t kind = 0;
  ItemState behaviour = ItemState::kFalling;
  int16_t sprite = kNoSprite;
  int16_t x = 0, y = 0;
  int16_t vx = 0;  // falling: x speed; lying: frames left
  int16_t vy = 0;
  DrawnHistory drawn{};
};

inline constexpr int kMaxPlatforms = assets::level_format::kMaxPlatforms;
inline constexpr int kRainDrops = 193;

// Cleared to zero at every level start.
struct PerLevelState {
  std::array<uint8_t, assets::kMapBytes> tile_map{};
  ControlState controls{};
  // Water effect memory.
  uint8_t row_redraw_pending = 0;
  uint8_t surface_timer = 0;
  uint16_t surface_frame = 0;
  uint8_t rise_toggle = 0;
  int16_t brightness = 0;
  int16_t fade_step = 0;
  // Status display memory.
  uint8_t lives_shown = 0, multiplier_shown = 0, routes_shown = 0;
  uint32_t score_shown = 0;
  uint16_t fare_shown = 0;
  uint16_t fuel_bar_shown = 0;
  uint16_t status_cursor_x = 0, status_row = 0;
  uint16_t lives_x = 0, score_x = 0, routes_x = 0, icon_x = 0, label_x = 0, fare_x = 0, multiplier_x = 0, icon2_x = 0,
           label2_x = 0;
  uint8_t fare_meter_reset = 0;
  uint8_t level_done = 0;
};

// The screen the program shows. Each screen's loop sets it as it starts; it
// stays until the next one starts (through fades and waits between them).
enum class Screen : uint8_t {
  kStartUp,  // before the first start-up picture
  kStartupPicture,
  kLogoScene,
  kCredits,
  kTitleScene,
  kHighScores,
  kMenu,
  kPasswordEntry,
  kControlOptions,
  kStartOfGameScene,
  kLevelIntro,
  kRound,
  kPause,
  kGameOver,  // BAD LUCK, YOU FAILED
  kEndingScene,
  kNameEntry,  // a new high score's name
};
inline constexpr int kScreenCount = static_cast<int>(Screen::kNameEntry) + 1;
const char* screen_name(Screen s);

struct GameState {
  Screen screen = Screen::kStartUp;

  // Options and game progress.
  uint16_t level_index = 0;
  uint32_t score = 0;
  int16_t fuel = 0;
  std::array<uint16_t, 2> level_count{assets::level_format::kOnePlayerLevels, assets::level_format::kTeamLevels};
  std::array<uint16_t, 3> multiplier_limit{3, 9, 99};
  std::array<uint16_t, 3> crash_speed{3100, 2300, 1380};
  uint16_t player_count = 1;
  uint16_t difficulty = 1;
  uint8_t lives = 0;
  uint8_t multiplier = 0;
  std::array<int16_t, 2> control_device{-1, -1};
  std::array<char, assets::password_list::kMaxLetters> typed_password{'N', 'O', 'N', 'E', ' ', ' ', ' ', ' ', ' ', ' ',
                                                                      ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

  PerLevelState per_level{};

  std::array<CabState, kPlayers> cabs{};
  std::array<uint8_t, assets::level_format::kRecordBytes> level{};
  uint16_t water_row = 0;
  uint16_t prev_water_row = 0;
  uint16_t water_row_offset = 0;
  std::array<Platform, kMaxPlatforms + 1> platforms{};
  std::array<RainDrop, kRainDrops> rain{};
  std::array<CargoSlot, kCargoSlots> cargo{};
  std::array<CreatureSlot, kCreatureSlots> creatures{};
  std::array<ItemSlot, kItemSlots> items{};

  // Keyboard state, written by the keyboard handler.
  uint8_t key_code = 0;
  uint8_t previous_key_code = 0;
  uint8_t key_change = 0;
  uint8_t sequence_position = 0;
  uint8_t last_scan_code = 0;
};

extern GameState game;

// Puts GameState back to its values at program load.
void reset_game_state();

// The one way to end a round.
void start_fade_out();

}  // namespace sky
