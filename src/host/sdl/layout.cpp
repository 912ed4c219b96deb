/*
 * Works out where the picture sits in a window and copies its pixels there. picture_rect places
 * it, border_rects gives the bars left over, and nearest_map tells which source column or row each
 * window pixel shows. rows_showing turns a band of source rows into window rows, which
 * stretch_rows fills through the two maps.
 */
#include "host/sdl/layout.h"

#include <algorithm>
#include <cstring>

namespace host {

Rect picture_rect(int width, int height, Scaling scaling) {
  if (width <= 0 || height <= 0) return {};
  Rect r;
  // 1000x700 gives min(3, 2) = 2, so 640x480 at (180, 110). A window under 320x240 gives 0 and is
  // fitted instead.
  const int scale = scaling == Scaling::integer ? std::min(width / 320, height / 240) : 0;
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
  // An odd pixel left over goes to the right or bottom bar.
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

std::vector<int> nearest_map(int from, int to) {
  std::vector<int> map(static_cast<size_t>(std::max(to, 0)));
  if (from <= 0 || to <= 0) return map;
  // 2 stretched to 4 gives a step of 32768 and positions 16384, 49152, 81920 and 114688, so the
  // map is 0, 0, 1, 1. Rounding the step down keeps the last index below `from`.
  const uint32_t step = (static_cast<uint32_t>(from) << 16) / static_cast<uint32_t>(to);
  uint32_t pos = step / 2;
  for (int& m : map) {
    m = static_cast<int>(pos >> 16);
    pos += step;
  }
  return map;
}

std::pair<int, int> rows_showing(const std::vector<int>& rows, int y0, int y1) {
  // The map never decreases, so a binary search works. A band that no window row shows, as when
  // shrinking, gives first == last.
  const auto first = std::lower_bound(rows.begin(), rows.end(), y0);
  const auto last = std::lower_bound(first, rows.end(), y1);
  return {static_cast<int>(first - rows.begin()), static_cast<int>(last - rows.begin())};
}

void stretch_rows(const uint32_t* src, int src_w, const std::vector<int>& cols, const std::vector<int>& rows, int first,
                  int last, uint32_t* dst, std::ptrdiff_t dst_pitch) {
  const size_t width = cols.size();
  for (int y = first; y < last; ++y) {
    // Rows count from the picture's top, not from `first`.
    uint32_t* out = dst + y * dst_pitch;
    // A row showing the same source row as the one above is a copy of it.
    if (y > first && rows[y] == rows[y - 1]) {
      std::memcpy(out, out - dst_pitch, width * sizeof(uint32_t));
      continue;
    }
    const uint32_t* in = src + static_cast<std::ptrdiff_t>(rows[y]) * src_w;
    for (size_t x = 0; x < width; ++x) out[x] = in[cols[x]];
  }
}

}  // namespace host
