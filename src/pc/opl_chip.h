// The FM sound card: an OPL2 behind its index/status port and data port
// (pc/opl_registers.h), with its two timers, feeding a software synthesiser.
//
// Two clocks meet here. Port accesses carry the time of the access in
// timer-clock units (kTimerHz): the timers run on it and the data writes are
// stamped with it. The synthesiser renders on the audio side, in sample
// frames; render_until() applies each queued write before the first sample
// at or after its stamp, so writes sound where they were made, to the sample.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace pc {

// What turns register writes into sound. The chip keeps it in OPL2
// behaviour; the synthesiser sees only registers 0x00-0xFF.
class OplSynth {
 public:
  virtual ~OplSynth() = default;
  virtual void write(uint8_t reg, uint8_t value) = 0;
  // Interleaved stereo frames.
  virtual void generate(int16_t* stereo, uint32_t frames) = 0;
};

// Nuked OPL3 (through libadplug) at `sample_rate`.
std::unique_ptr<OplSynth> make_nuked_synth(uint32_t sample_rate);

// The synthesisers a machine can have: the accurate one, or a cheaper one
// (libadplug's table-driven OPL2 emulator, about a third of the cost).
enum class SynthKind { kNuked, kFast };
std::unique_ptr<OplSynth> make_synth(SynthKind kind, uint32_t sample_rate);
// "nuked" or "fast"; false for any other name.
bool synth_kind_named(const char* name, SynthKind& kind);

class OplChip {
 public:
  // The chip's own output rate: 14.31818 MHz / 288.
  static constexpr uint32_t kNativeRate = 49716;

  struct RegisterWrite {
    int64_t units;  // stamp, timer-clock units since power-on
    uint16_t reg;
    uint8_t value;
    bool operator==(const RegisterWrite&) const = default;
  };
  // Receives `frames` interleaved stereo frames; may be called several times per render.
  using Sink = std::function<void(const int16_t* stereo, uint32_t frames)>;

  explicit OplChip(uint32_t sample_rate = kNativeRate, std::unique_ptr<OplSynth> synth = nullptr);
  ~OplChip();
  OplChip(const OplChip&) = delete;
  OplChip& operator=(const OplChip&) = delete;

  uint32_t sample_rate() const { return rate_; }

  // --- Ports (callers keep port accesses from interleaving: the machine's interrupt lock) ---
  // `clock` runs the timers; `stamp` places a data write on the sound's timeline.
  uint8_t read_port(uint16_t port, int64_t clock);
  void write_port(uint16_t port, uint8_t value, int64_t clock, int64_t stamp);
  // Index and data write in one. Registers past 0xFF (a second register set,
  // which this chip has not) go nowhere.
  void write_register(uint16_t reg, uint8_t value, int64_t clock, int64_t stamp);
  uint8_t status(int64_t clock) const;
  uint8_t reg(uint8_t index) const { return regs_[index]; }

  // --- Audio side (one thread at a time) ---
  // Renders every sample frame that ends by `units`: frame n covers
  // [n, n + 1) × kTimerHz / rate units, so after the call
  // floor(units × rate / kTimerHz) frames have been made in all.
  void render_until(int64_t units, const Sink& sink);
  // Applies the writes due by `units` and moves on without making frames
  // (for a run that nobody listens to).
  void skip_until(int64_t units);
  uint64_t frames_rendered() const;

  // --- Register-write log: every data write with its stamp ---
  void set_logging(bool on);
  std::vector<RegisterWrite> take_log();

 private:
  struct Timer {
    uint8_t preset = 0;
    bool running = false;
    int64_t start = 0;  // clock of the start
    int64_t from = 0;   // overflows after this clock set the flag
    bool latched = false;
  };
  struct SynthWrite {
    int64_t units;
    uint8_t reg;
    uint8_t value;
  };

  void write_data(uint8_t reg, uint8_t value, int64_t clock, int64_t stamp);
  void write_timer_control(uint8_t value, int64_t clock);
  void queue(uint8_t reg, uint8_t value, int64_t stamp);
  bool timer_flag(int t, int64_t clock) const;
  // Frames made in all once `units` have passed.
  uint64_t frames_at(int64_t units) const;
  // First frame at or after `units`.
  uint64_t frame_of_stamp(int64_t units) const;
  template <typename Emit>
  void run_until(int64_t units, Emit emit);

  const uint32_t rate_;

  // Port side, under the caller's lock.
  uint8_t index_ = 0;
  uint8_t regs_[256] = {};
  uint8_t waveform_[256] = {};  // 0xE0-0xF5 as written
  Timer timers_[2];

  // Between the two sides.
  mutable std::mutex queue_mutex_;
  std::deque<SynthWrite> queue_;
  bool logging_ = false;
  std::vector<RegisterWrite> log_;

  // Audio side.
  mutable std::mutex render_mutex_;
  std::unique_ptr<OplSynth> synth_;
  uint64_t rendered_ = 0;
  std::vector<int16_t> buffer_;
};

}  // namespace pc
