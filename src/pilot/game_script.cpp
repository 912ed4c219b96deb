/*
 * Builds key scripts as text, one "frame action key" line per event. menu_keys_for() writes the
 * menu part, which script_into_game() sets between the start-up key presses and F1.
 */
#include "pilot/game_script.h"

#include <cctype>

#include "frontend/frontend.h"

namespace pilot {

const char* difficulty_name(Difficulty d) {
  switch (d) {
    case Difficulty::kEasy:
      return "EASY";
    case Difficulty::kMedium:
      return "MEDIUM";
    case Difficulty::kHard:
      return "HARD";
  }
  return "?";
}

std::string menu_keys_for(int players, uint16_t level, Difficulty difficulty) {
  std::string keys = players == 2 ? "800 down F4\n801 up F4\n" : "";
  // MEDIUM -> HARD -> EASY; each press a few frames after the last one's release.
  const int steps = (static_cast<int>(difficulty) + 2) % 3;
  for (int k = 0; k < steps; ++k) {
    const int at = 840 + 20 * k;
    keys += std::to_string(at) + " down F3\n" + std::to_string(at + 2) + " up F3\n";
  }
  // Level 0 is the first and needs no password, so nothing is typed.
  if (level == 0) return keys;
  std::string word(reinterpret_cast<const char*>(sky::password_of(static_cast<uint16_t>(players), level)));
  for (char& ch : word) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return keys + "900 down F2\n901 up F2\n910 type " + word + "\n960 down ENTER\n961 up ENTER\n";
}

std::string script_into_game(const std::string& menu_keys, bool leave_intro) {
  return "100 down ESC\n101 up ESC\n400 down ESC\n401 up ESC\n" + menu_keys +
         "1000 down F1\n1001 up F1\n1200 down SPACE\n1201 up SPACE\n" +
         (leave_intro ? "1500 down SPACE\n1501 up SPACE\n" : "");
}

}  // namespace pilot
