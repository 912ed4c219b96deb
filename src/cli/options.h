// A program's command line: each option declared once, with what it sets and
// a line of help. parse() reads argv into the declared places, refuses what it
// cannot take with a message naming the option, and answers -h and --help with
// a text made from the declarations, and --version with the program's name
// and the project's version.
//
//   cli::Options o("skyfare-sim");
//   o.number("--frames", "N", "stop after N frames", frames, {0});
//   o.flag("--pilot", "fly the cabs", pilot);
//   if (const auto status = o.parse(argc, argv)) return *status;
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/numbers.h"

namespace cli {

// The exit status for a command line that cannot be run.
inline constexpr int kUsageStatus = 2;

// The project's version, as --version prints it.
extern const char* const kVersion;

class Options {
 public:
  // Takes an option's value. Returns "" when the value is taken, otherwise what
  // the option needs ("a number from 1 to 9"), for the message.
  using Take = std::function<std::string(std::string_view value)>;

  // `program` names it in messages and in the usage line; `about` follows the
  // usage line in the help, `epilogue` the options (both as written).
  explicit Options(std::string program, std::string about = "", std::string epilogue = "");
  // It points into itself.
  Options(const Options&) = delete;
  Options& operator=(const Options&) = delete;

  // `names`: one name, or several apart by ", " ("-h, --help"). `help` is
  // wrapped to the width of the text; a newline in it starts a new line.
  Options& flag(const std::string& names, std::string help, bool& on);
  Options& value(const std::string& names, std::string value_name, std::string help, Take take);
  Options& text(const std::string& names, std::string value_name, std::string help, std::string& out);
  Options& path(const std::string& names, std::string value_name, std::string help, std::filesystem::path& out);
  // A whole number within `range` and within what `Int` holds.
  template <class Int>
  Options& number(const std::string& names, std::string value_name, std::string help, Int& out, Whole range = {});
  // The words of the command line that are no options, each in turn.
  Options& operands(std::string value_name, std::string help, Take take);

  // The option declared last may be given more than once: each value is taken.
  Options& repeated();
  // The option (or the operands) declared last must be given.
  Options& required();

  // Nothing when the program is to go on; otherwise the status to exit with:
  // 0 after the help or the version (on standard output), kUsageStatus after a message on
  // standard error ("PROGRAM: --frames needs a number from 0 up, not 'x'") and
  // the usage line.
  std::optional<int> parse(int argc, const char* const* argv);

  // "usage: PROGRAM [--frames N] ...", wrapped.
  std::string usage() const;
  std::string help() const;

 private:
  struct Declared {
    std::vector<std::string> names;
    std::string value_name;  // empty for a flag
    std::string help;
    Take take;
    bool* flag = nullptr;
    bool repeated = false;
    bool required = false;
    int given = 0;
  };
  Options& declare(const std::string& names, std::string value_name, std::string help, Take take, bool* flag);
  Declared* find(std::string_view name);
  // Counts one more use; false, with the message, when it cannot be given again.
  bool count(Declared& d, std::string_view name);
  bool take_value(Declared& d, std::string_view name, std::string_view value);
  void fail(const std::string& message) const;
  // "--frames N", "-h, --help".
  static std::string names_and_value(const Declared& d);

  std::string program_, about_, epilogue_;
  std::deque<Declared> declared_;  // in place as it grows: last_ points into it
  Declared help_, version_;
  std::optional<Declared> operands_;
  Declared* last_ = nullptr;
  bool help_asked_ = false, version_asked_ = false;
};

template <class Int>
Options& Options::number(const std::string& names, std::string value_name, std::string help, Int& out, Whole range) {
  constexpr auto lowest = std::numeric_limits<Int>::min();
  constexpr auto highest = std::numeric_limits<Int>::max();
  if (range.min < static_cast<int64_t>(lowest)) range.min = static_cast<int64_t>(lowest);
  if (static_cast<uint64_t>(highest) <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) &&
      range.max > static_cast<int64_t>(highest))
    range.max = static_cast<int64_t>(highest);
  return value(names, std::move(value_name), std::move(help), [&out, range](std::string_view v) {
    const std::optional<int64_t> n = range.parse(v);
    if (!n) return range.wanted();
    out = static_cast<Int>(*n);
    return std::string();
  });
}

}  // namespace cli
