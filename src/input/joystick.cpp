/*
 * Measures stick positions by counting how long the game port's axis timers run, and turns them
 * into the players' control words. detect_joysticks has to run first: it finds the sticks, takes
 * their resting counts as centres and derives the thresholds and the count limit. After that
 * poll_joysticks refreshes axes and buttons, and poll_controls compares them with the thresholds
 * once per call.
 */
#include "input/joystick.h"

#include "pc/game_port_registers.h"
#include "runtime/runtime.h"
#include "state/game_state.h"

namespace sky {

namespace {
using namespace pc::gameport;

// Expects a fresh poll with the stick at rest. A resting count of 101 gives a doubled centre of
// 202, low 51 and high 151.
void derive(int j) {
  auto one = [](uint16_t c, uint16_t& centre2, int16_t& low, int16_t& high) {
    centre2 = wrap16(2 * c);
    low = s16(c - c / 2);
    high = s16(c + c / 2);
  };
  one(joystick.axis_x[j], joystick.centre2_x[j], joystick.x_low[j], joystick.x_high[j]);
  one(joystick.axis_y[j], joystick.centre2_y[j], joystick.y_low[j], joystick.y_high[j]);
}
}  // namespace

JoystickState joystick;

void reset_joystick_state() { joystick = JoystickState{}; }

void detect_joysticks() {
  auto& m = machine();
  const uint16_t flags = m.pushf();
  m.cli();
  joystick.present = {0, 0};
  joystick.axis_mask = 0;
  joystick.axis_limit = 0xFFFF;
  joystick.centre2_x = {0, 0};
  joystick.centre2_y = {0, 0};
  m.out(kPort, 0);
  m.delay(kDetectWaitNanos);
  const uint8_t v = m.in(kPort);
  // An axis bit that is still high after the wait has no timer running out, so the stick counts as
  // absent.
  if ((v & kStickAAxes) == 0) {
    joystick.present[0] = -1;
    game.control_device[0] = 0;
    joystick.axis_mask |= kStickAAxes;
    poll_joysticks();
    derive(0);
  }
  if ((v & kStickBAxes) == 0) {
    joystick.present[1] = -1;
    game.control_device[1] = 1;
    joystick.axis_mask |= kStickBAxes;
    m.delay(kDetectWaitNanos);
    poll_joysticks();
    derive(1);
  }
  // Later polls give up after twice the slowest resting count. Without sticks the limit is 0, and
  // the empty axis_mask keeps poll_joysticks out of its loop.
  uint16_t limit = 0;
  for (uint16_t c : {joystick.centre2_x[0], joystick.centre2_y[0], joystick.centre2_x[1], joystick.centre2_y[1]}) {
    if (c > limit) limit = c;
  }
  joystick.axis_limit = limit;
  m.popf(flags);
}

uint16_t poll_joysticks() {
  auto& m = machine();
  const uint16_t flags = m.pushf();
  // An interrupt during the loop would stretch the counts. popf restores the caller's interrupt
  // state, so detect_joysticks stays uninterrupted across this call.
  m.cli();
  m.out(kPort, 0);
  uint16_t count = joystick.axis_limit;
  std::array<uint16_t, 4> remaining{};
  joystick.buttons[0] = wrap16(~m.in(kPort)&kStickAButtons);
  joystick.buttons[1] = wrap16(~m.in(kPort)&kStickBButtons);
  if (joystick.axis_mask != 0) {
    // Axes outside axis_mask start as done, so the loop does not wait for them.
    uint8_t done = u8(~joystick.axis_mask);
    for (;;) {
      const uint8_t ended = u8(~(m.in(kPort) | done));
      if (ended != 0) {
        int axis = 0;
        while (axis < 8 && !(ended & (1u << axis))) ++axis;
        if (axis < kAxes) remaining[axis] = count;
        done = u8(done | (1u << axis));
        if (done == 0xFF) break;
      } else {
        if (--count == 0) break;
      }
    }
  }
  m.popf(flags);
  // With a limit of 200, an axis ending at count 120 reads 80. One that does not end in time keeps
  // remaining 0 and reads the full limit.
  joystick.axis_x[0] = wrap16(joystick.axis_limit - remaining[0]);
  joystick.axis_y[0] = wrap16(joystick.axis_limit - remaining[1]);
  joystick.axis_x[1] = wrap16(joystick.axis_limit - remaining[2]);
  joystick.axis_y[1] = wrap16(joystick.axis_limit - remaining[3]);
  return wrap16(joystick.buttons[0] | joystick.buttons[1]);
}

KeyRead poll_controls() {
  const KeyRead key = read_key();
  const bool p1_joy = game.control_device[0] >= 0;
  const bool p2_joy = game.control_device[1] >= 0 && game.player_count == 2;
  if (p1_joy || p2_joy) poll_joysticks();
  auto& c = game.per_level.controls;
  for (int p = 0; p < game.player_count && p < kPlayers; ++p) {
    const int16_t j = game.control_device[p];
    if (j < 0) continue;
    using K = ControlState::Kind;
    // Only players on a stick are cleared; a negative device leaves the words to
    // key_interrupt_handler.
    for (K k : {K::kUp, K::kDown, K::kLeft, K::kRight, K::kFire}) c.at(k, p) = 0;
    const auto x = s16(joystick.axis_x[j]);
    const auto y = s16(joystick.axis_y[j]);
    if (x <= joystick.x_low[j]) {
      c.at(K::kLeft, p) = 0xFFFF;
    } else if (x >= joystick.x_high[j]) {
      c.at(K::kRight, p) = 0xFFFF;
    }
    if (y <= joystick.y_low[j]) {
      c.at(K::kUp, p) = 0xFFFF;
    } else if (y >= joystick.y_high[j]) {
      c.at(K::kDown, p) = 0xFFFF;
    }
    if (joystick.buttons[j] != 0) c.at(K::kFire, p) = 0xFFFF;
  }
  return key;
}

}  // namespace sky
