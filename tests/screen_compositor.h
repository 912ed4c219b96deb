// The play screen as it must be, built apart from the program's drawing code:
// sprites decoded here from the constant data and drawn by the rules of the
// pages (transparency, the underwater tint, 96-byte rows); both pages followed
// from frame to frame, each restored from the background page where the erase
// pass restores it and drawn over with what GameState says the last frame drew
// (cargo, creatures, cabs, items, bubbles, rain, wave line). The status strip
// is built from the status display memory. Each pixel remembers what put it there.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "assets/sprite_format.h"
#include "display/video.h"
#include "levels/level_data.h"
#include "pc/vga.h"
#include "state/game_state.h"

namespace screen {

namespace sp = assets::sprite;

constexpr int kRowPixels = 384;  // a 96-byte row, four pixels a byte
constexpr int kVisibleWidth = 320;
constexpr int kPlayRows = 192;
constexpr int kStripRows = 8;

// A sprite as the constant data holds it: columns from the left, each top to bottom.
struct SpriteView {
  int width = 0, height = 0;
  const uint8_t* bank = nullptr;
  uint32_t bank_size = 0;
  uint32_t offset = 0;
  // 0 (transparent) past the end of the bank.
  uint8_t pixel(int column, int row) const {
    const uint32_t at = offset + static_cast<uint32_t>(column * height + row);
    return at < bank_size ? bank[at] : 0;
  }
};

inline SpriteView sprite_view(uint16_t n) {
  const assets::Block& dir = assets::sprite_directory;
  if (static_cast<uint32_t>(n) * 4 + 4 > dir.size) return {};
  const uint8_t* e = dir.data + n * 4u;
  const int bank = assets::sprite_bank(n);
  return {e[2], e[3], assets::sprite_banks[bank].data, assets::sprite_banks[bank].size,
          static_cast<uint32_t>(e[0] | e[1] << 8)};
}

// Pixel memory of a page (or of the status strip) as rows of 384 pixels:
// pixel (x, y) is linear pixel y * 384 + x, so an x below 0 or past 383 runs
// into the row beside, as it does in the card's memory. Only the page's own
// rows are kept; what lands in the spare rows around it can never show.
class PageImage {
 public:
  explicit PageImage(int rows) : colour_(static_cast<size_t>(rows) * kRowPixels), source_(colour_.size()) {}

  void plot_linear(int64_t linear, uint8_t colour, uint32_t source) {
    if (linear < 0 || linear >= static_cast<int64_t>(colour_.size())) return;
    colour_[static_cast<size_t>(linear)] = colour;
    source_[static_cast<size_t>(linear)] = source;
  }
  void plot(int x, int y, uint8_t colour, uint32_t source) {
    plot_linear(static_cast<int64_t>(y) * kRowPixels + x, colour, source);
  }
  // Linear pixel `linear` from the page at `base` in video memory (source 0).
  void restore_linear(const pc::Vga& vga, uint16_t base, int64_t linear) {
    if (linear < 0 || linear >= static_cast<int64_t>(colour_.size())) return;
    colour_[static_cast<size_t>(linear)] =
        vga.plane_byte(static_cast<int>(linear & 3), static_cast<uint16_t>(base + (linear >> 2)));
    source_[static_cast<size_t>(linear)] = 0;
  }
  void restore_all(const pc::Vga& vga, uint16_t base) {
    for (size_t i = 0; i < colour_.size(); ++i) restore_linear(vga, base, static_cast<int64_t>(i));
  }
  uint8_t colour(int x, int y) const { return colour_[index(x, y)]; }
  uint32_t source(int x, int y) const { return source_[index(x, y)]; }
  // Sprite pixels drawn with the underwater tint on the visible part, so far.
  int64_t tinted = 0;

 private:
  static size_t index(int x, int y) { return static_cast<size_t>(y) * kRowPixels + static_cast<size_t>(x); }
  std::vector<uint8_t> colour_;
  std::vector<uint32_t> source_;
};

// Reads pixel (x, y) of the page at `base` straight from the planes.
inline uint8_t page_pixel(const pc::Vga& vga, uint16_t base, int x, int y) {
  return vga.plane_byte(x & 3, static_cast<uint16_t>(base + y * (kRowPixels / 4) + (x >> 2)));
}

// What put each pixel where it is, and in which frame, for the failure message.
class Sources {
 public:
  // Source 0: what lay there before anything was drawn.
  explicit Sources(std::string base) { names_.push_back({std::move(base), -1}); }
  void set_frame(int64_t frame) { frame_ = frame; }
  uint32_t add(std::string name) {
    names_.push_back({std::move(name), frame_});
    return static_cast<uint32_t>(names_.size() - 1);
  }
  std::string name(uint32_t i) const {
    const Entry& e = names_[i];
    return e.frame < 0 ? e.name : e.name + ", drawn in round frame " + std::to_string(e.frame);
  }
  void clear() { names_.resize(1); }

 private:
  struct Entry {
    std::string name;
    int64_t frame;
  };
  std::vector<Entry> names_;
  int64_t frame_ = -1;
};

// A sprite with its top-left corner at (x, y) of a page: colour 0 is not
// drawn; a pixel on a row below `water_row` has its colour ORed with 0x40.
inline void draw(PageImage& page, Sources& sources, uint16_t n, int x, int y, int water_row, const std::string& what) {
  const SpriteView s = sprite_view(n);
  const uint32_t source =
      sources.add(what + " (sprite " + std::to_string(n) + " at " + std::to_string(x) + ", " + std::to_string(y) + ")");
  for (int c = 0; c < s.width; ++c) {
    for (int i = 0; i < s.height; ++i) {
      const uint8_t p = s.pixel(c, i);
      if (p == 0) continue;
      const bool under = y + i > water_row;
      if (under && (p & 0x40) == 0 && y + i < kPlayRows && x + c >= 0 && x + c < kVisibleWidth) ++page.tinted;
      page.plot(x + c, y + i, under ? static_cast<uint8_t>(p | 0x40) : p, source);
    }
  }
}

// The wave line's three frames, digits 0 to 4 for colours 84 to 88, pixel 0 first.
inline const char* const kWaveFrames[3] = {
    "2222343332 2210000000 0012234333 2222222222 1111111111 3333333333 3332211111 1111122222"
    "2223322110 0000002222 2343332221 0000000001 2234333222 2222222111 1111111333 3333333333"
    "2211111111 1122222222 3322110000 0000122222 3433322210 0000000012 2343332222 2222221111"
    "1111113333 3333333332 2111111112 2222343332 2210000000 0012234333 2222222222 1111111111",
    "2344443222 2222111111 1111111111 1111111111 2222233333 3334443333 3334444444 4444444444"
    "4443332222 2222222234 4443222222 2111111111 1111111111 1111111222 2233333333 4443333333"
    "4444444444 4444444444 3332222222 2222222344 4432222222 1111111111 1111111111 1111112222"
    "2333333334 4433333334 4444444442 2344443222 2222111111 1111111111 1111111111 2222233333",
    "3333333333 3333322222 2222211122 2222222222 3333444444 4444433333 3334443333 4444444444"
    "3333333333 3333333333 3333333333 3322222222 2211122222 2222222333 3444444444 4433333333"
    "4443333444 4444444333 3333333333 3333333333 3333333333 3222222222 2111222222 2222223333"
    "4444444444 4333333334 4433334443 3333333333 3333322222 2222211122 2222222222 3333444444"};

inline bool cab_shown(const sky::CabState& c) { return c.px > -32 && c.px < 320 && c.py > -20 && c.py < 192; }

inline int pixel_of(int16_t fine) { return fine >= 0 ? fine >> 5 : -((-fine - 1) >> 5) - 1; }

// What the last frame of play drew, in the round loop's draw order, over what
// `page` holds already. The wave line shows `wave_frame`.
inline void draw_frame(const sky::GameState& g, int wave_frame, PageImage& page, Sources& sources) {
  const int water = g.water_row;
  for (int i = 0; i < sky::kCargoSlots && g.cargo[i].kind != sky::kNoKind; ++i) {
    const sky::CargoSlot& s = g.cargo[i];
    const int x = pixel_of(s.x), y = pixel_of(s.y);
    if (s.sprite != sky::kNoSprite && y > -11 && y < 192)
      draw(page, sources, static_cast<uint16_t>(s.sprite), x, y, water, "cargo slot " + std::to_string(i));
  }
  auto creatures = [&](bool behind_cabs) {
    for (int i = 0; i < sky::kCreatureSlots && g.creatures[i].kind != sky::kNoKind; ++i) {
      const sky::CreatureSlot& s = g.creatures[i];
      const bool back = s.kind == 2 || s.kind == 3;  // dino, tree
      const int x = pixel_of(s.x), y = pixel_of(s.y);
      if (back == behind_cabs && s.sprite != sky::kNoSprite && y < 192)
        draw(page, sources, static_cast<uint16_t>(s.sprite), x, y, water, "creature slot " + std::to_string(i));
    }
  };
  creatures(true);
  for (int p = 0; p < g.player_count; ++p) {
    const sky::CabState& c = g.cabs[p];
    if (cab_shown(c)) draw(page, sources, c.sprite, c.px, c.py, water, "cab " + std::to_string(p + 1));
  }
  creatures(false);
  for (int i = sky::kItemSlots - 1; i >= 0; --i) {
    const sky::ItemSlot& s = g.items[i];
    const int x = pixel_of(s.x), y = pixel_of(s.y);
    if (s.sprite != sky::kNoSprite && y < 192)
      draw(page, sources, static_cast<uint16_t>(s.sprite), x, y, water, "item slot " + std::to_string(i));
  }
  for (int i = 0; i < sky::kCargoSlots && g.cargo[i].kind != sky::kNoKind; ++i) {
    const sky::CargoSlot& s = g.cargo[i];
    if (s.sprite != sky::kNoSprite && s.bubble_sprite != sky::kNoSprite)
      draw(page, sources, static_cast<uint16_t>(s.bubble_sprite), pixel_of(s.x) + 11, pixel_of(s.y) - 13, water,
           "bubble of cargo slot " + std::to_string(i));
  }
  if (sky::LevelRecordView{g.level.data()}.wind() != 0) {
    const int drops = water + 2 < sky::kRainDrops ? water + 2 : sky::kRainDrops;
    const uint32_t rain = sources.add("a rain drop");
    for (int i = 0; i < drops; ++i)
      page.plot_linear(static_cast<int64_t>(g.rain[i].drop_offset) * 4 + (g.rain[i].drop_plane & 3), 91, rain);
  }
  const char* wave = kWaveFrames[wave_frame];
  const uint32_t line = sources.add("the wave line, frame " + std::to_string(wave_frame));
  for (int x = 0; x < kVisibleWidth; ++wave) {
    if (*wave == ' ') continue;
    page.plot(x++, water, static_cast<uint8_t>(84 + (*wave - '0')), line);
  }
}

// Both pages of a round, followed frame by frame. Each page shows what was
// drawn on it two frames before, less what the erase pass restored from the
// background page since, plus the new frame. What is restored follows the
// round loop's erase rules, kept here from what each frame drew: a cab's
// picture and place of two frames ago; an actor's sprite of two frames ago
// at the place of its draw before its last one (an actor's places move on only
// in frames that show it); the rain drops of two frames ago;
// the water's old surface row on the frame it rises and the next.
class PageModel {
 public:
  // Before the round's first frame: both pages hold the background.
  void round_start(const sky::GameState& g) {
    frames_ = 0;
    for (int i = 0; i < sky::kCargoSlots; ++i) cargo_[i] = places_of(g.cargo[i].drawn);
    for (int i = 0; i < sky::kCreatureSlots; ++i) creatures_[i] = places_of(g.creatures[i].drawn);
    for (int i = 0; i < sky::kItemSlots; ++i) items_[i] = places_of(g.items[i].drawn);
    for (int16_t& b : bubble_taken_) b = sky::kNoSprite;
  }

  // The page drawn in the frame just ended (round frame `frame`), as it must be.
  const PageImage& frame(const pc::Vga& vga, const sky::GameState& g, const sky::VideoState& v, int64_t frame) {
    const Record now = record(g);
    Kept& kept = kept_[frames_ & 1];
    kept.sources.set_frame(frame);
    if (frames_ < 2) {
      kept.page.restore_all(vga, v.background_page);
      kept.sources.clear();
    } else {
      restore(now, vga, v.background_page, kept.page);
    }
    // The wave line's frames run 2, 1, 0, 2, ... from the round's first frame, 7 frames each.
    draw_frame(g, static_cast<int>(2 - frames_ / 7 % 3), kept.page, kept.sources);
    advance_history(now);
    history_[1] = history_[0];
    history_[0] = now;
    ++frames_;
    return kept.page;
  }
  int64_t tinted_pixels() const { return kept_[0].page.tinted + kept_[1].page.tinted; }
  // What drew the pixels of the page just returned.
  const Sources& sources() const { return kept_[(frames_ - 1) & 1].sources; }

 private:
  struct Shown {
    int16_t sprite = sky::kNoSprite, bubble = sky::kNoSprite;
    int x = 0, y = 0;
  };
  struct Record {
    int players = 1;
    std::array<Shown, sky::kPlayers> cabs{};
    std::array<bool, sky::kPlayers> cab_drawn{};
    std::array<Shown, sky::kCargoSlots> cargo{};
    int cargo_count = 0, creature_count = 0;
    std::array<Shown, sky::kCreatureSlots> creatures{};
    std::array<Shown, sky::kItemSlots> items{};
    std::array<int64_t, sky::kRainDrops> drops{};  // linear pixel of each drop
    bool wind = false;
    int water_row = 0;
  };
  // An actor's places: of its last draw pass that showed it, and of the one before.
  struct Places {
    int16_t x = 0, y = 0, old_x = 0, old_y = 0;
  };
  struct Kept {
    PageImage page{kPlayRows};
    Sources sources{"the background page"};
  };

  static Places places_of(const sky::DrawnHistory& h) { return {h.px, h.py, h.old_px, h.old_py}; }

  static Record record(const sky::GameState& g) {
    Record r;
    r.players = g.player_count;
    for (int p = 0; p < g.player_count; ++p) {
      r.cabs[p] = {static_cast<int16_t>(g.cabs[p].sprite), sky::kNoSprite, g.cabs[p].px, g.cabs[p].py};
      r.cab_drawn[p] = cab_shown(g.cabs[p]);
    }
    while (r.cargo_count < sky::kCargoSlots && g.cargo[r.cargo_count].kind != sky::kNoKind) {
      const sky::CargoSlot& s = g.cargo[r.cargo_count];
      r.cargo[r.cargo_count++] = {s.sprite, s.bubble_sprite, pixel_of(s.x), pixel_of(s.y)};
    }
    while (r.creature_count < sky::kCreatureSlots && g.creatures[r.creature_count].kind != sky::kNoKind) {
      const sky::CreatureSlot& s = g.creatures[r.creature_count];
      r.creatures[r.creature_count++] = {s.sprite, sky::kNoSprite, pixel_of(s.x), pixel_of(s.y)};
    }
    for (int i = 0; i < sky::kItemSlots; ++i)
      r.items[i] = {g.items[i].sprite, sky::kNoSprite, pixel_of(g.items[i].x), pixel_of(g.items[i].y)};
    r.wind = sky::LevelRecordView{g.level.data()}.wind() != 0;
    r.water_row = g.water_row;
    for (int i = 0; i < sky::kRainDrops; ++i)
      r.drops[i] = static_cast<int64_t>(g.rain[i].drop_offset) * 4 + (g.rain[i].drop_plane & 3);
    return r;
  }

  static int drops_for(int water_row) { return water_row + 2 < sky::kRainDrops ? water_row + 2 : sky::kRainDrops; }

  // The background's whole 4-pixel groups under a rectangle, as the latch copy restores them.
  static void restore_rect(PageImage& page, const pc::Vga& vga, uint16_t bg, int x, int y, int w, int h) {
    const int first_group = x >= 0 ? x / 4 : -((-x + 3) / 4);
    const int groups = ((x - first_group * 4) + w + 3) / 4;
    for (int j = 0; j < h; ++j) {
      const int64_t start = static_cast<int64_t>(y + j) * kRowPixels + first_group * 4;
      for (int64_t i = start; i < start + groups * 4; ++i) page.restore_linear(vga, bg, i);
    }
  }
  static void restore_sprite(PageImage& page, const pc::Vga& vga, uint16_t bg, int16_t n, int x, int y) {
    const SpriteView s = sprite_view(static_cast<uint16_t>(n));
    if (s.width > 0 && s.height > 0) restore_rect(page, vga, bg, x, y, s.width, s.height);
  }

  // What this frame's erase pass and water step restored on the page.
  void restore(const Record& now, const pc::Vga& vga, uint16_t bg, PageImage& page) {
    const Record& last = history_[0];   // the frame before, on the other page
    const Record& older = history_[1];  // two frames ago, on this page
    for (int p = 0; p < older.players; ++p)
      if (older.cab_drawn[p]) restore_sprite(page, vga, bg, older.cabs[p].sprite, older.cabs[p].x, older.cabs[p].y);
    for (int i = 0; i < last.cargo_count; ++i) {
      const int16_t taken = older.cargo[i].sprite;
      if (taken == sky::kNoSprite || cargo_[i].old_y >= 192) continue;
      restore_sprite(page, vga, bg, taken, cargo_[i].old_x, cargo_[i].old_y);
      const int16_t bubble = bubble_taken_[i];
      bubble_taken_[i] = last.cargo[i].bubble;
      if (bubble != sky::kNoSprite) restore_sprite(page, vga, bg, bubble, cargo_[i].old_x + 11, cargo_[i].old_y - 13);
    }
    for (int i = 0; i < last.creature_count; ++i)
      if (older.creatures[i].sprite != sky::kNoSprite)
        restore_sprite(page, vga, bg, older.creatures[i].sprite, creatures_[i].old_x, creatures_[i].old_y);
    for (int i = sky::kItemSlots - 1; i >= 0; --i)
      if (older.items[i].sprite != sky::kNoSprite)
        restore_sprite(page, vga, bg, older.items[i].sprite, items_[i].old_x, items_[i].old_y);
    if (last.wind) {
      // Every drop this page showed, also those the water has taken since.
      for (int i = 0; i < drops_for(older.water_row); ++i) {
        const int64_t byte_start = (older.drops[i] >> 2) * 4;
        for (int64_t k = byte_start; k < byte_start + 4; ++k) page.restore_linear(vga, bg, k);
      }
    }
    if (now.water_row != last.water_row) restore_rect(page, vga, bg, 0, last.water_row, kVisibleWidth, 1);
    if (last.water_row != older.water_row) restore_rect(page, vga, bg, 0, older.water_row, kVisibleWidth, 1);
  }

  void advance_history(const Record& now) {
    auto move_on = [](Places& p, const Shown& s) {
      if (s.sprite == sky::kNoSprite) return;
      p.old_x = p.x;
      p.old_y = p.y;
      p.x = static_cast<int16_t>(s.x);
      p.y = static_cast<int16_t>(s.y);
    };
    for (int i = 0; i < now.cargo_count; ++i) move_on(cargo_[i], now.cargo[i]);
    for (int i = 0; i < now.creature_count; ++i) move_on(creatures_[i], now.creatures[i]);
    for (int i = 0; i < sky::kItemSlots; ++i) move_on(items_[i], now.items[i]);
  }

  int64_t frames_ = 0;
  Kept kept_[2];
  Record history_[2];
  std::array<Places, sky::kCargoSlots> cargo_{};
  std::array<Places, sky::kCreatureSlots> creatures_{};
  std::array<Places, sky::kItemSlots> items_{};
  std::array<int16_t, sky::kCargoSlots> bubble_taken_{};
};

// Follows the status display memory from frame to frame: which items have been
// drawn since the round began, and the destination label drawn with each cab's cargo icon.
class StripMemory {
 public:
  // At the round's start, before its first frame: the values forced for a full redraw.
  void round_start(const sky::GameState& g) {
    forced_ = g.per_level;
    for (bool& d : drawn_) d = false;
    for (int p = 0; p < sky::kPlayers; ++p) label_drawn_[p] = label_now_[p] = 0;
    filled_ = 0;
    observe(g);
  }
  // At every frame of the round.
  void observe(const sky::GameState& g) {
    const auto& pl = g.per_level;
    drawn_[0] = drawn_[0] || pl.lives_shown != forced_.lives_shown;
    drawn_[1] = drawn_[1] || pl.score_shown != forced_.score_shown;
    drawn_[2] = drawn_[2] || pl.routes_shown != forced_.routes_shown;
    drawn_[3] = drawn_[3] || pl.fare_shown != forced_.fare_shown;
    drawn_[4] = drawn_[4] || pl.multiplier_shown != forced_.multiplier_shown;
    for (int p = 0; p < sky::kPlayers; ++p) {
      // The icon is drawn at the start of a frame with the label of the frame before.
      if (g.cabs[p].icon_shown != icon_[p]) label_drawn_[p] = label_now_[p];
      icon_[p] = g.cabs[p].icon_shown;
      label_now_[p] = g.cabs[p].destination_label;
    }
    if (pl.fuel_bar_shown > filled_) filled_ = pl.fuel_bar_shown;
  }

  void compose(const sky::GameState& g, PageImage& strip, Sources& sources) const {
    const auto& pl = g.per_level;
    const int water = g.water_row;
    const bool team = g.player_count == 2;
    // Sprites at screen row 193 and more land on the strip's rows from 1 on.
    auto put = [&](uint16_t n, int x, int screen_y, const std::string& what) {
      draw(strip, sources, n, x, screen_y - 192, water, what);
    };
    put(team ? sp::kTeamStripLeft : sp::kStripLeft, 0, 193, "the strip's left bar");
    put(team ? sp::kTeamStripRight : sp::kStripRight, sp::kStripLeftWidth, 193, "the strip's right bar");
    auto number = [&](uint32_t value, int digits, int x, const char* what) {
      uint32_t div = 1;
      for (int i = 1; i < digits; ++i) div *= 10;
      for (int i = 0; i < digits; ++i, div /= 10)
        put(static_cast<uint16_t>(sp::kSmallDigits + value / div % 10), x + 6 * i, 194,
            std::string(what) + " digit " + std::to_string(i));
    };
    if (drawn_[0]) number(pl.lives_shown, 2, pl.lives_x, "lives");
    if (drawn_[1]) number(pl.score_shown, 6, pl.score_x, "score");
    if (drawn_[2]) number(pl.routes_shown, 2, pl.routes_x, "routes left");
    for (int p = 0; p < g.player_count; ++p) {
      if (icon_[p] < 0) continue;
      const int icon_x = p == 0 ? pl.icon_x : pl.icon2_x, label_x = p == 0 ? pl.label_x : pl.label2_x;
      put(static_cast<uint16_t>((p == 0 ? sp::kCab1Icons : sp::kCab2Icons) + icon_[p]), icon_x, 193,
          "cargo icon of player " + std::to_string(p + 1));
      put(static_cast<uint16_t>((p == 0 ? sp::kCab1Signs : sp::kCab2Signs) + label_drawn_[p]), label_x, 193,
          "destination of player " + std::to_string(p + 1));
    }
    if (drawn_[3]) number(pl.fare_shown, 4, pl.fare_x, "fare");
    if (drawn_[4]) number(pl.multiplier_shown, 2, pl.multiplier_x, "multiplier");
    const uint32_t bar = sources.add("the fuel bar"), cleared = sources.add("the fuel bar, cleared");
    for (int c = 0; c < filled_; ++c)
      for (int r = 3; r < 6; ++r)
        strip.plot(64 + c, r, c < pl.fuel_bar_shown ? 50 : 0, c < pl.fuel_bar_shown ? bar : cleared);
  }

 private:
  sky::PerLevelState forced_{};
  bool drawn_[5] = {};
  int16_t icon_[sky::kPlayers] = {-1, -1};
  uint16_t label_now_[sky::kPlayers] = {}, label_drawn_[sky::kPlayers] = {};
  int filled_ = 0;
};

}  // namespace screen
