/*
 * Fits the picture into the window with integer arithmetic, whole multiples first.
 */
#include "host/sdl/layout.h"

#include <algorithm>

namespace host {

Rect picture_rect(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  Rect r;
  // For 1000x800, min(3, 3) gives 3: 960x720 placed at 20, 40.
  const int scale = std::min(width / 320, height / 240);
  if (scale >= 1) {
    r.w = 320 * scale;
    r.h = 240 * scale;
  } else if (width * 3 <= height * 4) {
    r.w = width;
    r.h = width * 3 / 4;
  } else {
    r.w = height * 4 / 3;
    r.h = height;
  }
  r.x = (width - r.w) / 2;
  r.y = (height - r.h) / 2;
  return r;
}

}  // namespace host
