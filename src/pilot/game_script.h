// Scripts that take a headless run from power-on into a game.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace pilot {

// The game's difficulty settings, as the menu's F3 steps through them.
enum class Difficulty { kEasy = 0, kMedium = 1, kHard = 2 };
const char* difficulty_name(Difficulty d);
inline void PrintTo(Difficulty d, std::ostream* os) { *os << difficulty_name(d); }

// Menu keys, before frame 1000, that choose the mode and the difficulty (F3
// steps it from MEDIUM, where the program starts) and type the password of the
// level at `level` (the first needs none).
std::string menu_keys_for(int players, uint16_t level, Difficulty difficulty = Difficulty::kMedium);

// ESC on the first two start-up pictures, `menu_keys` on the menu, F1 at frame
// 1000, SPACE at 1200 for the start-of-game scene and, with `leave_intro`, at
// 1500 for the level intro: the intro comes up only after the menu music has
// faded out (about 1.8 s, up to frame 1470). Every press is released a frame later.
std::string script_into_game(const std::string& menu_keys, bool leave_intro = true);

}  // namespace pilot
