// What each scene script must hold: its actors, the frame at which its fade
// trigger fires (0: none) and the frame of the scene loop at which every actor
// has finished. The asset compiler refuses a script that differs.
#pragma once

#include <array>
#include <cstdint>

namespace assets {

struct SceneLength {
  const char* name;  // the script's source, assets/scenes/NAME.txt
  uint16_t actors;
  uint16_t fade_trigger_frame;
  uint16_t frames;
};

inline constexpr std::array<SceneLength, 4> scene_lengths = {{
    {"logo_scene", 2, 0, 620},
    {"title_scene", 5, 0, 3128},
    {"start_of_game_scene", 6, 4282, 4364},
    {"ending_scene", 15, 0, 2312},
}};

}  // namespace assets
