/*
 * Makes the samples for the audio callback by running the machine's interval timer for as long as
 * the wanted frames last. AudioClock turns frames into timer units, run_timer hands those back in
 * stretches, and render adds each stretch's frames to buffer_, from the sound card or as silence.
 * Surplus frames wait in buffer_ for the next fill.
 */
#include "host/sdl/timer_audio.h"

#include <cstring>

#include "pc/clock.h"

namespace host {

namespace {
constexpr uint64_t kTimerHz = static_cast<uint64_t>(pc::kTimerHz);
constexpr size_t kChannels = 2;
}  // namespace

uint32_t AudioClock::units_for_frames(uint32_t frames) const {
  if (frames == 0) return 0;
  // Cannot go negative: fraction_ stays below kTimerHz and frames is at least 1. With a 10 Hz
  // timer and rate 4, one frame needs 3 units; advance(3) then keeps 2 of 12, so the next frame
  // needs only 2.
  const uint64_t needed = static_cast<uint64_t>(frames) * kTimerHz - fraction_;
  return static_cast<uint32_t>((needed + rate_ - 1) / rate_);
}

uint32_t AudioClock::advance(uint32_t units) {
  const uint64_t total = fraction_ + static_cast<uint64_t>(units) * rate_;
  fraction_ = total % kTimerHz;
  return static_cast<uint32_t>(total / kTimerHz);
}

TimerAudio::TimerAudio(uint32_t sample_rate, uint32_t frames_per_call)
    : clock_(sample_rate), buffer_((static_cast<size_t>(frames_per_call) + 16) * kChannels) {}

void TimerAudio::fill(pc::Machine& m, int16_t* out, uint32_t frames) {
  while (buffered_ < frames) {
    m.run_timer(clock_.units_for_frames(frames - buffered_), [this, &m](uint32_t units) { render(m, units); });
  }
  std::memcpy(out, buffer_.data(), frames * kChannels * sizeof(int16_t));
  buffered_ -= frames;
  // The surplus moves to the front; source and target may overlap, hence memmove.
  std::memmove(buffer_.data(), buffer_.data() + frames * kChannels, buffered_ * kChannels * sizeof(int16_t));
}

// Frames up to the next timer interrupt (or the end of the call): the card
// renders up to the audio clock, which run_timer has already moved on.
void TimerAudio::render(pc::Machine& m, uint32_t units) {
  // Needed with a card too, because units_for_frames counts on the fraction kept here.
  const uint32_t n = clock_.advance(units);
  if (pc::OplChip* chip = m.opl()) {
    chip->render_until(m.audio_units(), [this](const int16_t* stereo, uint32_t frames) { append(stereo, frames); });
  } else {
    std::memset(reserve(n), 0, n * kChannels * sizeof(int16_t));
    buffered_ += n;
    made_ += n;
  }
}

int16_t* TimerAudio::reserve(uint32_t frames) {
  const size_t needed = (static_cast<size_t>(buffered_) + frames) * kChannels;
  if (buffer_.size() < needed) buffer_.resize(needed);  // only when a call asks for more than at opening
  return buffer_.data() + buffered_ * kChannels;
}

void TimerAudio::append(const int16_t* stereo, uint32_t frames) {
  std::memcpy(reserve(frames), stereo, frames * kChannels * sizeof(int16_t));
  buffered_ += frames;
  made_ += frames;
}

}  // namespace host
