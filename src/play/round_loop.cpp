#include "play/round_loop.h"

#include "display/video.h"
#include "frame/game_state.h"
#include "frontend/frontend.h"
#include "input/joystick.h"
#include "input/keyboard.h"
#include "runtime/runtime.h"
#include "sound/sound.h"

namespace sky {

namespace {
constexpr int16_t kFullFuel = 23099;

// Waits out the pause: P released, then any key pressed and released.
uint8_t pause_game() {
  auto& m = machine();
  while (read_key().code != (scan::kP | scan::kRelease)) m.idle();
  while (read_key().code >= 0x80) m.idle();
  uint8_t code;
  while ((code = read_key().code) < 0x80) m.idle();
  return code;
}

// Runs frames until the round's fade-out has finished.
void run_round() {
  auto& pl = game.per_level;
  for (;;) {
    if (pl.brightness < 0) return;
    if (pl.brightness <= 256) {
      set_palette_level(static_cast<uint16_t>(pl.brightness));
      pl.brightness = static_cast<int16_t>(pl.brightness + pl.fade_step);
    } else {
      wait_vsync();
    }
    uint8_t code = poll_controls().code;
    if (code == scan::kP) code = pause_game();
    if (code == scan::kEsc) {
      game.lives = 0;
      start_fade_out();
    }
    flip_pages();
  }
}
}  // namespace

void start_level() {
  game.per_level = PerLevelState{};
  game.fuel = kFullFuel;
  game.per_level.fade_step = 2;
  show_level_intro();
  clear_video_memory();
  blank_palette();
  load_game_palette();
  save_background();
  flip_pages();
  restore_background();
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
    run_round();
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
