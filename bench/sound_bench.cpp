// CPU time of the sound path per second of audio at 48 kHz: the whole path
// (timer service, sequencer, driver, chip and synthesiser) and the program's
// own part with the synthesis left out. A figure of 10 ms per iteration is
// 1 % of one core.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "codec/sound_block.h"
#include "frame/program.h"
#include "pc/machine.h"
#include "runtime/runtime.h"
#include "sound/sound.h"

namespace {

constexpr uint32_t kRate = 48000;

std::vector<uint8_t> block(uint8_t voices, uint16_t tempo, const std::vector<uint8_t>& track) {
  return codec::make_sound_block(voices, tempo, track);
}

// A busy nine-voice music: every quarter beat each voice changes note and level.
std::vector<uint8_t> busy_music() {
  std::vector<uint8_t> t;
  for (uint8_t v = 0; v < 9; ++v) {
    t.insert(t.end(),
             {static_cast<uint8_t>(0x40 | v), 0x21, 0x14, 0xF2, 0x74, 0x00, 0x21, 0x00, 0xF2, 0x74, 0x00, 0x0E});
  }
  t.insert(t.end(), {0x60, 0x06, 0x0D});  // tempo 1549
  for (int step = 0; step < 16; ++step) {
    for (uint8_t v = 0; v < 9; ++v) {
      const uint16_t word =
          static_cast<uint16_t>(0x2000 | (3 + (step + v) % 3) << 10 | (340 + 40 * ((step * 7 + v) % 9)));
      t.insert(t.end(), {static_cast<uint8_t>(0x20 | v), static_cast<uint8_t>(0x30 | v),
                         static_cast<uint8_t>(160 + 10 * (step % 9)), static_cast<uint8_t>(0x10 | v),
                         static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8)});
    }
    t.push_back(0x80 + 105);
  }
  t.push_back(0x77);
  return block(9, 1549, t);
}

struct Rig {
  std::unique_ptr<pc::Machine> m;
  std::vector<uint8_t> music = busy_music();
  std::vector<int16_t> out;

  Rig() {
    pc::MachineConfig cfg;
    cfg.external_timer = true;
    cfg.sample_rate = kRate;
    m = std::make_unique<pc::Machine>(cfg);
    sky::bind_machine(m.get());
    sky::reset_program_state();
    sky::sound_init(1);
    sky::play_music(music, 0, 165);
    sky::play_effect(sky::bird_cry, 255, 0);
    out.reserve(2 * kRate);
  }
  ~Rig() { sky::bind_machine(nullptr); }
};

void BM_SoundPathWhole(benchmark::State& state) {
  Rig rig;
  pc::Machine& m = *rig.m;
  const pc::OplChip::Sink sink = [&](const int16_t* s, uint32_t frames) {
    rig.out.insert(rig.out.end(), s, s + 2 * frames);
  };
  for (auto _ : state) {
    rig.out.clear();
    m.run_timer(static_cast<uint32_t>(pc::kTimerHz), [&](uint32_t) { m.opl()->render_until(m.audio_units(), sink); });
    benchmark::DoNotOptimize(rig.out.data());
  }
  state.counters["frames"] = static_cast<double>(rig.out.size() / 2);
}
BENCHMARK(BM_SoundPathWhole)->Unit(benchmark::kMillisecond);

void BM_SoundPathProgramOnly(benchmark::State& state) {
  Rig rig;
  pc::Machine& m = *rig.m;
  for (auto _ : state) {
    m.run_timer(static_cast<uint32_t>(pc::kTimerHz), [&](uint32_t) { m.opl()->skip_until(m.audio_units()); });
  }
}
BENCHMARK(BM_SoundPathProgramOnly)->Unit(benchmark::kMillisecond);

}  // namespace
