/*
 * Plays the game level by level: run_game starts a level, repeats round_frame until the fade-out
 * is over, then goes on to the next level or takes a life. A frame erases, moves and draws in that
 * order on one of two pages, and flips them at the end. A page therefore comes back two frames
 * later, and erasing needs the sprite and place of then, kept in the cabs' shown_ fields and the
 * actors' DrawnHistory. Brightness times the round: cabs wait for it at the start, and once it is
 * below zero the round ends.
 */
#include "play/round_loop.h"

#include "actors/actor_tables.h"
#include "assets/sprite_format.h"
#include "display/sprites.h"
#include "display/video.h"
#include "frontend/frontend.h"
#include "input/joystick.h"
#include "input/keyboard.h"
#include "play/cab_flight.h"
#include "play/effects.h"
#include "play/level_build.h"
#include "play/scenes.h"
#include "play/status.h"
#include "runtime/runtime.h"
#include "sound/sound.h"
#include "state/game_state.h"

namespace sky {

namespace {
constexpr int16_t kCabsMoveAbove = 192;  // brightness during the fade-in

// Waits out the pause: P released, then any key pressed and released.
uint8_t pause_game() {
  game.screen = Screen::kPause;
  auto& m = machine();
  while (read_key().code != (scan::kP | scan::kRelease)) m.idle();
  while (read_key().code >= 0x80) m.idle();
  // The code returned is that of a release, with bit 7 set, so leaving the pause with Esc does not
  // also end the game in round_frame.
  uint8_t code;
  while ((code = read_key().code) < 0x80) m.idle();
  game.screen = Screen::kRound;
  return code;
}

bool cab_visible(int16_t px, int16_t py) { return px > -32 && px < 320 && py > -20 && py < 192; }

void draw_cab(int player) {
  CabState& cab = game.cabs[player];
  const uint16_t first = player == 0 ? assets::sprite::kCab1Flying : assets::sprite::kCab2Flying;
  // Thrust drives the animation: the phase counts down by it, and passing below 0 brings the next
  // sprite. Up and sideways together give 90 + 63 = 153, cut to 90; phase 10 then goes to -80 and
  // on to 120. Without thrust the sprite stays.
  const int t = cab.thrust > 90 ? 90 : cab.thrust;
  cab.anim_phase = s16(cab.anim_phase - t);
  if (cab.anim_phase < 0) {
    cab.anim_phase = s16(cab.anim_phase + 200);
    cab.sprite = cab.sprite >= first + assets::sprite::kCabFlyingSprites - 1 ? first : wrap16(cab.sprite + 1);
  }
  if (cab_visible(cab.px, cab.py)) draw_sprite(cab.sprite, cab.px, cab.py);
}

// Erase pass: each slot's sprite of two frames ago, at its place of then.
void erase_actor(DrawnHistory& h, int16_t sprite) {
  const int16_t taken = h.sprite;
  // The sprite shown in the last frame waits here for one more frame, until its page is drawn on
  // again.
  h.sprite = sprite;
  if (taken != kNoSprite) erase_sprite(wrap16(taken), h.old_px, h.old_py);
}

void erase_actors() {
  for (int i = 0; i < kCargoSlots && game.cargo[i].kind != kNoKind; ++i) {
    CargoSlot& s = game.cargo[i];
    const int16_t taken = s.drawn.sprite;
    s.drawn.sprite = s.sprite;
    if (taken == kNoSprite || s.drawn.old_py >= 192) continue;
    erase_sprite(wrap16(taken), s.drawn.old_px, s.drawn.old_py);
    const int16_t bubble = s.drawn_bubble;
    s.drawn_bubble = s.bubble_sprite;
    if (bubble != kNoSprite)
      erase_sprite(wrap16(bubble), s16(s.drawn.old_px + assets::sprite::kBubbleDx),
                   s16(s.drawn.old_py - assets::sprite::kBubbleDy));
  }
  for (int i = 0; i < kCreatureSlots && game.creatures[i].kind != kNoKind; ++i)
    erase_actor(game.creatures[i].drawn, game.creatures[i].sprite);
  for (int i = kItemSlots - 1; i >= 0; --i) erase_actor(game.items[i].drawn, game.items[i].sprite);
}

// Draw pass: the position history moves on only for a slot that shows a sprite.
// Cargo is also not drawn at row -11 or above.
void draw_actor(DrawnHistory& h, int16_t sprite, int16_t x, int16_t y, bool top_test) {
  if (sprite == kNoSprite) return;
  h.old_px = h.px;
  h.old_py = h.py;
  h.px = s16(sar(x, 5));
  h.py = s16(sar(y, 5));
  if ((!top_test || h.py > -11) && h.py < 192) draw_sprite(wrap16(sprite), h.px, h.py);
}

void draw_creatures(bool behind) {
  for (int i = 0; i < kCreatureSlots && game.creatures[i].kind != kNoKind; ++i) {
    CreatureSlot& s = game.creatures[i];
    const bool back = s.kind == creature_kind::kTree || s.kind == creature_kind::kDino;
    if (back == behind) draw_actor(s.drawn, s.sprite, s.x, s.y, false);
  }
}

void draw_actors_before_cabs() {
  for (int i = 0; i < kCargoSlots && game.cargo[i].kind != kNoKind; ++i) {
    CargoSlot& s = game.cargo[i];
    draw_actor(s.drawn, s.sprite, s.x, s.y, true);
  }
  draw_creatures(true);
}

void draw_actors_after_cabs() {
  draw_creatures(false);
  for (int i = kItemSlots - 1; i >= 0; --i) {
    ItemSlot& s = game.items[i];
    draw_actor(s.drawn, s.sprite, s.x, s.y, false);
  }
  // Speech bubbles on top of everything.
  for (int i = 0; i < kCargoSlots && game.cargo[i].kind != kNoKind; ++i) {
    const CargoSlot& s = game.cargo[i];
    if (s.sprite != kNoSprite && s.bubble_sprite != kNoSprite)
      draw_sprite(wrap16(s.bubble_sprite), s16(s.drawn.px + assets::sprite::kBubbleDx),
                  s16(s.drawn.py - assets::sprite::kBubbleDy));
  }
}

}  // namespace

// One frame of the round; false once its fade-out has finished.
bool round_frame() {
  auto& pl = game.per_level;
  if (pl.brightness < 0) return false;
  if (pl.brightness <= 256) {
    set_palette_level(wrap16(pl.brightness));
    pl.brightness = s16(pl.brightness + pl.fade_step);
  } else {
    wait_vsync();
  }
  update_status();

  // Erase what was drawn on this page two frames ago.
  for (int p = 0; p < game.player_count; ++p) {
    CabState& cab = game.cabs[p];
    if (cab_visible(cab.shown_px, cab.shown_py)) erase_sprite(cab.shown_sprite, cab.shown_px, cab.shown_py);
    // Noted before the cab moves: this is what the last frame drew on the other page, for the next
    // frame to erase.
    cab.shown_sprite = cab.sprite;
    cab.shown_px = cab.px;
    cab.shown_py = cab.py;
  }
  erase_actors();
  const bool windy = level_wind() != 0;
  // Has to come before water_step, which clears row_redraw_pending: erase_rain needs that flag to
  // find the drops lost to the rising water.
  if (windy) erase_rain();

  water_step();
  uint8_t code = poll_controls().code;
  if (code == scan::kP) code = pause_game();
  if (code == scan::kEsc) {
    // run_game takes one more life at the end of the round, and 0 less 1 wraps to 255, whose bit 7
    // ends the game.
    game.lives = 0;
    start_fade_out();
  }
  // The cabs hold still through the darker part of the fade-in, but go on moving once the fade
  // step is no longer positive.
  if (pl.brightness > kCabsMoveAbove || pl.fade_step <= 0) {
    for (int p = 0; p < game.player_count; ++p) fly_cab(p);
  }
  run_cargo();
  run_creatures();
  run_items();

  draw_actors_before_cabs();
  for (int p = 0; p < game.player_count; ++p) draw_cab(p);
  draw_actors_after_cabs();
  if (windy) {
    move_rain();
    draw_rain();
  }
  draw_wave_line();
  flip_pages();
  return true;
}

void start_level() {
  game.per_level = PerLevelState{};
  game.fuel = kFullFuel;
  game.per_level.fade_step = 2;
  force_status_redraw();
  build_level();
  show_level_intro();
  game.screen = Screen::kRound;
  clear_video_memory();
  blank_palette();
  load_game_palette();
  // The map is drawn once, saved as the background, and after the flip restored to the other page,
  // so that both pages match the background before anything is erased from it.
  draw_tile_map();
  save_background();
  flip_pages();
  restore_background();
  draw_status_frame();
  // Every actor enters its first state; nothing of it counts as drawn yet.
  run_creatures();
  run_cargo();
  clear_actor_sprites();
}

void run_game() {
  game.level_index = match_password();
  start_of_game_scene();
  stop_sound(kMusicFadeSteps);
  game.lives = 3;
  game.multiplier = 1;
  game.score = 0;
  blank_palette();
  for (;;) {
    start_level();
    play_music(level_music, 0, kMusicVolume);
    while (round_frame()) {
    }
    stop_sound(kMusicFadeSteps);
    // Bit 7 marks the level as done: lives and multiplier carry over to the next one. Otherwise
    // the same level starts again, for one life and with the multiplier back at 1.
    if (game.per_level.level_done & 0x80) {
      ++game.level_index;
      if (game.level_index >= game.level_count[game.player_count - 1]) return;
      continue;
    }
    game.lives = u8(game.lives - 1);
    if (game.lives == 0 || (game.lives & 0x80)) return;
    game.multiplier = 1;
  }
}

}  // namespace sky
