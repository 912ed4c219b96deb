/*
 * Finds the PC key that a host key stands for. A constant list pairs SDL scancodes with key names;
 * on the first lookup the names are resolved through key_by_name into an array indexed by
 * scancode, and from then on a lookup is a range check and one array read. The list itself is also
 * handed out, for callers that want the names. Scancodes stand for positions on the keyboard, not
 * for characters, so the host's keyboard layout does not change the result.
 */
#include "host/sdl/keymap.h"

#include <SDL_scancode.h>

#include <array>

namespace host {

namespace {

// Each name must be one that key_by_name knows. A misspelt one is not reported: its entry stays
// empty, and the key is then treated as one a PC keyboard lacks. Several scancodes may share a
// name, but a scancode listed twice would keep only its last name. Order does not matter to the
// lookup. For example, SDL_SCANCODE_KP_ENTER leads to KPENTER and so to code 0x1C with the E0
// prefix, while SDL_SCANCODE_RETURN leads to plain 0x1C.
constexpr ScancodeName kNames[] = {
    {SDL_SCANCODE_ESCAPE, "ESC"},
    {SDL_SCANCODE_1, "1"},
    {SDL_SCANCODE_2, "2"},
    {SDL_SCANCODE_3, "3"},
    {SDL_SCANCODE_4, "4"},
    {SDL_SCANCODE_5, "5"},
    {SDL_SCANCODE_6, "6"},
    {SDL_SCANCODE_7, "7"},
    {SDL_SCANCODE_8, "8"},
    {SDL_SCANCODE_9, "9"},
    {SDL_SCANCODE_0, "0"},
    {SDL_SCANCODE_MINUS, "MINUS"},
    {SDL_SCANCODE_EQUALS, "EQUALS"},
    {SDL_SCANCODE_BACKSPACE, "BACKSPACE"},
    {SDL_SCANCODE_TAB, "TAB"},
    {SDL_SCANCODE_Q, "Q"},
    {SDL_SCANCODE_W, "W"},
    {SDL_SCANCODE_E, "E"},
    {SDL_SCANCODE_R, "R"},
    {SDL_SCANCODE_T, "T"},
    {SDL_SCANCODE_Y, "Y"},
    {SDL_SCANCODE_U, "U"},
    {SDL_SCANCODE_I, "I"},
    {SDL_SCANCODE_O, "O"},
    {SDL_SCANCODE_P, "P"},
    {SDL_SCANCODE_LEFTBRACKET, "LBRACKET"},
    {SDL_SCANCODE_RIGHTBRACKET, "RBRACKET"},
    {SDL_SCANCODE_RETURN, "ENTER"},
    {SDL_SCANCODE_LCTRL, "LCTRL"},
    {SDL_SCANCODE_A, "A"},
    {SDL_SCANCODE_S, "S"},
    {SDL_SCANCODE_D, "D"},
    {SDL_SCANCODE_F, "F"},
    {SDL_SCANCODE_G, "G"},
    {SDL_SCANCODE_H, "H"},
    {SDL_SCANCODE_J, "J"},
    {SDL_SCANCODE_K, "K"},
    {SDL_SCANCODE_L, "L"},
    {SDL_SCANCODE_SEMICOLON, "SEMICOLON"},
    {SDL_SCANCODE_APOSTROPHE, "APOSTROPHE"},
    {SDL_SCANCODE_GRAVE, "GRAVE"},
    {SDL_SCANCODE_LSHIFT, "LSHIFT"},
    {SDL_SCANCODE_BACKSLASH, "BACKSLASH"},
    // The key left of Enter on ISO keyboards sits where backslash is on ANSI ones.
    {SDL_SCANCODE_NONUSHASH, "BACKSLASH"},
    {SDL_SCANCODE_Z, "Z"},
    {SDL_SCANCODE_X, "X"},
    {SDL_SCANCODE_C, "C"},
    {SDL_SCANCODE_V, "V"},
    {SDL_SCANCODE_B, "B"},
    {SDL_SCANCODE_N, "N"},
    {SDL_SCANCODE_M, "M"},
    {SDL_SCANCODE_COMMA, "COMMA"},
    {SDL_SCANCODE_PERIOD, "PERIOD"},
    {SDL_SCANCODE_SLASH, "SLASH"},
    {SDL_SCANCODE_RSHIFT, "RSHIFT"},
    {SDL_SCANCODE_KP_MULTIPLY, "KPMULTIPLY"},
    {SDL_SCANCODE_LALT, "LALT"},
    {SDL_SCANCODE_SPACE, "SPACE"},
    {SDL_SCANCODE_CAPSLOCK, "CAPSLOCK"},
    {SDL_SCANCODE_F1, "F1"},
    {SDL_SCANCODE_F2, "F2"},
    {SDL_SCANCODE_F3, "F3"},
    {SDL_SCANCODE_F4, "F4"},
    {SDL_SCANCODE_F5, "F5"},
    {SDL_SCANCODE_F6, "F6"},
    {SDL_SCANCODE_F7, "F7"},
    {SDL_SCANCODE_F8, "F8"},
    {SDL_SCANCODE_F9, "F9"},
    {SDL_SCANCODE_F10, "F10"},
    {SDL_SCANCODE_F11, "F11"},
    {SDL_SCANCODE_F12, "F12"},
    {SDL_SCANCODE_NUMLOCKCLEAR, "NUMLOCK"},
    {SDL_SCANCODE_SCROLLLOCK, "SCROLLLOCK"},
    {SDL_SCANCODE_KP_7, "KP7"},
    {SDL_SCANCODE_KP_8, "KP8"},
    {SDL_SCANCODE_KP_9, "KP9"},
    {SDL_SCANCODE_KP_MINUS, "KPMINUS"},
    {SDL_SCANCODE_KP_4, "KP4"},
    {SDL_SCANCODE_KP_5, "KP5"},
    {SDL_SCANCODE_KP_6, "KP6"},
    {SDL_SCANCODE_KP_PLUS, "KPPLUS"},
    {SDL_SCANCODE_KP_1, "KP1"},
    {SDL_SCANCODE_KP_2, "KP2"},
    {SDL_SCANCODE_KP_3, "KP3"},
    {SDL_SCANCODE_KP_0, "KP0"},
    {SDL_SCANCODE_KP_PERIOD, "KPPERIOD"},
    {SDL_SCANCODE_KP_ENTER, "KPENTER"},
    {SDL_SCANCODE_RCTRL, "RCTRL"},
    {SDL_SCANCODE_KP_DIVIDE, "KPDIVIDE"},
    {SDL_SCANCODE_RALT, "RALT"},
    {SDL_SCANCODE_HOME, "HOME"},
    {SDL_SCANCODE_UP, "UP"},
    {SDL_SCANCODE_PAGEUP, "PAGEUP"},
    {SDL_SCANCODE_LEFT, "LEFT"},
    {SDL_SCANCODE_RIGHT, "RIGHT"},
    {SDL_SCANCODE_END, "END"},
    {SDL_SCANCODE_DOWN, "DOWN"},
    {SDL_SCANCODE_PAGEDOWN, "PAGEDOWN"},
    {SDL_SCANCODE_INSERT, "INSERT"},
    {SDL_SCANCODE_DELETE, "DELETE"},
    {SDL_SCANCODE_PAUSE, "PAUSE"},
};

// Looked up once: the table by scancode.
const std::array<std::optional<PcKey>, SDL_NUM_SCANCODES>& keys_by_scancode() {
  // A local static is built on the first call, and only once even if several threads arrive
  // together.
  static const auto table = [] {
    // Starts with every entry empty; scancodes absent from the list stay that way and give
    // nullopt.
    std::array<std::optional<PcKey>, SDL_NUM_SCANCODES> t{};
    for (const ScancodeName& n : kNames) t[static_cast<size_t>(n.scancode)] = key_by_name(n.name);
    return t;
  }();
  // The array lives as long as the program, so the reference stays valid and no copy is made.
  return table;
}

}  // namespace

// The span views a constant array with static lifetime, so callers may keep it.
std::span<const ScancodeName> scancode_names() { return kNames; }

std::optional<PcKey> pc_key_for_scancode(int scancode) {
  // Must come before the cast to size_t, which would turn a negative scancode into a huge index.
  // SDL_NUM_SCANCODES itself is out of range too, being the array's length.
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return std::nullopt;
  return keys_by_scancode()[static_cast<size_t>(scancode)];
}

}  // namespace host
