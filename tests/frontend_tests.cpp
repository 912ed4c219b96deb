// The main menu, the control options and the password entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/video.h"
#include "frontend/frontend.h"
#include "host/common/keys.h"
#include "input/joystick.h"
#include "input/keyboard.h"
#include "program_fixture.h"
#include "state/game_state.h"

namespace {

std::string text(const std::vector<uint8_t>& t) { return std::string(t.begin(), t.end()); }

class MenuTest : public test::ProgramTest {};

TEST_F(MenuTest, MenuTextHoldsTheOptionsInFixedSlots) {
  const std::string head = " F1: START GAME\r F2: ENTER PASSWORD\r F3: ";
  const std::string tail = "\r F5: CONTROL OPTIONS\r\xFDPASSWORD:          \r";
  struct Case {
    uint16_t difficulty, player_count;
    const char* difficulty_word;
    const char* mode_word;
  };
  for (const Case c :
       {Case{0, 1, "EASY  ", "ONE PLAYER"}, Case{1, 2, "MEDIUM", "TEAM MODE "}, Case{2, 1, "HARD  ", "ONE PLAYER"}}) {
    sky::game.difficulty = c.difficulty;
    sky::game.player_count = c.player_count;
    const std::string expect =
        head + c.difficulty_word + "\r F4: " + c.mode_word + tail + "NONE                " + std::string(1, '\0');
    EXPECT_EQ(text(sky::main_menu_text()), expect);
  }
}

TEST_F(MenuTest, ControlOptionsText) {
  sky::game.control_device = {-1, 1};
  const std::string expect =
      std::string("PLAYER 1:\r F1: KEYBOARD  \rPLAYER 2:\r F2: JOYSTICK B\r\r\rESC: MAIN MENU") + std::string(1, '\0');
  EXPECT_EQ(text(sky::control_options_text()), expect);
}

TEST_F(MenuTest, DeviceSteppingSkipsMissingJoysticks) {
  struct Case {
    int16_t present_a, present_b;
    std::vector<int16_t> cycle;  // from the keyboard
  };
  const Case cases[] = {
      {0, 0, {-1, -1}},
      {-1, 0, {0, -1, 0}},
      {0, -1, {1, -1, 1}},
      {-1, -1, {0, 1, -1, 0}},
  };
  for (const Case& c : cases) {
    sky::joystick.present = {c.present_a, c.present_b};
    int16_t d = -1;
    for (int16_t expect : c.cycle) {
      d = sky::next_device(d);
      EXPECT_EQ(d, expect) << c.present_a << " " << c.present_b;
    }
  }
}

std::array<char, 20> typed(const std::string& s) {
  std::array<char, 20> t;
  t.fill(' ');
  std::copy_n(s.begin(), std::min<size_t>(s.size(), 20), t.begin());
  return t;
}

TEST_F(MenuTest, PasswordsMatchOnlyWithBlanksAfterThem) {
  const std::string list_text = std::string("ABCD") + '\0' + "ABCDE" + '\0' + "XY7Z" + '\0' + "\xFF";
  const std::vector<uint8_t> list(list_text.begin(), list_text.end());
  struct Case {
    const char* typed;
    uint16_t level;
  };
  for (const Case c : {Case{"ABCD", 0}, Case{"ABCDE", 1}, Case{"XY7Z", 2}, Case{"XY7Z1", 0}, Case{"XY7", 0},
                       Case{"NONE", 0}, Case{"ABCDEF", 0}, Case{"", 0}}) {
    EXPECT_EQ(sky::match_password_in(list, typed(c.typed)), c.level) << c.typed;
  }
  // Nothing past the list's end is read.
  const std::vector<uint8_t> empty = {0xFF};
  EXPECT_EQ(sky::match_password_in(empty, typed("ABCD")), 0);
  EXPECT_EQ(sky::match_password_in({}, typed("ABCD")), 0);
}

// Password entry driven by key bytes, as a person types on the menu.
class PasswordEntry : public test::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    play_screen(true);
    sky::game.water_row = 175;
  }
  // Keys from frame 10 on, one every 3 frames, then Enter.
  std::string enter(const std::vector<std::string>& keys) {
    int64_t frame = host.retraces + 10;
    auto add = [&](const std::string& name) {
      const auto key = host::key_by_name(name);
      EXPECT_TRUE(key.has_value()) << name;
      std::vector<uint8_t> bytes = host::press_bytes(*key);
      for (uint8_t b : host::release_bytes(*key)) bytes.push_back(b);
      host.actions[frame] = [bytes](pc::Machine& m) { m.queue_scancodes(bytes); };
      frame += 3;
    };
    for (const auto& k : keys) add(k);
    add("ENTER");
    sky::enter_password();
    return std::string(sky::game.typed_password.begin(), sky::game.typed_password.end());
  }
};

TEST_F(PasswordEntry, TypingRules) {
  struct Case {
    std::vector<std::string> keys;
    std::string result;
  };
  const std::vector<std::string> twenty_one = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K",
                                               "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U"};
  std::vector<std::string> full_then_back = twenty_one;
  full_then_back.push_back("BACKSPACE");
  const Case cases[] = {
      {{"S", "K", "Y", "1"}, "SKY1                "},  // lower case comes as capitals
      {{"A", "SPACE", "B"}, "AB                  "},   // the space bar is ignored
      {{"BACKSPACE", "A"}, "A                   "},    // Backspace at 0 does nothing
      {{"A", "B", "BACKSPACE", "C"}, "AC                  "},
      {{}, "NONE                "},  // Enter on an empty field
      {{"A", "BACKSPACE"}, "NONE                "},
      {twenty_one, "ABCDEFGHIJKLMNOPQRST"},                   // the 21st character is ignored
      {full_then_back, "ABCDEFGHIJKLMNOPQRS "},               // Backspace then erases the 20th
      {{"MINUS", "ESC", "F1", "7"}, "7                   "},  // other keys do nothing
  };
  for (const Case& c : cases) EXPECT_EQ(enter(c.keys), c.result);
  // The program's handler is back: bound keys reach the controls again.
  m().queue_scancodes({0x11});
  m().idle();
  EXPECT_EQ(sky::game.per_level.controls.at(sky::ControlState::kUp, 1) & 0xFF, 0xFF);
}

TEST_F(PasswordEntry, FieldIsTintedAndTheCursorBlinks) {
  sky::load_game_palette();
  // Look at the field's first cell while nothing is typed: "?" shows for 16 frames in 32.
  std::vector<bool> mark_shown;
  host.each_retrace = [&](pc::Machine&, int64_t) { mark_shown.push_back(sky::game.typed_password[0] == '?'); };
  host.actions[host.retraces + 70] = [](pc::Machine& m) { m.queue_scancodes({0x1C, 0x9C}); };
  sky::enter_password();
  int changes = 0;
  for (size_t i = 1; i < mark_shown.size(); ++i) changes += mark_shown[i] != mark_shown[i - 1];
  EXPECT_GE(changes, 3);
  EXPECT_LE(changes, 6);
  // Glyph pixels on row 176 and below are drawn in the underwater shades (64 and up).
  bool tinted = false;
  for (int p = 0; p < 4; ++p)
    for (int b = 0; b < 4; ++b) {
      const uint8_t v = m().vga().plane_byte(p, static_cast<uint16_t>(sky::video.shown_page + 182 * 96 + b));
      tinted = tinted || (v >= 64 && v < 128);
    }
  EXPECT_TRUE(tinted);
}

}  // namespace
