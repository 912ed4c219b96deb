// Where the 320x200 picture goes in a window: shown at 4:3 like a monitor
// would (each pixel 1.2 times taller than wide), by a whole multiple of
// 320x240 where one fits, centred, black bars around it.
#pragma once

#include <vector>

namespace host {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

// Destination of the picture in a drawable area of `width` x `height` pixels.
Rect picture_rect(int width, int height);

// The bars around `picture` in a `width` x `height` area: together with the
// picture they cover the area once. Empty ones are left out.
std::vector<Rect> border_rects(int width, int height, const Rect& picture);

}  // namespace host
