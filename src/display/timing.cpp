/*
 * Waits by counting vertical retraces, and makes random numbers from four shared words that every
 * draw changes.
 */
#include "display/timing.h"

#include "display/video.h"
#include "runtime/runtime.h"

namespace sky {

RandomState random_state;

void wait_frames(uint16_t n) {
  for (uint16_t i = 0; i < n; ++i) wait_vsync();
}

void seed_random() {
  const pc::DosTime t = machine().dos().get_time();
  // Replaces only the high byte of the first word; the rest of the state carries on.
  random_state.s[0] = wrap16((random_state.s[0] & 0x00FF) | t.seconds << 8);
}

uint16_t random(uint16_t n) {
  auto& s = random_state.s;
  // Each sum keeps the carry out of the sum before it.
  auto add = [](uint16_t a, uint16_t b, unsigned carry_in, unsigned& carry_out) {
    const uint32_t sum = static_cast<uint32_t>(a) + b + carry_in;
    carry_out = sum >> 16;
    return wrap16(sum);
  };
  unsigned c1, c2, c3, c4, dropped;
  const uint16_t a = add(n, s[0], 0, c1);
  s[1] = add(s[1], a, c1, c2);
  s[2] = add(s[2], s[1], c2, c3);
  s[3] = add(s[3], s[2], c3, c4);
  s[0] = add(a, s[3], c4, dropped);
  // Scales to 0 .. n - 1: a word of 0x8000 with n = 10 gives 5. n = 0 gives 0 but still advances
  // the state.
  return wrap16((static_cast<uint32_t>(s[0]) * n) >> 16);
}

}  // namespace sky
