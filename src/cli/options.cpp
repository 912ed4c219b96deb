/*
 * Collects option declarations, then reads argv against them and builds the usage and help texts
 * from the same records. Declarations come first, each remembered in last_ so that repeated() and
 * required() can adjust it. parse() then finds the record for a word, counts its use and either
 * sets its flag or hands the value to its Take function. Values are stored as they are read, so a
 * refused command line may leave earlier ones set. Errors go through fail(), which adds the usage
 * text to the message.
 */
#include "cli/options.h"

#include <algorithm>
#include <cstdio>

namespace cli {

const char* const kVersion = SKYFARE_VERSION;

namespace {

constexpr size_t kWidth = 80;       // of the help text
constexpr size_t kMostColumn = 28;  // where the options' help starts, at most
const std::string kNewLine = "\n";

std::vector<std::string> split_names(const std::string& names) {
  std::vector<std::string> out;
  size_t at = 0;
  // In "-h, --help" the comma is at 2, so "-h" is cut off and the search goes on at 4; the last
  // name is added after the loop. The order counts: the usage text and the message for a missing
  // option show the last name.
  for (size_t comma; (comma = names.find(", ", at)) != std::string::npos; at = comma + 2)
    out.push_back(names.substr(at, comma - at));
  out.push_back(names.substr(at));
  return out;
}

// The words of a text, a newline as a word of its own.
std::vector<std::string> words_of(const std::string& text) {
  std::vector<std::string> out;
  std::string word;
  for (char c : text) {
    if (c != ' ' && c != '\n') {
      word += c;
      continue;
    }
    // Runs of spaces leave no empty words. The clear() below is needed because a moved-from string
    // has unspecified content.
    if (!word.empty()) out.push_back(std::move(word));
    word.clear();
    if (c == '\n') out.push_back(kNewLine);
  }
  if (!word.empty()) out.push_back(std::move(word));
  return out;
}

// `words` in lines of `kWidth` at most (unless a word is longer), the first
// after `lead`, the others indented to `indent`.
std::string wrapped(const std::vector<std::string>& words, const std::string& lead, size_t indent) {
  std::string out = lead;
  size_t column = lead.size();
  bool line_empty = true;
  auto new_line = [&] {
    out += "\n" + std::string(indent, ' ');
    column = indent;
    line_empty = true;
  };
  for (const std::string& word : words) {
    if (word == kNewLine) {
      new_line();
      continue;
    }
    // The 1 is the space before the word: at column 75 a word of 4 characters fills the line to
    // 80, one of 5 moves down. An empty line takes its first word however long it is, so a long
    // word cannot cause endless breaks.
    if (!line_empty && column + 1 + word.size() > kWidth) new_line();
    if (!line_empty) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    line_empty = false;
  }
  return out + "\n";
}

std::string with_new_line(const std::string& text) { return text.back() == '\n' ? text : text + "\n"; }

}  // namespace

Options::Options(std::string program, std::string about, std::string epilogue)
    : program_(std::move(program)), about_(std::move(about)), epilogue_(std::move(epilogue)) {
  // These two live outside declared_, so usage() leaves them out and help() lists them last. Being
  // repeated, they are not refused when given twice.
  help_.names = {"-h", "--help"};
  help_.help = "this text";
  help_.flag = &help_asked_;
  help_.repeated = true;
  version_.names = {"--version"};
  version_.help = "the program's name and version";
  version_.flag = &version_asked_;
  version_.repeated = true;
}

Options& Options::declare(const std::string& names, std::string value_name, std::string help, Take take, bool* flag) {
  Declared& d = declared_.emplace_back();
  d.names = split_names(names);
  d.value_name = std::move(value_name);
  d.help = std::move(help);
  d.take = std::move(take);
  d.flag = flag;
  last_ = &d;
  return *this;
}

Options& Options::flag(const std::string& names, std::string help, bool& on) {
  return declare(names, "", std::move(help), nullptr, &on);
}

Options& Options::value(const std::string& names, std::string value_name, std::string help, Take take) {
  return declare(names, std::move(value_name), std::move(help), std::move(take), nullptr);
}

Options& Options::text(const std::string& names, std::string value_name, std::string help, std::string& out) {
  // The lambda keeps a reference, so the caller's variable must live until parse() is done.
  return value(names, std::move(value_name), std::move(help), [&out](std::string_view v) {
    out = v;
    return std::string();
  });
}

Options& Options::path(const std::string& names, std::string value_name, std::string help, std::filesystem::path& out) {
  return value(names, std::move(value_name), std::move(help), [&out](std::string_view v) {
    out = std::filesystem::path(v);
    return std::string();
  });
}

Options& Options::operands(std::string value_name, std::string help, Take take) {
  operands_.emplace();
  operands_->value_name = std::move(value_name);
  operands_->help = std::move(help);
  operands_->take = std::move(take);
  operands_->repeated = true;
  last_ = &*operands_;
  return *this;
}

Options& Options::repeated() {
  // last_ is null until something is declared, so a declaration must come first.
  last_->repeated = true;
  return *this;
}

Options& Options::required() {
  last_->required = true;
  return *this;
}

Options::Declared* Options::find(std::string_view name) {
  auto named = [name](const Declared& d) { return std::find(d.names.begin(), d.names.end(), name) != d.names.end(); };
  // The built-in names win over a declared option of the same name.
  if (named(help_)) return &help_;
  if (named(version_)) return &version_;
  const auto it = std::find_if(declared_.begin(), declared_.end(), named);
  return it == declared_.end() ? nullptr : &*it;
}

void Options::fail(const std::string& message) const {
  std::fprintf(stderr, "%s: %s\n%s", program_.c_str(), message.c_str(), usage().c_str());
}

bool Options::count(Declared& d, std::string_view name) {
  if (++d.given == 1 || d.repeated) return true;
  fail(std::string(name) + " is given twice");
  return false;
}

bool Options::take_value(Declared& d, std::string_view name, std::string_view value) {
  // The use is counted first, so a forbidden second value is refused before Take could overwrite
  // the first.
  if (!count(d, name)) return false;
  const std::string needs = d.take(value);
  if (needs.empty()) return true;
  fail(std::string(name) + " needs " + needs + ", not '" + std::string(value) + "'");
  return false;
}

std::optional<int> Options::parse(int argc, const char* const* argv) {
  bool options_end = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // The first "--" is dropped and makes the rest operands, even words starting with a dash; a
    // later one is an operand itself.
    if (!options_end && arg == "--") {
      options_end = true;
      continue;
    }
    // A lone "-" is an operand too. A word such as "-5" is looked up as an option unless "--" came
    // before it.
    if (options_end || arg.size() < 2 || arg[0] != '-') {
      if (!operands_) {
        fail("unexpected argument '" + std::string(arg) + "'");
        return kUsageStatus;
      }
      if (!take_value(*operands_, operands_->value_name, arg)) return kUsageStatus;
      continue;
    }
    // --name=value, or the name and its value in the next word.
    const size_t equals = arg.substr(0, 2) == "--" ? arg.find('=') : std::string_view::npos;
    // With npos, substr takes the whole word. Only words with two dashes are split, so "-n=3" is
    // looked up as it stands.
    const std::string_view name = arg.substr(0, equals);
    Declared* d = find(name);
    if (!d) {
      fail("unknown option " + std::string(name));
      return kUsageStatus;
    }
    if (d->flag) {
      if (equals != std::string_view::npos) {
        fail(std::string(name) + " takes no value");
        return kUsageStatus;
      }
      if (!count(*d, name)) return kUsageStatus;
      *d->flag = true;
      continue;
    }
    std::string_view value;
    if (equals != std::string_view::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < argc) {
      // The next word is taken whatever it looks like, so "--frames -5" passes "-5" on as the
      // value.
      value = argv[++i];
    } else {
      fail(std::string(name) + " needs a value");
      return kUsageStatus;
    }
    if (!take_value(*d, name, value)) return kUsageStatus;
  }
  // Answered after the loop, so a bad word anywhere is reported first, and before the checks for
  // required options, so --help works alone. Help wins over the version.
  if (help_asked_) {
    std::fputs(help().c_str(), stdout);
    return 0;
  }
  if (version_asked_) {
    std::printf("%s %s\n", program_.c_str(), kVersion);
    return 0;
  }
  for (const Declared& d : declared_) {
    if (d.required && d.given == 0) {
      fail(d.names.back() + " is needed");
      return kUsageStatus;
    }
  }
  if (operands_ && operands_->required && operands_->given == 0) {
    fail(operands_->value_name + " is needed");
    return kUsageStatus;
  }
  return std::nullopt;
}

std::string Options::names_and_value(const Declared& d) {
  std::string s;
  for (const std::string& n : d.names) s += (s.empty() ? "" : ", ") + n;
  return d.value_name.empty() ? s : s + " " + d.value_name;
}

std::string Options::usage() const {
  // An option and its value stay on one line.
  std::vector<std::string> words;
  for (const Declared& d : declared_) {
    std::string w = d.names.back() + (d.value_name.empty() ? "" : " " + d.value_name);
    if (!d.required) w = "[" + w + "]";
    words.push_back(d.repeated ? w + "..." : w);
  }
  if (operands_) {
    const std::string w = operands_->value_name + "...";
    words.push_back(operands_->required ? w : "[" + w + "]");
  }
  const std::string lead = "usage: " + program_ + (words.empty() ? "" : " ");
  return wrapped(words, lead, lead.size());
}

std::string Options::help() const {
  std::string out = usage();
  if (!about_.empty()) out += "\n" + with_new_line(about_);
  out += "\n";
  std::vector<std::pair<std::string, const std::string*>> entries;  // left column, help
  if (operands_) entries.emplace_back(operands_->value_name, &operands_->help);
  for (const Declared& d : declared_) entries.emplace_back(names_and_value(d), &d.help);
  entries.emplace_back(names_and_value(help_), &help_.help);
  entries.emplace_back(names_and_value(version_), &version_.help);
  size_t column = 0;
  // The 4 is two blanks before the left part and two after. "-h, --help" has 10 characters and
  // asks for column 14; a part over 24 asks for no more than 28 and gets a line of its own below.
  for (const auto& e : entries) column = std::max(column, std::min(kMostColumn, e.first.size() + 4));
  for (const auto& [left, help] : entries) {
    std::string lead = "  " + left;
    // A long one has its help on the next line.
    if (lead.size() + 2 > column) {
      out += lead + "\n";
      lead.clear();
    }
    // A short left part gets its blanks here; a cleared lead becomes a blank margin, so the help
    // starts at the same column either way.
    lead.resize(column, ' ');
    out += wrapped(words_of(*help), lead, column);
  }
  if (!epilogue_.empty()) out += "\n" + with_new_line(epilogue_);
  return out;
}

}  // namespace cli
