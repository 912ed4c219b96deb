// Texts as the asset compiler writes them and the program draws them: the
// control codes and letters of the font's encoding, the credits pages and the
// built-in high-score table.
#pragma once

#include <cstdint>

#include "assets/sprite_format.h"

namespace assets {

// Control codes: each line of a text ends with one of the first three.
namespace text_code {
inline constexpr uint8_t kEnd = 0x00;       // the text's end
inline constexpr uint8_t kLine = 0x0D;      // the next line 16 rows lower
inline constexpr uint8_t kHalfLine = 0xFD;  // the next line 8 rows lower
inline constexpr uint8_t kCentre = 0xFE;    // at a line's start: the line is centred
}  // namespace text_code

// Letters: the codes from kFirstGlyphCode to kLastGlyphCode have a glyph each,
// sprite kFontBase + code; three letters have codes of their own outside and
// are drawn with the glyphs after Z.
namespace text_letter {
inline constexpr uint8_t kFirstGlyphCode = 0x20, kLastGlyphCode = 0x5E;
inline constexpr uint8_t kLastCapital = 0x5A;                                // Z
inline constexpr uint8_t kAUmlaut = 0x8E, kOUmlaut = 0x99, kUUmlaut = 0x9A;  // Ä Ö Ü
inline constexpr uint8_t kAUmlautGlyph = 0x5B, kOUmlautGlyph = 0x5C, kUUmlautGlyph = 0x5D;
inline constexpr uint8_t kOSlash = 0x5E;  // Ø
inline constexpr uint16_t kFontBase = sprite::kFirstGlyph - kFirstGlyphCode;
}  // namespace text_letter

// The credits: pages of centred lines, each page a text of its own; the pages
// end with kCreditsEnd where the next page would start.
inline constexpr uint8_t kCreditsEnd = 0xFF;

// The high-score table: five lines of a 12-character name, two blanks, a
// 6-character score and kLine, then kEnd and 0xFF. The same bytes are the text
// on screen and the high-score file.
namespace high_score_table {
inline constexpr int kEntries = 5;
inline constexpr int kNameSize = 12;
inline constexpr int kScoreOffset = kNameSize + 2;
inline constexpr int kScoreSize = 6;
inline constexpr int kEntrySize = kScoreOffset + kScoreSize + 1;
inline constexpr int kSize = kEntries * kEntrySize + 2;
inline constexpr uint8_t kTableEnd = 0xFF;  // after the kEnd of the last line
}  // namespace high_score_table

}  // namespace assets
