/*
 * Plays one level without a screen and reports how it went. A key script made from the flight's
 * settings leads through the menus; then a per-frame callback lets the Pilot steer and reads the
 * global game state into the outcome. The callback asks the machine to stop once the level is done
 * or fading out. A script that fails to parse returns the outcome untouched.
 */
#include "tools/pilot/level_run.h"

#include <algorithm>
#include <sstream>
#include <string>

#include "actors/actor_tables.h"
#include "frame/program.h"
#include "host/headless/headless_host.h"
#include "pc/machine.h"
#include "state/game_state.h"

namespace pilot {

LevelOutcome fly_level(const LevelFlight& flight) {
  LevelOutcome out;
  host::HeadlessOptions opt;
  opt.frame_limit = flight.frame_limit;
  opt.time_of_day_seconds = flight.time_of_day_seconds;
  std::istringstream in(script_into_game(menu_keys_for(flight.players, flight.level, flight.difficulty)));
  std::string error;
  if (!host::parse_script(in, opt.script, error)) return out;
  Pilot pilot(flight.handicap);
  int16_t last_fuel = 0;
  int64_t first_frame = -1;
  bool bird_was_flying = false;
  opt.on_frame = [&](pc::Machine& m, int64_t frame) {
    // The script leaves the screens up to the level's intro; the pilot flies from here.
    if (frame < 1400) return;
    // The pilot goes first, so a fare delivered in this very frame is already in its list when the
    // fares are counted below.
    pilot.on_frame(m, frame);
    const sky::GameState& g = sky::game;
    // A fuel drop of 1 to 12 marks a running round: 100 to 97 counts, while a refill gives a
    // negative value.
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
    }
    if (out.started) {
      // A new round fills the tank too, but then no round ran the frame before.
      if (g.fuel > last_fuel && last_fuel > 0) ++out.refills;
      // Fuel below zero is skipped, so it cannot become the minimum.
      if (g.fuel >= 0) out.min_fuel = std::min(out.min_fuel, g.fuel);
      out.min_lives = std::min(out.min_lives, g.lives);
      for (int p = 0; p < g.player_count; ++p) out.max_impact = std::max<int>(out.max_impact, g.cabs[p].impact);
      bool bird_flying = false;
      for (const sky::CreatureSlot& c : g.creatures) {
        if (c.kind == sky::kNoKind) break;
        bird_flying = bird_flying ||
                      (c.kind == sky::creature_kind::kBird && c.behaviour == sky::CreatureState::kBirdFlying);
      }
      // Only the change from no bird to some bird counts, so a long flight, or two that overlap,
      // adds one.
      if (bird_flying && !bird_was_flying) ++out.bird_flights;
      bird_was_flying = bird_flying;
      if (g.per_level.level_done != 0 || g.per_level.fade_step < 0) {
        // level_done decides first; a fade without it is a loss.
        out.won = g.per_level.level_done != 0;
        out.lost = !out.won;
        out.play_frames = frame - first_frame;
        out.fuel_left = g.fuel;
        out.score = g.score;
        out.fares = static_cast<int>(pilot.deliveries().size());
        m.request_stop();
      }
    }
    last_fuel = g.fuel;
  };
  host::run_headless(opt, sky::program_entry, sky::exit_program);
  return out;
}

}  // namespace pilot
