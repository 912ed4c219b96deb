// The scene engine: the script interpreter, the fades and the key answers of
// the scenes and the credits pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "assets/scene_format.h"
#include "display/sprites.h"
#include "display/video.h"
#include "frontend/frontend.h"
#include "host/common/keys.h"
#include "input/keyboard.h"
#include "play/scenes.h"
#include "program_fixture.h"
#include "state/game_state.h"

namespace {

using sky::Answer;
using sky::scene;

// A hand-made scene script: actors with their commands.
class Script {
 public:
  Script& actor(int16_t x, int16_t y, uint16_t frame_time, assets::scene_format::Handler h) {
    actors_.emplace_back();
    for (int v : {int{x}, int{y}, int{frame_time}, static_cast<int>(h)}) word(v);
    return *this;
  }
  Script& step(uint16_t sprite, int8_t dx = 0, int8_t dy = 0) {
    word(sprite);
    actors_.back().push_back(static_cast<uint8_t>(dx));
    actors_.back().push_back(static_cast<uint8_t>(dy));
    return *this;
  }
  Script& repeat(int n) { return word(-n); }
  Script& loop() { return word(assets::scene_format::kLoopEnd); }
  Script& end() { return word(assets::scene_format::kLoopEnd); }
  // A figure that shows sprite 1 for `turns` turns, then ends.
  Script& lasting(int turns) {
    actor(100, 100, 1, assets::scene_format::Handler::kNone).repeat(turns).step(1).loop().end();
    return *this;
  }
  std::vector<uint8_t> bytes() const {
    std::vector<uint8_t> b;
    size_t at = 2 * actors_.size() + 2;
    auto put = [&](size_t v) {
      b.push_back(static_cast<uint8_t>(v));
      b.push_back(static_cast<uint8_t>(v >> 8));
    };
    for (const auto& a : actors_) {
      put(at);
      at += a.size();
    }
    put(assets::scene_format::kTableEnd);
    for (const auto& a : actors_) b.insert(b.end(), a.begin(), a.end());
    return b;
  }

 private:
  Script& word(int v) {
    actors_.back().push_back(static_cast<uint8_t>(v));
    actors_.back().push_back(static_cast<uint8_t>(v >> 8));
    return *this;
  }
  std::vector<std::vector<uint8_t>> actors_;
};

TEST(SceneScript, OneTurnRunsOneStepThroughLoopsToTheEnd) {
  const auto bytes = Script()
                         .actor(10, 20, 1, assets::scene_format::Handler::kNone)
                         .step(5, 8, -8)
                         .repeat(2)
                         .step(6, 1, 0)
                         .step(7, 0, 2)
                         .loop()
                         .end()
                         .lasting(1)
                         .bytes();
  sky::load_scene_actors(bytes);
  sky::SceneActor& a = scene.actors[0];
  EXPECT_EQ(a.x, 320);
  EXPECT_EQ(a.y, 640);
  EXPECT_EQ(a.drawn_x, 10);
  EXPECT_EQ(a.previous_drawn_y, 20);
  EXPECT_EQ(a.frame_counter, 1);
  EXPECT_EQ(scene.actors[2].position, sky::kSceneEndMark) << "the end mark after the last actor";

  struct Turn {
    uint16_t sprite;
    int16_t x, y;
    int16_t finished;
  };
  // Eighths of a pixel are 4/32 each.
  const Turn turns[] = {{5, 352, 608, 0}, {6, 356, 608, 0},  {7, 356, 616, 0}, {6, 360, 616, 0},
                        {7, 360, 624, 0}, {7, 360, 624, -1}, {7, 360, 624, -1}};
  for (size_t i = 0; i < std::size(turns); ++i) {
    sky::scene_actor_turn(a);
    EXPECT_EQ(a.sprite, turns[i].sprite) << "turn " << i + 1;
    EXPECT_EQ(a.x, turns[i].x) << "turn " << i + 1;
    EXPECT_EQ(a.y, turns[i].y) << "turn " << i + 1;
    EXPECT_EQ(a.finished, turns[i].finished) << "turn " << i + 1;
    EXPECT_EQ(a.loop_counter, i == 1 || i == 2 ? -2 : i == 3 || i == 4 ? -1 : 0) << "turn " << i + 1;
  }
}

// The compiler refuses a scene with more actors than this; a table that holds
// more anyway loads no more, and the slot after the last is the end mark.
TEST(SceneScript, NoMoreActorsLoadThanTheSceneHasSlotsFor) {
  for (int actors : {assets::scene_format::kMaxActors - 1, assets::scene_format::kMaxActors,
                     assets::scene_format::kMaxActors + 1, assets::scene_format::kMaxActors + 5}) {
    Script script;
    for (int k = 0; k < actors; ++k) script.lasting(k + 1);
    sky::load_scene_actors(script.bytes());
    const int loaded = std::min(actors, assets::scene_format::kMaxActors);
    for (int k = 0; k < loaded; ++k) EXPECT_NE(scene.actors[k].position, sky::kSceneEndMark) << actors << ": " << k;
    EXPECT_EQ(scene.actors[loaded].position, sky::kSceneEndMark) << actors;
    EXPECT_EQ(sky::scene_script_frames(script.bytes()), static_cast<uint32_t>(loaded)) << actors;
  }
}

TEST(SceneScript, FrameTimeSpacesTheTurnsAndTheLastActorDecidesTheEnd) {
  const auto bytes =
      Script().actor(0, 0, 3, assets::scene_format::Handler::kNone).repeat(3).step(9).loop().end().lasting(2).bytes();
  sky::load_scene_actors(bytes);
  std::vector<int> turns;  // move passes in which actor 0 took a step
  for (int pass = 1; pass <= 12; ++pass) {
    sky::scene_move_pass();
    if (scene.actors[0].frame_counter == 3) turns.push_back(pass);  // set again by a turn
  }
  EXPECT_EQ(turns, (std::vector<int>{1, 4, 7, 10})) << "three steps, then the end word";
  // The load's pass, then the loop's frames: the slow actor ends at its 4th turn.
  EXPECT_EQ(sky::scene_script_frames(bytes), 9u);
  EXPECT_EQ(sky::scene_script_frames(Script().lasting(40).lasting(3).bytes()), 40u);
}

TEST(SceneScript, Handlers) {
  sky::reset_sprite_directory();
  // Logo clip: the piece's width is what lies left of the screen's right edge.
  const auto clip = Script()
                        .actor(330, 0, 1, assets::scene_format::Handler::kLogoClip)
                        .repeat(300)
                        .step(214, -8, 0)
                        .loop()
                        .end()
                        .bytes();
  sky::load_scene_actors(clip);
  for (int turn = 1; turn <= 300; ++turn) {
    sky::scene_actor_turn(scene.actors[0]);
    const int x = scene.actors[0].x >> 5;
    // Right of the edge it is 0 wide, so that erasing it there touches nothing.
    ASSERT_EQ(sky::sprite_entry(214).width, std::clamp(320 - x, 0, 127)) << "x " << x;
  }
  // Fade trigger: a hidden step starts the fade-out, a shown one does nothing.
  const auto trigger = Script()
                           .actor(0, 0, 1, assets::scene_format::Handler::kFadeTrigger)
                           .step(3)
                           .step(assets::scene_format::kHidden)
                           .end()
                           .bytes();
  sky::load_scene_actors(trigger);
  scene.fade_level = 100;
  scene.fade_step = 4;
  sky::scene_actor_turn(scene.actors[0]);
  EXPECT_EQ(scene.fade_step, 4);
  EXPECT_EQ(scene.fade_level, 100);
  sky::scene_actor_turn(scene.actors[0]);
  EXPECT_EQ(scene.fade_step, -4);
  EXPECT_EQ(scene.fade_level, 96);
  // No handler: the same hidden step leaves the fade alone.
  const auto plain =
      Script().actor(0, 0, 1, assets::scene_format::Handler::kNone).step(assets::scene_format::kHidden).end().bytes();
  sky::load_scene_actors(plain);
  scene.fade_step = 4;
  sky::scene_actor_turn(scene.actors[0]);
  EXPECT_EQ(scene.fade_step, 4);
}

TEST(Credits, PagesAreCentredByTheirLineCount) {
  const uint8_t three[] =
      "\xFE"
      "A\r\xFE"
      "B\r\xFE"
      "C";
  const uint8_t seven[] =
      "\xFE"
      "A\r\xFE"
      "B\r\xFE"
      "C\r\xFE"
      "D\r\xFE"
      "E\r\xFE"
      "F\r\xFE"
      "G";
  const uint8_t half[] =
      "\xFE"
      "A\xFD\xFE"
      "B";
  EXPECT_EQ(sky::credits_first_row(three), 104);
  EXPECT_EQ(sky::credits_first_row(seven), 72);
  EXPECT_EQ(sky::credits_first_row(half), 112);
}

// Scenes and credits on the machine, keys from the host at chosen frames.
class SceneRun : public test::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    play_screen(true);
    scene = sky::SceneState{};
  }
  // Key bytes (press, or release with `up`) at a frame counted from now.
  void key_at(int64_t frame, const std::string& name, bool up = false) {
    const auto key = host::key_by_name(name);
    ASSERT_TRUE(key.has_value()) << name;
    const auto bytes = up ? host::release_bytes(*key) : host::press_bytes(*key);
    host.actions[host.retraces + frame] = [bytes](pc::Machine& m) { m.queue_scancodes(bytes); };
  }
  void button_at(int64_t frame) {
    host.actions[host.retraces + frame] = [](pc::Machine& m) {
      m.game_port().set_stick(0, pc::StickState{true, 0, 0, 1});
    };
  }
};

TEST_F(SceneRun, AKeyDuringTheFadeInReversesIt) {
  const auto bytes = Script().lasting(1000).bytes();
  std::vector<int> levels;
  host.each_retrace = [&](pc::Machine&, int64_t) { levels.push_back(scene.fade_level); };
  key_at(30, "SPACE");
  const int64_t start = host.retraces;
  sky::set_up_scene(0, false, 180);
  const int64_t loop = host.retraces;
  EXPECT_EQ(sky::run_scene(bytes), Answer::kGoOn);
  const int64_t scene_frames = host.retraces - loop;
  // Up, then straight down from the level reached: never to full brightness.
  int top = 0;
  for (int l : levels) top = std::max(top, l);
  EXPECT_LT(top, 256);
  EXPECT_GT(top, 40);
  EXPECT_LE(scene_frames, 2 * 65) << "ended within a fade after the key";
  EXPECT_LT(host.retraces - start, 30 + 65 + 20);
}

// The answer of each sequence for each key, pressed mid-sequence.
TEST_F(SceneRun, AnswersPerKey) {
  struct Case {
    std::vector<std::string> keys;  // one every 5 frames; "BUTTON" is joystick A's first button
    bool release;                   // the keys come up instead (held since before)
    Answer answer;
    Answer credits;  // a credits page ends on the first key
  };
  const Case cases[] = {
      {{"Q"}, false, Answer::kQuit, Answer::kQuit},
      {{"ESC"}, false, Answer::kMenu, Answer::kMenu},
      {{"SPACE"}, false, Answer::kGoOn, Answer::kGoOn},
      {{"F1"}, false, Answer::kGoOn, Answer::kGoOn},
      {{"BUTTON"}, false, Answer::kGoOn, Answer::kGoOn},
      {{"ESC", "Q"}, false, Answer::kQuit, Answer::kMenu},  // the scenes: the last key decides
      {{"Q", "ESC"}, false, Answer::kMenu, Answer::kQuit},
      {{"Q"}, true, Answer::kQuit, Answer::kQuit},
      {{"ESC"}, true, Answer::kMenu, Answer::kMenu},
      {{}, false, Answer::kGoOn, Answer::kGoOn},
  };
  struct Sequence {
    const char* name;
    Answer (*run)();
    int64_t key_frame;  // into the sequence
  };
  const Sequence sequences[] = {
      {"logo scene", sky::logo_scene, 300},
      {"credits", sky::run_credits, 900},  // the second page
      {"title scene", sky::title_scene, 1500},
  };
  for (const Sequence& s : sequences) {
    for (const Case& c : cases) {
      std::string what = std::string(s.name) + ":";
      for (const auto& k : c.keys) what += " " + k;
      if (c.release) what += " (release)";
      start(pc::MachineConfig{});
      SetUp();
      int64_t frame = s.key_frame;
      for (const auto& k : c.keys) {
        if (c.release) key_at(1, k);  // down before the sequence waits for keys
        if (k == "BUTTON")
          button_at(frame);
        else
          key_at(frame, k, c.release);
        frame += 5;
      }
      const int64_t from = host.retraces;
      EXPECT_EQ(s.run(), s.run == sky::run_credits ? c.credits : c.answer) << what;
      // A key or button ends the sequence within its fade-out.
      if (!c.keys.empty()) {
        EXPECT_LT(host.retraces - from, s.key_frame + 5 * 2 + 65 + 5) << what;
      }
    }
  }
}

TEST_F(SceneRun, CreditsShowEveryPageWhenEachTimesOut) {
  // The first page (5 lines) shown: text from its row 88 down, none between the logo and it.
  const int16_t row = sky::credits_first_row(assets::credits.data);
  ASSERT_EQ(row, 88);
  int first_text_row = -1, last_text_row = -1;
  host.actions[host.retraces + 300] = [&](pc::Machine& m) {
    for (int y = 56; y < 192; ++y)
      for (int b = 0; b < 80; ++b)
        for (int p = 0; p < 4; ++p)
          if (m.vga().plane_byte(p, static_cast<uint16_t>(sky::video.shown_page + y * 96 + b)) != 0) {
            if (first_text_row < 0) first_text_row = y;
            last_text_row = y;
          }
  };
  const int64_t start = host.retraces;
  EXPECT_EQ(sky::run_credits(), Answer::kGoOn);
  EXPECT_GE(first_text_row, row);
  EXPECT_LE(first_text_row, row + 2) << "the glyphs' top rows are nearly full";
  EXPECT_LT(last_text_row, row + 5 * 16);
  // Each page: 40 frames' wait, fade-in, 350 frames, fade-out; the last wait finds the end.
  EXPECT_GE(host.retraces - start, 8 * (40 + 65 + 350 + 65) + 40);
  EXPECT_LT(host.retraces - start, 9 * (40 + 65 + 350 + 65));
}

TEST_F(SceneRun, LogoPieceIsWholeAfterTheLogoScene) {
  sky::set_sprite_width(214, 40);  // as a clip leaves it mid-slide
  key_at(100, "SPACE");
  sky::logo_scene();
  EXPECT_EQ(sky::sprite_entry(214).width, 127);
}

TEST_F(SceneRun, HiddenFiguresKeepTheirDrawnPosition) {
  const auto bytes = Script()
                         .actor(50, 60, 1, assets::scene_format::Handler::kNone)
                         .step(1, 8, 0)
                         .step(1)
                         .step(assets::scene_format::kHidden, 80, 80)
                         .end()
                         .bytes();
  sky::set_up_scene(0, false, 180);
  sky::run_scene(bytes);
  const sky::SceneActor& a = scene.actors[0];
  EXPECT_EQ(a.sprite, assets::scene_format::kHidden);
  EXPECT_EQ(a.x >> 5, 51 + 10);
  EXPECT_EQ(a.drawn_x, 51) << "hidden: not drawn, position of the last drawing";
  EXPECT_EQ(a.drawn_y, 60);
}

TEST_F(SceneRun, AFadeTriggerEndsTheSceneBeforeTheOtherScripts) {
  // The trigger hides its figure at frame 20; the other figure runs 1000.
  const auto bytes = Script()
                         .actor(10, 10, 1, assets::scene_format::Handler::kFadeTrigger)
                         .repeat(20)
                         .step(2)
                         .loop()
                         .step(assets::scene_format::kHidden)
                         .end()
                         .lasting(1000)
                         .bytes();
  int64_t fade_out_from = -1;
  host.each_retrace = [&](pc::Machine&, int64_t) {
    if (fade_out_from < 0 && scene.fade_step < 0) fade_out_from = scene.frame;
  };
  sky::set_up_scene(0, false, 180);
  const int64_t loop = host.retraces;
  EXPECT_EQ(sky::run_scene(bytes), Answer::kGoOn);
  EXPECT_EQ(fade_out_from, 20);
  EXPECT_LE(host.retraces - loop, 20 + 65 + 2);
}

// Each scene of the table ends, with no key, where the table says: at its fade
// trigger or after its frames; its script has the table's figures.
TEST_F(SceneRun, EveryScriptEndsAfterItsTableLength) {
  struct Run {
    Answer (*run)();
    sky::SceneId id;
  };
  for (const Run r :
       {Run{sky::logo_scene, sky::kLogoScene}, Run{sky::title_scene, sky::kTitleScene},
        Run{sky::start_of_game_scene, sky::kStartOfGameScene}, Run{sky::ending_scene, sky::kEndingScene}}) {
    const sky::SceneInfo& info = sky::scene_table[r.id];
    const auto script = info.script->bytes();
    EXPECT_EQ(sky::scene_script_frames(script), info.frames) << r.id;
    sky::load_scene_actors(script);
    int actors = 0;
    while (scene.actors[actors].position != sky::kSceneEndMark) ++actors;
    EXPECT_EQ(actors, info.actors) << r.id;
    start(pc::MachineConfig{});
    SetUp();
    uint32_t fade_out_from = 0;
    host.each_retrace = [&](pc::Machine&, int64_t) {
      if (fade_out_from == 0 && scene.fade_step < 0) fade_out_from = scene.frame;
    };
    EXPECT_EQ(r.run(), Answer::kGoOn) << r.id;
    EXPECT_EQ(fade_out_from, info.fade_trigger_frame != 0 ? info.fade_trigger_frame : info.frames) << r.id;
    EXPECT_EQ(sky::game.water_row, info.water_row) << r.id;
  }
}

}  // namespace
