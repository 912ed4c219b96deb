// Interval timer, channel 0: the system timer that raises IRQ 0.
#pragma once

#include <cstdint>

#include "pc/pit_registers.h"

namespace pc {

class Pit {
 public:
  // Channel 0's data port and the command port.
  void write_port(uint16_t port, uint8_t value);
  uint8_t read_port(uint16_t port);

  // Units of the 1,193,182 Hz clock between two interrupts; a count of 0 is 65,536.
  uint32_t period() const { return count_ == 0 ? pit::kFullCount : count_; }
  uint32_t units_to_irq() const { return remaining_; }
  // Advances by `units` (at most units_to_irq()); true when the interrupt falls due.
  bool advance(uint32_t units);
  // Count last written, 0 meaning 65,536.
  uint16_t programmed_count() const { return count_; }
  uint8_t mode() const { return mode_; }
  // Number of times a new count was loaded (tests use it to see reprogramming).
  uint64_t reload_writes() const { return reload_writes_; }

 private:
  uint16_t count_ = 0;
  uint32_t remaining_ = pit::kFullCount;
  uint8_t mode_ = pit::kModeSquareWave;
  uint8_t access_ = pit::kAccessLowHigh;
  bool expect_high_ = false;
  uint8_t low_byte_ = 0;
  uint64_t reload_writes_ = 0;
};

}  // namespace pc
