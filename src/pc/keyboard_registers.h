// Keyboard controller ports and status bits.
#pragma once

#include <cstdint>

namespace pc::kbc {

// Reading the data port takes the byte the keyboard sent (scan code set 1).
inline constexpr uint16_t kDataPort = 0x60;
inline constexpr uint16_t kStatusPort = 0x64;

// Status:
//   7    6    5    4    3    2    1    0
//  [PE][TO ][AUX][INH][CMD][SYS][IBF][OBF]
// OBF: a byte waits at the data port; INH set: keyboard not inhibited;
// CMD: last write went to the command port; SYS: self test passed.
inline constexpr uint8_t kOutputFull = 0x01;
inline constexpr uint8_t kSystemFlag = 0x04;
inline constexpr uint8_t kLastWasCommand = 0x08;
inline constexpr uint8_t kNotInhibited = 0x10;

}  // namespace pc::kbc
