// The timer service: shares the system timer interrupt between clients with
// their own periods, keeping the previous handler as client 0.
#pragma once

#include <array>
#include <cstdint>

#include "pc/machine.h"

namespace sky {

using TimerCallback = void (*)();

struct TimerClient {
  uint32_t period = 0;
  int32_t time_left = 0;
  uint16_t due = 0;
  TimerCallback callback = nullptr;
};

inline constexpr int kTimerSlots = 16;
inline constexpr uint16_t kFreeHandle = 0x8000;

struct TimerService {
  std::array<TimerClient, kTimerSlots> clients{};
  uint16_t last_slot = 0;
  std::array<uint16_t, kTimerSlots> slot_of_handle{};
  std::array<uint16_t, kTimerSlots> handle_of_slot{};
  uint32_t elapsed = 0;
  uint32_t next_period = 0;
  uint16_t programmed_count = 0;
  pc::FarPtr saved_vector{};
  uint16_t installed = 0;
};

extern TimerService timer_service;

void reset_timer_service();
void timer_install();
void timer_remove();
uint16_t timer_add_client(TimerCallback callback, uint32_t period);
void timer_remove_client(uint16_t handle);
void timer_set_period(uint16_t handle, uint32_t period);
// The interrupt handler's work (vector 8 while installed).
void timer_interrupt();

}  // namespace sky
