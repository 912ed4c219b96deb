// Passwords: typing one on the main menu, finding its level, and the level
// intro screen that shows a level's number, title and password.
#include <algorithm>
#include <cstring>
#include <span>

#include "assets/assets.h"
#include "assets/level_format.h"
#include "assets/text_format.h"
#include "display/text.h"
#include "display/video.h"
#include "frontend/frontend.h"
#include "frontend/text_field.h"
#include "input/key_wait.h"
#include "input/keyboard.h"
#include "levels/level_data.h"
#include "runtime/runtime.h"
#include "sound/sound.h"
#include "state/game_state.h"

namespace sky {

std::span<const uint8_t> password_list(uint16_t player_count) {
  return player_count == 2 ? assets::team_passwords.bytes() : assets::one_player_passwords.bytes();
}

// Passwords vary in length, so the list is walked from its start, passing one 0x00 for each index
// skipped. In a list of "AB" and "CDE", index 1 starts at byte 3, and index 2 lands on the 0xFF
// and gives nullptr.
const uint8_t* password_of(uint16_t player_count, uint16_t index) {
  const auto list = password_list(player_count);
  size_t at = 0;
  for (uint16_t k = 0; k < index; ++k) {
    while (at < list.size() && list[at] != assets::password_list::kPasswordEnd) ++at;
    ++at;
  }
  // The walk may step beyond the list when the index is too large, so the size is tested before
  // the byte is read.
  return at < list.size() && list[at] != assets::password_list::kListEnd ? list.data() + at : nullptr;
}

void enter_password() {
  game.screen = Screen::kPasswordEntry;
  remove_keyboard_handler();
  restore_background();
  draw_main_menu();
  // Editing starts by blanking the field, so the earlier password is gone even if nothing new is
  // typed.
  const uint8_t typed = edit_text_field(game.typed_password, {176, false, false});
  // The field is all blanks here, so four letters are enough to leave "NONE" padded to its full
  // length.
  if (typed == 0) std::copy_n("NONE", 4, game.typed_password.begin());
  install_keyboard_handler();
}

uint16_t match_password() { return match_password_in(password_list(game.player_count), game.typed_password); }

// The result is the password's position, which is also its level index. A return of 0 therefore
// means either the first password or no match, and the caller can't tell them apart.
uint16_t match_password_in(std::span<const uint8_t> list,
                           const std::array<char, assets::password_list::kMaxLetters>& typed) {
  size_t at = 0;
  for (uint16_t k = 0; at < list.size() && list[at] != assets::password_list::kListEnd; ++k) {
    size_t n = 0;
    bool same = true;
    // Runs on to the 0x00 even after a mismatch, because n is needed to find where the next
    // password starts. The test of n against the typed length comes before the read, so an
    // overlong password simply fails.
    while (at + n < list.size() && list[at + n] != assets::password_list::kPasswordEnd) {
      same = same && n < typed.size() && u8(typed[n]) == list[at + n];
      ++n;
    }
    // Rejects extra letters: against "AB", the typed "AB" plus blanks matches but "ABC" does not.
    for (size_t i = n; i < typed.size(); ++i) same = same && typed[i] == ' ';
    if (same) return k;
    at += n + 1;
  }
  return 0;
}

void show_level_intro() {
  game.screen = Screen::kLevelIntro;
  clear_video_memory();
  const uint16_t saved_row = game.water_row;
  game.water_row = 175;
  uint8_t heading[] = {assets::text_code::kCentre, 'L', 'E', 'V', 'E', 'L', ' ', '0', '0', assets::text_code::kEnd};
  const unsigned number = game.level_index + 1u;
  // Two digits with a leading zero: index 8 shows "09" and index 11 shows "12". From 100 on the
  // hundreds are dropped.
  heading[7] = u8('0' + number / 10 % 10);
  heading[8] = u8('0' + number % 10);
  draw_text_line(heading, 32);
  const LevelData levels = LevelData::program();
  const uint16_t record = levels.level_record(game.player_count, game.level_index);
  uint8_t copy[assets::level_format::kRecordBytes];
  levels.copy_record(record, copy);
  const uint16_t title = LevelRecordView{copy}.title();
  // The title is an offset into the level image, so it is checked against the image's size before
  // it becomes a pointer.
  if (title < levels.image().size()) draw_text(levels.image().data() + title, 64);
  static constexpr uint8_t kLabel[] = {
      assets::text_code::kCentre, 'P', 'A', 'S', 'S', 'W', 'O', 'R', 'D', ':', assets::text_code::kLine,
      assets::text_code::kEnd};
  const TextLine label = draw_text_line(kLabel, 160);
  // The password is drawn at the row the label's drawing ended on, and is left out when the list
  // has none for this level.
  if (const uint8_t* password = password_of(game.player_count, game.level_index)) draw_text_line(password, label.y);
  flip_pages();
  stop_sound(kMusicFadeSteps);
  play_effect(level_intro_jingle, kJingleVolume, 1);
  fade_in();
  wait_key();
  // The row is changed only for this screen; the caller gets its own value back.
  game.water_row = saved_row;
  fade_out();
}

}  // namespace sky
