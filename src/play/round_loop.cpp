#include "play/round_loop.h"

#include "display/sprites.h"
#include "display/video.h"
#include "frame/game_state.h"
#include "frontend/frontend.h"
#include "input/joystick.h"
#include "input/keyboard.h"
#include "levels/level_build.h"
#include "play/cab_flight.h"
#include "play/effects.h"
#include "play/status.h"
#include "runtime/runtime.h"
#include "sound/sound.h"

namespace sky {

namespace {
constexpr int16_t kCabsMoveAbove = 192;  // brightness during the fade-in

// Waits out the pause: P released, then any key pressed and released.
uint8_t pause_game() {
  auto& m = machine();
  while (read_key().code != (scan::kP | scan::kRelease)) m.idle();
  while (read_key().code >= 0x80) m.idle();
  uint8_t code;
  while ((code = read_key().code) < 0x80) m.idle();
  return code;
}

bool cab_visible(int16_t px, int16_t py) { return px > -32 && px < 320 && py > -20 && py < 192; }

void draw_cab(int player) {
  CabState& cab = game.cabs[player];
  const uint16_t first = player == 0 ? 218 : 224;
  const int t = cab.thrust > 90 ? 90 : cab.thrust;
  cab.anim_phase = static_cast<int16_t>(cab.anim_phase - t);
  if (cab.anim_phase < 0) {
    cab.anim_phase = static_cast<int16_t>(cab.anim_phase + 200);
    cab.sprite = cab.sprite >= first + 5 ? first : static_cast<uint16_t>(cab.sprite + 1);
  }
  if (cab_visible(cab.px, cab.py)) draw_sprite(cab.sprite, cab.px, cab.py);
}

// One frame of the round; false once its fade-out has finished.
bool round_frame() {
  auto& pl = game.per_level;
  if (pl.brightness < 0) return false;
  if (pl.brightness <= 256) {
    set_palette_level(static_cast<uint16_t>(pl.brightness));
    pl.brightness = static_cast<int16_t>(pl.brightness + pl.fade_step);
  } else {
    wait_vsync();
  }
  update_status();

  // Erase what was drawn on this page two frames ago.
  for (int p = 0; p < game.player_count; ++p) {
    CabState& cab = game.cabs[p];
    if (cab_visible(cab.shown_px, cab.shown_py)) erase_sprite(cab.shown_sprite, cab.shown_px, cab.shown_py);
    cab.shown_sprite = cab.sprite;
    cab.shown_px = cab.px;
    cab.shown_py = cab.py;
  }
  const bool windy = level_wind() != 0;
  if (windy) erase_rain();

  water_step();
  uint8_t code = poll_controls().code;
  if (code == scan::kP) code = pause_game();
  if (code == scan::kEsc) {
    game.lives = 0;
    start_fade_out();
  }
  if (pl.brightness > kCabsMoveAbove || pl.fade_step <= 0) {
    for (int p = 0; p < game.player_count; ++p) fly_cab(p);
  }

  for (int p = 0; p < game.player_count; ++p) draw_cab(p);
  if (windy) {
    move_rain();
    draw_rain();
  }
  draw_wave_line();
  flip_pages();
  return true;
}
}  // namespace

void start_level() {
  game.per_level = PerLevelState{};
  game.fuel = kFullFuel;
  game.per_level.fade_step = 2;
  force_status_redraw();
  build_level();
  show_level_intro();
  clear_video_memory();
  blank_palette();
  load_game_palette();
  draw_tile_map();
  save_background();
  flip_pages();
  restore_background();
  draw_status_frame();
}

void run_game() {
  game.level_index = match_password();
  start_of_game_scene();
  stop_sound(17);
  game.lives = 3;
  game.multiplier = 1;
  game.score = 0;
  blank_palette();
  for (;;) {
    start_level();
    play_music(level_music, 0, 165);
    while (round_frame()) {
    }
    stop_sound(17);
    if (game.per_level.level_done & 0x80) {
      ++game.level_index;
      if (game.level_index >= game.level_count[game.player_count - 1]) return;
      continue;
    }
    game.lives = static_cast<uint8_t>(game.lives - 1);
    if (game.lives == 0 || (game.lives & 0x80)) return;
    game.multiplier = 1;
  }
}

}  // namespace sky
