// Texts from their sources: the credits pages and the built-in high-score table.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace assetc {

// UTF-8 text to the program's text encoding (capitals, Ä Ö Ü Ø); false for a
// character the font lacks.
bool encode_text(const std::string& utf8, std::vector<uint8_t>& out, std::string& bad);

bool build_credits(const std::filesystem::path& file, std::vector<uint8_t>& out, std::string& error);
bool build_high_score_table(const std::filesystem::path& file, std::vector<uint8_t>& out, std::string& error);

}  // namespace assetc
