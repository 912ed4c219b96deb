/*
 * Turns stick positions into end times when the port is written and compares those with the
 * present on each read, so a program measures an axis by how long its bit stays set.
 */
#include "pc/game_port.h"

#include <algorithm>

namespace pc {

Nanos GamePort::axis_nanos(double position) {
  position = std::clamp(position, -1.0, 1.0);
  // Full left/up: a tenth of the centred time; full right/down: twice it.
  const double factor = position < 0 ? 1.0 + 0.9 * position : 1.0 + position;
  // -1 gives 56,000 ns, 0 gives 560,000 and +1 gives 1,120,000.
  return static_cast<Nanos>(static_cast<double>(kCentredNanos) * factor);
}

void GamePort::write(Nanos now) {
  started_ = true;
  for (int j = 0; j < gameport::kSticks; ++j) {
    // Moving the stick later does not change a running one-shot.
    ends_[j * 2] = now + axis_nanos(sticks_[j].x);
    ends_[j * 2 + 1] = now + axis_nanos(sticks_[j].y);
  }
}

uint8_t GamePort::read(Nanos now) const {
  uint8_t v = 0xFF;
  for (int j = 0; j < gameport::kSticks; ++j) {
    const StickState& s = sticks_[j];
    if (!s.connected) continue;  // open inputs: bits stay set
    for (int a = 0; a < 2; ++a) {
      if (!started_ || now >= ends_[j * 2 + a]) v = static_cast<uint8_t>(v & ~gameport::axis_bit(j, a));
    }
    for (int b = 0; b < 2; ++b) {
      if (s.buttons & (1u << b)) v = static_cast<uint8_t>(v & ~gameport::button_bit(j, b));
    }
  }
  return v;
}

}  // namespace pc
