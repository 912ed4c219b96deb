// The two analogue joysticks on the game port and the per-frame control poll.
#pragma once

#include <array>
#include <cstdint>

#include "input/keyboard.h"

namespace sky {

struct JoystickState {
  std::array<int16_t, 2> present{};
  std::array<uint16_t, 2> axis_x{}, axis_y{};
  std::array<uint16_t, 2> buttons{};
  std::array<uint16_t, 2> centre2_x{}, centre2_y{};
  std::array<int16_t, 2> x_low{}, x_high{}, y_low{}, y_high{};
  uint8_t axis_mask = 0;
  uint16_t axis_limit = 0;
};

extern JoystickState joystick;

// The fixed wait that lets a centred stick's timers finish.
inline constexpr int64_t kDetectWaitNanos = 1'500'000;

void reset_joystick_state();
void detect_joysticks();
// Nonzero when any button of either joystick is down.
uint16_t poll_joysticks();
KeyRead poll_controls();

}  // namespace sky
