/*
 * Turns raw scan codes into the players' control words and a last-code record. Once
 * install_keyboard_handler has put it on the keyboard vector, key_interrupt_handler takes one byte
 * per interrupt and matches it against key_bindings, keeping its place in game.sequence_position
 * and each row's match_state. read_key works apart from the bindings and compares the latest byte
 * with the one it saw before. remove_keyboard_handler puts the saved vector back.
 */
#include "input/keyboard.h"

#include "pc/bios.h"
#include "pc/keyboard_registers.h"
#include "pc/pit_registers.h"
#include "runtime/runtime.h"
#include "state/game_state.h"

namespace sky {

namespace {
constexpr uint8_t kEnd = 0xFF;
constexpr uint8_t kOn = 0xFF, kOff = 0x00;
constexpr uint8_t kUp = 0, kDown = 4, kLeft = 8, kRight = 12, kFire = 16, kSpare = 20;
constexpr uint8_t kP1 = 0, kP2 = 2;

constexpr KeyBinding row1(uint8_t a, uint8_t control, uint8_t value) { return {{a, kEnd, kEnd}, control, value, 0xFF}; }
constexpr KeyBinding row2(uint8_t a, uint8_t b, uint8_t control, uint8_t value) {
  return {{a, b, kEnd}, control, value, 0xFF};
}

// Rows start ruled out, so reset_match_states has to run before the first byte can match. The last
// row's leading kEnd stops the search.
constexpr std::array<KeyBinding, kKeyBindingRows + 1> kInitialBindings{{
    // clang-format off
    row2(0xE0, 0x2A, kSpare + kP1, kOn),   // extra shift code sent with cursor keys
    row2(0xE0, 0xAA, kSpare + kP1, kOn),   // its release
    row2(0xE0, 0x48, kUp + kP1, kOn),      // cursor Up
    row1(0x11, kUp + kP2, kOn),            // W
    row1(0x48, kUp + kP2, kOn),            // keypad 8
    row2(0xE0, 0xC8, kUp + kP1, kOff),
    row1(0x91, kUp + kP2, kOff),
    row1(0xC8, kUp + kP2, kOff),
    row2(0xE0, 0x50, kDown + kP1, kOn),    // cursor Down
    row1(0x2C, kDown + kP2, kOn),          // Z
    row1(0x50, kDown + kP2, kOn),          // keypad 2
    row2(0xE0, 0xD0, kDown + kP1, kOff),
    row1(0xAC, kDown + kP2, kOff),
    row1(0xD0, kDown + kP2, kOff),
    row2(0xE0, 0x4B, kLeft + kP1, kOn),    // cursor Left
    row1(0x1E, kLeft + kP2, kOn),          // A
    row1(0x4B, kLeft + kP2, kOn),          // keypad 4
    row2(0xE0, 0xCB, kLeft + kP1, kOff),
    row1(0x9E, kLeft + kP2, kOff),
    row1(0xCB, kLeft + kP2, kOff),
    row2(0xE0, 0x4D, kRight + kP1, kOn),   // cursor Right
    row1(0x1F, kRight + kP2, kOn),         // S
    row1(0x4D, kRight + kP2, kOn),         // keypad 6
    row2(0xE0, 0xCD, kRight + kP1, kOff),
    row1(0x9F, kRight + kP2, kOff),
    row1(0xCD, kRight + kP2, kOff),
    row2(0xE0, 0x1D, kFire + kP1, kOn),    // right Ctrl
    row1(0x52, kFire + kP1, kOn),          // keypad 0
    row1(0x1D, kFire + kP2, kOn),          // left Ctrl
    row2(0xE0, 0x1C, kFire + kP2, kOn),    // keypad Enter
    row2(0xE0, 0x9D, kFire + kP1, kOff),
    row1(0xD2, kFire + kP1, kOff),
    row1(0x9D, kFire + kP2, kOff),
    row2(0xE0, 0x9C, kFire + kP2, kOff),
    {{kEnd, kEnd, kEnd}, 0, 0, 0xFF},
    // clang-format on
}};

void reset_match_states() {
  for (auto& row : key_bindings) row.match_state = 0;
}

// Where key_interrupt_handler lives on the machine.
pc::FarPtr handler_address{};

// Equal head and tail mean an empty ring, so unread keystrokes are dropped without touching the
// slots.
void empty_bios_buffer() {
  auto& m = machine();
  m.poke16(pc::bda::kSegment, pc::bda::kBufferHead, m.peek16(pc::bda::kSegment, pc::bda::kBufferTail));
}
}  // namespace

std::array<KeyBinding, kKeyBindingRows + 1> key_bindings = kInitialBindings;
pc::FarPtr saved_keyboard_vector{};

void reset_keyboard_state() {
  key_bindings = kInitialBindings;
  saved_keyboard_vector = {};
  handler_address = {};
}

void install_keyboard_handler() {
  auto& m = machine();
  game.sequence_position = 0;
  reset_match_states();
  m.cli();
  empty_bios_buffer();
  // Pair each install with a remove: a second install in a row would save this handler as the old
  // one.
  saved_keyboard_vector = m.dos().get_vector(pc::pic::kKeyboardVector);
  // The routine is placed on the machine once and its address reused by later installs.
  if (handler_address == pc::FarPtr{}) {
    handler_address = m.install_code([](pc::Regs&) { key_interrupt_handler(); });
  }
  m.dos().set_vector(pc::pic::kKeyboardVector, handler_address);
  m.sti();
}

void remove_keyboard_handler() {
  auto& m = machine();
  m.dos().set_vector(pc::pic::kKeyboardVector, saved_keyboard_vector);
  m.cli();
  empty_bios_buffer();
  m.sti();
}

// Cursor Up sends 0xE0, 0x48. The first byte rules out the keypad 8 row and leaves the 0xE0 rows
// as candidates at position 1; the second completes the row for player one. A lone 0x48 matches
// keypad 8 at position 0 instead.
void key_interrupt_handler() {
  auto& m = machine();
  const uint8_t b = m.in(pc::kbc::kDataPort);
  game.last_scan_code = b;
  const uint8_t p = game.sequence_position;
  int candidates = 0;
  bool complete = false;
  for (auto& row : key_bindings) {
    if (row.sequence[0] == kEnd) break;
    if (row.match_state == 0xFF) continue;
    if (row.sequence[p] != b) {
      row.match_state = 0xFF;
      continue;
    }
    if (row.sequence[p + 1] == kEnd) {
      // Control 18 (kFire + kP2) gives word 9, whose low bit selects the second player.
      const int player = (row.control >> 1) & 1;
      // A player with a joystick keeps the words poll_controls wrote, but the sequence still
      // counts as complete.
      if (game.control_device[player] < 0) {
        uint16_t& word = game.per_level.controls.words[row.control >> 1];
        word = wrap16((word & 0xFF00) | row.value);
      }
      complete = true;
      break;
    }
    ++candidates;
  }
  // A byte that fits no row also restarts matching, so an unbound key cannot block the next one.
  if (complete || candidates == 0) {
    game.sequence_position = 0;
    reset_match_states();
  } else {
    game.sequence_position = u8(p + 1);
  }
  // Without this the interrupt controller would hold back further keyboard interrupts.
  m.out(pc::pic::kCommandPort, pc::pic::kEndOfInterrupt);
}

KeyRead read_key() {
  game.previous_key_code = game.key_code;
  game.key_code = game.last_scan_code;
  // Zero means the same code as at the last call, so key repeat goes unnoticed. Going from 0x39 to
  // its release 0xB9 gives 0x80. All callers share this state, so one call uses up the change for
  // the next.
  game.key_change = game.key_code ^ game.previous_key_code;
  return {game.key_code, game.key_change};
}

}  // namespace sky
