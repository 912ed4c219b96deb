/*
 * Translates key names and ASCII characters into PC keys, and PC keys into the bytes the keyboard
 * sends for them. Names are looked up in one constant table; characters are found the other way
 * round, by asking the BIOS translation which key yields them, so typed text agrees with what the
 * BIOS will read back. Either way the result is a PcKey, which is all that the press and release
 * functions need. No state is kept between calls.
 */
#include "host/common/keys.h"

#include <array>
#include <cctype>
#include <string>

#include "pc/bios.h"

namespace host {

namespace {
struct Named {
  std::string_view name;
  PcKey key;
};

// k makes a key sent as a lone code, e one sent behind the E0 prefix.
constexpr PcKey k(uint8_t c) { return PcKey{c, false, false}; }
constexpr PcKey e(uint8_t c) { return PcKey{c, true, false}; }

// A code alone does not identify a key: 0x1C is ENTER, or KPENTER when extended, and PAUSE shares
// 0x45 with NUMLOCK. Names must be in capitals, since the lookup raises its argument before
// comparing.
constexpr Named kKeys[] = {
    {"ESC", k(0x01)},      {"1", k(0x02)},          {"2", k(0x03)},          {"3", k(0x04)},
    {"4", k(0x05)},        {"5", k(0x06)},          {"6", k(0x07)},          {"7", k(0x08)},
    {"8", k(0x09)},        {"9", k(0x0A)},          {"0", k(0x0B)},          {"MINUS", k(0x0C)},
    {"EQUALS", k(0x0D)},   {"BACKSPACE", k(0x0E)},  {"TAB", k(0x0F)},        {"Q", k(0x10)},
    {"W", k(0x11)},        {"E", k(0x12)},          {"R", k(0x13)},          {"T", k(0x14)},
    {"Y", k(0x15)},        {"U", k(0x16)},          {"I", k(0x17)},          {"O", k(0x18)},
    {"P", k(0x19)},        {"LBRACKET", k(0x1A)},   {"RBRACKET", k(0x1B)},   {"ENTER", k(0x1C)},
    {"LCTRL", k(0x1D)},    {"A", k(0x1E)},          {"S", k(0x1F)},          {"D", k(0x20)},
    {"F", k(0x21)},        {"G", k(0x22)},          {"H", k(0x23)},          {"J", k(0x24)},
    {"K", k(0x25)},        {"L", k(0x26)},          {"SEMICOLON", k(0x27)},  {"APOSTROPHE", k(0x28)},
    {"GRAVE", k(0x29)},    {"LSHIFT", k(0x2A)},     {"BACKSLASH", k(0x2B)},  {"Z", k(0x2C)},
    {"X", k(0x2D)},        {"C", k(0x2E)},          {"V", k(0x2F)},          {"B", k(0x30)},
    {"N", k(0x31)},        {"M", k(0x32)},          {"COMMA", k(0x33)},      {"PERIOD", k(0x34)},
    {"SLASH", k(0x35)},    {"RSHIFT", k(0x36)},     {"KPMULTIPLY", k(0x37)}, {"LALT", k(0x38)},
    {"SPACE", k(0x39)},    {"CAPSLOCK", k(0x3A)},   {"F1", k(0x3B)},         {"F2", k(0x3C)},
    {"F3", k(0x3D)},       {"F4", k(0x3E)},         {"F5", k(0x3F)},         {"F6", k(0x40)},
    {"F7", k(0x41)},       {"F8", k(0x42)},         {"F9", k(0x43)},         {"F10", k(0x44)},
    {"NUMLOCK", k(0x45)},  {"SCROLLLOCK", k(0x46)}, {"KP7", k(0x47)},        {"KP8", k(0x48)},
    {"KP9", k(0x49)},      {"KPMINUS", k(0x4A)},    {"KP4", k(0x4B)},        {"KP5", k(0x4C)},
    {"KP6", k(0x4D)},      {"KPPLUS", k(0x4E)},     {"KP1", k(0x4F)},        {"KP2", k(0x50)},
    {"KP3", k(0x51)},      {"KP0", k(0x52)},        {"KPPERIOD", k(0x53)},   {"F11", k(0x57)},
    {"F12", k(0x58)},      {"KPENTER", e(0x1C)},    {"RCTRL", e(0x1D)},      {"KPDIVIDE", e(0x35)},
    {"RALT", e(0x38)},     {"HOME", e(0x47)},       {"UP", e(0x48)},         {"PAGEUP", e(0x49)},
    {"LEFT", e(0x4B)},     {"RIGHT", e(0x4D)},      {"END", e(0x4F)},        {"DOWN", e(0x50)},
    {"PAGEDOWN", e(0x51)}, {"INSERT", e(0x52)},     {"DELETE", e(0x53)},     {"PAUSE", PcKey{0x45, false, true}},
};

}  // namespace

std::optional<PcKey> key_by_name(std::string_view name) {
  std::string upper(name);
  // toupper is undefined for negative values, which a plain char may hold, hence the cast.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const Named& n : kKeys) {
    if (n.name == upper) return n.key;
  }
  return std::nullopt;
}

std::vector<uint8_t> press_bytes(const PcKey& key) {
  // Tested first, or Pause would go out as NUMLOCK's 0x45. The sequence already contains its own
  // release half (E1 9D C5), which is why release_bytes returns nothing for this key.
  if (key.pause) return {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5};
  if (key.extended) return {0xE0, key.code};
  return {key.code};
}

std::vector<uint8_t> release_bytes(const PcKey& key) {
  if (key.pause) return {};
  // A release is the make code with the top bit set: ESC 01 becomes 81, and UP goes from E0 48 to
  // E0 C8.
  const auto code = static_cast<uint8_t>(key.code | 0x80);
  if (key.extended) return {0xE0, code};
  return {code};
}

std::optional<TypedKey> key_for_char(char c) {
  // Refused before the search, so that a 0 from ascii_for cannot match.
  if (c == '\0') return std::nullopt;
  // The Enter key yields a carriage return in the BIOS, so a newline is searched for as one.
  if (c == '\n') c = '\r';
  // The keyboard's own characters, as the BIOS reads them.
  for (uint8_t code = 1; code < 0x3A; ++code) {
    // The lowest code wins, and for each code the plain character is tried before the shifted one.
    // The search ends at SPACE (0x39), so function keys and keypad digits are not chosen.
    if (pc::Bios::ascii_for(code, false, false) == static_cast<uint8_t>(c)) return TypedKey{k(code), false};
    if (pc::Bios::ascii_for(code, true, false) == static_cast<uint8_t>(c)) return TypedKey{k(code), true};
  }
  return std::nullopt;
}

}  // namespace host
