/*
 * Reads sprites drawn as text, checks them and packs them into banks of pixels with a directory.
 * The sources fill one sprite set, indexed by sprite number, which the check, the packing and the
 * contact sheet then only read. Reading comes first; the check is a separate step that packing
 * does not run itself. Sprites that are undefined or have width 0 are passed over in all three.
 */
#include "tools/compilers/assetc/sprites.h"

#include <algorithm>
#include <map>
#include <sstream>

#include "assets/palette_format.h"
#include "tools/compilers/assetc/source_text.h"

namespace assetc {

namespace {

// Both ends of the range are included. A sprite in none of the ranges may have any size the reader
// accepts.
struct FixedSize {
  int first, last, width, height;
};
namespace sp = assets::sprite;
namespace pal = assets::palette;
// Sizes the program relies on.
constexpr FixedSize kFixedSizes[] = {
    {0, sp::kTiles - 1, sp::kTileWidth, sp::kTileHeight},
    {sp::kStripLeft, sp::kStripLeft, sp::kStripLeftWidth, sp::kStripHeight},
    {sp::kStripRight, sp::kStripRight, sp::kStripRightWidth, sp::kStripHeight},
    {sp::kTeamStripLeft, sp::kTeamStripLeft, sp::kStripLeftWidth, sp::kStripHeight},
    {sp::kTeamStripRight, sp::kTeamStripRight, sp::kStripRightWidth, sp::kStripHeight},
    {sp::kCab1Icons, sp::kLastSign, sp::kSignWidth, sp::kSignHeight},
    {sp::kSmallDigits, sp::kSmallDigits + 9, sp::kSmallDigitWidth, sp::kSmallDigitHeight},
    {sp::kLogoMiddle, sp::kLogoMiddle, sp::kLogoMiddleWidth, sp::kLogoMiddleHeight},
    {sp::kLogoLeft, sp::kLogoRight, sp::kLogoSideWidth, sp::kLogoSideHeight},
    {sp::kFirstCab, sp::kLastCab, sp::kCabWidth, sp::kCabHeight},
    {sp::kFirstTriopterus, sp::kLastTriopterus, sp::kTriopterusWidth, sp::kTriopterusHeight},
    {sp::kFirstGlyph, sp::kLastGlyph, sp::kGlyphWidth, sp::kGlyphHeight},
};

struct ColourRule {
  int first, last;
  const char* what;
};
// Sprites that may be drawn below the water line keep to the colours that
// have underwater shades: 1 to 31, or 128 to 152 for solid pixels.
constexpr ColourRule kTintedRanges[] = {{0, sp::kTiles - 1, "background tile"},
                                        {sp::kFirstCab, sp::kLastTriopterus, "figure"},
                                        {sp::kFirstGlyph, sp::kLastGlyph, "font glyph"}};

// The set is shared by all files, so a number can be defined once across them, and a mirror may
// use a sprite from a file read earlier. The legend belongs to this file alone.
bool read_file(const std::filesystem::path& path, SpriteSet& sprites, std::string& error) {
  // Comment lines start with '#'; pixel rows may hold any character.
  SourceLines src(path, SourceLines::Comments::kWholeLine);
  if (!src.open(error)) return false;
  std::map<char, int> legend;
  std::string line;
  auto fail = [&](const std::string& why) { return src.fail(error, why); };
  while (src.next(line)) {
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    if (verb == "legend") {
      std::string ch, colour;
      int c = 0;
      if (!(words >> ch >> colour) || ch.size() != 1 || !parse_int(colour, c) || c < 0 || c > 255)
        return fail("expected: legend CHAR COLOUR");
      // A character must be in the legend before the rows that use it. A later legend line for the
      // same character changes only the rows after it.
      legend[ch[0]] = c;
    } else if (verb == "sprite" || verb == "mirror" || verb == "empty") {
      std::string num_s, size_s;
      int n = 0;
      if (!(words >> num_s) || !parse_int(num_s, n) || n < 0 || n >= kSpriteCount)
        return fail("sprite number 0 to " + std::to_string(kSpriteCount - 1) + " expected");
      if (sprites[n].defined) return fail("sprite " + std::to_string(n) + " already defined at " + sprites[n].origin);
      Sprite s;
      s.defined = true;
      s.origin = src.where();
      if (verb == "mirror") {
        std::string src_s;
        // This number hides the reader of the same name within the block; fail() still reports
        // through the reader.
        int src = 0;
        if (!(words >> src_s) || !parse_int(src_s, src) || src < 0 || src >= kSpriteCount || !sprites[src].defined)
          return fail("mirror needs an earlier sprite number");
        const Sprite& o = sprites[src];
        s.width = o.width;
        s.height = o.height;
        s.pixels.resize(o.pixels.size());
        // Columns are taken from the far side: in a sprite 16 wide, column 0 of the copy is column
        // 15 of the original. The pixels are copied now, so the original must be complete.
        for (int y = 0; y < o.height; ++y)
          for (int x = 0; x < o.width; ++x) s.pixels[static_cast<size_t>(y) * s.width + x] = o.at(o.width - 1 - x, y);
        sprites[n] = std::move(s);
        continue;
      }
      // An empty sprite takes its number, so a second definition is refused, but it has no pixel
      // rows to read.
      if (verb == "empty") {
        sprites[n] = std::move(s);
        continue;
      }
      if (!(words >> size_s)) return fail("sprite size WxH expected");
      const auto xpos = size_s.find('x');
      // The upper limit of 255 lets width and height each fit in one byte of the directory.
      if (xpos == std::string::npos || !parse_int(size_s.substr(0, xpos), s.width) ||
          !parse_int(size_s.substr(xpos + 1), s.height) || s.width < 1 || s.width > 255 || s.height < 1 ||
          s.height > 255)
        return fail("sprite size WxH with 1 to 255 expected");
      s.pixels.reserve(static_cast<size_t>(s.width) * s.height);
      for (int row = 0; row < s.height; ++row) {
        // Rows are read raw because next() would skip a row that begins with '#' as a comment. For
        // the same reason no comment or blank line may stand between the rows.
        if (!src.next_raw(line)) return fail("sprite " + std::to_string(n) + " ends early");
        const std::string r = trim(line);
        if (static_cast<int>(r.size()) != s.width)
          return fail("row of " + std::to_string(r.size()) + " pixels, expected " + std::to_string(s.width));
        for (char ch : r) {
          const auto it = legend.find(ch);
          if (it == legend.end()) return fail(std::string("character '") + ch + "' is not in the legend");
          s.pixels.push_back(static_cast<uint8_t>(it->second));
        }
      }
      sprites[n] = std::move(s);
    } else {
      return fail("unknown line '" + verb + "'");
    }
  }
  return true;
}

}  // namespace

bool read_sprite_sources(const std::filesystem::path& dir, SpriteSet& sprites, std::string& error) {
  for (const auto& f : source_files(dir, ".spr")) {
    if (!read_file(f, sprites, error)) return false;
  }
  return true;
}

bool check_sprites(const SpriteSet& sprites, std::string& error) {
  for (int n = 0; n < kSpriteCount; ++n) {
    const Sprite& s = sprites[n];
    if (!s.defined || s.width == 0) continue;
    for (const FixedSize& f : kFixedSizes) {
      if (n >= f.first && n <= f.last && (s.width != f.width || s.height != f.height)) {
        error = s.origin + ": sprite " + std::to_string(n) + " must be " + std::to_string(f.width) + "x" +
                std::to_string(f.height);
        return false;
      }
    }
    for (const ColourRule& r : kTintedRanges) {
      if (n < r.first || n > r.last) continue;
      for (uint8_t c : s.pixels) {
        // Colour 0 is let through on its own. A colour such as 40 lies between the two permitted
        // ranges and is refused.
        if (c != 0 && !(c < pal::kShaded || (c >= pal::kSolid && c < pal::kFaded - pal::kUnderwater))) {
          error = s.origin + ": " + r.what + " " + std::to_string(n) + " uses colour " + std::to_string(c) +
                  ", which has no underwater shade (use 1 to 31 or 128 to 152)";
          return false;
        }
      }
    }
  }
  return true;
}

int bank_of(int sprite) { return assets::sprite_bank(sprite); }

// Each sprite has four directory bytes at n * 4: offset low, offset high, width, height. The
// offset counts from the start of the sprite's own bank, so a reader needs bank_of as well. After
// a 16x10 sprite at offset 0, the next one in that bank starts at 160, bytes A0 00. Skipped
// sprites keep four zeros.
bool build_sprite_blocks(const SpriteSet& sprites, SpriteBlocks& out, std::string& error) {
  out.directory.assign(kDirectoryRows * 4, 0);
  for (auto& b : out.banks) b.clear();
  for (int n = 0; n < kSpriteCount; ++n) {
    const Sprite& s = sprites[n];
    if (!s.defined || s.width == 0) continue;
    auto& bank = out.banks[bank_of(n)];
    const size_t offset = bank.size();
    // The end of the sprite is tested, not just its start, so every offset stored below fits in 16
    // bits.
    if (offset + static_cast<size_t>(s.width) * s.height > 65535) {
      error = s.origin + ": sprite bank " + std::to_string(bank_of(n)) + " would grow beyond 64 KiB";
      return false;
    }
    // Column by column, each column from the top.
    for (int x = 0; x < s.width; ++x)
      for (int y = 0; y < s.height; ++y) bank.push_back(s.at(x, y));
    out.directory[n * 4] = static_cast<uint8_t>(offset);
    out.directory[n * 4 + 1] = static_cast<uint8_t>(offset >> 8);
    out.directory[n * 4 + 2] = static_cast<uint8_t>(s.width);
    out.directory[n * 4 + 3] = static_cast<uint8_t>(s.height);
  }
  for (auto& b : out.banks) {
    if (b.empty()) b.push_back(0);  // no bank is empty, so every block has an address
  }
  return true;
}

// Works in two passes, since the canvas height is known only when all places are. `first` and
// `last` are both included and must be valid sprite numbers, as they index the set directly.
Canvas contact_sheet(const SpriteSet& sprites, int first, int last, int scale_hint) {
  (void)scale_hint;
  // Lay the sprites out in rows of at most 320 pixels, each with its number below.
  constexpr int kMaxWidth = 320, kGap = 4, kLabel = 7;
  struct Place {
    int n, x, y;
  };
  std::vector<Place> places;
  int x = kGap, y = kGap, row_height = 0;
  for (int n = first; n <= last; ++n) {
    const Sprite& s = sprites[n];
    if (!s.defined || s.width == 0) continue;
    // Narrow sprites still get 12 pixels, which leaves room for the number below.
    const int w = std::max(s.width, 12);
    // Three sprites 150 wide: the first two go at x 4 and 158; the third would start at 312 and
    // pass 320, so it opens a new row.
    if (x + w + kGap > kMaxWidth && x > kGap) {
      x = kGap;
      y += row_height + kLabel + kGap;
      row_height = 0;
    }
    places.push_back({n, x, y});
    x += w + kGap;
    row_height = std::max(row_height, s.height);
  }
  Canvas c(kMaxWidth, y + row_height + kLabel + kGap, 255);
  for (const Place& p : places) {
    const Sprite& s = sprites[p.n];
    for (int yy = 0; yy < s.height; ++yy)
      for (int xx = 0; xx < s.width; ++xx) {
        const uint8_t v = s.at(xx, yy);
        // Colour 0 is drawn as 254 while the sheet itself is filled with 255, so a sprite's full
        // rectangle can be told from the space around it.
        c.set(p.x + xx, p.y + yy, v == 0 ? 254 : v);
      }
    draw_label(c, p.x, p.y + s.height + 1, std::to_string(p.n), 253);
  }
  return c;
}

}  // namespace assetc
