/*
 * Owns the global game record and starts a round's fade-out.
 */
#include "state/game_state.h"

#include "runtime/runtime.h"

namespace sky {

GameState game;

void reset_game_state() { game = GameState{}; }

void start_fade_out() {
  // A negative step means a fade-out already runs.
  if (game.per_level.fade_step >= 0) {
    game.per_level.fade_step = -2;
    game.per_level.brightness = s16(game.per_level.brightness - 2);
  }
}

}  // namespace sky
