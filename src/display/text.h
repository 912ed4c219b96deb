// Text in the 16x16 font: line ends, half lines, centring, Ä Ö Ü.
#pragma once

#include <cstdint>

#include "assets/text_format.h"

namespace sky {

struct TextLine {
  const uint8_t* next;  // after the line's end byte
  int16_t y;            // row of the next line
  bool goes_on;         // false after the text's end
};

TextLine draw_text_line(const uint8_t* text, int16_t y);
TextLine draw_text(const uint8_t* text, int16_t y);

}  // namespace sky
