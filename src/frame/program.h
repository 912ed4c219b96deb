// The program's spine: start-up, the start-up pictures, the top-level loop
// and the one exit path.
#pragma once

#include <cstdint>

#include "frontend/frontend.h"

namespace sky {

inline constexpr uint16_t kOutcomeFrames = 700;
inline constexpr uint16_t kMenuSettleFrames = 40;

// A packed start-up picture in the program's constant data.
struct PictureRef {
  const uint8_t* data = nullptr;
  uint32_t size = 0;
};

// Puts every part of the program's state back to its values at load.
void reset_program_state();

void program_entry();
void start_up();
void show_startup_pictures();
Answer show_startup_picture(PictureRef picture, uint16_t frames);
void top_level_loop();
[[noreturn]] void exit_program();

}  // namespace sky
