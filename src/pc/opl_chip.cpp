/*
 * Emulates the sound card's registers and timers and turns register writes into sound at the right
 * frame. A data write updates registers and timers at once, by the caller's clock, and is queued
 * with a stamp for the synthesiser; rendering later applies it when it reaches that stamp's frame.
 * Timer flags are computed on demand, so nothing has to tick. queue_mutex_ guards the queue and
 * the log, and render_mutex_ the rendering position, but registers and timers have no lock here,
 * so callers must keep their accesses apart.
 */
#include "pc/opl_chip.h"

#include <adplug/nemuopl.h>
#include <adplug/wemuopl.h>

#include <algorithm>
#include <cstring>

#include "pc/clock.h"
#include "pc/opl_registers.h"

namespace pc {

namespace {

using namespace opl;

constexpr uint32_t kChunkFrames = 1024;

// Timer steps per second: 80 and 320 microseconds.
constexpr int64_t kTimerStepsPerSecond[2] = {12'500, 3'125};

class NukedSynth final : public OplSynth {
 public:
  explicit NukedSynth(uint32_t rate) : opl_(static_cast<int>(rate)) {}
  void write(uint8_t reg, uint8_t value) override { opl_.write(reg, value); }
  void generate(int16_t* stereo, uint32_t frames) override {
    opl_.update(reinterpret_cast<short*>(stereo), static_cast<int>(frames));
  }

 private:
  CNemuopl opl_;
};

class FastSynth final : public OplSynth {
 public:
  // The two flags ask for 16-bit samples and stereo, the layout that generate() hands on.
  explicit FastSynth(uint32_t rate) : opl_(static_cast<int>(rate), true, true) { opl_.init(); }
  void write(uint8_t reg, uint8_t value) override { opl_.write(reg, value); }
  void generate(int16_t* stereo, uint32_t frames) override {
    opl_.update(reinterpret_cast<short*>(stereo), static_cast<int>(frames));
  }

 private:
  CWemuopl opl_;
};

}  // namespace

std::unique_ptr<OplSynth> make_nuked_synth(uint32_t sample_rate) { return std::make_unique<NukedSynth>(sample_rate); }

std::unique_ptr<OplSynth> make_synth(SynthKind kind, uint32_t sample_rate) {
  if (kind == SynthKind::kFast) return std::make_unique<FastSynth>(sample_rate);
  return make_nuked_synth(sample_rate);
}

// An unknown name returns false and leaves kind as it was.
bool synth_kind_named(const char* name, SynthKind& kind) {
  if (std::strcmp(name, "nuked") == 0) {
    kind = SynthKind::kNuked;
  } else if (std::strcmp(name, "fast") == 0) {
    kind = SynthKind::kFast;
  } else {
    return false;
  }
  return true;
}

OplChip::OplChip(uint32_t sample_rate, std::unique_ptr<OplSynth> synth)
    : rate_(sample_rate),
      synth_(synth ? std::move(synth) : make_nuked_synth(sample_rate)),
      buffer_(static_cast<size_t>(kChunkFrames) * 2) {}

OplChip::~OplChip() = default;

// --- Timers

bool OplChip::timer_flag(int t, int64_t clock) const {
  // The flag is up if more overflows have happened by clock than by the last reset (from). Both
  // counts start at tm.start, so a reset does not shift the timer's phase.
  const Timer& tm = timers_[t];
  if (tm.latched) return true;
  if (!tm.running) return false;
  // On timer 1 a preset of 156 gives 100 steps, or 8 ms. After a reset at 17 ms, with two
  // overflows passed, the flag rises again at 24 ms.
  const int64_t period = 256 - tm.preset;
  auto overflows = [&](int64_t c) {
    const int64_t units = std::max<int64_t>(0, c - tm.start);
    const int64_t steps = static_cast<int64_t>(static_cast<Wide>(units) * kTimerStepsPerSecond[t] / kTimerHz);
    return steps / period;
  };
  return overflows(clock) > overflows(tm.from);
}

uint8_t OplChip::status(int64_t clock) const {
  const bool f1 = timer_flag(0, clock);
  const bool f2 = timer_flag(1, clock);
  const uint8_t control = regs_[kTimerControl];
  // A mask bit keeps a timer out of the IRQ bit only; its own flag still shows.
  const bool irq = (f1 && !(control & kMaskTimer1)) || (f2 && !(control & kMaskTimer2));
  return static_cast<uint8_t>((irq ? kStatusIrq : 0) | (f1 ? kStatusTimer1 : 0) | (f2 ? kStatusTimer2 : 0));
}

void OplChip::write_timer_control(uint8_t value, int64_t clock) {
  if (value & kResetFlags) {
    // Flag reset; the other bits of this write do nothing.
    for (Timer& tm : timers_) {
      tm.latched = false;
      tm.from = clock;
    }
    return;
  }
  for (int t = 0; t < 2; ++t) {
    Timer& tm = timers_[t];
    const bool start = value & (t == 0 ? kStartTimer1 : kStartTimer2);
    // Setting the start bit of a running timer changes nothing, so its count goes on undisturbed.
    if (start && !tm.running) {
      tm.running = true;
      tm.start = tm.from = clock;
    } else if (!start && tm.running) {
      tm.latched = timer_flag(t, clock);  // a raised flag stays until reset
      tm.running = false;
    }
  }
  regs_[kTimerControl] = value;
}

// --- Ports

uint8_t OplChip::read_port(uint16_t port, int64_t clock) {
  if (port == kIndexPort) return status(clock);
  return 0xFF;
}

void OplChip::write_port(uint16_t port, uint8_t value, int64_t clock, int64_t stamp) {
  if (port == kIndexPort) {
    index_ = value;
  } else if (port == kDataPort) {
    write_data(index_, value, clock, stamp);
  }
}

void OplChip::write_register(uint16_t reg, uint8_t value, int64_t clock, int64_t stamp) {
  if (reg > 0xFF) return;
  // The index is left on this register, so a following write to the data port goes here too.
  index_ = static_cast<uint8_t>(reg);
  write_data(index_, value, clock, stamp);
}

void OplChip::write_data(uint8_t reg, uint8_t value, int64_t clock, int64_t stamp) {
  {
    std::lock_guard<std::mutex> lock(queue_mutex_);
    if (logging_) log_.push_back(RegisterWrite{stamp, reg, value});
  }
  switch (reg) {
    case kTimerControl:
      write_timer_control(value, clock);
      break;
    case kTimer1:
    case kTimer2: {
      const int t = reg - kTimer1;
      // A new preset counts from the next overflow; a flag raised so far stays.
      if (timers_[t].running) timers_[t].latched = timer_flag(t, clock);
      // timer_flag works out past overflows from the current preset, so the flag had to be taken
      // before this store.
      timers_[t].preset = value;
      regs_[reg] = value;
      break;
    }
    case kTest: {
      const bool was = regs_[reg] & kWaveformSelectEnable;
      const bool now = value & kWaveformSelectEnable;
      regs_[reg] = value;
      queue(reg, value, stamp);
      if (was != now) {
        // The synthesiser's waveforms follow the enable bit.
        for (int r = kWaveform; r <= kLastWaveform; ++r) {
          // waveform_ keeps what the program chose while the synthesiser is sent 0, so enabling
          // can restore it. Numbers in the range that belong to no operator are skipped.
          if (is_operator(static_cast<uint8_t>(r - kWaveform))) {
            queue(static_cast<uint8_t>(r), now ? waveform_[r] & kWaveformMask : 0, stamp);
          }
        }
      }
      return;
    }
    default:
      break;
  }
  if (reg >= kWaveform && reg <= kLastWaveform) {
    regs_[reg] = value;
    waveform_[reg] = value;
    // Without the enable bit every operator plays a sine.
    if (regs_[kTest] & kWaveformSelectEnable) queue(reg, value & kWaveformMask, stamp);
    return;
  }
  // The timer registers were stored above as needed. Storing kTimerControl here would let a flag
  // reset overwrite the masks.
  if (reg != kTimerControl && reg != kTimer1 && reg != kTimer2) regs_[reg] = value;
  queue(reg, value, stamp);
}

void OplChip::queue(uint8_t reg, uint8_t value, int64_t stamp) {
  std::lock_guard<std::mutex> lock(queue_mutex_);
  queue_.push_back(SynthWrite{stamp, reg, value});
}

// --- Audio side

uint64_t OplChip::frames_at(int64_t units) const {
  if (units <= 0) return 0;
  return static_cast<uint64_t>(static_cast<Wide>(units) * rate_ / kTimerHz);
}

uint64_t OplChip::frame_of_stamp(int64_t units) const {
  if (units <= 0) return 0;
  // Rounds up where frames_at rounds down: a stamp at frame position 10.3 takes effect from frame
  // 11, while rendering up to that time makes 10 frames.
  return static_cast<uint64_t>((static_cast<Wide>(units) * rate_ + kTimerHz - 1) / kTimerHz);
}

// Applies the writes that are due, then emits frames up to the next write, the chunk limit or the
// target. From frame 100 to 2000 with a write at 1500, it emits up to 1124, then 1500, applies the
// write, and goes on to 2000. queue_mutex_ is released before emit, so writers need not wait for
// the synthesiser.
template <typename Emit>
void OplChip::run_until(int64_t units, Emit emit) {
  const uint64_t target = frames_at(units);
  std::lock_guard<std::mutex> render_lock(render_mutex_);
  while (rendered_ < target) {
    uint64_t next_write = UINT64_MAX;
    {
      std::lock_guard<std::mutex> lock(queue_mutex_);
      while (!queue_.empty()) {
        // In the order made: a write waits for those before it, even where
        // the two sides' clocks disagree by a little.
        const uint64_t f = frame_of_stamp(queue_.front().units);
        if (f > rendered_) {
          next_write = f;
          break;
        }
        synth_->write(queue_.front().reg, queue_.front().value);
        queue_.pop_front();
      }
    }
    const uint64_t end = std::min({target, next_write, rendered_ + kChunkFrames});
    const auto frames = static_cast<uint32_t>(end - rendered_);
    emit(frames);
    rendered_ = end;
  }
}

// The sink must use the samples during the call, as buffer_ is filled again for the next chunk. It
// runs under render_mutex_, so it must not call back into rendering or frames_rendered().
void OplChip::render_until(int64_t units, const Sink& sink) {
  run_until(units, [&](uint32_t frames) {
    synth_->generate(buffer_.data(), frames);
    if (sink) sink(buffer_.data(), frames);
  });
}

// Queued writes still reach the synthesiser in order, but it generates nothing, so its sound does
// not develop over the skipped time.
void OplChip::skip_until(int64_t units) {
  run_until(units, [](uint32_t) {});
}

uint64_t OplChip::frames_rendered() const {
  std::lock_guard<std::mutex> lock(render_mutex_);
  return rendered_;
}

// --- Log

void OplChip::set_logging(bool on) {
  std::lock_guard<std::mutex> lock(queue_mutex_);
  logging_ = on;
}

std::vector<OplChip::RegisterWrite> OplChip::take_log() {
  std::lock_guard<std::mutex> lock(queue_mutex_);
  std::vector<RegisterWrite> out;
  out.swap(log_);
  return out;
}

}  // namespace pc
