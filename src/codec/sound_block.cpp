/*
 * Finds the track in a chunked sound block, builds such a block around a given track, and decodes
 * track bytes one event at a time. The track offset of the layout is where decoding starts, and
 * adding an event's length leads to the next event. Decoding keeps no state between calls.
 * Instrument events point into the block itself, so the block must outlive them.
 */
#include "codec/sound_block.h"

namespace codec {

namespace {
// Asks for the whole 8-byte chunk head, tag and length, so length16 may read without a check once
// this has succeeded.
bool tag(std::span<const uint8_t> b, uint32_t at, const char* t) {
  if (at + 8 > b.size()) return false;
  return b[at] == t[0] && b[at + 1] == t[1] && b[at + 2] == t[2] && b[at + 3] == t[3];
}

uint32_t length16(std::span<const uint8_t> b, uint32_t at) {
  // Only the low 16 bits of a 32-bit big-endian length count.
  return static_cast<uint32_t>(b[at + 6] << 8 | b[at + 7]);
}
}  // namespace

std::optional<SoundBlockLayout> read_sound_block(std::span<const uint8_t> block) {
  uint32_t at = 0;
  if (!tag(block, at, "ADLX")) return std::nullopt;
  // Only the head of ADLX is stepped over, because the other chunks lie inside it.
  at += 8;
  if (!tag(block, at, "AHDR")) return std::nullopt;
  SoundBlockLayout layout{};
  layout.header_data = at + 8;
  const uint32_t ahdr = length16(block, at);
  at += 8 + ahdr;
  if (!tag(block, at, "IMAP")) return std::nullopt;
  at += 8 + length16(block, at);
  if (!tag(block, at, "TRCK")) return std::nullopt;
  at += 8;
  layout.track = at;
  layout.voice_count = layout.header_data + 2 < block.size() ? block[layout.header_data + 2] : 0;
  return layout;
}

std::vector<uint8_t> make_sound_block(uint8_t voices, uint16_t tempo, std::span<const uint8_t> track,
                                      uint16_t header_word) {
  // Counts what follows the ADLX head: 8 + 10 for AHDR, 8 for IMAP, 8 for the TRCK head, then the
  // track. A 20-byte track gives 54 in a block of 62 bytes.
  const auto adlx = static_cast<uint32_t>(34 + track.size());
  std::vector<uint8_t> b;
  auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
  auto be32 = [&](uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
  };
  tag("ADLX");
  be32(adlx);
  tag("AHDR");
  be32(10);
  // Words here go low byte first, unlike the chunk lengths. The voice count must stay the third
  // byte, where read_sound_block looks for it.
  for (int v :
       {2, 0, int{voices}, 0, header_word & 0xFF, header_word >> 8, 420 & 0xFF, 420 >> 8, tempo & 0xFF, tempo >> 8})
    b.push_back(static_cast<uint8_t>(v));
  tag("IMAP");
  be32(0);
  tag("TRCK");
  for (int k = 0; k < 4; ++k) b.push_back(static_cast<uint8_t>(adlx >> (8 * k)));
  b.insert(b.end(), track.begin(), track.end());
  return b;
}

// The high four bits of the command choose the event; the low four are a voice number or part of
// the value. Data that would cross the block's end turns the event into kEnd.
TrackEvent decode_event(std::span<const uint8_t> block, uint32_t at, uint8_t first_voice, bool effect) {
  TrackEvent e;
  auto has = [&](uint32_t n) { return at + n < block.size(); };  // n data bytes after the command
  if (at >= block.size()) return e;                              // kEnd
  const uint8_t cmd = block[at];
  const uint8_t n = cmd & 0x0F;
  const uint8_t voice = static_cast<uint8_t>(n + first_voice);
  auto end = []() { return TrackEvent{}; };
  switch (cmd >> 4) {
    case 0x0:
      if (!has(1)) return end();
      e.kind = TrackEvent::Kind::kWait;
      // Only the low 16 bits are kept: bytes 0x01 0x02 give 258 * 128 = 33024 ticks, while 0x02
      // 0x00 gives 0.
      e.value = static_cast<uint16_t>((n * 256u + block[at + 1]) * 128u);
      e.length = 2;
      return e;
    case 0x1:
      e.kind = TrackEvent::Kind::kNoteOn;
      e.voice = voice;
      if (voice >= 9) return e;  // names no voice: the command byte alone
      if (!has(2)) return end();
      e.value = static_cast<uint16_t>(block[at + 1] | block[at + 2] << 8);
      e.length = 3;
      return e;
    case 0x2:
      e.kind = TrackEvent::Kind::kKeyOff;
      e.voice = voice;
      return e;
    case 0x3:
      if (!has(1)) return end();
      e.kind = TrackEvent::Kind::kNoteLevel;
      e.voice = voice;
      e.value = block[at + 1];
      e.length = 2;
      return e;
    case 0x4:
      e.kind = TrackEvent::Kind::kInstrument;
      e.voice = voice;
      // Voice 9 carries instrument bytes only in an effect. Otherwise the event is the command
      // byte alone and data stays null.
      if (voice > 9 || (voice == 9 && !effect)) return e;
      if (!has(11)) return end();
      e.data = block.data() + at + 1;
      e.length = 12;
      return e;
    case 0x5:
      e.kind = TrackEvent::Kind::kNothing;
      return e;
    case 0x6:
      if (!has(2)) return end();
      e.kind = TrackEvent::Kind::kTempo;
      e.value = static_cast<uint16_t>(block[at + 1] << 8 | block[at + 2]);
      e.length = 3;
      return e;
    case 0x7:
      // 0x77 ends the track and 0x70 has a fixed length of 4. The others carry a count byte, so
      // 0x73 0x05 takes 7 bytes.
      if (cmd == 0x77) return end();
      e.kind = TrackEvent::Kind::kSkipped;
      if (cmd == 0x70) {
        e.length = 4;
      } else {
        if (!has(1)) return end();
        e.length = 2u + block[at + 1];
      }
      if (at + e.length > block.size()) return end();
      return e;
    default:
      e.kind = TrackEvent::Kind::kWait;
      // Commands 0x80 to 0xFF are one-byte waits of 0 to 127 ticks.
      e.value = static_cast<uint16_t>(cmd - 128);
      return e;
  }
}

}  // namespace codec
