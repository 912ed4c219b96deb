// Waits for a key event or a joystick button.
#pragma once

#include <cstdint>

#include "input/keyboard.h"

namespace sky {

struct WaitResult {
  uint8_t code;  // the key code, or 0x39 for a button or the time running out
  uint8_t change;
  bool timed_out;
};

WaitResult wait_key_or_timeout(uint16_t frames);
void wait_key();

}  // namespace sky
