// The scene notation's commands above step, repeat and loop: what each
// compiles to, what each refuses, the sections' timeline and the check
// against the scenes' expected lengths.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/compilers/assetc/scenes.h"

namespace {

namespace fs = std::filesystem;

// Writes short scene scripts to disk, compiles them and compares what comes back: the bytes, the
// error message or the summary of frames. The fixture gives each test a directory of its own and
// sends every script through one file in it, so messages carry a fixed file name. Commands are
// checked by compiling a script twice, once with the command and once with plain steps and loops,
// so no expected byte is written down here. The SceneLengths tests need no directory: they pass
// summaries filled in by hand to the length check, and look for a script file behind each row of
// the table.
class SceneNotation : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number and the test's name together keep tests apart when several test processes
    // run at the same time. The name is available here because SetUp runs while its test is the
    // current one.
    dir_ = fs::temp_directory_path() / ("scene_notation_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process numbers come round again, so a run that died before TearDown may have left this
    // directory behind. Removing a path that does not exist is no error.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Compiles `text` as s.txt; false with the message in `error`.
  bool compile(const std::string& text, std::vector<uint8_t>& block, std::string& error,
               assetc::SceneSummary* summary = nullptr, const std::vector<int>* widths = nullptr) {
    // The name is fixed because the expected messages begin with it, as in "s.txt:2:". Each call
    // replaces the script of the call before.
    const fs::path p = dir_ / "s.txt";
    // The stream is a temporary, destroyed at the end of this statement, which flushes and closes
    // the file. A named stream would still be open in the next line, and the compiler could read
    // an empty or partial script.
    std::ofstream(p) << text;
    // With `widths` left null the scripts may use sprite numbers freely, as the cases with 102 or
    // 109 do; only a test that passes widths has its sprites checked for existence.
    return assetc::compile_scene(p, block, error, summary, widths);
  }
  // For scripts that must compile. A failure is reported with the compiler's message and the
  // script, but does not stop the test, so the remaining cases of a table still run; the
  // comparison in the caller may then fail as well.
  std::vector<uint8_t> bytes(const std::string& text) {
    std::vector<uint8_t> block;
    std::string error;
    EXPECT_TRUE(compile(text, block, error)) << error << "\n" << text;
    return block;
  }
  fs::path dir_;
};

// Each command against the steps and loops it stands for, in an actor at
// (0, 0): the same bytes.
TEST_F(SceneNotation, EachCommandCompilesToItsSpelledOutSteps) {
  // `groups` is kept apart from `text` because a definition inside an actor is refused, so it has
  // to come before the actor line that the loop below puts between the two. `spelled_out` uses
  // step, repeat and loop only and needs no groups.
  struct Case {
    const char* what;
    const char* groups;  // definitions before the actor
    const char* text;
    const char* spelled_out;
  };
  // Steps move in eighths of a pixel, while fly and jump name their target in pixels. So "fly 1..3
  // to 3 1" has 24 and 8 eighths to cover in 3 steps: 8 and 2.67, rounded to 3. Three steps of 3
  // make 9, one too many, and a last step of 0 -1 puts it right. "jump to 40 -20" is 320 and -160
  // eighths, cut into 120, 120, 80 and -120, -40, 0. "spread 8 -5" shares its total over 3 steps
  // as 3, 3, 2 and -2, -2, -1.
  const Case cases[] = {
      {"wait", "", "wait 5\n", "repeat 5\nstep hidden 0 0\nloop\n"},
      {"hold, one frame", "", "hold 7 3\n", "repeat 3\nstep 7 0 0\nloop\n"},
      {"hold, a loop for each frame", "", "hold 4..6 hidden 2\n",
       "repeat 2\nstep 4 0 0\nloop\nrepeat 2\nstep 5 0 0\nloop\nrepeat 2\nstep 6 0 0\nloop\n"
       "repeat 2\nstep hidden 0 0\nloop\n"},
      {"show, single steps", "", "show 4 9 hidden\n", "step 4 0 0\nstep 9 0 0\nstep hidden 0 0\n"},
      {"show, a range moving", "", "show 4..6 by 8 -2\n", "step 4 8 -2\nstep 5 8 -2\nstep 6 8 -2\n"},
      {"show, a range down, each frame twice", "", "show 6..5*2 7\n",
       "step 6 0 0\nstep 6 0 0\nstep 5 0 0\nstep 5 0 0\nstep 7 0 0\n"},
      {"show, times", "", "show 1*2 hidden by 1 0 times 4\n",
       "repeat 4\nstep 1 1 0\nstep 1 1 0\nstep hidden 1 0\nloop\n"},
      {"show, spread: the first steps take the rest", "", "show 1..3 spread 8 -5\n",
       "step 1 3 -2\nstep 2 3 -2\nstep 3 2 -1\n"},
      {"show, spread in a loop", "", "show 1 2 spread 3 0 times 2\n", "repeat 2\nstep 1 2 0\nstep 2 1 0\nloop\n"},
      {"fly, even steps", "", "fly 1 2 to 3 0 times 2\n", "repeat 2\nstep 1 6 0\nstep 2 6 0\nloop\n"},
      {"fly, the rest as a last step with the first frame", "", "fly 1..3 to 3 1\n",
       "step 1 8 3\nstep 2 8 3\nstep 3 8 3\nstep 1 0 -1\n"},
      {"fly, rounding to the nearest", "", "fly 1 to -5 0 times 3\n", "repeat 3\nstep 1 -13 0\nloop\nstep 1 -1 0\n"},
      {"jump, hidden steps of at most 120", "", "jump to 40 -20\n",
       "step hidden 120 -120\nstep hidden 120 -40\nstep hidden 80 0\n"},
      {"jump, from where the loops before left the actor", "", "show 1 by 8 4 times 10\njump to 0 0\n",
       "repeat 10\nstep 1 8 4\nloop\nstep hidden -80 -40\n"},
      {"jump to where the actor is: no step", "", "step 1 8 0\njump to 1 0\n", "step 1 8 0\n"},
      {"section, nothing", "", "section begins\nstep 1 0 0\nsection ends\n", "step 1 0 0\n"},
      {"do, once", "define g\n  step 1 2 3\n  show 2 3\ndone\n", "do g\ndo g\n",
       "step 1 2 3\nstep 2 0 0\nstep 3 0 0\nstep 1 2 3\nstep 2 0 0\nstep 3 0 0\n"},
      {"do, an offset for shown frames and a loop", "define g\n  show 1 hidden by 0 1\ndone\n", "do g +10 times 3\n",
       "repeat 3\nstep 11 0 1\nstep hidden 0 1\nloop\n"},
      {"do, copies of a group with a loop", "define g\n  hold 5 2\n  step 6 0 0\ndone\n", "do g -2 copies 2\n",
       "repeat 2\nstep 3 0 0\nloop\nstep 4 0 0\nrepeat 2\nstep 3 0 0\nloop\nstep 4 0 0\n"},
      {"do, groups in groups add their offsets",
       "define a\n  show 1 2\ndone\ndefine b\n  do a +1\n  step 9 0 0\ndone\n", "do b +100\n",
       "step 102 0 0\nstep 103 0 0\nstep 109 0 0\n"},
      {"do, a group places fly and jump from where it is used",
       "define there\n  jump to 10 0\n  fly 1 to 10 2 times 2\ndone\n", "do there\nstep 1 -80 0\ndo there\n",
       "step hidden 80 0\nrepeat 2\nstep 1 0 8\nloop\nstep 1 -80 0\nstep hidden 80 -16\nrepeat 2\nstep 1 0 8\nloop\n"},
  };
  for (const Case& c : cases) {
    // The actor starts at 0 0, so a target in pixels times 8 is the whole distance in eighths, and
    // the spelled out steps can be worked out by hand.
    const std::string head = "actor 0 0 2 none\n", tail = "end\n";
    // Both sides go through the same compiler, so this shows that the two spellings agree, not
    // what the bytes are. The expected side has no group definitions, which also shows that a
    // definition adds nothing to the block by itself.
    EXPECT_EQ(bytes(std::string(c.groups) + head + c.text + tail), bytes(head + c.spelled_out + tail)) << c.what;
  }
  // A named actor is the same actor.
  EXPECT_EQ(bytes("actor man -3 4 2 fade_trigger\nstep 1 0 0\nend\n"),
            bytes("actor -3 4 2 fade_trigger\nstep 1 0 0\nend\n"));
}

// Every bad form names the file and its line; a fault inside a group names the
// line of the use and the group's own line.
TEST_F(SceneNotation, BadFormsAreRefusedWithTheirLine) {
  // `says` is the message or a part of it. It starts with the file and line, so a fault reported
  // at the wrong line fails the case too.
  struct Case {
    const char* text;
    const char* says;
  };
  // Several scripts have a second fault further down, such as a missing 'done' or 'end'; the
  // message expected is the one for the earlier line. Many values lie just past a limit: sprite 1
  // with offset +32766 gives 32767, one above the highest sprite, and 32768 is one above the
  // highest count. "spread 600 0" over two frames makes steps of 300, and "fly 1 to 40 0" has one
  // step for 320 eighths; neither fits -128 to 127.
  const Case cases[] = {
      // groups
      {"actor 0 0 1 none\ndo nothing\nend\n", "s.txt:2: unknown group 'nothing'"},
      {"actor 0 0 1 none\ndo later\nend\ndefine later\nstep 1 0 0\ndone\n",
       "s.txt:2: group 'later' is used before its definition (line 4)"},
      {"define g\nstep 1 0 0\ndo g\ndone\n", "s.txt:3: group 'g' uses itself"},
      {"define a\nstep 1 0 0\ndone\ndefine b\ndo a\ndo c\ndone\ndefine c\ndo b\ndone\n",
       "s.txt:6: group 'c' is used before its definition (line 8)"},
      {"define g\nstep 1 0 0\ndone\ndefine g\nstep 1 0 0\ndone\n", "s.txt:4: group 'g' is defined twice"},
      {"define g\ndone\n", "s.txt:2: group 'g' is empty"},
      {"define g\nstep 1 0 0\n", "s.txt:2: group 'g' has no 'done'"},
      {"define g\nstep 1 0 0\nactor 0 0 1 none\n", "s.txt:3: 'done' expected for group 'g'"},
      {"define g\ndefine h\n", "s.txt:2: groups do not nest"},
      {"done\n", "s.txt:1: 'done' without 'define'"},
      {"define 9lives\n", "s.txt:1: define NAME expected"},
      {"actor 0 0 1 none\ndefine g\n", "s.txt:2: groups are defined outside actors"},
      {"define g\nsection hop\ndone\n", "s.txt:2: sections belong to actors"},
      {"define g\nstep 1 0 0\nend\n", "s.txt:3: 'end' in group 'g'"},
      {"define g\nrepeat 2\nstep 1 0 0\ndone\n", "s.txt:4: 'done' inside a loop"},
      {"define g\nrepeat 2\nrepeat 2\n", "s.txt:3: loops do not nest"},
      {"define g\nhold 1 3\ndone\nactor 0 0 1 none\nstep 1 0 0\ndo g times 2\nend\n",
       "s.txt:6: group 'g', line 2: loops do not nest"},
      {"define g\nstep 1 0 0\ndone\nactor 0 0 1 none\ndo g +32766\nend\n",
       "s.txt:5: group 'g', line 2: sprite 32767 with the group's offset"},
      {"define g\nstep 1 0 0\ndone\nactor 0 0 1 none\ndo g -2\nend\n",
       "s.txt:5: group 'g', line 2: sprite -1 with the group's offset"},
      {"define g\nstep 1 0 0\ndone\nactor 0 0 1 none\ndo g *2\nend\n", "s.txt:5: '*2' unexpected"},
      {"define g\nstep 1 0 0\ndone\nactor 0 0 1 none\ndo g copies 0\nend\n", "s.txt:5: copies 1 to 32767"},
      {"define g\nstep 1 0 0\ndone\nactor 0 0 1 none\ndo g times 40000\nend\n", "s.txt:5: times 1 to 32767"},
      // counts
      {"actor 0 0 1 none\nwait 0\nend\n", "s.txt:2: wait N expected"},
      {"actor 0 0 1 none\nwait 32768\nend\n", "s.txt:2: wait N expected"},
      {"actor 0 0 1 none\nwait 3 4\nend\n", "s.txt:2: wait N expected"},
      {"actor 0 0 1 none\nhold 5\nend\n", "s.txt:2: hold FRAMES N expected"},
      {"actor 0 0 1 none\nhold 5 0\nend\n", "s.txt:2: hold FRAMES N expected"},
      {"actor 0 0 1 none\nshow 1 times 0\nend\n", "s.txt:2: times 1 to 32767"},
      {"actor 0 0 1 none\nshow 1*0\nend\n", "s.txt:2: '1*0': *K takes a count"},
      {"actor 0 0 1 none\nfly 1 to 5 0 times -1\nend\n", "s.txt:2: times 1 to 32767"},
      // frames and moves
      {"actor 0 0 1 none\nshow by 1 1\nend\n", "s.txt:2: frames expected"},
      {"actor 0 0 1 none\nshow 1..hidden\nend\n", "s.txt:2: '1..hidden': A..B takes two sprites"},
      {"actor 0 0 1 none\nshow 40000\nend\n", "s.txt:2: '40000': a sprite from 0 to 32766"},
      {"actor 0 0 1 none\nshow 1 by 200 0\nend\n", "s.txt:2: by DX DY from -128 to 127"},
      {"actor 0 0 1 none\nshow 1 by 2\nend\n", "s.txt:2: by DX DY expected"},
      {"actor 0 0 1 none\nshow 1 2 spread 600 0\nend\n", "s.txt:2: a step of 300 0, beyond -128 to 127"},
      {"actor 0 0 1 none\nshow 1 times 2 by 1 1\nend\n", "s.txt:2: 'by' unexpected"},
      {"actor 0 0 1 none\nfly 1 2\nend\n", "s.txt:2: fly FRAMES to X Y"},
      {"actor 0 0 1 none\nfly 1 2 at 5 5\nend\n", "s.txt:2: 'at': a sprite"},
      {"actor 0 0 1 none\nfly 1 to 40 0\nend\n", "s.txt:2: fly to 40 0 needs 320 0 eighths a step"},
      {"actor 0 0 1 none\njump 40 0\nend\n", "s.txt:2: jump to X Y expected"},
      // where the actor is and loops
      {"actor 0 0 1 none\nrepeat 2\nfly 1 to 5 0\nloop\nend\n", "s.txt:3: fly must know where the actor is"},
      {"actor 0 0 1 none\nrepeat 2\njump to 5 0\nloop\nend\n", "s.txt:3: jump must know where the actor is"},
      {"actor 0 0 1 none\nrepeat 2\nwait 3\nloop\nend\n", "s.txt:3: loops do not nest"},
      {"actor 0 0 1 none\nrepeat 2\nshow 1 times 2\nloop\nend\n", "s.txt:3: loops do not nest"},
      {"actor 0 0 1 none\nrepeat 2\nsection hop\nloop\nend\n", "s.txt:3: a section starts outside loops"},
      {"actor 0 0 1 none\nsection\nend\n", "s.txt:2: section TEXT expected"},
      // more than a scene can hold, refused before it is made
      {"actor 0 0 1 none\nshow 0..32766*32767\nend\n", "s.txt:2: more frames than a scene can hold"},
      {"define g\nshow 1..9000\ndone\nactor 0 0 1 none\ndo g copies 30000\nend\n",
       "s.txt:5: group 'g', line 2: the actor's commands grow beyond a scene's 64 KiB"},
      {"define g\nstep 1 0 0\ndone\nactor 0 0 1 none\ndo g +-5\nend\n", "s.txt:5: '+-5': a sprite offset"},
      // actors
      {"actor man 0 0 1 none\nstep 1 0 0\nend\nactor man 0 0 1 none\n", "s.txt:4: actor 'man' is named twice (line 1)"},
      {"actor 0 0 1 none extra\n", "s.txt:1: actor [NAME] X Y FRAME_TIME HANDLER expected"},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so that a message left by the case before cannot satisfy the search
    // below.
    std::vector<uint8_t> b;
    std::string error;
    EXPECT_FALSE(compile(c.text, b, error)) << c.text;
    EXPECT_NE(error.find(c.says), std::string::npos) << "got: " << error << "\nwanted: " << c.says;
  }
  // A sprite that does not exist, shown by a group, points into the group.
  std::vector<uint8_t> b;
  std::string error;
  // Indexed by sprite number: sprites 0 and 1 are 16 wide, and the width 0 marks sprite 2 as not
  // defined. The group's "show 1" therefore passes and its "show 2" is the fault.
  const std::vector<int> widths = {16, 16, 0};
  EXPECT_FALSE(
      compile("define g\n  show 1\n  show 2\ndone\nactor 0 0 1 none\ndo g\nend\n", b, error, nullptr, &widths));
  EXPECT_EQ(error, "s.txt:6: group 'g', line 3: sprite 2 is not defined");
}

// Sections give the frame of their actor's next turn: frame time x the turns
// before, counting loops and groups.
TEST_F(SceneNotation, TheTimelineGivesTheFrameOfEachSection) {
  // Counted in turns, cab waits 4, hops 2 x 3 and shows 1 more, so its sections start after 0, 4
  // and 11 turns; at 3 frames a turn that is frames 0, 12 and 33. The line numbers expected below
  // count the newlines in this text, so adding a line here shifts them.
  const std::string text =
      "define hop\n  show 1 2 3\ndone\n"
      "actor cab 0 0 3 none\n"
      "  section parked\n  wait 4\n"
      "  section hops\n  do hop times 2\n  show 1 by 8 0\n"
      "  section away\n  jump to 100 0\n"
      "end\n"
      "actor 0 0 5 fade_trigger\n  step 1 0 0\n  section gone\n  wait 2\nend\n";
  std::vector<uint8_t> b;
  std::string error;
  assetc::SceneSummary s;
  ASSERT_TRUE(compile(text, b, error, &s)) << error;
  // Fatal, because the lines below index both entries.
  ASSERT_EQ(s.timeline.size(), 2u);
  const assetc::SceneActorTimeline& cab = s.timeline[0];
  EXPECT_EQ(cab.name, "cab");
  std::vector<std::pair<uint32_t, std::string>> got;
  for (const auto& section : cab.sections) got.emplace_back(section.frame, section.text);
  const std::vector<std::pair<uint32_t, std::string>> expect = {{0, "parked"}, {12, "hops"}, {33, "away"}};
  EXPECT_EQ(got, expect);
  // Lines count from 1 in the whole script, not from the actor: "section away" is the tenth.
  EXPECT_EQ(cab.sections[2].line, 10);
  // 11 turns, then the jump's 7 hidden steps (792 eighths at 120 a step).
  EXPECT_EQ(cab.finished, 18u * 3);
  // One step and two turns of waiting, at 5 frames each.
  EXPECT_EQ(s.timeline[1].finished, 15u);
  // The scene lasts as long as its slowest actor: the later of 54 and 15.
  EXPECT_EQ(s.frames, 54u);
  // The trigger fires on its actor's first hidden step. Here that is the start of "wait 2", after
  // one turn of 5 frames. The hidden steps of cab's wait come earlier, at frame 0, but cab has no
  // handler and so they do not count.
  EXPECT_EQ(s.fade_trigger_frame, 5u);

  const std::string printed = assetc::scene_timeline("s.txt", s);
  // The fragments keep their leading spaces and line ends, so the frame column, 8 characters wide
  // and aligned right, is checked along with the words.
  for (const char* line : {"s.txt: 2 actors, every one finished at frame 54, the fade trigger fires at frame 5\n",
                           "actor 1 cab (line 4, frame time 3)\n", "      12  hops  (line 7)\n", "      54  finished\n",
                           "actor 2 (line 13, frame time 5)\n", "       5  gone  (line 15)\n"})
    EXPECT_NE(printed.find(line), std::string::npos) << "no '" << line << "' in\n" << printed;
}

// A script that differs from its row of the expected lengths is refused with a
// message that names the table, so that nobody looks for the numbers elsewhere.
TEST(SceneLengths, AScriptThatDiffersNamesTheTable) {
  // The order is name, actors, fade trigger frame, frames; a fade frame of 0 means that the scene
  // has no trigger. The cases below list frames before fade, so values cannot be copied across as
  // they stand.
  const assets::SceneLength want{"ending_scene", 15, 0, 2312};
  assetc::SceneSummary got;
  got.actors = 15;
  got.frames = 2312;
  std::string error;
  EXPECT_TRUE(assetc::check_scene_length("ending_scene.txt", want, got, error)) << error;

  struct Case {
    int actors;
    uint32_t frames, fade;
    const char* says;
  };
  // Each case departs from `want` in one value, so the message can only be about that one. The
  // first two lie on either side of 2312 because the advice changes: 2310 asks whether the scene
  // is meant to be shorter, 2400 whether it is meant to be longer.
  const Case cases[] = {
      {15, 2310, 0,
       "ending_scene.txt: the script's actors finish at frame 2310, but src/assets/scene_lengths.h expects 2312 "
       "(change the script, or that table if the scene is meant to be shorter)"},
      {15, 2400, 0,
       "finish at frame 2400, but src/assets/scene_lengths.h expects 2312 (change the script, or that "
       "table if the scene is meant to be longer)"},
      {14, 2312, 0, "ending_scene.txt: the script has 14 actors, but src/assets/scene_lengths.h expects 15"},
      {15, 2312, 900, "the script's fade trigger fires at frame 900, but src/assets/scene_lengths.h expects none"},
  };
  for (const Case& c : cases) {
    got.actors = c.actors;
    got.frames = c.frames;
    got.fade_trigger_frame = c.fade;
    EXPECT_FALSE(assetc::check_scene_length("ending_scene.txt", want, got, error));
    EXPECT_NE(error.find(c.says), std::string::npos) << "got: " << error << "\nwanted: " << c.says;
  }
  const assets::SceneLength faded{"start_of_game_scene", 6, 4282, 4364};
  // Clears the fade frame 900 left by the last case. With it the summary would have a trigger, and
  // the message about a missing one could not appear.
  got = {};
  got.actors = 6;
  got.frames = 4364;
  // Actors and frames agree with the row, which leaves the missing trigger as the only difference.
  EXPECT_FALSE(assetc::check_scene_length("start_of_game_scene.txt", faded, got, error));
  EXPECT_NE(error.find("the script has no fade trigger, but src/assets/scene_lengths.h expects one at frame 4282"),
            std::string::npos)
      << error;
}

// The table the compiler checks against is the program's: every row names a
// script that exists.
TEST(SceneLengths, EveryRowNamesAShippedScript) {
  // Rows hold the name without its extension, so ".txt" is added to find the file. The check does
  // not stop at the first missing script, and one run names them all.
  for (const assets::SceneLength& row : assets::scene_lengths)
    EXPECT_TRUE(fs::exists(fs::path(SKYFARE_ASSETS_DIR) / "scenes" / (std::string(row.name) + ".txt"))) << row.name;
}

}  // namespace
