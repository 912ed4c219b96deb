// Scene scripts from their text sources.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/scene_format.h"

namespace assetc {

// Handler selectors as stored in an actor block.
inline constexpr uint16_t kHandlerNone = static_cast<uint16_t>(assets::scene_format::Handler::kNone),
                          kHandlerLogoClip = static_cast<uint16_t>(assets::scene_format::Handler::kLogoClip),
                          kHandlerFadeTrigger = static_cast<uint16_t>(assets::scene_format::Handler::kFadeTrigger);

// A scene block: the scene table (references from the block's start, ended by
// 0xFFFF), then each actor block: x, y, frame time, handler, commands.
// `summary`, when given, receives what running the script shows. With
// `sprite_widths` (one per sprite number, 0 for a sprite not defined), every
// shown sprite must exist and stay within the page margins: the draw pass
// does not cull on the left or top.
struct SceneSummary {
  int actors = 0;
  uint32_t frames = 0;              // frame of the scene loop at which every actor has finished
  uint32_t fade_trigger_frame = 0;  // first frame at which a fade trigger fires; 0 none
};
inline constexpr int kSceneLeftMost = -34, kSceneTopMost = -20, kSceneRightMargin = 352;
bool compile_scene(const std::filesystem::path& file, std::vector<uint8_t>& block, std::string& error,
                   SceneSummary* summary = nullptr, const std::vector<int>* sprite_widths = nullptr);

}  // namespace assetc
