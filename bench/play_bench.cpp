// Frames per second of the whole program on the headless host, in play on
// level 1, without and with the scan-out to RGB that a screen would need.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

#include "frame/program.h"
#include "host/headless/headless_host.h"

namespace {

// Into the game: past the start-up pictures and the logo scene, F1, past
// the start-of-game scene and the level intro.
constexpr const char* kIntoPlay =
    "100 down ESC\n101 up ESC\n400 down ESC\n401 up ESC\n900 down F1\n901 up F1\n"
    "1100 down SPACE\n1101 up SPACE\n1300 down SPACE\n1301 up SPACE\n";
constexpr int64_t kPlayFrom = 1500;
constexpr int64_t kFrames = 20000;

void run(benchmark::State& state, bool scan_out) {
  host::HeadlessOptions opt;
  // Then the cab hovers: UP tapped every six frames keeps it from crashing.
  std::string script = kIntoPlay;
  for (int64_t f = kPlayFrom; f < kPlayFrom + kFrames; f += 6)
    script += std::to_string(f) + " down UP\n" + std::to_string(f + 3) + " up UP\n";
  std::istringstream in(script);
  std::string error;
  host::parse_script(in, opt.script, error);
  opt.frame_limit = kPlayFrom + kFrames;
  opt.sound_card = true;
  std::vector<uint32_t> pixels(320 * 200);
  if (scan_out) opt.on_frame = [&](pc::Machine& m, int64_t) { m.vga().scan_out(pixels.data()); };
  int64_t frames = 0;
  for (auto _ : state) {
    const host::HeadlessResult r = host::run_headless(opt, sky::program_entry, sky::exit_program);
    frames += r.frames;
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetItemsProcessed(frames);
}

void BM_ProgramFrames(benchmark::State& state) { run(state, false); }
void BM_ProgramFramesWithScanOut(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_ProgramFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgramFramesWithScanOut)->Unit(benchmark::kMillisecond);

}  // namespace
