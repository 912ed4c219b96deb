// Text in the 16x16 font: line ends, half lines, centring, Ä Ö Ü.
#pragma once

#include <cstdint>

namespace sky {

inline constexpr uint16_t kFontBase = 567;

namespace text_code {
inline constexpr uint8_t kEnd = 0x00;
inline constexpr uint8_t kLine = 0x0D;
inline constexpr uint8_t kHalfLine = 0xFD;
inline constexpr uint8_t kCentre = 0xFE;
}  // namespace text_code

struct TextLine {
  const uint8_t* next;  // after the line's end byte
  int16_t y;            // row of the next line
  bool goes_on;         // false after the text's end
};

TextLine draw_text_line(const uint8_t* text, int16_t y);
TextLine draw_text(const uint8_t* text, int16_t y);

}  // namespace sky
