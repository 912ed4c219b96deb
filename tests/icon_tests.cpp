// The icons drawn from the yellow cab: sizes, whole-multiple scaling on a
// transparent ground, the SVG's pixel rectangles, and the RGBA PNG writer.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "codec/png_writer.h"
#include "tools/compilers/assetc/palette.h"
#include "tools/compilers/assetc/sprites.h"
#include "tools/compilers/icons/icon_art.h"

namespace {

namespace fs = std::filesystem;

// Index into the loaded sprite set. The crops, sizes and rows below are worked out for this one
// sprite, so another index would need new numbers; the first test asserts its 31 x 20 size.
constexpr int kYellowCab = 218;

struct Art {
  assetc::SpriteSet sprites;
  assetc::Palette palette{};
};

// Loads the palette and sprites on first use and hands every later caller the same object, which
// is never freed. A failed load is recorded against whichever test called first; the object is
// still returned, with whatever was read by then.
const Art& art() {
  static Art* a = [] {
    auto* out = new Art;
    std::string error;
    const fs::path dir = SKYFARE_GENERATED_ART;
    if (!assetc::read_game_palette(dir / "palette.txt", out->palette, error) ||
        !assetc::read_sprite_sources(dir / "sprites", out->sprites, error))
      ADD_FAILURE() << error;
    return out;
  }();
  return *a;
}

const assetc::Sprite& cab() { return art().sprites[kYellowCab]; }

// The columns of the cab shown: all 31, or the body's 21 (columns 5 to 25).
struct Crop {
  int left, width;
};
constexpr Crop kWhole{0, 31}, kBody{5, 21};

struct Bounds {
  // Starts inverted, so the first drawn pixel sets all four edges through min and max. With
  // nothing drawn, x1 stays -1, which is what empty() looks for.
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // inclusive
  bool empty() const { return x1 < 0; }
};

// Scans a w x h area through the callable, so the same code measures a crop of the sprite and a
// finished icon. Colour 0 counts as not drawn.
template <typename At>
Bounds drawn_bounds(int w, int h, At at) {
  Bounds b;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (at(x, y) != 0) {
        b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y), b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
      }
  return b;
}

// Each size: which part of the cab it shows and how many icon pixels a
// sprite pixel becomes. Below the body's width the whole cab is halved.
struct SizeCase {
  int size;
  Crop crop;
  int scale;
};
// Each scale is the largest at which the crop's width still fits: at 64 the body takes 21 * 3 = 63
// columns, at 48 it takes 42, since 63 would be too wide. At 32 the doubled body (42) does not
// fit, but the whole cab (31) does. Size 16 is halved instead and has its own test.
const SizeCase kSizes[] = {
    {22, kBody, 1}, {24, kBody, 1}, {32, kWhole, 1}, {48, kBody, 2}, {64, kBody, 3}, {128, kBody, 6}, {256, kBody, 12},
};

TEST(Icons, EachSizeIsTheCabScaledByAWholeMultipleCentredOnATransparentSquare) {
  ASSERT_TRUE(cab().defined);
  ASSERT_EQ(cab().width, 31);
  ASSERT_EQ(cab().height, 20);
  for (const SizeCase& c : kSizes) {
    SCOPED_TRACE("size " + std::to_string(c.size));
    const assetc::Canvas icon = icons::icon_picture(cab(), c.size);
    ASSERT_EQ(icon.width, c.size);
    ASSERT_EQ(icon.height, c.size);
    const int w = c.crop.width * c.scale, h = cab().height * c.scale;
    ASSERT_LE(w, c.size);
    ASSERT_LE(h, c.size);
    // Where the picture lies: what the shown columns' own drawn pixels give,
    // scaled and centred (margins equal, or one more on the right and bottom).
    const Bounds src =
        drawn_bounds(c.crop.width, cab().height, [&](int x, int y) { return cab().at(c.crop.left + x, y); });
    // Integer division leaves an odd spare pixel on the right or bottom. At size 64 the picture is
    // 63 x 60, so x0 is 0 with one free column on the right, and y0 is 2.
    const int x0 = (c.size - w) / 2, y0 = (c.size - h) / 2;
    EXPECT_LE(std::abs((c.size - w - x0) - x0), 1);
    EXPECT_LE(std::abs((c.size - h - y0) - y0), 1);
    const Bounds got = drawn_bounds(c.size, c.size, [&](int x, int y) { return icon.at(x, y); });
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.x0, x0 + src.x0 * c.scale);
    EXPECT_EQ(got.y0, y0 + src.y0 * c.scale);
    // Bounds are inclusive, so the last drawn source column ends one pixel before the next column
    // would start: at scale 3, source column 20 covers offsets 60 to 62.
    EXPECT_EQ(got.x1, x0 + (src.x1 + 1) * c.scale - 1);
    EXPECT_EQ(got.y1, y0 + (src.y1 + 1) * c.scale - 1);
    // Mismatches are counted and reported once per size; a check per pixel could print 65536
    // failures at size 256.
    int wrong = 0;
    for (int y = 0; y < c.size; ++y)
      for (int x = 0; x < c.size; ++x) {
        const bool inside = x >= x0 && x < x0 + w && y >= y0 && y < y0 + h;
        // Dividing the offset by the scale sends each scale x scale square to one sprite pixel.
        // Outside the picture the sprite is not consulted, as the offsets there would be negative
        // or past its edge.
        const uint8_t want = inside ? cab().at(c.crop.left + (x - x0) / c.scale, (y - y0) / c.scale) : 0;
        if (icon.at(x, y) != want) ++wrong;
      }
    EXPECT_EQ(wrong, 0) << "pixels that are not the cab's scaled by " << c.scale;
  }
}

TEST(Icons, AtSixteenPixelsEachPixelComesFromItsTwoByTwoBlock) {
  const assetc::Canvas icon = icons::icon_picture(cab(), 16);
  ASSERT_EQ(icon.width, 16);
  // 31 x 20 halved is 16 x 10, centred: rows 3 to 12.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      SCOPED_TRACE("pixel " + std::to_string(x) + "," + std::to_string(y));
      const uint8_t c = icon.at(x, y);
      if (y < 3 || y >= 13) {
        EXPECT_EQ(c, 0);
        continue;
      }
      std::map<uint8_t, int> block;
      int drawn = 0;
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          const int sx = 2 * x + dx, sy = 2 * (y - 3) + dy;
          // The cab's 31 columns are odd in number, so the block for x = 15 has only column 30;
          // both of its pixels must be drawn for the icon pixel to be.
          if (sx >= 31) continue;
          const uint8_t s = cab().at(sx, sy);
          if (s) ++block[s], ++drawn;
        }
      if (drawn < 2) {
        EXPECT_EQ(c, 0);
      } else {
        // Stops the test before block[c] below could insert a missing key into the map being
        // looped over. It also rejects colour 0, which is never counted.
        ASSERT_TRUE(block.count(c)) << "colour " << int(c) << " is not in its block";
        // Only a colour with a higher count is an error, so in a 2 to 2 tie either colour passes.
        for (const auto& [colour, n] : block) EXPECT_LE(n, block[c]) << "colour " << int(colour) << " is drawn more";
      }
    }
}

TEST(Icons, ArgbKeepsColourZeroTransparentAndExpandsSixBitColours) {
  assetc::Palette p{};
  p[3] = 63, p[4] = 32, p[5] = 0;  // colour 1
  assetc::Canvas c(2, 1, 0);
  c.set(1, 0, 1);
  const std::vector<uint32_t> argb = icons::to_argb(c, p);
  ASSERT_EQ(argb.size(), 2u);
  EXPECT_EQ(argb[0] >> 24, 0u);
  // 63 becomes 0xFF and 32 becomes 0x82. Merely multiplying by four would give 0xFC and 0x80, so
  // full white would never be reached.
  EXPECT_EQ(argb[1], 0xFFFF8200u);
}

// Cells filled by "Mx yhWv1h-Wz" rectangles, colour by colour.
std::map<std::pair<int, int>, std::string> svg_cells(const std::string& svg, std::string& view_box) {
  std::map<std::pair<int, int>, std::string> cells;
  std::smatch m;
  if (std::regex_search(svg, m, std::regex("viewBox=\"([^\"]*)\""))) view_box = m[1];
  const std::regex path("<path fill=\"(#[0-9a-f]{6})\" d=\"([^\"]*)\"/>");
  const std::regex rect("M(\\d+) (\\d+)h(\\d+)v1h-(\\d+)z");
  for (auto p = std::sregex_iterator(svg.begin(), svg.end(), path); p != std::sregex_iterator(); ++p) {
    const std::string fill = (*p)[1], d = (*p)[2];
    size_t matched = 0;
    for (auto r = std::sregex_iterator(d.begin(), d.end(), rect); r != std::sregex_iterator(); ++r) {
      matched += (*r).length();
      const int x = std::stoi((*r)[1]), y = std::stoi((*r)[2]), w = std::stoi((*r)[3]);
      // The path must go back as far as it went out, or it is no closed rectangle. "M2 3h4v1h-4z"
      // fills cells 2 to 5 of row 3.
      EXPECT_EQ(w, std::stoi((*r)[4]));
      for (int i = 0; i < w; ++i) EXPECT_TRUE(cells.emplace(std::make_pair(x + i, y), fill).second) << "cell twice";
    }
    // The iterator skips text that does not match, so only the summed match lengths show that
    // nothing else stands in the path.
    EXPECT_EQ(matched, d.size()) << "a path that is not all pixel rectangles";
  }
  return cells;
}

TEST(Icons, TheSvgIsTheBodyCropInPixelRectanglesOnASquare) {
  const std::string svg = icons::icon_svg(cab(), art().palette);
  std::string view_box;
  const auto cells = svg_cells(svg, view_box);
  EXPECT_EQ(view_box, "0 0 21 21");
  size_t drawn = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 21; ++x) {
      const uint8_t c = cab().at(kBody.left + x, y);
      const auto it = cells.find({x, y});
      if (c == 0) {
        EXPECT_EQ(it, cells.end()) << x << "," << y << " drawn where the cab is transparent";
        continue;
      }
      ++drawn;
      ASSERT_NE(it, cells.end()) << x << "," << y << " missing";
      // Converting a single pixel through to_argb ties the SVG's colours to the icons' own palette
      // expansion; the mask drops alpha.
      const uint32_t rgb = icons::to_argb(assetc::Canvas(1, 1, c), art().palette)[0] & 0xFFFFFF;
      char want[8];
      std::snprintf(want, sizeof want, "#%06x", rgb);
      EXPECT_EQ(it->second, want) << x << "," << y;
    }
  // Every drawn cab pixel was found above, so equal counts rule out extra cells outside the 21 x
  // 20 area, such as in the square's empty bottom row.
  EXPECT_EQ(cells.size(), drawn);
}

// Reads a PNG back: its colour type and its pixels as 0xAARRGGBB.
bool read_png(const fs::path& path, int& colour_type, int& w, int& h, std::vector<uint32_t>& argb) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // With no error handlers given, libpng reports a failure by jumping back here, so this must be
  // set before the reading calls that follow.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  w = static_cast<int>(png_get_image_width(png, info));
  h = static_cast<int>(png_get_image_height(png, info));
  colour_type = png_get_color_type(png, info);
  const size_t channels = png_get_channels(png, info);
  std::vector<png_byte> row(png_get_rowbytes(png, info));
  argb.clear();
  for (int y = 0; y < h; ++y) {
    png_read_row(png, row.data(), nullptr);
    for (int x = 0; x < w; ++x) {
      const png_byte* p = &row[x * channels];
      // No conversions are requested from libpng, so this expects 8-bit RGB or RGBA rows.
      // Three-channel pixels are given full alpha.
      const uint32_t a = channels == 4 ? p[3] : 0xFF;
      argb.push_back(a << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return true;
}

TEST(Icons, RgbaPngKeepsAlphaAndRgbPngDropsIt) {
  const fs::path dir = fs::temp_directory_path() / ("icon_tests_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::vector<uint32_t> pixels = {0x00000000u, 0xFF102030u, 0x80405060u, 0xFFFFFFFFu};
  int type = 0, w = 0, h = 0;
  std::vector<uint32_t> back;
  ASSERT_TRUE(codec::write_png_rgba(dir / "a.png", pixels.data(), 2, 2));
  ASSERT_TRUE(read_png(dir / "a.png", type, w, h, back));
  EXPECT_EQ(type, PNG_COLOR_TYPE_RGBA);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 2);
  // The half-transparent 0x80405060 must return unchanged, so its colour may not be multiplied by
  // alpha.
  EXPECT_EQ(back, pixels);
  ASSERT_TRUE(codec::write_png(dir / "b.png", pixels.data(), 2, 2));
  ASSERT_TRUE(read_png(dir / "b.png", type, w, h, back));
  EXPECT_EQ(type, PNG_COLOR_TYPE_RGB);
  // The fully transparent pixel comes back as opaque black, its alpha supplied by read_png; the
  // next check shows that colour is not blended either.
  EXPECT_EQ(back[0], 0xFF000000u);
  EXPECT_EQ(back[2], 0xFF405060u);
  // The parent directory does not exist, so the writer must report failure and not create it.
  EXPECT_FALSE(codec::write_png_rgba(dir / "missing" / "c.png", pixels.data(), 2, 2));
  fs::remove_all(dir);
}

}  // namespace
