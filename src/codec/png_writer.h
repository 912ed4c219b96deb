// Writes a 0xAARRGGBB picture as an RGB PNG file.
#pragma once

#include <cstdint>
#include <filesystem>

namespace codec {

bool write_png(const std::filesystem::path& path, const uint32_t* pixels, int width, int height);

}  // namespace codec
