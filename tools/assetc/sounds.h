// Sound blocks from their text notation.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace assetc {

// Named instrument patches shared by every block: `patch NAME` and 11 register bytes.
using InstrumentLibrary = std::map<std::string, std::array<uint8_t, 11>>;
bool read_instrument_library(const std::filesystem::path& file, InstrumentLibrary& library, std::string& error);

// The library is instruments.txt beside the block's file (none when it does not exist).
bool compile_sound(const std::filesystem::path& file, std::vector<uint8_t>& block, std::string& error);

// F-number and block of a note name such as "G3", "C#5" or "Bb3", as a note word with key-on.
bool note_word(const std::string& name, uint16_t& word);

// The tick period of a tempo in beats per minute at 420 ticks a beat.
uint16_t tempo_period(long bpm);

}  // namespace assetc
