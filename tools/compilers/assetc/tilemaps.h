// The tile map archive from its text sources.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/sprite_format.h"

namespace assetc {

using assets::kTileMaps;
inline constexpr uint8_t kFillerTile = 159;

// Reads every *.txt of `dir`: "map N" followed by 16 rows of 20 tile numbers.
// Maps not given hold only the filler tile. Result: the unpacked tile map
// archive, kTileMaps maps of assets::kMapBytes bytes.
bool build_tile_maps(const std::filesystem::path& dir, std::vector<uint8_t>& archive, std::vector<bool>& given,
                     std::string& error);

}  // namespace assetc
