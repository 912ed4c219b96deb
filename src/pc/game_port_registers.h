// Game port: one port, four axis one-shots and four buttons.
#pragma once

#include <cstdint>

namespace pc::gameport {

// A write starts the one-shots; a read gives
//   7    6    5    4    3    2    1    0
//  [B2 ][B1 ][A2 ][A1 ][BY ][BX ][AY ][AX ]
// with a button's bit clear while it is held and an axis bit set while its
// one-shot runs (longer the further right or down the stick is).
inline constexpr uint16_t kPort = 0x201;

inline constexpr int kSticks = 2;
inline constexpr int kAxes = 4;
// Axis 0 is X, 1 is Y; button 0 the first, 1 the second.
constexpr uint8_t axis_bit(int stick, int axis) { return static_cast<uint8_t>(1u << (stick * 2 + axis)); }
constexpr uint8_t button_bit(int stick, int button) { return static_cast<uint8_t>(1u << (kAxes + stick * 2 + button)); }
inline constexpr uint8_t kStickAAxes = axis_bit(0, 0) | axis_bit(0, 1);
inline constexpr uint8_t kStickBAxes = axis_bit(1, 0) | axis_bit(1, 1);
inline constexpr uint8_t kStickAButtons = button_bit(0, 0) | button_bit(0, 1);
inline constexpr uint8_t kStickBButtons = button_bit(1, 0) | button_bit(1, 1);

}  // namespace pc::gameport
