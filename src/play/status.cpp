/*
 * Keeps the status strip current by redrawing what has changed. game.per_level holds the values
 * now on the strip and the position of its fields; update_status compares them with the live
 * values, draws the difference and stores what it drew. force_status_redraw has to come first,
 * since it chooses the layout and the digit row and makes the shown values stale. A change of
 * score or cargo icon ends an update early, after the fuel bar, and the fields behind it wait for
 * a later call.
 */
#include "play/status.h"

#include "assets/level_format.h"
#include "assets/sprite_format.h"
#include "display/sprites.h"
#include "display/video.h"
#include "levels/level_data.h"
#include "runtime/runtime.h"
#include "state/game_state.h"

namespace sky {

namespace {
constexpr int16_t kStripRow = 193;
constexpr int16_t kDigitRow = 194;
constexpr uint16_t kFuelX = 64;
constexpr int kFuelFirstRow = 3, kFuelRows = 3;  // strip rows 195 to 197
constexpr uint8_t kFuelColour = 50;
constexpr int16_t kFuelPerPixel = 700;

// X positions of the strip's fields. The one-player layout leaves icon2 and label2 at 0, as they
// are drawn for two players alone.
struct Layout {
  uint16_t lives, score, routes, icon, label, fare, multiplier, icon2, label2;
};
constexpr Layout kOnePlayer{33, 118, 177, 224, 208, 244, 290, 0, 0};
constexpr Layout kTeam{33, 114, 169, 215, 199, 232, 305, 258, 274};

// Splits v into n digits, highest first, with leading zeros: 7 in two digits gives 0 and 7. With
// four or two digits, higher places are dropped; with six, the first entry can exceed 9.
void digits_of(uint32_t v, int n, uint8_t* out) {
  if (n == 6) {
    // Hundred-thousands by repeated subtraction, the rest by division.
    uint8_t h = 0;
    while (v >= 100000) {
      v -= 100000;
      ++h;
    }
    out[0] = h;
    uint32_t div = 10000;
    for (int i = 1; i < 6; ++i, div /= 10) out[i] = u8(v / div % 10);
    return;
  }
  uint32_t div = n == 4 ? 1000 : 10;
  for (int i = 0; i < n; ++i, div /= 10) out[i] = u8(v / div % 10);
}

// Fuel bar pixels, straight into the strip (both pages show it).
void fuel_column(uint16_t column, uint8_t colour) {
  auto& m = machine();
  // Four neighbouring pixels share one video address, one in each plane. Column 5 is x 69, which
  // is plane 1 of byte 17 in the row.
  const uint16_t x = wrap16(kFuelX + column);
  set_map_mask(pc::vga::seq::plane_bit(x & 3));
  for (int r = 0; r < kFuelRows; ++r)
    m.poke(kVideoSegment, wrap16(video.status_base + (kFuelFirstRow + r) * kRowStride + (x >> 2)), colour);
  // Opens all planes again, so later writes are not confined to this column's plane.
  set_map_mask(pc::vga::seq::kAllPlanes);
}

uint8_t routes_left() { return game.level[assets::level_record::kRoutesLeft]; }
}  // namespace

void draw_number(uint32_t value, uint32_t shown, int digits, uint16_t x) {
  uint8_t a[6], b[6];
  digits_of(value, digits, a);
  digits_of(shown, digits, b);
  auto& pl = game.per_level;
  pl.status_cursor_x = x;
  for (int i = 0; i < digits; ++i) {
    if (a[i] != b[i])
      draw_sprite(wrap16(assets::sprite::kSmallDigits + a[i]), s16(pl.status_cursor_x), s16(pl.status_row));
    // The cursor moves on past unchanged digits too. Going from 1299 to 1300 skips the 1 and draws
    // the other three.
    pl.status_cursor_x = wrap16(pl.status_cursor_x + 6);
  }
}

void draw_status_frame() {
  const bool team = game.player_count == 2;
  draw_sprite(team ? assets::sprite::kTeamStripLeft : assets::sprite::kStripLeft, 0, kStripRow);
  draw_sprite(team ? assets::sprite::kTeamStripRight : assets::sprite::kStripRight, assets::sprite::kStripLeftWidth,
              kStripRow);
}

void force_status_redraw() {
  auto& pl = game.per_level;
  // Adding 11 changes both digits of a value below 100, even with a carry: 9 becomes 20, and 99
  // becomes 10. The score's 111111 does the same for six digits.
  pl.lives_shown = u8((game.lives + 11) % 100);
  pl.multiplier_shown = u8((game.multiplier + 11) % 100);
  pl.routes_shown = 99;
  pl.fare_shown = 9999;
  pl.score_shown = game.score + 111111;
  // A sum of exactly 1000000, from a score of 888889, stays: its first digit comes out as 10,
  // which still differs from 8.
  if (pl.score_shown > 1000000) pl.score_shown -= 1000000;
  pl.status_row = kDigitRow;
  const Layout& l = game.player_count == 2 ? kTeam : kOnePlayer;
  pl.lives_x = l.lives;
  pl.score_x = l.score;
  pl.routes_x = l.routes;
  pl.icon_x = l.icon;
  pl.label_x = l.label;
  pl.fare_x = l.fare;
  pl.multiplier_x = l.multiplier;
  pl.icon2_x = l.icon2;
  pl.label2_x = l.label2;
}

void update_status() {
  auto& pl = game.per_level;
  CabState& p1 = game.cabs[0];
  CabState& p2 = game.cabs[1];
  auto fuel = [&] {
    // Pinned at -1 so that an empty tank stays negative without sinking further. The fade-out is
    // requested on each update while this lasts.
    if (game.fuel < 0) {
      game.fuel = -1;
      start_fade_out();
      return;
    }
    const uint16_t length = wrap16(game.fuel / kFuelPerPixel);
    // One column is cleared, the one just past the new end, which suits a fall of one pixel
    // between calls: from 14000 to 13999 the length goes from 20 to 19 and column 19 is cleared.
    // Growth fills each added column.
    if (length < pl.fuel_bar_shown) {
      fuel_column(length, 0);
    } else {
      for (uint16_t col = pl.fuel_bar_shown; col < length; ++col) fuel_column(col, kFuelColour);
    }
    pl.fuel_bar_shown = length;
  };
  if (game.lives != pl.lives_shown) {
    draw_number(game.lives, pl.lives_shown, 2, pl.lives_x);
    pl.lives_shown = game.lives;
  }
  if (game.score > 999999) game.score = 999999;
  if (game.score != pl.score_shown) {
    draw_number(game.score, pl.score_shown, 6, pl.score_x);
    pl.score_shown = game.score;
    // Fields skipped here still differ from their shown values, so the next call picks them up.
    return fuel();
  }
  if (routes_left() != pl.routes_shown) {
    draw_number(routes_left(), pl.routes_shown, 2, pl.routes_x);
    pl.routes_shown = routes_left();
  }
  if (s16(p1.cargo_icon) != p1.icon_shown) {
    p1.icon_shown = s16(p1.cargo_icon);
    draw_sprite(wrap16(assets::sprite::kCab1Icons + p1.cargo_icon), s16(pl.icon_x), kStripRow);
    draw_sprite(wrap16(assets::sprite::kCab1Signs + p1.destination_label), s16(pl.label_x), kStripRow);
    return fuel();
  }
  if (game.player_count == 2 && s16(p2.cargo_icon) != p2.icon_shown) {
    p2.icon_shown = s16(p2.cargo_icon);
    draw_sprite(wrap16(assets::sprite::kCab2Icons + p2.cargo_icon), s16(pl.icon2_x), kStripRow);
    draw_sprite(wrap16(assets::sprite::kCab2Signs + p2.destination_label), s16(pl.label2_x), kStripRow);
    return fuel();
  }
  bool have_fare = true;
  uint16_t fare = 0;
  // The first cab's fare takes precedence, and the second's shows when the first is empty. With
  // both empty the meter keeps its last fare until fare_meter_reset asks for zero.
  if (p1.cargo_icon != assets::cargo_icon::kEmpty) {
    fare = p1.fare;
  } else if (game.player_count == 2 && p2.cargo_icon != assets::cargo_icon::kEmpty) {
    fare = p2.fare;
  } else if (pl.fare_meter_reset == 0) {
    have_fare = false;
  }
  if (have_fare) {
    if (fare != pl.fare_shown) {
      draw_number(fare, pl.fare_shown, 4, pl.fare_x);
      pl.fare_shown = fare;
    }
    pl.fare_meter_reset = 0;
  }
  if (game.multiplier != pl.multiplier_shown) {
    draw_number(game.multiplier, pl.multiplier_shown, 2, pl.multiplier_x);
    pl.multiplier_shown = game.multiplier;
  }
  fuel();
}

}  // namespace sky
