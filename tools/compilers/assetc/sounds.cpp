/*
 * Compiles a text description of a sound into the bytes of a sound block, and checks a finished
 * block against its table row. compile_sound reads one command a line and appends event bytes to a
 * single track. Direct commands write their bytes at once, while section and voice lines are only
 * stored until a play line merges them by tick. Patches come from a library file that is read on
 * first use. Tempo and voice count go into the block's header after the whole text has been read.
 * The checking half walks a block's events again, adds up the waits and compares the sums.
 */
#include "tools/compilers/assetc/sounds.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <numeric>
#include <sstream>
#include <tuple>

#include "codec/sound_block.h"
#include "tools/compilers/assetc/source_text.h"

namespace assetc {

// The name is a capital letter, an optional # or b, and exactly one octave digit. A4 gives 0
// semitones from 440 Hz; blocks 0 to 3 need numbers above 1023, block 4 gives 580, so the word is
// 0x2000 | 4 << 10 | 580 = 0x3244. `word` is left alone on failure.
bool note_word(const std::string& name, uint16_t& word) {
  static const std::string kLetters = "CDEFGAB";
  static const int kSemitones[] = {0, 2, 4, 5, 7, 9, 11};
  const auto letter = name.empty() ? std::string::npos : kLetters.find(name[0]);
  if (letter == std::string::npos) return false;
  size_t at = 1;
  int semitone = kSemitones[letter];
  // An accidental may step outside the octave: Cb4 has semitone -1 and so comes out as B3.
  if (at < name.size() && (name[at] == '#' || name[at] == 'b')) semitone += name[at++] == '#' ? 1 : -1;
  if (at + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[at]))) return false;
  const int octave = name[at] - '0';
  const double f = 440.0 * std::pow(2.0, ((octave + 1) * 12 + semitone - 69) / 12.0);
  // The lowest block whose number fits in 10 bits is taken, as it gives the finest pitch steps.
  // From G8 up even block 7 needs more than 1023 (G8 would be 1033), and the note is refused.
  for (int blk = 0; blk < 8; ++blk) {
    const long fnum = std::lround(f * std::pow(2.0, 20 - blk) / 49716.0);
    if (fnum <= 1023) {
      word = static_cast<uint16_t>(0x2000 | blk << 10 | fnum);
      return true;
    }
  }
  return false;
}

// The table is looked up before the formula because rounding would miss its values: 120 bpm works
// out as 1420.45, so 1420, while the table holds 1421.
uint16_t tempo_period(long bpm) {
  // The game's own blocks round these three differently from the clock; they keep their periods.
  static const struct {
    long bpm;
    uint16_t period;
  } kGamePeriods[] = {{80, 2132}, {110, 1549}, {120, 1421}};
  for (const auto& g : kGamePeriods)
    if (g.bpm == bpm) return g.period;
  // The result must fit in 16 bits and `bpm` must not be 0. The range tempo_bpm accepts keeps to
  // this: 20 gives 8523 and 400 gives 426.
  return static_cast<uint16_t>(std::lround(1193182.0 * 60.0 / (static_cast<double>(bpm) * 420.0)));
}

namespace {

// No spaces or capitals are let through. compile_sound relies on this to tell a patch name from a
// list of register bytes.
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
  // Counting goes on past 11 so that a twelfth byte is reported as an error, while the test before
  // the store keeps it out of the array.
  for (; w >> s; ++n) {
    long b = 0;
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
  // A blank line clears this flag and so does a patch, so one comment cannot serve two patches,
  // nor stand apart from the one it describes.
  bool documented = false;  // a comment line right above
  std::string line;
  // The raw reader is needed here: next() drops comment lines, and the rule about documented
  // patches could not be checked.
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
    // A comment after the bytes is cut off before parsing, or its words would be read as register
    // bytes.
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
    documented = false;
  }
  return true;
}

namespace {

using assets::kTicksPerBeat;

// Whole 128-tick parts as long waits (at most 511 parts each: the sequencer takes a long
// wait modulo 65536 ticks), the rest as a short one.
void put_wait(std::vector<uint8_t>& track, long ticks) {
  // 420 ticks become 3 parts, bytes 00 03, and a short wait of 36, byte A4. 70000 ticks need two
  // long waits: 511 parts (01 FF) leave 4592, which is 35 parts (00 23) and a short wait of 112
  // (F0). The cap also keeps the first byte at 0 or 1, clear of the other commands.
  while (ticks >= 128) {
    const long units = std::min(ticks / 128, 511L);
    track.push_back(static_cast<uint8_t>(units >> 8));
    track.push_back(static_cast<uint8_t>(units & 0xFF));
    ticks -= units * 128;
  }
  // Zero ticks write nothing, so events on the same tick follow each other directly. A caller that
  // wants the byte 0x80 has to write it itself.
  if (ticks > 0) track.push_back(static_cast<uint8_t>(0x80 | ticks));
}

// Beats as a whole, a fraction or a whole and a half ("3/2"), in ticks.
bool parse_beats(const std::string& s, long& ticks) {
  const auto slash = s.find('/');
  long num = 0, den = 1;
  if (!parse_int(s.substr(0, slash), num)) return false;
  if (slash != std::string::npos && !parse_int(s.substr(slash + 1), den)) return false;
  // Only lengths of whole ticks pass, so no rounding error can build up in a voice. With 420 ticks
  // a beat, 3/2 is 630 and 1/3 is 140, but 1/8 would be 52.5 and is refused.
  if (num <= 0 || den <= 0 || num * kTicksPerBeat % den != 0) return false;
  ticks = num * kTicksPerBeat / den;
  return true;
}

// Used for messages only. 630 ticks are 1 beat and 210 left over, which reduces by 210 and reads
// "1 1/2".
std::string beats_text(long ticks) {
  const long whole = ticks / kTicksPerBeat, part = ticks % kTicksPerBeat;
  if (part == 0) return std::to_string(whole);
  long num = part, den = kTicksPerBeat;
  for (long g = std::gcd(num, den); g > 1; g = std::gcd(num, den)) num /= g, den /= g;
  return (whole ? std::to_string(whole) + " " : "") + std::to_string(num) + "/" + std::to_string(den);
}

// One token of a voice line.
struct WrittenNote {
  bool rest = false;
  // The value from note_word; it stays 0 for a rest.
  uint16_t word = 0;
  long ticks = 0;
  bool tie = false;  // into the next note of the voice
  int level = -1;    // an @N before it
  int line = 0;
};

// A named piece of music, kept as written so that it can be played several times. The two maps
// have the same voices as keys, and once check_section has passed, the lengths in it are equal.
struct Section {
  std::string name;
  int line = 0;
  // The bar length is fixed when the section is opened, so a later meter line changes only the
  // sections after it.
  long meter_ticks = 0;
  std::map<long, std::vector<WrittenNote>> voices;
  std::map<long, long> length;  // ticks of each voice
};

// One command of the merged track before waits are put in. Its tick counts from the start of the
// play line, not of the track.
struct TrackEventAt {
  long tick;
  // Within a tick the key-off must come first, or a repeated note would be cut off by the end of
  // the one before it. The level comes before the key-on so that the note starts at its new level.
  int order;  // key-offs, then levels, then notes
  long voice;
  std::vector<uint8_t> bytes;
};

// A voice line "V | tokens | tokens |" into the section.
bool read_voice_line(std::istringstream& w, long v, Section& sec, const SourceLines& src, std::string& error) {
  // Notes and length are added to what the voice already has, so a voice may go on over several
  // lines of the same section.
  auto& notes = sec.voices[v];
  long& length = sec.length[v];
  std::string tok;
  if (!(w >> tok) || tok != "|") return src.fail(error, "a voice line is V | bar | bar |");
  long bar_ticks = 0;
  bool in_bar = false;
  int level = -1;
  // `length` grows only at a closing bar line, so the number counts from 1 and runs on over the
  // voice's earlier lines.
  const auto bar_no = [&] { return std::to_string(length / sec.meter_ticks + 1); };
  while (w >> tok) {
    if (tok == "|") {
      // Each bar must be exactly full. With a meter of 4 that is 1680 ticks; an empty bar between
      // two bar lines has 0 and is refused too.
      if (bar_ticks != sec.meter_ticks)
        return src.fail(error, "section " + sec.name + ", voice " + std::to_string(v) + ", bar " + bar_no() + ": " +
                                   beats_text(bar_ticks) + " beats where the meter has " + beats_text(sec.meter_ticks));
      length += bar_ticks;
      bar_ticks = 0;
      in_bar = false;
      continue;
    }
    // Set by an @level as well as by a note, so that a line cannot stop after either without its
    // closing bar line.
    in_bar = true;
    if (tok[0] == '@') {
      if (!parse_int(tok.substr(1), level) || level < 0 || level > 255) return src.fail(error, "@0 to @255 expected");
      continue;
    }
    WrittenNote n;
    n.line = src.line_no();
    if (tok.back() == '~') {
      n.tie = true;
      tok.pop_back();
    }
    // Only the first slash parts name from length; the rest may hold a slash of its own. F#3/1/2
    // is F#3 for half a beat.
    const auto slash = tok.find('/');
    const std::string name = tok.substr(0, slash);
    if (slash == std::string::npos || !parse_beats(tok.substr(slash + 1), n.ticks))
      return src.fail(error, "NOTE/BEATS expected, such as C4/1, F#3/1/2 or r/2: '" + tok + "'");
    if (name == "r") {
      n.rest = true;
      if (n.tie) return src.fail(error, "a rest cannot be tied");
    } else if (!note_word(name, n.word)) {
      return src.fail(error, "unknown note '" + name + "'");
    }
    // The level goes to this one note or rest and is then cleared. It may cross a bar line on its
    // way there, but not the end of the line.
    n.level = level;
    level = -1;
    notes.push_back(n);
    bar_ticks += n.ticks;
  }
  if (in_bar) return src.fail(error, "the line ends inside a bar: close it with '|'");
  if (level >= 0) return src.fail(error, "an @level must come before a note of its line");
  return true;
}

// Voices are compared with the lowest-numbered one. merge_play depends on equal lengths, because
// it takes the first voice's length for the whole section. A section without voices passes with
// length 0.
bool check_section(const Section& sec, std::string& error) {
  for (const auto& [v, len] : sec.length) {
    const auto& [v0, len0] = *sec.length.begin();
    if (len != len0)
      return (error = "section " + sec.name + " (line " + std::to_string(sec.line) + "): voice " + std::to_string(v) +
                      " has " + beats_text(len) + " beats, voice " + std::to_string(v0) + " " + beats_text(len0),
              false);
  }
  return true;
}

// The played sections merged into one stream of events, with waits between their ticks.
bool merge_play(const std::vector<const Section*>& order, std::vector<uint8_t>& track, const SourceLines& src,
                std::string& error) {
  std::vector<TrackEventAt> events;
  // The notes are pointed to, not copied, so the sections must stay where they are during the
  // call. A section played twice puts the same notes in twice with different starts.
  std::map<long, std::vector<std::pair<long, const WrittenNote*>>> streams;  // voice: (start, note)
  long total = 0;
  for (const Section* sec : order) {
    const long len = sec->length.empty() ? 0 : sec->length.begin()->second;
    for (const auto& [v, notes] : sec->voices) {
      long t = total;
      for (const auto& n : notes) {
        streams[v].emplace_back(t, &n);
        t += n.ticks;
      }
    }
    total += len;
  }
  for (const auto& [v, stream] : streams) {
    int pending_level = -1;
    // Non-null while a note is being held into the next one. A tied run gives one key-on at its
    // first note and one key-off after its last: C4/1~ C4/1 starts at tick 0 and ends at 840.
    const WrittenNote* tied_from = nullptr;
    for (size_t i = 0; i < stream.size(); ++i) {
      const auto [start, n] = stream[i];
      // A voice missing from a section rests there: a tie cannot jump the gap.
      const bool next_adjacent = i + 1 < stream.size() && stream[i + 1].first == start + n->ticks;
      if (n->level >= 0) pending_level = n->level;
      // That the two notes touch was settled when the tie itself was met, so only a rest or
      // another pitch can still break it here.
      if (tied_from && (n->rest || n->word != tied_from->word))
        return (error = src.name() + ":" + std::to_string(tied_from->line) +
                        ": a tie joins a note to the next note of its voice at the same pitch",
                false);
      if (!n->rest) {
        // A level written before a rest waits for the next sounding note: in "@40 r/1 C4/1" it
        // lands on tick 420, just ahead of the key-on. On the second note of a tie it changes the
        // level while the note is held.
        if (pending_level >= 0) {
          events.push_back({start, 1, v, {static_cast<uint8_t>(0x30 | v), static_cast<uint8_t>(pending_level)}});
          pending_level = -1;
        }
        if (!tied_from)
          events.push_back(
              {start,
               2,
               v,
               {static_cast<uint8_t>(0x10 | v), static_cast<uint8_t>(n->word), static_cast<uint8_t>(n->word >> 8)}});
        // The search ends with the play line, so a tie cannot reach into the next play line
        // either.
        if (n->tie && !next_adjacent)
          return (error = src.name() + ":" + std::to_string(n->line) + ": a tie with no note after it", false);
        if (!n->tie) events.push_back({start + n->ticks, 0, v, {static_cast<uint8_t>(0x20 | v)}});
      }
      tied_from = n->tie ? n : nullptr;
    }
    if (pending_level >= 0)
      return (error = src.name() + ": voice " + std::to_string(v) + " has an @level with no note after it", false);
  }
  // Events were gathered voice by voice and have to be put in time order before waits can be
  // worked out, as each wait is the distance to the event before. The voice number as last key
  // gives the same bytes on each run.
  std::stable_sort(events.begin(), events.end(), [](const TrackEventAt& a, const TrackEventAt& b) {
    return std::tie(a.tick, a.order, a.voice) < std::tie(b.tick, b.order, b.voice);
  });
  long now = 0;
  for (const auto& e : events) {
    put_wait(track, e.tick - now);
    now = e.tick;
    track.insert(track.end(), e.bytes.begin(), e.bytes.end());
  }
  // Rests at the end have no event of their own. Without this wait the next play line would start
  // too early and the block would be too short.
  put_wait(track, total - now);
  return true;
}

}  // namespace

// The first error stops the work with `error` set, and `block` is written only at the very end, so
// a failed call leaves it as it was.
bool compile_sound(const std::filesystem::path& file, std::vector<uint8_t>& block, std::string& error) {
  SourceLines src(file, SourceLines::Comments::kWordStart);
  if (!src.open(error)) return false;
  InstrumentLibrary library;
  bool library_read = false;
  std::vector<uint8_t> track;
  long voices = -1, tempo = -1, header_word = 0, meter = 4;
  // Kept up to date by voice_arg and by the voice lines, for comparison with the declared count
  // after the last line, since `voices` may be given anywhere in the text.
  long highest_voice = -1;
  std::vector<Section> sections;
  Section* open_section = nullptr;
  bool ended = false;
  std::string line;
  auto fail = [&](const std::string& why) { return src.fail(error, why); };
  auto voice_arg = [&](std::istringstream& w, long& v) {
    std::string s;
    if (!(w >> s) || !parse_int(s, v) || v < 0 || v > 15) return false;
    highest_voice = std::max(highest_voice, v);
    return true;
  };
  // The library is read at the first patch name, so a sound that writes out its register bytes
  // needs no library file. A missing file counts as read and empty, and the name is then reported
  // as unknown.
  auto patch = [&](const std::string& name, std::array<uint8_t, 11>& bytes) {
    const auto lib = file.parent_path() / "instruments.txt";
    if (!library_read && std::filesystem::exists(lib) && !read_instrument_library(lib, library, error)) return false;
    library_read = true;
    const auto p = library.find(name);
    if (p == library.end()) return fail("unknown patch '" + name + "' (not in instruments.txt)");
    bytes = p->second;
    return true;
  };
  auto put_instrument = [&](long v, const std::array<uint8_t, 11>& bytes) {
    track.push_back(static_cast<uint8_t>(0x40 | v));
    track.insert(track.end(), bytes.begin(), bytes.end());
  };
  // Runs the length check once, when the section can get no more voice lines. The pointer is
  // cleared first, so a second call does nothing.
  auto close_section = [&] {
    if (!open_section) return true;
    const Section& sec = *open_section;
    open_section = nullptr;
    return check_section(sec, error);
  };
  while (src.next(line)) {
    std::istringstream w(line);
    std::string op;
    w >> op;
    if (ended) return fail("nothing may follow 'end'");
    long v = 0, x = 0;
    std::string s;
    // Voice lines are taken before the section is closed below; they are the only lines that keep
    // it open.
    if (!op.empty() && std::isdigit(static_cast<unsigned char>(op[0]))) {
      if (!open_section) return fail("a voice line belongs to a section");
      if (!parse_int(op, v) || v < 0 || v > 8) return fail("voice 0 to 8 expected at the start of a voice line");
      highest_voice = std::max(highest_voice, v);
      if (!read_voice_line(w, v, *open_section, src, error)) return false;
      continue;
    }
    // Any other command ends the open section, so play finds its sections already checked. The
    // section command closes the previous one itself.
    if (op != "section" && !close_section()) return false;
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
      // The position is -1 when the line ended with the voice number; `rest` is then empty and the
      // missing bytes are reported.
      const auto at = w.tellg();
      const std::string rest = at < 0 ? "" : trim(w.str().substr(static_cast<size_t>(at)));
      // Eleven bytes are separated by spaces, which a patch name cannot hold, so a full list is
      // never taken for a name.
      if (is_patch_name(rest)) {
        if (!patch(rest, bytes)) return false;
      } else if (!read_register_bytes(w, bytes, why)) {
        return fail(why);
      }
      put_instrument(v, bytes);
    } else if (op == "voice") {
      // The voice's instrument and note level, for the written music.
      std::string name, word;
      std::array<uint8_t, 11> bytes{};
      // The last read must fail: a further word on the line is an error.
      if (!voice_arg(w, v) || !(w >> name >> word >> s) || word != "level" || !parse_int(s, x) || x < 0 || x > 255 ||
          (w >> s))
        return fail("voice VOICE PATCH level 0..255 expected");
      if (!patch(name, bytes)) return false;
      put_instrument(v, bytes);
      track.push_back(static_cast<uint8_t>(0x30 | v));
      track.push_back(static_cast<uint8_t>(x));
    } else if (op == "meter") {
      if (!(w >> s) || !parse_int(s, meter) || meter < 1 || meter > 16) return fail("meter 1 to 16 beats expected");
    } else if (op == "section") {
      if (!close_section()) return false;
      if (!(w >> s) || !is_patch_name(s) || (w >> op)) return fail("section NAME (lower_snake_case) expected");
      for (const auto& sec : sections)
        if (sec.name == s) return fail("section '" + s + "' is written twice (play it twice instead)");
      // Adding a section may move the others in memory. That is harmless because the old
      // open_section has been closed and play collects its pointers afresh.
      sections.push_back({s, src.line_no(), meter * kTicksPerBeat, {}, {}});
      open_section = &sections.back();
    } else if (op == "play") {
      std::vector<const Section*> order;
      while (w >> s) {
        const auto sec = std::find_if(sections.begin(), sections.end(), [&](const Section& c) { return c.name == s; });
        if (sec == sections.end()) return fail("unknown section '" + s + "'");
        order.push_back(&*sec);
      }
      if (order.empty()) return fail("play SECTION ... expected");
      if (!merge_play(order, track, src, error)) return false;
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
      // The note word goes low byte first, unlike the tempo and the long wait, which go high byte
      // first. A4, 0x3244, on voice 2 is 12 44 32.
      track.push_back(static_cast<uint8_t>(0x10 | v));
      track.push_back(static_cast<uint8_t>(word));
      track.push_back(static_cast<uint8_t>(word >> 8));
    } else if (op == "off") {
      if (!voice_arg(w, v)) return fail("off VOICE expected");
      track.push_back(static_cast<uint8_t>(0x20 | v));
    } else if (op == "tempo" || op == "tempo_bpm") {
      // The same value goes into the track here and into the header at the end, so a second tempo
      // would leave the two at odds.
      if (tempo >= 0) return fail("a track has one tempo");
      if (op == "tempo") {
        if (!(w >> s) || !parse_int(s, tempo) || tempo < 1 || tempo > 0xFFFF)
          return fail("tempo PERIOD (timer units per tick) expected");
      } else {
        if (!(w >> s) || !parse_int(s, x) || x < 20 || x > 400) return fail("tempo_bpm 20..400 expected");
        tempo = tempo_period(x);
      }
      track.push_back(0x60);
      track.push_back(static_cast<uint8_t>(tempo >> 8));
      track.push_back(static_cast<uint8_t>(tempo));
    } else if (op == "wait") {
      if (!(w >> s) || !parse_int(s, x) || x < 0 || x > 65535 + 127) return fail("wait TICKS expected");
      if (x == 0) track.push_back(0x80);  // the next step one tick later
      put_wait(track, x);
    } else if (op == "end") {
      track.push_back(0x4D);  // a voice-13 instrument command: does nothing
      track.push_back(0x77);
      ended = true;
    } else {
      return fail("unknown command '" + op + "'");
    }
  }
  if (!close_section()) return false;
  if (!ended) return fail("the track has no 'end'");
  // These two start at -1 and can be set on any line before 'end', so they can be checked only
  // now.
  if (voices < 0 || tempo < 0) return src.fail_file(error, "voices and tempo are needed");
  if (highest_voice >= voices && highest_voice <= 8)
    return src.fail_file(error, "voice " + std::to_string(highest_voice) + " is used, but the block has " +
                                    std::to_string(voices) + " voices");
  block = codec::make_sound_block(static_cast<uint8_t>(voices), static_cast<uint16_t>(tempo), track,
                                  static_cast<uint16_t>(header_word));
  return true;
}

// Follows the events from the start of the track to the first end event. If there is more than one
// tempo event, the last one counts; with none, the period stays 0 and bpm() gives 0.
bool read_sound_facts(const std::vector<uint8_t>& block, SoundFacts& facts, std::string& error) {
  const auto layout = codec::read_sound_block(block);
  if (!layout) return (error = "not a sound block", false);
  facts = SoundFacts{};
  facts.voices = layout->voice_count;
  for (uint32_t at = layout->track; at < block.size();) {
    const auto e = codec::decode_event(block, at, 0, false);
    if (e.kind == codec::TrackEvent::Kind::kEnd) return true;
    // A wait of 0 still puts the next step a tick later.
    if (e.kind == codec::TrackEvent::Kind::kWait) facts.ticks += std::max<long>(e.value, 1);
    if (e.kind == codec::TrackEvent::Kind::kTempo) facts.period = e.value;
    at += e.length;
  }
  return (error = "the track has no end event", false);
}

// The checks run in the order voices, tempo, length, and the first difference is the one reported.
bool check_sound_row(const SoundRow& row, const std::vector<uint8_t>& block, std::string& error) {
  SoundFacts f;
  if (!read_sound_facts(block, f, error)) return (error = std::string(row.name) + ": " + error, false);
  const std::string name = row.name;
  if (f.voices != row.voices)
    return (error = name + ": " + std::to_string(f.voices) + " voices, its row has " + std::to_string(row.voices),
            false);
  // The period is a whole number, so the tempo seldom comes back exactly: 120 bpm is stored as
  // 1421, which reads as about 119.95.
  if (std::abs(f.bpm() - row.bpm) > 1.0)
    return (error = name + ": tempo period " + std::to_string(f.period) + " is not " + std::to_string(row.bpm) +
                    " bpm (tempo_bpm " + std::to_string(row.bpm) + " gives " + std::to_string(tempo_period(row.bpm)) +
                    ")",
            false);
  if (f.ticks != row.ticks)
    return (error = name + ": " + beats_text(f.ticks) + " beats (" + std::to_string(f.ticks) + " ticks), its row has " +
                    beats_text(row.ticks) + " (" + std::to_string(row.ticks) + ")",
            false);
  return true;
}

}  // namespace assetc
