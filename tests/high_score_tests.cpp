// The high-score table: placement, name entry, the scrambled file and its faults.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "codec/png_writer.h"
#include "display/text.h"
#include "display/video.h"
#include "frame/program.h"
#include "frontend/frontend.h"
#include "frontend/high_scores.h"
#include "host/common/keys.h"
#include "host/headless/headless_host.h"
#include "program_fixture.h"
#include "state/game_state.h"

namespace {

namespace fs = std::filesystem;
using sky::game;
using sky::high_scores;
using sky::HighScoreTable;
using Bytes = std::vector<uint8_t>;

// Added to the shorter waits after Enter, this gives the least run length the full-time test
// accepts: 65 + 40 + 65 + 1400 = 1570 frames past Enter.
constexpr uint16_t kShowFrames = 1400;

// One table row as a test writes it: the name unpadded, the score as a number. table_of turns both
// into fixed-width text.
struct Entry {
  std::string name;
  uint32_t score;
};

// Builds the expected table bytes by hand, so the tests do not lean on the game's own insertion
// code. Each entry takes 21 bytes: 12 of name, two blanks, six of score and 0x0D. The entries are
// indexed unchecked, so the caller must pass at least kHighScoreEntries of them.
HighScoreTable table_of(const std::vector<Entry>& entries) {
  HighScoreTable t;
  for (int p = 0; p < sky::kHighScoreEntries; ++p) {
    uint8_t* e = t.bytes.data() + p * sky::kHighScoreEntrySize;
    std::string name = entries[static_cast<size_t>(p)].name;
    // Pads a short name with blanks and cuts a long one, so the copy below always fills exactly
    // the 12 name bytes.
    name.resize(12, ' ');
    std::copy(name.begin(), name.end(), e);
    e[12] = e[13] = ' ';
    // Six characters, right-aligned: 5000 becomes two blanks and "5000", and 0 becomes six blanks.
    const sky::ScoreText s = sky::make_score_text(entries[static_cast<size_t>(p)].score);
    std::copy(s.begin(), s.end(), e + 14);
    e[20] = 0x0D;
  }
  // Five entries of 21 bytes end at offset 105; these two closing bytes bring the table to 107.
  t.bytes[105] = 0x00;
  t.bytes[106] = 0xFF;
  return t;
}

// The bytes a saved file must hold. The mask is XORed into a copy, so the table passed in stays
// readable, and a second XOR with the same mask would give the plain bytes back.
Bytes scrambled(const HighScoreTable& t) {
  Bytes b(t.bytes.begin(), t.bytes.end());
  for (uint8_t& x : b) x ^= sky::kHighScoreMask;
  return b;
}

// A file that cannot be opened gives nullopt, which keeps it apart from an empty file, whose
// result is an empty vector.
std::optional<Bytes> read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Truncates first, so content shorter than the old file leaves no old tail behind it.
void write_file(const fs::path& p, const Bytes& b) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Where screenshots go when SKYFARE_SHOT_DIR names a directory.
void maybe_shot(pc::Machine& m, const std::string& name) {
  const char* dir = std::getenv("SKYFARE_SHOT_DIR");
  // With the variable unset or empty, or with no shot name, nothing is drawn or written, so
  // ordinary runs leave no pictures.
  if (!dir || !*dir || name.empty()) return;
  std::vector<uint32_t> px(320 * 200);
  m.vga().scan_out(px.data());
  fs::create_directories(dir);
  codec::write_png(fs::path(dir) / name, px.data(), 320, 200);
}

// An unknown name is recorded as a test failure and yields a default key, so the test runs on
// instead of reading an empty optional.
host::PcKey key(const char* name) {
  const auto k = host::key_by_name(name);
  EXPECT_TRUE(k) << name;
  return k.value_or(host::PcKey{});
}
// Only the key-down half of a keystroke; the caller must also queue release() or the key stays
// held.
Bytes press(const char* name) { return host::press_bytes(key(name)); }
Bytes release(const char* name) { return host::release_bytes(key(name)); }

// The bytes that type `c`, with a shift key around it when it needs one.
Bytes typed(char c) {
  // A character without a key fails the test and adds no bytes to the queue.
  const auto t = host::key_for_char(c);
  EXPECT_TRUE(t) << c;
  if (!t) return {};
  const auto shift = host::key_by_name("LSHIFT");
  Bytes b;
  auto add = [&b](const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); };
  // Shift goes down before the key and comes up after it, so the key's own press and release both
  // arrive with shift held.
  if (t->shift) add(host::press_bytes(*shift));
  add(host::press_bytes(t->key));
  add(host::release_bytes(t->key));
  if (t->shift) add(host::release_bytes(*shift));
  return b;
}

// A machine started as the program starts, with its own DOS directory.
class HighScores : public test::ProgramTest {
 protected:
  // The process id and test name make the directory unique, so tests run in parallel do not meet
  // in one file. Leftovers go before boot, because start-up loads a table it finds there.
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("skyfare_hs_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    boot(dir_);
  }
  // The base class winds down first, and only then does the directory go. The error_code overload
  // keeps a failed removal from throwing out of the teardown.
  void TearDown() override {
    ProgramTest::TearDown();
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  // Starts a machine on `dos_dir` and brings the program to the state the high-score step expects.
  // Tests call it again to stand for a later run on the same disk. It leaves keys_, shot_frame_
  // and on_shot_ as they were.
  void boot(const fs::path& dos_dir) {
    pc::MachineConfig cfg;
    cfg.dos_directory = dos_dir;
    start(cfg);
    sky::start_up();
    sky::set_play_layout();
    sky::load_game_palette();  // as the menu before a game leaves it
    // The tested steps block until they are done, so keys and screenshots cannot be handled
    // between calls. They are scheduled by frame beforehand, and this hook delivers them during
    // the step, keys before the shot when both fall on one frame.
    host.each_retrace = [this](pc::Machine& mm, int64_t frame) {
      auto it = keys_.find(frame);
      if (it != keys_.end()) mm.queue_scancodes(it->second);
      if (frame == shot_frame_) {
        maybe_shot(mm, shot_name_);
        if (on_shot_) on_shot_(mm);
      }
    };
  }
  // Appends to what the frame already holds, so several calls for one frame are delivered in the
  // order they were made.
  void keys_at(int64_t frame, const Bytes& b) {
    Bytes& q = keys_[frame];
    q.insert(q.end(), b.begin(), b.end());
  }
  // A key pressed at `frame` and let go two frames later.
  void tap(int64_t frame, const char* name) {
    keys_at(frame, press(name));
    keys_at(frame + 2, release(name));
  }
  fs::path file() const { return dir_ / std::string(sky::kHighScoreFile); }

  struct EntryRun {
    int64_t frames;       // frames the high-score step took
    int64_t enter_frame;  // retrace at which Enter was queued, from the step's start
    // Set even when Q is not pressed; it then only marks where the key would have been.
    int64_t q_frame;
  };
  // The high-score step after a game with `score`: `name` typed once the
  // screen is up, Enter, and Q on the table shown afterwards.
  EntryRun enter(uint32_t score, const std::string& name, bool press_q = true, const std::string& shot = "") {
    // Drops keys scheduled by an earlier run, so that none of them can fire during this one.
    keys_.clear();
    const int64_t f0 = m().frames();
    // The first character goes in at frame 152 from the start and the others two frames apart. For
    // "ZED" that is 152, 154 and 156, with Enter at 161 and Q at 561; an empty name puts Enter at
    // 155.
    int64_t f = f0 + 150;
    for (char c : name) keys_at(f += 2, typed(c));
    const int64_t enter_frame = f + 5;
    // One frame before Enter the whole name has been queued and the entry screen is still up.
    // Without a shot name or an on_shot_ callback, -1 turns the shot off.
    shot_frame_ = shot.empty() && !on_shot_ ? -1 : enter_frame - 1;
    shot_name_ = shot;
    tap(enter_frame, "ENTER");
    const int64_t q_frame = enter_frame + 400;
    if (press_q) tap(q_frame, "Q");
    game.score = score;
    // Returns only when the whole step is over, including the table display, so the frame
    // difference below measures all of it.
    sky::enter_high_score();
    return {m().frames() - f0, enter_frame - f0, q_frame - f0};
  }

  fs::path dir_;
  // Scancode bytes by machine frame number, counted by the machine and not from the start of a
  // step; callers add m().frames() themselves.
  std::map<int64_t, Bytes> keys_;
  int64_t shot_frame_ = -1;
  std::string shot_name_;
  // Called at shot_frame_ with the running machine, whether or not a screenshot is written. It
  // stays set until the fixture ends.
  std::function<void(pc::Machine&)> on_shot_;
};

// Blank names beside the built-in scores; the file-loading test puts this table in memory before
// each load.
const std::vector<Entry> kBuiltInScores = {{"", 20000}, {"", 10000}, {"", 5000}, {"", 2500}, {"", 1000}};

TEST(HighScoreText, ScoreTextIsRightAlignedWithBlanks) {
  struct Case {
    uint32_t score;
    const char* text;
  };
  // Zero shows as six blanks, not as a digit, and whatever exceeds six digits is held at 999999,
  // so 1000000 and the largest 32-bit value give the same text.
  for (const Case c : {Case{0, "      "}, Case{5, "     5"}, Case{1000, "  1000"}, Case{120034, "120034"},
                       Case{999999, "999999"}, Case{1000000, "999999"}, Case{0xFFFFFFFF, "999999"}}) {
    const sky::ScoreText t = sky::make_score_text(c.score);
    EXPECT_EQ(std::string(t.begin(), t.end()), c.text) << c.score;
  }
}

TEST(HighScoreText, BuiltInTableAndTexts) {
  const HighScoreTable t = sky::built_in_high_score_table();
  const char* scores[] = {" 20000", " 10000", "  5000", "  2500", "  1000"};
  for (int p = 0; p < 5; ++p) {
    EXPECT_EQ(t.score_text(p), scores[p]);
    EXPECT_EQ(t.bytes[static_cast<size_t>(p * 21 + 12)], ' ');
    EXPECT_EQ(t.bytes[static_cast<size_t>(p * 21 + 13)], ' ');
    EXPECT_EQ(t.bytes[static_cast<size_t>(p * 21 + 20)], 0x0D);
  }
  EXPECT_EQ(t.bytes[105], 0x00);
  EXPECT_EQ(t.bytes[106], 0xFF);

  // The expected text is 86 characters and a closing zero byte, its last 12 characters being the
  // blank name field. Its literal is split after the \xFE escapes because the C of CONGRATULATIONS
  // and the F of FIVE would otherwise be read as further hex digits.
  const std::string congratulations(sky::congratulations_text.begin(), sky::congratulations_text.end());
  // clang-format off
  EXPECT_EQ(congratulations, std::string("\xFE" "CONGRATULATIONS\r\xFE" "YOU ARE ONE OF THE\r\xFE" "FIVE BEST CABBIES\r\r"
                                         "ENTER YOUR NAME:\r            ", 86) + '\0');
  // clang-format on

  const sky::TopFiveText top = sky::top_five_text(t);
  // clang-format off
  EXPECT_EQ(std::string(top.begin(), top.begin() + 11), "\xFE" "TOP FIVE\r\xFD");
  // clang-format on
  EXPECT_TRUE(std::equal(t.bytes.begin(), t.bytes.end(), top.begin() + 11));
  // The heading takes 11 bytes and the 107 table bytes follow unchanged from offset 11; this zero
  // comes last.
  EXPECT_EQ(top.back(), 0x00);
}

// Right-aligned texts of equal width sort as their numbers do, because a blank is lower than any
// digit. So 999 loses to 1000 at the third character, blank against '1', while 89 loses to 90 at
// the fifth, '8' against '9'.
TEST(HighScorePlace, ComparesTheScoreTextsFromTheLeft) {
  struct Case {
    std::vector<uint32_t> table;
    uint32_t score;
    int place;  // -1: not in the table
  };
  const std::vector<uint32_t> built_in = {20000, 10000, 5000, 2500, 1000};
  const Case cases[] = {
      {built_in, 20000, 0},  // equal goes above
      {built_in, 20001, 0},
      {built_in, 999999, 0},
      {built_in, 100000, 0},  // more digits beat a leading blank
      {built_in, 19999, 1},
      {built_in, 5000, 2},
      {built_in, 1000, 4},
      {built_in, 1001, 4},
      {built_in, 999, -1},
      {built_in, 0, -1},  // no entry shows six blanks
      {{20000, 10000, 5000, 2500, 0}, 0, 4},
      {{20000, 10000, 5000, 2500, 0}, 1, 4},
      {{0, 0, 0, 0, 0}, 0, 0},
      {{900000, 90000, 9000, 900, 90}, 89, -1},
      {{900000, 90000, 9000, 900, 90}, 100, 4},
      {{900000, 90000, 9000, 900, 90}, 900, 3},
  };
  for (const Case& c : cases) {
    std::vector<Entry> e;
    // The same name everywhere leaves the scores as the only difference between entries.
    for (uint32_t s : c.table) e.push_back({"X", s});
    const std::optional<int> p = sky::high_score_place(table_of(e), sky::make_score_text(c.score));
    EXPECT_EQ(p.value_or(-1), c.place) << "score " << c.score << " against " << c.table[0] << "..." << c.table[4];
  }
}

TEST_F(HighScores, QualifyingScoreAsksForANameStoresItAndSaves) {
  struct Case {
    std::vector<Entry> before;
    uint32_t score;
    // Fed to the keyboard one character at a time and allowed to exceed the field: the 14
    // characters of "ab 12cdefghijk" end as the 12 of "AB 12CDEFGHI".
    std::string typed;
    std::vector<Entry> after;
  };
  const std::vector<Entry> start = {
      {"CAPTAIN ZOOM", 20000}, {"WANDA WINGS", 10000}, {"OLD RUSTY", 5000}, {"LUCKY LOU", 2500}, {"ROOKIE", 1000}};
  const Case cases[] = {
      // clang-format off
      // Equal to entry 3: above it; the old entry 5 drops out.
      {start, 5000, "ZED",
       {{"CAPTAIN ZOOM", 20000}, {"WANDA WINGS", 10000}, {"ZED", 5000}, {"OLD RUSTY", 5000}, {"LUCKY LOU", 2500}}},
      // Enter on an empty name.
      {start, 1000, "",
       {{"CAPTAIN ZOOM", 20000}, {"WANDA WINGS", 10000}, {"OLD RUSTY", 5000}, {"LUCKY LOU", 2500}, {"INCOGNITUS", 1000}}},
      // Typed blanks stay blanks; lower case becomes capitals; a 13th character is not taken.
      {start, 30000, "   ",
       {{"", 30000}, {"CAPTAIN ZOOM", 20000}, {"WANDA WINGS", 10000}, {"OLD RUSTY", 5000}, {"LUCKY LOU", 2500}}},
      {start, 12345, "ab 12cdefghijk",
       {{"CAPTAIN ZOOM", 20000}, {"AB 12CDEFGHI", 12345}, {"WANDA WINGS", 10000}, {"OLD RUSTY", 5000}, {"LUCKY LOU", 2500}}},
      // A score of 0 where an entry shows six blanks.
      {{{"A", 9}, {"B", 8}, {"C", 7}, {"D", 6}, {"E", 0}}, 0, "Z",
       {{"A", 9}, {"B", 8}, {"C", 7}, {"D", 6}, {"Z", 0}}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE("score " + std::to_string(c.score) + " name '" + c.typed + "'");
    high_scores = table_of(c.before);
    // Without this, a file left by the case before could stand in for a save that did not happen.
    fs::remove(file());
    // Vector 9 is the keyboard interrupt. It is noted before the step so that the check at the end
    // can tell whether the same handler is in place again.
    const pc::FarPtr handler = m().dos().get_vector(9);
    const EntryRun r = enter(c.score, c.typed);
    EXPECT_EQ(game.score, 0u);
    EXPECT_EQ(high_scores, table_of(c.after));
    // Repeats part of the whole-table comparison name by name, so a failure says which entry
    // differs.
    for (int p = 0; p < 5; ++p) EXPECT_EQ(high_scores.name_text(p), table_of(c.after).name_text(p)) << p;
    EXPECT_EQ(read_file(file()), scrambled(table_of(c.after)));
    // Q ended the table's wait early, and the step returned: the program goes on.
    EXPECT_GT(r.frames, r.q_frame);
    // Q comes 400 frames after Enter, so this bound lies 500 frames after it, far short of the
    // 1570 or more a table without a key takes. Only a wait cut short by Q can pass.
    EXPECT_LT(r.frames, r.q_frame + 100);
    EXPECT_EQ(m().dos().get_vector(9), handler);  // the program's keyboard handler is back
  }
}

TEST_F(HighScores, ScoreThatDoesNotQualifyAsksNothingAndWritesNothing) {
  // 999 is the highest score that misses the built-in table, whose last entry is 1000.
  for (uint32_t score : {999u, 1u, 0u}) {
    high_scores = sky::built_in_high_score_table();
    const pc::FarPtr handler = m().dos().get_vector(9);
    const int64_t f0 = m().frames();
    game.score = score;
    sky::enter_high_score();
    EXPECT_EQ(m().frames(), f0) << score;  // no screen, no waits
    EXPECT_EQ(game.score, 0u);
    EXPECT_EQ(high_scores, sky::built_in_high_score_table());
    // The directory was emptied in SetUp, so this also shows that starting up does not write a
    // table by itself.
    EXPECT_FALSE(fs::exists(file()));
    EXPECT_EQ(m().dos().get_vector(9), handler);
  }
}

TEST_F(HighScores, WithoutQTheTableShowsForItsFullTime) {
  high_scores = sky::built_in_high_score_table();
  // The `false` leaves Q out, so no key is queued after Enter and the table has to end on its own.
  const EntryRun r = enter(20000, "TIMED", false);
  EXPECT_GE(r.frames, r.enter_frame + 65 + 40 + 65 + kShowFrames);
  // name_text returns the full 12-character field, with its trailing blanks.
  EXPECT_EQ(high_scores.name_text(0), "TIMED       ");
}

TEST_F(HighScores, NameFieldIsTintedAndTheScreensLookRight) {
  high_scores = sky::built_in_high_score_table();
  // What the shown page holds in a band of rows: glyph pixels, and tinted ones.
  struct Band {
    int lit = 0, tinted = 0;
  };
  // Counts over 16 rows from y0, reading video memory by plane: the low two bits of x pick the
  // plane, x / 4 the byte, and a row is 96 bytes long although 80 of them are visible. Pixel x =
  // 5, y = 80 is plane 1 at shown_page + 7681. The cast wraps the address to 16 bits.
  auto band = [](pc::Machine& mm, int y0) {
    Band b;
    for (int y = y0; y < y0 + 16; ++y)
      for (int x = 0; x < 320; ++x) {
        const uint8_t p = mm.vga().plane_byte(x & 3, static_cast<uint16_t>(sky::video.shown_page + y * 96 + x / 4));
        if (p == 0) continue;
        ++b.lit;
        // Bit 0x40 of the pixel value is what tells a tinted glyph pixel from a plain one.
        if (p & 0x40) ++b.tinted;
      }
    return b;
  };
  Band heading, prompt, field;
  // Measures while the entry screen is still shown; once enter() returns, the table has replaced
  // it. The captured locals outlive the call, since enter() runs inside this test.
  on_shot_ = [&](pc::Machine& mm) {
    heading = band(mm, 80);
    prompt = band(mm, 144);
    field = band(mm, 160);
  };
  enter(25000, "TINTED CAB", true, "congratulations.png");
  EXPECT_GT(heading.lit, 0);
  EXPECT_EQ(heading.tinted, 0);
  EXPECT_GT(prompt.lit, 0);
  EXPECT_EQ(prompt.tinted, 0);
  EXPECT_GT(field.lit, 0);
  // Equal counts mean that every lit pixel of the field is tinted, not just some of them.
  EXPECT_EQ(field.tinted, field.lit);
}

TEST_F(HighScores, TableAnswersQuitOnlyForQ) {
  // clang-format off
  high_scores = table_of({{"CAPTAIN ZOOM", 20000}, {"SHOT TAKER", 12345}, {"WANDA WINGS", 10000}, {"OLD RUSTY", 5000},
                          {"LUCKY LOU", 2500}});
  // clang-format on
  const int64_t f0 = m().frames();
  // Taken one frame before Q goes down, while the table is still waiting for a key.
  shot_frame_ = f0 + 200;
  shot_name_ = "top_five.png";
  tap(f0 + 201, "Q");
  EXPECT_EQ(sky::show_high_scores(), sky::Answer::kQuit);
  // Counted from the present frame, because the first showing has already used up more than 200.
  tap(m().frames() + 200, "SPACE");
  EXPECT_EQ(sky::show_high_scores(), sky::Answer::kMenu);
}

TEST_F(HighScores, SavedTableLoadsOnANewMachineAndIsScrambledOnDisk) {
  // Covers a full 12-character name, an empty one, digits and a score of 0, whose six blanks must
  // survive the round trip as well.
  const HighScoreTable saved =
      table_of({{"ROUND TRIP", 654321}, {"Z9 Z9 Z9 Z9", 65432}, {"", 6543}, {"ABCDEFGHIJKL", 654}, {"0123456789", 0}});
  high_scores = saved;
  sky::save_high_scores();
  EXPECT_EQ(high_scores, saved);  // unscrambled in memory again
  const std::optional<Bytes> disk = read_file(file());
  ASSERT_TRUE(disk);
  EXPECT_EQ(*disk, scrambled(saved));
  // Guards against a mask that changes nothing, which the comparison above would let through.
  EXPECT_NE(*disk, Bytes(saved.bytes.begin(), saved.bytes.end()));
  // No file of this name may remain beside the table after a completed save.
  EXPECT_FALSE(fs::exists(dir_ / "BAM!.HI.new~"));

  boot(dir_);  // start_up loads the file
  EXPECT_EQ(high_scores, saved);
  // Puts a different table in memory first, so the last comparison can only hold if
  // load_high_scores really read the file.
  high_scores = sky::built_in_high_score_table();
  sky::load_high_scores();
  EXPECT_EQ(high_scores, saved);
}

TEST_F(HighScores, FilesThatCannotBeTakenWhole) {
  // Its scores are all below the built-in ones, so the two possible results of a load cannot be
  // mistaken for each other.
  const HighScoreTable custom = table_of({{"FROM FILE", 7}, {"B", 6}, {"C", 5}, {"D", 4}, {"E", 3}});
  const Bytes good = scrambled(custom);
  Bytes longer = good;
  // Makes a file of 147 bytes whose first 107 are the good table; the 40 after them must be
  // ignored.
  for (int i = 0; i < 40; ++i) longer.push_back(static_cast<uint8_t>(i * 37));
  Bytes garbage(107);
  // A fixed seed gives the same garbage on every run, so a failure can be repeated.
  std::mt19937 rng(7);
  for (uint8_t& b : garbage) b = static_cast<uint8_t>(rng());
  HighScoreTable garbage_table;
  // Content of the right length is taken as it is, whatever it says, so the expected table is
  // simply the garbage with the mask removed.
  for (size_t i = 0; i < 107; ++i) garbage_table.bytes[i] = garbage[i] ^ sky::kHighScoreMask;
  // No end byte anywhere, and only bytes without a glyph or with a control meaning.
  HighScoreTable no_end;
  for (size_t i = 0; i < 107; ++i) no_end.bytes[i] = i % 3 == 0 ? 0xFE : i % 3 == 1 ? 0x7F : 0xC3;
  const Bytes no_end_file = scrambled(no_end);

  struct Case {
    const char* what;
    std::optional<Bytes> content;  // none: no file; a directory when `directory`
    bool directory;
    HighScoreTable expect;
  };
  const HighScoreTable built_in = sky::built_in_high_score_table();
  const Case cases[] = {
      {"missing", std::nullopt, false, built_in},
      {"empty", Bytes{}, false, built_in},
      {"short", Bytes(good.begin(), good.begin() + 50), false, built_in},
      {"one byte short", Bytes(good.begin(), good.begin() + 106), false, built_in},
      {"whole", good, false, custom},
      {"over-long", longer, false, custom},
      {"garbage", garbage, false, garbage_table},
      {"no end byte", no_end_file, false, no_end},
      {"unreadable (a directory)", std::nullopt, true, built_in},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // remove_all also clears a directory, in case one stands under the file's name.
    fs::remove_all(file());
    if (c.content) write_file(file(), *c.content);
    if (c.directory) fs::create_directories(file());
    // More loads than the DOS has handles: every open is closed again.
    for (int i = 0; i < 25; ++i) {
      // Reset before every load, so a result left by the previous round cannot pass for a new one.
      high_scores = table_of(kBuiltInScores);
      sky::load_high_scores();
      ASSERT_EQ(high_scores, c.expect);
    }
    // Whatever was read is shown, and the program goes on.
    shot_frame_ = m().frames() + 199;
    shot_name_ = std::string("top_five_") + c.what + ".png";
    // Turns the case's description into a plain file name: "one byte short" gives
    // top_five_one_byte_short.png. The cast to unsigned char is needed because isalnum is
    // undefined for negative values.
    std::replace_if(
        shot_name_.begin(), shot_name_.end(),
        [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)) && ch != '.'; }, '_');
    tap(m().frames() + 200, "SPACE");
    EXPECT_EQ(sky::show_high_scores(), sky::Answer::kMenu);
    // A directory under the name cannot be overwritten, so that case skips the save. In the others
    // the result must equal `good` exactly, which for the over-long file means that its extra 40
    // bytes are gone.
    if (!c.directory) {
      high_scores = custom;
      sky::save_high_scores();
      EXPECT_EQ(read_file(file()), good);
    }
  }
}

TEST_F(HighScores, SaveWhereNothingCanBeWrittenKeepsTheTableAndGoesOn) {
  struct Case {
    const char* what;
    bool missing_directory;  // else the file's name is taken by a directory
  };
  for (const Case c : {Case{"directory does not exist", true}, Case{"name taken by a directory", false}}) {
    SCOPED_TRACE(c.what);
    // Neither "not" nor "there" is created, so every open under this path fails; the other case
    // uses the normal directory with the name blocked.
    const fs::path where = c.missing_directory ? dir_ / "not" / "there" : dir_;
    fs::remove_all(file());
    if (!c.missing_directory) fs::create_directories(file());
    boot(where);
    EXPECT_EQ(high_scores, sky::built_in_high_score_table());
    // 15000 falls between 20000 and 10000, hence index 1 below. The step tries to save by itself,
    // and the later save_high_scores repeats the attempt directly.
    enter(15000, "NO DISK");
    EXPECT_EQ(game.score, 0u);
    EXPECT_EQ(high_scores.name_text(1), "NO DISK     ");
    EXPECT_EQ(high_scores.score_text(1), " 15000");
    const HighScoreTable kept = high_scores;
    sky::save_high_scores();
    EXPECT_EQ(high_scores, kept);
    if (c.missing_directory)
      EXPECT_FALSE(fs::exists(where));
    else
      EXPECT_TRUE(fs::is_directory(file()));
    EXPECT_FALSE(fs::exists(dir_ / "BAM!.HI.new~"));
  }
}

// The steps of a save (scrambled table, create, write) stopped before the close.
class InterruptedSave : public HighScores {
 protected:
  // Leaves the handle open with all 107 bytes written, so the caller decides how the save ends. It
  // returns void because the ASSERT macros need that; a failed one leaves only this function, not
  // the calling test.
  void begin_save(const HighScoreTable& t) {
    const pc::DosResult h = m().dos().create(sky::kHighScoreFile);
    ASSERT_TRUE(h.ok());
    const Bytes b = scrambled(t);
    const pc::DosResult w = m().dos().write(h.value, b);
    ASSERT_TRUE(w.ok());
    ASSERT_EQ(w.value, 107);
  }
};

TEST_F(InterruptedSave, LeavesTheOldFile) {
  const HighScoreTable old_table = table_of({{"OLD", 5}, {"OLD", 4}, {"OLD", 3}, {"OLD", 2}, {"OLD", 1}});
  const HighScoreTable new_table = table_of({{"NEW", 50}, {"NEW", 40}, {"NEW", 30}, {"NEW", 20}, {"NEW", 10}});
  const char* ways[] = {"machine destroyed", "process exit", "process killed"};
  for (const char* way : ways) {
    SCOPED_TRACE(way);
    high_scores = old_table;
    sky::save_high_scores();
    // Without the old table on disk first, the check after the interruption would prove nothing.
    ASSERT_EQ(read_file(file()), scrambled(old_table));
    const std::string w = way;
    if (w == "machine destroyed") {
      begin_save(new_table);
      // Starting a new machine replaces the one that still holds the open handle.
      boot(dir_);
    } else if (w == "process exit") {
      begin_save(new_table);
      // The DOS exit call leaves by throwing ProcessExit, so it has to be caught here for the test
      // to go on to the next boot.
      EXPECT_THROW(m().dos().exit(0), pc::ProcessExit);
      boot(dir_);
    } else {
      // The child inherits the machine and its directory. SIGKILL ends it without running
      // destructors or exit handlers, so nothing can tidy up the half-done save.
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        begin_save(new_table);
        // Code 2 marks a save that could not be started, which the signal check in the parent
        // reports as a failure. _exit also keeps the child from running the fixture's teardown,
        // which would delete the directory the parent still uses.
        if (::testing::Test::HasFatalFailure()) ::_exit(2);
        ::kill(::getpid(), SIGKILL);
        ::_exit(1);
      }
      int status = 0;
      // Waits for the child to be gone before the file is looked at, so the two processes do not
      // overlap.
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
      boot(dir_);
    }
    EXPECT_EQ(read_file(file()), scrambled(old_table));
    EXPECT_EQ(high_scores, old_table);  // loaded at start-up
    // The next save still goes through.
    high_scores = new_table;
    // Leftovers of the interrupted save must neither block this one nor remain after it.
    sky::save_high_scores();
    EXPECT_EQ(read_file(file()), scrambled(new_table));
    EXPECT_FALSE(fs::exists(dir_ / "BAM!.HI.new~"));
  }
}

// The whole program: a table saved by one run is loaded and shown by the next.
TEST(HighScoreProgram, NextRunShowsTheSavedTable) {
  // This test runs without the fixture, since the program starts its own machine here; it
  // therefore makes and removes its own directory.
  const fs::path dir = fs::temp_directory_path() / ("skyfare_hs_run_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const HighScoreTable saved = table_of({{"NEXT RUN", 777777},
                                         {"CAPTAIN ZOOM", 20000},
                                         {"WANDA WINGS", 10000},
                                         {"OLD RUSTY", 5000},
                                         {"LUCKY LOU", 2500}});
  write_file(dir / "BAM!.HI", scrambled(saved));

  // Through the attract sequences to the "TOP FIVE" screen.
  auto run = [](const fs::path& dos_dir, const char* shot) {
    host::HeadlessOptions opt;
    opt.dos_directory = dos_dir;
    // Ends the run even if the table never comes up; the scene count below then fails instead of
    // the test hanging.
    opt.frame_limit = 3000;
    std::vector<uint32_t> top(320 * 200);
    sky::Screen last_screen = sky::Screen::kStartUp;
    int scene = 0;
    int64_t since = 0;
    opt.on_frame = [&](pc::Machine& m, int64_t frame) {
      // ESC past the start-up pictures, then a key in each attract scene.
      if (frame == 100) m.queue_scancodes(press("ESC"));
      if (frame == 102) m.queue_scancodes(release("ESC"));
      const sky::Screen now = game.screen;
      // Counts each change of screen except those into a start-up picture. The first screen is no
      // change either, as last_screen begins at kStartUp, so the first scene after the pictures is
      // number 1.
      if (now != last_screen && now != sky::Screen::kStartupPicture) {
        ++scene;  // logo scene, credits, title scene, the table
        since = frame;
      }
      last_screen = now;
      // Timed from the start of the scene and not from the start of the run, so the length of
      // earlier scenes does not matter.
      if (scene >= 1 && scene <= 3 && frame == since + 150) m.queue_scancodes(press("SPACE"));
      if (scene >= 1 && scene <= 3 && frame == since + 152) m.queue_scancodes(release("SPACE"));
      // By 150 frames into the fourth scene the table is up; the picture is copied before the stop
      // is requested.
      if (scene == 4 && frame == since + 150) {
        m.vga().scan_out(top.data());
        maybe_shot(m, shot);
        m.request_stop();
      }
    };
    const host::HeadlessResult r = host::run_headless(opt, sky::program_entry, sky::exit_program);
    // The run must end by the stop request, not by the program leaving on its own.
    EXPECT_FALSE(r.exited);
    EXPECT_EQ(scene, 4);
    EXPECT_EQ(last_screen, sky::Screen::kHighScores) << sky::screen_name(last_screen);
    return top;
  };
  const std::vector<uint32_t> with_file = run(dir, "top_five_next_run.png");
  EXPECT_EQ(high_scores, saved);
  // This directory is not created by the test and holds no table, so the program falls back on its
  // built-in one.
  const std::vector<uint32_t> without = run(dir / "empty", "top_five_built_in.png");
  EXPECT_EQ(high_scores, sky::built_in_high_score_table());

  // The heading is the same; the first and last entries' rows are not.
  auto rows_equal = [&](int y0, int y1) {
    // Compares the rows from y0 up to but not including y1, pixel by pixel: 80 to 96 is 16 rows of
    // 320, or 5120 pixels.
    return std::equal(with_file.begin() + y0 * 320, with_file.begin() + y1 * 320, without.begin() + y0 * 320);
  };
  EXPECT_TRUE(rows_equal(80, 96));
  EXPECT_FALSE(rows_equal(104, 120));
  EXPECT_FALSE(rows_equal(168, 184));  // LUCKY LOU moved from entry 4 to 5
  fs::remove_all(dir);
}

}  // namespace
