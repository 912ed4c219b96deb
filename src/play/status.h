// The status strip: lives, score, routes, cargo, fare, multiplier and fuel.
#pragma once

#include <cstdint>

namespace sky {

void draw_status_frame();
void force_status_redraw();
void update_status();
// Draws the digits of `value` that differ from `shown` (6, 4 or 2 digits) at x.
void draw_number(uint32_t value, uint32_t shown, int digits, uint16_t x);

}  // namespace sky
