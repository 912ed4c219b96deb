// The scenes: a tile-map background with scripted figures that step and change
// sprites under a byte-coded script while the palette fades in and out.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "assets/scene_format.h"
#include "frontend/frontend.h"
#include "state/game_state.h"

namespace assets {
struct Block;
}

namespace sky {

inline constexpr uint16_t kSceneEndMark = 0xFFFF;  // script position of the slot after the last actor

// One scripted figure. References are byte offsets into the scene script.
struct SceneActor {
  uint16_t position = kSceneEndMark;  // next command
  uint16_t loop_start = 0;            // command after the running loop's start word
  int16_t loop_counter = 0;           // -(runs left) while a loop runs
  int16_t finished = 0;               // -1 once the script has ended
  int16_t x = 0, y = 0;               // 1/32 pixel
  int16_t drawn_x = 0, drawn_y = 0;
  int16_t previous_drawn_x = 0, previous_drawn_y = 0;
  uint16_t frame_time = 0;
  uint16_t frame_counter = 0;
  uint16_t sprite = assets::scene_format::kHidden;
  int16_t previous_sprite = -1;
  uint16_t handler = 0;
};

struct SceneState {
  std::span<const uint8_t> script;
  std::array<SceneActor, assets::scene_format::kMaxActors + 1> actors{};
  int16_t fade_level = 0;
  int16_t fade_step = 4;
  Answer answer = Answer::kGoOn;
  // A script without actors ends after this many frames of the scene loop.
  uint16_t empty_script_frames = 0;
  uint32_t frame = 0;  // frames of the scene loop so far
};
extern SceneState scene;

// The scenes' table.
struct SceneInfo {
  const assets::Block* script;
  uint16_t map_offset;
  bool logo;
  uint16_t water_row;
  uint16_t actors;              // figures of the finished script
  uint16_t fade_trigger_frame;  // 0: no fade trigger
  uint16_t frames;              // the scripts end after these frames
  Screen screen;                // what the program shows while it runs
};
enum SceneId { kLogoScene, kTitleScene, kStartOfGameScene, kEndingScene, kSceneCount };
extern const std::array<SceneInfo, kSceneCount> scene_table;

void set_up_scene(uint16_t map_offset, bool logo, uint16_t water_row);
// `empty_frames`: how long a script without actors runs.
Answer run_scene(std::span<const uint8_t> script, uint16_t empty_frames = 0);

// Loads the actors of a script (no drawing, no move pass).
void load_scene_actors(std::span<const uint8_t> script);
// One turn of an actor: commands up to and with one step, or up to the end.
void scene_actor_turn(SceneActor& a);
// The move pass over all actors.
void scene_move_pass();
bool scene_actors_finished();
// The frame of the scene loop in which every actor of `script` has finished
// (0 for a script without actors), found by running the move passes alone.
uint32_t scene_script_frames(std::span<const uint8_t> script);

Answer logo_scene();
Answer title_scene();
Answer start_of_game_scene();
Answer ending_scene();

}  // namespace sky
