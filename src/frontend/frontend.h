// Front end: main menu and control options, password entry and level intro,
// high scores and the credits pages, and how a key answers the attract
// sequences. The scenes are in play/scenes.h, the sequences' order in
// frame/program.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "assets/level_format.h"

namespace sky {

// Answers of the sequences.
enum class Answer : int16_t { kQuit = -1, kGoOn = 0, kMenu = 1 };

inline constexpr uint16_t kMenuIdleLimit = 2100;

// The answer a key gives, press or release alike: Q quit, ESC menu, others go on.
Answer answer_for_key(uint8_t code);

void draw_logo();
// The menu texts with the current options in their slots.
std::vector<uint8_t> main_menu_text();
std::vector<uint8_t> control_options_text();
void draw_main_menu();
void draw_control_options();
// Next control device: keyboard, joystick A, joystick B, skipping missing joysticks.
int16_t next_device(int16_t device);
void run_control_options();
void enter_password();
uint16_t match_password();
// The position of the typed text's password in a list of 0x00-ended
// passwords (ended by 0xFF), or 0: a password matches when the typed text
// holds it and nothing but blanks after it.
uint16_t match_password_in(std::span<const uint8_t> list,
                           const std::array<char, assets::password_list::kMaxLetters>& typed);
// Password `index` of a mode's list (0x00-ended), nullptr past its end.
const uint8_t* password_of(uint16_t player_count, uint16_t index);
void show_level_intro();

void load_high_scores();
void save_high_scores();
Answer show_high_scores();
void enter_high_score();

// The credits pages under the logo (the scenes are in play/scenes.h).
Answer run_credits();
// The row of a credits page's first line: the page centred by its line count.
int16_t credits_first_row(const uint8_t* page);

}  // namespace sky
