// Small helpers for reading the text sources.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace assetc {

std::string trim(const std::string& s);
// Drops a '#' comment from a line.
void strip_comment(std::string& line);
// A whole decimal, hexadecimal (0x) or octal (0) number.
bool parse_int(const std::string& s, long& v);
bool parse_int(const std::string& s, int& v);
// Files of `dir` with the extension, in name order; none when `dir` does not exist.
std::vector<std::filesystem::path> source_files(const std::filesystem::path& dir, const std::string& extension);

}  // namespace assetc
