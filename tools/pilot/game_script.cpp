/*
 * Builds key scripts as text, one event per line with its frame first; the menu part is spliced in
 * between frames 401 and 1000, so the frames keep ascending.
 */
#include "tools/pilot/game_script.h"

#include <cctype>

#include "frontend/frontend.h"

namespace pilot {

std::string menu_keys_for(int players, uint16_t level) {
  std::string keys = players == 2 ? "800 down F4\n801 up F4\n" : "";
  if (level == 0) return keys;
  // The password must end in a zero byte, since this constructor reads up to one.
  std::string word(reinterpret_cast<const char*>(sky::password_of(static_cast<uint16_t>(players), level)));
  for (char& ch : word) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  // Typing starts at 910 and ENTER falls at 960, so the word has 50 frames to go in.
  return keys + "900 down F2\n901 up F2\n910 type " + word + "\n960 down ENTER\n961 up ENTER\n";
}

std::string script_into_game(const std::string& menu_keys, bool leave_intro) {
  return "100 down ESC\n101 up ESC\n400 down ESC\n401 up ESC\n" + menu_keys +
         "1000 down F1\n1001 up F1\n1200 down SPACE\n1201 up SPACE\n" +
         (leave_intro ? "1500 down SPACE\n1501 up SPACE\n" : "");
}

}  // namespace pilot
