// Colours as the asset compiler makes the palettes and pictures and the
// program shows them.
#pragma once

#include <cstdint>

namespace assets {

namespace palette {
// A palette: 256 colours of red, green and blue, 6-bit values.
inline constexpr int kColours = 256;
inline constexpr int kBytes = 3 * kColours;
// The game palette gives colours 0 to kGameColours - 1; the program shows them
// again from kSolid on, where a pixel is solid for the cabs.
inline constexpr int kGameColours = 128;
inline constexpr uint8_t kSolid = 0x80;
// A pixel below the water line is drawn in its colour | kUnderwater: colours 0
// to kShaded - 1 (and kSolid on) have their underwater shades there; the game
// palette's colours from kBlack on stay black.
inline constexpr uint8_t kUnderwater = 0x40;
inline constexpr int kShaded = 32;
inline constexpr int kBlack = 96;
// The fades change colours 0 to kFaded - 1 only.
inline constexpr int kFaded = 217;
}  // namespace palette

// A start-up picture, unpacked: its pixels row by row, then its palette. It
// keeps to the colours the fades change.
inline constexpr int kStartupPictures = 4;
inline constexpr int kPictureWidth = 320, kPictureHeight = 200;
inline constexpr int kPicturePixels = kPictureWidth * kPictureHeight;
inline constexpr int kPictureBytes = kPicturePixels + palette::kBytes;

}  // namespace assets
