/*
 * Builds the tile map archive by filling it with the filler tile and then overwriting the maps
 * found in the sources. `given` is shared by all files, so a map repeated in another file is
 * caught, while the row counter starts anew per file, so a map cannot continue in the next one.
 */
#include "tools/compilers/assetc/tilemaps.h"

#include <algorithm>
#include <sstream>
#include <string>

#include "tools/compilers/assetc/source_text.h"

namespace assetc {

namespace {
std::string row_expected() {
  return std::to_string(assets::kMapColumns) + " tile numbers from 0 to " + std::to_string(assets::sprite::kTiles - 1) +
         " expected";
}
}  // namespace

bool build_tile_maps(const std::filesystem::path& dir, std::vector<uint8_t>& archive, std::vector<bool>& given,
                     std::string& error) {
  archive.assign(assets::kTileMapArchiveBytes, kFillerTile);
  given.assign(kTileMaps, false);
  for (const auto& path : source_files(dir, ".txt")) {
    SourceLines src(path, SourceLines::Comments::kAnywhere);
    if (!src.open(error)) return false;
    std::string line;
    // A row count of kMapRows means that no map is open, which lets a first 'map' line pass and
    // rejects tile rows before it.
    int map = -1, row = assets::kMapRows;
    auto fail = [&](const std::string& why) { return src.fail(error, why); };
    while (src.next(line)) {
      std::istringstream words(line);
      std::string first;
      words >> first;
      if (first == "map") {
        if (row != assets::kMapRows)
          return fail("map " + std::to_string(map) + " has only " + std::to_string(row) + " rows");
        if (!(words >> map) || map < 0 || map >= kTileMaps)
          return fail("map 0 to " + std::to_string(kTileMaps - 1) + " expected");
        if (given[map]) return fail("map " + std::to_string(map) + " given twice");
        given[map] = true;
        row = 0;
        continue;
      }
      if (row >= assets::kMapRows) return fail("tile row outside a map");
      std::istringstream cells(line);
      int col = 0;
      for (int t; cells >> t; ++col) {
        // The column is tested before the write, so a surplus number cannot spill into the next
        // row.
        if (t < 0 || t >= assets::sprite::kTiles || col >= assets::kMapColumns) return fail(row_expected());
        archive[assets::map_offset(map) + row * assets::kMapColumns + col] = static_cast<uint8_t>(t);
      }
      // A word such as x stops the loop before the end of the line, which eof() reveals even after
      // a full row.
      if (col != assets::kMapColumns || !cells.eof()) return fail(row_expected());
      ++row;
    }
    if (row != assets::kMapRows)
      return fail("map " + std::to_string(map) + " has only " + std::to_string(row) + " rows");
  }
  return true;
}

}  // namespace assetc
