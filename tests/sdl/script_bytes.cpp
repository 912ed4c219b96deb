// Prints the key bytes of a headless input script, one event a line, in the
// form of the SDL host's key log (SKYFARE_KEYLOG), so that the two can be compared.
#include <cstdio>
#include <fstream>
#include <string>

#include "host/headless/script.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: script-bytes SCRIPT\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "script-bytes: cannot read %s\n", argv[1]);
    return 2;
  }
  host::Script script;
  std::string error;
  if (!host::parse_script(in, script, error)) {
    std::fprintf(stderr, "script-bytes: %s: %s\n", argv[1], error.c_str());
    return 2;
  }
  for (const host::ScriptEvent& e : script.events) {
    if (e.kind != host::ScriptEvent::Kind::kBytes || e.bytes.empty()) continue;
    for (size_t i = 0; i < e.bytes.size(); ++i) std::printf(i ? " %02X" : "%02X", e.bytes[i]);
    std::printf("\n");
  }
  return 0;
}
