// Numbers as people write them on command lines and in text files: the whole
// text is the number, and it lies in its range, or it is refused.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace cli {

// A whole number from `min` to `max`, in decimal with an optional sign ("-12",
// "+3"); with `hex`, also in hexadecimal after 0x ("0x1F", "-0x10").
// Leading zeros are decimal: "010" is ten.
struct Whole {
  int64_t min = std::numeric_limits<int64_t>::min();
  int64_t max = std::numeric_limits<int64_t>::max();
  bool hex = false;

  std::optional<int64_t> parse(std::string_view text) const;
  // What it takes, for a message: "a number from 1 to 100", "a number from 0 up".
  std::string wanted() const;
};

// A decimal number from `min` to `max`: digits with an optional sign and point
// ("-0.5", ".25", "3"); no exponent, no infinity, no NaN.
struct Decimal {
  double min = std::numeric_limits<double>::lowest();
  double max = std::numeric_limits<double>::max();

  std::optional<double> parse(std::string_view text) const;
  std::string wanted() const;
};

}  // namespace cli
