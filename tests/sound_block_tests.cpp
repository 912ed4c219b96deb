// SoundBlocks: finding the track through the chunks, and the track events
// with their lengths and voice rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

#include "codec/sound_block.h"

namespace {

using codec::decode_event;
using codec::read_sound_block;
using codec::TrackEvent;
using Kind = codec::TrackEvent::Kind;

// The chunk lengths are big-endian, and each chunk has 8 bytes of tag and length before its data.
// The 10 header bytes start at 16, the empty IMAP is at 26, TRCK at 34, and the track runs from 42
// to the 0x77 at 70. The offsets in the tests below are counted from this layout, so adding or
// removing a byte shifts them.
const std::vector<uint8_t> kBirdCry = {
    'A',  'D',  'L',  'X',  0x00, 0x00, 0x00, 0x3F,                          //
    'A',  'H',  'D',  'R',  0x00, 0x00, 0x00, 0x0A,                          //
    0x02, 0x00, 0x01, 0x00, 0x83, 0x7E, 0xA4, 0x01, 0x8D, 0x05,              //
    'I',  'M',  'A',  'P',  0x00, 0x00, 0x00, 0x00,                          //
    'T',  'R',  'C',  'K',  0x3F, 0x00, 0x00, 0x00,                          // length not read
    0x40, 0x0E, 0xC0, 0xF0, 0x92, 0x01, 0x9E, 0x40, 0x4A, 0x76, 0x02, 0x06,  //
    0x30, 0xFC,                                                              //
    0x10, 0x02, 0x2E,                                                        //
    0x10, 0x02, 0x2E,                                                        //
    0x60, 0x05, 0x8D,                                                        //
    0x00, 0x03,                                                              //
    0xA4,                                                                    //
    0x20,                                                                    //
    0x4D,                                                                    //
    0x77,                                                                    //
};

struct Expected {
  // Offset from the start of the block, not of the track.
  uint32_t at;
  Kind kind;
  // Voice after the first voice is added. The comparison skips it for waits, tempo and the end.
  uint8_t voice;
  uint16_t value;
  uint32_t length;
};

// bird_cry's track as the music (first voice 0) reads it.
const std::vector<Expected> kBirdCryEvents = {
    {42, Kind::kInstrument, 0, 0, 12}, {54, Kind::kNoteLevel, 0, 252, 2}, {56, Kind::kNoteOn, 0, 0x2E02, 3},
    {59, Kind::kNoteOn, 0, 0x2E02, 3}, {62, Kind::kTempo, 0, 1421, 3},    {65, Kind::kWait, 0, 384, 2},
    {67, Kind::kWait, 0, 36, 1},       {68, Kind::kKeyOff, 0, 0, 1},      {69, Kind::kInstrument, 13, 0, 1},
    {70, Kind::kEnd, 0, 0, 1},
};

// Every event from the track to the end; a step limit guards the walk.
std::vector<std::pair<uint32_t, codec::TrackEvent>> walk(std::span<const uint8_t> block, uint32_t track,
                                                         uint8_t first_voice, bool effect) {
  // Pairs each event with the offset it was read at; the end event is included as the last entry.
  std::vector<std::pair<uint32_t, codec::TrackEvent>> events;
  uint32_t at = track;
  // An event takes at least one byte, so size + 1 steps are enough to reach the end even from
  // offset 0. A decoder that returned length 0 would stay in place and run into this limit instead
  // of hanging the test.
  for (size_t steps = 0; steps <= block.size(); ++steps) {
    const codec::TrackEvent e = codec::decode_event(block, at, first_voice, effect);
    events.emplace_back(at, e);
    if (e.kind == Kind::kEnd) return events;
    at += e.length;
  }
  // This failure is not fatal: the events gathered so far still go back to the caller.
  ADD_FAILURE() << "the track never ends";
  return events;
}

void expect_events(const std::vector<std::pair<uint32_t, codec::TrackEvent>>& got, const std::vector<Expected>& want) {
  // The counts must match before got[k] is indexed. A fatal failure here leaves this helper, not
  // the test that called it.
  ASSERT_EQ(got.size(), want.size());
  for (size_t k = 0; k < want.size(); ++k) {
    SCOPED_TRACE(k);
    const auto& [at, e] = got[k];
    EXPECT_EQ(at, want[k].at);
    EXPECT_EQ(e.kind, want[k].kind);
    EXPECT_EQ(e.length, want[k].length);
    // The end, waits and tempo address no voice, so whatever the decoder leaves in that field is
    // not held against it.
    if (e.kind != Kind::kEnd && e.kind != Kind::kWait && e.kind != Kind::kTempo) {
      EXPECT_EQ(e.voice, want[k].voice);
    }
    // An instrument's content is reached through its data pointer and a key-off has no operand, so
    // their value is not compared.
    if (e.kind != Kind::kInstrument && e.kind != Kind::kKeyOff) {
      EXPECT_EQ(e.value, want[k].value);
    }
  }
}

TEST(SoundBlock, BirdCryParsesToItsEvents) {
  const auto layout = codec::read_sound_block(kBirdCry);
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->header_data, 16u);
  EXPECT_EQ(layout->voice_count, 1);
  // 16 + 10 header bytes + 8 for IMAP with no data + 8 for TRCK gives 42.
  EXPECT_EQ(layout->track, 42u);

  const auto events = walk(kBirdCry, layout->track, 0, false);
  expect_events(events, kBirdCryEvents);
  // The instrument data is a pointer into the block itself, one byte past the command at 42, so it
  // is usable just as long as the block is.
  EXPECT_EQ(events[0].second.data, kBirdCry.data() + 43);
  EXPECT_EQ(events[8].second.data, nullptr);  // the trailing 0x4D is no instrument

  // As an effect on voice 8: the instrument lands on voice 8, the 0x4D on 21.
  auto as_effect = kBirdCryEvents;
  for (auto& e : as_effect) {
    // Waits and tempo are shifted too, which does no harm because expect_events ignores their
    // voice.
    if (e.kind != Kind::kEnd) e.voice = static_cast<uint8_t>(e.voice + 8);
  }
  expect_events(walk(kBirdCry, layout->track, 8, true), as_effect);
}

// Each chunk is skipped by its own length, whatever the lengths are.
TEST(SoundBlock, ChunksAreSkippedByTheirOwnLengths) {
  const struct {
    const char* name;
    uint32_t ahdr_length;
    uint32_t imap_length;
    uint32_t trck_length;
  } cases[] = {
      {"map of 5 bytes", 10, 5, 0x3F000000},       {"map length with high bits set", 10, 0x00010003, 0x3F000000},
      {"header of 14 bytes", 14, 0, 0x3F000000},   {"header of 3 bytes", 3, 0, 0x3F000000},
      {"header of 14 and map of 300", 14, 300, 0}, {"track length far beyond the block", 10, 0, 0xFFFFFFFF},
  };
  const std::span<const uint8_t> header(kBirdCry.data() + 16, 10);
  const std::span<const uint8_t> track(kBirdCry.data() + 42, kBirdCry.size() - 42);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Appends the highest byte first, as the chunk lengths are stored: 300 becomes 00 00 01 2C.
    // The shift counter is signed so that it can go below 0 and end the loop.
    auto be32 = [](std::vector<uint8_t>& b, uint32_t v) {
      for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
    };
    std::vector<uint8_t> block = {'A', 'D', 'L', 'X', 0, 0, 0, 0, 'A', 'H', 'D', 'R'};
    be32(block, c.ahdr_length);
    // A length of 14 gives the 10 real header bytes and four of filler; a length of 3 keeps just
    // 02 00 01, and the voice count of 1 must still be found.
    for (uint32_t k = 0; k < c.ahdr_length; ++k) block.push_back(k < header.size() ? header[k] : 0x77);
    block.insert(block.end(), {'I', 'M', 'A', 'P'});
    be32(block, c.imap_length);
    // Only the low 16 bits of the map length count: 0x00010003 is followed by 3 bytes, and the
    // reader has to skip just those. The filler 0x77 is also the end command, so a track start
    // found too early would give an event list that doesn't match.
    block.insert(block.end(), c.imap_length & 0xFFFF, 0x77);
    block.insert(block.end(), {'T', 'R', 'C', 'K'});
    be32(block, c.trck_length);
    const uint32_t track_at = static_cast<uint32_t>(block.size());
    block.insert(block.end(), track.begin(), track.end());

    const auto layout = codec::read_sound_block(block);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->header_data, 16u);
    EXPECT_EQ(layout->voice_count, 1);
    EXPECT_EQ(layout->track, track_at);
    auto want = kBirdCryEvents;
    // The shift may be negative and relies on unsigned wrap-around: with a 3-byte header the track
    // is at 35, and 42 + (35 - 42) still comes to 35.
    for (auto& e : want) e.at += track_at - 42;
    expect_events(walk(block, layout->track, 0, false), want);
  }
}

TEST(SoundBlock, EveryWrongTagByteRejectsTheBlock) {
  // Offsets of the ADLX, AHDR, IMAP and TRCK tags in bird_cry. The block is copied afresh for each
  // byte, so just one is wrong at a time.
  for (uint32_t tag_at : {0u, 8u, 26u, 34u}) {
    for (uint32_t k = 0; k < 4; ++k) {
      SCOPED_TRACE(tag_at + k);
      auto block = kBirdCry;
      block[tag_at + k] ^= 0x20;  // the same letter in the other case
      EXPECT_FALSE(codec::read_sound_block(block));
    }
  }
}

// Every prefix of bird_cry in a buffer of exactly its size: the reader and
// the events stay inside it, and events that fit are the full block's.
TEST(SoundBlock, BlockCutShortAnywhereIsReadWithinItsEnd) {
  const auto full = walk(kBirdCry, 42, 0, false);
  for (size_t size = 0; size < kBirdCry.size(); ++size) {
    SCOPED_TRACE(size);
    const std::vector<uint8_t> cut(kBirdCry.begin(), kBirdCry.begin() + static_cast<std::ptrdiff_t>(size));
    const auto layout = codec::read_sound_block(cut);
    // 42 bytes hold all the chunk heads and the header data. A block cut exactly there is accepted
    // although its track is empty.
    ASSERT_EQ(layout.has_value(), size >= 42);
    if (!layout) continue;
    EXPECT_EQ(layout->track, 42u);
    for (bool effect : {false, true}) {
      const auto events = walk(cut, layout->track, effect ? 8 : 0, effect);
      ASSERT_FALSE(events.empty());
      EXPECT_EQ(events.back().second.kind, Kind::kEnd);
      // The last event is left out because it is the end forced by the cut. With 55 bytes the
      // instrument at 42 fits, but the note level at 54 lacks its second byte, so the end stands
      // there instead.
      for (size_t k = 0; k + 1 < events.size(); ++k) {
        const auto& [at, e] = events[k];
        EXPECT_LE(at + e.length, size);
        // The full walk was read as music, so the effect reading is checked for its bounds alone.
        if (!effect) {
          EXPECT_EQ(at, full[k].first);
          EXPECT_EQ(e.kind, full[k].second.kind);
          EXPECT_EQ(e.length, full[k].second.length);
        }
      }
    }
  }
}

TEST(SoundEvent, WaitTicks) {
  // With the top bit set, the low seven bits are the ticks: 0xA4 gives 36. Otherwise two bytes,
  // high first, count units of 128 ticks, of which 16 bits are kept: 0x0003 gives 384, and 0x0200
  // gives 65536, which becomes 0.
  const struct {
    uint8_t bytes[2];
    uint16_t ticks;
    uint32_t length;
  } cases[] = {
      {{0x00, 0x00}, 0, 2},     {{0x00, 0x03}, 384, 2}, {{0x01, 0x00}, 32768, 2}, {{0x02, 0x00}, 0, 2},  // 65536 wraps
      {{0x0F, 0xFF}, 65408, 2},  // 524160 modulo 65536
      {{0x80, 0x00}, 0, 1},     {{0xA4, 0x00}, 36, 1},  {{0xFF, 0x00}, 127, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes[0]);
    const codec::TrackEvent e = codec::decode_event(c.bytes, 0, 0, false);
    EXPECT_EQ(e.kind, Kind::kWait);
    EXPECT_EQ(e.value, c.ticks);
    EXPECT_EQ(e.length, c.length);
  }
}

TEST(SoundEvent, LengthsAndVoiceRules) {
  const struct {
    const char* name;
    std::vector<uint8_t> head;  // padded to 16 bytes below
    // Added to the low four bits of the command: 0x42 with first voice 8 addresses voice 10.
    uint8_t first_voice;
    // Moves the limit for instruments by one: voice 9 has its 11 data bytes in an effect but is a
    // bare one-byte command in music. Notes on voice 9 stay one byte long even in an effect.
    bool effect;
    Kind kind;
    uint8_t voice;
    uint16_t value;
    // Skipped events take 2 bytes plus their length byte, so 0x7F with 0x0C is 14 long; 0x70 is 4
    // long whatever follows.
    uint32_t length;
  } cases[] = {
      {"music instrument on voice 8", {0x48}, 0, false, Kind::kInstrument, 8, 0, 12},
      {"music instrument on voice 9", {0x49}, 0, false, Kind::kInstrument, 9, 0, 1},
      {"music instrument on voice 13", {0x4D}, 0, false, Kind::kInstrument, 13, 0, 1},
      {"effect instrument on voice 8", {0x40}, 8, true, Kind::kInstrument, 8, 0, 12},
      {"effect instrument on voice 9", {0x41}, 8, true, Kind::kInstrument, 9, 0, 12},
      {"effect instrument on voice 10", {0x42}, 8, true, Kind::kInstrument, 10, 0, 1},
      {"note on voice 8", {0x18, 0x02, 0x2E}, 0, false, Kind::kNoteOn, 8, 0x2E02, 3},
      {"note on voice 9", {0x11, 0x02, 0x2E}, 8, true, Kind::kNoteOn, 9, 0, 1},
      {"music note on voice 15", {0x1F, 0x02, 0x2E}, 0, false, Kind::kNoteOn, 15, 0, 1},
      {"note level on voice 9", {0x31, 0x80}, 8, true, Kind::kNoteLevel, 9, 0x80, 2},
      {"note level on voice 12", {0x3C, 0xFF}, 0, false, Kind::kNoteLevel, 12, 0xFF, 2},
      {"key off on voice 12", {0x2C}, 0, false, Kind::kKeyOff, 12, 0, 1},
      {"nothing", {0x55}, 0, false, Kind::kNothing, 0, 0, 1},
      {"tempo, high byte first", {0x6F, 0x12, 0x34}, 0, false, Kind::kTempo, 0, 0x1234, 3},
      {"0x70: three bytes skipped", {0x70, 0x05}, 0, false, Kind::kSkipped, 0, 0, 4},
      {"0x71: length byte 3", {0x71, 0x03}, 0, false, Kind::kSkipped, 0, 0, 5},
      {"0x76: length byte 0", {0x76, 0x00}, 0, false, Kind::kSkipped, 0, 0, 2},
      {"0x78: length byte 1", {0x78, 0x01}, 0, false, Kind::kSkipped, 0, 0, 3},
      {"0x7F: length byte 12", {0x7F, 0x0C}, 0, false, Kind::kSkipped, 0, 0, 14},
      {"0x77 ends the track", {0x77, 0x40}, 0, false, Kind::kEnd, 0, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> block = c.head;
    // The longest event here takes 14 bytes. Without the padding, those given by their first bytes
    // alone would be cut by the block's end and decode as kEnd.
    block.resize(16, 0x00);
    const codec::TrackEvent e = codec::decode_event(block, 0, c.first_voice, c.effect);
    EXPECT_EQ(e.kind, c.kind);
    EXPECT_EQ(e.length, c.length);
    if (c.kind != Kind::kNothing && c.kind != Kind::kTempo && c.kind != Kind::kSkipped && c.kind != Kind::kEnd) {
      EXPECT_EQ(e.voice, c.voice);
    }
    if (c.kind != Kind::kInstrument) {
      EXPECT_EQ(e.value, c.value);
    }
    if (c.kind == Kind::kInstrument) {
      // The pointer is set exactly when the instrument bytes are present; a one-byte instrument
      // command must leave it null.
      EXPECT_EQ(e.data, c.length == 12 ? block.data() + 1 : nullptr);
    }
  }
}

// A skipped event or a voice event whose data bytes pass the block's end
// ends the track there.
TEST(SoundEvent, EventCutByTheBlockEndEndsTheTrack) {
  // Each case lacks its last byte: 0x40 has 10 of its 11 data bytes, 0x72 announces 3 bytes and
  // has 2, and 0x71 lacks the length byte itself.
  const std::vector<std::vector<uint8_t>> cases = {
      {0x0F},       {0x10, 0x02}, {0x30}, {0x40, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
      {0x60, 0x05}, {0x70, 1, 2}, {0x71}, {0x72, 0x03, 1, 2},
  };
  for (const auto& bytes : cases) {
    SCOPED_TRACE(bytes[0]);
    const std::vector<uint8_t> block = bytes;  // exactly sized
    EXPECT_EQ(codec::decode_event(block, 0, 0, false).kind, Kind::kEnd);
  }
  // Reading at the block's size is allowed and gives the end, which is how a walk over a track
  // without its 0x77 comes to a stop.
  EXPECT_EQ(codec::decode_event(kBirdCry, static_cast<uint32_t>(kBirdCry.size()), 0, false).kind, Kind::kEnd);
}

}  // namespace
