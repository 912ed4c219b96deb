/*
 * Copies the current level's record into game.level and sets up from it what a round starts with:
 * tile map, cabs, water surface, platforms, actors and rain. The copy changes during play, as
 * water_step writes the moving water level into it, so each new try at a level has to build it
 * afresh.
 */
#include "play/level_build.h"

#include <algorithm>

#include "actors/actor_tables.h"
#include "assets/level_format.h"
#include "assets/sprite_format.h"
#include "display/pictures.h"
#include "levels/level_data.h"
#include "play/effects.h"
#include "runtime/runtime.h"
#include "state/game_state.h"

namespace sky {

namespace {
namespace lf = assets::level_format;
namespace pe = assets::platform_entry;

void place_cab(CabState& cab, int16_t start_x, int16_t start_y, uint16_t sprite) {
  cab.x = s16(start_x - lf::kCabCentreX);
  cab.px = cab.shown_px = s16(cab.x >> 5);
  cab.y = s16(scale_y(start_y) - lf::kCabCentreY);
  cab.py = cab.shown_py = s16(cab.y >> 5);
  cab.landed_platform = -1;
  // The negative phase makes the first draw_cab step to the next sprite and load the phase.
  cab.anim_phase = -1;
  cab.sprite = sprite;
  cab.icon_shown = -1;
  cab.cargo_icon = assets::cargo_icon::kEmpty;
  cab.destination_label = 0;
  cab.fare = 0;
  cab.vx = cab.vy = 0;
}
}  // namespace

void build_level() {
  const LevelData data = LevelData::program();
  data.copy_record(data.level_record(game.player_count, game.level_index), game.level.data());
  LevelRecordView level{game.level.data()};

  if (unpack_tile_map_archive()) copy_tile_map(level.map_offset());

  place_cab(game.cabs[0], level.p1_start_x(), level.p1_start_y(), assets::sprite::kCab1Flying);
  place_cab(game.cabs[1], level.p2_start_x(), level.p2_start_y(), assets::sprite::kCab2Flying);
  game.per_level.fare_meter_reset = 255;

  // The water surface, limited as an unsigned value to row 191.
  uint16_t water = wrap16(scale_y(level.water_level()));
  // A negative level wraps to a large number and so ends at the limit as well.
  if (water > lf::kWaterLimit) water = lf::kWaterLimit;
  game.level[assets::level_record::kWaterLevel] = u8(water);
  game.level[assets::level_record::kWaterLevel + 1] = u8(water >> 8);
  game.water_row = game.prev_water_row = wrap16(water >> 5);

  uint32_t at = level.platform_list();
  for (int i = 0; i <= kMaxPlatforms; ++i, at += lf::kPlatformBytes) {
    Platform& p = game.platforms[i];
    p = Platform{};
    p.x_left = data.signed_word(at + pe::kXLeft);
    // The table has one entry beyond kMaxPlatforms, so even a full list gets its end mark. Entries
    // after the mark keep their old values; readers must stop at it.
    if (p.x_left < 0 || i == kMaxPlatforms) {
      p.x_left = -1;  // the end mark
      break;
    }
    p.x_right = data.signed_word(at + pe::kXRight);
    p.surface_y = scale_y(data.signed_word(at + pe::kY));
    p.appear_x = data.signed_word(at + pe::kAppearX);
    p.wait_x = data.signed_word(at + pe::kWaitX);
    p.anchor_x = data.signed_word(at + pe::kAnchorX);
    p.label = data.word(at + pe::kLabel);
    p.occupant = -1;
  }

  fill_actor_tables(data, level.cargo_list(), level.creature_list());
  // Comes last, because the drops need the wind from the level copy and the new water row.
  reset_rain();
}

}  // namespace sky
