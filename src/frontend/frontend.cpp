/*
 * Turns a key into an answer for the picture and credits sequences, and runs the credits. The
 * credits are one run of text pages: drawing a page yields the pointer to the next, until a page
 * starts with the end mark. A key press ends the run early and its code decides the answer.
 */
#include "frontend/frontend.h"

#include <algorithm>

#include "assets/assets.h"
#include "assets/text_format.h"
#include "display/text.h"
#include "display/timing.h"
#include "display/video.h"
#include "input/key_wait.h"
#include "runtime/runtime.h"
#include "state/game_state.h"

namespace sky {

namespace {
constexpr uint16_t kCreditsPageFrames = 350;  // 5 seconds
}  // namespace

// The mask drops the release bit, so 0x90, the release of 0x10, also gives kQuit.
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

// A half line counts as a full 16-row line. Five lines give (144 - 80) / 2 + 56 = 88.
int16_t credits_first_row(const uint8_t* page) {
  int16_t lines = 1;
  for (const uint8_t* p = page; *p != assets::text_code::kEnd; ++p)
    if (*p == assets::text_code::kLine || *p == assets::text_code::kHalfLine) ++lines;
  return static_cast<int16_t>((144 - 16 * lines) / 2 + 56);
}

Answer run_credits() {
  game.screen = Screen::kCredits;
  game.water_row = 200;
  load_game_palette();
  for (const uint8_t* page = assets::credits.data;;) {
    wait_frames(40);
    clear_video_memory();
    draw_logo();
    save_background();
    flip_pages();
    restore_background();
    // Tested after the logo is drawn and flipped, so a full run returns with the logo alone on the
    // page shown.
    if (*page == assets::kCreditsEnd) return Answer::kGoOn;
    const TextLine end = draw_text(page, credits_first_row(page));
    flip_pages();
    fade_in();
    const WaitResult w = wait_key_or_timeout(kCreditsPageFrames);
    fade_out();
    if (!w.timed_out) return answer_for_key(w.code);
    page = end.next;
  }
}

}  // namespace sky
