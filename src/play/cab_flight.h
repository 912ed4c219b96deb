// One frame of a cab's flight: controls, gravity, wind, water, collisions,
// landing, fuel and crashes.
#pragma once

#include <cstdint>

namespace sky {

void fly_cab(int player);
// The cab's 21 x 20 box, shifted by (dx, dy) pixels, touches a solid pixel
// of the background page.
bool box_solid(int player, int dx, int dy);
// A background pixel is solid (colour 128 or more); outside the play area none is.
bool background_solid(int x, int y);

}  // namespace sky
