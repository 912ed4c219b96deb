/*
 * Keeps a countdown of clock units to the next timer interrupt. Port writes choose how a count is
 * loaded and restart the countdown; advance() uses it up and refills it from the same count.
 */
#include "pc/pit.h"

namespace pc {

void Pit::write_port(uint16_t port, uint8_t value) {
  if (port == pit::kCommandPort) {
    if ((value >> pit::kChannelShift) != 0) return;  // only channel 0 is wired to anything here
    const uint8_t access = (value >> pit::kAccessShift) & pit::kAccessMask;
    if (access == pit::kAccessLatch) return;  // counter latch: reads are not used
    access_ = access;
    mode_ = (value >> pit::kModeShift) & pit::kModeMask;
    // A new command abandons a half-written pair, so the next byte is a low one.
    expect_high_ = false;
    return;
  }
  if (port != pit::kChannel0Port) return;
  auto load = [this](uint16_t count) {
    count_ = count;
    remaining_ = period();
    ++reload_writes_;
  };
  switch (access_) {
    case pit::kAccessLow:
      load(value);
      break;
    case pit::kAccessHigh:
      load(static_cast<uint16_t>(value << 8));
      break;
    default:
      // The count changes only with the second byte: 0x34 then 0x12 loads 0x1234.
      if (!expect_high_) {
        low_byte_ = value;
        expect_high_ = true;
      } else {
        expect_high_ = false;
        load(static_cast<uint16_t>(value << 8 | low_byte_));
      }
      break;
  }
}

uint8_t Pit::read_port(uint16_t port) {
  if (port == pit::kChannel0Port) return static_cast<uint8_t>(remaining_ & 0xFF);
  return 0xFF;
}

bool Pit::advance(uint32_t units) {
  if (units >= remaining_) {
    remaining_ = period();
    return true;
  }
  remaining_ -= units;
  return false;
}

}  // namespace pc
