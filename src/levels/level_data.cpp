/*
 * Follows offsets through the level image, from a list reference to an entry to a record, reading
 * little-endian words.
 */
#include "levels/level_data.h"

#include "assets/assets.h"
#include "runtime/runtime.h"

namespace sky {

LevelData LevelData::program() { return LevelData(assets::level_data.bytes()); }

uint16_t LevelData::word(uint32_t offset) const {
  // Both bytes must lie inside: in a 10-byte image, offset 9 already gives the end mark.
  if (offset + 1 >= image_.size()) return assets::level_format::kEndMark;
  return wrap16(image_[offset] | image_[offset + 1] << 8);
}

uint8_t LevelData::byte(uint32_t offset) const { return offset < image_.size() ? image_[offset] : 0xFF; }

uint16_t LevelData::level_count(uint16_t player_count) const {
  uint16_t n = 0;
  const uint16_t at = list(player_count);
  while (word(at + 2u * n) != assets::level_format::kEndMark) ++n;
  return n;
}

// The index is unchecked; one equal to level_count() returns the end mark.
uint16_t LevelData::level_record(uint16_t player_count, uint16_t level_index) const {
  return word(list(player_count) + 2u * level_index);
}

// `out` must have room for kRecordBytes; bytes past the image become 0xFF.
void LevelData::copy_record(uint16_t record, uint8_t* out) const {
  for (uint32_t i = 0; i < assets::level_format::kRecordBytes; ++i) out[i] = byte(record + i);
}

}  // namespace sky
