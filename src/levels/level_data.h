// The level data: two level lists, the 26-byte level records and the lists
// they refer to, in one constant data image whose references are offsets
// from its start.
#pragma once

#include <cstdint>
#include <span>

#include "runtime/runtime.h"

namespace sky {

// Kind values as stored in the cargo, creature and fruit lists.
namespace kind_value {
inline constexpr uint16_t kMan = 0x7720;
inline constexpr uint16_t kGranny = 0x77B4;
inline constexpr uint16_t kGirl = 0x7848;
inline constexpr uint16_t kStone = 0x78DC;
inline constexpr uint16_t kBird = 0x7630;
inline constexpr uint16_t kTriopterus = 0x766C;
inline constexpr uint16_t kDino = 0x76A8;
inline constexpr uint16_t kTree = 0x76E4;
inline constexpr uint16_t kFruit1 = 0x7970;  // fruit n is kFruit1 + 20 (n - 1)
inline constexpr uint16_t kNone = 0xFFFF;
}  // namespace kind_value

inline constexpr uint16_t kLevelRecordBytes = 26;

constexpr int16_t scale_y(int16_t v) { return s16(v - (v >> 2)); }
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
  // Copies a record's 26 bytes.
  void copy_record(uint16_t record, uint8_t* out) const;
  std::span<const uint8_t> image() const { return image_; }

 private:
  uint16_t list(uint16_t player_count) const { return word(player_count == 2 ? 2 : 0); }
  std::span<const uint8_t> image_;
};

// Fields of a level record copy (unaligned little-endian words).
struct LevelRecordView {
  const uint8_t* bytes;
  uint16_t w(int at) const { return wrap16(bytes[at] | bytes[at + 1] << 8); }
  int16_t s(int at) const { return s16(w(at)); }
  uint16_t map_offset() const { return w(0); }
  uint16_t platform_list() const { return w(2); }
  uint16_t cargo_list() const { return w(4); }
  uint16_t creature_list() const { return w(6); }
  uint8_t routes_left() const { return bytes[8]; }
  uint16_t title() const { return w(10); }
  uint8_t wind() const { return bytes[12]; }
  int16_t p1_start_x() const { return s(13); }
  int16_t p1_start_y() const { return s(15); }
  int16_t p2_start_x() const { return s(17); }
  int16_t p2_start_y() const { return s(19); }
  int16_t water_level() const { return s(21); }
  int16_t water_speed() const { return s(23); }
};

// Byte offsets of the fields in a record, for writers of the copy.
namespace level_field {
inline constexpr int kRoutesLeft = 8;
inline constexpr int kWaterLevel = 21;
}  // namespace level_field

// Words per creature list entry, by kind.
int creature_entry_words(uint16_t kind);

}  // namespace sky
