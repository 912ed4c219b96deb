/*
 * Writes a canvas of palette indices as an RGB PNG, enlarged by a whole factor, and draws small
 * text labels into such a canvas. Labels are drawn in canvas pixels, so one drawn before writing
 * is enlarged with the picture.
 */
#include "tools/assetc/image.h"

#include <png.h>

#include <cctype>
#include <cstdio>

namespace assetc {

bool write_png(const std::filesystem::path& path, const Canvas& c, const Palette& p, int scale, std::string& error) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = "cannot write " + path.string();
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // The null tests come first because png_jmpbuf needs a valid structure. Errors that libpng
  // raises later also arrive here, and the cleanup accepts whichever pointers are still null.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    error = "PNG error writing " + path.string();
    return false;
  }
  png_init_io(png, f);
  const int w = c.width * scale, h = c.height * scale;
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<size_t>(w) * 3);
  // Widens six bits to eight by repeating the top two bits at the bottom, so 63 becomes 255 and 0
  // stays 0; a plain shift would stop at 252.
  auto expand = [](uint8_t v) { return static_cast<png_byte>((v & 0x3F) << 2 | (v & 0x3F) >> 4); };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Whole-number division repeats each source pixel: at scale 3, output columns 0 to 2 read
      // column 0. The scale must be at least 1.
      const uint8_t i = c.at(x / scale, y / scale);
      for (int k = 0; k < 3; ++k) row[static_cast<size_t>(x) * 3 + k] = expand(p[i * 3 + k]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered data may reach the disk only on closing, so a full disk can first show here.
  if (std::fclose(f) != 0) {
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
    // Lower case shares the capitals' glyphs. The inner cast keeps bytes above 127 from reaching
    // toupper as negative values.
    const auto u = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(ch)));
    if (u >= '0' && u <= '9') rows = kDigits[u - '0'];
    if (u >= 'A' && u <= 'Z') rows = kLetters[u - 'A'];
    if (rows) {
      for (int r = 0; r < 5; ++r)
        for (int b = 0; b < 3; ++b)
          if (rows[r] & (4 >> b)) c.set(x + b, y + r, colour);
    }
    // Three columns and a gap. Characters without a glyph advance too, so they leave a blank.
    x += 4;
  }
}

}  // namespace assetc
