// A fresh machine with the program's state at load, bound as the program's machine.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "display/video.h"
#include "frame/program.h"
#include "host/common/keys.h"
#include "input/keyboard.h"
#include "pc/machine.h"
#include "runtime/runtime.h"

namespace test {

// Counts retraces and runs actions at chosen retraces (key bytes, stick changes).
class ScriptedHost : public pc::HostHooks {
 public:
  void on_retrace(pc::Machine& m, int64_t frame) override {
    ++retraces;
    auto it = actions.find(frame);
    if (it != actions.end()) it->second(m);
    if (each_retrace) each_retrace(m, frame);
  }
  int64_t retraces = 0;
  std::map<int64_t, std::function<void(pc::Machine&)>> actions;
  std::function<void(pc::Machine&, int64_t)> each_retrace;
};

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override { start(pc::MachineConfig{}); }
  void TearDown() override { sky::bind_machine(nullptr); }

  // A new machine (time of day and so on from `cfg`), the program's state at load.
  void start(const pc::MachineConfig& cfg) {
    sky::bind_machine(nullptr);
    machine_ = std::make_unique<pc::Machine>(cfg);
    machine_->set_host(&host);
    host = ScriptedHost{};
    sky::bind_machine(machine_.get());
    sky::reset_program_state();
  }
  void bios_mode_13h() {
    pc::Regs r;
    r.ax = 0x0013;
    m().intr(0x10, r);
  }
  // Mode 0x13 and the play layout, as the program has them after start-up;
  // with `keyboard`, its keyboard handler too.
  void play_screen(bool keyboard = false) {
    bios_mode_13h();
    sky::set_play_layout();
    if (keyboard) sky::install_keyboard_handler();
  }
  // Runs `f` with SPACE pressed every 50 frames and released 2 frames later,
  // so that a level intro it shows is left.
  void leaving_intros(const std::function<void()>& f) {
    const auto space = *host::key_by_name("SPACE");
    auto before = std::move(host.each_retrace);
    host.each_retrace = [space](pc::Machine& m, int64_t frame) {
      if (frame % 50 == 0) m.queue_scancodes(host::press_bytes(space));
      if (frame % 50 == 2) m.queue_scancodes(host::release_bytes(space));
    };
    f();
    host.each_retrace = std::move(before);
  }
  pc::Machine& m() { return *machine_; }

  ScriptedHost host;

 private:
  std::unique_ptr<pc::Machine> machine_;
};

}  // namespace test
