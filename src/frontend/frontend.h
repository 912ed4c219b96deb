// Front end: main menu and options, password entry and level intro, high
// scores, attract sequences and scenes.
#pragma once

#include <cstdint>

namespace sky {

// Answers of the sequences.
enum class Answer : int16_t { kQuit = -1, kGoOn = 0, kMenu = 1 };

inline constexpr uint16_t kMenuIdleLimit = 2100;

void draw_logo();
void draw_main_menu();
void run_control_options();
void enter_password();
uint16_t match_password();
void show_level_intro();

void load_high_scores();
void save_high_scores();
Answer show_high_scores();
void enter_high_score();

Answer logo_scene();
Answer run_credits();
Answer title_scene();
Answer start_of_game_scene();
Answer ending_scene();

}  // namespace sky
