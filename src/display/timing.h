// Frame-count waits and the program's random number generator.
#pragma once

#include <array>
#include <cstdint>

namespace sky {

struct RandomState {
  std::array<uint16_t, 4> s{0x7F03, 0x8134, 0x48BC, 0x2347};
};

extern RandomState random_state;

void wait_frames(uint16_t n);
void seed_random();
uint16_t random(uint16_t n);

}  // namespace sky
