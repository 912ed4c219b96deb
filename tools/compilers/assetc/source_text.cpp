/*
 * Reads text sources for the compilers: opens a file, hands out its lines without comments, and
 * turns words into numbers. A SourceLines must be opened before lines are taken from it. Both ways
 * of reading go through next_raw, which alone moves the line number, so messages name the right
 * line even after skipped ones.
 */
#include "tools/compilers/assetc/source_text.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <optional>

#include "cli/numbers.h"

namespace assetc {

std::string trim(const std::string& s) {
  // The carriage return is included so that files with Windows line ends read the same.
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

void strip_comment(std::string& line) {
  const auto hash = line.find('#');
  if (hash != std::string::npos) line.erase(hash);
}

// `v` keeps its old value when the text is no number in range.
bool parse_int(const std::string& s, long& v) {
  const std::optional<int64_t> n = cli::Whole{LONG_MIN, LONG_MAX, true}.parse(s);
  if (n) v = static_cast<long>(*n);
  return n.has_value();
}

bool parse_int(const std::string& s, int& v) {
  const std::optional<int64_t> n = cli::Whole{INT_MIN, INT_MAX, true}.parse(s);
  if (n) v = static_cast<int>(*n);
  return n.has_value();
}

std::vector<std::filesystem::path> source_files(const std::filesystem::path& dir, const std::string& extension) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.path().extension() == extension) files.push_back(e.path());
  // The directory gives its entries in no fixed order; sorting makes results repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

SourceLines::SourceLines(const std::filesystem::path& file, Comments comments)
    : file_(file), name_(file.filename().string()), comments_(comments) {}

bool SourceLines::open(std::string& error) {
  in_.open(file_);
  if (!in_) {
    error = "cannot read " + file_.string();
    return false;
  }
  return true;
}

bool SourceLines::next_raw(std::string& line) {
  if (!std::getline(in_, line)) return false;
  ++line_no_;
  return true;
}

bool SourceLines::next(std::string& line) {
  while (next_raw(line)) {
    if (comments_ == Comments::kWholeLine) {
      line = trim(line);
      if (line.empty() || line[0] == '#') continue;
      return true;
    }
    // In "C#5 # high" the first # follows a letter and stays; the second follows a space and
    // starts the comment.
    if (comments_ == Comments::kWordStart) {
      for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) {
          line.erase(i);
          break;
        }
    } else {
      strip_comment(line);
    }
    if (std::any_of(line.begin(), line.end(), [](char c) { return !std::isspace(static_cast<unsigned char>(c)); }))
      return true;
  }
  return false;
}

std::string SourceLines::where() const { return name_ + ":" + std::to_string(line_no_); }

// The constant false lets a caller set the message and leave in one return statement.
bool SourceLines::fail(std::string& error, const std::string& why) const {
  error = where() + ": " + why;
  return false;
}

bool SourceLines::fail_file(std::string& error, const std::string& why) const {
  error = name_ + ": " + why;
  return false;
}

}  // namespace assetc
