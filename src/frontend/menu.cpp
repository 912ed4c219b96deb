// The main menu, the title logo and the control options screen.
#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "display/sprites.h"
#include "display/text.h"
#include "display/timing.h"
#include "display/video.h"
#include "frontend/frontend.h"
#include "input/joystick.h"
#include "input/keyboard.h"
#include "runtime/runtime.h"
#include "state/game_state.h"

namespace sky {

namespace {
// Option words: each as long as its slot, so a copy fills the slot.
constexpr std::array<std::string_view, 3> kDifficultyWords = {"EASY  ", "MEDIUM", "HARD  "};
// Indexed by player count less one, so a count of 1 picks the first word.
constexpr std::array<std::string_view, 2> kModeWords = {"ONE PLAYER", "TEAM MODE "};
// Indexed by device plus one, because the keyboard is device -1 and the joysticks are 0 and 1.
constexpr std::array<std::string_view, 3> kDeviceWords = {"KEYBOARD  ", "JOYSTICK A", "JOYSTICK B"};

void append(std::vector<uint8_t>& t, std::string_view s) { t.insert(t.end(), s.begin(), s.end()); }

// Copies a word into a slot of its length; an index out of range gives blanks.
template <size_t N>
std::string_view word(const std::array<std::string_view, N>& words, int index, size_t slot) {
  // The blanks are cut to the slot's width, so the text after the slot keeps its column. The
  // literal has ten blanks, enough for the widest slot in use; a wider slot needs a longer
  // literal.
  if (index < 0 || static_cast<size_t>(index) >= N) return std::string_view("          ").substr(0, slot);
  return words[static_cast<size_t>(index)];
}
}  // namespace

// Rebuilt from the game state on each call, so a changed option shows at the next draw. The typed
// password is appended with its blanks as the last line, and enter_password edits it on screen at
// a fixed row. Adding or removing a line above it means changing that row too.
std::vector<uint8_t> main_menu_text() {
  std::vector<uint8_t> t;
  append(t, " F1: START GAME\r");
  append(t, " F2: ENTER PASSWORD\r");
  append(t, " F3: ");
  append(t, word(kDifficultyWords, game.difficulty, 6));
  append(t, "\r F4: ");
  append(t, word(kModeWords, game.player_count - 1, 10));
  append(t, "\r F5: CONTROL OPTIONS\r");
  t.push_back(assets::text_code::kHalfLine);
  append(t, "PASSWORD:          \r");
  t.insert(t.end(), game.typed_password.begin(), game.typed_password.end());
  t.push_back(assets::text_code::kEnd);
  return t;
}

std::vector<uint8_t> control_options_text() {
  std::vector<uint8_t> t;
  append(t, "PLAYER 1:\r F1: ");
  append(t, word(kDeviceWords, game.control_device[0] + 1, 10));
  append(t, "\rPLAYER 2:\r F2: ");
  append(t, word(kDeviceWords, game.control_device[1] + 1, 10));
  append(t, "\r\r\rESC: MAIN MENU");
  t.push_back(assets::text_code::kEnd);
  return t;
}

void draw_logo() {
  draw_sprite(assets::sprite::kLogoLeft, 16, 0);
  draw_sprite(assets::sprite::kLogoRight, 227, 0);
  draw_sprite(assets::sprite::kLogoMiddle, 97, 0);
}

void draw_main_menu() {
  restore_background();
  // The temporary vector lives until the end of this statement, so its data stays valid while
  // draw_text reads it.
  draw_text(main_menu_text().data(), 72);
  flip_pages();
}

void draw_control_options() {
  restore_background();
  draw_text(control_options_text().data(), 80);
  flip_pages();
}

// Accepts -1 to 1; the result is an index into joystick.present, or -1. With only joystick B
// present, -1 skips 0 and gives 1, and 1 runs past the end and gives -1. With no joystick the
// keyboard follows itself.
int16_t next_device(int16_t device) {
  int16_t d = s16(device + 1);
  while (d <= 1 && joystick.present[d] == 0) ++d;
  return d > 1 ? -1 : d;
}

// Draws no logo and saves no background of its own: each redraw restores the one already saved. It
// returns, with the picture faded out, on ESC or when the idle count runs out.
void run_control_options() {
  game.screen = Screen::kControlOptions;
  game.water_row = 200;
  wait_frames(40);
  draw_control_options();
  fade_in();
  for (;;) {
    // Reloaded after each key change, releases and unused keys included, so only an untouched
    // keyboard runs it down. At the 70 frames a second that kCreditsPageFrames implies, 2100
    // frames are 30 seconds.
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
      // Full scan codes: a release never matches.
      if (k.code == scan::kEsc) {
        fade_out();
        return;
      }
      if (k.code == scan::kF1 || k.code == scan::kF2) {
        const int p = k.code == scan::kF1 ? 0 : 1;
        // The two players are stepped independently, so both may end up on the same device.
        game.control_device[p] = next_device(game.control_device[p]);
        draw_control_options();
      }
      restart = true;
    }
  }
}

}  // namespace sky
