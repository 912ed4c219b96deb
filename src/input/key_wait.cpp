/*
 * Both waits end on a changed scan code, a key release included, or on a joystick button.
 */
#include "input/key_wait.h"

#include "display/video.h"
#include "input/joystick.h"

namespace sky {

WaitResult wait_key_or_timeout(uint16_t frames) {
  // Takes over the last code as the baseline, so an earlier key does not end the wait.
  read_key();
  for (uint16_t i = 0; i < frames; ++i) {
    const KeyRead k = read_key();
    if (k.change != 0) return {k.code, k.change, false};
    if (poll_joysticks() != 0) return {scan::kSpace, 0, false};
    wait_vsync();
  }
  return {scan::kSpace, 0, true};
}

void wait_key() {
  read_key();
  for (;;) {
    wait_vsync();
    if (poll_joysticks() != 0) return;
    if (read_key().change != 0) return;
  }
}

}  // namespace sky
