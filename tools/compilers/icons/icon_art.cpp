/*
 * Fits a cab sprite into a square and renders it as palette indices, ARGB pixels or SVG paths.
 * fit_for chooses the columns and scale for both renderings, so bitmap and SVG share one rule for
 * cropping. Colour 0 means transparent throughout.
 */
#include "tools/compilers/icons/icon_art.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <sstream>

namespace icons {

namespace {

// Copies the top two of six bits into the low end so the full range is reached: 63 becomes 252 | 3
// = 255, and 32 becomes 130.
uint32_t expand(uint8_t v) { return static_cast<uint32_t>((v & 0x3F) << 2 | (v & 0x3F) >> 4); }

uint32_t rgb(const assetc::Palette& p, uint8_t i) {
  return expand(p[i * 3]) << 16 | expand(p[i * 3 + 1]) << 8 | expand(p[i * 3 + 2]);
}

// One pixel for a 2 x 2 block: transparent unless two or more are drawn,
// else the colour drawn most often, a tie going to the lower colour number.
uint8_t block_colour(const assetc::Sprite& s, int left, int width, int bx, int by) {
  std::array<int, 256> count{};
  int drawn = 0;
  for (int dy = 0; dy < 2; ++dy)
    for (int dx = 0; dx < 2; ++dx) {
      const int x = 2 * bx + dx, y = 2 * by + dy;
      // Blocks at an odd right or bottom edge reach past the shown part; those pixels count as not
      // drawn.
      if (x >= width || y >= s.height) continue;
      const uint8_t c = s.at(left + x, y);
      if (c == 0) continue;
      ++count[c];
      ++drawn;
    }
  if (drawn < 2) return 0;
  // count[0] stays zero because colour 0 was skipped, so any drawn colour beats it.
  int best = 0;
  for (int c = 1; c < 256; ++c)
    if (count[c] > count[best]) best = c;
  return static_cast<uint8_t>(best);
}

}  // namespace

// Needs a sprite with nonzero width and height, since both are divisors.
Fit fit_for(const assetc::Sprite& cab, int size) {
  // The whole cab or its body alone, whichever shows bigger; below the
  // body's width, the whole cab at half size.
  Fit f{0, cab.width, std::min(size / cab.width, size / cab.height), false, 0, 0};
  const Fit body{kBodyLeft, kBodyWidth, std::min(size / kBodyWidth, size / cab.height), false, 0, 0};
  // Compares shown areas, leaving out the height they share. A 32 x 20 cab at size 48 gives 1 * 1
  // * 32 for the whole and 2 * 2 * 21 = 84 for the body, so the body wins.
  if (cab.width >= kBodyLeft + kBodyWidth && body.scale * body.scale * body.width > f.scale * f.scale * f.width)
    f = body;
  if (f.scale == 0) {
    f.scale = 1;
    f.halve = true;
  }
  if (f.halve) {
    // Rounds up so an odd last column keeps its block: 21 columns become 11.
    f.shown_width = (f.width + 1) / 2;
    f.shown_height = (cab.height + 1) / 2;
  } else {
    f.shown_width = f.width * f.scale;
    f.shown_height = cab.height * f.scale;
  }
  return f;
}

assetc::Canvas icon_picture(const assetc::Sprite& cab, int size) {
  const Fit f = fit_for(cab, size);
  assetc::Canvas c(size, size, 0);
  const int x0 = (size - f.shown_width) / 2, y0 = (size - f.shown_height) / 2;
  for (int y = 0; y < f.shown_height; ++y)
    for (int x = 0; x < f.shown_width; ++x) {
      const uint8_t colour =
          f.halve ? block_colour(cab, f.left, f.width, x, y) : cab.at(f.left + x / f.scale, y / f.scale);
      c.set(x0 + x, y0 + y, colour);
    }
  return c;
}

std::vector<uint32_t> to_argb(const assetc::Canvas& c, const assetc::Palette& p) {
  std::vector<uint32_t> out(c.pixels.size());
  for (size_t i = 0; i < out.size(); ++i) out[i] = c.pixels[i] == 0 ? 0 : 0xFF000000u | rgb(p, c.pixels[i]);
  return out;
}

std::string icon_svg(const assetc::Sprite& cab, const assetc::Palette& p) {
  // The large size keeps the scale above zero for ordinary sprites; just the chosen columns are
  // used, as an SVG has no fixed pixel size.
  const Fit f = fit_for(cab, 1 << 16);
  const int side = std::max(f.width, cab.height);
  const int x0 = (side - f.width) / 2, y0 = (side - cab.height) / 2;
  // Runs of one colour along each row, gathered per colour.
  std::map<uint8_t, std::string> paths;
  for (int y = 0; y < cab.height; ++y)
    for (int x = 0; x < f.width;) {
      const uint8_t colour = cab.at(f.left + x, y);
      int run = 1;
      while (x + run < f.width && cab.at(f.left + x + run, y) == colour) ++run;
      if (colour != 0) {
        std::ostringstream d;
        // A run of 3 at column 4, row 2 becomes M4 2h3v1h-3z, a closed rectangle one unit high.
        d << 'M' << x0 + x << ' ' << y0 + y << 'h' << run << "v1h-" << run << 'z';
        paths[colour] += d.str();
      }
      x += run;
    }
  std::ostringstream svg;
  // The viewBox counts sprite pixels, while the nominal width and height give 8 units to each.
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << side * 8 << "\" height=\"" << side * 8
      << "\" viewBox=\"0 0 " << side << ' ' << side << "\" shape-rendering=\"crispEdges\">\n";
  for (const auto& [colour, d] : paths) {
    char fill[8];
    std::snprintf(fill, sizeof fill, "#%06x", rgb(p, colour));
    svg << "<path fill=\"" << fill << "\" d=\"" << d << "\"/>\n";
  }
  svg << "</svg>\n";
  return svg.str();
}

}  // namespace icons
