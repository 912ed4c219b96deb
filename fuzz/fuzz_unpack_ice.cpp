// Any bytes as a packed block: the decoder stays inside the block and inside
// the output the block claims, and its output depends on the stream alone.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "codec/ice.h"

namespace {
constexpr uint8_t kSentinel = 0xA5;
constexpr size_t kPicture = 64768;

bool all_sentinel(std::span<const uint8_t> bytes) {
  static const std::vector<uint8_t> sentinel(kPicture, kSentinel);
  return std::memcmp(bytes.data(), sentinel.data(), bytes.size()) == 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> block(data, size);
  const uint32_t claimed = codec::ice_unpacked_length(block);

  // The picture buffer's size; the bytes beyond the claimed length must stay.
  static std::vector<uint8_t> picture(kPicture);
  const size_t tail = std::min<size_t>(claimed, kPicture);
  std::memset(picture.data() + tail, kSentinel, kPicture - tail);
  int32_t end = -1;
  const codec::IceResult result = codec::unpack_ice(block, picture, &end);
  if (!all_sentinel(std::span(picture).subspan(tail))) abort();
  if (result == codec::IceResult::kOk && (end < 11 || static_cast<size_t>(end) >= size)) abort();

  // A target of exactly the claimed size: any access beyond it is caught.
  if (claimed <= picture.size()) {
    std::vector<uint8_t> exact(claimed, 0x5A);
    if (codec::unpack_ice(block, exact) != result) abort();
    if (result == codec::IceResult::kOk && claimed > 0 && std::memcmp(exact.data(), picture.data(), claimed) != 0)
      abort();
  }

  // A small target: larger claims are refused, and refusals leave it alone.
  uint8_t small[16];
  std::memset(small, kSentinel, sizeof small);
  const codec::IceResult small_result = codec::unpack_ice(block, small);
  if (claimed > sizeof small && small_result != codec::IceResult::kTooLarge &&
      small_result != codec::IceResult::kBadMagic) {
    abort();
  }
  if ((small_result == codec::IceResult::kTooLarge || small_result == codec::IceResult::kBadMagic) &&
      !all_sentinel(small)) {
    abort();
  }
  return 0;
}
