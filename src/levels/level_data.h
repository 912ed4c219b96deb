// The level data: two level lists, the 26-byte level records and the lists
// they refer to, in one constant data image whose references are offsets
// from its start.
#pragma once

#include <cstdint>
#include <span>

#include "assets/level_format.h"
#include "runtime/runtime.h"

namespace sky {

// Level y values on the screen.
constexpr int16_t scale_y(int16_t v) { return s16(assets::level_format::scale_y(v)); }
constexpr int16_t scale_time(int16_t d) { return s16(d + (d >> 1)); }

// Reads the image; every read outside it gives 0xFFFF (an end mark), so a
// damaged image ends its lists instead of reading beyond.
class LevelData {
 public:
  explicit LevelData(std::span<const uint8_t> image) : image_(image) {}
  // The program's own level data.
  static LevelData program();

  uint16_t word(uint32_t offset) const;
  int16_t signed_word(uint32_t offset) const { return s16(word(offset)); }
  uint8_t byte(uint32_t offset) const;
  // Number of entries of a level list (1 one player, 2 team mode).
  uint16_t level_count(uint16_t player_count) const;
  // Reference to the record at `level_index` of the list `player_count` selects.
  uint16_t level_record(uint16_t player_count, uint16_t level_index) const;
  // Copies a record's bytes.
  void copy_record(uint16_t record, uint8_t* out) const;
  std::span<const uint8_t> image() const { return image_; }

 private:
  uint16_t list(uint16_t player_count) const {
    return word(player_count == 2 ? assets::level_format::kTeamListRef : assets::level_format::kOnePlayerListRef);
  }
  std::span<const uint8_t> image_;
};

// Fields of a level record copy (unaligned little-endian words).
struct LevelRecordView {
  const uint8_t* bytes;
  uint16_t w(int at) const { return wrap16(bytes[at] | bytes[at + 1] << 8); }
  int16_t s(int at) const { return s16(w(at)); }
  uint16_t map_offset() const { return w(assets::level_record::kMapOffset); }
  uint16_t platform_list() const { return w(assets::level_record::kPlatformList); }
  uint16_t cargo_list() const { return w(assets::level_record::kCargoList); }
  uint16_t creature_list() const { return w(assets::level_record::kCreatureList); }
  uint8_t routes_left() const { return bytes[assets::level_record::kRoutesLeft]; }
  uint16_t title() const { return w(assets::level_record::kTitle); }
  uint8_t wind() const { return bytes[assets::level_record::kWind]; }
  int16_t p1_start_x() const { return s(assets::level_record::kStart1X); }
  int16_t p1_start_y() const { return s(assets::level_record::kStart1Y); }
  int16_t p2_start_x() const { return s(assets::level_record::kStart2X); }
  int16_t p2_start_y() const { return s(assets::level_record::kStart2Y); }
  int16_t water_level() const { return s(assets::level_record::kWaterLevel); }
  int16_t water_speed() const { return s(assets::level_record::kWaterSpeed); }
};

}  // namespace sky
