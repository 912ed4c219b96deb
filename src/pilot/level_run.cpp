/*
 * Plays the game headless and reports how it went. Each function turns a key script into host
 * options, installs a frame callback and blocks in run_headless(). In the callback the pilot acts
 * first, then sky::game is compared with values kept from the previous frame to find events.
 * fly_level() follows one round to its win or loss, while fly_game() logs level after level until
 * game over or the ending. The callbacks capture locals by reference, so they must not outlive the
 * call that made them.
 */
#include "pilot/level_run.h"

#include <algorithm>
#include <array>
#include <sstream>
#include <string>

#include "actors/actor_tables.h"
#include "frame/program.h"
#include "host/headless/headless_host.h"
#include "levels/level_data.h"
#include "pc/machine.h"
#include "state/game_state.h"

namespace pilot {

const char* loss_name(Loss loss) {
  switch (loss) {
    case Loss::kNone:
      return "none";
    case Loss::kCrash:
      return "crash";
    case Loss::kEmptyTank:
      return "empty tank";
    case Loss::kBird:
      return "bird";
    case Loss::kDrowned:
      return "passengers drowned";
    case Loss::kTimeOut:
      return "time out";
  }
  return "?";
}

// Returns a pointer into the caller's `skills`, or null when the text matches none exactly. The
// names must stay in step with times_done().
bool* skill_for(Skills& skills, const std::string& need) {
  if (need == "fruit") return &skills.fruit;
  if (need == "stone_on bird") return &skills.stone_on_bird;
  if (need == "stone_on triopterus") return &skills.stone_on_triopterus;
  if (need == "stone_on dino") return &skills.stone_on_dino;
  return nullptr;
}

// An unknown need gives 0, the same as a known one not yet done.
int times_done(const LevelOutcome& o, const std::string& need) {
  if (need == "fruit") return o.refills;
  if (need == "stone_on bird") return o.bird_hits;
  if (need == "stone_on triopterus") return o.triopterus_hits;
  if (need == "stone_on dino") return o.dino_hits;
  return 0;
}

LevelOutcome fly_level(const LevelFlight& flight) {
  LevelOutcome out;
  host::HeadlessOptions opt;
  opt.frame_limit = flight.frame_limit;
  opt.time_of_day_seconds = flight.time_of_day_seconds;
  std::istringstream in(script_into_game(menu_keys_for(flight.players, flight.level, flight.difficulty)));
  std::string error;
  // A script that does not parse returns the default outcome, with no game run.
  if (!host::parse_script(in, opt.script, error)) return out;
  Pilot pilot(flight.handicap, flight.skills);
  int16_t last_fuel = 0;
  int64_t first_frame = -1;
  bool bird_was_flying = false;
  std::array<sky::CargoState, sky::kCargoSlots> was{};
  std::array<sky::CreatureState, sky::kCreatureSlots> creature_was{};
  opt.on_frame = [&](pc::Machine& m, int64_t frame) {
    // The script leaves the screens up to the level's intro; the pilot flies from here.
    if (frame < 1400) return;
    pilot.on_frame(m, frame);
    const sky::GameState& g = sky::game;
    // A running round is recognised by its fuel use: a drop of 1 to 12 since the last frame. A
    // refill makes `spent` negative and a larger jump is ignored, so neither starts the record.
    const int spent = last_fuel - g.fuel;
    const bool in_round = spent >= 1 && spent <= 12;
    if (in_round && !out.started) {
      out.started = true;
      first_frame = frame;
      out.player_count = g.player_count;
      out.difficulty = g.difficulty;
      out.level_index = g.level_index;
      out.min_fuel = g.fuel;
      out.min_lives = g.lives;
      if (flight.at_start) flight.at_start(sky::game);
    }
    if (out.started) {
      // A new round fills the tank too, but then no round ran the frame before.
      if (g.fuel > last_fuel && last_fuel > 0) ++out.refills;
      // Fuel below zero marks an empty tank, so it is kept out of the minimum.
      if (g.fuel >= 0) out.min_fuel = std::min(out.min_fuel, g.fuel);
      out.min_lives = std::min(out.min_lives, g.lives);
      for (int p = 0; p < g.player_count; ++p) out.max_impact = std::max<int>(out.max_impact, g.cabs[p].impact);
      bool bird_flying = false;
      for (size_t i = 0; i < g.creatures.size(); ++i) {
        const sky::CreatureSlot& c = g.creatures[i];
        // The first empty slot ends the list; later slots are not looked at.
        if (c.kind == sky::kNoKind) break;
        bird_flying =
            bird_flying || (c.kind == sky::creature_kind::kBird && c.behaviour == sky::CreatureState::kBirdFlying);
        // A stone's hit: the bird falls from its flight, the triopterus is stunned, the dino stops.
        const sky::CreatureState before = creature_was[i], now = c.behaviour;
        // Only the change counts, so a creature that stays stunned for many frames is one hit.
        if (now != before) {
          out.bird_hits += now == sky::CreatureState::kBirdFalling ? 1 : 0;
          out.triopterus_hits += now == sky::CreatureState::kTriopterusStunned ? 1 : 0;
          out.dino_hits += now == sky::CreatureState::kDinoStopped ? 1 : 0;
        }
        creature_was[i] = now;
      }
      // Counts the moment when the first bird takes off; a second one joining it in the air adds
      // nothing.
      if (bird_flying && !bird_was_flying) ++out.bird_flights;
      bird_was_flying = bird_flying;
      for (size_t i = 0; i < g.cargo.size(); ++i) {
        const sky::CargoState now = g.cargo[i].behaviour;
        // Needs the two states on consecutive frames, so passengers who board without swimming are
        // not rescues.
        if (was[i] == sky::CargoState::kSwimmingToCab && now == sky::CargoState::kRiding) ++out.rescues;
        was[i] = now;
      }
      // A drowned passenger's route ends without counting: once fewer routes can run than
      // must, the round goes on but the level cannot be done.
      int can_run = 0;
      // Counts the passengers who can still complete a route, leaving out stones and those done or
      // sinking. With 3 routes left and 2 such passengers, the level is stuck.
      for (const sky::CargoSlot& s : g.cargo) {
        if (s.kind == sky::kNoKind) break;
        can_run += s.kind != sky::cargo_kind::kStone && s.behaviour != sky::CargoState::kDone &&
                           s.behaviour != sky::CargoState::kSinking
                       ? 1
                       : 0;
      }
      const bool stuck = g.per_level.level_done == 0 && can_run < g.level[assets::level_record::kRoutesLeft];
      // A finished level takes precedence: it counts as won even if the fade has also begun.
      if (g.per_level.level_done != 0 || g.per_level.fade_step < 0 || stuck) {
        out.won = g.per_level.level_done != 0;
        out.lost = !out.won;
        if (out.lost) {
          // What ends a round: a knock at the crash speed, the tank run dry, or the bird.
          int knock = 0;
          for (int p = 0; p < g.player_count; ++p) knock = std::max<int>(knock, g.cabs[p].impact);
          // The order matters, as several causes can hold at once: drowning comes first, then the
          // tank, then the knock. The bird is what remains when none of them fits. Difficulties
          // above 2 use the last crash speed.
          out.loss = stuck                                                         ? Loss::kDrowned
                     : g.fuel < 0                                                  ? Loss::kEmptyTank
                     : knock >= g.crash_speed[std::min<uint16_t>(g.difficulty, 2)] ? Loss::kCrash
                                                                                   : Loss::kBird;
        }
        out.play_frames = frame - first_frame;
        out.fuel_left = g.fuel;
        out.score = g.score;
        out.fares = static_cast<int>(pilot.deliveries().size());
        m.request_stop();
      }
    }
    // Updated last, and before the round starts as well, since the checks above need the previous
    // frame's value.
    last_fuel = g.fuel;
  };
  host::run_headless(opt, sky::program_entry, sky::exit_program);
  // The round began but the run stopped before it was decided. If it never began, `started` stays
  // false and no loss is named.
  if (out.started && !out.won && !out.lost) out.loss = Loss::kTimeOut;
  return out;
}

GameOutcome fly_game(int players, Difficulty difficulty, int64_t frame_limit, uint16_t first_level) {
  GameOutcome out;
  host::HeadlessOptions opt;
  opt.frame_limit = frame_limit;
  std::istringstream in(script_into_game(menu_keys_for(players, first_level, difficulty)));
  std::string error;
  if (!host::parse_script(in, opt.script, error)) return out;
  Pilot pilot;
  pilot.leave_screens = true;  // the level intros, once the script has started the game
  GameLevelLog* now = nullptr;
  uint8_t last_lives = 0;
  opt.on_frame = [&](pc::Machine& m, int64_t frame) {
    if (frame < 1400) return;
    pilot.on_frame(m, frame);
    const sky::GameState& g = sky::game;
    // After the ending scene, waits for whichever screen follows, records it and stops.
    if (out.ended) {
      if (g.screen == sky::Screen::kEndingScene) return;
      out.after_ending = g.screen;
      m.request_stop();
      return;
    }
    out.frames = frame;
    if (g.screen == sky::Screen::kEndingScene) {
      out.ended = true;
      return;
    }
    if (g.screen == sky::Screen::kGameOver) {
      out.game_over = true;
      m.request_stop();
      return;
    }
    if (g.screen != sky::Screen::kRound) return;
    // A new level index opens a new entry; another try at the same level keeps adding to the
    // current one.
    if (now == nullptr || now->level != g.level_index) {
      out.levels.push_back({g.level_index, 0, g.fuel, 0, 0, 0});
      // Taken again after each push_back, which may move the entries and leave the old pointer
      // dangling.
      now = &out.levels.back();
      last_lives = g.lives;
      out.crash_speed = g.crash_speed[std::min<uint16_t>(g.difficulty, 2)];
    }
    if (g.per_level.level_done != 0) {
      // Rewritten on each frame while the level is done, so the last score seen stands; these
      // frames do not count as play.
      now->score = g.score;
      return;
    }
    ++now->play_frames;
    if (g.fuel >= 0) now->min_fuel = std::min(now->min_fuel, g.fuel);
    for (int p = 0; p < g.player_count; ++p) now->max_impact = std::max<int>(now->max_impact, g.cabs[p].impact);
    // Compares with the previous frame, so a life gained is not a loss and only lowers or raises
    // the mark for the next one.
    if (g.lives < last_lives) ++now->lives_lost;
    last_lives = g.lives;
  };
  host::run_headless(opt, sky::program_entry, sky::exit_program);
  return out;
}

}  // namespace pilot
