// Keys of a PC keyboard and the scan code set 1 bytes they send.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace host {

struct PcKey {
  uint8_t code = 0;       // make code
  bool extended = false;  // sent after an E0 prefix
  bool pause = false;     // the Pause key's own sequence
};

// A key by name: "ESC", "F1", "UP", "KP8", "KPENTER", "RCTRL", "A", "7", ...
std::optional<PcKey> key_by_name(std::string_view name);

// Bytes sent when the key goes down or up.
std::vector<uint8_t> press_bytes(const PcKey& key);
std::vector<uint8_t> release_bytes(const PcKey& key);

// Key and shift needed to type an ASCII character; nullopt when none types it.
struct TypedKey {
  PcKey key;
  bool shift;
};
std::optional<TypedKey> key_for_char(char c);

}  // namespace host
