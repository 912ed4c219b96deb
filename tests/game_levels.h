// Every level of the game's two lists as test parameters, one test a level,
// named after it (OneLevel7, TeamLevel3), so that ctest spreads them over the
// cores and a failure names its level. Under the sanitizers
// (SKYFARE_PILOT_SAMPLE) a sample, as the pilot's flights are sampled: every
// fourth level of each mode.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "levels/level_data.h"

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

}  // namespace test
