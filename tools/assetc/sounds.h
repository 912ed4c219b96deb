// Sound blocks from their text notation.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace assetc {

bool compile_sound(const std::filesystem::path& file, std::vector<uint8_t>& block, std::string& error);

// F-number and block of a note name such as "G3" or "C#5", as a note word with key-on.
bool note_word(const std::string& name, uint16_t& word);

}  // namespace assetc
