// The emulated PC that the program runs on: ports, memory, interrupt vectors,
// BIOS and DOS services, and the devices behind them.
//
// The program (the main flow) runs on the host's main thread. Interrupts are
// delivered to it at poll points: a read of the VGA input status port, a BIOS
// keyboard call, an idle, and when interrupts are enabled again. Machine time
// is virtual: it advances at poll points and device accesses. The timer
// interrupt runs either from that virtual time (headless, or no audio) or from
// the host's audio thread, which calls run_timer(); then the interrupt lock
// keeps the two contexts apart, as cli/sti would on one processor.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "pc/clock.h"
#include "pc/game_port.h"
#include "pc/opl_chip.h"
#include "pc/pit.h"
#include "pc/vga.h"

namespace pc {

struct FarPtr {
  uint16_t segment = 0;
  uint16_t offset = 0;
  bool operator==(const FarPtr&) const = default;
};

// Registers of a software interrupt call.
struct Regs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, ds = 0, es = 0;
  bool carry = false;
  bool zero = false;
  uint8_t al() const { return static_cast<uint8_t>(ax); }
  uint8_t ah() const { return static_cast<uint8_t>(ax >> 8); }
  void set_al(uint8_t v) { ax = static_cast<uint16_t>((ax & 0xFF00) | v); }
  void set_ah(uint8_t v) { ax = static_cast<uint16_t>((ax & 0x00FF) | v << 8); }
  uint8_t bl() const { return static_cast<uint8_t>(bx); }
  uint8_t bh() const { return static_cast<uint8_t>(bx >> 8); }
  uint8_t cl() const { return static_cast<uint8_t>(cx); }
  uint8_t ch() const { return static_cast<uint8_t>(cx >> 8); }
  uint8_t dl() const { return static_cast<uint8_t>(dx); }
  uint8_t dh() const { return static_cast<uint8_t>(dx >> 8); }
};

using Code = std::function<void(Regs&)>;

// The process ended through the DOS exit service.
struct ProcessExit {
  int status;
};
// The host wants the program to end (window closed, signal): raised once at a
// poll point so that the program can leave through its exit path.
struct ShutdownRequested {};
// The host stops the machine outright (frame limit of a test run).
struct HostStop {};

class Machine;

// What the host provides: it is told about retraces and time passing.
class HostHooks {
 public:
  virtual ~HostHooks() = default;
  // Start of vertical retrace `frame` (counted from 1); the VGA has taken over
  // its start address, so scan_out() gives what the monitor shows now.
  virtual void on_retrace(Machine& m, int64_t frame) = 0;
  // Machine time moved on at a poll point (a host with a real clock waits here
  // until wall time catches up, and collects input).
  virtual void on_poll(Machine& /*m*/) {}
};

struct MachineConfig {
  // Directory that DOS sees as the current directory.
  std::filesystem::path dos_directory = ".";
  // True when the host's audio thread drives the interval timer.
  bool external_timer = false;
  // Time of day at power-on, in seconds since midnight.
  int time_of_day_seconds = 0;
  // An FM sound card at ports 0x388/0x389, and the rate it renders at.
  bool sound_card = true;
  uint32_t sample_rate = OplChip::kNativeRate;
  SynthKind synth = SynthKind::kNuked;
};

class Dos;
class Bios;

class Machine {
 public:
  explicit Machine(MachineConfig config = {});
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  void set_host(HostHooks* host) { host_ = host; }

  // --- What the program uses ---
  uint8_t in(uint16_t port);
  void out(uint16_t port, uint8_t value);
  // Word output: low byte to `port`, high byte to `port` + 1.
  void outw(uint16_t port, uint16_t value);

  uint8_t peek(uint16_t segment, uint16_t offset);
  void poke(uint16_t segment, uint16_t offset, uint8_t value);
  uint16_t peek16(uint16_t segment, uint16_t offset);
  void poke16(uint16_t segment, uint16_t offset, uint16_t value);

  void cli();
  void sti();
  bool interrupts_enabled() const;
  // Flags word with only the interrupt flag (0x0200) meaningful.
  uint16_t pushf() const;
  void popf(uint16_t flags);

  // Software interrupt through the vector table.
  void intr(uint8_t vector, Regs& regs);
  // Calls code at an address, as a far call (used to chain to saved handlers).
  void call(FarPtr address, Regs& regs);
  // Gives program code an address that can be stored in a vector.
  FarPtr install_code(Code code);

  // Poll point for loops that wait on what only an interrupt changes.
  void idle();
  // Lets machine time pass without a poll point (a fixed busy wait). Inside
  // an interrupt handler it takes no time: handlers run at one instant (and
  // on the audio thread must not move the main clock).
  void delay(Nanos duration);

  // --- What the hosts use ---
  Nanos now() const { return now_; }
  int64_t frames() const { return frames_; }
  bool in_retrace() const;
  Vga& vga() { return vga_; }
  const Vga& vga() const { return vga_; }
  GamePort& game_port() { return game_port_; }
  Pit& pit() { return pit_; }
  // The sound card; nullptr when the machine has none.
  OplChip* opl() { return opl_.get(); }
  // Timer-clock units that run_timer() has covered (external timer).
  int64_t audio_units() const { return audio_units_.load(std::memory_order_acquire); }
  Dos& dos() { return *dos_; }
  const MachineConfig& config() const { return config_; }

  // Key bytes from the keyboard, in scan code set 1; delivered one interrupt per byte.
  void queue_scancodes(const std::vector<uint8_t>& bytes);
  size_t pending_scancodes() const { return key_queue_.size(); }
  // Audio thread: runs the interval timer for `units` of its clock. `render`
  // is called with the units to produce before each interrupt and at the end;
  // audio_units() already counts them when it is called.
  void run_timer(uint32_t units, const std::function<void(uint32_t)>& render);
  void request_shutdown();
  void request_stop() { stop_requested_ = true; }

  // Vector table entry.
  FarPtr vector(uint8_t n);
  void set_vector(uint8_t n, FarPtr p);

  // Low memory (vector table and BIOS data area), 0x0000 to 0x04FF.
  static constexpr uint32_t kLowMemorySize = 0x500;

 private:
  friend class Bios;
  friend class Dos;

  void advance_to(Nanos t);
  void poll_point();
  void deliver_pending();
  void raise_timer_irq();
  void run_handler(uint8_t vector, int irq);
  bool holds_lock() const;
  void sync_timer_to_now();
  void end_of_interrupt();
  void check_requests();
  // Time of a sound card access for its timers, and the stamp of a data write.
  int64_t opl_clock();
  int64_t opl_stamp();

  MachineConfig config_;
  HostHooks* host_ = nullptr;
  Vga vga_;
  Pit pit_;
  GamePort game_port_;
  std::unique_ptr<OplChip> opl_;
  std::unique_ptr<Bios> bios_;
  std::unique_ptr<Dos> dos_;
  std::array<uint8_t, kLowMemorySize> low_{};
  std::vector<Code> code_;  // installed code, by address

  Nanos now_ = 0;
  int64_t frames_ = 0;
  int64_t timer_units_ = 0;  // timer clock units consumed so far (internal timer)
  int pending_timer_irqs_ = 0;
  std::atomic<int64_t> audio_units_{0};  // timer clock units run by run_timer (external timer)

  // Polling of the retrace bit.
  Nanos status_read_time_ = -1;
  bool status_read_retrace_ = false;
  int status_repeats_ = 0;

  std::deque<uint8_t> key_queue_;
  uint8_t kbc_data_ = 0;
  bool kbc_full_ = false;
  std::array<std::atomic<bool>, 8> in_service_{};

  mutable std::mutex irq_lock_;
  bool main_if_ = true;
  bool shutdown_requested_ = false;
  bool shutdown_raised_ = false;
  bool stop_requested_ = false;
};

}  // namespace pc
