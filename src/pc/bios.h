// BIOS of the emulated PC: the timer tick, the keyboard handler and buffer,
// video mode services, the keyboard service and the time of day.
#pragma once

#include <cstdint>

#include "pc/machine.h"

namespace pc {

// BIOS data area offsets (segment 0x40).
namespace bda {
inline constexpr uint16_t kSegment = 0x40;
inline constexpr uint16_t kShiftFlags = 0x17;
inline constexpr uint16_t kBufferHead = 0x1A;
inline constexpr uint16_t kBufferTail = 0x1C;
inline constexpr uint16_t kBufferStart = 0x1E;
inline constexpr uint16_t kBufferEnd = 0x3E;
inline constexpr uint16_t kVideoMode = 0x49;
inline constexpr uint16_t kTicks = 0x6C;
inline constexpr uint16_t kMidnight = 0x70;
}  // namespace bda

inline constexpr uint32_t kTicksPerDay = 0x1800B0;

// Software interrupts of the BIOS services.
inline constexpr uint8_t kVideoServiceVector = 0x10;
inline constexpr uint8_t kKeyboardServiceVector = 0x16;
inline constexpr uint8_t kTimeServiceVector = 0x1A;

class Bios {
 public:
  explicit Bios(Machine& m);
  // Fills the vector table and the data area as at power-on.
  void power_on(int time_of_day_seconds);

  // Character that a set-1 press code gives, 0 when none.
  static uint8_t ascii_for(uint8_t scan, bool shift, bool caps);

 private:
  void timer_tick(Regs& r);
  void keyboard_irq(Regs& r);
  void video_service(Regs& r);
  void keyboard_service(Regs& r);
  void time_service(Regs& r);
  bool buffer_push(uint16_t word);

  Machine& m_;
  bool e0_prefix_ = false;
  int e1_bytes_left_ = 0;
};

}  // namespace pc
