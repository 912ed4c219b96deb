/*
 * Runs several periodic callbacks from one hardware timer by setting it to the shortest period
 * wanted and counting down each client's time in timer counts. Clients lie packed in slots 0 to
 * last_slot, while callers hold handles that stay the same when a slot moves, so the two index
 * tables must mirror each other. A new shortest period reaches the chip at the end of the next
 * interrupt. timer_install must run before clients are added.
 */
#include "sound/timer_service.h"

#include <algorithm>

#include "pc/pit_registers.h"
#include "runtime/runtime.h"

namespace sky {

namespace {
constexpr uint32_t kStandardPeriod = pc::pit::kFullCount;
constexpr uint8_t kChannel0SquareWave = pc::pit::command(0, pc::pit::kAccessLowHigh, pc::pit::kModeSquareWave);
pc::FarPtr handler_address{};

void program_channel0(uint16_t count) {
  auto& m = machine();
  m.out(pc::pit::kCommandPort, kChannel0SquareWave);
  m.out(pc::pit::kChannel0Port, u8(count));
  m.out(pc::pit::kChannel0Port, u8(count >> 8));
}

// Slot 0: the handler that was installed before, called as the hardware would.
void call_previous_handler() {
  pc::Regs r;
  machine().call(timer_service.saved_vector, r);
}

uint32_t shortest_period(uint32_t start) {
  uint32_t p = start;
  for (uint16_t s = 0; s <= timer_service.last_slot; ++s) p = std::min(p, timer_service.clients[s].period);
  return p;
}
}  // namespace

TimerService timer_service;

void reset_timer_service() {
  timer_service = TimerService{};
  handler_address = {};
}

void timer_install() {
  auto& t = timer_service;
  if (t.installed) return;
  t.installed = 1;
  auto& m = machine();
  t.saved_vector = m.dos().get_vector(pc::pic::kTimerVector);
  t.clients[0] = TimerClient{kStandardPeriod, static_cast<int32_t>(kStandardPeriod), 0, call_previous_handler};
  t.elapsed = t.next_period = kStandardPeriod;
  t.slot_of_handle.fill(kFreeHandle);
  t.slot_of_handle[0] = 0;
  t.handle_of_slot[0] = 0;
  t.last_slot = 0;
  // The code stub is placed once and reused when the service is removed and installed again.
  if (handler_address == pc::FarPtr{}) handler_address = m.install_code([](pc::Regs&) { timer_interrupt(); });
  const uint16_t flags = m.pushf();
  m.cli();
  m.dos().set_vector(pc::pic::kTimerVector, handler_address);
  m.popf(flags);
}

void timer_interrupt() {
  auto& t = timer_service;
  for (int s = t.last_slot; s >= 0; --s) {
    TimerClient& c = t.clients[s];
    c.time_left -= static_cast<int32_t>(t.elapsed);
    // Adding the period to what is left keeps the overshoot, so the average rate holds: a period
    // of 100000 with interrupts 65536 apart leaves 34464, then -31072, which is due and becomes
    // 68928.
    if (c.time_left <= 0) {
      c.due = 1;
      c.time_left += static_cast<int32_t>(c.period);
    }
  }
  t.elapsed = t.next_period;
  // Going down, a callback that removes its own client pulls into its slot one that was already
  // served, so none is skipped or called twice.
  for (int s = t.last_slot; s >= 0; --s) {
    TimerClient& c = t.clients[s];
    if (c.due) {
      c.due = 0;
      if (c.callback) c.callback();
    }
  }
  auto& m = machine();
  m.out(pc::pic::kCommandPort, pc::pic::kEndOfInterrupt);
  const auto count = wrap16(t.next_period);
  // Writing the command restarts the count, so the chip is left alone while the period stays the
  // same. A full period wraps to 0, which the chip counts as 65536.
  if (count != t.programmed_count) {
    program_channel0(count);
    t.programmed_count = count;
  }
}

uint16_t timer_add_client(TimerCallback callback, uint32_t period) {
  auto& t = timer_service;
  auto& m = machine();
  const uint16_t flags = m.pushf();
  const uint16_t s = wrap16(t.last_slot + 1);
  t.clients[s] = TimerClient{period, static_cast<int32_t>(period), 0, callback};
  if (period < t.next_period) {
    m.cli();
    t.next_period = period;
  }
  // Only s clients exist so far, so at least one handle from 0 to s is free. With handle 1 removed
  // from three clients, the search goes from 2, still taken, to 1.
  uint16_t handle = s;
  while (!(t.slot_of_handle[handle] & kFreeHandle)) --handle;
  t.slot_of_handle[handle] = s;
  t.handle_of_slot[s] = handle;
  t.last_slot = s;
  m.popf(flags);
  return handle;
}

void timer_remove_client(uint16_t handle) {
  auto& t = timer_service;
  auto& m = machine();
  const uint16_t flags = m.pushf();
  m.cli();
  const uint16_t s = t.slot_of_handle[handle & (kTimerSlots - 1)];
  if (s & kFreeHandle) {  // not a registered handle
    m.popf(flags);
    return;
  }
  const uint16_t last = t.last_slot;
  t.last_slot = wrap16(t.last_slot - 1);
  // The last client fills the hole to keep the slots packed; its handle stays valid and is pointed
  // at the new slot.
  if (s != last) {
    t.clients[s] = t.clients[last];
    const uint16_t moved = t.handle_of_slot[last];
    t.handle_of_slot[s] = moved;
    t.slot_of_handle[moved] = s;
  }
  t.slot_of_handle[handle & (kTimerSlots - 1)] = kFreeHandle;
  t.next_period = shortest_period(kStandardPeriod);
  m.popf(flags);
}

void timer_set_period(uint16_t handle, uint32_t period) {
  auto& t = timer_service;
  auto& m = machine();
  const uint16_t flags = m.pushf();
  m.cli();
  const uint16_t s = t.slot_of_handle[handle & (kTimerSlots - 1)];
  // The time already counting down is left alone, so the new period starts after the next expiry.
  if (!(s & kFreeHandle)) t.clients[s].period = period;
  t.next_period = shortest_period(period);
  m.popf(flags);
}

void timer_remove() {
  auto& t = timer_service;
  if (!t.installed) return;
  t.installed = 0;
  auto& m = machine();
  const uint16_t flags = m.pushf();
  m.cli();
  m.dos().set_vector(pc::pic::kTimerVector, t.saved_vector);
  program_channel0(0);  // the standard period
  t.programmed_count = 0;
  m.popf(flags);
}

}  // namespace sky
