#include "pc/pit.h"

namespace pc {

void Pit::write_port(uint16_t port, uint8_t value) {
  if (port == 0x43) {
    if ((value >> 6) != 0) return;  // only channel 0 is wired to anything here
    const uint8_t access = (value >> 4) & 3;
    if (access == 0) return;  // counter latch: reads are not used
    access_ = access;
    mode_ = (value >> 1) & 7;
    expect_high_ = false;
    return;
  }
  if (port != 0x40) return;
  auto load = [this](uint16_t count) {
    count_ = count;
    remaining_ = period();
    ++reload_writes_;
  };
  switch (access_) {
    case 1:
      load(value);
      break;
    case 2:
      load(static_cast<uint16_t>(value << 8));
      break;
    default:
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
  if (port == 0x40) return static_cast<uint8_t>(remaining_ & 0xFF);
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
