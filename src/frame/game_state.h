// The one global record of the running program.
#pragma once

#include <array>
#include <cstdint>

namespace sky {

inline constexpr int kPlayers = 2;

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
  uint16_t cargo_icon = 0;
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

inline constexpr int kMaxPlatforms = 9;
inline constexpr int kRainDrops = 193;
inline constexpr int kLevelRecordSize = 26;

// Cleared to zero at every level start.
struct PerLevelState {
  std::array<uint8_t, 320> tile_map{};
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
  uint16_t lives_x = 0, score_x = 0, routes_x = 0, icon_x = 0, label_x = 0, fare_x = 0, multiplier_x = 0,
           icon2_x = 0, label2_x = 0;
  uint8_t fare_meter_reset = 0;
  uint8_t level_done = 0;
};

struct GameState {
  // Options and game progress.
  uint16_t level_index = 0;
  uint32_t score = 0;
  int16_t fuel = 0;
  std::array<uint16_t, 2> level_count{69, 81};
  std::array<uint16_t, 3> multiplier_limit{3, 9, 99};
  std::array<uint16_t, 3> crash_speed{3100, 2300, 1380};
  uint16_t player_count = 1;
  uint16_t difficulty = 1;
  uint8_t lives = 0;
  uint8_t multiplier = 0;
  std::array<int16_t, 2> control_device{-1, -1};
  std::array<char, 20> typed_password{'N', 'O', 'N', 'E', ' ', ' ', ' ', ' ', ' ', ' ',
                                      ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

  PerLevelState per_level{};

  std::array<CabState, kPlayers> cabs{};
  std::array<uint8_t, kLevelRecordSize> level{};
  uint16_t water_row = 0;
  uint16_t prev_water_row = 0;
  uint16_t water_row_offset = 0;
  std::array<Platform, kMaxPlatforms + 1> platforms{};
  std::array<RainDrop, kRainDrops> rain{};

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
