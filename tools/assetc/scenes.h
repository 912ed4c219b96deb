// Scene scripts from their text sources.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace assetc {

// Handler selectors as stored in an actor block.
inline constexpr uint16_t kHandlerNone = 0, kHandlerLogoClip = 1, kHandlerFadeTrigger = 2;

// A scene block: the scene table (references from the block's start, ended by
// 0xFFFF), then each actor block: x, y, frame time, handler, commands.
bool compile_scene(const std::filesystem::path& file, std::vector<uint8_t>& block, std::string& error);

}  // namespace assetc
