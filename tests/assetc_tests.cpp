// The asset compiler's source formats: what they compile to and what they refuse.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assets/sound_table.h"
#include "tools/compilers/assetc/level_blocks.h"
#include "tools/compilers/assetc/scenes.h"
#include "tools/compilers/assetc/sounds.h"
#include "tools/compilers/assetc/source_text.h"
#include "tools/compilers/assetc/sprites.h"
#include "tools/compilers/assetc/texts.h"
#include "tools/compilers/assetc/tilemaps.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a directory of its own that starts empty, which matters because several
// compilers read a whole directory: a source left by another test would be built along with the
// test's own.
class SourceDir : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps parallel runs apart and the test name keeps tests of one process apart.
    // The directory is removed before it is created, in case an interrupted run with the same id
    // left files in it.
    dir_ = fs::temp_directory_path() / ("assetc_test_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // The temporary stream dies at the end of its statement, which flushes and closes the file
  // before a compiler opens it. Writing to a name that exists replaces its content, so loops over
  // cases can reuse one name.
  fs::path write(const std::string& name, const std::string& text) {
    const fs::path p = dir_ / name;
    std::ofstream(p) << text;
    return p;
  }
  fs::path dir_;
};

// The block format's worked example, from its source text: one voice, one
// beat, an instrument, a note level, the same note twice and a tempo.
TEST_F(SourceDir, TheWorkedExampleCompilesToItsBytes) {
  const auto f = write("cry.txt",
                       "voices 1\nheader_word 0x7E83\ninstrument 0  0E C0 F0 92 01 9E 40 4A 76 02 06\n"
                       "level 0 252\non 0 0x2E02\non 0 0x2E02\ntempo 1421\nwait 420\noff 0\nend\n");
  // Chunk lengths are big-endian: 0x3F is 63, the 71 bytes less the first 8. The header's words
  // are little-endian: voices 1, header word 0x7E83, 420 ticks, period 1421. The track starts at
  // byte 42. There the low bits of an event byte carry the voice: 0x40 instrument with 11 bytes,
  // 0x30 level, 0x10 note on with its word low byte first, 0x20 off. 0x60 sets the tempo, high
  // byte first, and 4D 77 closes the track.
  const std::vector<uint8_t> expect = {
      'A',  'D',  'L',  'X',  0x00, 0x00, 0x00, 0x3F, 'A',  'H',  'D',  'R',  0x00, 0x00, 0x00, 0x0A, 0x02, 0x00,
      0x01, 0x00, 0x83, 0x7E, 0xA4, 0x01, 0x8D, 0x05, 'I',  'M',  'A',  'P',  0x00, 0x00, 0x00, 0x00, 'T',  'R',
      'C',  'K',  0x3F, 0x00, 0x00, 0x00, 0x40, 0x0E, 0xC0, 0xF0, 0x92, 0x01, 0x9E, 0x40, 0x4A, 0x76, 0x02, 0x06,
      0x30, 0xFC, 0x10, 0x02, 0x2E, 0x10, 0x02, 0x2E, 0x60, 0x05, 0x8D, 0x00, 0x03, 0xA4, 0x20, 0x4D, 0x77};
  std::vector<uint8_t> b;
  std::string error;
  ASSERT_TRUE(assetc::compile_sound(f, b, error)) << error;
  EXPECT_EQ(b, expect);
}

// Every parser reads through SourceLines: its messages point at the right line
// however many comments and blank lines come before, and text that may hold
// '#' (credits, pixel rows) keeps it.
TEST_F(SourceDir, SourceLinesDropCommentsAndCountEveryLine) {
  const auto f = write("t.txt", "# heading\n\n  one # two\n   \t\n#\nA#B  \n");
  std::string error;
  assetc::SourceLines missing(dir_ / "none.txt", assetc::SourceLines::Comments::kAnywhere);
  EXPECT_FALSE(missing.open(error));
  EXPECT_NE(error.find("cannot read"), std::string::npos) << error;

  // The two modes also differ in blanks: kAnywhere cuts at the '#' and keeps the blanks around the
  // text, so "  one # two" gives "  one ", while kWholeLine trims both ends and keeps a '#' inside
  // the line.
  const struct {
    assetc::SourceLines::Comments comments;
    std::vector<std::pair<std::string, int>> lines;  // line, its number
  } cases[] = {
      {assetc::SourceLines::Comments::kAnywhere, {{"  one ", 3}, {"A", 6}}},
      {assetc::SourceLines::Comments::kWholeLine, {{"one # two", 3}, {"A#B", 6}}},
  };
  for (const auto& c : cases) {
    assetc::SourceLines src(f, c.comments);
    ASSERT_TRUE(src.open(error)) << error;
    std::vector<std::pair<std::string, int>> got;
    for (std::string line; src.next(line);) got.emplace_back(line, src.line_no());
    EXPECT_EQ(got, c.lines);
    EXPECT_FALSE(src.fail(error, "why"));
    EXPECT_EQ(error, "t.txt:6: why");
  }
}

// Words are little-endian and an actor's table entry is the offset of its block, here 4, just past
// the table's 0xFFFF end mark. A repeat is stored as its negated count (0xFFFE for 2). A step is a
// sprite word and two signed bytes, so -8 becomes 0xF8; a hidden step has 0x7FFF for its sprite.
// The word 0x8000 closes a loop and also the script.
TEST_F(SourceDir, SceneCompilesToTableAndActorBlocks) {
  const auto f = write("s.txt",
                       "actor 10 -20 3 logo_clip\n"
                       "  repeat 2\n"
                       "  step 214 -8 4\n"
                       "  loop\n"
                       "  step hidden 0 0\n"
                       "  end\n");
  std::vector<uint8_t> b;
  std::string error;
  ASSERT_TRUE(assetc::compile_scene(f, b, error)) << error;
  const std::vector<uint8_t> expect = {4,    0,    0xFF, 0xFF,                    // table: one actor at 4
                                       10,   0,    0xEC, 0xFF, 3,    0,    1, 0,  // x, y, frame time, handler
                                       0xFE, 0xFF,                                // loop of 2 runs
                                       214,  0,    0xF8, 4,    0x00, 0x80,        // step, loop end
                                       0xFF, 0x7F, 0,    0,    0x00, 0x80};       // hidden step, end
  EXPECT_EQ(b, expect);
}

// Turn 1 runs at load, turn k at frame (k - 1) x frame time; the turn after
// the last step finds the end.
TEST_F(SourceDir, SceneSummaryGivesTheFramesOfTheScriptAndItsFadeTrigger) {
  // The first actor takes three turns, two of them from the loop, and finds its end on turn 4 at
  // frame (4 - 1) x 3 = 9. The second finds its end on turn 4 too, at 3 x 5 = 15, and the longer
  // script gives the 15 frames. The fade trigger's frame 5 is turn 2 of the second actor, its
  // first hidden step.
  const auto f = write("s.txt",
                       "actor 0 0 3 none\n"
                       "  repeat 2\n  step 1 8 0\n  loop\n"
                       "  step hidden 0 0\n  end\n"
                       "actor 0 0 5 fade_trigger\n"
                       "  step 1 0 0\n  step hidden 0 0\n  step hidden 0 0\n  end\n");
  std::vector<uint8_t> b;
  std::string error;
  assetc::SceneSummary s;
  ASSERT_TRUE(assetc::compile_scene(f, b, error, &s)) << error;
  EXPECT_EQ(s.actors, 2);
  EXPECT_EQ(s.frames, 15u);
  EXPECT_EQ(s.fade_trigger_frame, 5u);
}

// A fault found in a command carries that command's line, counted from 1. The missing 'end' is
// looked for by its text alone.
TEST_F(SourceDir, SceneFaultsNameTheirLine) {
  struct Case {
    const char* text;
    const char* says;
  };
  // A DX of 200 is beyond the signed byte a step stores. The positions in the messages fit steps
  // in eighths of a pixel, rounded down: x -30 with DX -40 gives -30 - 5 = -35, and y -20 with DY
  // -1 gives -20.125, so -21. Sprite 1 is 48 wide and at x 305 would reach 353.
  const Case cases[] = {
      {"actor 0 0 1 none\nrepeat 2\nrepeat 2\n", ":3: loops do not nest"},
      {"actor 0 0 1 none\nstep 1 0 0\n", "no 'end'"},
      {"step 1 0 0\n", ":1: command outside an actor"},
      {"actor 0 0 1 wobble\n", "handler"},
      {"actor 0 0 1 none\nstep 1 200 0\n", "DX and DY"},
      {"actor 0 0 1 none\nrepeat 2\nloop\nend\n", ":3: a loop needs a step"},
      {"actor 0 0 1 none\nstep 3 0 0\nend\n", ":2: sprite 3 is not defined"},
      {"actor -30 0 1 none\nstep 1 0 0\nstep 1 -40 0\nend\n", ":3: sprite drawn at (-35, 0)"},
      {"actor 0 -20 1 none\nstep 1 0 -1\nend\n", ":2: sprite drawn at (0, -21)"},
      {"actor 305 10 1 none\nstep 1 0 0\nend\n", ":2: sprite 1 at x 305 runs past"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> b;
    std::string error;
    // The index is the sprite number and a width of 0 marks a sprite as not defined, which is why
    // sprite 3 is refused although the list has an entry for it. The scene tests above pass no
    // widths and may name sprites such as 214 freely.
    const std::vector<int> widths = {16, 48, 0, 0};  // sprites 0 and 1 exist
    EXPECT_FALSE(assetc::compile_scene(write("s.txt", c.text), b, error, nullptr, &widths)) << c.text;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

// A long wait is 0x00 and a count of 128 ticks; a short wait is one byte, 0x80 plus 0 to 127
// ticks. So 127 is FF, 128 is 00 01 with no short part, and 300 is 00 02 (256) followed by AC
// (44). A wait of 0 is still written, as 80, because it has a length when played.
TEST_F(SourceDir, WaitsSplitIntoLongAndShortWaits) {
  const auto f = write("w.txt", "voices 1\ntempo 1421\nwait 0\nwait 127\nwait 128\nwait 300\nend\n");
  std::vector<uint8_t> b;
  std::string error;
  ASSERT_TRUE(assetc::compile_sound(f, b, error)) << error;
  const std::vector<uint8_t> track(b.begin() + 42, b.end());
  // The first three bytes are the tempo event, 0x058D = 1421; the waits follow.
  const std::vector<uint8_t> expect = {0x60, 0x05, 0x8D, 0x80, 0xFF, 0x00, 0x01, 0x00, 0x02, 0xAC, 0x4D, 0x77};
  EXPECT_EQ(track, expect);
}

// A note word holds the F-number in its low 10 bits, the block in the next 3, and key-on in bit
// 0x2000. The C4 used further down, 0x2EB2, has F-number 690 in block 3: 690 x 49716 / 2^17 is
// about 261.7 Hz.
TEST(SoundNotation, NoteNamesGiveChipNoteWords) {
  uint16_t w = 0;
  ASSERT_TRUE(assetc::note_word("A4", w));
  // 440 Hz: F-number x 49716 / 2^(20 - block).
  const int block = (w >> 10) & 7, fnum = w & 0x3FF;
  EXPECT_NEAR(fnum * 49716.0 / (1 << (20 - block)), 440.0, 0.5);
  EXPECT_TRUE(w & 0x2000);
  // H is not a note letter here, and a letter without an octave names no pitch.
  EXPECT_FALSE(assetc::note_word("H2", w));
  EXPECT_FALSE(assetc::note_word("C", w));
}

// A block names patches from instruments.txt beside it and gets their bytes;
// tempo_bpm gives the game's periods for its tempos and the clock's for others.
TEST_F(SourceDir, PatchesAndTemposByName) {
  write("instruments.txt",
        "# plain: a test patch.\npatch plain 01 02 03 04 05 06 07 08 09 0A 0B\n\n"
        "# other: another.\npatch other 11 12 13 14 15 16 17 18 19 1A 1B\n");
  // Voice 1 is set before voice 0 on purpose: the events have to keep the order of the source,
  // 0x41 ahead of 0x40, and each has to carry the bytes of its own patch.
  const auto f = write("p.txt", "voices 2\ninstrument 1 other\ninstrument 0 plain\ntempo_bpm 110\nend\n");
  std::vector<uint8_t> b;
  std::string error;
  ASSERT_TRUE(assetc::compile_sound(f, b, error)) << error;
  // The chunk headers take 42 bytes when the instrument map is empty: 8 for the outer one, 18 for
  // AHDR with its data, and 8 each for IMAP and TRCK. What follows is the bare event stream.
  const std::vector<uint8_t> track(b.begin() + 42, b.end());
  const std::vector<uint8_t> expect = {0x41, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19,
                                       0x1A, 0x1B, 0x40, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                                       0x08, 0x09, 0x0A, 0x0B, 0x60, 0x06, 0x0D, 0x4D, 0x77};
  EXPECT_EQ(track, expect);
  EXPECT_EQ(b[24] | b[25] << 8, 1549);  // the header's copy of the period

  // The period falls as the tempo rises, their product staying near 170500: 1421 x 120 = 170520
  // and 1705 x 100 = 170500. A change in rounding shows up here as a period off by one.
  const std::pair<long, int> tempos[] = {{80, 2132}, {110, 1549}, {120, 1421}, {130, 1311}, {100, 1705}};
  for (const auto& [bpm, period] : tempos) EXPECT_EQ(assetc::tempo_period(bpm), period) << bpm;

  // The word after the voice number may be a patch name or the first of the register bytes; two
  // bytes are taken as a short list, not as an unknown name.
  const std::pair<const char*, const char*> refused[] = {
      {"voices 1\ninstrument 0 missing\ntempo 1421\nend\n", "p.txt:2: unknown patch 'missing'"},
      {"voices 1\ninstrument 0 01 02\ntempo 1421\nend\n", "p.txt:2: an instrument has 11 register bytes"},
  };
  for (const auto& [text, says] : refused) {
    EXPECT_FALSE(assetc::compile_sound(write("p.txt", text), b, error)) << text;
    EXPECT_NE(error.find(says), std::string::npos) << error;
  }
}

// The library's own faults: a name twice, a name not in lower_snake_case, a patch nobody described.
TEST_F(SourceDir, InstrumentLibraryFaultsNameTheirLine) {
  // In the first case the second patch has a comment of its own, so the repeated name is the only
  // fault. In the third, a blank line separates patch b from anything said about a, and a's
  // comment does not carry over.
  const std::pair<const char*, const char*> cases[] = {
      {"# a\npatch a 01 02 03 04 05 06 07 08 09 0A 0B\n# a\npatch a 01 02 03 04 05 06 07 08 09 0A 0B\n",
       ":4: patch 'a' is defined twice"},
      {"# a\npatch Lead 01 02 03 04 05 06 07 08 09 0A 0B\n", ":2: patch names are lower_snake_case"},
      {"# a\npatch a 01 02 03 04 05 06 07 08 09 0A 0B\n\npatch b 01 02 03 04 05 06 07 08 09 0A 0B\n",
       ":4: patch 'b' needs a comment"},
      {"# a\npatch a 01 02 03 04 05 06 07 08 09 0A\n", ":2: an instrument has 11 register bytes"},
  };
  for (const auto& [text, says] : cases) {
    assetc::InstrumentLibrary lib;
    std::string error;
    EXPECT_FALSE(assetc::read_instrument_library(write("instruments.txt", text), lib, error)) << text;
    EXPECT_NE(error.find(says), std::string::npos) << error;
  }
}

// Written music: sections of bars merged into one track. Each case gives the
// events after the first step's tempo (60 05 8D) up to the closing 4D 77.
// C4 = B2 2E, D4 = 06 2F, E4 = 65 2F, F4 = 99 2F; a wait of 840 ticks is 00 06 C8.
TEST_F(SourceDir, WrittenMusicMergesIntoOneTrack) {
  // Written once for all the cases, as the block is compiled from the same directory and a voice
  // line can then name patch p.
  write("instruments.txt", "# p: a test patch.\npatch p 01 02 03 04 05 06 07 08 09 0A 0B\n");
  struct Case {
    const char* what;
    const char* text;
    std::vector<uint8_t> track;
  };
  // A beat is 420 ticks, so C4/2 lasts 840 and three halves of a beat 630 = 4 x 128 + 118, which
  // is 00 04 F6; the half beat is 210, or 00 01 D2. Where events fall on the same tick, key-offs
  // come first, then a level, then the new notes. Lower voices go before higher ones, even where
  // the source lists voice 1 first. A '#' inside a note is a sharp; the one before C4 starts a
  // comment.
  const Case cases[] = {
      {"a chord",
       "meter 2\nsection a\n0 | C4/2 |\n1 | E4/2 |\nplay a\n",
       {0x10, 0xB2, 0x2E, 0x11, 0x65, 0x2F, 0x00, 0x06, 0xC8, 0x20, 0x21}},
      {"a tie keys on once",
       "meter 2\nsection a\n0 | C4/1~ C4/1 |\nplay a\n",
       {0x10, 0xB2, 0x2E, 0x00, 0x06, 0xC8, 0x20}},
      {"a tie over the bar line",
       "meter 1\nsection a\n0 | C4/1~ | C4/1 |\nplay a\n",
       {0x10, 0xB2, 0x2E, 0x00, 0x06, 0xC8, 0x20}},
      {"a rest",
       "meter 2\nsection a\n0 | r/1 C4/1 |\nplay a\n",
       {0x00, 0x03, 0xA4, 0x10, 0xB2, 0x2E, 0x00, 0x03, 0xA4, 0x20}},
      {"a rest at the end still counts",
       "meter 2\nsection a\n0 | C4/1 r/1 |\nplay a\n",
       {0x10, 0xB2, 0x2E, 0x00, 0x03, 0xA4, 0x20, 0x00, 0x03, 0xA4}},
      {"a level change: key-off, level, note",
       "meter 2\nsection a\n0 | C4/1 @100 D4/1 |\nplay a\n",
       {0x10, 0xB2, 0x2E, 0x00, 0x03, 0xA4, 0x20, 0x30, 100, 0x10, 0x06, 0x2F, 0x00, 0x03, 0xA4, 0x20}},
      {"a level waits over a rest for its note",
       "meter 2\nsection a\n0 | @7 r/1 C4/1 |\nplay a\n",
       {0x00, 0x03, 0xA4, 0x30, 7, 0x10, 0xB2, 0x2E, 0x00, 0x03, 0xA4, 0x20}},
      {"notes end where others start",
       "meter 2\nsection a\n1 | E4/1 F4/1 |\n0 | C4/1 D4/1 |\nplay a\n",
       {0x10, 0xB2, 0x2E, 0x11, 0x65, 0x2F, 0x00, 0x03, 0xA4, 0x20, 0x21,
        0x10, 0x06, 0x2F, 0x11, 0x99, 0x2F, 0x00, 0x03, 0xA4, 0x20, 0x21}},
      {"a section played twice",
       "meter 1\nsection a\n0 | C4/1 |\nplay a a\n",
       {0x10, 0xB2, 0x2E, 0x00, 0x03, 0xA4, 0x20, 0x10, 0xB2, 0x2E, 0x00, 0x03, 0xA4, 0x20}},
      {"a voice missing from a section rests",
       "meter 1\nsection a\n0 | C4/1 |\n1 | D4/1 |\nsection b\n0 | E4/1 |\n"
       "play a b\n",
       {0x10, 0xB2, 0x2E, 0x11, 0x06, 0x2F, 0x00, 0x03, 0xA4, 0x20, 0x21, 0x10, 0x65, 0x2F, 0x00, 0x03, 0xA4, 0x20}},
      {"a tie from one section into the next",
       "meter 1\nsection a\n0 | C4/1~ |\nsection b\n0 | C4/1 |\nplay a b\n",
       {0x10, 0xB2, 0x2E, 0x00, 0x06, 0xC8, 0x20}},
      {"a continued voice line, three halves and a half, a flat",
       "meter 2\nsection a\n0 | C4/3/2 D4/1/2 |\n0 | Bb3/2 |\nplay a\n",
       {0x10, 0xB2,      0x2E, 0x00, 0x04, 0xF6, 0x20, 0x10, 0x06, 0x2F, 0x00,
        0x01, 0x80 | 82, 0x20, 0x10, 0x67, 0x2E, 0x00, 0x06, 0xC8, 0x20}},
      {"a sharp keeps its '#', a comment does not",
       "meter 1\nsection a  # the only one\n0 | F#4/1 | #C4/1 |\nplay a\n",
       {0x10, 0xCF, 0x2F, 0x00, 0x03, 0xA4, 0x20}},
      {"a voice line's instrument and level, in order with the rest",
       "voice 1 p level 200\nmeter 1\nsection a\n1 | C4/1 |\nplay a\n",
       {0x41, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0x31, 200, 0x11, 0xB2, 0x2E, 0x00, 0x03, 0xA4, 0x21}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> b;
    std::string error;
    ASSERT_TRUE(
        assetc::compile_sound(write("m.txt", std::string("voices 2\ntempo 1421\n") + c.text + "end\n"), b, error))
        << c.what << ": " << error;
    // The common start and end are added here, and the table above holds only what a case is
    // about.
    std::vector<uint8_t> expect = {0x60, 0x05, 0x8D};
    expect.insert(expect.end(), c.track.begin(), c.track.end());
    expect.insert(expect.end(), {0x4D, 0x77});
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 42, b.end()), expect) << c.what;
  }
}

TEST_F(SourceDir, WrittenMusicFaultsAreRefused) {
  write("instruments.txt", "# p: a test patch.\npatch p 01 02 03 04 05 06 07 08 09 0A 0B\n");
  // Bars are counted from 1 along a voice line, and a wrong bar reports the beats it holds: C4/1
  // r/1/2 is 1 1/2 where the meter has 2. An eighth of a beat would be 52.5 ticks, which is no
  // whole number, and it is refused although C4/1/8 and r/7/8 add up to a full beat. The last case
  // is a second tempo, as the lines in front already give one.
  const std::pair<const char*, const char*> cases[] = {
      {"meter 2\nsection a\n0 | C4/1 |\n", "m.txt:5: section a, voice 0, bar 1: 1 beats where the meter has 2"},
      {"meter 2\nsection a\n0 | C4/2 | C4/1 r/1/2 |\n", ":5: section a, voice 0, bar 2: 1 1/2 beats"},
      {"meter 1\nsection a\n0 | C4/1 |\n1 | C4/1 | C4/1 |\nplay a\n",
       "section a (line 4): voice 1 has 2 beats, voice 0 1"},
      {"voice 0 lead level 200\n", "m.txt:3: unknown patch 'lead'"},
      {"meter 1\nsection a\n0 | H4/1 |\n", "m.txt:5: unknown note 'H4'"},
      {"meter 1\nsection a\n0 | C4/1/8 r/7/8 |\n", ":5: NOTE/BEATS expected"},
      {"meter 1\nsection a\n0 | C4/1\n", ":5: the line ends inside a bar"},
      {"meter 2\nsection a\n0 | C4/1~ D4/1 |\nplay a\n", "m.txt:5: a tie joins a note to the next note"},
      {"meter 1\nsection a\n0 | C4/1~ |\nplay a\n", "m.txt:5: a tie with no note after it"},
      {"meter 1\nsection a\n0 | r/1~ |\n", "a rest cannot be tied"},
      {"meter 1\nsection a\n0 | C4/1 |\nplay a b\n", ":6: unknown section 'b'"},
      {"0 | C4/4 |\n", ":3: a voice line belongs to a section"},
      {"meter 1\nsection a\n2 | C4/1 |\nplay a\n", "voice 2 is used, but the block has 2 voices"},
      {"tempo 1421\n", ":3: a track has one tempo"},
  };
  // The test asks only that the message contains the text, so a fault may say more, but a wrong
  // line number or bar fails.
  for (const auto& [text, says] : cases) {
    std::vector<uint8_t> b;
    std::string error;
    EXPECT_FALSE(
        assetc::compile_sound(write("m.txt", std::string("voices 2\ntempo 1421\n") + text + "end\n"), b, error))
        << text;
    EXPECT_NE(error.find(says), std::string::npos) << text << " gave: " << error;
  }
}

// Each block must match its row of the game's table: voices exactly, tempo within
// 1 bpm, ticks to the end exactly (a wait of 0 still takes a tick).
TEST_F(SourceDir, BlocksMustMatchTheirRow) {
  // An unknown name records a failure without stopping the test; the first row is returned merely
  // so that the lambda has a value to give. A row renamed in the table thus shows up by its old
  // name here.
  auto row = [](const std::string& name) {
    for (const auto& r : assets::sound_table)
      if (name == r.name) return r;
    ADD_FAILURE() << name;
    return assets::sound_table[0];
  };
  // Lengths are compared in ticks and reported in beats of 420: 60000 + 480 = 60480 ticks are 144
  // beats. The second case reaches 420 because its wait of 0 counts as one tick after 419. Period
  // 1420 is about 120.1 bpm and passes for 120, whereas 1310 is about 130.2 and passes for 130 but
  // not for 120.
  const struct {
    const char* block;
    const char* text;
    const char* says;  // nullptr: accepted
  } cases[] = {
      {"bird_cry", "voices 1\ntempo 1421\nwait 420\nend\n", nullptr},
      {"bird_cry", "voices 1\ntempo 1420\nwait 419\nwait 0\nend\n", nullptr},
      {"bird_flight", "voices 1\ntempo 1310\nwait 420\nend\n", nullptr},
      {"bird_flight", "voices 1\ntempo_bpm 130\nwait 420\nend\n", nullptr},
      {"stone_drop", "voices 1\ntempo_bpm 120\nwait 210\nend\n", nullptr},
      {"level_music", "voices 7\ntempo_bpm 80\nwait 60000\nwait 480\nend\n", nullptr},
      {"game_over_jingle", "voices 2\ntempo_bpm 120\nmeter 2\nsection a\n0 | G4/2 |\n1 | C3/2 |\nplay a\nend\n",
       nullptr},
      {"bird_cry", "voices 2\ntempo 1421\nwait 420\nend\n", "bird_cry: 2 voices, its row has 1"},
      {"level_music", "voices 9\ntempo_bpm 80\nwait 60480\nend\n", "level_music: 9 voices, its row has 7"},
      {"bird_cry", "voices 1\ntempo 1421\nwait 419\nend\n", "bird_cry: 419/420 beats (419 ticks), its row has 1 (420)"},
      {"dino_blow", "voices 1\ntempo 1421\nwait 420\nend\n", "dino_blow: 1 beats (420 ticks), its row has 3 (1260)"},
      {"bird_cry", "voices 1\ntempo 1310\nwait 420\nend\n", "bird_cry: tempo period 1310 is not 120 bpm"},
      {"menu_music", "voices 9\ntempo_bpm 120\nwait 50400\nend\n", "menu_music: tempo period 1421 is not 110 bpm"},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> b;
    std::string error;
    // The text has to compile even where the row is refused: a block can be sound in itself and
    // still not fit the table, and only the row check knows the difference.
    ASSERT_TRUE(assetc::compile_sound(write("s.txt", c.text), b, error)) << error;
    const bool ok = assetc::check_sound_row(row(c.block), b, error);
    EXPECT_EQ(ok, c.says == nullptr) << c.block << ": " << c.text << error;
    if (c.says) {
      // Compares the start of the message, so text may follow but none may come before the block's
      // name.
      EXPECT_EQ(error.substr(0, std::string(c.says).size()), c.says);
    }
  }
}

// A level's map drawing: a look and 16 rows of 20 cells (the art generator reads it).
std::string plain_drawing() {
  std::string d = "look harbour\n";
  // Rows carry their own number, 0 to 15, and 20 dots for the 20 columns.
  for (int r = 0; r < 16; ++r) d += "row " + std::to_string(r) + " " + std::string(20, '.') + "\n";
  return d;
}

TEST_F(SourceDir, LevelFaultsAreRefused) {
  const std::string body =
      "title TEST\nmap 2\nroutes_left 1\nstart1 0 0\nstart2 0 0\nwater 7000 0\n"
      "platform 0 100 100 10 20 30 1\nplatform 200 300 100 210 220 230 2\n"
      "cargo man route 0 100 1 100\n" +
      plain_drawing();
  // The body alone has no place in a list and no password. Keeping it separate lets one case ask
  // for a team place without a team password.
  const std::string good = "one 1\npassword ABCD\nteam 1\nteam_password AB\n" + body;
  struct Case {
    std::string text;
    const char* says;
  };
  // The two platforms of the body are what a reference may point to, so 5 and 7 lead nowhere. Each
  // faulty line is added to a level that is otherwise complete, except in the team password case,
  // which leaves a line out.
  const Case cases[] = {
      {good + "cargo stone 5\n", "platform that does not exist"},
      {good + "title ab\n", "title character"},
      {good + "cargo man route 0 100 7 100\n", "platform that does not exist"},
      {"team 1\n" + body, "team_password"},
      {good + "creature bird 1\n", "creature"},
      {good + "wind 3\n", "wind"},
  };
  for (const Case& c : cases) {
    // build_levels takes in the whole directory, so it is emptied before each case; otherwise a
    // rename of the file here would mix in the level of the case before.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    write("l.txt", c.text);
    assetc::LevelBlocks out;
    std::string error;
    EXPECT_FALSE(assetc::build_levels(dir_, out, error)) << c.text;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  fs::remove_all(dir_);
  fs::create_directories(dir_);
  // Two identical files, each in order alone, clash because both ask for place 1.
  write("l.txt", good);
  write("m.txt", good);
  assetc::LevelBlocks out;
  std::string error;
  EXPECT_FALSE(assetc::build_levels(dir_, out, error));
  EXPECT_NE(error.find("taken twice"), std::string::npos) << error;
}

// A level that keeps every rule (but those of the picture, which needs the tiles).
const std::string kLevelBody =
    "map 2\nroutes_left 1\nstart1 0 0\nstart2 0 0\nwater 7000 0\n"
    "platform 0 100 100 10 20 30 1\nplatform 200 300 100 210 220 230 2\ncargo man route 0 100 1 100\n" +
    plain_drawing();

TEST_F(SourceDir, PasswordListsFollowTheListOrder) {
  const std::string body = std::string("title T\n") + kLevelBody;
  // The file that sorts first by name holds the second place. The lists must therefore come from
  // the numbers in the sources and not from the order of the files.
  write("a.txt", "one 2\npassword BBBB\nteam 2\nteam_password YZ\n" + body);
  write("b.txt", "one 1\npassword AAAA9\nteam 1\nteam_password XY\n" + body);
  assetc::LevelBlocks out;
  std::string error;
  ASSERT_TRUE(assetc::build_levels(dir_, out, error)) << error;
  // Each password ends in a zero byte and the list in 0xFF. The length has to be given to the
  // expected string, 5 + 1 + 4 + 1 + 1 = 12, because without it the string would stop at the first
  // zero.
  EXPECT_EQ(std::string(out.one_player_passwords.begin(), out.one_player_passwords.end()),
            std::string("AAAA9\0BBBB\0\xFF", 12));
  EXPECT_EQ(std::string(out.team_passwords.begin(), out.team_passwords.end()), std::string("XY\0YZ\0\xFF", 7));
  // Place and team password are new; the one-player password alone repeats, and under a different
  // place.
  write("c.txt", "one 3\npassword AAAA9\nteam 3\nteam_password QQ\n" + body);
  EXPECT_FALSE(assetc::build_levels(dir_, out, error));
  EXPECT_NE(error.find("used twice"), std::string::npos) << error;
}

// The titles of a list's levels, read back from the level data image: the list's
// references lead to the records, a record's title reference (at 10) to its text.
std::vector<std::string> list_titles(const std::vector<uint8_t>& image, int list) {
  // Reads a little-endian word. at() throws on a position outside the image, so a bad reference
  // fails the test instead of reading stray memory.
  auto word = [&](size_t at) { return image.at(at) | image.at(at + 1) << 8; };
  std::vector<std::string> titles;
  // The image opens with one word for each list, one-player at 0 and team at 2. That word leads to
  // a run of record references which 0xFFFF closes, so a list without levels gives no titles.
  for (size_t at = word(2 * static_cast<size_t>(list)); word(at) != 0xFFFF; at += 2) {
    std::string t;
    const size_t title = static_cast<size_t>(word(static_cast<size_t>(word(at)) + 10));
    for (size_t c = title + 1; image.at(c) != 0x00; ++c) t += static_cast<char>(image.at(c));  // after 0xFE
    titles.push_back(t);
  }
  return titles;
}

// `prefix` and two letters counting n: "ONE AA", "ONE AB", ...
std::string named(std::string prefix, size_t n) {
  // Two letters reach 26 x 26 = 676 names, from AA for 0 to ZZ for 675; 27 gives BB. A larger n
  // would leave the letters.
  prefix += static_cast<char>('A' + n / 26);
  prefix += static_cast<char>('A' + n % 26);
  return prefix;
}

// The team list: the one-player levels in order, team-only level k at position
// 11 + 6k counted from 0; one waiting for one-player levels before it stays out.
TEST_F(SourceDir, TeamOnlyLevelsSitEverySixthFromTwelve) {
  struct Case {
    const char* name;
    int one_player;              // one-player levels, each also in the team list
    std::vector<int> team_only;  // the team positions (from 1) the team-only sources ask for
    std::vector<int> placed_at;  // where they land in the team list, from 0 (the rest wait)
    std::string extra;           // one more source, or none
    bool refused;
    std::vector<std::string> says;  // in the error, or in the note
  };
  // A team-only level at index 17 needs 17 levels before it, one of which is the team-only level
  // at 11, so it waits for 16 one-player levels; with 15 it stays out and the rest are still
  // built. With the first team-only level in place, the twelfth one-player level moves on to team
  // position 13, and a source that still says 12 is refused.
  const Case cases[] = {
      // clang-format off
      {"too few one-player levels", 8, {12}, {}, "", false,
       {"tAA.txt (TEAM AA)", "until 11 one-player levels", "(there are 8)"}},
      {"just enough for the first", 11, {12}, {11}, "", false, {}},
      {"the second waits", 15, {12, 18}, {11}, "", false, {"tAB.txt", "until 16 one-player levels"}},
      {"two in place", 17, {12, 18}, {11, 17}, "", false, {}},
      {"no team-only levels", 3, {}, {}, "", false, {}},
      {"asks for position 9", 11, {9}, {}, "", true, {"tAA.txt", "team position 9", "12, 18", "belongs at 12"}},
      {"skips position 18", 20, {12, 24}, {}, "", true, {"tAB.txt", "team position 24", "belongs at 18"}},
      {"one-player level kept out of the team list", 2, {}, {}, "one 3\npassword CCCC\nteam_password CC\n", true,
       {"x.txt", "team list too"}},
      {"one-player level not moved along", 11, {12}, {}, "one 12\npassword LAST\nteam 12\nteam_password LAST\n", true,
       {"x.txt", "team position 12", "belongs at 13"}},
  };
  // clang-format on
  for (const Case& c : cases) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The one-player levels take the team places the team-only ones leave, in order.
    std::vector<std::string> one_titles, team_titles;
    std::string team_passwords;
    // Index of the team-only level to be placed next; it moves through placed_at alongside the
    // list built below.
    size_t next_team_only = 0;
    auto team_only_placed = [&] {
      team_titles.push_back(named("TEAM ", next_team_only));
      // The increment belongs in this last use: title and password must carry the same letters,
      // and the source written for that level uses them too.
      team_passwords += named("T", next_team_only++) + '\0';
    };
    for (int n = 0; n < c.one_player; ++n) {
      // Before each one-player level, a team-only level goes in if the list has just reached its
      // index. One whose index equals the full length is not reached in this loop and is added
      // after it, as with 11 levels and index 11.
      while (next_team_only < c.placed_at.size() && c.placed_at[next_team_only] == static_cast<int>(team_titles.size()))
        team_only_placed();
      const size_t k = static_cast<size_t>(n);
      team_passwords += named("P", k) + '\0';
      one_titles.push_back(named("ONE ", k));
      team_titles.push_back(one_titles.back());
      write(named("o", k) + ".txt", "one " + std::to_string(n + 1) + "\npassword " + named("P", k) + "00\nteam " +
                                        std::to_string(team_titles.size()) + "\nteam_password " + named("P", k) +
                                        "\ntitle " + one_titles.back() + "\n" + kLevelBody);
    }
    while (next_team_only < c.placed_at.size()) team_only_placed();
    // Sources are written for all team-only levels, including those expected to wait. The expected
    // lists leave the waiting ones out, so a level that slips in too early is noticed.
    for (size_t k = 0; k < c.team_only.size(); ++k)
      write(named("t", k) + ".txt", std::string("team ") + std::to_string(c.team_only[k]) + "\nteam_password " +
                                        named("T", k) + "\ntitle " + named("TEAM ", k) + "\n" + kLevelBody);
    if (!c.extra.empty()) write("x.txt", c.extra + "title EXTRA\n" + kLevelBody);

    assetc::LevelBlocks out;
    std::string error;
    const bool built = assetc::build_levels(dir_, out, error);
    EXPECT_EQ(built, !c.refused) << c.name << ": " << error;
    // A waiting level is no error: the build succeeds and says so in its notes. Errors and notes
    // are joined so that one list of expected words serves both outcomes, and a case with none
    // demands silence.
    std::string said = error;
    for (const std::string& note : out.notes) said += note + "\n";
    for (const std::string& s : c.says) EXPECT_NE(said.find(s), std::string::npos) << c.name << ": " << said;
    if (c.says.empty()) {
      EXPECT_EQ(said, "") << c.name;
    }
    // A refused build has no lists to compare.
    if (!built) continue;
    EXPECT_EQ(list_titles(out.image, 0), one_titles) << c.name;
    EXPECT_EQ(list_titles(out.image, 1), team_titles) << c.name;
    EXPECT_EQ(out.team_levels, static_cast<int>(team_titles.size())) << c.name;
    // One password per team list entry, in the same order.
    EXPECT_EQ(std::string(out.team_passwords.begin(), out.team_passwords.end()), team_passwords + '\xFF') << c.name;
  }
}

TEST_F(SourceDir, TextsEncodeTheFontsLetters) {
  std::vector<uint8_t> out;
  std::string bad;
  // The source is UTF-8, where each of the first four letters takes two bytes; the output has one
  // byte for each letter.
  ASSERT_TRUE(assetc::encode_text("ÄÖÜØ A!", out, bad));
  EXPECT_EQ(out, (std::vector<uint8_t>{0x8E, 0x99, 0x9A, 0x5E, ' ', 'A', '!'}));
  out.clear();
  EXPECT_FALSE(assetc::encode_text("abc", out, bad));
  // The first character that cannot be encoded is handed back for the message.
  EXPECT_EQ(bad, "a");

  std::string error;
  const auto table = write("h.txt", "20000 ACE\n10000 B\n5000 C\n2500 D\n1000 E\n");
  ASSERT_TRUE(assetc::build_high_score_table(table, out, error)) << error;
  // Five rows of 21 bytes, 105 in all, and the two closing bytes 00 and FF. A row is 20 columns,
  // name at the left and score at the right, then a carriage return; the fifth starts at 4 x 21 =
  // 84.
  ASSERT_EQ(out.size(), 107u);
  EXPECT_EQ(std::string(out.begin(), out.begin() + 21), "ACE            20000\r");
  EXPECT_EQ(std::string(out.begin() + 84, out.begin() + 105), "E               1000\r");
  EXPECT_EQ(out[105], 0x00);
  EXPECT_EQ(out[106], 0xFF);
  // The second score is above the first, and a table has to run downwards.
  EXPECT_FALSE(assetc::build_high_score_table(write("h2.txt", "100 A\n200 B\n5 C\n4 D\n3 E\n"), out, error));
}

TEST_F(SourceDir, SpriteSourcesAreChecked) {
  // A mirror line has no pixels of its own and takes its size from the sprite it names. Its pixels
  // are stored again, which is why it gets an offset of its own.
  write("a.spr", "legend . 0\nlegend # 5\nsprite 204 6x5\n######\n#....#\n#....#\n#....#\n######\nmirror 205 204\n");
  assetc::SpriteSet set;
  std::string error;
  ASSERT_TRUE(assetc::read_sprite_sources(dir_, set, error)) << error;
  ASSERT_TRUE(assetc::check_sprites(set, error)) << error;
  assetc::SpriteBlocks blocks;
  ASSERT_TRUE(assetc::build_sprite_blocks(set, blocks, error));
  // Column by column: offset 0, 6 x 5; the mirror follows at 30.
  EXPECT_EQ(std::vector<uint8_t>(blocks.directory.begin() + 204 * 4, blocks.directory.begin() + 206 * 4),
            (std::vector<uint8_t>{0, 0, 6, 5, 30, 0, 6, 5}));
  // A column is 5 pixels high, so the sixth byte is already the top of the second column.
  EXPECT_EQ(std::vector<uint8_t>(blocks.banks[0].begin(), blocks.banks[0].begin() + 6),
            (std::vector<uint8_t>{5, 5, 5, 5, 5, 5}));

  const struct {
    const char* text;
    const char* says;
  } faults[] = {
      {"legend # 5\nsprite 204 5x5\n#####\n#####\n#####\n#####\n#####\n", "must be 6x5"},
      {"legend # 40\nsprite 300 16x1\n################\n", "no underwater shade"},
      {"legend # 5\nsprite 3 16x1\n#######\n", "row of 7 pixels"},
      {"legend # 5\nsprite 3 16x12\n################\n", "ends early"},
      {"legend # 5\nsprite 3 16x12\n################\n???????????????#\n", "not in the legend"},
  };
  for (const auto& f : faults) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    write("b.spr", f.text);
    assetc::SpriteSet s;
    // Some faults appear while reading and others only in the check of the whole set. The check
    // runs only if reading succeeded, so the message is that of the first step to fail.
    const bool ok = assetc::read_sprite_sources(dir_, s, error) && assetc::check_sprites(s, error);
    EXPECT_FALSE(ok) << f.text;
    EXPECT_NE(error.find(f.says), std::string::npos) << error;
  }
}

TEST_F(SourceDir, TileMapsFillWhatIsNotGiven) {
  std::string rows;
  for (int r = 0; r < 16; ++r) {
    // Cell values run 0 to 173 and start again, staying within a small range of tiles although a
    // map has 320 cells.
    for (int c = 0; c < 20; ++c) rows += std::to_string((r * 20 + c) % 174) + " ";
    rows += "\n";
  }
  write("m.txt", "map 3\n" + rows);
  std::vector<uint8_t> archive;
  std::vector<bool> given;
  std::string error;
  ASSERT_TRUE(assetc::build_tile_maps(dir_, archive, given, error)) << error;
  // 100 maps of 16 x 20 cells, one byte a cell, whether a source gives them or not. Map 3 starts
  // at 3 x 320, and 21 further on is row 1, column 1, whose value is 21. Map 0 has no source and
  // is filled with 159.
  ASSERT_EQ(archive.size(), 32000u);
  EXPECT_EQ(archive[3 * 320 + 21], 21);
  EXPECT_EQ(archive[0], 159);
  EXPECT_TRUE(given[3]);
  // Map 3 is still in the directory and still valid, so the refusal comes from the three cells of
  // map 4: a map that is given has to be given whole.
  write("n.txt", "map 4\n1 2 3\n");
  EXPECT_FALSE(assetc::build_tile_maps(dir_, archive, given, error));
}

}  // namespace
