// Indexed pictures and PNG output for the asset compiler's previews.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace assetc {

using Palette = std::array<uint8_t, 768>;  // 6-bit red, green, blue

struct Canvas {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // colour indices
  Canvas(int w, int h, uint8_t fill = 0) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
  void set(int x, int y, uint8_t c) {
    if (x >= 0 && y >= 0 && x < width && y < height) pixels[static_cast<size_t>(y) * width + x] = c;
  }
  uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Writes the canvas through the palette, each pixel scaled up `scale` times.
bool write_png(const std::filesystem::path& path, const Canvas& c, const Palette& p, int scale, std::string& error);

// Small digits and capitals for labels on contact sheets (3 x 5 pixels, 4 apart).
void draw_label(Canvas& c, int x, int y, const std::string& text, uint8_t colour);

}  // namespace assetc
