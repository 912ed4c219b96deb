/*
 * Holds the global game record, resets it by assigning a default-built one, names its screens for
 * display and starts a round's fade-out.
 */
#include "state/game_state.h"

#include "runtime/runtime.h"

namespace sky {

GameState game;

void reset_game_state() { game = GameState{}; }

// The names are string literals, so the pointer stays valid; a value outside the enumeration gives
// "?".
const char* screen_name(Screen s) {
  switch (s) {
    case Screen::kStartUp:
      return "start-up";
    case Screen::kStartupPicture:
      return "start-up picture";
    case Screen::kLogoScene:
      return "logo scene";
    case Screen::kCredits:
      return "credits";
    case Screen::kTitleScene:
      return "title scene";
    case Screen::kHighScores:
      return "high scores";
    case Screen::kMenu:
      return "menu";
    case Screen::kPasswordEntry:
      return "password entry";
    case Screen::kControlOptions:
      return "control options";
    case Screen::kStartOfGameScene:
      return "start-of-game scene";
    case Screen::kLevelIntro:
      return "level intro";
    case Screen::kRound:
      return "round";
    case Screen::kPause:
      return "pause";
    case Screen::kGameOver:
      return "game over";
    case Screen::kEndingScene:
      return "ending scene";
    case Screen::kNameEntry:
      return "name entry";
  }
  return "?";
}

// Does nothing once fade_step is negative, so repeated calls lower the brightness just once, for
// example from 300 to 298.
void start_fade_out() {
  if (game.per_level.fade_step >= 0) {
    game.per_level.fade_step = -2;
    game.per_level.brightness = s16(game.per_level.brightness - 2);
  }
}

}  // namespace sky
