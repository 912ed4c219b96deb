/*
 * Keeps the best-score table in memory, on disk and on screen, and takes the player's name when a
 * score earns a place. One byte array serves all three uses, so entries are moved and filled in
 * place and their line ends must survive. A score becomes fixed-width text first, and that text is
 * used both to rank it and to fill the entry. After a new entry the table is saved and then shown.
 */
#include "frontend/high_scores.h"

#include <algorithm>
#include <cstring>

#include "assets/assets.h"
#include "display/text.h"
#include "display/timing.h"
#include "display/video.h"
#include "frontend/frontend.h"
#include "frontend/text_field.h"
#include "input/key_wait.h"
#include "input/keyboard.h"
#include "runtime/runtime.h"
#include "sound/sound.h"
#include "state/game_state.h"

namespace sky {

namespace {

constexpr uint32_t kBestScore = 999999;
constexpr int16_t kTextRow = 80;
constexpr int16_t kNameRow = 160;
constexpr uint16_t kNameWaterRow = 159;
constexpr uint16_t kShowFrames = 1400;
constexpr uint16_t kSettleFrames = 40;
constexpr std::string_view kNoName = "INCOGNITUS  ";

// N must be at least the total length of the parts. Bytes after the last part stay zero, which the
// congratulations text relies on for its final byte.
template <size_t N>
constexpr std::array<uint8_t, N> text_bytes(std::initializer_list<std::string_view> parts) {
  std::array<uint8_t, N> out{};
  size_t n = 0;
  for (std::string_view p : parts)
    for (char c : p) out[n++] = u8(c);
  return out;
}

constexpr std::string_view kCentre = "\xFE";
constexpr std::string_view kLine = "\x0D";

// XOR with a fixed mask is its own inverse, so the same call encodes the table for the file and
// decodes it again.
void scramble(std::span<uint8_t> bytes) {
  for (uint8_t& b : bytes) b ^= kHighScoreMask;
}

}  // namespace

// The text before the name field must add up to exactly 74 bytes. Rewording the message means
// adjusting kCongratulationsSize, or the typed name lands on the wrong bytes.
static_assert(kNameFieldOffset == 74);

std::array<uint8_t, kCongratulationsSize> congratulations_text = text_bytes<kCongratulationsSize>({
    kCentre, "CONGRATULATIONS", kLine, kCentre, "YOU ARE ONE OF THE", kLine, kCentre, "FIVE BEST CABBIES", kLine, kLine,
    "ENTER YOUR NAME:", kLine,
    "            ",  // the name field; the array's last byte ends the text
});

HighScoreTable built_in_high_score_table() {
  HighScoreTable t;
  const auto src = assets::built_in_high_scores.bytes();
  std::copy_n(src.begin(), std::min(src.size(), t.bytes.size()), t.bytes.begin());
  return t;
}

HighScoreTable high_scores = built_in_high_score_table();

void reset_high_scores() { high_scores = built_in_high_score_table(); }

// Digits are filled from the right, then leading zeros are blanked: 1250 becomes "001250" and then
// two blanks followed by "1250". A score of 0 loses all its digits.
ScoreText make_score_text(uint32_t score) {
  // Scores stay below a million; a larger count shows as the best six digits can.
  score = std::min(score, kBestScore);
  ScoreText t{};
  for (int i = kHighScoreScoreSize - 1; i >= 0; --i) {
    t[static_cast<size_t>(i)] = u8('0' + score % 10);
    score /= 10;
  }
  for (uint8_t& c : t) {
    if (c != '0') break;
    c = ' ';
  }
  return t;
}

// Entries are tried from the best down, and the first one that the new score equals or beats gives
// the place. With scores 900, 500, 500, a new 500 gets place 1 and pushes both older ones down.
std::optional<int> high_score_place(const HighScoreTable& table, const ScoreText& text) {
  // Byte order: a blank sorts below a digit, so right-aligned fields compare as numbers.
  for (int p = 0; p < kHighScoreEntries; ++p) {
    const uint8_t* entry = table.bytes.data() + p * kHighScoreEntrySize + kHighScoreScoreOffset;
    if (std::memcmp(text.data(), entry, text.size()) >= 0) return p;
  }
  return std::nullopt;
}

TopFiveText top_five_text(const HighScoreTable& table) {
  TopFiveText t{};
  const auto heading = text_bytes<kTopFiveHeadingSize>({kCentre, "TOP FIVE", kLine, "\xFD"});
  std::copy(heading.begin(), heading.end(), t.begin());
  std::copy(table.bytes.begin(), table.bytes.end(), t.begin() + kTopFiveHeadingSize);
  // Stops the drawing even if the table's own bytes hold no end mark.
  t.back() = assets::text_code::kEnd;
  return t;
}

void load_high_scores() {
  // At start-up the table is the built-in one; a file replaces it only when
  // all of its bytes could be read.
  reset_high_scores();
  auto& dos = machine().dos();
  const pc::DosResult opened = dos.open(kHighScoreFile, 0);
  if (!opened.ok()) return;
  // The file is read into a local copy, so a missing, unreadable or short file leaves the built-in
  // table in place. Only the length is checked, not the contents.
  HighScoreTable read;
  const pc::DosResult r = dos.read(opened.value, read.bytes);
  dos.close(opened.value);
  if (!r.ok() || r.value != read.bytes.size()) return;
  scramble(read.bytes);
  high_scores = read;
}

void save_high_scores() {
  scramble(high_scores.bytes);
  // The table is unscrambled again however the save ends.
  struct Unscramble {
    ~Unscramble() { scramble(high_scores.bytes); }
  } unscramble;
  auto& dos = machine().dos();
  const pc::DosResult created = dos.create(kHighScoreFile);
  if (!created.ok()) return;
  // A failed write makes the close keep the old file.
  dos.write(created.value, high_scores.bytes);
  dos.close(created.value);
}

Answer show_high_scores() {
  game.screen = Screen::kHighScores;
  game.water_row = 200;
  wait_frames(kSettleFrames);
  clear_video_memory();
  draw_logo();
  const TopFiveText text = top_five_text(high_scores);
  draw_text(text.data(), kTextRow);
  flip_pages();
  fade_in();
  const WaitResult w = wait_key_or_timeout(kShowFrames);
  fade_out();
  // Q answers kQuit whether it was pressed or released. Everything else leads to the menu, so this
  // screen never answers kGoOn.
  return (w.code & 0x7F) == scan::kQ ? Answer::kQuit : Answer::kMenu;
}

void enter_high_score() {
  const ScoreText text = make_score_text(game.score);
  const std::optional<int> place = high_score_place(high_scores, text);
  if (place) {
    const int p = *place;
    // Works from the bottom up so that no entry is overwritten before it has been copied. For
    // place 2, entry 3 goes to 4, then 2 to 3, and the old last entry is lost. Until the name is
    // stored below, entry p still holds its former owner's name.
    for (int i = kHighScoreEntries - 2; i >= p; --i) {
      uint8_t* from = high_scores.bytes.data() + i * kHighScoreEntrySize;
      std::copy_n(from, kHighScoreMoveSize, from + kHighScoreEntrySize);
    }
    std::copy(text.begin(), text.end(), high_scores.score(p).begin());

    stop_sound(kMusicFadeSteps);
    play_music(ending_music, 0, kMusicVolume);
    // The text field reads characters through the BIOS, so the program's own keyboard handler has
    // to be out until the name is finished.
    remove_keyboard_handler();
    // The field is a window into the congratulations text itself, so blanking it before the
    // drawing keeps a name typed earlier from showing.
    const std::span<uint8_t> field(congratulations_text.data() + kNameFieldOffset, kHighScoreNameSize);
    std::fill(field.begin(), field.end(), ' ');

    game.screen = Screen::kNameEntry;
    game.water_row = kNameWaterRow;
    wait_frames(kSettleFrames);
    clear_video_memory();
    draw_logo();
    draw_text(congratulations_text.data(), kTextRow);
    save_background();
    flip_pages();
    restore_background();
    fade_in();

    const std::span<char> chars(reinterpret_cast<char*>(field.data()), field.size());
    const uint8_t typed = edit_text_field(chars, {kNameRow, true, true});
    // The count includes typed blanks, so a name of spaces only is kept as it is. The substitute
    // is 12 characters long and fills the whole field.
    if (typed == 0) std::copy(kNoName.begin(), kNoName.end(), chars.begin());

    std::copy(field.begin(), field.end(), high_scores.name(p).begin());
    install_keyboard_handler();
    fade_out();
    save_high_scores();
    show_high_scores();  // a Q here does not end the program
  }
  // Cleared whether or not the score made the table.
  game.score = 0;
}

}  // namespace sky
