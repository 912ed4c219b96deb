#pragma once
#include <array>
#include <cstdint>
namespace art {
struct Picture {
  std::array<uint8_t, 64000> pixels{};  // 320 x 200 colour indices, row by row from the top
  std::array<uint8_t, 768> palette{};   // 256 colours x (red, green, blue), 6-bit values 0..63
};
// Start-up picture 1 to 4.
Picture startup_picture(int number);
}  // namespace art
