// Rounds and what comes between them: the fade-in that holds the cabs, what a
// lost life resets, the level intro screen, and the way out of a completed list.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "display/sprites.h"
#include "display/text.h"
#include "display/video.h"
#include "frame/program.h"
#include "frontend/frontend.h"
#include "host/common/keys.h"
#include "host/headless/headless_host.h"
#include "input/keyboard.h"
#include "levels/level_data.h"
#include "pilot/game_script.h"
#include "play/round_loop.h"
#include "play/scenes.h"
#include "program_fixture.h"
#include "state/game_state.h"

namespace {

using sky::game;

// A whole program run into a game: from the first start-up picture to the
// menu, `menu_keys`, F1, SPACE for the start-of-game scene; every level intro
// is left with SPACE after 60 frames. `watch` sees every retrace from then on.
void play_game(const std::string& menu_keys, int64_t frames, const std::function<void(pc::Machine&, int64_t)>& watch) {
  host::HeadlessOptions opt;
  opt.frame_limit = frames;
  std::istringstream in(pilot::script_into_game(menu_keys, false));
  std::string error;
  ASSERT_TRUE(host::parse_script(in, opt.script, error)) << error;
  const auto space = *host::key_by_name("SPACE");
  int intro_frames = 0;
  opt.on_frame = [&](pc::Machine& m, int64_t frame) {
    if (frame < 1100) return;
    if (game.screen == sky::Screen::kLevelIntro) {
      ++intro_frames;
      if (intro_frames == 100) m.queue_scancodes(host::press_bytes(space));
      if (intro_frames == 104) m.queue_scancodes(host::release_bytes(space));
    } else {
      intro_frames = 0;
    }
    watch(m, frame);
  };
  host::run_headless(opt, sky::program_entry, sky::exit_program);
}

// Rounds as a watcher sees them: a round's play begins at the first frame in
// which the cabs spent fuel after a level intro.
struct RoundTracker {
  int round = -1;
  bool first_frame = false;  // this is the first frame of play of `round`
  bool intro_seen = true;
  int16_t last_fuel = 0;
  void see() {
    const int spent = last_fuel - game.fuel;
    last_fuel = game.fuel;
    if (game.screen == sky::Screen::kLevelIntro) intro_seen = true;
    first_frame = spent >= 1 && spent <= 12 && intro_seen;
    if (first_frame) {
      ++round;
      intro_seen = false;
    }
  }
};

enum class RoundEnd { kCrash, kEmptyTank, kLevelDone, kEscape };

// Ends the round in play the way the case asks (a crash needs nothing: on the
// first level the cab left alone falls onto the ground).
void end_round(pc::Machine& m, RoundEnd how) {
  switch (how) {
    case RoundEnd::kCrash:
      break;
    case RoundEnd::kEmptyTank:
      game.fuel = 0;
      break;
    case RoundEnd::kLevelDone:
      game.per_level.level_done = 0xFE;
      sky::start_fade_out();
      break;
    case RoundEnd::kEscape:
      m.queue_scancodes(host::press_bytes(*host::key_by_name("ESC")));
      break;
  }
}

uint8_t fresh_routes_left(uint16_t players, uint16_t level) {
  const sky::LevelData data = sky::LevelData::program();
  std::array<uint8_t, assets::level_format::kRecordBytes> record{};
  data.copy_record(data.level_record(players, level), record.data());
  return sky::LevelRecordView{record.data()}.routes_left();
}

TEST(NextRound, ALostLifeSetsTheMultiplierBackToOneAndKeepsTheScore) {
  struct Case {
    const char* name;
    RoundEnd end;
    uint8_t multiplier;  // at the next round's first frame
    uint8_t lives;
    uint16_t level;
  };
  const Case cases[] = {
      {"crash", RoundEnd::kCrash, 1, 2, 0},
      {"empty tank", RoundEnd::kEmptyTank, 1, 2, 0},
      {"level done", RoundEnd::kLevelDone, 3, 3, 1},
  };
  for (const Case& c : cases) {
    RoundTracker rounds;
    bool next_seen = false;
    uint8_t multiplier = 0, lives = 0, routes_left = 0;
    uint16_t level = 0xFFFF;
    uint32_t score = 0;
    play_game("", 5000, [&](pc::Machine& m, int64_t) {
      rounds.see();
      if (!rounds.first_frame) return;
      if (rounds.round == 0) {
        ASSERT_EQ(game.level_index, 0);
        ASSERT_EQ(game.multiplier, 1);
        game.multiplier = 3;
        game.score = 4321;
        game.level[assets::level_record::kRoutesLeft] = 5;  // a rebuilt level has its own again
        end_round(m, c.end);
        return;
      }
      next_seen = true;
      multiplier = game.multiplier;
      lives = game.lives;
      level = game.level_index;
      score = game.score;
      routes_left = game.level[assets::level_record::kRoutesLeft];
      m.request_stop();
    });
    ASSERT_TRUE(next_seen) << c.name << ": no second round";
    EXPECT_EQ(multiplier, c.multiplier) << c.name;
    EXPECT_EQ(lives, c.lives) << c.name;
    EXPECT_EQ(level, c.level) << c.name;
    EXPECT_EQ(score, 4321u) << c.name << ": the score carries over";
    EXPECT_EQ(routes_left, fresh_routes_left(1, c.level)) << c.name << ": the level is built afresh";
  }
}

// The level's first part, played frame by frame: the intro is left with a key.
class RoundStart : public test::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    play_screen(true);
  }
  void start(uint16_t players, uint16_t level) {
    game.player_count = players;
    game.level_index = level;
    game.lives = 3;
    game.multiplier = 1;
    leaving_intros(sky::start_level);
  }
};

TEST_F(RoundStart, CabsAreFrozenWhileTheFadeInIsDarkUnlessTheRoundIsEnding) {
  struct Case {
    uint16_t players;
    int escape_frame;  // ESC pressed before this round frame, 0 none
    int first_flown;   // first round frame in which the cabs fly
  };
  // Left alone, the fade-in reaches brightness 194 in frame 97: the first above 192.
  for (const Case c : {Case{1, 0, 97}, Case{2, 0, 97}, Case{1, 30, 30}, Case{2, 96, 96}}) {
    start(c.players, 0);
    const auto cabs = game.cabs;
    int first_flown = 0;
    for (int frame = 1; frame <= 100 && first_flown == 0; ++frame) {
      if (frame == c.escape_frame) m().queue_scancodes({0x01});
      if (!sky::round_frame()) break;
      if (game.fuel != sky::kFullFuel) first_flown = frame;
      for (int p = 0; p < c.players && first_flown == 0; ++p) {
        EXPECT_EQ(game.cabs[p].x, cabs[p].x) << "player " << p + 1 << ", frame " << frame;
        EXPECT_EQ(game.cabs[p].y, cabs[p].y) << "player " << p + 1 << ", frame " << frame;
      }
    }
    EXPECT_EQ(first_flown, c.first_flown) << c.players << " player(s), ESC before frame " << c.escape_frame;
  }
}

// Pixels of rows 0 to 191 of a page, plane by plane.
std::vector<uint8_t> page_pixels(pc::Machine& m, uint16_t page) {
  std::vector<uint8_t> px(320 * 192);
  for (int y = 0; y < 192; ++y)
    for (int x = 0; x < 320; ++x)
      px[static_cast<size_t>(y * 320 + x)] = m.vga().plane_byte(x & 3, static_cast<uint16_t>(page + y * 96 + (x >> 2)));
  return px;
}

std::vector<uint8_t> bytes(const std::string& s) {
  std::vector<uint8_t> b(s.begin(), s.end());
  b.push_back(0);
  return b;
}

TEST_F(RoundStart, LevelIntroShowsNumberTitleAndTheTintedPassword) {
  struct Case {
    uint16_t players, level;
    const char* heading;
    const char* title;  // lines ended by \r
    const char* password;
  };
  const Case cases[] = {
      {1, 0, "LEVEL 01", "INTRODUCING\rPLATFORMS", "SKYWARD"},
      {1, 7, "LEVEL 08", "RAIN BLOWS IN\rLEAN INTO THE WIND", "SQUALL"},
      {2, 0, "LEVEL 01", "INTRODUCING\rPLATFORMS", "DUET"},
      {2, 7, "LEVEL 08", "RAIN BLOWS IN\rLEAN INTO THE WIND", "DOWNPOUR"},
  };
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.players) + " player(s), " + c.heading;
    game.player_count = c.players;
    game.level_index = c.level;
    game.water_row = 123;  // the level's own, kept aside meanwhile
    leaving_intros(sky::show_level_intro);
    EXPECT_EQ(game.water_row, 123) << name;
    const std::vector<uint8_t> shown = page_pixels(m(), sky::video.shown_page);

    // The password's row and those below it are in the underwater shades, nothing above.
    bool lit_above = false, lit_below = false;
    for (int y = 0; y < 192; ++y)
      for (int x = 0; x < 320; ++x) {
        const uint8_t v = shown[static_cast<size_t>(y * 320 + x)];
        if (v == 0) continue;
        (y >= 176 ? lit_below : lit_above) = true;
        ASSERT_EQ((v & 0x40) != 0, y >= 176) << name << ": colour " << int(v) << " at " << x << "," << y;
      }
    EXPECT_TRUE(lit_above && lit_below) << name;

    // The same screen drawn from the expected texts.
    sky::clear_video_memory();
    game.water_row = 175;
    std::string title;
    for (std::string rest = c.title;;) {
      const size_t end = rest.find('\r');
      title += "\xFE" + rest.substr(0, end);
      if (end == std::string::npos) break;
      title += "\r";
      rest = rest.substr(end + 1);
    }
    sky::draw_text_line(bytes(std::string("\xFE") + c.heading).data(), 32);
    sky::draw_text(bytes(title).data(), 64);
    sky::draw_text_line(bytes("\xFEPASSWORD:").data(), 160);
    sky::draw_text_line(bytes(c.password).data(), 176);
    const std::vector<uint8_t> expect = page_pixels(m(), sky::video.drawing_page);
    int wrong = 0, first = -1;
    for (size_t i = 0; i < expect.size(); ++i) {
      if (shown[i] == expect[i]) continue;
      if (first < 0) first = static_cast<int>(i);
      ++wrong;
    }
    EXPECT_EQ(wrong, 0) << name << ": first at " << first % 320 << "," << first / 320;
  }
}

// How a game ends, seen from the end of its last round to the high-score name entry.
TEST(GameEnd, CompletingTheLastLevelLeadsToTheEndingSceneThenTheNameEntry) {
  struct Case {
    uint16_t players;
    RoundEnd end;
    bool ending;  // the ending scene, else the failure screen
  };
  for (const Case c : {Case{1, RoundEnd::kLevelDone, true}, Case{2, RoundEnd::kLevelDone, true},
                       Case{1, RoundEnd::kEscape, false}, Case{2, RoundEnd::kEscape, false}}) {
    const uint16_t last = static_cast<uint16_t>(sky::LevelData::program().level_count(c.players) - 1);
    const std::string name = std::to_string(c.players) + (c.ending ? " player(s), done" : " player(s), ESC");
    RoundTracker rounds;
    bool ended = false, name_entry = false, failure_text = false, ending_text = false;
    int ending_frames = 0, failure_frames = 0;
    uint16_t level_after = 0;
    play_game(pilot::menu_keys_for(c.players, last), 8000, [&](pc::Machine& m, int64_t) {
      if (name_entry) return;
      rounds.see();
      if (!ended) {
        if (!rounds.first_frame) return;
        ASSERT_EQ(game.level_index, last) << name;
        ASSERT_EQ(game.screen, sky::Screen::kRound) << name << ": " << sky::screen_name(game.screen);
        game.score = 999999;  // into the table
        end_round(m, c.end);
        ended = true;
        return;
      }
      if (game.screen == sky::Screen::kNameEntry) {
        name_entry = true;
        level_after = game.level_index;
        m.request_stop();
        return;
      }
      // Text where the failure screen has its two lines: bytes that are not
      // the background (black for the failure screen, the tile map in the
      // scene, where the scene's figures may also stand).
      const bool scene = game.screen == sky::Screen::kEndingScene;
      const auto under_figure = [&](int x, int y) {
        if (!scene) return false;
        for (const auto& a : sky::scene.actors) {
          if (a.position == sky::kSceneEndMark) break;
          const auto covers = [&](int sprite, int left, int top) {
            if (sprite < 0 || sprite == assets::scene_format::kHidden) return false;
            const sky::SpriteEntry e = sky::sprite_entry(static_cast<uint16_t>(sprite));
            return x >= left && x < left + e.width && y >= top && y < top + e.height;
          };
          if (covers(a.sprite, a.drawn_x, a.drawn_y) ||
              covers(a.previous_sprite, a.previous_drawn_x, a.previous_drawn_y))
            return true;
        }
        return false;
      };
      bool text = false;
      for (int y = 72; y < 104 && !text; ++y)
        for (int b = 0; b < 80 && !text; ++b)
          for (int p = 0; p < 4; ++p) {
            const auto at = [&](uint16_t page) {
              return m.vga().plane_byte(p, static_cast<uint16_t>(page + y * 96 + b));
            };
            text = text || (at(sky::video.shown_page) != (scene ? at(sky::video.background_page) : 0) &&
                            !under_figure(4 * b + p, y));
          }
      if (game.screen == sky::Screen::kEndingScene) {
        ++ending_frames;
        ending_text = ending_text || text;
      }
      if (game.screen == sky::Screen::kGameOver) {
        ++failure_frames;
        failure_text = failure_text || text;
      }
    });
    ASSERT_TRUE(ended) << name << ": the last level was not reached";
    EXPECT_TRUE(name_entry) << name << ": no name entry after the outcome";
    if (c.ending) {
      EXPECT_EQ(level_after, last + 1) << name;
      // The scene's 2312 frames between its fades; then the name entry's
      // stop_sound fades the ending music out: 18 ticks of the 10-per-second fade clock, 127 frames.
      EXPECT_GE(ending_frames, 2312) << name << ": the ending scene";
      EXPECT_LE(ending_frames, 2312 + 65 + 65 + 127 + 10) << name;
      EXPECT_FALSE(ending_text) << name;
      EXPECT_EQ(failure_frames, 0) << name << ": no failure screen";
    } else {
      EXPECT_EQ(level_after, last) << name;
      EXPECT_EQ(ending_frames, 0) << name << ": no ending scene";
      EXPECT_GE(failure_frames, 700) << name;
      EXPECT_TRUE(failure_text) << name << ": BAD LUCK / YOU FAILED";
    }
  }
}

}  // namespace
