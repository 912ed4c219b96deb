// The audio device as the interval timer's clock: the audio thread runs the
// timer for exactly the time its frames cover and makes the frames in step,
// so that timer interrupts (and the sound they drive) land on the right
// sample and sound and timer never drift apart.
#pragma once

#include <cstdint>
#include <vector>

#include "pc/machine.h"

namespace host {

// Sample position against the timer clock, with the fraction of a frame
// carried from call to call.
class AudioClock {
 public:
  explicit AudioClock(uint32_t sample_rate) : rate_(sample_rate) {}

  uint32_t sample_rate() const { return static_cast<uint32_t>(rate_); }
  // Fewest timer units after which at least `frames` more sample frames are due.
  uint32_t units_for_frames(uint32_t frames) const;
  // Moves on by `units`; returns the sample frames that became due.
  uint32_t advance(uint32_t units);

 private:
  uint64_t rate_;
  uint64_t fraction_ = 0;  // of the next sample frame, in 1/kTimerHz steps
};

// What the audio callback does. The frames come from the machine's sound
// card (which must render at this sample rate), or are silence without one.
class TimerAudio {
 public:
  TimerAudio(uint32_t sample_rate, uint32_t frames_per_call);

  uint32_t sample_rate() const { return clock_.sample_rate(); }
  // Fills `frames` interleaved stereo frames, running m's interval timer for them.
  void fill(pc::Machine& m, int16_t* out, uint32_t frames);
  // Frames made since the start, those not handed over yet included.
  uint64_t frames_made() const { return made_; }

 private:
  void render(pc::Machine& m, uint32_t units);
  void append(const int16_t* stereo, uint32_t frames);
  int16_t* reserve(uint32_t frames);

  AudioClock clock_;
  std::vector<int16_t> buffer_;  // frames made but not handed over yet
  uint32_t buffered_ = 0;
  uint64_t made_ = 0;
};

}  // namespace host
