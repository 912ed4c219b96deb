// The command-line parser and the number parser of the programs and tools.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/numbers.h"
#include "cli/options.h"

namespace {

// As the lower limit of a cli::Whole, kLowest counts as no limit at all: {kLowest, 9} is described
// as "a number up to 9", with no lower number in it.
constexpr int64_t kLowest = INT64_MIN, kHighest = INT64_MAX;

// Each row parses one text under one range. A number outside its range is refused, not clamped:
// "101" under {1, 100} gives nullopt, not 100. The rows one past either end of int64_t hold the
// parser to noticing overflow instead of wrapping round.
TEST(Numbers, WholeNumbersAreTheWholeTextAndWithinTheirRange) {
  struct Case {
    const char* text;
    // Filled in order with the lowest value, the highest value and whether hex is allowed. {}
    // takes any int64_t in decimal, and {0} sets just the lower limit. With hex on, the 0x prefix
    // is still needed, so "ff" fails while "255" stays decimal, and a sign goes before the prefix,
    // as in "-0x10" for -16.
    cli::Whole range;
    std::optional<int64_t> want;
  };
  // clang-format off
  const Case cases[] = {
      {"0",         {},                     0},
      {"42",        {},                     42},
      {"-42",       {},                     -42},
      {"+7",        {},                     7},
      {"010",       {},                     10},  // leading zeros are decimal
      {"9223372036854775807",  {},          kHighest},
      {"-9223372036854775808", {},          kLowest},
      {"9223372036854775808",  {},          std::nullopt},
      {"-9223372036854775809", {},          std::nullopt},
      {"99999999999999999999", {},          std::nullopt},
      {"",          {},                     std::nullopt},
      {"-",         {},                     std::nullopt},
      {"+",         {},                     std::nullopt},
      {"12x",       {},                     std::nullopt},
      {"x12",       {},                     std::nullopt},
      {" 12",       {},                     std::nullopt},
      {"12 ",       {},                     std::nullopt},
      {"1.5",       {},                     std::nullopt},
      {"1e3",       {},                     std::nullopt},
      {"--5",       {},                     std::nullopt},
      {"0x10",      {},                     std::nullopt},  // hex only where asked for
      {"0x10",      {0, 255, true},         16},
      {"0XfF",      {0, 255, true},         255},
      {"-0x10",     {-100, 0, true},        -16},
      {"0x100",     {0, 255, true},         std::nullopt},
      {"0x",        {0, 255, true},         std::nullopt},
      {"0xg",       {0, 255, true},         std::nullopt},
      {"ff",        {0, 255, true},         std::nullopt},
      {"255",       {0, 255, true},         255},
      {"1",         {1, 100},               1},
      {"100",       {1, 100},               100},
      {"0",         {1, 100},               std::nullopt},
      {"101",       {1, 100},               std::nullopt},
      {"-1",        {0},                    std::nullopt},
  };
  // clang-format on
  for (const Case& c : cases) {
    // The quotes in the failure message make an empty text or a blank at either end visible.
    EXPECT_EQ(c.range.parse(c.text), c.want) << "'" << c.text << "'";
  }
}

// Digits may be missing on one side of the point but not on both, so "1." and "-.25" parse and "."
// does not. Exponents are refused for their form and not their size: "1e-1" would lie well inside
// the range.
TEST(Numbers, DecimalsAreDigitsWithASignAndAPoint) {
  struct Case {
    const char* text;
    std::optional<double> want;
  };
  // Both ends belong to the range: "1.0000" and "-1" pass, "1.01" and "-2" do not.
  const cli::Decimal stick{-1, 1};
  const Case cases[] = {
      {"0", 0.0},
      {"1", 1.0},
      {"-1", -1.0},
      {"0.5", 0.5},
      {"-.25", -0.25},
      {"+.5", 0.5},
      {"1.", 1.0},
      {"1.0000", 1.0},
      {"1.01", std::nullopt},
      {"-2", std::nullopt},
      {"", std::nullopt},
      {".", std::nullopt},
      {"-", std::nullopt},
      {"1e-1", std::nullopt},
      {"0.5e0", std::nullopt},
      {"0.e5", std::nullopt},
      {"nan", std::nullopt},
      {"inf", std::nullopt},
      {"0.5x", std::nullopt},
      {" 0.5", std::nullopt},
      {"0,5", std::nullopt},
      {"1.2.3", std::nullopt},
      {"0x1", std::nullopt},
  };
  // Comparing doubles exactly works here because the wanted values, such as 0.5 and -0.25, have
  // exact binary forms. A new row with a value like 0.1 would depend on how the parser rounds.
  for (const Case& c : cases) EXPECT_EQ(stick.parse(c.text), c.want) << "'" << c.text << "'";
  EXPECT_EQ(cli::Decimal{}.parse("-12345.5"), -12345.5);
}

TEST(Numbers, WhatARangeWantsIsSaidInWords) {
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  // The wording matters beyond this test, since the option errors below put it after "needs".
  EXPECT_EQ((cli::Whole{1, 100}.wanted()), "a number from 1 to 100");
  EXPECT_EQ((cli::Whole{0}.wanted()), "a number from 0 up");
  EXPECT_EQ((cli::Whole{kLowest, 9}.wanted()), "a number up to 9");
  EXPECT_EQ(cli::Whole{}.wanted(), "a whole number");
  EXPECT_EQ((cli::Decimal{-1, 1}.wanted()), "a number from -1 to 1");
  EXPECT_EQ((cli::Decimal{0.5}.wanted()), "a number from 0.5 up");
}

// A tool's command line as the programs declare theirs.
struct Tool {
  bool pilot = false, quiet = false;
  // The default lies outside the option's own range, which starts at 0, so -1 can only mean that
  // --frames was not given.
  int64_t frames = -1;
  int late = 0;
  uint8_t level = 0;
  std::string out;
  std::vector<std::string> shots;
  // The name starts the usage line and the error messages, the second text follows the usage in
  // the help, and the third ends the help.
  cli::Options options{"tool", "A tool of the tests.", "And after the options, this."};

  // Binds each option to a field or to a callback that holds this, and parse() writes through them
  // later. A Tool must therefore stay where it was built for as long as it is parsed. The order of
  // declaration is also the order in the usage line and the help, which the help test compares
  // letter by letter.
  explicit Tool(bool with_operands = false) {
    options.flag("--pilot", "fly the cabs", pilot);
    options.flag("-q, --quiet", "say nothing", quiet);
    options.number("--frames", "N", "stop after N frames", frames, {0});
    options.number("--late", "N", "see the game N frames late", late, {0, 100});
    // With no range given, the limits come from the field's type: 256 is refused with "a number
    // from 0 to 255" instead of wrapping to 0.
    options.number("--level", "N", "the level", level);  // as wide as a byte
    // required() applies to what was declared just before it, here --out. It also takes the square
    // brackets off --out in the usage line.
    options.text("--out", "DIR", "where the pictures go", out).required();
    options
        .value("--shot", "F", "a picture at frame F",
               [this](std::string_view v) {
                 // A callback answers with an empty string when it accepts the value, and
                 // otherwise with what it wanted. "a frame" turns into "tool: --shot needs a
                 // frame, not ''".
                 if (v.empty()) return std::string("a frame");
                 shots.emplace_back(v);
                 return std::string();
               })
        .repeated();
    if (with_operands) {
      options.operands("SIZE", "an icon size", [this](std::string_view v) {
        // Operands share the vector with --shot, so the prefix tells the two apart and one
        // comparison covers both content and order.
        shots.emplace_back("size " + std::string(v));
        return std::string();
      });
    }
  }

  // The status, and what went to standard error and output.
  std::optional<int> parse(std::vector<std::string> args, std::string* err = nullptr, std::string* out_text = nullptr) {
    std::vector<const char*> argv = {"tool"};
    // The loop variable has to be a reference: c_str() of a copy would dangle after each turn. The
    // pointers hold until the return because args is this function's own and is not changed.
    for (const std::string& a : args) argv.push_back(a.c_str());
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    const std::optional<int> status = options.parse(static_cast<int>(argv.size()), argv.data());
    // Both captures are ended whether or not the caller wants the text, since GoogleTest allows
    // one capture of each stream at a time and the next parse starts new ones.
    const std::string e = ::testing::internal::GetCapturedStderr(), o = ::testing::internal::GetCapturedStdout();
    if (err) *err = e;
    if (out_text) *out_text = o;
    // No status means that the program should carry on. Help and version give 0, and a bad command
    // line gives cli::kUsageStatus.
    return status;
  }
};

TEST(Options, GoodCommandLinesSetWhatTheyName) {
  struct Case {
    std::vector<std::string> args;
    bool pilot, quiet;
    int64_t frames;
    int late;
    int level;
    std::string out;
    std::vector<std::string> shots;
  };
  // An empty value still counts as given, so "--out" with "" satisfies the required option. A lone
  // "-" is an ordinary value, and only the first "=" splits name from value, which leaves "a=b"
  // from "--out=a=b".
  const Case cases[] = {
      {{"--out", "d"}, false, false, -1, 0, 0, "d", {}},
      {{"--pilot", "--out", "d", "--frames", "12000"}, true, false, 12000, 0, 0, "d", {}},
      {{"--out=d", "--frames=0", "-q"}, false, true, 0, 0, 0, "d", {}},
      {{"--quiet", "--late", "100", "--out", "-"}, false, true, -1, 100, 0, "-", {}},
      {{"--out", "", "--level", "255"}, false, false, -1, 0, 255, "", {}},
      {{"--shot", "5", "--out", "x", "--shot", "7", "--shot=9"}, false, false, -1, 0, 0, "x", {"5", "7", "9"}},
      {{"--out=a=b"}, false, false, -1, 0, 0, "a=b", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    // A fresh Tool for each row, because fields keep what an earlier parse wrote and --shot adds
    // to its vector.
    Tool t;
    std::string err;
    EXPECT_EQ(t.parse(c.args, &err), std::nullopt) << err;
    EXPECT_EQ(err, "");
    EXPECT_EQ(t.pilot, c.pilot);
    EXPECT_EQ(t.quiet, c.quiet);
    EXPECT_EQ(t.frames, c.frames);
    EXPECT_EQ(t.late, c.late);
    EXPECT_EQ(t.level, c.level);
    EXPECT_EQ(t.out, c.out);
    EXPECT_EQ(t.shots, c.shots);
  }
}

TEST(Options, BadCommandLinesAreNamedAndEndWithTheUsageStatus) {
  struct Case {
    std::vector<std::string> args;
    const char* message;  // the first line on standard error
  };
  // Rows about other mistakes pass --out as well, so that its absence is not a second error. "-1"
  // after --frames is taken as its value and fails on the range, not as an unknown option.
  const Case cases[] = {
      {{"--out", "d", "--frames", "x"}, "tool: --frames needs a number from 0 up, not 'x'"},
      {{"--out", "d", "--frames", "-1"}, "tool: --frames needs a number from 0 up, not '-1'"},
      {{"--out", "d", "--frames=12k"}, "tool: --frames needs a number from 0 up, not '12k'"},
      {{"--out", "d", "--late", "101"}, "tool: --late needs a number from 0 to 100, not '101'"},
      {{"--out", "d", "--level", "256"}, "tool: --level needs a number from 0 to 255, not '256'"},
      {{"--out", "d", "--frames"}, "tool: --frames needs a value"},
      {{"--out"}, "tool: --out needs a value"},
      {{"--out", "d", "--frobnicate"}, "tool: unknown option --frobnicate"},
      {{"--out", "d", "--frobnicate=3"}, "tool: unknown option --frobnicate"},
      {{"--out", "d", "-x"}, "tool: unknown option -x"},
      {{"--out", "d", "stray"}, "tool: unexpected argument 'stray'"},
      {{"--out", "d", "--pilot=yes"}, "tool: --pilot takes no value"},
      {{"--out", "d", "--pilot", "--pilot"}, "tool: --pilot is given twice"},
      {{"--out", "d", "--frames", "1", "--frames", "2"}, "tool: --frames is given twice"},
      {{"--out", "d", "--shot", ""}, "tool: --shot needs a frame, not ''"},
      {{}, "tool: --out is needed"},
      {{"--pilot"}, "tool: --out is needed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Tool t;
    std::string err, out;
    EXPECT_EQ(t.parse(c.args, &err, &out), cli::kUsageStatus);
    // Only the first line is compared, so the usage text can change without touching the table.
    EXPECT_EQ(err.substr(0, err.find('\n')), c.message);
    // Then the usage line, to show what it takes.
    EXPECT_EQ(err.substr(err.find('\n') + 1, 12), "usage: tool ");
    EXPECT_EQ(out, "");
  }
}

TEST(Options, HelpIsMadeFromTheDeclarations) {
  for (const char* asked : {"-h", "--help"}) {
    Tool t;
    std::string err, out;
    // Asked for help, the rest of the line is not held against it.
    EXPECT_EQ(t.parse({"--frames", "3", asked}, &err, &out), 0);
    EXPECT_EQ(err, "");
    // --out is missing from these command lines, yet the status is 0. In the expected text the
    // second usage line is indented by the 12 characters of "usage: tool ", and the help column
    // begins two blanks after the longest name, "-q, --quiet".
    EXPECT_EQ(out,
              "usage: tool [--pilot] [--quiet] [--frames N] [--late N] [--level N] --out DIR\n"
              "            [--shot F]...\n"
              "\n"
              "A tool of the tests.\n"
              "\n"
              "  --pilot      fly the cabs\n"
              "  -q, --quiet  say nothing\n"
              "  --frames N   stop after N frames\n"
              "  --late N     see the game N frames late\n"
              "  --level N    the level\n"
              "  --out DIR    where the pictures go\n"
              "  --shot F     a picture at frame F\n"
              "  -h, --help   this text\n"
              "  --version    the program's name and version\n"
              "\n"
              "And after the options, this.\n");
  }
}

TEST(Options, VersionIsTheProgramsNameAndTheProjectsVersion) {
  Tool t;
  std::string err, out;
  EXPECT_EQ(t.parse({"--frames", "3", "--version"}, &err, &out), 0);
  EXPECT_EQ(err, "");
  EXPECT_EQ(out, std::string("tool ") + cli::kVersion + "\n");
  // Without this an empty version would pass the check above, as "tool " and a newline.
  EXPECT_NE(std::string(cli::kVersion), "");
}

TEST(Options, LongHelpIsWrappedAndLongNamesHaveTheirHelpBelow) {
  bool a = false, b = false;
  cli::Options o("prog");
  o.flag("--a", "one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen", a);
  // A newline in the help text forces a break of its own, apart from the wrapping by width. This
  // name reaches past the help column, so its help starts on the next line.
  o.flag("--a-very-long-option-name-indeed", "first\nsecond", b);
  // No description was passed to the constructor, so the option list follows the usage after a
  // single blank line.
  EXPECT_EQ(o.help(),
            "usage: prog [--a] [--a-very-long-option-name-indeed]\n"
            "\n"
            "  --a                       one two three four five six seven eight nine ten\n"
            "                            eleven twelve thirteen fourteen fifteen\n"
            "  --a-very-long-option-name-indeed\n"
            "                            first\n"
            "                            second\n"
            "  -h, --help                this text\n"
            "  --version                 the program's name and version\n");
}

TEST(Options, OperandsAreTakenInTurnAndMayBeNeeded) {
  {
    Tool t(true);
    // Operands may stand between options. After "--" everything is an operand, so "--pilot"
    // reaches the callback and the flag stays false.
    EXPECT_EQ(t.parse({"16", "--out", "d", "32", "--", "--pilot"}), std::nullopt);
    EXPECT_EQ(t.shots, (std::vector<std::string>{"size 16", "size 32", "size --pilot"}));
    EXPECT_FALSE(t.pilot);
  }
  {
    Tool t(true);
    // The operands were declared last in the constructor, so this makes them required and not
    // --shot.
    t.options.required();
    std::string err;
    EXPECT_EQ(t.parse({"--out", "d"}, &err), cli::kUsageStatus);
    EXPECT_EQ(err.substr(0, err.find('\n')), "tool: SIZE is needed");
    EXPECT_NE(err.find("[--shot F]... SIZE...\n"), std::string::npos) << err;
  }
}

}  // namespace
