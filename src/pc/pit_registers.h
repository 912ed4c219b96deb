// Interval timer and interrupt controller ports and bits, shared by the
// emulated chips and the code that programs them.
#pragma once

#include <cstdint>

namespace pc::pit {

inline constexpr uint16_t kChannel0Port = 0x40;  // the system timer, IRQ 0
inline constexpr uint16_t kChannel1Port = 0x41;
inline constexpr uint16_t kChannel2Port = 0x42;
inline constexpr uint16_t kCommandPort = 0x43;

// Command byte:
//   7..6       5..4       3..1     0
//  [channel][ access  ][ mode ][BCD]
// Access 0 latches the count for reading; 1 low byte only, 2 high byte only,
// 3 low byte then high byte.
inline constexpr int kChannelShift = 6;
inline constexpr int kAccessShift = 4;
inline constexpr int kModeShift = 1;
inline constexpr uint8_t kAccessMask = 0x03;
inline constexpr uint8_t kModeMask = 0x07;
inline constexpr uint8_t kAccessLatch = 0;
inline constexpr uint8_t kAccessLow = 1;
inline constexpr uint8_t kAccessHigh = 2;
inline constexpr uint8_t kAccessLowHigh = 3;
inline constexpr uint8_t kModeSquareWave = 3;

constexpr uint8_t command(uint8_t channel, uint8_t access, uint8_t mode) {
  return static_cast<uint8_t>(channel << kChannelShift | access << kAccessShift | mode << kModeShift);
}

// A count of 0 stands for this many clock units.
inline constexpr uint32_t kFullCount = 65536;

}  // namespace pc::pit

namespace pc::pic {

inline constexpr uint16_t kCommandPort = 0x20;
// End of interrupt for the highest IRQ in service, written to the command port.
inline constexpr uint8_t kEndOfInterrupt = 0x20;

// The BIOS puts IRQ 0..7 at vectors 0x08..0x0F.
inline constexpr int kTimerIrq = 0;
inline constexpr int kKeyboardIrq = 1;
inline constexpr uint8_t kFirstVector = 0x08;
inline constexpr uint8_t kTimerVector = kFirstVector + kTimerIrq;
inline constexpr uint8_t kKeyboardVector = kFirstVector + kKeyboardIrq;

}  // namespace pc::pic
