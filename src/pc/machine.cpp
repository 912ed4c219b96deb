/*
 * Keeps the machine's virtual time and routes port, memory and interrupt calls to the devices.
 * Idles, delays and some port accesses move now_ through advance_to, which meets retraces and
 * internal timer ticks in time order. Ticks and key bytes wait until deliver_pending calls the
 * installed code through the vector table. With an external timer, run_timer calls the timer
 * handler on the audio thread instead, and irq_lock_ keeps it out while the main flow runs a
 * handler or has interrupts disabled.
 */
#include "pc/machine.h"

#include <algorithm>

#include "pc/bios.h"
#include "pc/dos.h"
#include "pc/game_port_registers.h"
#include "pc/keyboard_registers.h"
#include "pc/opl_registers.h"
#include "pc/pit_registers.h"
#include "pc/vga_registers.h"

namespace pc {

namespace {
// Addresses handed out for installed code: segment 0xF000 upwards.
constexpr uint16_t kCodeSegment = 0xF000;
constexpr Nanos kIdleNanos = 1'000'000;
constexpr Nanos kPortReadNanos = 1'000;
// Reads of an unchanged retrace bit after which the reader counts as waiting.
constexpr int kStatusSpinReads = 8;
// The VGA's memory window, as linear addresses.
constexpr uint32_t kVideoBase = static_cast<uint32_t>(vga::kMemorySegment) << 4;
constexpr uint32_t kVideoEnd = kVideoBase + Vga::kPlaneSize;

// Depth of interrupt handlers running on this thread.
thread_local int t_interrupt_depth = 0;
// IRQ whose handler runs on this thread (-1 none): its end-of-interrupt.
thread_local int t_current_irq = -1;
// This thread is in run_timer (the host's audio thread).
thread_local bool t_in_run_timer = false;
}  // namespace

// bios_ and dos_ are declared before low_ and code_, so their constructors run before the
// machine's memory and code table exist. Setting vectors or installing code has to wait for the
// power_on calls in the body.
Machine::Machine(MachineConfig config)
    : config_(std::move(config)), bios_(std::make_unique<Bios>(*this)), dos_(std::make_unique<Dos>(*this)) {
  if (config_.sound_card)
    opl_ = std::make_unique<OplChip>(config_.sample_rate, make_synth(config_.synth, config_.sample_rate));
  bios_->power_on(config_.time_of_day_seconds);
  dos_->power_on();
}

Machine::~Machine() {
  // A program that ended with interrupts disabled leaves the lock taken.
  if (!main_if_) irq_lock_.unlock();
}

// The frame in which machine time t lies and whether it is in retrace.
bool Machine::in_retrace() const {
  // frames_ counts retrace starts passed; the latest is retrace_start(frames_ - 1).
  if (frames_ == 0) return false;
  return now_ < retrace_end(frames_ - 1);
}

// True when this context already owns irq_lock_: handlers run under it, and cli keeps it until
// sti. Callers test this first, because a std::mutex must not be locked twice by one thread.
bool Machine::holds_lock() const { return t_interrupt_depth > 0 || !main_if_; }

void Machine::sync_timer_to_now() {
  // Internal timer: run the interval timer up to the present.
  if (config_.external_timer) return;
  const int64_t target = nanos_to_timer_units(now_);
  // Steps stop at each timer interrupt, so that each one due is counted even when several periods
  // have passed.
  while (timer_units_ < target) {
    const int64_t step = std::min<int64_t>(target - timer_units_, pit_.units_to_irq());
    timer_units_ += step;
    if (pit_.advance(static_cast<uint32_t>(step))) ++pending_timer_irqs_;
  }
}

// Both due times are worked out again on each pass, because a handler run on the way may reprogram
// the timer or move time itself. With t at 10 ms, a tick due at 4 and a retrace at 7, the clock
// stops at 4, 7 and then 10. At a tie the tick goes first.
void Machine::advance_to(Nanos t) {
  while (true) {
    const Nanos next_retrace = retrace_start(frames_);
    const Nanos next_timer =
        config_.external_timer ? INT64_MAX : timer_units_to_nanos(timer_units_ + pit_.units_to_irq());
    if (std::min(next_retrace, next_timer) > t) break;
    if (next_timer <= next_retrace) {
      now_ = std::max(now_, next_timer);
      const uint32_t step = pit_.units_to_irq();
      timer_units_ += step;
      if (pit_.advance(step)) ++pending_timer_irqs_;
      // Interrupts that fall due on the way run at their time, when enabled.
      if (main_if_ && t_interrupt_depth == 0) deliver_pending();
    } else {
      now_ = std::max(now_, next_retrace);
      ++frames_;
      vga_.latch_start_address();
      if (host_) host_->on_retrace(*this, frames_);
    }
  }
  now_ = std::max(now_, t);
  sync_timer_to_now();
}

// A stop goes before a shutdown and is thrown at each check. The shutdown is thrown once, so the
// program's exit path can pass further poll points.
void Machine::check_requests() {
  if (stop_requested_) throw HostStop{};
  if (shutdown_requested_ && !shutdown_raised_) {
    shutdown_raised_ = true;
    throw ShutdownRequested{};
  }
}

void Machine::poll_point() {
  if (host_) host_->on_poll(*this);
  if (main_if_ && t_interrupt_depth == 0) {
    deliver_pending();
    check_requests();
  }
}

// A handler that returns without an end-of-interrupt leaves its in_service_ entry set, which ends
// its loop here; the remaining ticks or keys wait for a later delivery.
void Machine::deliver_pending() {
  while (pending_timer_irqs_ > 0 && !in_service_[pic::kTimerIrq]) {
    --pending_timer_irqs_;
    run_handler(pic::kTimerVector, pic::kTimerIrq);
  }
  while (!key_queue_.empty() && !in_service_[pic::kKeyboardIrq]) {
    kbc_data_ = key_queue_.front();
    key_queue_.pop_front();
    kbc_full_ = true;
    run_handler(pic::kKeyboardVector, pic::kKeyboardIrq);
  }
}

void Machine::run_handler(uint8_t vector, int irq) {
  std::unique_lock<std::mutex> lock(irq_lock_, std::defer_lock);
  if (!holds_lock()) lock.lock();
  in_service_[irq] = true;
  const int saved_irq = t_current_irq;
  t_current_irq = irq;
  ++t_interrupt_depth;
  Regs r;
  try {
    call(this->vector(vector), r);
  } catch (...) {
    // A handler can leave by an exception. Without this the thread would count as inside an
    // interrupt from then on, and poll points would deliver nothing more.
    --t_interrupt_depth;
    t_current_irq = saved_irq;
    throw;
  }
  --t_interrupt_depth;
  t_current_irq = saved_irq;
}

// Inside a handler this ends that handler's IRQ. Elsewhere it clears the lowest-numbered IRQ in
// service and no other.
void Machine::end_of_interrupt() {
  if (t_current_irq >= 0) {
    in_service_[t_current_irq] = false;
    return;
  }
  for (auto& b : in_service_) {
    if (b.exchange(false)) return;
  }
}

uint8_t Machine::in(uint16_t port) {
  if (port == vga::kInputStatus1Port) {
    // A read takes a microsecond. A program that keeps reading the same state
    // is waiting for the bit to change: time then runs on to the next edge.
    bool retrace = in_retrace();
    // Equal times mean that nothing has moved the clock since the last status read. The first read
    // of a state sets the count to 0; the ninth in a row brings it to 8 and jumps.
    if (now_ == status_read_time_ && retrace == status_read_retrace_) {
      if (++status_repeats_ >= kStatusSpinReads) {
        advance_to(retrace ? retrace_end(frames_ - 1) : retrace_start(frames_));
        retrace = in_retrace();
        status_repeats_ = 0;
      }
    } else {
      status_repeats_ = 0;
    }
    const uint8_t v = vga_.read_port(port, retrace);
    advance_to(now_ + kPortReadNanos);
    status_read_time_ = now_;
    status_read_retrace_ = retrace;
    poll_point();
    return v;
  }
  if (port >= vga::kFirstPort && port <= vga::kLastPort) return vga_.read_port(port, in_retrace());
  switch (port) {
    case kbc::kDataPort:
      kbc_full_ = false;
      return kbc_data_;
    case kbc::kStatusPort: {
      const uint8_t idle = kbc::kNotInhibited | kbc::kLastWasCommand | kbc::kSystemFlag;
      return kbc_full_ ? idle | kbc::kOutputFull : idle;
    }
    case pit::kChannel0Port:
    case pit::kCommandPort: {
      std::unique_lock<std::mutex> lock(irq_lock_, std::defer_lock);
      if (!holds_lock()) lock.lock();
      return pit_.read_port(port);
    }
    case gameport::kPort: {
      // The value belongs to the time before the access. The advance lets a loop that counts reads
      // see the one-shot run out: at 1 microsecond a read, a centred stick's 560 microseconds last
      // about 560 reads.
      const uint8_t v = game_port_.read(now_);
      advance_to(now_ + GamePort::kAccessNanos);
      return v;
    }
    case opl::kIndexPort:
    case opl::kDataPort: {
      if (!opl_) return 0xFF;
      std::unique_lock<std::mutex> lock(irq_lock_, std::defer_lock);
      if (!holds_lock()) lock.lock();
      return opl_->read_port(port, opl_clock());
    }
    default:
      return 0xFF;  // nothing answers here
  }
}

void Machine::out(uint16_t port, uint8_t value) {
  if (port >= vga::kFirstPort && port <= vga::kLastPort) {
    vga_.write_port(port, value);
    return;
  }
  switch (port) {
    case pic::kCommandPort:
      if (value == pic::kEndOfInterrupt) end_of_interrupt();
      break;
    case pit::kChannel0Port:
    case pit::kCommandPort: {
      std::unique_lock<std::mutex> lock(irq_lock_, std::defer_lock);
      if (!holds_lock()) lock.lock();
      // The time up to now is counted with the old timer setting before the write can change it.
      sync_timer_to_now();
      pit_.write_port(port, value);
      break;
    }
    case gameport::kPort:
      game_port_.write(now_);
      advance_to(now_ + GamePort::kAccessNanos);
      break;
    case opl::kIndexPort:
    case opl::kDataPort: {
      if (!opl_) break;
      std::unique_lock<std::mutex> lock(irq_lock_, std::defer_lock);
      if (!holds_lock()) lock.lock();
      opl_->write_port(port, value, opl_clock(), opl_stamp());
      break;
    }
    default:
      break;
  }
}

void Machine::outw(uint16_t port, uint16_t value) {
  // Low byte first: on an index and data pair such as the sound card's, the index must be latched
  // before the data arrives.
  out(port, static_cast<uint8_t>(value));
  out(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
}

uint8_t Machine::peek(uint16_t segment, uint16_t offset) {
  const uint32_t a = (static_cast<uint32_t>(segment) << 4) + offset;
  if (a < kLowMemorySize) return low_[a];
  if (a >= kVideoBase && a < kVideoEnd) return vga_.read_memory(static_cast<uint16_t>(a - kVideoBase));
  return 0xFF;
}

void Machine::poke(uint16_t segment, uint16_t offset, uint8_t value) {
  const uint32_t a = (static_cast<uint32_t>(segment) << 4) + offset;
  if (a < kLowMemorySize) {
    low_[a] = value;
  } else if (a >= kVideoBase && a < kVideoEnd) {
    vga_.write_memory(static_cast<uint16_t>(a - kVideoBase), value);
  }
}

uint16_t Machine::peek16(uint16_t segment, uint16_t offset) {
  // The second offset wraps within the segment: a word at offset 0xFFFF takes its high byte from
  // offset 0.
  return static_cast<uint16_t>(peek(segment, offset) | peek(segment, static_cast<uint16_t>(offset + 1)) << 8);
}

void Machine::poke16(uint16_t segment, uint16_t offset, uint16_t value) {
  poke(segment, offset, static_cast<uint8_t>(value));
  poke(segment, static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value >> 8));
}

// The main flow holds irq_lock_ from here until sti, so a timer handler on the audio thread has to
// wait. In a handler, or with interrupts already disabled, the lock is held and the call does
// nothing.
void Machine::cli() {
  if (t_interrupt_depth > 0 || !main_if_) return;
  irq_lock_.lock();
  main_if_ = false;
}

void Machine::sti() {
  if (t_interrupt_depth > 0 || main_if_) return;
  main_if_ = true;
  // The lock has to be free before delivery: with main_if_ true again, run_handler takes it
  // itself.
  irq_lock_.unlock();
  deliver_pending();
}

bool Machine::interrupts_enabled() const { return t_interrupt_depth == 0 && main_if_; }

// Sections of pushf, cli and popf can nest: the inner pushf gives 0x0002, so its popf leaves
// interrupts disabled and the outer one enables them.
uint16_t Machine::pushf() const { return interrupts_enabled() ? 0x0202 : 0x0002; }

void Machine::popf(uint16_t flags) {
  if (flags & 0x0200) {
    sti();
  } else {
    cli();
  }
}

FarPtr Machine::vector(uint8_t n) {
  return FarPtr{peek16(0, static_cast<uint16_t>(n * 4 + 2)), peek16(0, static_cast<uint16_t>(n * 4))};
}

void Machine::set_vector(uint8_t n, FarPtr p) {
  poke16(0, static_cast<uint16_t>(n * 4), p.offset);
  poke16(0, static_cast<uint16_t>(n * 4 + 2), p.segment);
}

FarPtr Machine::install_code(Code code) {
  const size_t index = code_.size();
  code_.push_back(std::move(code));
  // The low 12 bits of the index go into the offset in steps of 16, the rest into the segment:
  // index 4097 becomes 0xF001:0x0010, and call() reverses this. Segment and offset identify the
  // code as a pair; 0xF000:0x0020 has the same linear address but is index 2.
  return FarPtr{static_cast<uint16_t>(kCodeSegment + (index >> 12)), static_cast<uint16_t>((index & 0xFFF) * 16)};
}

void Machine::call(FarPtr address, Regs& regs) {
  // A vector that was never set reads 0:0, because low_ starts zeroed, so its interrupt does
  // nothing.
  if (address.segment < kCodeSegment || address.offset % 16 != 0) return;  // nothing there
  const size_t index = (static_cast<size_t>(address.segment - kCodeSegment) << 12) + address.offset / 16;
  if (index >= code_.size()) return;
  code_[index](regs);
}

void Machine::intr(uint8_t n, Regs& regs) { call(vector(n), regs); }

void Machine::idle() {
  advance_to(now_ + kIdleNanos);
  poll_point();
}

void Machine::delay(Nanos duration) {
  if (t_interrupt_depth > 0) return;
  advance_to(now_ + duration);
}

// The timers run on machine time on the main thread, and on the audio
// clock in interrupts that run_timer delivers.
int64_t Machine::opl_clock() {
  if (t_in_run_timer) return audio_units();
  if (config_.external_timer) return nanos_to_timer_units(now_);
  sync_timer_to_now();
  return timer_units_;
}

// Writes go on the timeline that renders them: the main clock with the
// internal timer; the audio clock with the external one, where a write from
// the main flow sounds at the next render.
int64_t Machine::opl_stamp() {
  if (config_.external_timer || t_in_run_timer) return audio_units();
  sync_timer_to_now();
  return timer_units_;
}

void Machine::queue_scancodes(const std::vector<uint8_t>& bytes) {
  key_queue_.insert(key_queue_.end(), bytes.begin(), bytes.end());
}

// Cuts the units at each timer interrupt. With 1000 units, 300 left to the first interrupt and a
// period of 400, it renders 300, 400 and 300, and calls the handler after the first two.
void Machine::run_timer(uint32_t units, const std::function<void(uint32_t)>& render) {
  struct Mark {
    Mark() { t_in_run_timer = true; }
    ~Mark() { t_in_run_timer = false; }
  } mark;
  while (units > 0) {
    uint32_t step;
    bool irq;
    {
      std::lock_guard<std::mutex> lock(irq_lock_);
      step = std::min(units, pit_.units_to_irq());
    }
    audio_units_.fetch_add(step, std::memory_order_acq_rel);
    // Rendering runs without irq_lock_, so the main flow can use the timer and the card meanwhile.
    if (render) render(step);
    {
      std::lock_guard<std::mutex> lock(irq_lock_);
      irq = pit_.advance(step);
    }
    units -= step;
    // A tick that falls due while the last one is still in service is dropped here, not kept
    // pending as with the internal timer.
    if (irq && !in_service_[pic::kTimerIrq]) {
      std::lock_guard<std::mutex> lock(irq_lock_);
      in_service_[pic::kTimerIrq] = true;
      const int saved_irq = t_current_irq;
      t_current_irq = pic::kTimerIrq;
      // The raised depth makes holds_lock() true on this thread, so port accesses in the handler
      // do not lock again.
      ++t_interrupt_depth;
      Regs r;
      call(vector(pic::kTimerVector), r);
      --t_interrupt_depth;
      t_current_irq = saved_irq;
    }
  }
}

void Machine::request_shutdown() { shutdown_requested_ = true; }

}  // namespace pc
