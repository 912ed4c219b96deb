// Any bytes through the packer and back: the block unpacks to them exactly
// and its stream ends at the header.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "codec/ice.h"
#include "tools/compilers/assetc/ice_pack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size >= 65536) return 0;
  const std::span<const uint8_t> input(data, size);
  const auto block = tools::pack_ice(input);
  if (!block) {
    // One literal run holds up to 33037 bytes: shorter data always packs.
    if (size <= 33037) abort();
    return 0;
  }
  std::vector<uint8_t> out(size);
  int32_t end = -1;
  if (codec::unpack_ice(*block, out, &end) != codec::IceResult::kOk || end != 11) abort();
  if (!std::equal(out.begin(), out.end(), input.begin())) abort();
  return 0;
}
