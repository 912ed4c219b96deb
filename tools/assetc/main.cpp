// skyfare-assetc: compiles the sources in assets/ into the program's constant
// data blocks, written as one C++ source file; renders previews on request.
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "codec/ice.h"
#include "tools/art/pictures.h"
#include "tools/assetc/image.h"
#include "tools/assetc/levels.h"
#include "tools/assetc/palette.h"
#include "tools/assetc/scenes.h"
#include "tools/assetc/sounds.h"
#include "tools/assetc/sprites.h"
#include "tools/assetc/texts.h"
#include "tools/assetc/tilemaps.h"
#include "tools/ice_pack.h"

namespace {

struct Options {
  std::filesystem::path assets = "assets";
  std::filesystem::path out;
  std::filesystem::path sheets;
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
  std::snprintf(line, sizeof line, "%-22s packed %6zu bytes, unpacked %6zu bytes", what.c_str(), block.size(), data.size());
  out.report.push_back(line);
  return true;
}

bool run(const Options& opt) {
  std::string error;
  Output out;
  out.code << "// Made by skyfare-assetc from the sources in assets/. Do not edit.\n"
           << "#include \"assets/assets.h\"\n\nnamespace assets {\n\n";

  assetc::Palette palette{};
  if (!assetc::read_game_palette(opt.assets / "palette.txt", palette, error)) return fail(error);
  out.block("game_palette", std::vector<uint8_t>(palette.begin(), palette.end()));
  out.define("game_palette", "game_palette");

  assetc::SpriteSet sprites;
  if (!assetc::read_sprite_sources(opt.assets / "sprites", sprites, error)) return fail(error);
  if (!assetc::check_sprites(sprites, error)) return fail(error);
  assetc::SpriteBlocks sprite_blocks;
  if (!assetc::build_sprite_blocks(sprites, sprite_blocks, error)) return fail(error);
  out.block("sprite_directory", sprite_blocks.directory);
  out.define("sprite_directory", "sprite_directory");
  for (int b = 0; b < 4; ++b) {
    out.block("sprite_bank_" + std::to_string(b), sprite_blocks.banks[b]);
    char line[120];
    std::snprintf(line, sizeof line, "%-22s %6zu bytes", ("sprite bank " + std::to_string(b)).c_str(),
                  sprite_blocks.banks[b].size());
    out.report.push_back(line);
  }
  out.code << "const Block sprite_banks[4] = {";
  for (int b = 0; b < 4; ++b) out.code << "{k_sprite_bank_" << b << ", sizeof k_sprite_bank_" << b << "},";
  out.code << "};\n";

  std::vector<art::Picture> pictures;
  for (int n = 1; n <= 4; ++n) {
    pictures.push_back(art::startup_picture(n));
    const auto& p = pictures.back();
    for (uint8_t c : p.pixels) {
      if (c > 216) return fail("start-up picture " + std::to_string(n) + " uses colour " + std::to_string(c) + " (0 to 216 only)");
    }
    std::vector<uint8_t> data(p.pixels.begin(), p.pixels.end());
    data.insert(data.end(), p.palette.begin(), p.palette.end());
    std::vector<uint8_t> block;
    if (!pack("start-up picture " + std::to_string(n), data, block, out)) return false;
    out.block("startup_picture_" + std::to_string(n), block);
  }
  out.code << "const Block startup_pictures[4] = {";
  for (int n = 1; n <= 4; ++n) out.code << "{k_startup_picture_" << n << ", sizeof k_startup_picture_" << n << "},";
  out.code << "};\n";

  std::vector<uint8_t> maps;
  std::vector<bool> maps_given;
  if (!assetc::build_tile_maps(opt.assets / "tilemaps", maps, maps_given, error)) return fail(error);
  {
    std::vector<uint8_t> block;
    if (!pack("tile map archive", maps, block, out)) return false;
    out.block("tile_map_archive", block);
    out.define("tile_map_archive", "tile_map_archive");
  }

  assetc::LevelBlocks levels;
  if (!assetc::build_levels(opt.assets / "levels", levels, error)) return fail(error);
  for (int m : levels.maps_used) {
    if (!maps_given[m]) out.report.push_back("note: level map " + std::to_string(m) + " has no source yet");
  }
  out.block("level_data", levels.image);
  out.define("level_data", "level_data");
  out.block("one_player_passwords", levels.one_player_passwords);
  out.define("one_player_passwords", "one_player_passwords");
  out.block("team_passwords", levels.team_passwords);
  out.define("team_passwords", "team_passwords");
  out.report.push_back("levels: " + std::to_string(levels.one_player_levels) + " in the one-player list, " +
                       std::to_string(levels.team_levels) + " in the team list, " +
                       std::to_string(levels.image.size()) + " bytes");

  std::vector<uint8_t> text;
  if (!assetc::build_credits(opt.assets / "texts" / "credits.txt", text, error)) return fail(error);
  out.block("credits", text);
  out.define("credits", "credits");
  if (!assetc::build_high_score_table(opt.assets / "texts" / "high_scores.txt", text, error)) return fail(error);
  out.block("built_in_high_scores", text);
  out.define("built_in_high_scores", "built_in_high_scores");

  // Sound blocks by name; one not written yet is empty (it then plays nothing).
  static const char* kSounds[] = {"menu_music", "level_music", "ending_music", "level_intro_jingle", "game_over_jingle",
                                  "bird_cry",   "bird_flight", "dino_blow",    "item_appears",       "stone_drop"};
  for (const char* name : kSounds) {
    const auto file = opt.assets / "sounds" / (std::string(name) + ".txt");
    std::vector<uint8_t> block;
    if (std::filesystem::exists(file)) {
      if (!assetc::compile_sound(file, block, error)) return fail(error);
      char line[120];
      std::snprintf(line, sizeof line, "%-22s %6zu bytes", name, block.size());
      out.report.push_back(line);
    }
    block.push_back(0);  // a trailing byte keeps empty blocks addressable; readers stop at the end event
    out.code << "namespace {\nalignas(4) const uint8_t k_" << name << "[" << block.size() << "] = {";
    for (size_t i = 0; i < block.size(); ++i) out.code << (i % 24 == 0 ? "\n" : "") << int(block[i]) << ",";
    out.code << "\n};\n}  // namespace\n";
    out.code << "const Block " << name << "{k_" << name << ", sizeof k_" << name << " - 1};\n";
  }

  // Scene scripts; one not written yet has no actors.
  for (const char* name : {"logo_scene", "title_scene", "start_of_game_scene", "ending_scene"}) {
    const auto file = opt.assets / "scenes" / (std::string(name) + ".txt");
    std::vector<uint8_t> block = {0xFF, 0xFF};
    if (std::filesystem::exists(file) && !assetc::compile_scene(file, block, error)) return fail(error);
    out.block(name, block);
    out.define(name, name);
  }

  out.code << "\n}  // namespace assets\n";

  if (!opt.out.empty()) {
    // Only a changed file is rewritten, so that an unchanged result rebuilds nothing.
    const std::string text = out.code.str();
    std::ifstream old(opt.out, std::ios::binary);
    std::stringstream old_text;
    old_text << old.rdbuf();
    if (!old || old_text.str() != text) {
      const auto temp = opt.out.string() + ".tmp";
      std::ofstream f(temp, std::ios::binary);
      f << text;
      f.close();
      if (!f) return fail("cannot write " + temp);
      std::filesystem::rename(temp, opt.out);
    }
  }

  if (!opt.sheets.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(opt.sheets, ec);
    assetc::Palette sheet_palette = palette;
    for (int c = 0; c < 128; ++c)
      for (int k = 0; k < 3; ++k) sheet_palette[(128 + c) * 3 + k] = palette[c * 3 + k];
    const uint8_t marks[3][3] = {{63, 63, 0}, {20, 20, 24}, {32, 32, 36}};  // label, transparent, ground
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k) sheet_palette[(253 + i) * 3 + k] = marks[i][k];
    const struct {
      const char* name;
      int first, last;
    } sheets[] = {{"tiles", 0, 173},     {"status", 174, 213}, {"logo", 214, 216},
                  {"figures", 217, 546}, {"triopterus", 547, 598}, {"font", 599, 661}};
    for (const auto& s : sheets) {
      const assetc::Canvas c = assetc::contact_sheet(sprites, s.first, s.last, 3);
      if (!assetc::write_png(opt.sheets / (std::string("sprites_") + s.name + ".png"), c, sheet_palette, 3, error))
        return fail(error);
    }
    for (size_t n = 0; n < pictures.size(); ++n) {
      assetc::Canvas c(320, 200);
      c.pixels.assign(pictures[n].pixels.begin(), pictures[n].pixels.end());
      assetc::Palette p{};
      std::copy(pictures[n].palette.begin(), pictures[n].palette.end(), p.begin());
      if (!assetc::write_png(opt.sheets / ("startup_picture_" + std::to_string(n + 1) + ".png"), c, p, 2, error))
        return fail(error);
    }
  }
  if (!opt.sheets.empty()) {
    // Tile maps and levels as they look on the play screen: solid colours
    // 128 to 255 show as 0 to 127, as the game loads them.
    assetc::Palette screen_palette = palette;
    std::copy_n(palette.begin(), 384, screen_palette.begin() + 384);
    auto draw_map = [&](int m) {
      assetc::Canvas c(320, 192, 0);
      for (int r = 0; r < 16; ++r)
        for (int col = 0; col < 20; ++col) {
          const int t = maps[static_cast<size_t>(m) * 320 + r * 20 + col];
          const assetc::Sprite& s = sprites[t];
          if (s.defined && s.width > 0) {
            for (int y = 0; y < s.height; ++y)
              for (int x = 0; x < s.width; ++x)
                if (s.at(x, y)) c.set(col * 16 + x, r * 12 + y, s.at(x, y));
          } else {
            assetc::draw_label(c, col * 16 + 1, r * 12 + 3, std::to_string(t), 254);
          }
        }
      return c;
    };
    for (int m = 0; m < assetc::kTileMaps; ++m) {
      if (!maps_given[m]) continue;
      char name[40];
      std::snprintf(name, sizeof name, "tilemap_%02d.png", m);
      if (!assetc::write_png(opt.sheets / name, draw_map(m), screen_palette, 2, error)) return fail(error);
    }
    for (const auto& pv : levels.previews) {
      assetc::Canvas c = draw_map(pv.map);
      for (int x = 0; x < 320; ++x) c.set(x, pv.water_row, 253);
      for (const auto& p : pv.platforms) {
        for (int x = std::max(0, p.x_left); x <= std::min(319, p.x_right); ++x) c.set(x, p.surface_y, 253);
        assetc::draw_label(c, std::max(0, p.x_left) + 2, p.surface_y - 7, std::to_string(p.label), 253);
      }
      for (int k = 0; k < 2; ++k) {
        // The cab's box: 31 x 20 from its corner.
        for (int x = 0; x < 31; ++x) {
          c.set(pv.cab_x[k] + x, pv.cab_y[k], 253);
          c.set(pv.cab_x[k] + x, pv.cab_y[k] + 19, 253);
        }
        for (int y = 0; y < 20; ++y) {
          c.set(pv.cab_x[k], pv.cab_y[k] + y, 253);
          c.set(pv.cab_x[k] + 30, pv.cab_y[k] + y, 253);
        }
        assetc::draw_label(c, pv.cab_x[k] + 13, pv.cab_y[k] + 7, std::to_string(k + 1), 253);
      }
      const std::string name = "level_" + pv.file.substr(0, pv.file.rfind('.')) + ".png";
      assetc::Palette p = screen_palette;
      for (int k = 0; k < 3; ++k) {
        p[253 * 3 + k] = k == 2 ? 0 : 63;
        p[254 * 3 + k] = 40;
      }
      if (!assetc::write_png(opt.sheets / name, c, p, 2, error)) return fail(error);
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
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "skyfare-assetc: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--assets") {
      opt.assets = value();
    } else if (a == "--out") {
      opt.out = value();
    } else if (a == "--sheets") {
      opt.sheets = value();
    } else if (a == "--report") {
      opt.report = true;
    } else {
      std::fprintf(stderr, "usage: skyfare-assetc --assets DIR [--out FILE.cpp] [--sheets DIR] [--report]\n");
      return 2;
    }
  }
  return run(opt) ? 0 : 1;
}
