// The program's spine: start-up, the start-up pictures, the top-level loop
// and the one exit path.
#pragma once

#include <cstdint>
#include <span>

#include "frontend/frontend.h"

namespace sky {

inline constexpr uint16_t kOutcomeFrames = 700;
inline constexpr uint16_t kMenuSettleFrames = 40;

// Puts every part of the program's state back to its values at load.
void reset_program_state();

void program_entry();
void start_up();
void show_startup_pictures();
Answer show_startup_picture(std::span<const uint8_t> picture, uint16_t frames);
void top_level_loop();
[[noreturn]] void exit_program();

}  // namespace sky
