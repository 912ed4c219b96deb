#include "tools/compilers/assetc/scenes.h"

#include <algorithm>
#include <sstream>

#include "tools/compilers/assetc/source_text.h"

namespace assetc {

namespace {

void word(std::vector<uint8_t>& b, long v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

constexpr long kHidden = assets::scene_format::kHidden;

struct Command {
  enum Kind { kStep, kRepeat, kLoop, kEnd } kind;
  long sprite = 0, dx = 0, dy = 0, runs = 0;
  int line = 0;
};

struct Actor {
  long x = 0, y = 0, frame_time = 1, handler = kHandlerNone;
  int line = 0;
  std::vector<Command> commands;
};

// Runs an actor's commands as the scene loop does: one step per turn, turn 1
// at load and turn k at frame (k - 1) * frame time. Checks every shown sprite.
bool run_actor(const Actor& a, const std::vector<int>* widths, uint32_t& finished, uint32_t& trigger,
               std::string& where, std::string& why) {
  long x = a.x * 32, y = a.y * 32;
  uint64_t turns = 0;
  auto step = [&](const Command& c) {
    ++turns;
    x += c.dx * assets::scene_format::kMoveUnit;
    y += c.dy * assets::scene_format::kMoveUnit;
    if (c.sprite == kHidden) {
      if (a.handler == kHandlerFadeTrigger && trigger == 0) trigger = static_cast<uint32_t>((turns - 1) * a.frame_time);
      return true;
    }
    if (!widths) return true;
    where = std::to_string(c.line);
    const int w = c.sprite < static_cast<long>(widths->size()) ? (*widths)[c.sprite] : 0;
    if (w == 0) return why = "sprite " + std::to_string(c.sprite) + " is not defined", false;
    const long px = x >> 5, py = y >> 5;
    if (px >= assets::scene_format::kDrawnWidth || py >= assets::scene_format::kDrawnHeight) return true;  // not drawn
    if (px < kSceneLeftMost || py < kSceneTopMost)
      return why = "sprite drawn at (" + std::to_string(px) + ", " + std::to_string(py) + "), beyond the page margins",
             false;
    if (a.handler != kHandlerLogoClip && px + w > kSceneRightMargin)
      return why = "sprite " + std::to_string(c.sprite) + " at x " + std::to_string(px) + " runs past the right margin",
             false;
    return true;
  };
  for (size_t i = 0; i < a.commands.size(); ++i) {
    const Command& c = a.commands[i];
    if (c.kind == Command::kStep && !step(c)) return false;
    if (c.kind == Command::kRepeat) {
      size_t end = i + 1;
      while (a.commands[end].kind != Command::kLoop) ++end;
      for (long r = 0; r < c.runs; ++r)
        for (size_t k = i + 1; k < end; ++k)
          if (!step(a.commands[k])) return false;
      i = end;
    }
  }
  finished = static_cast<uint32_t>(turns * a.frame_time);  // the turn after the last step finds the end
  return true;
}

}  // namespace

bool compile_scene(const std::filesystem::path& file, std::vector<uint8_t>& block, std::string& error,
                   SceneSummary* summary, const std::vector<int>* sprite_widths) {
  SourceLines src(file, SourceLines::Comments::kAnywhere);
  if (!src.open(error)) return false;
  std::vector<Actor> actors;
  bool in_loop = false, ended = true;
  std::string line;
  auto fail = [&](const std::string& why) { return src.fail(error, why); };
  while (src.next(line)) {
    std::istringstream w(line);
    std::string op;
    w >> op;
    std::vector<std::string> a;
    for (std::string s; w >> s;) a.push_back(s);
    long n[4] = {};
    if (op == "actor") {
      if (!ended) return fail("the actor before has no 'end'");
      if (a.size() != 4) return fail("actor X Y FRAME_TIME HANDLER expected (handler none, logo_clip or fade_trigger)");
      if (!parse_int(a[0], n[0]) || !parse_int(a[1], n[1]) || !parse_int(a[2], n[2]) || n[2] < 1 || n[2] > 0xFFFF ||
          n[0] < -32768 || n[0] > 32767 || n[1] < -32768 || n[1] > 32767)
        return fail("actor X Y FRAME_TIME HANDLER expected");
      const long handler = a[3] == "none"           ? kHandlerNone
                           : a[3] == "logo_clip"    ? kHandlerLogoClip
                           : a[3] == "fade_trigger" ? kHandlerFadeTrigger
                                                    : -1;
      if (handler < 0) return fail("handler none, logo_clip or fade_trigger expected");
      if (actors.size() == static_cast<size_t>(assets::scene_format::kMaxActors))
        return fail("a scene has at most " + std::to_string(assets::scene_format::kMaxActors) + " actors");
      actors.push_back({n[0], n[1], n[2], handler, src.line_no(), {}});
      ended = false;
      continue;
    }
    if (ended) return fail("command outside an actor");
    Command c{Command::kEnd};
    c.line = src.line_no();
    if (op == "step") {
      if (a.size() != 3) return fail("step SPRITE|hidden DX DY expected (eighths of a pixel)");
      c.kind = Command::kStep;
      c.sprite = kHidden;
      if (a[0] != "hidden" && (!parse_int(a[0], c.sprite) || c.sprite < 0 || c.sprite >= kHidden))
        return fail("sprite 0 to 32766 or hidden");
      if (!parse_int(a[1], c.dx) || !parse_int(a[2], c.dy) || c.dx < -128 || c.dx > 127 || c.dy < -128 || c.dy > 127)
        return fail("DX and DY from -128 to 127");
    } else if (op == "repeat") {
      if (a.size() != 1 || !parse_int(a[0], c.runs) || c.runs < 1 || c.runs > 32767)
        return fail("repeat 1 to 32767 expected");
      if (in_loop) return fail("loops do not nest");
      in_loop = true;
      c.kind = Command::kRepeat;
    } else if (op == "loop") {
      if (!in_loop) return fail("'loop' without 'repeat'");
      if (actors.back().commands.back().kind == Command::kRepeat) return fail("a loop needs a step");
      in_loop = false;
      c.kind = Command::kLoop;
    } else if (op == "end") {
      if (in_loop) return fail("'end' inside a loop");
      ended = true;
    } else {
      return fail("unknown command '" + op + "'");
    }
    actors.back().commands.push_back(c);
  }
  if (!ended) return fail("the last actor has no 'end'");

  SceneSummary s;
  s.actors = static_cast<int>(actors.size());
  for (const Actor& a : actors) {
    uint32_t finished = 0;
    std::string where, why;
    if (!run_actor(a, sprite_widths, finished, s.fade_trigger_frame, where, why)) {
      error = file.filename().string() + ":" + where + ": " + why;
      return false;
    }
    s.frames = std::max({s.frames, finished, uint32_t{1}});
  }
  if (actors.empty()) s.frames = 0;
  if (summary) *summary = s;

  block.clear();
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
          word(b, c.sprite);
          b.push_back(static_cast<uint8_t>(c.dx));
          b.push_back(static_cast<uint8_t>(c.dy));
          break;
        case Command::kRepeat:
          word(b, -c.runs);
          break;
        case Command::kLoop:
        case Command::kEnd:
          word(b, assets::scene_format::kLoopEnd);
          break;
      }
    }
  }
  size_t at = 2 * bytes.size() + 2;
  for (const auto& b : bytes) {
    word(block, static_cast<long>(at));
    at += b.size();
  }
  word(block, assets::scene_format::kTableEnd);
  for (const auto& b : bytes) block.insert(block.end(), b.begin(), b.end());
  if (block.size() > 0xFFFF) return src.fail_file(error, "scene beyond 64 KiB");
  return true;
}

}  // namespace assetc
