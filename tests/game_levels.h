// Every level of the game's two lists as test parameters, one test a level,
// named after it (OneLevel7, TeamLevel3), so that ctest spreads them over the
// cores and a failure names its level. Under the sanitizers
// (SKYFARE_PILOT_SAMPLE) a sample, as the pilot's flights are sampled: every
// fourth level of each mode.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "frame/program.h"
#include "host/headless/headless_host.h"
#include "levels/level_data.h"
#include "pc/machine.h"
#include "pilot/game_script.h"
#include "state/game_state.h"

namespace test {

struct GameLevel {
  int players;     // 1 or 2: the list
  uint16_t level;  // index in it
};

inline std::string level_name(const GameLevel& l) {
  return (l.players == 2 ? "team level " : "level ") + std::to_string(l.level + 1);
}

inline void PrintTo(const GameLevel& l, std::ostream* os) { *os << level_name(l); }

// Whether a level of a list is among those run.
inline bool level_is_run(uint16_t level) {
#ifdef SKYFARE_PILOT_SAMPLE
  return level % 4 == 0;
#else
  (void)level;
  return true;
#endif
}

// The levels to run, one-player list first.
inline std::vector<GameLevel> game_levels() {
  std::vector<GameLevel> out;
  const sky::LevelData levels = sky::LevelData::program();
  for (int players : {1, 2}) {
    for (uint16_t level = 0; level < levels.level_count(static_cast<uint16_t>(players)); ++level) {
      if (level_is_run(level)) out.push_back({players, level});
    }
  }
  return out;
}

// A test's name part for a level: OneLevel7, TeamLevel3.
inline std::string level_test_name(const GameLevel& l) {
  return std::string(l.players == 2 ? "Team" : "One") + "Level" + std::to_string(l.level + 1);
}

inline std::string level_test_name_of(const ::testing::TestParamInfo<GameLevel>& info) {
  return level_test_name(info.param);
}

// Plays into the level from its password and calls `look` once, at the first
// frame of its round (the frame the fuel first falls). False when no round came.
inline bool at_round_start(const GameLevel& l, const std::function<void(pc::Machine&)>& look) {
  host::HeadlessOptions opt;
  opt.frame_limit = 3000;
  std::istringstream in(pilot::script_into_game(pilot::menu_keys_for(l.players, l.level)));
  std::string error;
  if (!host::parse_script(in, opt.script, error)) return false;
  int16_t last_fuel = 0;
  bool looked = false;
  opt.on_frame = [&](pc::Machine& m, int64_t) {
    const sky::GameState& g = sky::game;
    const bool in_round = last_fuel - g.fuel >= 1 && last_fuel - g.fuel <= 12;
    last_fuel = g.fuel;
    if (!in_round || looked) return;
    looked = true;
    look(m);
    m.request_stop();
  };
  host::run_headless(opt, sky::program_entry, sky::exit_program);
  return looked;
}

}  // namespace test
