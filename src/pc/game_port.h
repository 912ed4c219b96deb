// Game port: four axis one-shots and four buttons (pc/game_port_registers.h).
#pragma once

#include <array>
#include <cstdint>

#include "pc/clock.h"
#include "pc/game_port_registers.h"

namespace pc {

struct StickState {
  bool connected = false;
  double x = 0.0;       // -1 full left .. +1 full right
  double y = 0.0;       // -1 full up .. +1 full down
  uint8_t buttons = 0;  // bit 0 first button, bit 1 second
};

class GamePort {
 public:
  // How long an axis one-shot stays set for a centred stick.
  static constexpr Nanos kCentredNanos = 560'000;
  // Each access of the port takes this much of the machine's time.
  static constexpr Nanos kAccessNanos = 1'000;

  void set_stick(int index, const StickState& s) { sticks_[index & 1] = s; }
  const StickState& stick(int index) const { return sticks_[index & 1]; }

  // A write starts all four one-shots.
  void write(Nanos now);
  uint8_t read(Nanos now) const;

  // One-shot length for an axis position.
  static Nanos axis_nanos(double position);

 private:
  std::array<StickState, gameport::kSticks> sticks_{};
  std::array<Nanos, gameport::kAxes> ends_{};  // end time of each axis one-shot
  bool started_ = false;
};

}  // namespace pc
