// Small helpers for reading the text sources.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace assetc {

std::string trim(const std::string& s);
// Drops a '#' comment from a line.
void strip_comment(std::string& line);
// A whole decimal or hexadecimal (0x) number; a leading zero is decimal.
bool parse_int(const std::string& s, long& v);
bool parse_int(const std::string& s, int& v);
// Files of `dir` with the extension, in name order; none when `dir` does not exist.
std::vector<std::filesystem::path> source_files(const std::filesystem::path& dir, const std::string& extension);

// A text source read line by line, with the line numbers its messages need.
class SourceLines {
 public:
  enum class Comments {
    kAnywhere,   // '#' to the end of the line is a comment
    kWordStart,  // '#' at the start of a word begins a comment (note names such as C#5 keep theirs)
    kWholeLine,  // a line starting with '#' is a comment; lines come trimmed (text may hold '#')
  };
  SourceLines(const std::filesystem::path& file, Comments comments);

  // False, with "cannot read ..." in `error`, when the file cannot be opened.
  bool open(std::string& error);
  // The next line that holds something, comments dropped; false at the end.
  bool next(std::string& line);
  // The next line as it is, comment or not; false at the end.
  bool next_raw(std::string& line);

  const std::string& name() const { return name_; }
  int line_no() const { return line_no_; }
  // "name:line", where the last line read is.
  std::string where() const;
  // Sets `error` to "name:line: why" and returns false.
  bool fail(std::string& error, const std::string& why) const;
  // Sets `error` to "name: why" (a fault of the whole file) and returns false.
  bool fail_file(std::string& error, const std::string& why) const;

 private:
  std::filesystem::path file_;
  std::string name_;
  Comments comments_;
  std::ifstream in_;
  int line_no_ = 0;
};

}  // namespace assetc
