// The program's keyboard interrupt handler, its binding table and key events.
#pragma once

#include <array>
#include <cstdint>

#include "pc/machine.h"

namespace sky {

struct KeyBinding {
  std::array<uint8_t, 3> sequence;  // one or two bytes, ended by 0xFF
  uint8_t control;                  // 4 x kind + 2 x player
  uint8_t value;                    // low byte written to the control word
  uint8_t match_state;              // 0 candidate, 0xFF ruled out
};

inline constexpr int kKeyBindingRows = 34;
extern std::array<KeyBinding, kKeyBindingRows + 1> key_bindings;

struct KeyRead {
  uint8_t code;
  uint8_t change;
};

// Scan codes the program acts on.
namespace scan {
inline constexpr uint8_t kEsc = 0x01;
inline constexpr uint8_t kQ = 0x10;
inline constexpr uint8_t kP = 0x19;
inline constexpr uint8_t kC = 0x2E;
inline constexpr uint8_t kSpace = 0x39;
inline constexpr uint8_t kF1 = 0x3B;
inline constexpr uint8_t kF2 = 0x3C;
inline constexpr uint8_t kF3 = 0x3D;
inline constexpr uint8_t kF4 = 0x3E;
inline constexpr uint8_t kF5 = 0x3F;
inline constexpr uint8_t kRelease = 0x80;
}  // namespace scan

void reset_keyboard_state();
void install_keyboard_handler();
void remove_keyboard_handler();
void key_interrupt_handler();
KeyRead read_key();

// The vector 9 handler found by install_keyboard_handler.
extern pc::FarPtr saved_keyboard_vector;

}  // namespace sky
