// skyfare-assetc: compiles the sources in assets/ and the art the generators
// made from them (palette, sprites, tile maps) into the program's constant data
// blocks, written as one C++ source file; renders previews on request.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "assets/palette_format.h"
#include "assets/scene_lengths.h"
#include "assets/sprite_format.h"
#include "cli/options.h"
#include "codec/ice.h"
#include "tools/compilers/assetc/ice_pack.h"
#include "tools/compilers/assetc/image.h"
#include "tools/compilers/assetc/level_blocks.h"
#include "tools/compilers/assetc/palette.h"
#include "tools/compilers/assetc/scenes.h"
#include "tools/compilers/assetc/sounds.h"
#include "tools/compilers/assetc/sprites.h"
#include "tools/compilers/assetc/texts.h"
#include "tools/compilers/assetc/tilemaps.h"
#include "tools/generators/art/pictures.h"

namespace {

namespace sp = assets::sprite;

struct Options {
  std::filesystem::path assets = "assets";
  std::filesystem::path generated;  // the generated art: palette.txt, sprites/, tilemaps/
  std::filesystem::path out;
  std::filesystem::path sheets;
  std::filesystem::path scene_timeline;  // a script whose timeline to print, instead of compiling
  bool report = false;
};

struct Output {
  std::ostringstream code;
  std::vector<std::string> report;

  void block(const std::string& name, const std::vector<uint8_t>& bytes) {
    code << "namespace {\nalignas(4) const uint8_t k_" << name << "[" << bytes.size() << "] = {";
    for (size_t i = 0; i < bytes.size(); ++i) {
      if (i % 24 == 0) code << "\n";
      code << static_cast<int>(bytes[i]) << ",";
    }
    code << "\n};\n}  // namespace\n";
  }
  void define(const std::string& declaration, const std::string& name) {
    code << "const Block " << declaration << "{k_" << name << ", sizeof k_" << name << "};\n";
  }
};

bool fail(const std::string& message) {
  std::fprintf(stderr, "skyfare-assetc: %s\n", message.c_str());
  return false;
}

// Packs a block and checks that the program's decoder gives the data back.
bool pack(const std::string& what, const std::vector<uint8_t>& data, std::vector<uint8_t>& block, Output& out) {
  std::string error;
  auto packed = tools::pack_ice(data, &error);
  if (!packed) return fail(what + ": " + error);
  std::vector<uint8_t> check(data.size());
  int32_t end = -1;
  if (codec::unpack_ice(*packed, check, &end) != codec::IceResult::kOk || check != data || end != 11)
    return fail(what + ": packed block does not unpack to its data");
  block = std::move(*packed);
  char line[160];
  std::snprintf(line, sizeof line, "%-22s packed %6zu bytes, unpacked %6zu bytes", what.c_str(), block.size(),
                data.size());
  out.report.push_back(line);
  return true;
}

// What the steps make, kept for the steps after them and for the previews.
struct Compiled {
  assetc::Palette palette{};
  assetc::SpriteSet sprites;
  std::vector<art::Picture> pictures;
  std::vector<uint8_t> maps;
  std::vector<bool> maps_given;
  assetc::LevelBlocks levels;
};

bool compile_palette(const Options& opt, Compiled& c, Output& out) {
  std::string error;
  if (!assetc::read_game_palette(opt.generated / "palette.txt", c.palette, error)) return fail(error);
  out.block("game_palette", std::vector<uint8_t>(c.palette.begin(), c.palette.end()));
  out.define("game_palette", "game_palette");
  return true;
}

bool compile_sprites(const Options& opt, Compiled& c, Output& out) {
  std::string error;
  if (!assetc::read_sprite_sources(opt.generated / "sprites", c.sprites, error)) return fail(error);
  if (!assetc::check_sprites(c.sprites, error)) return fail(error);
  assetc::SpriteBlocks sprite_blocks;
  if (!assetc::build_sprite_blocks(c.sprites, sprite_blocks, error)) return fail(error);
  out.block("sprite_directory", sprite_blocks.directory);
  out.define("sprite_directory", "sprite_directory");
  for (int b = 0; b < assets::kSpriteBanks; ++b) {
    out.block("sprite_bank_" + std::to_string(b), sprite_blocks.banks[b]);
    char line[120];
    std::snprintf(line, sizeof line, "%-22s %6zu bytes", ("sprite bank " + std::to_string(b)).c_str(),
                  sprite_blocks.banks[b].size());
    out.report.push_back(line);
  }
  out.code << "const Block sprite_banks[" << assets::kSpriteBanks << "] = {";
  for (int b = 0; b < assets::kSpriteBanks; ++b)
    out.code << "{k_sprite_bank_" << b << ", sizeof k_sprite_bank_" << b << "},";
  out.code << "};\n";
  return true;
}

bool compile_pictures(const Options&, Compiled& c, Output& out) {
  for (int n = 1; n <= assets::kStartupPictures; ++n) {
    c.pictures.push_back(art::startup_picture(n));
    const auto& p = c.pictures.back();
    for (uint8_t colour : p.pixels) {
      if (colour >= assets::palette::kFaded)
        return fail("start-up picture " + std::to_string(n) + " uses colour " + std::to_string(colour) + " (0 to " +
                    std::to_string(assets::palette::kFaded - 1) + " only)");
    }
    std::vector<uint8_t> data(p.pixels.begin(), p.pixels.end());
    data.insert(data.end(), p.palette.begin(), p.palette.end());
    std::vector<uint8_t> block;
    if (!pack("start-up picture " + std::to_string(n), data, block, out)) return false;
    out.block("startup_picture_" + std::to_string(n), block);
  }
  out.code << "const Block startup_pictures[" << assets::kStartupPictures << "] = {";
  for (int n = 1; n <= assets::kStartupPictures; ++n)
    out.code << "{k_startup_picture_" << n << ", sizeof k_startup_picture_" << n << "},";
  out.code << "};\n";
  return true;
}

bool compile_tile_maps(const Options& opt, Compiled& c, Output& out) {
  std::string error;
  if (!assetc::build_tile_maps(opt.generated / "tilemaps", c.maps, c.maps_given, error)) return fail(error);
  std::vector<uint8_t> block;
  if (!pack("tile map archive", c.maps, block, out)) return false;
  out.block("tile_map_archive", block);
  out.define("tile_map_archive", "tile_map_archive");
  return true;
}

// Needs the sprites and the tile maps: the level rules look at each level's picture.
bool compile_levels(const Options& opt, Compiled& c, Output& out) {
  std::string error;
  assetc::LevelBlocks& levels = c.levels;
  const assetc::LevelArt art{&c.sprites, &c.maps, &c.maps_given};
  if (!assetc::build_levels(opt.assets / "levels", levels, error, &art)) {
    // One line for each rule a level breaks.
    std::istringstream lines(error);
    for (std::string line; std::getline(lines, line);) fail(line);
    return false;
  }
  for (const std::string& note : levels.notes) out.report.push_back("note: " + note);
  out.block("level_data", levels.image);
  out.define("level_data", "level_data");
  out.block("one_player_passwords", levels.one_player_passwords);
  out.define("one_player_passwords", "one_player_passwords");
  out.block("team_passwords", levels.team_passwords);
  out.define("team_passwords", "team_passwords");
  out.report.push_back("levels: " + std::to_string(levels.one_player_levels) + " in the one-player list, " +
                       std::to_string(levels.team_levels) + " in the team list, " +
                       std::to_string(levels.image.size()) + " bytes");
  return true;
}

bool compile_texts(const Options& opt, Compiled&, Output& out) {
  std::string error;
  std::vector<uint8_t> text;
  if (!assetc::build_credits(opt.assets / "texts" / "credits.txt", text, error)) return fail(error);
  out.block("credits", text);
  out.define("credits", "credits");
  if (!assetc::build_high_score_table(opt.assets / "texts" / "high_scores.txt", text, error)) return fail(error);
  out.block("built_in_high_scores", text);
  out.define("built_in_high_scores", "built_in_high_scores");
  return true;
}

// Sound blocks by name; one not written yet is empty (it then plays nothing). Each must
// match its row of the game's table.
bool compile_sounds(const Options& opt, Compiled&, Output& out) {
  std::string error;
  const auto library = opt.assets / "sounds" / "instruments.txt";
  assetc::InstrumentLibrary patches;
  if (std::filesystem::exists(library) && !assetc::read_instrument_library(library, patches, error)) return fail(error);
  for (const assets::SoundRow& row : assets::sound_table) {
    const auto file = opt.assets / "sounds" / (std::string(row.name) + ".txt");
    std::vector<uint8_t> block;
    char line[160];
    if (std::filesystem::exists(file)) {
      if (!assetc::compile_sound(file, block, error)) return fail(error);
      if (!assetc::check_sound_row(row, block, error)) return fail(error);
      assetc::SoundFacts f;
      assetc::read_sound_facts(block, f, error);
      std::snprintf(line, sizeof line, "%-22s voices %d  bpm %6.2f  beats %6.2f  seconds %6.2f  %6zu bytes", row.name,
                    f.voices, f.bpm(), f.ticks / 420.0, f.seconds(), block.size());
    } else {
      std::snprintf(line, sizeof line, "%-22s empty", row.name);
    }
    out.report.push_back(line);
    block.push_back(0);  // a trailing byte keeps empty blocks addressable; readers stop at the end event
    out.block(row.name, block);
    out.code << "const Block " << row.name << "{k_" << row.name << ", sizeof k_" << row.name << " - 1};\n";
  }
  return true;
}

// Scene scripts, checked against what the program expects of each; a scene
// without a source file gets a script without actors.
bool compile_scenes(const Options& opt, Compiled& c, Output& out) {
  std::string error;
  std::vector<int> widths(c.sprites.size());
  for (size_t i = 0; i < widths.size(); ++i) widths[i] = c.sprites[i].defined ? c.sprites[i].width : 0;
  for (const assets::SceneLength& want : assets::scene_lengths) {
    const auto file = opt.assets / "scenes" / (std::string(want.name) + ".txt");
    std::vector<uint8_t> block = {0xFF, 0xFF};
    assetc::SceneSummary got;
    if (std::filesystem::exists(file)) {
      if (!assetc::compile_scene(file, block, error, &got, &widths)) return fail(error);
      if (!assetc::check_scene_length(file.filename().string(), want, got, error)) return fail(error);
    }
    std::string line = std::string("scene ") + want.name + ": ";
    line += got.actors == 0
                ? "no script yet"
                : std::to_string(got.actors) + " actors, " + std::to_string(got.frames) + " frames" +
                      (got.fade_trigger_frame ? ", fade trigger at " + std::to_string(got.fade_trigger_frame)
                                              : std::string()) +
                      ", " + std::to_string(block.size()) + " bytes";
    out.report.push_back(line);
    out.block(want.name, block);
    out.define(want.name, want.name);
  }
  return true;
}

// Only a changed file is rewritten, so that an unchanged result rebuilds nothing.
bool write_if_changed(const std::filesystem::path& path, const std::string& text) {
  std::ifstream old(path, std::ios::binary);
  std::stringstream old_text;
  old_text << old.rdbuf();
  if (old && old_text.str() == text) return true;
  const auto temp = path.string() + ".tmp";
  std::ofstream f(temp, std::ios::binary);
  f << text;
  f.close();
  if (!f) return fail("cannot write " + temp);
  std::filesystem::rename(temp, path);
  return true;
}

// Contact sheets of the sprite banks, with a label colour, a transparent and a ground colour.
bool draw_sprite_sheets(const std::filesystem::path& dir, const Compiled& c) {
  std::string error;
  assetc::Palette sheet_palette = c.palette;
  for (int colour = 0; colour < 128; ++colour)
    for (int k = 0; k < 3; ++k) sheet_palette[(128 + colour) * 3 + k] = c.palette[colour * 3 + k];
  const uint8_t marks[3][3] = {{63, 63, 0}, {20, 20, 24}, {32, 32, 36}};  // label, transparent, ground
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) sheet_palette[(253 + i) * 3 + k] = marks[i][k];
  const struct {
    const char* name;
    int first, last;
  } sheets[] = {{"tiles", 0, sp::kTiles - 1},
                {"status", sp::kStripLeft, sp::kSmallDigits + 9},
                {"logo", sp::kLogoMiddle, sp::kLogoRight},
                {"figures", sp::kFirstCab, sp::kFirstTriopterus - 1},
                {"triopterus", sp::kFirstTriopterus, sp::kLastTriopterus},
                {"font", sp::kFirstGlyph, sp::kLastGlyph}};
  for (const auto& s : sheets) {
    const assetc::Canvas sheet = assetc::contact_sheet(c.sprites, s.first, s.last, 3);
    if (!assetc::write_png(dir / (std::string("sprites_") + s.name + ".png"), sheet, sheet_palette, 3, error))
      return fail(error);
  }
  return true;
}

bool draw_pictures(const std::filesystem::path& dir, const Compiled& c) {
  std::string error;
  for (size_t n = 0; n < c.pictures.size(); ++n) {
    assetc::Canvas canvas(320, 200);
    canvas.pixels.assign(c.pictures[n].pixels.begin(), c.pictures[n].pixels.end());
    assetc::Palette p{};
    std::copy(c.pictures[n].palette.begin(), c.pictures[n].palette.end(), p.begin());
    if (!assetc::write_png(dir / ("startup_picture_" + std::to_string(n + 1) + ".png"), canvas, p, 2, error))
      return fail(error);
  }
  return true;
}

// Tile maps as they look on the play screen: solid colours 128 to 255 show as
// 0 to 127, as the game loads them.
assetc::Palette screen_palette(const Compiled& c) {
  assetc::Palette p = c.palette;
  std::copy_n(c.palette.begin(), 3 * assets::palette::kGameColours, p.begin() + 3 * assets::palette::kSolid);
  return p;
}

// The level picture, with the numbers of tiles that have no picture yet.
assetc::Canvas draw_map(const Compiled& c, int m) {
  assetc::Canvas canvas = assetc::draw_level_picture(c.sprites, c.maps, m);
  for (int r = 0; r < assets::kMapRows; ++r)
    for (int col = 0; col < assets::kMapColumns; ++col) {
      const int t = c.maps[assets::map_offset(m) + r * assets::kMapColumns + col];
      const assetc::Sprite& s = c.sprites[t];
      if (!s.defined || s.width == 0)
        assetc::draw_label(canvas, col * sp::kTileWidth + 1, r * sp::kTileHeight + 3, std::to_string(t), 254);
    }
  return canvas;
}

// Each map on its own, and all of them on one sheet, ten to a row, each under its number.
bool draw_tile_maps(const std::filesystem::path& dir, const Compiled& c) {
  std::string error;
  std::vector<std::pair<int, assetc::Canvas>> maps;
  for (int m = 0; m < assetc::kTileMaps; ++m) {
    if (!c.maps_given[m]) continue;
    maps.emplace_back(m, draw_map(c, m));
    char name[40];
    std::snprintf(name, sizeof name, "tilemap_%02d.png", m);
    if (!assetc::write_png(dir / name, maps.back().second, screen_palette(c), 2, error)) return fail(error);
  }
  constexpr int kAcross = 10, kGap = 4, kLabel = 9;
  const int w = 320 + kGap, h = assets::kMapRows * sp::kTileHeight + kLabel + kGap;
  const int rows = (static_cast<int>(maps.size()) + kAcross - 1) / kAcross;
  assetc::Canvas sheet(kAcross * w, std::max(rows, 1) * h, 0);
  for (size_t k = 0; k < maps.size(); ++k) {
    const auto& [m, map] = maps[k];
    const int left = static_cast<int>(k % kAcross) * w, top = static_cast<int>(k / kAcross) * h;
    assetc::draw_label(sheet, left + 1, top + 2, std::to_string(m), 254);
    for (int y = 0; y < map.height; ++y)
      for (int x = 0; x < map.width; ++x) sheet.set(left + x, top + kLabel + y, map.at(x, y));
  }
  assetc::Palette p = screen_palette(c);
  for (int k = 0; k < 3; ++k) p[254 * 3 + k] = 63;
  if (!assetc::write_png(dir / "tilemaps.png", sheet, p, 1, error)) return fail(error);
  return true;
}

// Each level on its map: water line, platforms with their labels and places, the two cabs' boxes,
// the passengers' bubbles.
bool draw_levels(const std::filesystem::path& dir, const Compiled& c) {
  std::string error;
  for (const auto& pv : c.levels.previews) {
    assetc::Canvas canvas = draw_map(c, pv.map);
    for (int x = 0; x < 320; ++x) canvas.set(x, pv.water_row, 253);
    for (const auto& p : pv.platforms) {
      for (int x = std::max(0, p.x_left); x <= std::min(319, p.x_right); ++x) canvas.set(x, p.surface_y, 253);
      assetc::draw_label(canvas, std::max(0, p.x_left) + 2, p.surface_y - 7, std::to_string(p.label), 253);
      // Ticks: where passengers wait (6 high) and appear (3 high) above the top, the anchor below it.
      for (int y = 1; y <= 6; ++y) canvas.set(p.wait_x, p.surface_y - y, 252);
      for (int y = 1; y <= 3; ++y) canvas.set(p.appear_x, p.surface_y - y, 251);
      for (int y = 1; y <= 3; ++y) canvas.set(p.anchor_x, p.surface_y + y, 251);
    }
    for (int k = 0; k < 2; ++k) {
      // The cab's box: 31 x 20 from its corner.
      for (int x = 0; x < 31; ++x) {
        canvas.set(pv.cab_x[k] + x, pv.cab_y[k], 253);
        canvas.set(pv.cab_x[k] + x, pv.cab_y[k] + 19, 253);
      }
      for (int y = 0; y < 20; ++y) {
        canvas.set(pv.cab_x[k], pv.cab_y[k] + y, 253);
        canvas.set(pv.cab_x[k] + 30, pv.cab_y[k] + y, 253);
      }
      assetc::draw_label(canvas, pv.cab_x[k] + 13, pv.cab_y[k] + 7, std::to_string(k + 1), 253);
    }
    // Each waiting passenger's bubble where it shows furthest right: it must lie whole on the screen.
    const assetc::Sprite& bubble = c.sprites[assets::sprite::kQuestionBubble];
    for (const assetc::BubblePlace& b : pv.bubbles)
      for (int y = 0; y < bubble.height; ++y)
        for (int x = 0; x < bubble.width; ++x)
          if (bubble.at(x, y)) canvas.set(b.x + x, b.y + y, bubble.at(x, y));
    const std::string name = "level_" + pv.file.substr(0, pv.file.rfind('.')) + ".png";
    assetc::Palette p = screen_palette(c);
    for (int k = 0; k < 3; ++k) {
      p[251 * 3 + k] = 63;               // white
      p[252 * 3 + k] = k == 0 ? 0 : 63;  // cyan
      p[253 * 3 + k] = k == 2 ? 0 : 63;
      p[254 * 3 + k] = 40;
    }
    if (!assetc::write_png(dir / name, canvas, p, 2, error)) return fail(error);
  }
  return true;
}

// The frames at which each section of a script's actors begins.
bool print_scene_timeline(const std::filesystem::path& file) {
  std::vector<uint8_t> block;
  std::string error;
  assetc::SceneSummary summary;
  if (!assetc::compile_scene(file, block, error, &summary)) return fail(error);
  std::printf("%s", assetc::scene_timeline(file.filename().string(), summary).c_str());
  return true;
}

bool run(const Options& opt) {
  if (!opt.scene_timeline.empty()) return print_scene_timeline(opt.scene_timeline);
  if (opt.generated.empty())
    return fail("--generated DIR is needed: the art that tools/generators/art/generate.py drew");
  Output out;
  out.code << "// Made by skyfare-assetc from the sources in assets/. Do not edit.\n"
           << "#include \"assets/assets.h\"\n\nnamespace assets {\n\n";
  Compiled c;
  using Step = bool (*)(const Options&, Compiled&, Output&);
  for (Step step : {compile_palette, compile_sprites, compile_pictures, compile_tile_maps, compile_levels,
                    compile_texts, compile_sounds, compile_scenes}) {
    if (!step(opt, c, out)) return false;
  }
  out.code << "\n}  // namespace assets\n";

  if (!opt.out.empty() && !write_if_changed(opt.out, out.code.str())) return false;
  if (!opt.sheets.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(opt.sheets, ec);
    using Preview = bool (*)(const std::filesystem::path&, const Compiled&);
    for (Preview draw : {draw_sprite_sheets, draw_pictures, draw_tile_maps, draw_levels}) {
      if (!draw(opt.sheets, c)) return false;
    }
  }
  if (opt.report) {
    for (const auto& line : out.report) std::printf("%s\n", line.c_str());
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  cli::Options o("skyfare-assetc",
                 "Compiles the sources in assets/ into the program's constant data blocks, written\n"
                 "as one C++ source file; renders contact sheets and previews on request.");
  o.path("--assets", "DIR", "the sources (default assets)", opt.assets);
  o.path("--generated", "DIR", "the generated art: palette, sprites and tile maps (needed to compile)", opt.generated);
  o.path("--out", "FILE.cpp", "the data blocks, written only when they changed", opt.out);
  o.path("--sheets", "DIR", "contact sheets of the art and pictures of the maps and levels, as PNG", opt.sheets);
  o.path("--scene-timeline", "SCENE.txt",
         "print the script's timeline (each actor's sections and frames) instead of compiling", opt.scene_timeline);
  o.flag("--report", "a line on each block: its size, the levels, sounds and scenes", opt.report);
  if (const std::optional<int> status = o.parse(argc, argv)) return *status;
  return run(opt) ? 0 : 1;
}
