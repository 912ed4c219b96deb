/*
 * Compiles a scene script into one block of little-endian words and signed step bytes. Each
 * actor's header and commands are first gathered in a byte vector of its own, because the table at
 * the front needs the actors' sizes before its references can be written. Two flags carry state
 * between lines: whether the current actor has had its end, and whether a loop is open. The
 * caller's block is untouched until the whole script has parsed.
 */
#include "tools/assetc/scenes.h"

#include <sstream>

#include "tools/assetc/source_text.h"

namespace assetc {

namespace {
void word(std::vector<uint8_t>& b, long v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
}  // namespace

bool compile_scene(const std::filesystem::path& file, std::vector<uint8_t>& block, std::string& error) {
  SourceLines src(file, SourceLines::Comments::kAnywhere);
  if (!src.open(error)) return false;
  std::vector<std::vector<uint8_t>> actors;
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
    auto nums = [&](size_t count, size_t from = 0) {
      if (a.size() != count) return false;
      for (size_t i = from; i < count; ++i)
        if (!parse_int(a[i], n[i])) return false;
      return true;
    };
    if (op == "actor") {
      if (!ended) return fail("the actor before has no 'end'");
      if (a.size() != 4) return fail("actor X Y FRAME_TIME HANDLER expected (handler none, logo_clip or fade_trigger)");
      if (!parse_int(a[0], n[0]) || !parse_int(a[1], n[1]) || !parse_int(a[2], n[2]) || n[2] < 1)
        return fail("actor X Y FRAME_TIME HANDLER expected");
      const long handler = a[3] == "none"           ? kHandlerNone
                           : a[3] == "logo_clip"    ? kHandlerLogoClip
                           : a[3] == "fade_trigger" ? kHandlerFadeTrigger
                                                    : -1;
      if (handler < 0) return fail("handler none, logo_clip or fade_trigger expected");
      if (actors.size() == 15) return fail("a scene has at most 15 actors");
      actors.emplace_back();
      word(actors.back(), n[0]);
      word(actors.back(), n[1]);
      word(actors.back(), n[2]);
      word(actors.back(), handler);
      ended = false;
      continue;
    }
    if (ended) return fail("command outside an actor");
    auto& b = actors.back();
    if (op == "step") {
      if (a.size() != 3) return fail("step SPRITE|hidden DX DY expected (eighths of a pixel)");
      // 0x7FFF marks a hidden step, so real sprites stop at 0x7FFE.
      long sprite = 0x7FFF;
      if (a[0] != "hidden" && (!parse_int(a[0], sprite) || sprite < 0 || sprite >= 0x7FFF))
        return fail("sprite 0 to 32766 or hidden");
      if (!parse_int(a[1], n[1]) || !parse_int(a[2], n[2]) || n[1] < -128 || n[1] > 127 || n[2] < -128 || n[2] > 127)
        return fail("DX and DY from -128 to 127");
      word(b, sprite);
      b.push_back(static_cast<uint8_t>(n[1]));
      b.push_back(static_cast<uint8_t>(n[2]));
    } else if (op == "repeat") {
      if (!nums(1) || n[0] < 1 || n[0] > 32767) return fail("repeat 1 to 32767 expected");
      if (in_loop) return fail("loops do not nest");
      in_loop = true;
      // The negated count sets a repeat apart from a step: repeat 3 is stored as 0xFFFD. Counts 1
      // to 32767 give 0xFFFF down to 0x8001, clear of 0x8000 and of the sprite words.
      word(b, -n[0]);
    } else if (op == "loop") {
      if (!in_loop) return fail("'loop' without 'repeat'");
      in_loop = false;
      // The same word closes a loop and ends an actor. Only an open repeat tells them apart, so an
      // end inside a loop would read as the loop's close.
      word(b, 0x8000);
    } else if (op == "end") {
      if (in_loop) return fail("'end' inside a loop");
      word(b, 0x8000);
      ended = true;
    } else {
      return fail("unknown command '" + op + "'");
    }
  }
  if (!ended) return fail("the last actor has no 'end'");
  block.clear();
  // The first actor follows one word per actor and the end mark. With two actors it starts at 6,
  // and if it has a single step (8 + 4 + 2 bytes) the second starts at 20.
  size_t at = 2 * actors.size() + 2;
  for (const auto& a : actors) {
    word(block, static_cast<long>(at));
    at += a.size();
  }
  word(block, 0xFFFF);
  for (const auto& a : actors) block.insert(block.end(), a.begin(), a.end());
  // Within this limit no reference was cut to 16 bits or equals the 0xFFFF end mark.
  if (block.size() > 0xFFFF) return src.fail_file(error, "scene beyond 64 KiB");
  return true;
}

}  // namespace assetc
