/*
 * Trims and cuts lines, reads whole numbers without letting exceptions out, and lists source files
 * for the readers of the text sources.
 */
#include "tools/assetc/source_text.h"

#include <algorithm>
#include <climits>

namespace assetc {

std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

void strip_comment(std::string& line) {
  const auto hash = line.find('#');
  if (hash != std::string::npos) line.erase(hash);
}

bool parse_int(const std::string& s, long& v) {
  try {
    size_t used = 0;
    v = std::stol(s, &used, 0);
    // Trailing characters make it fail, so "12x" is refused although stol reads 12.
    return used == s.size();
  } catch (...) {
    return false;
  }
}

bool parse_int(const std::string& s, int& v) {
  long l = 0;
  if (!parse_int(s, l) || l < INT_MIN || l > INT_MAX) return false;
  v = static_cast<int>(l);
  return true;
}

std::vector<std::filesystem::path> source_files(const std::filesystem::path& dir, const std::string& extension) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.path().extension() == extension) files.push_back(e.path());
  // Directory iteration has no fixed order; sorting makes results repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace assetc
