// Sound blocks from their text notation.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "assets/sound_table.h"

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

// A block's row in the game's table of sounds (assets::sound_table): voices, tempo and length.
using assets::SoundRow;

// A compiled block as it plays: its voices, its tempo period and the ticks its waits add up to.
struct SoundFacts {
  int voices = 0;
  int period = 0;
  long ticks = 0;
  double bpm() const { return period ? 1193182.0 * 60.0 / (period * 420.0) : 0.0; }
  double seconds() const { return period ? ticks * static_cast<double>(period) / 1193182.0 : 0.0; }
};
bool read_sound_facts(const std::vector<uint8_t>& block, SoundFacts& facts, std::string& error);

// Refuses a block that differs from its row: voices exactly, tempo within 1 bpm, length exactly.
bool check_sound_row(const SoundRow& row, const std::vector<uint8_t>& block, std::string& error);

}  // namespace assetc
