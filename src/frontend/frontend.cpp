#include "frontend/frontend.h"

#include <algorithm>
#include <cctype>

#include "display/timing.h"
#include "display/video.h"
#include "frame/game_state.h"
#include "frontend/text_field.h"
#include "input/joystick.h"
#include "input/key_wait.h"
#include "runtime/runtime.h"
#include "sound/sound.h"

namespace sky {

namespace {
// Frames each attract scene runs before its fade-out.
constexpr uint16_t kLogoSceneFrames = 620;
constexpr uint16_t kTitleSceneFrames = 3128;
constexpr uint16_t kStartSceneFrames = 4364;
constexpr uint16_t kEndingSceneFrames = 2312;
constexpr uint16_t kCreditsPageFrames = 350;
constexpr int kCreditsPages = 8;

Answer answer_for(uint8_t code) {
  switch (code & 0x7F) {
    case 0x10:
      return Answer::kQuit;
    case 0x01:
      return Answer::kMenu;
    default:
      return Answer::kGoOn;
  }
}

// A scene's timing and keys on a black screen: fade in, run until the
// script's end or a key, fade out.
Answer run_blank_scene(uint16_t frames, uint16_t row) {
  game.water_row = row;
  blank_palette();
  clear_video_memory();
  load_game_palette();
  flip_pages();
  fade_in();
  const WaitResult w = wait_key_or_timeout(frames);
  fade_out();
  return w.timed_out ? Answer::kGoOn : answer_for(w.code);
}

// Steps a control device: keyboard, joystick A, joystick B, skipping missing ones.
int16_t next_device(int16_t device) {
  int16_t d = static_cast<int16_t>(device + 1);
  while (d <= 1 && joystick.present[d] == 0) ++d;
  return d > 1 ? -1 : d;
}

}  // namespace

void draw_logo() {}

void draw_main_menu() {
  restore_background();
  flip_pages();
}

void draw_control_options() {
  restore_background();
  flip_pages();
}

void run_control_options() {
  game.water_row = 200;
  wait_frames(40);
  draw_control_options();
  fade_in();
  for (;;) {
    uint16_t idle = kMenuIdleLimit;
    bool restart = false;
    while (!restart) {
      wait_vsync();
      if (--idle == 0) {
        fade_out();
        return;
      }
      const KeyRead k = read_key();
      if (k.change == 0) continue;
      if (k.code == scan::kEsc) {
        fade_out();
        return;
      }
      if (k.code == scan::kF1 || k.code == scan::kF2) {
        const int p = k.code == scan::kF1 ? 0 : 1;
        game.control_device[p] = next_device(game.control_device[p]);
        draw_control_options();
      }
      restart = true;
    }
  }
}

void enter_password() {
  remove_keyboard_handler();
  restore_background();
  draw_main_menu();
  const uint8_t typed = edit_text_field(game.typed_password, {176, false, false});
  if (typed == 0) std::copy_n("NONE", 4, game.typed_password.begin());
  install_keyboard_handler();
}

uint16_t match_password() { return 0; }

void show_level_intro() {
  clear_video_memory();
  const uint16_t saved_row = game.water_row;
  game.water_row = 175;
  flip_pages();
  stop_sound(17);
  play_effect(level_intro_jingle, 225, 1);
  fade_in();
  wait_key();
  game.water_row = saved_row;
  fade_out();
}

Answer logo_scene() { return run_blank_scene(kLogoSceneFrames, 180); }

Answer run_credits() {
  game.water_row = 200;
  load_game_palette();
  for (int page = 0; page < kCreditsPages; ++page) {
    wait_frames(40);
    clear_video_memory();
    draw_logo();
    save_background();
    flip_pages();
    restore_background();
    flip_pages();
    fade_in();
    const WaitResult w = wait_key_or_timeout(kCreditsPageFrames);
    fade_out();
    if (!w.timed_out) return answer_for(w.code);
  }
  wait_frames(40);
  clear_video_memory();
  return Answer::kGoOn;
}

Answer title_scene() { return run_blank_scene(kTitleSceneFrames, 192); }

Answer start_of_game_scene() { return run_blank_scene(kStartSceneFrames, 180); }

Answer ending_scene() {
  stop_sound(17);
  play_music(ending_music, 0, 165);
  return run_blank_scene(kEndingSceneFrames, 180);
}

}  // namespace sky
