#include "display/timing.h"
#include "display/video.h"
#include "frame/game_state.h"
#include "frontend/frontend.h"
#include "input/key_wait.h"
#include "input/keyboard.h"

namespace sky {

void load_high_scores() {}

void save_high_scores() {}

Answer show_high_scores() {
  game.water_row = 200;
  wait_frames(40);
  clear_video_memory();
  draw_logo();
  flip_pages();
  fade_in();
  const WaitResult w = wait_key_or_timeout(1400);
  fade_out();
  return (w.code & 0x7F) == scan::kQ ? Answer::kQuit : Answer::kMenu;
}

void enter_high_score() { game.score = 0; }

}  // namespace sky
