/*
 * Plays the full-screen scenes listed in scene_table. play_scene builds the still background, then
 * run_scene moves the figures until their scripts end or a key or joystick cuts in, and returns
 * the answer. The loader, the passes and the fade share the global `scene`, so one script is
 * loaded at a time. A frame erases, moves, draws and flips, in that order. The fade level also
 * ends the loop, which returns once the level is below zero.
 */
#include "play/scenes.h"

#include <algorithm>

#include "assets/assets.h"
#include "assets/scene_format.h"
#include "assets/scene_lengths.h"
#include "assets/sprite_format.h"
#include "display/pictures.h"
#include "display/sprites.h"
#include "display/video.h"
#include "input/joystick.h"
#include "input/keyboard.h"
#include "play/effects.h"
#include "runtime/runtime.h"
#include "sound/sound.h"
#include "state/game_state.h"

namespace sky {

SceneState scene;

namespace {
namespace sf = assets::scene_format;

constexpr SceneInfo scene_info(const assets::Block* script, uint16_t map_offset, bool logo, uint16_t water_row,
                               const assets::SceneLength& length, Screen screen) {
  return {script, map_offset, logo, water_row, length.actors, length.fade_trigger_frame, length.frames, screen};
}
}  // namespace

// Rows stand in SceneId order, since play_scene indexes by id. A water_row of 192 means no wave
// line: the drawing code tests for less than 192.
const std::array<SceneInfo, kSceneCount> scene_table = {{
    scene_info(&assets::logo_scene, 0, false, 180, assets::scene_lengths[kLogoScene], Screen::kLogoScene),
    scene_info(&assets::title_scene, assets::map_offset(90), true, 192, assets::scene_lengths[kTitleScene],
               Screen::kTitleScene),
    scene_info(&assets::start_of_game_scene, 0, false, 180, assets::scene_lengths[kStartOfGameScene],
               Screen::kStartOfGameScene),
    scene_info(&assets::ending_scene, 0, false, 180, assets::scene_lengths[kEndingScene], Screen::kEndingScene),
}};

namespace {

constexpr uint16_t kLogoPiece = assets::sprite::kLogoMiddle;
constexpr uint8_t kLogoPieceWidth = assets::sprite::kLogoMiddleWidth;

// Reads the low byte first. `at + 1u` is wider than 16 bits, so offset 0xFFFF does not wrap to 0
// and pass the test.
uint16_t script_word(uint16_t at) {
  const auto& s = scene.script;
  if (at + 1u >= s.size()) return sf::kLoopEnd;  // past the data: the script ends
  return static_cast<uint16_t>(s[at] | s[at + 1] << 8);
}

uint8_t script_byte(uint16_t at) { return at < scene.script.size() ? scene.script[at] : 0; }

void call_handler(SceneActor& a) {
  switch (static_cast<sf::Handler>(a.handler)) {
    case sf::Handler::kLogoClip:
      // The piece is cut at the right screen edge while it slides in; right
      // of the edge it has no width, so that erasing it there touches nothing.
      set_sprite_width(kLogoPiece, u8(std::clamp(320 - (a.x >> 5), 0, int{kLogoPieceWidth})));
      break;
    case sf::Handler::kFadeTrigger:
      if (a.sprite == sf::kHidden) {
        scene.fade_step = -4;
        scene.fade_level = s16(scene.fade_level - 4);
      }
      break;
    case sf::Handler::kNone:
      break;
  }
}

// Safe to repeat in later frames, because a negative step means the fade is already running. At
// full brightness the level rests at 260, where run_scene leaves the palette alone; taking off 4
// gives 256 and lets the palette branch run again.
void begin_fade_out() {
  if (scene.fade_step >= 0) {
    scene.fade_step = -4;
    scene.fade_level = s16(scene.fade_level - 4);
  }
}

// With two pages, the one now being drawn still holds the frame before last. For a figure drawn in
// each frame, previous_sprite and previous_drawn describe that older picture. This must run before
// the move pass, which overwrites `sprite`.
void erase_pass() {
  for (auto& a : scene.actors) {
    if (a.position == kSceneEndMark) break;
    const int16_t old = a.previous_sprite;
    a.previous_sprite = s16(a.sprite);
    if (old != -1 && old != sf::kHidden) erase_sprite(wrap16(old), a.previous_drawn_x, a.previous_drawn_y);
  }
}

void draw_pass() {
  for (auto& a : scene.actors) {
    if (a.position == kSceneEndMark) break;
    if (a.sprite == sf::kHidden) continue;
    a.previous_drawn_x = a.drawn_x;
    a.previous_drawn_y = a.drawn_y;
    a.drawn_x = s16(a.x >> 5);
    a.drawn_y = s16(a.y >> 5);
    if (a.drawn_x < sf::kDrawnWidth && a.drawn_y < sf::kDrawnHeight) draw_sprite(a.sprite, a.drawn_x, a.drawn_y);
  }
}

}  // namespace

// The script opens with a table of word offsets, one to an actor's block. Reading stops at the end
// word, at the end of the data or at kMaxActors; the array's extra slot leaves room for the end
// mark.
void load_scene_actors(std::span<const uint8_t> script) {
  scene.script = script;
  scene.actors = {};
  int n = 0;
  for (uint16_t at = 0; n < sf::kMaxActors; at += 2) {
    const uint16_t block = script_word(at);
    if (block == sf::kTableEnd || at + 1u >= script.size()) break;
    SceneActor& a = scene.actors[n++];
    const int16_t x = s16(script_word(wrap16(block + sf::kActorX))), y = s16(script_word(wrap16(block + sf::kActorY)));
    // Pixels become 1/32 pixels: 100 is stored as 3200. The 16-bit result holds -1024 to 1023
    // pixels and wraps beyond that.
    a.x = s16(x * 32);
    a.y = s16(y * 32);
    a.drawn_x = a.previous_drawn_x = x;
    a.drawn_y = a.previous_drawn_y = y;
    a.frame_time = script_word(wrap16(block + sf::kActorFrameTime));
    a.handler = script_word(wrap16(block + sf::kActorHandler));
    a.position = wrap16(block + sf::kActorHeaderBytes);
    // With a count of 1 the first move pass takes a turn at once, whatever the frame time.
    a.frame_counter = 1;
  }
  scene.actors[n].position = kSceneEndMark;
}

// A word below kLoopEnd is a step: a sprite number, then signed x and y moves. A word above it
// starts a loop and is itself the negative run count. Loops cannot nest, as an actor has one
// counter and one start.
void scene_actor_turn(SceneActor& a) {
  // A loop without a step in it ends after its runs, so this stops.
  for (;;) {
    const uint16_t w = script_word(a.position);
    if (w < sf::kLoopEnd) {
      a.sprite = w;
      a.x = s16(a.x + s8(script_byte(wrap16(a.position + sf::kStepDx))) * sf::kMoveUnit);
      a.y = s16(a.y + s8(script_byte(wrap16(a.position + sf::kStepDy))) * sf::kMoveUnit);
      a.position = wrap16(a.position + sf::kStepBytes);
      call_handler(a);
      return;
    }
    if (w == sf::kLoopEnd) {
      if (a.loop_counter == 0) {
        a.finished = -1;  // stays on the end word
        return;
      }
      // The counter climbs to zero. From -3 it goes to -2 and -1, jumping back both times, then to
      // 0 and on past the end word, so the body runs three times.
      a.loop_counter = s16(a.loop_counter + 1);
      a.position = a.loop_counter != 0 ? a.loop_start : wrap16(a.position + 2);
      continue;
    }
    a.loop_counter = s16(w);
    a.position = wrap16(a.position + 2);
    a.loop_start = a.position;
  }
}

void scene_move_pass() {
  for (auto& a : scene.actors) {
    if (a.position == kSceneEndMark) break;
    // A frame time of 3 gives a turn on every third pass. A frame time of 0 wraps to 65535 here,
    // so the next turn comes 65536 passes later.
    a.frame_counter = wrap16(a.frame_counter - 1);
    if (a.frame_counter == 0) {
      a.frame_counter = a.frame_time;
      scene_actor_turn(a);
    }
  }
}

bool scene_actors_finished() {
  if (scene.actors[0].position == kSceneEndMark) return scene.frame >= scene.empty_script_frames;
  for (const auto& a : scene.actors) {
    if (a.position == kSceneEndMark) break;
    if (a.finished == 0) return false;
  }
  return true;
}

uint32_t scene_script_frames(std::span<const uint8_t> script) {
  const SceneState saved = scene;
  load_scene_actors(script);
  uint32_t frames = 0;
  if (scene.actors[0].position != kSceneEndMark) {
    // Matches the pass run_scene makes before its loop, so the count below equals scene.frame
    // there. A script still running at the cap returns 0x100000.
    scene_move_pass();
    scene.empty_script_frames = 0;
    for (frames = 1; frames < 0x100000; ++frames) {
      scene_move_pass();
      if (scene_actors_finished()) break;
    }
  }
  scene = saved;
  return frames;
}

void set_up_scene(uint16_t map_offset, bool logo, uint16_t water_row) {
  game.water_row = water_row;
  blank_palette();
  clear_video_memory();
  load_game_palette();
  unpack_tile_map_archive();
  copy_tile_map(map_offset);
  draw_tile_map();
  if (logo) draw_logo();
  // Saved before any wave line or figure is drawn, then restored after the flip, so that both
  // pages start from the same picture.
  save_background();
  flip_pages();
  restore_background();
  if (game.water_row < 192) draw_wave_line();
  flip_pages();
}

Answer run_scene(std::span<const uint8_t> script, uint16_t empty_frames) {
  load_scene_actors(script);
  scene.empty_script_frames = empty_frames;
  scene.frame = 0;
  // The figures take the actor tables' place; the level start builds them again.
  for (auto& c : game.cargo) c.sprite = c.drawn.sprite = kNoSprite;
  for (auto& c : game.creatures) c.sprite = c.drawn.sprite = kNoSprite;
  for (auto& i : game.items) i.sprite = i.drawn.sprite = kNoSprite;
  scene_move_pass();

  scene.answer = Answer::kGoOn;
  scene.fade_level = 0;
  scene.fade_step = 4;
  read_key();
  for (;;) {
    // The level climbs 0, 4, up to 256, which takes 65 frames, and then holds at 260. Fading out
    // from there shows 256 down to 0, and the next subtraction gives -4, which ends the scene.
    if (scene.fade_level < 0) return scene.answer;
    if (scene.fade_level <= 256) {
      set_palette_level(wrap16(scene.fade_level));
      scene.fade_level = s16(scene.fade_level + scene.fade_step);
    } else {
      wait_vsync();
    }
    ++scene.frame;
    erase_pass();
    if (game.water_row < 192) draw_wave_line();
    scene_move_pass();
    draw_pass();
    flip_pages();
    // Once the scripts have finished, input is no longer read and the answer stays. Before that,
    // input during a fade-out still replaces the answer.
    if (scene_actors_finished()) {
      begin_fade_out();
    } else if (poll_joysticks() != 0) {
      scene.answer = Answer::kGoOn;
      begin_fade_out();
    } else if (const KeyRead k = read_key(); k.change != 0) {
      scene.answer = answer_for_key(k.code);
      begin_fade_out();
    }
  }
}

namespace {
Answer play_scene(SceneId id) {
  const SceneInfo& s = scene_table[id];
  game.screen = s.screen;
  set_up_scene(s.map_offset, s.logo, s.water_row);
  if (id == kEndingScene) {
    stop_sound(kMusicFadeSteps);
    play_music(ending_music, 0, kMusicVolume);
  }
  // A script without actors (its source file was missing) shows the background for the scene's time.
  const uint16_t empty_frames = s.fade_trigger_frame != 0 ? s.fade_trigger_frame : s.frames;
  return run_scene(s.script->bytes(), empty_frames);
}
}  // namespace

Answer logo_scene() {
  const Answer a = play_scene(kLogoScene);
  // The clip handler may have left the piece narrowed, for instance when a key ended the scene
  // during the slide.
  set_sprite_width(kLogoPiece, kLogoPieceWidth);
  return a;
}

Answer title_scene() { return play_scene(kTitleScene); }

Answer start_of_game_scene() { return play_scene(kStartOfGameScene); }

Answer ending_scene() { return play_scene(kEndingScene); }

}  // namespace sky
