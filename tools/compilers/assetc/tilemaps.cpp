#include "tools/compilers/assetc/tilemaps.h"

#include <algorithm>
#include <sstream>

#include "tools/compilers/assetc/source_text.h"

namespace assetc {

bool build_tile_maps(const std::filesystem::path& dir, std::vector<uint8_t>& archive, std::vector<bool>& given,
                     std::string& error) {
  archive.assign(kTileMaps * 320, kFillerTile);
  given.assign(kTileMaps, false);
  for (const auto& path : source_files(dir, ".txt")) {
    SourceLines src(path, SourceLines::Comments::kAnywhere);
    if (!src.open(error)) return false;
    std::string line;
    int map = -1, row = 16;
    auto fail = [&](const std::string& why) { return src.fail(error, why); };
    while (src.next(line)) {
      std::istringstream words(line);
      std::string first;
      words >> first;
      if (first == "map") {
        if (row != 16) return fail("map " + std::to_string(map) + " has only " + std::to_string(row) + " rows");
        if (!(words >> map) || map < 0 || map >= kTileMaps) return fail("map 0 to 99 expected");
        if (given[map]) return fail("map " + std::to_string(map) + " given twice");
        given[map] = true;
        row = 0;
        continue;
      }
      if (row >= 16) return fail("tile row outside a map");
      std::istringstream cells(line);
      int col = 0;
      for (int t; cells >> t; ++col) {
        if (t < 0 || t > 173 || col >= 20) return fail("20 tile numbers from 0 to 173 expected");
        archive[static_cast<size_t>(map) * 320 + row * 20 + col] = static_cast<uint8_t>(t);
      }
      if (col != 20 || !cells.eof()) return fail("20 tile numbers from 0 to 173 expected");
      ++row;
    }
    if (row != 16) return fail("map " + std::to_string(map) + " has only " + std::to_string(row) + " rows");
  }
  return true;
}

}  // namespace assetc
