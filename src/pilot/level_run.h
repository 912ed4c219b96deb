// One level flown by the pilot on the headless host, from power-on through the
// menu (mode, difficulty, the level's password) into the level, and what it showed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pilot/game_script.h"
#include "pilot/pilot.h"
#include "state/game_state.h"

namespace pilot {

struct LevelFlight {
  int players = 1;
  uint16_t level = 0;  // index in the list of the mode
  Difficulty difficulty = Difficulty::kMedium;
  Handicap handicap;
  int64_t frame_limit = 30000;  // a long level takes 18,000 frames of play; menus take about 1,700
  int time_of_day_seconds = 0;
  Skills skills;
  // Called at the round's first frame, to set up a case the level has not (tests).
  std::function<void(sky::GameState&)> at_start;
};

// A flight of a level of a list on a difficulty, the rest as above.
inline LevelFlight flight_of(int players, uint16_t level, Difficulty difficulty, const Handicap& handicap = {}) {
  LevelFlight f;
  f.players = players;
  f.level = level;
  f.difficulty = difficulty;
  f.handicap = handicap;
  return f;
}

// How a round was lost.
enum class Loss {
  kNone,
  kCrash,      // a knock at the crash speed
  kEmptyTank,  // the fuel ran out
  kBird,       // the bird caught the cab it hunted
  kDrowned,    // passengers drowned: fewer routes can still run than must (the round goes on, the level is lost)
  kTimeOut,    // the frame limit came first
};
const char* loss_name(Loss loss);

struct LevelOutcome {
  bool started = false;  // a round of the level ran
  bool won = false;      // the level was done before any round was lost
  bool lost = false;     // a round ended without the level done (a crash, an empty tank)
  Loss loss = Loss::kNone;
  uint16_t player_count = 0, difficulty = 0;  // as the game had them
  uint16_t level_index = 0;                   // the level the round ran
  int64_t play_frames = 0;                    // from the round's first frame to the level done (or lost)
  int16_t fuel_left = 0;                      // when the level was done
  int16_t min_fuel = 0;
  uint8_t min_lives = 0;
  int max_impact = 0;    // the hardest knock a cab took (a cab crashes from crash_speed[difficulty] on)
  int bird_flights = 0;  // flights of the bird at a cab
  int refills = 0;       // frames in which collected fruit raised the fuel
  int rescues = 0;       // passengers who swam to a floating cab and boarded it
  // Stones that hit each creature: the bird knocked down, the triopterus stunned, the dino stopped.
  int bird_hits = 0, triopterus_hits = 0, dino_hits = 0;
  int fares = 0;
  uint32_t score = 0;
};

LevelOutcome fly_level(const LevelFlight& flight);

// A game flown by the plain pilot from a level of the list (from level 1 without a
// password, from any other with its password) until the ending scene or the game
// over: how each level went, and the screen that follows the ending.
struct GameLevelLog {
  uint16_t level = 0;       // index in the list
  int64_t play_frames = 0;  // of its rounds, lost ones too
  int16_t min_fuel = 0;     // the lowest fuel in its rounds
  int max_impact = 0;       // the hardest knock
  int lives_lost = 0;       // rounds lost on it
  uint32_t score = 0;       // when it was done
};
struct GameOutcome {
  bool ended = false;      // the ending scene came up
  bool game_over = false;  // the lives ran out first
  int64_t frames = 0;      // from power-on to the ending (or the game over, or the limit)
  int crash_speed = 0;     // the difficulty's
  std::vector<GameLevelLog> levels;
  sky::Screen after_ending = sky::Screen::kEndingScene;  // the ending left for it (the limit may come first)
};
GameOutcome fly_game(int players, Difficulty difficulty, int64_t frame_limit, uint16_t first_level = 0);

// A level's need as its source says it ("fruit", "stone_on bird", "stone_on triopterus",
// "stone_on dino"): the skill that does it, and how often a flight did it (fruit
// collected, stones that hit the creature). Null and 0 for any other word.
bool* skill_for(Skills& skills, const std::string& need);
int times_done(const LevelOutcome& o, const std::string& need);

}  // namespace pilot
