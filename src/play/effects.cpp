/*
 * Water, waves and rain are written straight into planar VGA memory, where four neighbouring
 * pixels share one address and lie in planes 0 to 3. water_step moves the surface on, and its row
 * decides how many drops fall and how deep. Two pages take turns on the screen, so a drop is wiped
 * when the page it was drawn on comes round again. For this erase_rain must run before water_step
 * and move_rain, and draw_rain after them.
 */
#include "play/effects.h"

#include <algorithm>

#include "display/timing.h"
#include "display/video.h"
#include "levels/level_data.h"
#include "runtime/runtime.h"
#include "state/game_state.h"

namespace sky {

namespace {
constexpr uint8_t kRainColour = 91;
constexpr uint8_t kWaveBaseColour = 84;

// The wave line's three frames: digits 0 to 4 stand for colours 84 to 88.
constexpr const char* kWaveFrames[3] = {
    "22223433322210000000001223433322222222221111111111333333333333322111111111122222"
    "22233221100000002222234333222100000000012234333222222222211111111113333333333333"
    "22111111111122222222332211000000001222223433322210000000001223433322222222221111"
    "11111133333333333332211111111222223433322210000000001223433322222222221111111111",
    "23444432222222111111111111111111111111112222233333333444333333344444444444444444"
    "44433322222222222234444322222221111111111111111111111111122222333333334443333333"
    "44444444444444444444333222222222222223444432222222111111111111111111111111112222"
    "23333333344433333334444444444223444432222222111111111111111111111111112222233333",
    "33333333333333322222222221112222222222223333444444444443333333344433334444444444"
    "33333333333333333333333333333333222222222211122222222222233334444444444433333333"
    "44433334444444444333333333333333333333333333333333322222222221112222222222223333"
    "44444444444333333334443333444333333333333333322222222221112222222222223333444444"};

uint16_t drops_for(uint16_t water_row) { return wrap16(std::min<int>(water_row + 2, kRainDrops)); }
uint16_t rain_drops() { return drops_for(game.water_row); }

}  // namespace

uint8_t level_wind() { return LevelRecordView{game.level.data()}.wind(); }

void water_step() {
  auto& pl = game.per_level;
  // The frame after a row change only mends the other page: the water stands still, and
  // prev_water_row keeps the old row for it.
  if (pl.row_redraw_pending) {
    pl.row_redraw_pending = 0;
    restore_rect(0, s16(game.prev_water_row), 320, 1);
    return;
  }
  game.prev_water_row = game.water_row;
  LevelRecordView level{game.level.data()};
  // The speed is added on every second pass through here, and the sum goes back into the level
  // copy for the next one. It counts in 1/32 pixel: 3200 is row 100, 3199 already row 99.
  pl.rise_toggle ^= 1;
  int16_t water = level.water_level();
  if (pl.rise_toggle == 0) {
    water = s16(water + level.water_speed());
    if (water < 0) water = 0;
    game.level[assets::level_record::kWaterLevel] = u8(water);
    game.level[assets::level_record::kWaterLevel + 1] = u8(wrap16(water) >> 8);
  }
  game.water_row = wrap16(water >> 5);
  if (game.water_row == game.prev_water_row) return;
  // The old surface row is underwater from now on, on the background page.
  auto& m = machine();
  const uint16_t row = wrap16(video.background_page + game.prev_water_row * kRowStride);
  for (uint8_t plane = 0; plane < 4; ++plane) {
    set_map_mask(pc::vga::seq::plane_bit(plane));
    set_read_map(plane);
    for (uint16_t b = 0; b < 80; ++b) {
      const uint16_t a = wrap16(row + b);
      // Setting bit 6 gives the pixel its underwater colour, 10 becoming 74. Bit 7 is left as it
      // was, so solid pixels stay solid for the cabs.
      m.poke(kVideoSegment, a, u8(m.peek(kVideoSegment, a) | 0x40));
    }
  }
  set_map_mask(pc::vga::seq::kAllPlanes);
  pl.row_redraw_pending = 1;
  restore_rect(0, s16(game.prev_water_row), 320, 1);
}

void draw_wave_line() {
  auto& pl = game.per_level;
  pl.surface_timer = u8(pl.surface_timer - 1);
  // The timer goes from 6 down past 0, so a pattern lasts seven calls; the order is 0, 2, 1.
  if (s8(pl.surface_timer) < 0) {
    pl.surface_timer = 6;
    pl.surface_frame = pl.surface_frame == 0 ? 2 : wrap16(pl.surface_frame - 1);
  }
  game.water_row_offset = wrap16(game.water_row * kRowStride);
  auto& m = machine();
  const char* pattern = kWaveFrames[pl.surface_frame % 3];
  const uint16_t row = wrap16(video.drawing_page + game.water_row_offset);
  for (uint8_t plane = 0; plane < 4; ++plane) {
    set_map_mask(pc::vga::seq::plane_bit(plane));
    for (uint16_t b = 0; b < 80; ++b) {
      m.poke(kVideoSegment, wrap16(row + b), u8(kWaveBaseColour + (pattern[b * 4 + plane] - '0')));
    }
  }
  set_map_mask(pc::vga::seq::kAllPlanes);
}

void place_drop(int i) {
  RainDrop& d = game.rain[i];
  // One draw picks a point on the two edges where drops come in: below 320 a column of the top
  // row, from 320 on a row at the side the wind blows from. With r = 350 and wind 1 the drop
  // starts at row 30, column 319.
  const uint16_t r = random(wrap16(320 + game.water_row));
  uint16_t row = 0, x = r;
  if (r >= 320) {
    row = wrap16(r - 320);
    x = level_wind() == 1 ? 319 : 0;
  }
  d.drop_offset = wrap16(row * kRowStride + (x >> 2));
  d.drop_plane = x & 3;
}

void move_rain() {
  const uint8_t wind = level_wind();
  const uint16_t bound = wrap16(game.water_row * kRowStride);
  for (int i = rain_drops() - 1; i >= 0; --i) {
    RainDrop& d = game.rain[i];
    d.drop_prev_offset = d.drop_offset;
    const bool even = (i & 1) == 0;
    uint16_t offset = wrap16(d.drop_offset + (even ? 288 : 192));
    const int step = even ? 3 : 2;
    int plane = static_cast<int>(d.drop_plane) + (wind == 1 ? -step : step);
    // A step is at most 3, so one carry is enough: plane 1 less 3 is -2, which becomes plane 2 of
    // the byte before.
    if (plane < 0) {
      offset = wrap16(offset - 1);
      plane += 4;
    } else if (plane > 3) {
      offset = wrap16(offset + 1);
      plane -= 4;
    }
    if (offset >= bound) {
      place_drop(i);
    } else {
      d.drop_offset = offset;
      d.drop_plane = wrap16(plane);
    }
  }
}

void erase_rain() {
  const uint16_t n = rain_drops();
  // The water took a row last frame and with it the last drops: what they
  // drew on this page, at their last place, goes too.
  if (game.per_level.row_redraw_pending) {
    for (int i = drops_for(game.prev_water_row) - 1; i >= n; --i) {
      const uint16_t at = game.rain[i].drop_offset;
      latch_copy(wrap16(video.background_page + at), wrap16(video.drawing_page + at), 1, 1, 0);
    }
  }
  for (int i = n - 1; i >= 0; --i) {
    // move_rain has not run yet in this frame, so the previous offset is where the drop was drawn
    // two frames ago, on this page. Copying the whole byte covers it whichever plane it was in.
    const uint16_t at = game.rain[i].drop_prev_offset;
    latch_copy(wrap16(video.background_page + at), wrap16(video.drawing_page + at), 1, 1, 0);
  }
}

void draw_rain() {
  auto& m = machine();
  const uint16_t n = rain_drops();
  for (uint16_t i = 0; i < n; ++i) {
    const RainDrop& d = game.rain[i];
    set_map_mask(pc::vga::seq::plane_bit(d.drop_plane & 3));
    m.poke(kVideoSegment, wrap16(video.drawing_page + d.drop_offset), kRainColour);
  }
  set_map_mask(pc::vga::seq::kAllPlanes);
}

void reset_rain() {
  for (RainDrop& d : game.rain) d.drop_offset = d.drop_prev_offset = 0;
  if (level_wind() == 0) return;
  for (int i = kRainDrops - 1; i >= 0; --i) place_drop(i);
  // Run unseen, so that the drops are already spread through the air when the level appears, not
  // lined up along the edges.
  for (int k = 0; k < 577; ++k) move_rain();
}

}  // namespace sky
