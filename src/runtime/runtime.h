// Start-up glue between the program and the machine it runs on, and the
// program's small wrappers around BIOS and DOS calls.
#pragma once

#include <cstdint>

#include "pc/dos.h"
#include "pc/machine.h"

namespace sky {

// The machine the program runs on.
pc::Machine& machine();
void bind_machine(pc::Machine* m);

// Runs `entry` on `m` until the process ends. A shutdown asked for by the host
// leaves through `exit_path`. Returns the process exit status; HostStop passes through.
int run_program(pc::Machine& m, void (*entry)(), void (*exit_path)());

// Narrowing helpers: the program's numbers wrap to their width as on the processor.
constexpr uint8_t u8(int64_t v) { return static_cast<uint8_t>(v); }
constexpr int8_t s8(int64_t v) { return static_cast<int8_t>(static_cast<uint8_t>(v)); }
constexpr uint16_t wrap16(int64_t v) { return static_cast<uint16_t>(v); }
constexpr int16_t s16(int64_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }
// Arithmetic shift right of a signed value.
constexpr int32_t sar(int32_t v, int n) { return v >= 0 ? v >> n : -((-v - 1) >> n) - 1; }

}  // namespace sky
