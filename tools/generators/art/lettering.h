// Lettering for the pictures: a vector alphabet of stroke skeletons swept by
// a pen (round, elliptical or square), and a 5x7 bitmap alphabet for small print.
#pragma once

#include <string>

#include "tools/generators/art/raster.h"

namespace art {

struct Pen {
  enum Shape { kEllipse, kRect } shape = kEllipse;
  double a = 2, b = 2;  // half width and half height in pixels
  double angle = 0;     // degrees, turns the nib
};

struct TextStyle {
  double cap_height = 20;  // pixels, whole height of a capital with the pen
  double width_scale = 1;  // widens the skeletons
  double spacing = 2;      // extra pixels between letters
  double slant = 0;        // italic lean: x shift per pixel of height
  Pen pen;
  bool serifs = false;  // draw serif strokes, with a round hairline pen
  double hair = 0.7;    // hairline pen radius
};

double text_width(const std::string& text, const TextStyle& style);
// Paints the text with its top-left corner at (x, top).
void draw_text(Layer& layer, const std::string& text, const TextStyle& style, double x, double top);
Mask text_mask(const std::string& text, const TextStyle& style, double x, double top);
Mask text_mask_centred(const std::string& text, const TextStyle& style, double centre_x, double top);

// Small print: 5x7 cells, `scale` pixels per dot, 1 dot between letters
// (plus `gap` pixels).
int small_text_width(const std::string& text, int scale = 1, int gap = 0);
Mask small_text(const std::string& text, int x, int top, int scale = 1, int gap = 0);

}  // namespace art
