#include "tools/assetc/sounds.h"

#include <cmath>
#include <sstream>

#include "codec/sound_block.h"
#include "tools/assetc/source_text.h"

namespace assetc {

bool note_word(const std::string& name, uint16_t& word) {
  static const char* kNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  for (int semitone = 11; semitone >= 0; --semitone) {
    const std::string n = kNames[semitone];
    if (name.rfind(n, 0) != 0 || name.size() != n.size() + 1 || !std::isdigit(static_cast<unsigned char>(name.back())))
      continue;
    const int octave = name.back() - '0';
    const double f = 440.0 * std::pow(2.0, ((octave + 1) * 12 + semitone - 69) / 12.0);
    for (int blk = 0; blk < 8; ++blk) {
      const long fnum = std::lround(f * std::pow(2.0, 20 - blk) / 49716.0);
      if (fnum <= 1023) {
        word = static_cast<uint16_t>(0x2000 | blk << 10 | fnum);
        return true;
      }
    }
  }
  return false;
}

bool compile_sound(const std::filesystem::path& file, std::vector<uint8_t>& block, std::string& error) {
  SourceLines src(file, SourceLines::Comments::kAnywhere);
  if (!src.open(error)) return false;
  std::vector<uint8_t> track;
  long voices = -1, tempo = -1, header_word = 0;
  bool ended = false;
  std::string line;
  auto fail = [&](const std::string& why) { return src.fail(error, why); };
  auto voice_arg = [&](std::istringstream& w, long& v) {
    std::string s;
    return (w >> s) && parse_int(s, v) && v >= 0 && v <= 15;
  };
  while (src.next(line)) {
    std::istringstream w(line);
    std::string op;
    w >> op;
    if (ended) return fail("nothing may follow 'end'");
    long v = 0, x = 0;
    std::string s;
    if (op == "voices") {
      if (!(w >> s) || !parse_int(s, voices) || voices < 1 || voices > 9) return fail("voices 1 to 9 expected");
    } else if (op == "header_word") {
      // The header's unread word, kept as it is.
      if (!(w >> s) || !parse_int(s, header_word) || header_word < 0 || header_word > 0xFFFF)
        return fail("header_word WORD expected");
    } else if (op == "instrument") {
      if (!voice_arg(w, v)) return fail("instrument VOICE and 11 register bytes expected");
      track.push_back(static_cast<uint8_t>(0x40 | v));
      int n = 0;
      for (; w >> s; ++n) {
        long b = 0;
        if (!parse_int("0x" + s, b) || b < 0 || b > 255) return fail("register bytes in hexadecimal expected");
        track.push_back(static_cast<uint8_t>(b));
      }
      if (n != 11) return fail("an instrument has 11 register bytes");
    } else if (op == "level") {
      if (!voice_arg(w, v) || !(w >> s) || !parse_int(s, x) || x < 0 || x > 255)
        return fail("level VOICE 0..255 expected");
      track.push_back(static_cast<uint8_t>(0x30 | v));
      track.push_back(static_cast<uint8_t>(x));
    } else if (op == "on") {
      if (!voice_arg(w, v) || !(w >> s)) return fail("on VOICE NOTE expected (a name such as G3, or a note word)");
      uint16_t word = 0;
      if (!note_word(s, word)) {
        if (!parse_int(s, x) || x < 0 || x > 0xFFFF) return fail("unknown note '" + s + "'");
        word = static_cast<uint16_t>(x);
      }
      track.push_back(static_cast<uint8_t>(0x10 | v));
      track.push_back(static_cast<uint8_t>(word));
      track.push_back(static_cast<uint8_t>(word >> 8));
    } else if (op == "off") {
      if (!voice_arg(w, v)) return fail("off VOICE expected");
      track.push_back(static_cast<uint8_t>(0x20 | v));
    } else if (op == "tempo") {
      if (!(w >> s) || !parse_int(s, tempo) || tempo < 1 || tempo > 0xFFFF)
        return fail("tempo PERIOD (timer units per tick) expected");
      track.push_back(0x60);
      track.push_back(static_cast<uint8_t>(tempo >> 8));
      track.push_back(static_cast<uint8_t>(tempo));
    } else if (op == "wait") {
      if (!(w >> s) || !parse_int(s, x) || x < 0 || x > 65535 + 127) return fail("wait TICKS expected");
      // Whole 128-tick parts as one long wait, the rest as a short one.
      if (x >= 128) {
        const long units = x / 128;
        if (units > 0xFFF) return fail("wait too long");
        track.push_back(static_cast<uint8_t>(units >> 8));
        track.push_back(static_cast<uint8_t>(units & 0xFF));
        x %= 128;
        if (x > 0) track.push_back(static_cast<uint8_t>(0x80 | x));
      } else {
        track.push_back(static_cast<uint8_t>(0x80 | x));
      }
    } else if (op == "end") {
      track.push_back(0x4D);  // a voice-13 instrument command: does nothing
      track.push_back(0x77);
      ended = true;
    } else {
      return fail("unknown command '" + op + "'");
    }
  }
  if (!ended) return fail("the track has no 'end'");
  if (voices < 0 || tempo < 0) return fail("voices and tempo are needed");
  block = codec::make_sound_block(static_cast<uint8_t>(voices), static_cast<uint16_t>(tempo), track,
                                  static_cast<uint16_t>(header_word));
  return true;
}

}  // namespace assetc
