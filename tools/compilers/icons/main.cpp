// skyfare-icons: the game's icons from its cab sprite, as hicolor PNGs in
// each size and a scalable SVG, for installing.
//
//   skyfare-icons --assets DIR --sprite N --name NAME --out DIR SIZE...
//
// DIR holds palette.txt and sprites/: the generated art (generated/art in the build).
// Writes OUT/SIZExSIZE/apps/NAME.png for each size and OUT/scalable/apps/NAME.svg.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "codec/png_writer.h"
#include "tools/compilers/assetc/palette.h"
#include "tools/compilers/assetc/sprites.h"
#include "tools/compilers/icons/icon_art.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: skyfare-icons --assets DIR --sprite N --name NAME --out DIR SIZE...\n");
  return 2;
}

int fail(const std::string& why) {
  std::fprintf(stderr, "skyfare-icons: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path assets, out;
  std::string name;
  int sprite = -1;
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool has_value = i + 1 < argc;
    if (a == "--assets" && has_value) {
      assets = argv[++i];
    } else if (a == "--out" && has_value) {
      out = argv[++i];
    } else if (a == "--name" && has_value) {
      name = argv[++i];
    } else if (a == "--sprite" && has_value) {
      sprite = std::atoi(argv[++i]);
    } else if (!a.empty() && a[0] != '-') {
      const int size = std::atoi(a.c_str());
      if (size < 1 || size > 1024) return fail("bad size " + a);
      sizes.push_back(size);
    } else {
      return usage();
    }
  }
  if (assets.empty() || out.empty() || name.empty() || sizes.empty()) return usage();
  if (sprite < 0 || sprite >= assetc::kSpriteCount) return fail("no sprite number " + std::to_string(sprite));

  std::string error;
  assetc::Palette palette{};
  if (!assetc::read_game_palette(assets / "palette.txt", palette, error)) return fail(error);
  static assetc::SpriteSet sprites;
  if (!assetc::read_sprite_sources(assets / "sprites", sprites, error)) return fail(error);
  const assetc::Sprite& cab = sprites[static_cast<size_t>(sprite)];
  if (!cab.defined || cab.width == 0) return fail("sprite " + std::to_string(sprite) + " is not defined");

  std::error_code ec;
  for (int size : sizes) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path dir = out / folder / "apps";
    std::filesystem::create_directories(dir, ec);
    if (ec) return fail("cannot make " + dir.string() + ": " + ec.message());
    const std::vector<uint32_t> argb = icons::to_argb(icons::icon_picture(cab, size), palette);
    const std::filesystem::path file = dir / (name + ".png");
    if (!codec::write_png_rgba(file, argb.data(), size, size)) return fail("cannot write " + file.string());
  }
  const std::filesystem::path dir = out / "scalable" / "apps";
  std::filesystem::create_directories(dir, ec);
  if (ec) return fail("cannot make " + dir.string() + ": " + ec.message());
  const std::filesystem::path file = dir / (name + ".svg");
  std::ofstream svg(file);
  svg << icons::icon_svg(cab, palette);
  svg.close();
  if (!svg) return fail("cannot write " + file.string());
  return 0;
}
