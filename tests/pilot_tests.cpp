// Whole games flown by the closed-loop pilot: passengers picked up and
// delivered, the score, the level after the first, and every level of both
// modes won from its password on every difficulty.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "actors/actor_tables.h"
#include "frame/program.h"
#include "frontend/frontend.h"
#include "game_levels.h"
#include "host/common/keys.h"
#include "host/headless/headless_host.h"
#include "levels/level_data.h"
#include "pc/machine.h"
#include "pilot/game_script.h"
#include "pilot/level_run.h"
#include "pilot/pilot.h"
#include "state/game_state.h"
#include "tools/compilers/assetc/level_check.h"

namespace {

struct Flight {
  pilot::Pilot pilot;
  std::vector<uint16_t> level_at_done;  // level index when each level was done
  uint32_t score_at_done = 0;
  int crashes_before_done = 0;
  int64_t done_frame = -1;
  int64_t next_round_frame = -1;  // first frame of play in the next level
  uint16_t final_level = 0;
  uint8_t min_lives = 255;
  sky::Screen screen_next = sky::Screen::kStartUp;  // the screen after the next level's intro
  int bird_flights = 0;                             // flights of the bird at a cab before the level was done
  int refills = 0;                                  // frames in which collected fruit raised the fuel
  int16_t min_fuel = 32767;
  uint8_t start_multiplier = 0;  // when not 0, the multiplier at the first frame of play
  host::HeadlessResult result;
};

// From the first start-up picture to the menu; `menu_keys` (before frame 1000)
// then choose the mode or type a password; F1 starts, SPACE ends the
// start-of-game scene and then the intro. The pilot flies from frame 1400 on.
void fly(Flight& f, const std::string& menu_keys) {
  host::HeadlessOptions opt;
  opt.frame_limit = 20000;
  std::istringstream in(pilot::script_into_game(menu_keys));
  std::string error;
  ASSERT_TRUE(host::parse_script(in, opt.script, error)) << error;
  int64_t intro_frames = 0;
  bool bird_was_flying = false;
  int16_t last_fuel = 0;
  const auto space = *host::key_by_name("SPACE");
  opt.on_frame = [&](pc::Machine& m, int64_t frame) {
    if (frame < 1400) return;
    f.pilot.on_frame(m, frame);
    sky::GameState& g = sky::game;
    if (f.start_multiplier != 0 && last_fuel - g.fuel >= 1 && last_fuel - g.fuel <= 12) {
      g.multiplier = f.start_multiplier;
      f.start_multiplier = 0;
    }
    if (f.done_frame < 0) {
      f.min_lives = std::min(f.min_lives, g.lives);
      bool bird_flying = false;
      for (const sky::CreatureSlot& c : g.creatures) {
        if (c.kind == sky::kNoKind) break;
        bird_flying =
            bird_flying || (c.kind == sky::creature_kind::kBird && c.behaviour == sky::CreatureState::kBirdFlying);
      }
      if (bird_flying && !bird_was_flying) ++f.bird_flights;
      bird_was_flying = bird_flying;
      // A new round fills the tank too, but then no round ran the frame before.
      if (g.fuel > last_fuel && last_fuel > 0 && f.pilot.crashes() == 0) ++f.refills;
      last_fuel = g.fuel;
      if (g.fuel >= 0) f.min_fuel = std::min(f.min_fuel, g.fuel);
    }
    if (f.done_frame < 0 && g.per_level.level_done != 0) {
      f.done_frame = frame;
      f.score_at_done = g.score;
      f.level_at_done.push_back(g.level_index);
      f.crashes_before_done = f.pilot.crashes();
      f.pilot.enabled = false;
    }
    if (f.done_frame < 0) return;
    f.final_level = g.level_index;
    if (frame > f.done_frame + 3000) m.request_stop();
    // After the level: leave the next level's intro with a key, then watch it start.
    if (g.screen == sky::Screen::kLevelIntro) {
      if (++intro_frames == 100) m.queue_scancodes(host::press_bytes(space));
    } else if (intro_frames >= 100 && f.next_round_frame < 0) {
      m.queue_scancodes(host::release_bytes(space));
      f.next_round_frame = frame;
      f.screen_next = g.screen;
      m.request_stop();
    }
  };
  f.result = host::run_headless(opt, sky::program_entry, sky::exit_program);
}

// Fare start and floor by the cab's cargo icon (man, girl, granny).
uint16_t expected_fare(const pilot::Delivery& d) {
  const int start[4] = {0, 1100, 1600, 2600};
  const int floor[4] = {0, 300, 400, 500};
  const int64_t ridden = d.frame - d.boarded_frame;
  return static_cast<uint16_t>(std::max<int64_t>(start[d.kind] - ridden, floor[d.kind]));
}

void expect_level_one_won(const Flight& f, int players) {
  ASSERT_GE(f.done_frame, 0) << "level 1 was not completed; " << f.pilot.deliveries().size() << " fares paid";
  EXPECT_EQ(f.crashes_before_done, 0);
  EXPECT_EQ(f.min_lives, 3) << "no life is lost on the way";
  // One of the two men rides its whole route: three fares at least.
  ASSERT_GE(f.pilot.deliveries().size(), 3u);
  uint64_t paid = 0;
  bool both_cabs = false;
  for (const pilot::Delivery& d : f.pilot.deliveries()) {
    if (d.frame > f.done_frame) break;
    EXPECT_EQ(d.fare, expected_fare(d)) << "fare of the delivery at frame " << d.frame;
    EXPECT_EQ(d.score_gain, static_cast<uint32_t>(d.fare) * d.multiplier) << "at frame " << d.frame;
    EXPECT_GE(d.multiplier, 1);
    paid += static_cast<uint64_t>(d.fare) * d.multiplier;
    both_cabs = both_cabs || d.player == 1;
  }
  EXPECT_EQ(f.score_at_done, paid) << "the score is the fares paid times the multiplier";
  if (players == 2) {
    EXPECT_TRUE(both_cabs) << "in a team game both cabs carry passengers";
  }
  // The next level starts: its intro is left with a key and its round runs.
  // While level 1 is the only one, the game ends there as completed.
  EXPECT_EQ(f.final_level, 1);
  if (sky::game.level_count[static_cast<size_t>(players - 1)] > 1) {
    ASSERT_GE(f.next_round_frame, 0) << "no round after level 1";
    EXPECT_EQ(f.screen_next, sky::Screen::kRound) << sky::screen_name(f.screen_next);
  }
}

TEST(Pilot, CompletesLevelOneInOnePlayerMode) {
  Flight f;
  fly(f, "");
  expect_level_one_won(f, 1);
}

TEST(Pilot, CompletesLevelOneInTeamMode) {
  Flight f;
  f.start_multiplier = 2;  // so that the score shows the product: rides here take too long for a token
  fly(f, "800 down F4\n801 up F4\n");
  EXPECT_EQ(sky::game.player_count, 2);
  expect_level_one_won(f, 2);
  for (const pilot::Delivery& d : f.pilot.deliveries()) EXPECT_GE(d.multiplier, 2) << "at frame " << d.frame;
}

// The game's last level of each list, started with its password and flown to its
// end: the ending scene comes up, then the name entry for the score it made.
TEST(Pilot, TheLastLevelOfEachListEndsTheGame) {
  for (int players : {1, 2}) {
    const uint16_t last = static_cast<uint16_t>(
        (players == 1 ? assets::level_format::kOnePlayerLevels : assets::level_format::kTeamLevels) - 1);
    const pilot::GameOutcome g = pilot::fly_game(players, pilot::Difficulty::kMedium, 40000, last);
    const std::string mode = players == 1 ? "one player" : "team";
    ASSERT_EQ(g.levels.size(), 1u) << mode;
    EXPECT_EQ(g.levels[0].level, last) << mode;
    EXPECT_EQ(g.levels[0].lives_lost, 0) << mode;
    EXPECT_TRUE(g.ended) << mode;
    EXPECT_GT(g.levels[0].score, 1000u) << mode << ": into the built-in table";
    EXPECT_EQ(g.after_ending, sky::Screen::kNameEntry) << mode << ": " << sky::screen_name(g.after_ending);
  }
}

// A row of the table: a list entry and what its flight must show. A level in
// both lists has a row in each.
struct LevelCase {
  int players;     // 1: the one-player list, 2: the team list
  uint16_t level;  // index in that list, from 0: position N is N - 1
  bool bird;       // the bird flies at a cab on the way
  bool refill;     // the shared tank runs low: the cabs knock fruit out of the tree and collect it
  bool swim;       // the water reaches a waiting passenger: a cab floats for it and it boards from the water
};

// Every level of both modes. The team-only levels stand at their team positions
// already: each joins the team list once the one-player levels before it exist.
// clang-format off
const LevelCase kLevels[] = {
    {1, 0, false, false, false},
    {1, 1, false, false, false},
    {1, 2, true, false, false},
    {1, 3, false, false, false},
    {1, 4, false, false, false},
    {1, 5, false, false, false},
    {1, 6, false, false, true},
    {1, 7, false, false, false},
    {1, 8, false, false, false},
    {1, 9, true, false, false},
    {1, 10, false, false, false},
    {1, 11, false, false, false},
    {1, 12, false, false, false},
    {1, 13, true, false, false},
    {1, 14, false, false, false},
    {1, 15, false, false, false},
    {1, 16, false, false, false},
    {1, 17, true, false, false},
    {1, 18, false, false, false},
    {1, 19, true, false, false},
    {1, 20, false, false, false},
    {1, 21, true, false, false},
    {1, 22, true, false, false},
    {1, 23, false, false, false},
    {1, 24, false, false, false},
    {1, 25, false, false, false},
    {1, 26, false, false, false},
    {1, 27, false, false, false},
    {1, 28, false, false, false},
    {1, 29, false, false, false},
    {1, 30, false, false, false},
    {1, 31, false, false, false},
    {1, 32, true, false, false},
    {1, 33, false, false, true},
    {1, 34, true, false, false},
    {1, 35, false, false, false},
    {1, 36, true, false, true},
    {1, 37, true, false, false},
    {1, 38, true, false, false},
    {1, 39, true, false, false},
    {1, 40, true, false, false},
    {1, 41, false, true, false},
    {1, 42, false, true, false},
    {1, 43, false, false, false},
    {1, 44, true, true, false},
    {1, 45, true, true, false},
    {1, 46, true, false, false},
    {1, 47, true, false, false},
    {1, 48, true, false, false},
    {1, 49, true, false, false},
    {1, 50, true, false, false},
    {1, 51, true, false, false},
    {1, 52, true, false, true},
    {1, 53, true, false, true},
    {1, 54, true, false, true},
    {1, 55, true, false, false},
    {1, 56, false, false, false},
    {1, 57, true, false, false},
    {1, 58, true, true, false},
    {1, 59, true, true, false},
    {1, 60, true, false, false},
    {1, 61, true, true, false},
    {1, 62, true, true, true},
    {1, 63, true, false, false},
    {1, 64, true, false, false},
    {1, 65, true, false, false},
    {1, 66, true, false, false},
    {1, 67, true, true, false},
    {1, 68, true, true, false},
    {2, 0, false, true, false},
    {2, 1, false, true, false},
    {2, 2, true, true, false},
    {2, 3, false, false, false},
    {2, 4, false, false, false},
    {2, 5, false, false, false},
    {2, 6, false, false, true},
    {2, 7, false, false, false},
    {2, 8, false, false, false},
    {2, 9, true, false, false},
    {2, 10, false, false, false},
    {2, 11, false, true, false},
    {2, 12, false, false, false},
    {2, 13, false, false, false},
    {2, 14, true, false, false},
    {2, 15, false, false, false},
    {2, 16, false, false, false},
    {2, 17, false, true, false},
    {2, 18, false, false, false},
    {2, 19, true, false, false},
    {2, 20, false, false, false},
    {2, 21, true, false, false},
    {2, 22, false, false, false},
    {2, 23, false, true, false},
    {2, 24, true, false, false},
    {2, 25, true, false, false},
    {2, 26, false, false, false},
    {2, 27, false, false, false},
    {2, 28, false, false, false},
    {2, 29, true, true, false},
    {2, 30, false, false, false},
    {2, 31, false, false, false},
    {2, 32, false, false, false},
    {2, 33, false, false, false},
    {2, 34, false, false, false},
    {2, 35, true, true, false},
    {2, 36, false, true, false},
    {2, 37, true, false, false},
    {2, 38, false, false, false},
    {2, 39, true, false, false},
    {2, 40, false, false, false},
    {2, 41, false, false, false},
    {2, 42, true, false, false},
    {2, 43, true, false, true},
    {2, 44, true, false, false},
    {2, 45, true, true, false},
    {2, 46, true, true, false},
    {2, 47, true, true, false},
    {2, 48, false, true, false},
    {2, 49, false, true, false},
    {2, 50, false, false, false},
    {2, 51, true, true, false},
    {2, 52, true, true, false},
    {2, 53, false, true, false},
    {2, 54, true, true, false},
    {2, 55, true, false, false},
    {2, 56, true, false, false},
    {2, 57, true, true, false},
    {2, 58, true, false, false},
    {2, 59, false, false, false},
    {2, 60, true, false, false},
    {2, 61, true, false, false},
    {2, 62, true, false, false},
    {2, 63, true, false, false},
    {2, 64, true, false, false},
    {2, 65, false, true, false},
    {2, 66, false, true, false},
    {2, 67, true, false, false},
    {2, 68, true, true, false},
    {2, 69, true, true, false},
    {2, 70, true, false, false},
    {2, 71, true, true, false},
    {2, 72, true, true, false},
    {2, 73, true, true, false},
    {2, 74, true, false, false},
    {2, 75, true, false, false},
    {2, 76, true, true, false},
    {2, 77, true, true, false},
    {2, 78, true, false, false},
    {2, 79, true, false, false},
    {2, 80, true, true, false},
};
// clang-format on

// What each list entry's source says the pilot needs ("fruit", "stone_on bird", ...),
// read from the level sources the game was built from.
using NeedsTable = std::map<std::pair<int, uint16_t>, std::vector<std::string>>;
const NeedsTable& needs_table() {
  static const NeedsTable needs = [] {
    NeedsTable out;
    assetc::CheckedLevels checked;
    std::string error;
    assetc::check_levels(std::string(SKYFARE_ASSETS_DIR) + "/levels", nullptr, checked, error);
    for (int players : {1, 2}) {
      const std::vector<size_t>& list = players == 1 ? checked.lists.one : checked.lists.team;
      for (size_t k = 0; k < list.size(); ++k) {
        auto& mine = out[{players, static_cast<uint16_t>(k)}];
        for (const assetc::LevelSource::Need& n : checked.levels[list[k]].needs) mine.push_back(n.what);
      }
    }
    return out;
  }();
  return needs;
}

const std::vector<std::string>& needs_of(int players, uint16_t level) {
  static const std::vector<std::string> none;
  const auto at = needs_table().find({players, level});
  return at == needs_table().end() ? none : at->second;
}

void PrintTo(const LevelCase& c, std::ostream* os) {
  *os << (c.players == 2 ? "team level " : "level ") << c.level + 1;
}

constexpr pilot::Difficulty kDifficulties[] = {pilot::Difficulty::kEasy, pilot::Difficulty::kMedium,
                                               pilot::Difficulty::kHard};

std::string case_name(const LevelCase& c) { return ::testing::PrintToString(c); }

// The table holds every level there is, and only those.
TEST(Pilot, LevelTableHoldsEveryLevel) {
  for (int players : {1, 2}) {
    const uint16_t count = sky::LevelData::program().level_count(static_cast<uint16_t>(players));
    std::vector<bool> listed(count, false);
    for (const LevelCase& c : kLevels) {
      if (c.players != players) continue;
      ASSERT_LT(c.level, count) << players << " player(s): level " << c.level + 1 << " is not in the level list";
      EXPECT_FALSE(listed[c.level]) << case_name(c) << " is listed twice";
      EXPECT_EQ(needs_table().count({players, c.level}), 1u) << case_name(c) << ": no level source for it";
      listed[c.level] = true;
    }
    EXPECT_EQ(std::count(listed.begin(), listed.end(), true), count) << players << " player(s)";
  }
}

// Under the sanitizers, a sample: every fourth level of each mode, each on one
// of the difficulties in turn.
std::vector<std::pair<LevelCase, pilot::Difficulty>> flights_to_run() {
  std::vector<std::pair<LevelCase, pilot::Difficulty>> runs;
  int sampled = 0;
  for (const LevelCase& c : kLevels) {
#ifdef SKYFARE_PILOT_SAMPLE
    if (c.level % 4 == 0) runs.emplace_back(c, kDifficulties[sampled++ % 3]);
#else
    for (pilot::Difficulty d : kDifficulties) runs.emplace_back(c, d);
#endif
  }
  (void)sampled;
  return runs;
}

class EveryLevel : public ::testing::TestWithParam<std::pair<LevelCase, pilot::Difficulty>> {};

// Every level of both modes on every difficulty, from its password: every
// passenger route can run, nothing is out of reach, no cab crashes and no life
// is lost, the bird is dodged and, in a team game, where the shared tank would
// run dry the tree gives fuel; what the level's source says it needs, the
// flight did, and the pilot without that skill does not win it.
TEST_P(EveryLevel, IsWonByThePilot) {
  const auto& [c, difficulty] = GetParam();
  const std::string name = case_name(c) + " on " + pilot::difficulty_name(difficulty);
  const pilot::LevelOutcome o = pilot::fly_level(pilot::flight_of(c.players, c.level, difficulty));
  ASSERT_TRUE(o.started) << name << ": no round started";
  EXPECT_EQ(o.player_count, c.players) << name;
  EXPECT_EQ(o.difficulty, static_cast<uint16_t>(difficulty)) << name << ": the menu set the difficulty";
  EXPECT_EQ(o.level_index, c.level) << name << ": the password led to the level";
  EXPECT_TRUE(o.won) << name << " was not won; " << o.fares << " fares paid, " << (o.lost ? "a round lost" : "time out")
                     << ", fuel down to " << o.min_fuel << ", hardest knock " << o.max_impact;
  EXPECT_EQ(o.min_lives, 3) << name << ": no life is lost on the way";
  if (c.bird) {
    EXPECT_GT(o.bird_flights, 0) << name << ": the bird came";
  }
  if (c.refill) {
    EXPECT_GT(o.refills, 0) << name << ": fruit refilled the tank";
  }
  if (c.swim) {
    EXPECT_GT(o.rescues, 0) << name << ": a swimmer boarded a floating cab";
  }
  // What the level says it needs, the winning flight did, and without it the pilot does not win.
  for (const std::string& need : needs_of(c.players, c.level)) {
    EXPECT_GT(pilot::times_done(o, need), 0) << name << " needs " << need << ": the winning flight did it none";
    pilot::LevelFlight without = pilot::flight_of(c.players, c.level, difficulty);
    bool* skill = pilot::skill_for(without.skills, need);
    ASSERT_NE(skill, nullptr) << name << ": no skill does " << need;
    *skill = false;
    const pilot::LevelOutcome w = pilot::fly_level(without);
    EXPECT_TRUE(w.started) << name << " without " << need << ": no round started";
    EXPECT_FALSE(w.won && w.min_lives == 3)
        << name << " needs " << need << ", but the pilot without it won all the same, fuel left " << w.fuel_left;
  }
  // The game counts the same levels as the table.
  const auto listed = std::count_if(std::begin(kLevels), std::end(kLevels),
                                    [&](const LevelCase& other) { return other.players == c.players; });
  EXPECT_EQ(listed, sky::game.level_count[static_cast<size_t>(c.players - 1)]) << name;
}

std::string flight_name(const ::testing::TestParamInfo<std::pair<LevelCase, pilot::Difficulty>>& info) {
  const LevelCase& c = info.param.first;
  return std::string(c.players == 2 ? "Team" : "One") + "Level" + std::to_string(c.level + 1) +
         pilot::difficulty_name(info.param.second);
}

INSTANTIATE_TEST_SUITE_P(Pilot, EveryLevel, ::testing::ValuesIn(flights_to_run()), flight_name);

// The handicap: none flies as the plain pilot does; a seed gives the same flight
// every time and another seed another one; reactions much later lose a level
// the plain pilot wins.
TEST(Pilot, HandicapIsSeededAndTellsOnTheFlight) {
  const auto flight = [](const pilot::Handicap& h) {
    return pilot::fly_level(pilot::flight_of(1, 0, pilot::Difficulty::kMedium, h));
  };
  const auto same = [](const pilot::LevelOutcome& a, const pilot::LevelOutcome& b) {
    return a.won == b.won && a.play_frames == b.play_frames && a.fuel_left == b.fuel_left && a.score == b.score &&
           a.max_impact == b.max_impact && a.fares == b.fares;
  };
  const pilot::LevelOutcome plain = flight({});
  ASSERT_TRUE(plain.won);
  EXPECT_TRUE(same(flight({0, 0, 7}), plain)) << "no handicap, whatever the seed";
  const pilot::LevelOutcome sloppy = flight({1, 4, 7});
  EXPECT_TRUE(sloppy.started);
  EXPECT_FALSE(same(sloppy, plain)) << "the handicap changes the flight";
  EXPECT_TRUE(same(flight({1, 4, 7}), sloppy)) << "the same seed, the same flight";
  EXPECT_FALSE(same(flight({1, 4, 8}), sloppy)) << "another seed, another flight";
  EXPECT_FALSE(flight({16, 0, 1}).won) << "sixteen frames late, the pilot does not make it";
}

// The stone skills at work where no level needs them: each flight is won, with the
// stone on that creature at least once. The dino's case is level 19 with its dino
// moved left over the deck on piles (platform 0, x 128 to 224), so that its breath
// covers every landing there.
TEST(Pilot, DropsTheStoneOnTheCreatureInTheWay) {
  struct Case {
    const char* what;
    uint16_t level;  // in the one-player list
    const char* need;
    std::function<void(sky::GameState&)> at_start;
  };
  const Case cases[] = {
      {"the bird hunting the cab in frequent flyers", 17, "stone_on bird", {}},
      {"the guard on the island where fares start", 16, "stone_on triopterus", {}},
      {"a dino breathing over the whole deck", 18, "stone_on dino",
       [](sky::GameState& g) {
         for (sky::CreatureSlot& c : g.creatures)
           if (c.kind == sky::creature_kind::kDino) c.x = 216 * 32;
       }},
  };
  for (const Case& c : cases) {
    pilot::LevelFlight flight = pilot::flight_of(1, c.level, pilot::Difficulty::kMedium);
    flight.at_start = c.at_start;
    const pilot::LevelOutcome o = pilot::fly_level(flight);
    ASSERT_TRUE(o.started) << c.what;
    EXPECT_TRUE(o.won && o.min_lives == 3) << c.what << ": " << pilot::loss_name(o.loss) << ", " << o.fares << " fares";
    EXPECT_GT(pilot::times_done(o, c.need), 0) << c.what;
  }
}

// Every cab, from where it starts, can get to every platform of its level and
// land there: no start walled in, no platform without a way to it.
class EveryCabStart : public ::testing::TestWithParam<test::GameLevel> {};

TEST_P(EveryCabStart, ReachesEveryPlatform) {
  const test::GameLevel& c = GetParam();
  const std::string name = test::level_name(c);
  pilot::Pilot pilot;
  const bool ran = test::at_round_start(c, [&](pc::Machine&) {
    const sky::GameState& g = sky::game;
    EXPECT_EQ(g.level_index, c.level) << name << ": the password led to the level";
    for (int p = 0; p < g.player_count; ++p) {
      for (int i = 0; i < sky::kMaxPlatforms && g.platforms[static_cast<size_t>(i)].x_left >= 0; ++i) {
        EXPECT_TRUE(pilot.has_way(p, i)) << name << ": player " << p + 1 << " to platform " << i;
      }
    }
  });
  EXPECT_TRUE(ran) << name << ": no round started";
}

INSTANTIATE_TEST_SUITE_P(Pilot, EveryCabStart, ::testing::ValuesIn(test::game_levels()), test::level_test_name_of);

}  // namespace
