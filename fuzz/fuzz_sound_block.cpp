// Any bytes as a sound block: finding the track and walking its events stay
// inside the block and always come to an end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "codec/sound_block.h"

namespace {
void walk(std::span<const uint8_t> block, uint32_t at, uint8_t first_voice, bool effect) {
  volatile uint8_t sink = 0;
  // Every event but the end takes a byte at least, so a walk has at most
  // size + 1 steps.
  for (size_t steps = 0;; ++steps) {
    if (steps > block.size()) abort();
    const codec::TrackEvent e = codec::decode_event(block, at, first_voice, effect);
    if (e.kind == codec::TrackEvent::Kind::kEnd) return;
    if (e.length == 0 || at + e.length > block.size()) abort();
    if (e.data) {
      if (e.data != block.data() + at + 1) abort();
      for (int k = 0; k < 11; ++k) sink = sink ^ e.data[k];
    }
    at += e.length;
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> block(data, size);
  const auto layout = codec::read_sound_block(block);
  for (uint8_t first_voice : {0, 8}) {
    for (bool effect : {false, true}) {
      walk(block, 0, first_voice, effect);  // events anywhere, not only in a track
      if (layout) walk(block, layout->track, first_voice, effect);
    }
  }
  if (layout && (layout->track > size || layout->header_data + 10 > size)) abort();
  return 0;
}
