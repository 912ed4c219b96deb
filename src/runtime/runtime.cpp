#include "runtime/runtime.h"

namespace sky {

namespace {
pc::Machine* g_machine = nullptr;
}

pc::Machine& machine() { return *g_machine; }

void bind_machine(pc::Machine* m) { g_machine = m; }

int run_program(pc::Machine& m, void (*entry)(), void (*exit_path)()) {
  bind_machine(&m);
  try {
    try {
      entry();
    } catch (const pc::ShutdownRequested&) {
      exit_path();
    }
    // The entry always ends through DOS; falling off its end counts as status 0.
    m.dos().exit(0);
  } catch (const pc::ProcessExit& e) {
    bind_machine(nullptr);
    return e.status;
  } catch (...) {
    bind_machine(nullptr);
    throw;
  }
}

}  // namespace sky
