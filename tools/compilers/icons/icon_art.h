// The game's icon, drawn from a cab sprite: square pictures of any size,
// pixels scaled by whole multiples on a transparent ground, and an SVG of
// pixel rectangles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/compilers/assetc/image.h"
#include "tools/compilers/assetc/sprites.h"

namespace icons {

// The columns of a cab sprite that hold its body; the rotor uses the rest.
inline constexpr int kBodyLeft = 5, kBodyWidth = 21;

// What part of the sprite a size shows, and how: each sprite pixel becomes
// `scale` x `scale` pixels, or, with `halve`, each 2 x 2 block one pixel.
struct Fit {
  int left = 0, width = 0;  // the columns shown
  int scale = 1;
  bool halve = false;
  int shown_width = 0, shown_height = 0;  // in icon pixels
};

Fit fit_for(const assetc::Sprite& cab, int size);

// A size x size picture of colour indices, 0 transparent, the cab centred.
assetc::Canvas icon_picture(const assetc::Sprite& cab, int size);

// 0xAARRGGBB pixels through the game palette (6-bit), colour 0 transparent.
std::vector<uint32_t> to_argb(const assetc::Canvas& c, const assetc::Palette& p);

// A square SVG, one path of pixel rectangles per colour.
std::string icon_svg(const assetc::Sprite& cab, const assetc::Palette& p);

}  // namespace icons
