/*
 * Turns the text of an input script into events in frame order, reading one line at a time as a
 * frame number, a verb and its arguments. Key, byte and stick lines give one event each, and a
 * type line gives one for each character. The events are added to what `out` already holds, and
 * the sort at the end covers them all. A bad line stops the parse at once, so `out` then keeps the
 * events of the lines before it, unsorted.
 */
#include "host/headless/script.h"

#include <algorithm>
#include <optional>
#include <sstream>

#include "cli/numbers.h"
#include "host/common/keys.h"

namespace host {

namespace {
// Frames have a lower bound only. Buttons are two bits, 1 and 2, so 3 means both are pressed.
const cli::Whole kFrame{0}, kByte{0, 255, true}, kButtons{0, 3};
const cli::Decimal kStickPosition{-1, 1};
}  // namespace

bool parse_script(std::istream& in, Script& out, std::string& error) {
  std::string line;
  int line_no = 0;
  while (std::getline(in, line)) {
    ++line_no;
    const size_t hash = line.find('#');
    // The cut comes before the words are split, so a type line cannot type a '#'.
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string frame_s, verb;
    // Blank and comment-only lines are skipped but still counted, so messages give the line's
    // place in the file.
    if (!(words >> frame_s)) continue;
    auto fail = [&](const std::string& what) {
      error = "line " + std::to_string(line_no) + ": " + what;
      return false;
    };
    const std::optional<int64_t> frame = kFrame.parse(frame_s);
    if (!frame) return fail("expected a frame number, got '" + frame_s + "'");
    if (!(words >> verb)) return fail("missing command after the frame number");
    if (verb == "down" || verb == "up") {
      std::string name;
      if (!(words >> name)) return fail("missing key name");
      const auto key = key_by_name(name);
      if (!key) return fail("unknown key '" + name + "'");
      ScriptEvent e;
      e.frame = *frame;
      // Press and release are separate events: a key stays down until the script has an `up` line
      // for it.
      e.bytes = verb == "down" ? press_bytes(*key) : release_bytes(*key);
      out.events.push_back(std::move(e));
    } else if (verb == "byte") {
      std::string b;
      ScriptEvent e;
      e.frame = *frame;
      // The bytes of one line share one event and so one frame.
      while (words >> b) {
        const std::optional<int64_t> v = kByte.parse(b);
        if (!v) return fail("bad byte '" + b + "'");
        e.bytes.push_back(static_cast<uint8_t>(*v));
      }
      if (e.bytes.empty()) return fail("missing byte value");
      out.events.push_back(std::move(e));
    } else if (verb == "joy") {
      std::string which, xs, ys, bs;
      if (!(words >> which >> xs >> ys >> bs)) return fail("expected: joy A|B X Y BUTTONS");
      if (which != "A" && which != "B") return fail("joystick must be A or B");
      ScriptEvent e;
      e.frame = *frame;
      e.kind = ScriptEvent::Kind::kStick;
      e.stick = which == "A" ? 0 : 1;
      const std::optional<double> x = kStickPosition.parse(xs), y = kStickPosition.parse(ys);
      if (!x || !y) return fail("stick position must lie within -1.0 and 1.0");
      e.state.x = *x;
      e.state.y = *y;
      const std::optional<int64_t> buttons = kButtons.parse(bs);
      if (!buttons) return fail("buttons must be 0 to 3");
      e.state.buttons = static_cast<uint8_t>(*buttons);
      // Naming a stick also plugs it in; no verb unplugs it again.
      e.state.connected = true;
      out.events.push_back(std::move(e));
    } else if (verb == "type") {
      std::string text;
      std::getline(words, text);
      // Only the space after the verb goes; further ones are typed. `10 type  a` types a space on
      // frame 10 and `a` on 11.
      if (!text.empty() && text[0] == ' ') text.erase(0, 1);
      // One character per frame, as a person types.
      int64_t f = *frame;
      for (char c : text) {
        const auto tk = key_for_char(c);
        if (!tk) return fail(std::string("cannot type '") + c + "'");
        ScriptEvent e;
        e.frame = f++;
        const PcKey shift{0x2A, false, false};
        // Shift goes down before the key and up after it within the same event, so it is not left
        // held for the next character.
        if (tk->shift) e.bytes = press_bytes(shift);
        for (uint8_t b : press_bytes(tk->key)) e.bytes.push_back(b);
        for (uint8_t b : release_bytes(tk->key)) e.bytes.push_back(b);
        if (tk->shift)
          for (uint8_t b : release_bytes(shift)) e.bytes.push_back(b);
        out.events.push_back(std::move(e));
      }
    } else {
      return fail("unknown command '" + verb + "'");
    }
  }
  // Stable, so events of one frame keep their script order, such as a `down` and `up` both on
  // frame 5. Sorting is needed because lines may come in any order and a type line runs on over
  // later frames.
  std::stable_sort(out.events.begin(), out.events.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
  return true;
}

}  // namespace host
