// Machine time and the fixed rates of the emulated PC.
#pragma once

#include <cstdint>
#include <limits>
#include <numeric>

namespace pc {

// Machine time in nanoseconds since power-on.
using Nanos = int64_t;

// Wide products, for rates only known at run time.
__extension__ typedef __int128 Wide;

// x * Num / Den rounded toward zero, exact in 64 bits wherever the result
// fits: x = q * d + r with the fraction reduced to n / d gives q * n plus
// r * n / d, and r * n stays below d * n.
template <int64_t Num, int64_t Den>
constexpr int64_t scale(int64_t x) {
  constexpr int64_t g = std::gcd(Num, Den);
  constexpr int64_t n = Num / g;
  constexpr int64_t d = Den / g;
  static_assert(n > 0 && d > 0 && d - 1 <= std::numeric_limits<int64_t>::max() / n);
  return x / d * n + x % d * n / d;
}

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
  return scale<kDotsPerLine * kLinesPerFrame * kNanosPerSecond, kDotClockHz>(k);
}

// Time of a line within a frame.
constexpr Nanos line_time(int64_t k, int64_t line) {
  return scale<kDotsPerLine * kNanosPerSecond, kDotClockHz>(k * kLinesPerFrame + line);
}

constexpr Nanos retrace_start(int64_t k) { return line_time(k, kRetraceStartLine); }
constexpr Nanos retrace_end(int64_t k) { return line_time(k, kRetraceEndLine); }

// Time of timer-clock unit u since power-on.
constexpr Nanos timer_units_to_nanos(int64_t u) { return scale<kNanosPerSecond, kTimerHz>(u); }

// Timer-clock units whole by machine time t.
constexpr int64_t nanos_to_timer_units(Nanos t) { return scale<kTimerHz, kNanosPerSecond>(t); }

}  // namespace pc
