/*
 * Edits one line of text in place, polling the BIOS keyboard once per retrace and redrawing the
 * field each frame. The cursor mark is written into the caller's buffer itself, so each way of
 * moving or leaving has to remove it.
 */
#include "frontend/text_field.h"

#include <algorithm>
#include <array>

#include "display/text.h"
#include "display/video.h"
#include "pc/bios.h"
#include "runtime/runtime.h"

namespace sky {

namespace {
bool bios_key_waiting() {
  pc::Regs r;
  r.set_ah(0x01);
  machine().intr(pc::kKeyboardServiceVector, r);
  // Service 0x01 sets the zero flag when no key is waiting, and leaves a waiting key in the
  // buffer.
  return !r.zero;
}

// Service 0x00 removes the key but waits if there is none, so it is called only after
// bios_key_waiting; otherwise the blinking would stop.
uint8_t bios_read_char() {
  pc::Regs r;
  r.set_ah(0x00);
  machine().intr(pc::kKeyboardServiceVector, r);
  return r.al();
}

void draw_field(std::span<const char> field, int16_t row) {
  std::array<uint8_t, 32> line{};
  const size_t n = std::min(field.size(), line.size() - 1);
  std::copy_n(field.begin(), n, line.begin());
  line[n] = assets::text_code::kEnd;
  restore_rect(0, row, 320, 16);
  draw_text_line(line.data(), row);
  flip_pages();
}
}  // namespace

uint8_t edit_text_field(std::span<char> field, const TextFieldRules& rules) {
  const auto length = u8(field.size());
  std::fill(field.begin(), field.end(), ' ');
  uint8_t cursor = 0;
  uint8_t blink = 0;
  for (;;) {
    wait_retrace_start();
    // Wraps from 0 to 255, where bit 0x10 is set: 255 to 240 show the mark, 239 to 224 a blank.
    --blink;
    if (cursor < length) field[cursor] = (blink & 0x10) ? '?' : ' ';
    draw_field(field, rules.row);
    if (!bios_key_waiting()) continue;
    const uint8_t c = bios_read_char();
    if (c == 8) {
      if (cursor == 0) continue;
      // Clears the mark before stepping back. In a full field there is no mark, and only the last
      // letter is removed.
      if (cursor < length) field[cursor] = ' ';
      --cursor;
      field[cursor] = ' ';
      blink = 0;
    } else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
               (c == ' ' && rules.accept_space)) {
      if (cursor < length) {
        field[cursor] = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        ++cursor;
        blink = 0;
      }
    } else if (c == 13) {
      if (cursor < length) {
        field[cursor] = ' ';
        if (rules.redraw_after_enter) draw_field(field, rules.row);
      }
      return cursor;
    }
  }
}

}  // namespace sky
