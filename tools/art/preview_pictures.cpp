// Renders the four start-up pictures to PNG files as a 4:3 screen shows them
// (each pixel 2 wide and 2.4 tall, nearest): preview_pictures OUTPUT_DIR
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/art/pictures.h"

namespace {

constexpr int kOutW = 640, kOutH = 480;

bool write_png(const std::string& path, const art::Picture& pic) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports an error in a later write call by jumping back to this setjmp, which then
  // returns non-zero. One branch thus cleans up after both a failed setup and a failed write.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, kOutW, kOutH, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(kOutW * 3);
  for (int y = 0; y < kOutH; ++y) {
    // Integer division repeats source rows in a 3, 2, 3, 2, 2 pattern, 2.4 on average: y 0 to 2
    // read row 0, y 3 and 4 read row 1, and y 479 reads row 199.
    const int sy = y * 200 / kOutH;
    for (int x = 0; x < kOutW; ++x) {
      const int c = pic.pixels[sy * 320 + x / 2];
      for (int k = 0; k < 3; ++k) {
        const int v = c > 216 ? 0 : pic.palette[c * 3 + k];  // 217..255 show black
        // Multiplying before dividing keeps the precision: 63 becomes 255 and 32 becomes 129.
        row[x * 3 + k] = static_cast<png_byte>(v * 255 / 63);
      }
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
    return 2;
  }
  // Stops at the first failure with exit code 1, leaving earlier files in place. The output
  // directory must already exist, since fopen does not create it.
  for (int n = 1; n <= 4; ++n) {
    const std::string path = std::string(argv[1]) + "/startup_" + std::to_string(n) + ".png";
    if (!write_png(path, art::startup_picture(n))) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%s\n", path.c_str());
  }
  return 0;
}
