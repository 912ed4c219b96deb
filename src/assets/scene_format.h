// Scene scripts as the asset compiler writes them and the program runs them.
//
// A scene block starts with its actor table: a reference (from the block's
// start) to each actor block, ended by kTableEnd. An actor block holds the
// actor's x and y (pixels), its frame time and its step handler, one word
// each, then its commands up to a kLoopEnd outside a loop:
//   a step: a sprite number below kLoopEnd (kHidden shows nothing) and two
//     signed bytes, the move in x and y in eighths of a pixel;
//   a loop: -(runs) as a word (above kLoopEnd), the steps it runs that many
//     times, then kLoopEnd.
#pragma once

#include <cstdint>

namespace assets {

namespace scene_format {

inline constexpr uint16_t kTableEnd = 0xFFFF;
inline constexpr int kMaxActors = 15;  // the program has slots for no more
inline constexpr int kActorHeaderBytes = 8;
inline constexpr int kActorX = 0, kActorY = 2, kActorFrameTime = 4, kActorHandler = 6;
inline constexpr int kStepBytes = 4;
inline constexpr int kStepDx = 2, kStepDy = 3;
inline constexpr uint16_t kHidden = 0x7FFF;
inline constexpr uint16_t kLoopEnd = 0x8000;  // ends a loop, or the commands
// A step's move counts eighths of a pixel, positions 1/32 pixel.
inline constexpr int kMoveUnit = 4;
// Steps are drawn only left of and above these (pixels).
inline constexpr int kDrawnWidth = 320, kDrawnHeight = 192;

// What runs after each step of an actor.
enum class Handler : uint16_t {
  kNone = 0,
  kLogoClip = 1,     // cuts the logo's middle piece at the right screen edge
  kFadeTrigger = 2,  // starts the fade-out when the actor hides
};

}  // namespace scene_format

}  // namespace assets
