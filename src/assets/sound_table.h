// The game's sound blocks, each with the voices, tempo and length the program
// was written for. The asset compiler makes a block from the source of its
// name (assets/sounds/NAME.txt) and refuses one that differs from its row; the
// program's constant data holds it under the same name (assets.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace assets {

inline constexpr long kTicksPerBeat = 420;

enum class SoundId : uint8_t {
  kMenuMusic,
  kLevelMusic,
  kEndingMusic,
  kLevelIntroJingle,
  kGameOverJingle,
  kBirdCry,
  kBirdFlight,
  kDinoBlow,
  kItemAppears,
  kStoneDrop,
};
inline constexpr size_t kSoundCount = 10;

struct SoundRow {
  SoundId id;
  const char* name;
  int voices;
  int bpm;
  long ticks;  // to the end of the track
};

// In the order of SoundId.
inline constexpr std::array<SoundRow, kSoundCount> sound_table = {{
    {SoundId::kMenuMusic, "menu_music", 9, 110, 120 * kTicksPerBeat},
    {SoundId::kLevelMusic, "level_music", 7, 80, 144 * kTicksPerBeat},
    {SoundId::kEndingMusic, "ending_music", 9, 120, 208 * kTicksPerBeat},
    {SoundId::kLevelIntroJingle, "level_intro_jingle", 2, 120, 2 * kTicksPerBeat},
    {SoundId::kGameOverJingle, "game_over_jingle", 2, 120, 2 * kTicksPerBeat},
    {SoundId::kBirdCry, "bird_cry", 1, 120, kTicksPerBeat},
    {SoundId::kBirdFlight, "bird_flight", 1, 130, kTicksPerBeat},
    {SoundId::kDinoBlow, "dino_blow", 1, 120, 3 * kTicksPerBeat},
    {SoundId::kItemAppears, "item_appears", 1, 120, kTicksPerBeat},
    {SoundId::kStoneDrop, "stone_drop", 1, 120, kTicksPerBeat / 2},
}};

constexpr bool sound_table_in_id_order() {
  for (size_t i = 0; i < sound_table.size(); ++i)
    if (static_cast<size_t>(sound_table[i].id) != i) return false;
  return true;
}
static_assert(sound_table_in_id_order());

constexpr const SoundRow& sound_row(SoundId id) { return sound_table[static_cast<size_t>(id)]; }

}  // namespace assets
