// Writes a 0xAARRGGBB picture as a PNG file: RGB, or RGBA keeping the alpha.
#pragma once

#include <cstdint>
#include <filesystem>

namespace codec {

bool write_png(const std::filesystem::path& path, const uint32_t* pixels, int width, int height);
bool write_png_rgba(const std::filesystem::path& path, const uint32_t* pixels, int width, int height);

}  // namespace codec
