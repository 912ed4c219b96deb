#include "host/sdl/layout.h"

#include <algorithm>

namespace host {

Rect picture_rect(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  Rect r;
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

std::vector<Rect> border_rects(int width, int height, const Rect& picture) {
  std::vector<Rect> bars;
  auto add = [&bars](int x, int y, int w, int h) {
    if (w > 0 && h > 0) bars.push_back({x, y, w, h});
  };
  const int below = picture.y + picture.h;
  const int right = picture.x + picture.w;
  add(0, 0, width, picture.y);                      // above, full width
  add(0, below, width, height - below);             // below, full width
  add(0, picture.y, picture.x, picture.h);          // left of the picture
  add(right, picture.y, width - right, picture.h);  // right of it
  return bars;
}

}  // namespace host
