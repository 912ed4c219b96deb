// Prints a fingerprint of the game's behaviour: every level of both modes
// flown by the pilot from its password, with the state and a hash of video
// memory when the level is done and a while after. Two builds that print the
// same lines behave the same on every level.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>

#include "cli/options.h"
#include "frame/program.h"
#include "host/headless/headless_host.h"
#include "levels/level_data.h"
#include "pc/machine.h"
#include "pilot/game_script.h"
#include "pilot/pilot.h"
#include "state/game_state.h"

namespace {

// Mixes the four planes and then the 256 palette entries, byte by byte, with an xor and a
// multiply. The order of the bytes counts, so changing the loops changes every printed hash.
uint64_t hash_memory(const pc::Machine& m) {
  uint64_t h = 1469598103934665603ull;
  const auto mix = [&h](uint8_t b) { h = (h ^ b) * 1099511628211ull; };
  for (int p = 0; p < 4; ++p)
    for (int o = 0; o < pc::Vga::kPlaneSize; ++o) mix(m.vga().plane_byte(p, static_cast<uint16_t>(o)));
  for (int c = 0; c < 256; ++c)
    for (int k = 0; k < 3; ++k) mix(m.vga().dac(c, k));
  return h;
}

// Flies one level, counted from 0, and prints one line for it. The line is built up inside the
// frame callback, which captures locals by reference; they outlive the run because run_headless
// returns before they go.
void fly(int players, uint16_t level) {
  host::HeadlessOptions opt;
  opt.frame_limit = 20000;
  std::istringstream in(pilot::script_into_game(pilot::menu_keys_for(players, level)));
  std::string error;
  if (!host::parse_script(in, opt.script, error)) {
    std::fprintf(stderr, "script: %s\n", error.c_str());
    std::exit(2);
  }
  pilot::Pilot pilot;
  int64_t done = -1;
  std::string line;
  opt.on_frame = [&](pc::Machine& m, int64_t frame) {
    // The pilot is not called before frame 1400, while the script brings the program into the
    // level.
    if (frame < 1400) return;
    pilot.on_frame(m, frame);
    const sky::GameState& g = sky::game;
    // `done` latches the first frame with the level done, so the state is taken once and the pilot
    // is switched off from there on.
    if (done < 0 && g.per_level.level_done != 0) {
      done = frame;
      pilot.enabled = false;
      std::ostringstream s;
      s << "done " << frame << " score " << g.score << " lives " << int(g.lives) << " fuel " << g.fuel << " mult "
        << int(g.multiplier) << " fares " << pilot.deliveries().size() << " crashes " << pilot.crashes() << " cab1 "
        << g.cabs[0].x << ',' << g.cabs[0].y << " cab2 " << g.cabs[1].x << ',' << g.cabs[1].y << " water "
        << g.water_row << " mem " << std::hex << hash_memory(m) << std::dec;
      line = s.str();
    }
    // The second sample comes exactly 300 frames later: done at 5000, sampled at 5300. It shows
    // what follows the level without the pilot, and then the run is asked to stop.
    if (done >= 0 && frame == done + 300) {
      std::ostringstream s;
      s << " later level " << g.level_index << " bright " << g.per_level.brightness << " mem " << std::hex
        << hash_memory(m);
      line += s.str();
      m.request_stop();
    }
  };
  const host::HeadlessResult r = host::run_headless(opt, sky::program_entry, sky::exit_program);
  // An empty line means the level was never done within the run. Levels are printed from 1.
  std::printf("players %d level %d: %s frames %lld\n", players, level + 1, line.empty() ? "not won" : line.c_str(),
              static_cast<long long>(r.frames));
}

}  // namespace

int main(int argc, char** argv) {
  cli::Options o("skyfare-fingerprint",
                 "Prints a fingerprint of the game's behaviour: every level of both modes flown by\n"
                 "the pilot from its password, with the state and a hash of video memory when the\n"
                 "level is done and a while after.");
  if (const std::optional<int> status = o.parse(argc, argv)) return *status;
  // The order of modes and levels is fixed, so two outputs can be compared line by line.
  for (int players : {1, 2}) {
    const uint16_t count = sky::LevelData::program().level_count(static_cast<uint16_t>(players));
    for (uint16_t level = 0; level < count; ++level) fly(players, level);
  }
  return 0;
}
