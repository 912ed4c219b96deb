// The start-up pictures, drawn by code with the raster kit and the lettering.
#pragma once

#include "tools/generators/art/raster.h"

namespace art {

// Start-up picture 1 to 4.
Picture startup_picture(int number);

}  // namespace art
