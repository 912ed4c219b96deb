/*
 * Compiles a scene script into a binary block of actor commands and measures how long it runs.
 * Lines become statements; those of a group are stored, those of an actor go at once through a
 * Placer, which turns them into steps and loops one level deep while it tracks the actor's place
 * and turns. When the whole script is read, the commands are played turn by turn to get end frames
 * and fade trigger and to check sprites, and only then are bytes written. The summary from that
 * run feeds the comparison with the expected lengths and the printed timeline.
 */
#include "tools/compilers/assetc/scenes.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>

#include "tools/compilers/assetc/source_text.h"

namespace assetc {

namespace {

// Appends the low 16 bits of `v`, low byte first. Negative values come out in two's complement: -3
// is written as FD FF.
void word(std::vector<uint8_t>& b, long v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

constexpr long kHidden = assets::scene_format::kHidden;
constexpr long kMostRuns = 32767;  // a loop's runs are stored as a negative word
// More commands than a scene block of 64 KiB can hold (a loop end is 2 bytes).
constexpr size_t kMostCommands = 0x8000;
// Has to stay within the -128 to 127 that one step can move, or the steps of a jump would be
// refused.
constexpr long kJumpStride = 120;  // eighths of a pixel a hidden step of a jump moves, at most, on each axis

// `sprite`, `dx` and `dy` count for kStep only, `runs` for kRepeat only. The default kind is kEnd,
// so a default-made command closes an actor.
struct Command {
  enum Kind { kStep, kRepeat, kLoop, kEnd } kind = kEnd;
  long sprite = 0, dx = 0, dy = 0, runs = 0;
  int line = 0;
  std::string via;  // "group 'NAME', line N: " for a command a group made
};

// `x` and `y` are whole pixels. The Placer scales them by 8 and run_actor() by 32, each to its own
// unit.
struct Actor {
  long x = 0, y = 0, frame_time = 1, handler = kHandlerNone;
  int line = 0;
  std::vector<Command> commands;
  SceneActorTimeline timeline;
};

// Runs an actor's commands as the scene loop does: one step per turn, turn 1
// at load and turn k at frame (k - 1) * frame time. Checks every shown sprite.
bool run_actor(const Actor& a, const std::vector<int>* widths, uint32_t& finished, uint32_t& trigger,
               std::string& where, std::string& why) {
  // Positions here are in 1/32 of a pixel, so that `>> 5` gives back whole pixels.
  long x = a.x * 32, y = a.y * 32;
  uint64_t turns = 0;
  // The turn is counted and the move made before the checks, so a sprite is judged at the place it
  // has after its move.
  auto step = [&](const Command& c) {
    ++turns;
    x += c.dx * assets::scene_format::kMoveUnit;
    y += c.dy * assets::scene_format::kMoveUnit;
    // A hidden step draws nothing and may lie anywhere, so it skips the checks below. For a fade
    // trigger actor it also marks a frame: with frame time 4, a hidden step on turn 3 gives (3 -
    // 1) * 4 = 8. A value already set is kept, also from one actor to the next, as the caller
    // passes the same variable for each.
    if (c.sprite == kHidden) {
      if (a.handler == kHandlerFadeTrigger && trigger == 0) trigger = static_cast<uint32_t>((turns - 1) * a.frame_time);
      return true;
    }
    // Without widths the run still yields the end frame and the trigger; only the sprite checks
    // are left out.
    if (!widths) return true;
    where = std::to_string(c.line) + ": " + c.via;
    // A number past the end of the table counts as width 0, the same as a sprite that is not
    // defined.
    const int w = c.sprite < static_cast<long>(widths->size()) ? (*widths)[c.sprite] : 0;
    if (w == 0) return why = "sprite " + std::to_string(c.sprite) + " is not defined", false;
    // The shift rounds down, also below zero: -1088 is pixel -34, while -1089 is already pixel -35
    // and fails the left limit.
    const long px = x >> 5, py = y >> 5;
    // This test has to come before the margins: a sprite wholly beyond the right or bottom edge is
    // accepted, and would otherwise be reported as running past the right margin.
    if (px >= assets::scene_format::kDrawnWidth || py >= assets::scene_format::kDrawnHeight) return true;  // not drawn
    if (px < kSceneLeftMost || py < kSceneTopMost)
      return why = "sprite drawn at (" + std::to_string(px) + ", " + std::to_string(py) + "), beyond the page margins",
             false;
    // The right margin is exclusive: a sprite 40 wide may stand at x 312 (312 + 40 = 352) but not
    // at 313. Actors with the logo clip handler are exempt.
    if (a.handler != kHandlerLogoClip && px + w > kSceneRightMargin)
      return why = "sprite " + std::to_string(c.sprite) + " at x " + std::to_string(px) + " runs past the right margin",
             false;
    return true;
  };
  for (size_t i = 0; i < a.commands.size(); ++i) {
    const Command& c = a.commands[i];
    if (c.kind == Command::kStep && !step(c)) return false;
    if (c.kind == Command::kRepeat) {
      // The search has no bound of its own. It relies on the Placer pairing each repeat with a
      // loop end, and on compile_scene() refusing `end` inside a loop.
      size_t end = i + 1;
      while (a.commands[end].kind != Command::kLoop) ++end;
      // Each run is played in full because the place carries over: a body that drifts may leave
      // the margins only in a late run.
      for (long r = 0; r < c.runs; ++r)
        for (size_t k = i + 1; k < end; ++k)
          if (!step(a.commands[k])) return false;
      // Stands on the loop end, so that the `++i` of the outer loop goes on behind it.
      i = end;
    }
  }
  // With frame time 4, five steps run at frames 0, 4, 8, 12 and 16, and the end is found at 5 * 4
  // = 20. An actor without steps gives 0.
  finished = static_cast<uint32_t>(turns * a.frame_time);  // the turn after the last step finds the end
  return true;
}

// One command line of an actor or a group, read but not yet placed: the
// commands above `step`, `repeat` and `loop` are made of those three.
struct Statement {
  // `wait` has no kind of its own: it is read as a kHold with one hidden frame.
  enum Kind { kStep, kRepeat, kLoop, kShow, kHold, kFly, kJump, kSection, kDo } kind = kStep;
  std::vector<long> frames;  // sprites in turn; kHidden for hidden
  bool spread = false;       // show: dx, dy are the run's whole move, shared out between its steps
  long dx = 0, dy = 0;       // step, show: eighths of a pixel; fly, jump: the place, in pixels
  long times = 0;            // 0: once, as single steps; else a loop of that many runs
  long copies = 1;           // do: the group's commands that many times, one after another
  long offset = 0;           // do: added to the group's shown sprites
  std::string text;          // section: its text; do: the group
  int line = 0;
};

// The body is kept as statements, not commands, because sprite offset, starting place and
// enclosing loop are known only where the group is used.
struct Group {
  std::vector<Statement> body;
};

// Zero is refused, which leaves 0 in Statement::times free to mean that no count was given.
bool read_count(const std::string& s, long& n) { return parse_int(s, n) && n >= 1 && n <= kMostRuns; }

// The number that stands for hidden is refused as a sprite, so a script can ask for it only by the
// word.
bool read_sprite(const std::string& s, long& n) {
  if (s == "hidden") return n = kHidden, true;
  return parse_int(s, n) && n >= 0 && n < kHidden;
}

// The limits are those of a signed byte, since each axis of a step is written as one byte.
bool read_move(const std::string& a, const std::string& b, long& dx, long& dy) {
  return parse_int(a, dx) && parse_int(b, dy) && dx >= -128 && dx <= 127 && dy >= -128 && dy <= 127;
}

// These words end a list of frames; read_frames() stops at the first of them and leaves it for its
// caller.
bool is_clause(const std::string& w) { return w == "by" || w == "spread" || w == "to" || w == "times"; }

// Frames as `show` and `fly` take them: SPRITE, hidden, A..B (A to B in
// turn, either way), each optionally *K (each frame K turns).
bool read_frames(const std::vector<std::string>& w, size_t& i, std::vector<long>& frames, std::string& why) {
  for (; i < w.size() && !is_clause(w[i]); ++i) {
    std::string item = w[i];
    long turns = 1;
    // The count is cut off first, so that it applies to whatever stands before it: `3..1*2` gives
    // 3 3 2 2 1 1.
    if (const auto star = item.find('*'); star != std::string::npos) {
      if (!read_count(item.substr(star + 1), turns))
        return why = "'" + w[i] + "': *K takes a count from 1 to 32767", false;
      item.erase(star);
    }
    long first = 0, last = 0;
    if (const auto dots = item.find(".."); dots != std::string::npos) {
      // `hidden` is refused as an end of a range, because the loop below would count up to its
      // number through every sprite between.
      if (!read_sprite(item.substr(0, dots), first) || !read_sprite(item.substr(dots + 2), last) || first == kHidden ||
          last == kHidden)
        return why = "'" + w[i] + "': A..B takes two sprites from 0 to 32766", false;
    } else if (!read_sprite(item, first)) {
      return why = "'" + w[i] + "': a sprite from 0 to 32766, hidden or A..B expected", false;
    } else {
      last = first;
    }
    // The test for the last frame follows the insertion, so both ends are included and a single
    // sprite or `hidden`, where first equals last, is added once.
    for (long f = first;; f += first < last ? 1 : -1) {
      // Checked before inserting, so a large *K or a long range is refused instead of filling
      // memory.
      if (frames.size() + turns > kMostCommands) return why = "more frames than a scene can hold", false;
      frames.insert(frames.end(), turns, f);
      if (f == last) break;
    }
  }
  if (frames.empty()) return why = "frames expected (SPRITE, hidden or A..B, each with *K)", false;
  return true;
}

// The clause is optional: without it this succeeds and leaves `times` and `i` as they are.
bool read_times(const std::vector<std::string>& w, size_t& i, long& times, std::string& why) {
  if (i >= w.size() || w[i] != "times") return true;
  if (i + 1 >= w.size() || !read_count(w[i + 1], times)) return why = "times 1 to 32767 expected", false;
  i += 2;
  return true;
}

// Does not move `i`; a caller that reads on has to skip the three words itself.
bool read_place(const std::vector<std::string>& w, size_t i, long& x, long& y) {
  return i + 2 < w.size() && w[i] == "to" && parse_int(w[i + 1], x) && parse_int(w[i + 2], y) && x >= -4096 &&
         x <= 4095 && y >= -4096 && y <= 4095;
}

// Reads a command line of an actor or a group into `s`; `text` is the line,
// for a section's text.
bool read_statement(const std::vector<std::string>& w, const std::string& text, Statement& s, std::string& why) {
  const std::string& op = w[0];
  const size_t args = w.size() - 1;
  size_t i = 1;
  // Refuses words left over after the last clause, which would otherwise be ignored without
  // notice.
  auto rest_is_read = [&](const char* form) {
    if (i == w.size()) return true;
    return why = "'" + w[i] + "' unexpected: " + form + " expected", false;
  };
  if (op == "step") {
    s.kind = Statement::kStep;
    if (args != 3) return why = "step SPRITE|hidden DX DY expected (eighths of a pixel)", false;
    s.frames.resize(1);
    if (!read_sprite(w[1], s.frames[0])) return why = "sprite 0 to 32766 or hidden", false;
    if (!read_move(w[2], w[3], s.dx, s.dy)) return why = "DX and DY from -128 to 127", false;
    return true;
  }
  if (op == "repeat") {
    s.kind = Statement::kRepeat;
    if (args != 1 || !read_count(w[1], s.times)) return why = "repeat 1 to 32767 expected", false;
    return true;
  }
  if (op == "loop") {
    s.kind = Statement::kLoop;
    return args == 0 || (why = "'loop' takes nothing", false);
  }
  if (op == "wait") {
    s.kind = Statement::kHold;
    // Placed as a loop of N hidden steps that do not move, so a wait cannot stand inside another
    // loop.
    s.frames = {kHidden};
    if (args != 1 || !read_count(w[1], s.times)) return why = "wait N expected (turns, 1 to 32767)", false;
    return true;
  }
  if (op == "hold") {
    // Each frame still for N turns, a loop of its own.
    s.kind = Statement::kHold;
    // The last word is the turn count and is split off first, since read_frames() would take it
    // for one more sprite: `hold 5 6 10` is sprites 5 and 6 for 10 turns each.
    const std::vector<std::string> frames(w.begin(), w.end() - 1);
    if (args < 2 || !read_frames(frames, i, s.frames, why) || i != frames.size() || !read_count(w.back(), s.times))
      return why = "hold FRAMES N expected (turns, 1 to 32767)", false;
    return true;
  }
  if (op == "show") {
    s.kind = Statement::kShow;
    if (!read_frames(w, i, s.frames, why)) return false;
    if (i < w.size() && (w[i] == "by" || w[i] == "spread")) {
      s.spread = w[i] == "spread";
      if (i + 2 >= w.size() || !parse_int(w[i + 1], s.dx) || !parse_int(w[i + 2], s.dy))
        return why = w[i] + " DX DY expected", false;
      // `by` is the move of one step and must fit a byte here. `spread` is a total that may be
      // larger; its shares are checked when the steps are placed.
      if (!s.spread && !read_move(w[i + 1], w[i + 2], s.dx, s.dy)) return why = "by DX DY from -128 to 127", false;
      i += 3;
    }
    if (!read_times(w, i, s.times, why)) return false;
    return rest_is_read("show FRAMES [by DX DY | spread DX DY] [times N]");
  }
  if (op == "fly") {
    s.kind = Statement::kFly;
    if (!read_frames(w, i, s.frames, why)) return false;
    if (!read_place(w, i, s.dx, s.dy)) return why = "fly FRAMES to X Y [times N] expected (X, Y in pixels)", false;
    i += 3;
    if (!read_times(w, i, s.times, why)) return false;
    return rest_is_read("fly FRAMES to X Y [times N]");
  }
  if (op == "jump") {
    s.kind = Statement::kJump;
    if (args != 3 || !read_place(w, 1, s.dx, s.dy)) return why = "jump to X Y expected (X, Y in pixels)", false;
    return true;
  }
  if (op == "section") {
    s.kind = Statement::kSection;
    // Taken from the raw line, not from the words, so spacing inside the text survives. The first
    // "section" found is the command itself, as it is the line's first word.
    s.text = trim(text.substr(text.find("section") + 7));
    return !s.text.empty() || (why = "section TEXT expected", false);
  }
  if (op == "do") {
    s.kind = Statement::kDo;
    if (args < 1) return why = "do NAME [+K|-K] [times N | copies N] expected", false;
    s.text = w[1];
    i = 2;
    if (i < w.size() && (w[i][0] == '+' || w[i][0] == '-')) {
      // The sign is read apart from the digits, and the test for below zero refuses a second one,
      // as in `+-3`.
      if (!parse_int(w[i].substr(1), s.offset) || s.offset < 0 || s.offset > kHidden)
        return why = "'" + w[i] + "': a sprite offset +K or -K expected", false;
      if (w[i][0] == '-') s.offset = -s.offset;
      ++i;
    }
    // `copies` writes the commands out again and again, so a group with loops, `fly` or `jump` can
    // use it. `times` wraps the group in one loop, which rules those out. A bare `copies` without
    // a number falls through and is reported by rest_is_read().
    if (i + 1 < w.size() && w[i] == "copies") {
      if (!read_count(w[i + 1], s.copies)) return why = "copies 1 to 32767 expected", false;
      i += 2;
    } else if (!read_times(w, i, s.times, why)) {
      return false;
    }
    return rest_is_read("do NAME [+K|-K] [times N | copies N]");
  }
  return why = "unknown command '" + op + "'", false;
}

// Rounds a / b (b > 0) to the nearest whole, halves away from zero.
long nearest(long a, long b) { return a >= 0 ? (2 * a + b) / (2 * b) : -((-2 * a + b) / (2 * b)); }

// Places an actor's statements as commands, keeping count of where the actor
// is and of its turns outside loops (inside one, the runs are not known yet).
class Placer {
 public:
  // Holds references to the actor and the groups, so both must stay where they are while this
  // Placer is in use. The place starts at the actor's pixels turned into eighths.
  Placer(Actor& a, const std::map<std::string, Group>& groups) : a_(a), groups_(groups), x_(a.x * 8), y_(a.y * 8) {}

  bool in_loop() const { return in_loop_; }

  // Turns one statement into commands through step(), open() and close(), and calls itself for the
  // body of a group. `offset` is the sum of the offsets of the groups around it. On false,
  // commands already added remain, so the caller has to give up the compile.
  bool place(const Statement& s, long offset, std::string& why) {
    // A frame of `s` as shown: hidden stays hidden, a sprite moves by the groups' offset.
    const auto frame = [&](long f, long& shown) {
      // The sum is checked again because an offset could push a sprite below 0 or onto the number
      // that means hidden.
      shown = f == kHidden ? f : f + offset;
      if (f == kHidden || (shown >= 0 && shown < kHidden)) return true;
      return why = "sprite " + std::to_string(shown) + " with the group's offset, beyond 0 to 32766", false;
    };
    long f = 0;
    switch (s.kind) {
      case Statement::kStep:
        return frame(s.frames[0], f) && step(f, s.dx, s.dy, why);
      case Statement::kRepeat:
        return open(s.times, why);
      case Statement::kLoop:
        return close(why);
      case Statement::kShow: {
        // With `times`, the frames are the body of one loop, so a `spread` move is made anew in
        // each run: spread 10 with times 3 moves 30 in all.
        if (s.times && !open(s.times, why)) return false;
        const long n = static_cast<long>(s.frames.size());
        for (long k = 0; k < n; ++k) {
          const long dx = s.spread ? share(s.dx, n, k) : s.dx, dy = s.spread ? share(s.dy, n, k) : s.dy;
          if (!frame(s.frames[k], f) || !step(f, dx, dy, why)) return false;
        }
        return !s.times || close(why);
      }
      case Statement::kHold:
        // Each frame gets a loop of its own, which is why open() refuses a `hold` inside a loop or
        // in a group used with `times`.
        for (long each : s.frames)
          if (!frame(each, f) || !open(s.times, why) || !step(f, 0, 0, why) || !close(why)) return false;
        return true;
      case Statement::kFly: {
        // Inside a loop the place differs from run to run, so the distance to the target has no
        // single value.
        if (in_loop_) return why = "fly must know where the actor is: not inside a loop", false;
        const long passes = std::max(s.times, 1L), steps = passes * static_cast<long>(s.frames.size());
        const long to_x = s.dx * 8 - x_, to_y = s.dy * 8 - y_;
        // From x 0 to pixel 10 in 3 steps is 80 eighths: 80 / 3 rounds to 27, three steps make 81,
        // and -1 is left for the extra step at the end.
        const long dx = nearest(to_x, steps), dy = nearest(to_y, steps);
        // step() would refuse the same values, but only here can the message say what helps.
        if (!in_step_range(dx, dy))
          return why = "fly to " + std::to_string(s.dx) + " " + std::to_string(s.dy) + " needs " + std::to_string(dx) +
                       " " + std::to_string(dy) + " eighths a step, beyond -128 to 127: give it more passes",
                 false;
        if (s.times && !open(s.times, why)) return false;
        for (long each : s.frames)
          if (!frame(each, f) || !step(f, dx, dy, why)) return false;
        // The loop must be closed before the rest is placed: inside it, the correcting step would
        // be repeated in every run.
        if (s.times && !close(why)) return false;
        // What the even steps leave over, with the first frame.
        if (to_x == dx * steps && to_y == dy * steps) return true;
        // Costs one turn more. The rest can reach half as many eighths as there were steps, and
        // step() refuses it when it is beyond the range.
        return frame(s.frames[0], f) && step(f, to_x - dx * steps, to_y - dy * steps, why);
      }
      case Statement::kJump: {
        if (in_loop_) return why = "jump must know where the actor is: not inside a loop", false;
        long to_x = s.dx * 8 - x_, to_y = s.dy * 8 - y_;
        // Each axis is cut to the stride by itself: 300 eighths across and 100 down become (120,
        // 100), (120, 0), (60, 0). Each of these steps takes a turn, and for a fade trigger actor
        // counts as a hidden step. A jump to the present place adds nothing.
        while (to_x != 0 || to_y != 0) {
          const long dx = std::clamp(to_x, -kJumpStride, kJumpStride), dy = std::clamp(to_y, -kJumpStride, kJumpStride);
          if (!step(kHidden, dx, dy, why)) return false;
          to_x -= dx;
          to_y -= dy;
        }
        return true;
      }
      case Statement::kSection:
        if (in_loop_) return why = "a section starts outside loops", false;
        // The turns placed so far are the zero-based number of the next one: after 5 turns at
        // frame time 4 the section begins at frame 20.
        a_.timeline.sections.push_back({static_cast<uint32_t>(turns_ * a_.frame_time), s.text, s.line});
        return true;
      case Statement::kDo: {
        // The name is known to exist, because compile_scene() checks it when it reads the `do`. A
        // group can use only groups defined before it, so the recursion ends.
        const Group& g = groups_.at(s.text);
        if (s.times && !open(s.times, why)) return false;
        // Each nested group adds its part to the prefix. It is put back after the last copy, so
        // that commands placed later are not marked as the group's.
        const std::string via = via_;
        for (long copy = 0; copy < s.copies; ++copy)
          for (const Statement& b : g.body) {
            via_ = via + "group '" + s.text + "', line " + std::to_string(b.line) + ": ";
            if (!place(b, offset + s.offset, why)) return why = via_.substr(via.size()) + why, false;
          }
        via_ = via;
        return !s.times || close(why);
      }
    }
    return false;
  }

  // Call before place(): the commands made take this line, and messages from run_actor() name it.
  // For a group's commands it is the line of the actor's `do`, while `via` gives the line in the
  // group.
  void at_line(int line) {
    line_ = line;
    via_.clear();
  }

 private:
  static bool in_step_range(long dx, long dy) { return dx >= -128 && dx <= 127 && dy >= -128 && dy <= 127; }
  // Step k of n's part of `total`: the first |total| mod n steps one more.
  static long share(long total, long n, long k) {
    // Works on the absolute value and restores the sign afterwards, so both directions share
    // alike: -10 over 4 steps is -3 -3 -2 -2.
    const long whole = std::abs(total) / n + (k < std::abs(total) % n ? 1 : 0);
    return total < 0 ? -whole : whole;
  }

  bool step(long sprite, long dx, long dy, std::string& why) {
    // Stops the growth early, as nested groups with `copies` multiply quickly. The exact size is
    // tested on the finished block.
    if (a_.commands.size() >= kMostCommands) return why = "the actor's commands grow beyond a scene's 64 KiB", false;
    if (!in_step_range(dx, dy))
      return why = "a step of " + std::to_string(dx) + " " + std::to_string(dy) + ", beyond -128 to 127", false;
    add(Command::kStep, sprite, dx, dy);
    // Inside a loop only the totals of one run are gathered; close() adds them to the place and
    // the turns once for each run.
    if (in_loop_) {
      body_dx_ += dx;
      body_dy_ += dy;
      ++body_turns_;
    } else {
      x_ += dx;
      y_ += dy;
      ++turns_;
    }
    return true;
  }
  bool open(long runs, std::string& why) {
    if (a_.commands.size() >= kMostCommands) return why = "the actor's commands grow beyond a scene's 64 KiB", false;
    // One level is all that the single set of body totals, and the flat search for the loop end in
    // run_actor(), can handle.
    if (in_loop_) return why = "loops do not nest", false;
    add(Command::kRepeat, 0, 0, 0, runs);
    in_loop_ = true;
    runs_ = runs;
    body_dx_ = body_dy_ = 0;
    body_turns_ = 0;
    return true;
  }
  bool close(std::string& why) {
    if (!in_loop_) return why = "'loop' without 'repeat'", false;
    // A repeat as the last command means an empty body. The earlier test guarantees that there is
    // a last command.
    if (a_.commands.back().kind == Command::kRepeat) return why = "a loop needs a step", false;
    add(Command::kLoop);
    in_loop_ = false;
    // A body of two steps of 3 eighths, run 10 times, moves the actor by 6 * 10 = 60 and takes 2 *
    // 10 = 20 turns.
    x_ += body_dx_ * runs_;
    y_ += body_dy_ * runs_;
    turns_ += body_turns_ * static_cast<uint64_t>(runs_);
    return true;
  }
  void add(Command::Kind kind, long sprite = 0, long dx = 0, long dy = 0, long runs = 0) {
    Command& c = a_.commands.emplace_back();
    c.kind = kind;
    c.sprite = sprite;
    c.dx = dx;
    c.dy = dy;
    c.runs = runs;
    c.line = line_;
    c.via = via_;
  }

  Actor& a_;
  const std::map<std::string, Group>& groups_;
  int line_ = 0;
  std::string via_;
  // Valid only outside a loop: while one is open, its moves are still in the body totals.
  long x_, y_;  // eighths of a pixel
  uint64_t turns_ = 0;
  bool in_loop_ = false;
  // Totals of one run of the open loop; open() resets them.
  long runs_ = 0, body_dx_ = 0, body_dy_ = 0;
  uint64_t body_turns_ = 0;
};

// The leading letter keeps a name apart from the number that may stand in its place on an actor
// line. The casts are needed because the character tests are undefined for negative values.
bool is_name(const std::string& s) {
  return !s.empty() && std::isalpha(static_cast<unsigned char>(s[0])) && std::all_of(s.begin(), s.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
  });
}

// `actor [NAME] X Y FRAME_TIME HANDLER`.
bool read_actor(std::vector<std::string> w, Actor& a, std::string& why) {
  // Removing the name gives both forms the same word positions. `w` is a copy, so the caller's
  // words are not changed.
  if (w.size() == 6 && is_name(w[1])) {
    a.timeline.name = w[1];
    w.erase(w.begin() + 1);
  }
  // The word count is tested first, which makes the indexes after it valid. The limits are those
  // of the 16-bit words written later: signed for the place, unsigned for the frame time.
  if (w.size() != 5 || !parse_int(w[1], a.x) || !parse_int(w[2], a.y) || !parse_int(w[3], a.frame_time) ||
      a.frame_time < 1 || a.frame_time > 0xFFFF || a.x < -32768 || a.x > 32767 || a.y < -32768 || a.y > 32767)
    return why = "actor [NAME] X Y FRAME_TIME HANDLER expected (handler none, logo_clip or fade_trigger)", false;
  a.handler = w[4] == "none"           ? kHandlerNone
              : w[4] == "logo_clip"    ? kHandlerLogoClip
              : w[4] == "fade_trigger" ? kHandlerFadeTrigger
                                       : -1;
  if (a.handler < 0) return why = "handler none, logo_clip or fade_trigger expected", false;
  a.timeline.frame_time = static_cast<uint32_t>(a.frame_time);
  return true;
}

}  // namespace

// On a script error, `block` and `summary` are left as they were. The size test comes last, when
// both have already been written.
bool compile_scene(const std::filesystem::path& file, std::vector<uint8_t>& block, std::string& error,
                   SceneSummary* summary, const std::vector<int>* sprite_widths) {
  SourceLines src(file, SourceLines::Comments::kAnywhere);
  if (!src.open(error)) return false;
  struct Line {
    std::string text;
    std::vector<std::string> words;
    int no;
  };
  // All lines are read before any is compiled, so that a group used too early can be told from one
  // that does not exist.
  std::vector<Line> lines;
  std::map<std::string, int> defined_at;  // every group of the file, for "used before its definition"
  for (std::string text; src.next(text);) {
    std::istringstream w(text);
    Line l{text, {}, src.line_no()};
    for (std::string s; w >> s;) l.words.push_back(s);
    // emplace() keeps the first line when a name is defined twice.
    if (l.words.size() == 2 && l.words[0] == "define") defined_at.emplace(l.words[1], l.no);
    lines.push_back(std::move(l));
  }

  std::vector<Actor> actors;
  std::map<std::string, Group> groups;
  // Points into the map, whose entries do not move when others are added.
  Group* group = nullptr;  // the group being defined
  std::string group_name;
  bool group_in_loop = false;
  std::optional<Placer> placer;
  // True while no actor is open, so also before the first one.
  bool ended = true;
  // The line that fail() names; it has to be set before a message is made.
  int at = 0;
  auto fail = [&](const std::string& why) {
    error = src.name() + ":" + std::to_string(at) + ": " + why;
    return false;
  };
  for (const Line& l : lines) {
    at = l.no;
    const std::vector<std::string>& a = l.words;
    const std::string& op = a[0];
    if (op == "define") {
      if (group) return fail("groups do not nest: 'done' expected for group '" + group_name + "'");
      if (!ended) return fail("groups are defined outside actors: the actor before has no 'end'");
      if (a.size() != 2 || !is_name(a[1])) return fail("define NAME expected (a letter, then letters, digits, _ or -)");
      if (groups.count(a[1])) return fail("group '" + a[1] + "' is defined twice");
      group_name = a[1];
      // The entry exists from here on, before its body is read, which is why a group that uses
      // itself needs a test of its own below.
      group = &groups[group_name];
      group_in_loop = false;
      continue;
    }
    if (op == "done") {
      if (!group) return fail("'done' without 'define'");
      if (a.size() != 1) return fail("'done' takes nothing");
      if (group_in_loop) return fail("'done' inside a loop");
      if (group->body.empty()) return fail("group '" + group_name + "' is empty");
      group = nullptr;
      continue;
    }
    if (op == "actor") {
      if (group) return fail("'done' expected for group '" + group_name + "' before an actor");
      if (!ended) return fail("the actor before has no 'end'");
      Actor actor;
      std::string why;
      if (!read_actor(a, actor, why)) return fail(why);
      if (actors.size() == static_cast<size_t>(assets::scene_format::kMaxActors))
        return fail("a scene has at most " + std::to_string(assets::scene_format::kMaxActors) + " actors");
      if (!actor.timeline.name.empty())
        for (const Actor& other : actors)
          if (other.timeline.name == actor.timeline.name)
            return fail("actor '" + other.timeline.name + "' is named twice (line " + std::to_string(other.line) + ")");
      actor.line = actor.timeline.line = l.no;
      actors.push_back(std::move(actor));
      // Adding an actor may move the earlier ones in memory, so the Placer is made anew after the
      // push and refers to the element in the vector, not to the local.
      placer.emplace(actors.back(), groups);
      ended = false;
      continue;
    }
    // Inside a group `end` passes this by and gets its own message further down.
    if (op == "end" && !group) {
      if (ended) return fail("command outside an actor");
      if (a.size() != 1) return fail("'end' takes nothing");
      if (placer->in_loop()) return fail("'end' inside a loop");
      actors.back().commands.emplace_back();  // kEnd
      ended = true;
      continue;
    }
    if (!group && ended) return fail("command outside an actor");
    Statement s;
    s.line = l.no;
    std::string why;
    if (group && op == "section") return fail("sections belong to actors, not to groups");
    if (group && op == "end") return fail("'end' in group '" + group_name + "': 'done' ends a group");
    if (!read_statement(a, l.text, s, why)) return fail(why);
    if (s.kind == Statement::kDo && group && s.text == group_name) return fail("group '" + s.text + "' uses itself");
    // Placer::place() looks the group up without a test and relies on this one.
    if (s.kind == Statement::kDo && !groups.count(s.text)) {
      const auto later = defined_at.find(s.text);
      if (later != defined_at.end())
        return fail("group '" + s.text + "' is used before its definition (line " + std::to_string(later->second) +
                    ")");
      return fail("unknown group '" + s.text + "'");
    }
    if (group) {
      // A group's loops close within it; whether they fit where it is used is
      // checked there.
      if (s.kind == Statement::kRepeat) {
        if (group_in_loop) return fail("loops do not nest");
        group_in_loop = true;
      } else if (s.kind == Statement::kLoop) {
        if (!group_in_loop) return fail("'loop' without 'repeat'");
        group_in_loop = false;
      }
      group->body.push_back(std::move(s));
      continue;
    }
    placer->at_line(l.no);
    if (!placer->place(s, 0, why)) return fail(why);
  }
  if (group) return fail("group '" + group_name + "' has no 'done'");
  if (!ended) return fail("the last actor has no 'end'");

  SceneSummary s;
  s.actors = static_cast<int>(actors.size());
  for (Actor& a : actors) {
    uint32_t finished = 0;
    std::string where, why;
    // `where` already begins with the line number of the failing command, so the message is put
    // together here and not by fail(), whose line is the last one read.
    if (!run_actor(a, sprite_widths, finished, s.fade_trigger_frame, where, why)) {
      error = file.filename().string() + ":" + where + why;
      return false;
    }
    // The longest actor sets the length: ends at 20 and 36 give 36. A scene with an actor lasts at
    // least 1 frame, even if that actor has no steps.
    s.frames = std::max({s.frames, finished, uint32_t{1}});
    a.timeline.finished = finished;
    s.timeline.push_back(a.timeline);
  }
  if (actors.empty()) s.frames = 0;
  if (summary) *summary = std::move(s);

  block.clear();
  // The actor blocks are built first, because the table in front of them needs their sizes.
  std::vector<std::vector<uint8_t>> bytes;
  for (const Actor& a : actors) {
    auto& b = bytes.emplace_back();
    word(b, a.x);
    word(b, a.y);
    word(b, a.frame_time);
    word(b, a.handler);
    for (const Command& c : a.commands) {
      switch (c.kind) {
        case Command::kStep:
          // A step takes four bytes: the sprite or hidden number as a word, then one signed byte
          // for each axis.
          word(b, c.sprite);
          b.push_back(static_cast<uint8_t>(c.dx));
          b.push_back(static_cast<uint8_t>(c.dy));
          break;
        case Command::kRepeat:
          // The sign tells a repeat from a step, whose first word is not negative: 3 runs are
          // written as -3.
          word(b, -c.runs);
          break;
        case Command::kLoop:
        // The end of a loop and the end of an actor are the same word, so which one is meant
        // depends on whether a loop is open.
        case Command::kEnd:
          word(b, assets::scene_format::kLoopEnd);
          break;
      }
    }
  }
  // The table takes two bytes per actor and two for its end mark. With two actors the first block
  // begins at byte 6; if it has one step it is 8 + 4 + 2 = 14 bytes long, and the second begins at
  // 20.
  size_t at_byte = 2 * bytes.size() + 2;
  for (const auto& b : bytes) {
    word(block, static_cast<long>(at_byte));
    at_byte += b.size();
  }
  word(block, assets::scene_format::kTableEnd);
  for (const auto& b : bytes) block.insert(block.end(), b.begin(), b.end());
  // References are 16-bit words, so beyond this size they would wrap around. The limit also keeps
  // them from equalling the 0xFFFF that ends the table.
  if (block.size() > 0xFFFF) return src.fail_file(error, "scene beyond 64 KiB");
  return true;
}

// Compares actors, then length, then fade trigger, and reports only the first difference.
bool check_scene_length(const std::string& script_name, const assets::SceneLength& want, const SceneSummary& got,
                        std::string& error) {
  const std::string home = kSceneLengthsHome;
  auto differs = [&](const std::string& script_has, const std::string& expected, const std::string& meant) {
    error = script_name + ": " + script_has + ", but " + home + " expects " + expected +
            " (change the script, or that table if the scene is meant to " + meant + ")";
    return false;
  };
  if (got.actors != want.actors)
    return differs("the script has " + std::to_string(got.actors) + " actors", std::to_string(want.actors),
                   "have " + std::to_string(got.actors));
  if (got.frames != want.frames)
    return differs("the script's actors finish at frame " + std::to_string(got.frames), std::to_string(want.frames),
                   got.frames > want.frames ? "be longer" : "be shorter");
  if (got.fade_trigger_frame != want.fade_trigger_frame) {
    const std::string wanted = std::to_string(want.fade_trigger_frame);
    // The two values differ, so when the script has no trigger the expected one is not 0 and can
    // be named as a frame.
    if (!got.fade_trigger_frame)
      return differs("the script has no fade trigger", "one at frame " + wanted, "have none");
    return differs("the script's fade trigger fires at frame " + std::to_string(got.fade_trigger_frame),
                   want.fade_trigger_frame ? "frame " + wanted : "none", "fade there");
  }
  return true;
}

std::string scene_timeline(const std::string& script_name, const SceneSummary& summary) {
  std::ostringstream out;
  out << script_name << ": " << summary.actors << " actors, every one finished at frame " << summary.frames;
  if (summary.fade_trigger_frame) out << ", the fade trigger fires at frame " << summary.fade_trigger_frame;
  out << "\n";
  int n = 0;
  for (const SceneActorTimeline& a : summary.timeline) {
    out << "\nactor " << ++n << (a.name.empty() ? "" : " " + a.name) << " (line " << a.line << ", frame time "
        << a.frame_time << ")\n";
    // Holds just the indented frame number, at most 14 characters for a 32-bit value. Section
    // texts have no length limit and go straight to the stream.
    char line[40];
    for (const SceneSection& s : a.sections) {
      std::snprintf(line, sizeof line, "  %6u  ", s.frame);
      out << line << s.text << "  (line " << s.line << ")\n";
    }
    std::snprintf(line, sizeof line, "  %6u  ", a.finished);
    out << line << "finished\n";
  }
  return out.str();
}

}  // namespace assetc
