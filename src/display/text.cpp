/*
 * Draws text as 16-pixel font sprites, one cell per byte, until a byte ends the line or the text.
 * draw_text() feeds the pointer and row returned for one line into the next.
 */
#include "display/text.h"

#include "display/sprites.h"
#include "runtime/runtime.h"

namespace sky {

namespace text_code = assets::text_code;
namespace text_letter = assets::text_letter;

TextLine draw_text_line(const uint8_t* text, int16_t y) {
  int16_t x = 0;
  if (*text == text_code::kCentre) {
    ++text;
    int n = 0;
    while (text[n] != text_code::kEnd && text[n] != text_code::kLine && text[n] != text_code::kHalfLine) ++n;
    // 8 letters start at (320 - 128) / 2 = 96; more than 20 give a negative start.
    x = s16((320 - 16 * n) / 2);
  }
  for (;; ++text) {
    uint8_t b = *text;
    switch (b) {
      case text_code::kLine:
        return {text + 1, s16(y + 16), true};
      case text_code::kHalfLine:
        return {text + 1, s16(y + 8), true};
      case text_code::kEnd:
        return {text + 1, y, false};
      // Umlauts change to their glyph codes before the range check below.
      case text_letter::kAUmlaut:
        b = text_letter::kAUmlautGlyph;
        break;
      case text_letter::kOUmlaut:
        b = text_letter::kOUmlautGlyph;
        break;
      case text_letter::kUUmlaut:
        b = text_letter::kUUmlautGlyph;
        break;
      default:
        break;
    }
    // A byte without a glyph (say from a damaged file) takes its cell but draws nothing.
    if (b >= text_letter::kFirstGlyphCode && b <= text_letter::kLastGlyphCode)
      draw_sprite(wrap16(text_letter::kFontBase + b), x, y);
    x = s16(x + 16);
  }
}

TextLine draw_text(const uint8_t* text, int16_t y) {
  // Starting with true draws at least one line. Only the end byte stops the loop, so the text must
  // have one.
  TextLine line{text, y, true};
  while (line.goes_on) line = draw_text_line(line.next, line.y);
  return line;
}

}  // namespace sky
