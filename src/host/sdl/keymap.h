// Physical keys of the host keyboard (SDL scancodes, which are USB HID usage
// numbers) and the PC keys they stand for.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "host/common/keys.h"

namespace host {

struct ScancodeName {
  int scancode;           // SDL_Scancode value
  std::string_view name;  // key name for key_by_name
};

// Every host key that has a PC key.
std::span<const ScancodeName> scancode_names();

// The PC key for a host key; nullopt for keys a PC keyboard of this program's
// time does not have (the Windows keys, media keys, ...).
std::optional<PcKey> pc_key_for_scancode(int scancode);

}  // namespace host
