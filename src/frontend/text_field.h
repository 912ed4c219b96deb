// Typing into a text field on screen, with the characters of the BIOS
// keyboard service (the program's keyboard handler is out meanwhile).
#pragma once

#include <cstdint>
#include <span>

namespace sky {

struct TextFieldRules {
  int16_t row;              // the field's screen row
  bool accept_space;        // the space bar types a blank
  bool redraw_after_enter;  // draw the field once more when Enter removed the cursor mark
};

// Blanks the field, edits it until Enter and returns the number of
// characters typed. Letters are stored as capitals; the cursor mark "?"
// blinks every 16 frames and shows first after every accepted key.
uint8_t edit_text_field(std::span<char> field, const TextFieldRules& rules);

}  // namespace sky
