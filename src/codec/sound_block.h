// SoundBlocks: the chunked format of music and effects, and its track events.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace codec {

struct SoundBlockLayout {
  uint32_t header_data;  // offset of the AHDR data
  uint8_t voice_count;   // low byte of the voice count
  uint32_t track;        // offset of the first track event
};

// Checks the tags and finds the track: each chunk is skipped by its own
// length (low 16 bits). nullopt when a tag differs or the block ends early.
std::optional<SoundBlockLayout> read_sound_block(std::span<const uint8_t> block);

struct TrackEvent {
  enum class Kind { kWait, kNoteOn, kKeyOff, kNoteLevel, kInstrument, kTempo, kNothing, kSkipped, kEnd };
  Kind kind = Kind::kEnd;
  uint8_t voice = 0;              // FM voice of a voice event (9 or more: none)
  uint16_t value = 0;             // ticks of a wait, note word, note level, tempo period
  const uint8_t* data = nullptr;  // the 11 instrument bytes
  uint32_t length = 1;            // bytes the event takes, command included
};

// A block in the game's layout around a track: header with its voice count
// and tempo period, an empty instrument map, the track. The TRCK length
// holds the ADLX length, low byte first, as the game's blocks do (it is
// never read).
std::vector<uint8_t> make_sound_block(uint8_t voices, uint16_t tempo, std::span<const uint8_t> track,
                                      uint16_t header_word = 0);

// The event at `at`. `first_voice` is added to the voice of voice events
// (an effect's first FM voice, 0 for the music). A track that runs past the
// block's end ends there.
TrackEvent decode_event(std::span<const uint8_t> block, uint32_t at, uint8_t first_voice, bool effect);

}  // namespace codec
