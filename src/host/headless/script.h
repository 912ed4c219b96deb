// Scripted input for a headless run.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "pc/game_port.h"

namespace host {

struct ScriptEvent {
  enum class Kind { kBytes, kStick };
  int64_t frame = 0;
  Kind kind = Kind::kBytes;
  std::vector<uint8_t> bytes;  // kBytes
  int stick = 0;               // kStick: 0 = A, 1 = B
  pc::StickState state;
};

struct Script {
  std::vector<ScriptEvent> events;  // in frame order
};

// Parses the script format; on a bad line returns false with a message naming it.
bool parse_script(std::istream& in, Script& out, std::string& error);

}  // namespace host
