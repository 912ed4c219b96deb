// The "TOP FIVE" table: five text lines in the font's encoding that are at
// the same time the text drawn on screen and the bytes of the file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "assets/text_format.h"

namespace sky {

// The table's layout, as the built-in table is compiled.
inline constexpr int kHighScoreEntries = assets::high_score_table::kEntries;
inline constexpr int kHighScoreEntrySize = assets::high_score_table::kEntrySize;  // name, two blanks, score, 0x0D
inline constexpr int kHighScoreNameSize = assets::high_score_table::kNameSize;
inline constexpr int kHighScoreScoreOffset = assets::high_score_table::kScoreOffset;
inline constexpr int kHighScoreScoreSize = assets::high_score_table::kScoreSize;
inline constexpr int kHighScoreMoveSize = kHighScoreEntrySize - 1;           // what moves down: all but the line end
inline constexpr int kHighScoreTableSize = assets::high_score_table::kSize;  // then 0x00, 0xFF

inline constexpr std::string_view kHighScoreFile = "BAM!.HI";
// Every byte of the file is the table's byte XOR this.
inline constexpr uint8_t kHighScoreMask = 0xA5;

using ScoreText = std::array<uint8_t, kHighScoreScoreSize>;

struct HighScoreTable {
  std::array<uint8_t, kHighScoreTableSize> bytes{};

  // Entry p counts from 0 (the best).
  std::span<uint8_t, kHighScoreNameSize> name(int p) {
    return std::span<uint8_t, kHighScoreNameSize>(bytes.data() + p * kHighScoreEntrySize, kHighScoreNameSize);
  }
  std::span<uint8_t, kHighScoreScoreSize> score(int p) {
    return std::span<uint8_t, kHighScoreScoreSize>(bytes.data() + p * kHighScoreEntrySize + kHighScoreScoreOffset,
                                                   kHighScoreScoreSize);
  }
  std::string_view name_text(int p) const {
    return {reinterpret_cast<const char*>(bytes.data() + p * kHighScoreEntrySize), kHighScoreNameSize};
  }
  std::string_view score_text(int p) const {
    return {reinterpret_cast<const char*>(bytes.data() + p * kHighScoreEntrySize + kHighScoreScoreOffset),
            kHighScoreScoreSize};
  }
  bool operator==(const HighScoreTable&) const = default;
};

extern HighScoreTable high_scores;

// The table as the program's constant data has it.
HighScoreTable built_in_high_score_table();
void reset_high_scores();

// Six characters, right-aligned, leading zeros as blanks (0 gives six blanks).
ScoreText make_score_text(uint32_t score);
// The entry a score goes to (above an equal one), or none when it does not make the table.
std::optional<int> high_score_place(const HighScoreTable& table, const ScoreText& text);

// The congratulations text with the name field in it.
inline constexpr int kCongratulationsSize = 87;
inline constexpr int kNameFieldOffset = kCongratulationsSize - 1 - kHighScoreNameSize;
extern std::array<uint8_t, kCongratulationsSize> congratulations_text;

// Heading, table, and one more end byte: a table read from a damaged file may
// hold no end byte of its own.
inline constexpr int kTopFiveHeadingSize = 11;
using TopFiveText = std::array<uint8_t, kTopFiveHeadingSize + kHighScoreTableSize + 1>;
TopFiveText top_five_text(const HighScoreTable& table);

}  // namespace sky
