// The program's spine, run headless from its entry with scripted keys.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "frame/program.h"
#include "frontend/frontend.h"
#include "host/headless/headless_host.h"
#include "host/headless/script.h"
#include "state/game_state.h"

namespace {

using sky::Screen;

struct ProgramRun {
  host::HeadlessResult result;
  std::vector<Screen> screen;  // by frame, index 0 unused
  std::vector<uint16_t> line_compare;
  sky::GameState final_state;
};

ProgramRun run(const std::string& script, int64_t frames) {
  host::HeadlessOptions opt;
  opt.frame_limit = frames;
  std::istringstream in(script);
  std::string error;
  EXPECT_TRUE(host::parse_script(in, opt.script, error)) << error;
  ProgramRun r;
  r.screen.push_back(Screen::kStartUp);
  r.line_compare.push_back(0);
  opt.on_frame = [&r](pc::Machine& m, int64_t) {
    r.screen.push_back(sky::game.screen);
    r.line_compare.push_back(m.vga().line_compare());
  };
  r.result = host::run_headless(opt, sky::program_entry, sky::exit_program);
  r.final_state = sky::game;
  return r;
}

// First frame at or after `from` that shows `screen`; -1 when none.
int64_t first_frame_on(const ProgramRun& r, Screen screen, int64_t from = 1) {
  for (size_t f = static_cast<size_t>(from); f < r.screen.size(); ++f) {
    if (r.screen[f] == screen) return static_cast<int64_t>(f);
  }
  return -1;
}

// Keys that bring the program from the first start-up picture to the menu:
// ESC skips the pictures, ESC in the logo scene goes to the menu.
const char* kToMenu =
    "100 down ESC\n"
    "101 up ESC\n"
    "400 down ESC\n";

// The input script's numbers: frames, bytes, stick positions and buttons, each
// the whole word and within its range.
TEST(InputScript, NumbersAreWholeWordsWithinTheirRange) {
  struct Case {
    const char* line;
    const char* error;  // "" when the line is good
  };
  const Case cases[] = {
      {"0 byte 0x1C 28 0xff", ""},
      {"12 joy A -1 0.5 3", ""},
      {"12 joy B .25 -0.75 0", ""},
      {"-1 down F1", "line 1: expected a frame number, got '-1'"},
      {"1x down F1", "line 1: expected a frame number, got '1x'"},
      {"5 byte 256", "line 1: bad byte '256'"},
      {"5 byte 0x100", "line 1: bad byte '0x100'"},
      {"5 byte 0x", "line 1: bad byte '0x'"},
      {"5 byte 1c", "line 1: bad byte '1c'"},
      {"5 joy A 1.5 0 0", "line 1: stick position must lie within -1.0 and 1.0"},
      {"5 joy A nan 0 0", "line 1: stick position must lie within -1.0 and 1.0"},
      {"5 joy A 0 0.5x 0", "line 1: stick position must lie within -1.0 and 1.0"},
      {"5 joy A 0 1e-1 0", "line 1: stick position must lie within -1.0 and 1.0"},
      {"5 joy A 0 0 4", "line 1: buttons must be 0 to 3"},
      {"5 joy A 0 0 1.0", "line 1: buttons must be 0 to 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::istringstream in(c.line);
    host::Script script;
    std::string error;
    EXPECT_EQ(host::parse_script(in, script, error), *c.error == 0);
    EXPECT_EQ(error, c.error);
  }
  std::istringstream in("0 byte 0x1C 28 0xff\n12 joy B .25 -0.75 2\n");
  host::Script script;
  std::string error;
  ASSERT_TRUE(host::parse_script(in, script, error)) << error;
  ASSERT_EQ(script.events.size(), 2u);
  EXPECT_EQ(script.events[0].bytes, (std::vector<uint8_t>{0x1C, 28, 0xFF}));
  EXPECT_EQ(script.events[1].frame, 12);
  EXPECT_EQ(script.events[1].stick, 1);
  EXPECT_EQ(script.events[1].state.x, 0.25);
  EXPECT_EQ(script.events[1].state.y, -0.75);
  EXPECT_EQ(script.events[1].state.buttons, 2);
}

TEST(StartupPictures, QuitDuringFirstPictureEndsWithoutTheOthers) {
  const ProgramRun r = run("100 down Q\n", 5000);
  EXPECT_TRUE(r.result.exited);
  // Only the first picture's fade-out follows the key; the play layout never comes.
  EXPECT_LE(r.result.frames, 100 + 66);
  EXPECT_EQ(r.line_compare.back(), 399);
}

TEST(StartupPictures, EscapeSkipsTheRestAndGoesOnToTheMenuFlow) {
  const ProgramRun r = run("100 down ESC\n", 400);
  EXPECT_FALSE(r.result.exited);
  // Right after the first picture's fade-out, the play layout is in force.
  EXPECT_EQ(r.line_compare[260], 383);
  EXPECT_GE(first_frame_on(r, Screen::kLogoScene), 1);
}

TEST(StartupPictures, ReleaseOfEscapeAlsoSkips) {
  // ESC held from before the program started; its release ends the first picture.
  const ProgramRun r = run("0 down ESC\n100 up ESC\n", 400);
  EXPECT_EQ(r.line_compare[260], 383);
}

TEST(StartupPictures, OtherKeysShowTheNextPicture) {
  const ProgramRun r = run("100 down SPACE\n", 400);
  // The second picture is up, still in the picture layout.
  EXPECT_EQ(r.line_compare[300], 399);
}

TEST(StartupPictures, AllFourTimeOutIntoTheAttractSequences) {
  const ProgramRun r = run("", 2000);
  const int64_t logo = first_frame_on(r, Screen::kLogoScene);
  // Four pictures: fades of 65 frames around waits of 280, 280, 140 and 420.
  EXPECT_GT(logo, 8 + 4 * 130 + 280 + 280 + 140 + 420);
  EXPECT_LT(logo, 8 + 4 * 132 + 280 + 280 + 140 + 420 + 60);
}

TEST(TopLevelLoop, MenuQuitLeavesThroughTheExitPath) {
  const ProgramRun r = run(std::string(kToMenu) + "900 down Q\n", 3000);
  ASSERT_GE(first_frame_on(r, Screen::kMenu), 1);
  EXPECT_TRUE(r.result.exited);
  EXPECT_EQ(r.result.exit_status, 0);
}

TEST(TopLevelLoop, IdleMenuStartsTheAttractSequences) {
  const ProgramRun r = run(kToMenu, 4000);
  const int64_t menu = first_frame_on(r, Screen::kMenu);
  ASSERT_GE(menu, 1);
  const int64_t attract = first_frame_on(r, Screen::kLogoScene, menu);
  ASSERT_GE(attract, 1);
  // Settle wait, fade-in, the idle count, fade-out, and the scene's set-up.
  EXPECT_GE(attract - menu, 40 + 65 + 2100 + 65);
  EXPECT_LE(attract - menu, 40 + 65 + 2100 + 65 + 20);
}

TEST(TopLevelLoop, ReleaseRestartsTheIdleCountWithoutRepeatingTheCommand) {
  const std::string keys = std::string(kToMenu) + "900 down F3\n1900 up F3\n";
  const ProgramRun r = run(keys, 5000);
  const int64_t menu = first_frame_on(r, Screen::kMenu);
  const int64_t attract = first_frame_on(r, Screen::kLogoScene, menu);
  ASSERT_GE(attract, 1);
  // The count restarted at the release.
  EXPECT_GE(attract, 1900 + 2100 + 65);
  EXPECT_LE(attract, 1900 + 2100 + 65 + 20);
  EXPECT_EQ(r.final_state.difficulty, 2);
}

TEST(TopLevelLoop, MenuOptionKeys) {
  struct Case {
    const char* keys;
    uint16_t difficulty;
    uint16_t player_count;
  };
  const Case cases[] = {
      {"900 down F3\n", 2, 1},
      {"900 down F3\n901 up F3\n910 down F3\n911 up F3\n", 0, 1},
      {"900 down F3\n901 up F3\n910 down F3\n911 up F3\n920 down F3\n", 1, 1},
      {"900 down F4\n", 1, 2},
      {"900 down F4\n901 up F4\n910 down F4\n", 1, 1},
  };
  for (const Case& c : cases) {
    const ProgramRun r = run(std::string(kToMenu) + c.keys, 1200);
    EXPECT_EQ(r.final_state.difficulty, c.difficulty) << c.keys;
    EXPECT_EQ(r.final_state.player_count, c.player_count) << c.keys;
  }
}

TEST(TopLevelLoop, AttractKeyCRestartsTheSequences) {
  const ProgramRun r = run(std::string(kToMenu) + "900 down C\n", 1300);
  const int64_t menu = first_frame_on(r, Screen::kMenu);
  const int64_t attract = first_frame_on(r, Screen::kLogoScene, menu);
  ASSERT_GE(attract, 1);
  EXPECT_LE(attract, 900 + 65 + 20);
}

TEST(TopLevelLoop, QuitInAnAttractSequenceEnds) {
  const ProgramRun r = run("100 down ESC\n101 up ESC\n400 down Q\n", 2000);
  EXPECT_TRUE(r.result.exited);
  EXPECT_EQ(first_frame_on(r, Screen::kMenu), -1);
}

TEST(TopLevelLoop, AbandonedGameShowsTheOutcomeAndReturnsToTheAttractSequences) {
  // F1 starts a game; ESC in its round abandons it.
  const std::string keys = std::string(kToMenu) +
                           "900 down F1\n901 up F1\n"
                           "1100 down SPACE\n"  // ends the start-of-game scene
                           "1300 down ENTER\n"  // leaves the level intro
                           "1500 down ESC\n";
  const ProgramRun r = run(keys, 4000);
  // ESC set the lives to 0; the lost round then wraps them to 255, which ends the game.
  EXPECT_EQ(r.final_state.lives, 255);
  EXPECT_EQ(r.final_state.level_index, 0);
  // After the outcome screen the attract sequences run again.
  const int64_t outcome = first_frame_on(r, Screen::kGameOver, 1500);
  ASSERT_GE(outcome, 1);
  EXPECT_GE(first_frame_on(r, Screen::kLogoScene, outcome), outcome + 700);
}

TEST(TopLevelLoop, PasswordTypedOnTheMenu) {
  const std::string keys = std::string(kToMenu) +
                           "900 down F2\n901 up F2\n"
                           "910 type abc12\n"
                           "930 down ENTER\n931 up ENTER\n";
  const ProgramRun r = run(keys, 1200);
  EXPECT_EQ(std::string(r.final_state.typed_password.data(), 20), "ABC12               ");
}

TEST(TopLevelLoop, EmptyPasswordBecomesNone) {
  const std::string keys = std::string(kToMenu) +
                           "900 down F2\n901 up F2\n"
                           "910 type x\n"
                           "915 down BACKSPACE\n916 up BACKSPACE\n"
                           "920 down ENTER\n921 up ENTER\n";
  const ProgramRun r = run(keys, 1200);
  EXPECT_EQ(std::string(r.final_state.typed_password.data(), 20), "NONE                ");
}

}  // namespace

namespace {

// Into level 1 from the first start-up picture: the menu, F1, past the
// start-of-game scene and the level intro (which comes up only after the menu
// music has faded out, about 1.8 s, by frame 1370).
const char* kIntoLevel =
    "100 down ESC\n101 up ESC\n400 down ESC\n401 up ESC\n"
    "900 down F1\n901 up F1\n1100 down SPACE\n1101 up SPACE\n1450 down SPACE\n1451 up SPACE\n";

struct PlayTrace {
  std::vector<uint8_t> lives;
  std::vector<int16_t> fuel;
  std::vector<int16_t> cab_y;
  host::HeadlessResult result;
};

PlayTrace play(const std::string& keys, int64_t frames) {
  host::HeadlessOptions opt;
  opt.frame_limit = frames;
  std::istringstream in(std::string(kIntoLevel) + keys);
  std::string error;
  EXPECT_TRUE(host::parse_script(in, opt.script, error)) << error;
  PlayTrace t;
  t.lives.push_back(0);
  t.fuel.push_back(0);
  t.cab_y.push_back(0);
  opt.on_frame = [&t](pc::Machine&, int64_t) {
    t.lives.push_back(sky::game.lives);
    t.fuel.push_back(sky::game.fuel);
    t.cab_y.push_back(sky::game.cabs[0].y);
  };
  t.result = host::run_headless(opt, sky::program_entry, sky::exit_program);
  return t;
}

TEST(Play, AFallingCabCrashesAndTheLevelRestartsWithFullFuel) {
  const PlayTrace t = play("", 2550);
  // The first lost life comes with a restart: fuel full again, three lives become two.
  int64_t lost = -1;
  for (size_t f = 1550; f < t.lives.size(); ++f) {
    if (t.lives[f] == 2 && t.lives[f - 1] == 3) {
      lost = static_cast<int64_t>(f);
      break;
    }
  }
  ASSERT_GT(lost, 0) << "no life was lost";
  EXPECT_LT(t.fuel[lost - 1], 23099) << "fuel was spent while flying";
  EXPECT_EQ(t.fuel[lost + 1], 23099) << "the rebuilt level starts with a full tank";
}

TEST(Play, PauseFreezesTheRoundUntilAKeyIsPressedAndReleased) {
  const PlayTrace t = play("1600 down P\n1601 up P\n1750 down SPACE\n1751 up SPACE\n", 1850);
  // From the pause to the key's release nothing moves and no fuel is spent.
  for (int64_t f = 1605; f < 1748; ++f) {
    EXPECT_EQ(t.cab_y[f], t.cab_y[1605]) << f;
    EXPECT_EQ(t.fuel[f], t.fuel[1605]) << f;
  }
  EXPECT_NE(t.cab_y[1840], t.cab_y[1605]) << "moving again after the key";
}

}  // namespace

namespace {

// A password typed on the menu starts the game at its level, in the list of the
// mode chosen; the intro then shows that level's number.
TEST(Play, TypedPasswordStartsItsLevel) {
  sky::reset_program_state();
  struct Case {
    uint16_t players;
    uint16_t password_players;  // the list the typed password comes from
    bool last;                  // the list's last level, else its first
    uint16_t expect;            // index of the level that starts
  };
  const uint16_t one_last = static_cast<uint16_t>(sky::game.level_count[0] - 1);
  const uint16_t team_last = static_cast<uint16_t>(sky::game.level_count[1] - 1);
  for (const Case c :
       {Case{1, 1, true, one_last}, Case{2, 2, true, team_last}, Case{1, 1, false, 0}, Case{2, 1, true, 0}}) {
    const uint16_t index = c.last ? (c.password_players == 1 ? one_last : team_last) : 0;
    std::string word(reinterpret_cast<const char*>(sky::password_of(c.password_players, index)));
    for (char& ch : word) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const std::string keys = std::string(kToMenu) + (c.players == 2 ? "800 down F4\n801 up F4\n" : "") +
                             "900 down F2\n901 up F2\n910 type " + word +
                             "\n960 down ENTER\n961 up ENTER\n"
                             "1000 down F1\n1001 up F1\n1200 down SPACE\n1201 up SPACE\n";
    host::HeadlessOptions opt;
    opt.frame_limit = 1500;
    std::istringstream in(keys);
    std::string error;
    ASSERT_TRUE(host::parse_script(in, opt.script, error)) << error;
    int64_t intro_frames = 0;
    uint16_t level_at_intro = 0xFFFF;
    opt.on_frame = [&](pc::Machine&, int64_t) {
      if (sky::game.screen == Screen::kLevelIntro && sky::game.player_count == c.players) {
        ++intro_frames;
        level_at_intro = sky::game.level_index;
      }
    };
    host::run_headless(opt, sky::program_entry, sky::exit_program);
    EXPECT_GT(intro_frames, 100) << word;
    EXPECT_EQ(level_at_intro, c.expect) << word << " in mode " << c.players;
  }
}

}  // namespace

namespace {

std::string names(const std::vector<Screen>& screens) {
  std::string s;
  for (Screen x : screens) s += std::string(s.empty() ? "" : ", ") + sky::screen_name(x);
  return s;
}

// Each screen says it is up, from its start to the start of the next, however
// the keys lead there. A run ends when it has gone through as many screens as
// its case expects.
TEST(Screens, EachScreenReportsItselfWhileItIsUp) {
  sky::reset_program_state();
  std::string last_password(reinterpret_cast<const char*>(sky::password_of(1, sky::game.level_count[0] - 1)));
  for (char& ch : last_password) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  const std::string to_menu = std::string(kToMenu) + "401 up ESC\n";
  // F1, SPACE ends the start-of-game scene, SPACE leaves the intro: the round is up by frame 1650.
  const std::string into_game =
      "1000 down F1\n1001 up F1\n1200 down SPACE\n1201 up SPACE\n1550 down SPACE\n1551 up SPACE\n";
  // In the round's first frame from 1650 on: the score goes into the table, and the level may be done.
  enum class Poke { kNone, kBestScore, kLevelDoneAndBestScore };
  struct Case {
    const char* what;
    std::string keys;
    Poke poke;
    std::vector<Screen> expect;
  };
  using S = Screen;
  const Case cases[] = {
      {"the attract sequences, each left with SPACE",
       "100 down ESC\n101 up ESC\n400 down SPACE\n402 up SPACE\n700 down SPACE\n702 up SPACE\n"
       "1000 down SPACE\n1002 up SPACE\n",
       Poke::kNone,
       {S::kStartUp, S::kStartupPicture, S::kLogoScene, S::kCredits, S::kTitleScene, S::kHighScores}},
      {"the pictures and the table time out",
       "2600 down SPACE\n2602 up SPACE\n3000 down SPACE\n3002 up SPACE\n",
       Poke::kNone,
       {S::kStartUp, S::kStartupPicture, S::kLogoScene, S::kCredits, S::kTitleScene, S::kHighScores, S::kMenu}},
      {"the menu, the password entry and the control options",
       to_menu + "900 down F2\n901 up F2\n910 type ab\n930 down ENTER\n931 up ENTER\n"
                 "1000 down F5\n1001 up F5\n1300 down ESC\n1301 up ESC\n1500 down C\n1501 up C\n",
       Poke::kNone,
       {S::kStartUp, S::kStartupPicture, S::kLogoScene, S::kMenu, S::kPasswordEntry, S::kMenu, S::kControlOptions,
        S::kMenu, S::kLogoScene}},
      {"a game paused, then given up",
       to_menu + into_game + "1700 down P\n1701 up P\n1800 down SPACE\n1801 up SPACE\n1850 down ESC\n1851 up ESC\n",
       Poke::kNone,
       {S::kStartUp, S::kStartupPicture, S::kLogoScene, S::kMenu, S::kStartOfGameScene, S::kLevelIntro, S::kRound,
        S::kPause, S::kRound, S::kGameOver, S::kLogoScene}},
      {"a game given up with a best score",
       to_menu + into_game + "1700 down ESC\n1701 up ESC\n",
       Poke::kBestScore,
       {S::kStartUp, S::kStartupPicture, S::kLogoScene, S::kMenu, S::kStartOfGameScene, S::kLevelIntro, S::kRound,
        S::kGameOver, S::kNameEntry}},
      {"the last level completed",
       to_menu + "900 down F2\n901 up F2\n910 type " + last_password + "\n960 down ENTER\n961 up ENTER\n" + into_game,
       Poke::kLevelDoneAndBestScore,
       {S::kStartUp, S::kStartupPicture, S::kLogoScene, S::kMenu, S::kPasswordEntry, S::kMenu, S::kStartOfGameScene,
        S::kLevelIntro, S::kRound, S::kEndingScene, S::kNameEntry}},
  };
  std::vector<bool> covered(sky::kScreenCount);
  for (const Case& c : cases) {
    host::HeadlessOptions opt;
    opt.frame_limit = 8000;
    std::istringstream in(c.keys);
    std::string error;
    ASSERT_TRUE(host::parse_script(in, opt.script, error)) << error;
    std::vector<Screen> seen;
    bool poked = false;
    opt.on_frame = [&](pc::Machine& m, int64_t frame) {
      const Screen now = sky::game.screen;
      if (seen.empty() || seen.back() != now) seen.push_back(now);
      if (seen.size() == c.expect.size()) m.request_stop();
      if (c.poke == Poke::kNone || poked || frame < 1650 || now != Screen::kRound) return;
      sky::game.score = 999999;
      if (c.poke == Poke::kLevelDoneAndBestScore) {
        sky::game.per_level.level_done = 0xFE;
        sky::start_fade_out();
      }
      poked = true;
    };
    host::run_headless(opt, sky::program_entry, sky::exit_program);
    EXPECT_EQ(names(seen), names(c.expect)) << c.what;
    for (Screen x : seen) covered[static_cast<size_t>(x)] = true;
  }
  for (int k = 0; k < sky::kScreenCount; ++k)
    EXPECT_TRUE(covered[k]) << sky::screen_name(static_cast<Screen>(k)) << " is in no case";
}

}  // namespace
