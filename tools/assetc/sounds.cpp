/*
 * Turns the text notation of one sound into a track of command bytes and wraps that track, with
 * its voice count, tempo and header word, into a block. The compiler walks the source line by line
 * and appends to the track, turning note names into note words and beats per minute into timer
 * periods as it meets them. Instrument names are looked up in a library that is read at most once
 * per sound, when the first name turns up. Errors are reported through the line reader and end the
 * work at once, so the caller's block is assigned only after a complete track.
 */
#include "tools/assetc/sounds.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

#include "codec/sound_block.h"
#include "tools/assetc/source_text.h"

namespace assetc {

// Takes equal temperament with A4 at 440 Hz, then the lowest block whose F-number fits in 10 bits,
// which keeps the pitch finest. A4 gives 1160 in block 3, too large, and 580 in block 4, so the
// word is 0x2000 | 4 << 10 | 580 = 0x3244.
bool note_word(const std::string& name, uint16_t& word) {
  static const std::string kLetters = "CDEFGAB";
  static const int kSemitones[] = {0, 2, 4, 5, 7, 9, 11};
  const auto letter = name.empty() ? std::string::npos : kLetters.find(name[0]);
  if (letter == std::string::npos) return false;
  size_t at = 1;
  int semitone = kSemitones[letter];
  // The accidental may step outside the octave: Cb4 counts as semitone -1 and so sounds as B3.
  if (at < name.size() && (name[at] == '#' || name[at] == 'b')) semitone += name[at++] == '#' ? 1 : -1;
  if (at + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[at]))) return false;
  const int octave = name[at] - '0';
  const double f = 440.0 * std::pow(2.0, ((octave + 1) * 12 + semitone - 69) / 12.0);
  for (int blk = 0; blk < 8; ++blk) {
    const long fnum = std::lround(f * std::pow(2.0, 20 - blk) / 49716.0);
    if (fnum <= 1023) {
      word = static_cast<uint16_t>(0x2000 | blk << 10 | fnum);
      return true;
    }
  }
  // Too high even for block 7: F#8 still fits with 975, G8 would need 1033.
  return false;
}

// Rounds to the nearest timer unit: 100 bpm gives 71590920 / 42000 = 1704.5, so 1705. `bpm` must
// not be 0, and compile_sound admits 20 to 400, which keeps the result within 16 bits.
uint16_t tempo_period(long bpm) {
  // The game's own blocks round these three differently from the clock; they keep their periods.
  static const struct {
    long bpm;
    uint16_t period;
  } kGamePeriods[] = {{80, 2132}, {110, 1549}, {120, 1421}};
  // The table must be asked first, since the formula would give 1420 for 120 bpm where the table
  // has 1421.
  for (const auto& g : kGamePeriods)
    if (g.bpm == bpm) return g.period;
  return static_cast<uint16_t>(std::lround(1193182.0 * 60.0 / (static_cast<double>(bpm) * 420.0)));
}

namespace {

// A blank is not allowed, so a row of register bytes such as "a0 11 ..." is never taken for a
// name, though it starts with a lower-case letter.
bool is_patch_name(const std::string& s) {
  if (s.empty() || !std::islower(static_cast<unsigned char>(s[0]))) return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    return std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '_';
  });
}

// 11 register bytes in hexadecimal from the rest of `w`.
bool read_register_bytes(std::istringstream& w, std::array<uint8_t, 11>& bytes, std::string& why) {
  std::string s;
  int n = 0;
  // Counts on past 11 without storing, so that a surplus byte is reported and not dropped.
  for (; w >> s; ++n) {
    long b = 0;
    // The prefix is added here, so a byte written as 0x20 becomes "0x0x20" and is refused.
    if (!parse_int("0x" + s, b) || b < 0 || b > 255) {
      why = "register bytes in hexadecimal expected";
      return false;
    }
    if (n < 11) bytes[n] = static_cast<uint8_t>(b);
  }
  if (n != 11) {
    why = "an instrument has 11 register bytes";
    return false;
  }
  return true;
}

}  // namespace

bool read_instrument_library(const std::filesystem::path& file, InstrumentLibrary& library, std::string& error) {
  SourceLines src(file, SourceLines::Comments::kWordStart);
  if (!src.open(error)) return false;
  bool documented = false;  // a comment line right above
  std::string line;
  while (src.next_raw(line)) {
    const std::string t = trim(line);
    if (t.empty()) {
      documented = false;
      continue;
    }
    if (t[0] == '#') {
      documented = true;
      continue;
    }
    std::string text = t;
    // Raw lines still carry their comments, because the rule about documented patches has to see
    // them; a trailing one is cut here.
    const auto hash = text.find(" #");
    if (hash != std::string::npos) text.erase(hash);
    std::istringstream w(text);
    std::string op, name, why;
    w >> op >> name;
    if (op != "patch") return src.fail(error, "patch NAME and 11 register bytes expected");
    if (!is_patch_name(name)) return src.fail(error, "patch names are lower_snake_case: '" + name + "'");
    if (library.count(name)) return src.fail(error, "patch '" + name + "' is defined twice");
    if (!documented) return src.fail(error, "patch '" + name + "' needs a comment line above it saying what it is");
    std::array<uint8_t, 11> bytes{};
    if (!read_register_bytes(w, bytes, why)) return src.fail(error, why);
    library[name] = bytes;
    // Each patch uses up its comment, so two patches in a row cannot share one.
    documented = false;
  }
  return true;
}

bool compile_sound(const std::filesystem::path& file, std::vector<uint8_t>& block, std::string& error) {
  SourceLines src(file, SourceLines::Comments::kWordStart);
  if (!src.open(error)) return false;
  InstrumentLibrary library;
  bool library_read = false;
  std::vector<uint8_t> track;
  // -1 means not given yet; the check after the loop relies on it.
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
      if (!voice_arg(w, v)) return fail("instrument VOICE and a patch name or 11 register bytes expected");
      std::array<uint8_t, 11> bytes{};
      std::string why;
      // tellg gives -1 when the voice was the last word. Otherwise it leaves the stream where it
      // is, so the register bytes can still be read from `w` if the rest is no patch name.
      const auto at = w.tellg();
      const std::string rest = at < 0 ? "" : trim(w.str().substr(static_cast<size_t>(at)));
      if (is_patch_name(rest)) {
        const auto lib = file.parent_path() / "instruments.txt";
        if (!library_read && std::filesystem::exists(lib) && !read_instrument_library(lib, library, error)) return false;
        // Set even when there is no library file, so a name then ends as an unknown patch.
        library_read = true;
        const auto p = library.find(rest);
        if (p == library.end()) return fail("unknown patch '" + rest + "' (not in instruments.txt)");
        bytes = p->second;
      } else if (!read_register_bytes(w, bytes, why)) {
        return fail(why);
      }
      track.push_back(static_cast<uint8_t>(0x40 | v));
      track.insert(track.end(), bytes.begin(), bytes.end());
    } else if (op == "level") {
      if (!voice_arg(w, v) || !(w >> s) || !parse_int(s, x) || x < 0 || x > 255)
        return fail("level VOICE 0..255 expected");
      track.push_back(static_cast<uint8_t>(0x30 | v));
      track.push_back(static_cast<uint8_t>(x));
    } else if (op == "on") {
      if (!voice_arg(w, v) || !(w >> s)) return fail("on VOICE NOTE expected (a name such as G3, or a note word)");
      uint16_t word = 0;
      // Names go first; what is no playable name may still be a number, such as 0x3244.
      if (!note_word(s, word)) {
        if (!parse_int(s, x) || x < 0 || x > 0xFFFF) return fail("unknown note '" + s + "'");
        word = static_cast<uint16_t>(x);
      }
      track.push_back(static_cast<uint8_t>(0x10 | v));
      // A note word is stored low byte first, unlike the tempo period, which goes high byte first.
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
    } else if (op == "tempo_bpm") {
      long bpm = 0;
      if (!(w >> s) || !parse_int(s, bpm) || bpm < 20 || bpm > 400) return fail("tempo_bpm 20..400 expected");
      tempo = tempo_period(bpm);
      track.push_back(0x60);
      track.push_back(static_cast<uint8_t>(tempo >> 8));
      track.push_back(static_cast<uint8_t>(tempo));
    } else if (op == "wait") {
      if (!(w >> s) || !parse_int(s, x) || x < 0 || x > 65535 + 127) return fail("wait TICKS expected");
      // Whole 128-tick parts as one long wait, the rest as a short one.
      if (x >= 128) {
        // A wait of 300 is 2 units and 44 ticks: bytes 0x00 0x02, then 0x80 | 44 = 0xAC. A wait of
        // 0 is the single byte 0x80.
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
