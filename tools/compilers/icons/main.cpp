// skyfare-icons: the game's icons from its cab sprite, as hicolor PNGs in
// each size and a scalable SVG, for installing.
//
//   skyfare-icons --assets DIR --sprite N --name NAME --out DIR SIZE...
//
// DIR holds palette.txt and sprites/: the generated art (generated/art in the build).
// Writes OUT/SIZExSIZE/apps/NAME.png for each size and OUT/scalable/apps/NAME.svg.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "cli/options.h"
#include "codec/png_writer.h"
#include "tools/compilers/assetc/palette.h"
#include "tools/compilers/assetc/sprites.h"
#include "tools/compilers/icons/icon_art.h"

namespace {

// Returns the exit status, so main can report and leave in one statement.
int fail(const std::string& why) {
  std::fprintf(stderr, "skyfare-icons: %s\n", why.c_str());
  return 1;
}

}  // namespace

// Arguments, palette and sprite are checked before the first folder is made, so bad input leaves
// no output. A later write failure keeps the icons already written.
int main(int argc, char** argv) {
  std::filesystem::path assets, out;
  std::string name;
  int sprite = -1;
  std::vector<std::string> size_words;
  cli::Options o("skyfare-icons",
                 "The game's icons from its cab sprite: OUT/SIZExSIZE/apps/NAME.png for each size\n"
                 "and OUT/scalable/apps/NAME.svg.");
  o.path("--assets", "DIR", "the sources, for the palette and the sprites", assets).required();
  o.number("--sprite", "N", "the sprite to draw", sprite).required();
  o.text("--name", "NAME", "the icons' file name", name).required();
  o.path("--out", "DIR", "where the icon folders go", out).required();
  // Sizes are collected as words and parsed after the options, so that an error can quote the word
  // as typed.
  o.operands("SIZE", "an icon's width and height in pixels", [&size_words](std::string_view v) {
     size_words.emplace_back(v);
     return std::string();
   }).required();
  // A value here is the exit status to end with; without one the run goes on.
  if (const std::optional<int> status = o.parse(argc, argv)) return *status;
  if (sprite < 0 || sprite >= assetc::kSpriteCount) return fail("no sprite number " + std::to_string(sprite));
  std::vector<int> sizes;
  for (const std::string& word : size_words) {
    // The bounds also make the narrowing to int below lossless.
    const std::optional<int64_t> size = cli::Whole{1, 1024}.parse(word);
    if (!size) return fail("bad size " + word + " (" + cli::Whole{1, 1024}.wanted() + ")");
    sizes.push_back(static_cast<int>(*size));
  }

  std::string error;
  assetc::Palette palette{};
  if (!assetc::read_game_palette(assets / "palette.txt", palette, error)) return fail(error);
  // Static storage keeps the array of kSpriteCount sprites off the stack.
  static assetc::SpriteSet sprites;
  if (!assetc::read_sprite_sources(assets / "sprites", sprites, error)) return fail(error);
  const assetc::Sprite& cab = sprites[static_cast<size_t>(sprite)];
  // fit_for divides by the width, so a sprite of zero width must stop here.
  if (!cab.defined || cab.width == 0) return fail("sprite " + std::to_string(sprite) + " is not defined");

  std::error_code ec;
  for (int size : sizes) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path dir = out / folder / "apps";
    // An existing folder is not an error, though the call then returns false; this is why `ec` is
    // tested and not the result.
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
  // Closing flushes the buffered text, so the test below also catches errors that appear only
  // then, such as a full disk. It covers a failed open too, because the stream stays in its failed
  // state.
  svg.close();
  if (!svg) return fail("cannot write " + file.string());
  return 0;
}
