/*
 * Turns a picture of 32-bit pixels into a PNG file with libpng, one row at a time. Both public
 * functions go through write() and differ only in whether a pixel gives three bytes or four. After
 * a false result a partly written file can remain.
 */
#include "codec/png_writer.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace codec {

namespace {

bool write(const std::filesystem::path& path, const uint32_t* pixels, int width, int height, bool alpha) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports an error in the calls below by jumping back to this setjmp, so it takes the
  // same branch as a failed creation.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const int channels = alpha ? 4 : 3;
  std::vector<png_byte> row(static_cast<size_t>(width) * channels);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t p = pixels[y * width + x];
      png_byte* out = &row[static_cast<size_t>(x) * channels];
      // The top byte is alpha: 0x80FF4020 gives FF 40 20, then 80 in an RGBA row.
      out[0] = static_cast<png_byte>(p >> 16);
      out[1] = static_cast<png_byte>(p >> 8);
      out[2] = static_cast<png_byte>(p);
      if (alpha) out[3] = static_cast<png_byte>(p >> 24);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may be written only here, so a failed close counts as a failed write.
  return std::fclose(f) == 0;
}

}  // namespace

bool write_png(const std::filesystem::path& path, const uint32_t* pixels, int width, int height) {
  return write(path, pixels, width, height, false);
}

bool write_png_rgba(const std::filesystem::path& path, const uint32_t* pixels, int width, int height) {
  return write(path, pixels, width, height, true);
}

}  // namespace codec
