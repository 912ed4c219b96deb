#include "frontend/frontend.h"

#include <algorithm>

#include "display/timing.h"
#include "display/video.h"
#include "input/key_wait.h"
#include "runtime/runtime.h"
#include "sound/sound.h"
#include "state/game_state.h"

namespace sky {

namespace {
// Frames each attract scene runs before its fade-out.
constexpr uint16_t kLogoSceneFrames = 620;
constexpr uint16_t kTitleSceneFrames = 3128;
constexpr uint16_t kStartSceneFrames = 4364;
constexpr uint16_t kEndingSceneFrames = 2312;
constexpr uint16_t kCreditsPageFrames = 350;
constexpr int kCreditsPages = 8;

}  // namespace

Answer answer_for_key(uint8_t code) {
  switch (code & 0x7F) {
    case 0x10:
      return Answer::kQuit;
    case 0x01:
      return Answer::kMenu;
    default:
      return Answer::kGoOn;
  }
}

namespace {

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
  return w.timed_out ? Answer::kGoOn : answer_for_key(w.code);
}

}  // namespace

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
    if (!w.timed_out) return answer_for_key(w.code);
  }
  wait_frames(40);
  clear_video_memory();
  return Answer::kGoOn;
}

Answer title_scene() { return run_blank_scene(kTitleSceneFrames, 192); }

Answer start_of_game_scene() { return run_blank_scene(kStartSceneFrames, 180); }

Answer ending_scene() {
  stop_sound(kMusicFadeSteps);
  play_music(ending_music, 0, kMusicVolume);
  return run_blank_scene(kEndingSceneFrames, 180);
}

}  // namespace sky
