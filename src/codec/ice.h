// Decompressor of the packed blocks ("ICE!"): works backwards from the end
// of the block and writes its output backwards from the end.
#pragma once

#include <cstdint>
#include <span>

namespace codec {

inline constexpr uint32_t kIceHeaderSize = 12;

enum class IceResult {
  kOk,
  kBadMagic,  // not a packed block: the target is untouched
  kTooLarge,  // lengths beyond the block or the target: the target is untouched
  kCorrupt,   // the stream ran outside its block or its output: stopped there
};

// Unpacks `block` into the start of `target`. Never reads outside the block
// nor writes outside target[0, unpacked length). `input_end`, when given,
// receives the input position where the stream stopped (11 for a block whose
// stream ends exactly at its header).
IceResult unpack_ice(std::span<const uint8_t> block, std::span<uint8_t> target, int32_t* input_end = nullptr);

// The unpacked length a block claims, 0 when it is not a packed block.
uint32_t ice_unpacked_length(std::span<const uint8_t> block);

}  // namespace codec
