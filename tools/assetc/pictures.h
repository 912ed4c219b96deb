// The four start-up pictures, drawn by code.
#pragma once

#include <array>
#include <cstdint>

namespace assetc {

struct PictureData {
  std::array<uint8_t, 64000> pixels{};
  std::array<uint8_t, 768> palette{};
};

// Picture 1 to 4.
PictureData startup_picture(int number);

}  // namespace assetc
