// Where the 320x200 picture goes in a window: shown at 4:3 like a monitor
// would (each pixel 1.2 times taller than wide), centred, black bars around
// it; by a whole multiple of 320x240 where one fits, or as large as fits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace host {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

// How the picture fills the window.
enum class Scaling {
  integer,  // a whole multiple of 320x240 where one fits, else as `fit`
  fit,      // the largest 4:3 rectangle the window holds
};

// Destination of the picture in a drawable area of `width` x `height` pixels.
Rect picture_rect(int width, int height, Scaling scaling = Scaling::integer);

// The bars around `picture` in a `width` x `height` area: together with the
// picture they cover the area once. Empty ones are left out.
std::vector<Rect> border_rects(int width, int height, const Rect& picture);

// The source pixel shown by each of `to` pixels when `from` are stretched to
// `to`: the nearest to its centre, in the 16.16 fixed point of SDL's own
// nearest stretch, so that rows drawn alone match a picture SDL drew whole.
std::vector<int> nearest_map(int from, int to);

// The rows [first, last) of a stretched picture that show source rows
// [y0, y1), for `rows` a nearest_map.
std::pair<int, int> rows_showing(const std::vector<int>& rows, int y0, int y1);

// Rows [first, last) of a picture stretched from `src` (32-bit pixels, `src_w`
// a row) by the maps `cols` and `rows`, written to `dst`, the picture's top
// left pixel in a surface of `dst_pitch` pixels a row.
void stretch_rows(const uint32_t* src, int src_w, const std::vector<int>& cols, const std::vector<int>& rows, int first,
                  int last, uint32_t* dst, std::ptrdiff_t dst_pitch);

}  // namespace host
