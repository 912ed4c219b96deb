/*
 * Turns an indexed canvas into a PNG and stamps tiny labels onto one. A label is drawn as colour
 * indices, so it has to be on the canvas before write_png reads it, and it then goes through the
 * same palette and scaling as the picture.
 */
#include "tools/compilers/assetc/image.h"

#include <cctype>
#include <vector>

#include "codec/png_writer.h"

namespace assetc {

bool write_png(const std::filesystem::path& path, const Canvas& c, const Palette& p, int scale, std::string& error) {
  const int w = c.width * scale, h = c.height * scale;
  std::vector<uint32_t> argb(static_cast<size_t>(w) * h);
  // Repeats the top two of the 6 bits at the bottom: 63 becomes 252 | 3 = 255, where a plain shift
  // would stop at 252.
  auto expand = [](uint8_t v) { return static_cast<uint32_t>((v & 0x3F) << 2 | (v & 0x3F) >> 4); };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Integer division repeats pixels: at scale 3, output columns 0 to 2 read canvas column 0.
      const uint8_t i = c.at(x / scale, y / scale);
      argb[static_cast<size_t>(y) * w + x] =
          0xFF000000u | expand(p[i * 3]) << 16 | expand(p[i * 3 + 1]) << 8 | expand(p[i * 3 + 2]);
    }
  if (!codec::write_png(path, argb.data(), w, h)) {
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}

void draw_label(Canvas& c, int x, int y, const std::string& text, uint8_t colour) {
  // 3 x 5 glyphs, one row of bits per entry (bit 2 = left column).
  static constexpr uint8_t kDigits[10][5] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7},
                                             {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 2, 2},
                                             {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};
  static constexpr uint8_t kLetters[26][5] = {
      {2, 5, 7, 5, 5}, {6, 5, 6, 5, 6}, {3, 4, 4, 4, 3}, {6, 5, 5, 5, 6}, {7, 4, 6, 4, 7}, {7, 4, 6, 4, 4},
      {3, 4, 5, 5, 3}, {5, 5, 7, 5, 5}, {7, 2, 2, 2, 7}, {1, 1, 1, 5, 2}, {5, 5, 6, 5, 5}, {4, 4, 4, 4, 7},
      {5, 7, 7, 5, 5}, {6, 5, 5, 5, 5}, {2, 5, 5, 5, 2}, {6, 5, 6, 4, 4}, {2, 5, 5, 6, 3}, {6, 5, 6, 5, 5},
      {3, 4, 2, 1, 6}, {7, 2, 2, 2, 2}, {5, 5, 5, 5, 7}, {5, 5, 5, 5, 2}, {5, 5, 7, 7, 5}, {5, 5, 2, 5, 5},
      {5, 5, 2, 2, 2}, {7, 1, 2, 4, 7}};
  for (char ch : text) {
    const uint8_t* rows = nullptr;
    const auto u = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(ch)));
    if (u >= '0' && u <= '9') rows = kDigits[u - '0'];
    if (u >= 'A' && u <= 'Z') rows = kLetters[u - 'A'];
    if (rows) {
      // Clear bits leave the background as it was, and Canvas::set drops pixels beyond the edges.
      for (int r = 0; r < 5; ++r)
        for (int b = 0; b < 3; ++b)
          if (rows[r] & (4 >> b)) c.set(x + b, y + r, colour);
    }
    // Characters without a glyph advance too, leaving a gap.
    x += 4;
  }
}

}  // namespace assetc
