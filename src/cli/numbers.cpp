/*
 * Turns text into a whole or decimal number and words the range it accepts. Both parsers look past
 * one sign, make sure nothing but the number is there, convert with from_chars, which ignores the
 * locale, and test the range last. A refusal is an empty optional; wanted() then gives the phrase
 * for a message.
 */
#include "cli/numbers.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <system_error>

namespace cli {

namespace {

constexpr int64_t kLowest = std::numeric_limits<int64_t>::min();
constexpr int64_t kHighest = std::numeric_limits<int64_t>::max();

// Takes a leading sign off `text`; true when it was a minus.
bool take_sign(std::string_view& text) {
  // Only one sign comes off: in "--5" the second stays and makes the number fail.
  if (text.empty() || (text[0] != '-' && text[0] != '+')) return false;
  const bool minus = text[0] == '-';
  text.remove_prefix(1);
  return minus;
}

bool all_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string decimal_text(double v) {
  char s[40];
  std::snprintf(s, sizeof s, "%g", v);
  return s;
}

}  // namespace

std::optional<int64_t> Whole::parse(std::string_view text) const {
  const bool minus = take_sign(text);
  int base = 10;
  // Needs something after the prefix: a bare "0x" is read as decimal, stops at the x and is
  // refused.
  if (hex && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  uint64_t magnitude = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
  // An end short of the text means stray characters, as in "12a"; an empty text or a magnitude
  // above 64 bits sets ec.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // The magnitude of the lowest int64_t is one more than the highest.
  const uint64_t limit = minus ? uint64_t{1} << 63 : static_cast<uint64_t>(kHighest);
  if (magnitude > limit) return std::nullopt;
  // Negating while unsigned reaches the lowest value too: 0 - 2^63 wraps to 2^63, which converts
  // to -2^63.
  const int64_t v = minus ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  if (v < min || v > max) return std::nullopt;
  return v;
}

std::string Whole::wanted() const {
  if (min == kLowest && max == kHighest) return "a whole number";
  if (max == kHighest) return "a number from " + std::to_string(min) + " up";
  if (min == kLowest) return "a number up to " + std::to_string(max);
  return "a number from " + std::to_string(min) + " to " + std::to_string(max);
}

std::optional<double> Decimal::parse(std::string_view text) const {
  const std::string_view whole_text = text;
  take_sign(text);
  const size_t point = text.find('.');
  const std::string_view units = text.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  // Either side of the point may be empty but not both, so "5." and ".5" pass and "." fails. The
  // digit check also keeps out exponents, "inf" and "nan", which from_chars would accept.
  if ((!units.empty() && !all_digits(units)) || (!fraction.empty() && !all_digits(fraction)) ||
      (units.empty() && fraction.empty()))
    return std::nullopt;
  // from_chars takes no plus sign.
  std::string_view digits = whole_text;
  if (digits[0] == '+') digits.remove_prefix(1);
  double v = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  if (!(v >= min && v <= max)) return std::nullopt;
  return v;
}

std::string Decimal::wanted() const {
  const double lowest = std::numeric_limits<double>::lowest(), highest = std::numeric_limits<double>::max();
  if (min == lowest && max == highest) return "a number";
  if (max == highest) return "a number from " + decimal_text(min) + " up";
  if (min == lowest) return "a number up to " + decimal_text(max);
  return "a number from " + decimal_text(min) + " to " + decimal_text(max);
}

}  // namespace cli
