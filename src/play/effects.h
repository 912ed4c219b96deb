// Effects drawn straight into the pages: the rising water, the wave line on
// its surface, and the rain of windy levels.
#pragma once

#include <cstdint>

namespace sky {

void water_step();
void draw_wave_line();
void place_drop(int i);
void move_rain();
void erase_rain();
void draw_rain();
// Rain at level start: every drop placed and moved into full flow.
void reset_rain();
// The level copy's wind (0 none, 1 to the left, 2 to the right).
uint8_t level_wind();

}  // namespace sky
