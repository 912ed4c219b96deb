// Machine time and the fixed rates of the emulated PC.
#pragma once

#include <cstdint>

namespace pc {

// Machine time in nanoseconds since power-on.
using Nanos = int64_t;

// Wide products for exact time conversions.
__extension__ typedef __int128 Wide;

inline constexpr int64_t kNanosPerSecond = 1'000'000'000;

// Interval timer input clock.
inline constexpr int64_t kTimerHz = 1'193'182;

// 320x200 256-colour mode: 25.175 MHz dot clock, 800 dots per line, 449 lines.
inline constexpr int64_t kDotClockHz = 25'175'000;
inline constexpr int64_t kDotsPerLine = 800;
inline constexpr int64_t kLinesPerFrame = 449;
// Vertical retrace runs from line 412 to line 414.
inline constexpr int64_t kRetraceStartLine = 412;
inline constexpr int64_t kRetraceEndLine = 414;

// Start of frame k (line 0), exact to the nanosecond without drift.
constexpr Nanos frame_start(int64_t k) {
  return static_cast<Nanos>(static_cast<Wide>(k) * kDotsPerLine * kLinesPerFrame * kNanosPerSecond / kDotClockHz);
}

// Time of a line within a frame.
constexpr Nanos line_time(int64_t k, int64_t line) {
  return static_cast<Nanos>((static_cast<Wide>(k) * kLinesPerFrame + line) * kDotsPerLine * kNanosPerSecond /
                            kDotClockHz);
}

constexpr Nanos retrace_start(int64_t k) { return line_time(k, kRetraceStartLine); }
constexpr Nanos retrace_end(int64_t k) { return line_time(k, kRetraceEndLine); }

// Time of timer-clock unit u since power-on.
constexpr Nanos timer_units_to_nanos(int64_t u) {
  return static_cast<Nanos>(static_cast<Wide>(u) * kNanosPerSecond / kTimerHz);
}

// Timer-clock units whole by machine time t.
constexpr int64_t nanos_to_timer_units(Nanos t) {
  return static_cast<int64_t>(static_cast<Wide>(t) * kTimerHz / kNanosPerSecond);
}

}  // namespace pc
