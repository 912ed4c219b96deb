/*
 * Reads the game palette from lines of an index and three 6-bit components, then completes it.
 * Underwater colours the file leaves out are derived from their dry counterparts, and the colours
 * reserved as black must not be listed at all.
 */
#include "tools/compilers/assetc/palette.h"

#include <algorithm>
#include <sstream>

#include "assets/palette_format.h"
#include "tools/compilers/assetc/source_text.h"

namespace assetc {

namespace pal = assets::palette;

void underwater_shade(const uint8_t* rgb, uint8_t* out) {
  // Darker, greener and bluer, as seen through water.
  out[0] = static_cast<uint8_t>(rgb[0] * 3 / 10);
  // Integer arithmetic, rounded down: a green of 63 gives 37 + 6 = 43. Black becomes 0, 6, 20, so
  // even it takes on a tint.
  out[1] = static_cast<uint8_t>(std::min(63, rgb[1] * 6 / 10 + 6));
  out[2] = static_cast<uint8_t>(std::min(63, rgb[2] * 6 / 10 + 20));
}

bool read_game_palette(const std::filesystem::path& file, Palette& out, std::string& error) {
  SourceLines src(file, SourceLines::Comments::kAnywhere);
  if (!src.open(error)) return false;
  out.fill(0);
  bool given[pal::kGameColours] = {};
  std::string line;
  while (src.next(line)) {
    std::istringstream words(line);
    int index = 0, r = 0, g = 0, b = 0;
    if (!(words >> index)) continue;
    std::string extra;
    if (!(words >> r >> g >> b) || index < 0 || index >= pal::kGameColours || r < 0 || r > 63 || g < 0 || g > 63 ||
        b < 0 || b > 63) {
      return src.fail(error, "expected INDEX R G B (0-127, 0-63)");
    }
    if (given[index]) {
      return src.fail(error, "colour " + std::to_string(index) + " given twice");
    }
    given[index] = true;
    out[index * 3] = static_cast<uint8_t>(r);
    out[index * 3 + 1] = static_cast<uint8_t>(g);
    out[index * 3 + 2] = static_cast<uint8_t>(b);
  }
  // Runs after the whole file is read, so line order does not matter and an underwater colour
  // given explicitly is kept.
  for (int c = 0; c < pal::kShaded; ++c) {
    if (!given[pal::kUnderwater + c]) underwater_shade(&out[c * 3], &out[(pal::kUnderwater + c) * 3]);
  }
  // Listing one of these fails even with the value 0 0 0; they stay black from the fill above.
  for (int c = pal::kBlack; c < pal::kGameColours; ++c) {
    if (given[c]) {
      return src.fail_file(error, "colours 96 to 127 are black");
    }
  }
  return true;
}

}  // namespace assetc
