/*
 * Runs the program from entry to exit: resets the state, sets up the machine, shows the start-up
 * pictures, then repeats attract sequences, menu, game, outcome and high-score entry until the
 * player quits. Scenes report an Answer and the menu a MenuChoice, and the loops turn these into
 * what runs next. The start-up pictures use the picture layout, and the play layout is set after
 * them. exit_program() puts back the video mode and the keyboard that start_up() took over.
 */
#include "frame/program.h"

#include <algorithm>

#include "assets/assets.h"
#include "display/pictures.h"
#include "display/sprites.h"
#include "display/text.h"
#include "display/timing.h"
#include "display/video.h"
#include "input/joystick.h"
#include "input/key_wait.h"
#include "input/keyboard.h"
#include "levels/level_data.h"
#include "pc/bios.h"
#include "play/round_loop.h"
#include "play/scenes.h"
#include "runtime/runtime.h"
#include "sound/sound.h"
#include "state/game_state.h"

namespace sky {

namespace {
uint8_t saved_video_mode = 0x03;

// How long each start-up picture stays up.
constexpr uint16_t kStartupPictureFrames[] = {280, 280, 140, 420};

uint8_t bios_video_mode() {
  pc::Regs r;
  r.set_ah(0x0F);
  machine().intr(pc::kVideoServiceVector, r);
  return r.al();
}

void bios_set_video_mode(uint8_t mode) {
  pc::Regs r;
  r.set_ah(0x00);
  r.set_al(mode);
  machine().intr(pc::kVideoServiceVector, r);
}

void install_critical_error_handler() {
  auto& m = machine();
  // AL = 3 tells DOS to fail the call, so a disk error comes back to the caller instead of
  // prompting the user.
  m.dos().set_vector(pc::kCriticalErrorVector, m.install_code([](pc::Regs& r) { r.set_al(3); }));
}

// Menu texts on the main menu screen, drawn over its background.
void show_main_menu(bool load_palette) {
  game.screen = Screen::kMenu;
  if (load_palette) load_game_palette();
  game.water_row = 175;
  wait_frames(kMenuSettleFrames);
  clear_video_memory();
  draw_logo();
  save_background();
  flip_pages();
  // The flip has put the logo on show; this gives the other page the same picture before the menu
  // is drawn.
  restore_background();
  draw_main_menu();
  fade_in();
}

enum class MenuChoice { kAttract, kQuit, kGame };

// The menu wait: keys and the idle count.
MenuChoice run_main_menu() {
  show_main_menu(true);
  uint16_t idle = kMenuIdleLimit;
  for (;;) {
    wait_vsync();
    // Counts one per retrace. A key change sets it back, so the timeout needs a menu left alone
    // for the whole limit.
    if (--idle == 0) {
      fade_out();
      return MenuChoice::kAttract;
    }
    const KeyRead k = read_key();
    if (k.change == 0) continue;
    idle = kMenuIdleLimit;
    switch (k.code) {
      case scan::kC:
        fade_out();
        return MenuChoice::kAttract;
      case scan::kQ:
        fade_out();
        return MenuChoice::kQuit;
      case scan::kF5:
        fade_out();
        run_control_options();
        show_main_menu(false);
        break;
      case scan::kF4:
        game.player_count = game.player_count == 1 ? 2 : 1;
        draw_main_menu();
        break;
      case scan::kF3:
        game.difficulty = wrap16((game.difficulty + 1) % 3);
        draw_main_menu();
        break;
      case scan::kF2:
        enter_password();
        game.screen = Screen::kMenu;
        draw_main_menu();
        break;
      case scan::kF1:
        fade_out();
        return MenuChoice::kGame;
      default:
        break;
    }
  }
}

// The attract sequences; false when the player quits.
bool run_attract_sequences() {
  for (Answer (*sequence)() : {logo_scene, run_credits, title_scene}) {
    const Answer a = sequence();
    if (a == Answer::kQuit) return false;
    // Skips the remaining sequences and the high scores.
    if (a == Answer::kMenu) return true;
  }
  return show_high_scores() != Answer::kQuit;
}

void show_outcome() {
  // The count depends on the number of players, by default 69 levels for one and 81 for two;
  // reaching it leads to the ending scene.
  if (game.level_index < game.level_count[game.player_count - 1]) {
    game.screen = Screen::kGameOver;
    // Far below the text at 72, so draw_sprite() tints none of it.
    game.water_row = 200;
    // The string is split after \xFE because a hex escape takes in all hex digits that follow, and
    // B, A and D are such digits.
    static constexpr uint8_t kFailed[] =
        "\xFE"
        "BAD LUCK\r\xFE"
        "YOU FAILED";
    draw_text(kFailed, 72);
    flip_pages();
    stop_sound(kMusicFadeSteps);
    play_effect(game_over_jingle, kJingleVolume, 1);
    fade_in();
    wait_key_or_timeout(kOutcomeFrames);
    fade_out();
  } else {
    ending_scene();
  }
}
}  // namespace

void reset_program_state() {
  reset_game_state();
  reset_video_state();
  reset_keyboard_state();
  reset_joystick_state();
  reset_sprite_directory();
  reset_sound_system();
  // The game's length; an image with shorter lists (while levels are being made)
  // ends where they end rather than read past them.
  const LevelData levels = LevelData::program();
  // Has to come after reset_game_state(), which puts the default counts back. show_outcome()
  // compares level_index with these.
  game.level_count = {std::min(assets::level_format::kOnePlayerLevels, levels.level_count(1)),
                      std::min(assets::level_format::kTeamLevels, levels.level_count(2))};
  random_state = RandomState{};
  saved_video_mode = 0x03;
}

void start_up() {
  // Read before mode 0x13 replaces it. Bit 7 would ask the BIOS to keep the video memory when the
  // mode is set again, so 0x83 is stored as 0x03.
  saved_video_mode = bios_video_mode() & 0x7F;
  // The processor test is left out: the emulated processor is always new enough.
  install_critical_error_handler();
  load_high_scores();
  seed_random();
  bios_set_video_mode(0x13);
  // Needs mode 0x13 in place, since it changes only some of that mode's registers.
  set_picture_layout();
  install_keyboard_handler();
  detect_joysticks();
  sound_init(1);
  clear_video_memory();
}

Answer show_startup_picture(std::span<const uint8_t> picture, uint16_t frames) {
  game.screen = Screen::kStartupPicture;
  load_picture(picture);
  // The picture is copied and flipped in while the palette is black, after set_layout() for the
  // first one and after the previous fade_out() for the rest.
  copy_picture_to_page();
  flip_pages();
  fade_in();
  const WaitResult w = wait_key_or_timeout(frames);
  fade_out();
  return answer_for_key(w.code);
}

void show_startup_pictures() {
  // kStartupPictureFrames needs an entry for each picture.
  for (int n = 0; n < assets::kStartupPictures; ++n) {
    const Answer a = show_startup_picture(assets::startup_pictures[n].bytes(), kStartupPictureFrames[n]);
    if (a == Answer::kQuit) exit_program();
    if (a == Answer::kMenu) return;
  }
}

void top_level_loop() {
  for (;;) {
    stop_sound(kMusicFadeSteps);
    play_music(menu_music, 0, kMusicVolume);
    bool quit = false;
    bool play = false;
    // Goes round the attract sequences and the menu until a game starts or the player quits; the
    // music above is started once per game, not per round of this loop.
    while (!play && !quit) {
      if (!run_attract_sequences()) {
        quit = true;
        break;
      }
      switch (run_main_menu()) {
        case MenuChoice::kQuit:
          quit = true;
          break;
        case MenuChoice::kGame:
          play = true;
          break;
        case MenuChoice::kAttract:
          break;
      }
    }
    if (quit) return;
    run_game();
    clear_video_memory();
    show_outcome();
    enter_high_score();
  }
}

void exit_program() {
  stop_sound(kMusicFadeSteps);
  sound_shutdown();
  bios_set_video_mode(saved_video_mode);
  // The keyboard vector must not point into the program once it has ended.
  remove_keyboard_handler();
  machine().dos().exit(0);
}

void program_entry() {
  reset_program_state();
  start_up();
  show_startup_pictures();
  set_play_layout();
  top_level_loop();
  exit_program();
}

}  // namespace sky
