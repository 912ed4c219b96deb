// Keyboard handler and binding table, key events, joysticks, key waits,
// frame waits and the random number generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "display/timing.h"
#include "display/video.h"
#include "input/joystick.h"
#include "input/key_wait.h"
#include "input/keyboard.h"
#include "program_fixture.h"
#include "state/game_state.h"

namespace {

using sky::game;
using sky::joystick;
using K = sky::ControlState::Kind;

using Words = std::array<uint16_t, 11>;

// Returns a copy of all eleven words, so a test can compare the whole array and catch a write to a
// control it did not expect.
Words controls() { return game.per_level.controls.words; }

// Builds the expected array for one active control. Each kind owns two neighbouring words, player
// 0 first, hence kind * 2 + player. The index is not checked and must stay below 11.
Words only(K kind, int player, uint16_t value) {
  Words w{};
  w[kind * 2 + player] = value;
  return w;
}

// Makes text for failure messages: two upper-case digits per byte with a space between them, so
// {0xE0, 0x48} becomes "E0 48". An empty vector gives an empty string.
std::string hex(const std::vector<uint8_t>& bytes) {
  std::string s;
  for (uint8_t b : bytes) {
    static const char* d = "0123456789ABCDEF";
    if (!s.empty()) s += ' ';
    s += d[b >> 4];
    s += d[b & 15];
  }
  return s;
}

class Input : public test::ProgramTest {
 protected:
  // The base set-up runs first because the handler goes into the machine it prepares. A test that
  // calls start() again and then sends keys has to install the handler again too.
  void SetUp() override {
    ProgramTest::SetUp();
    sky::install_keyboard_handler();
  }
  // Key bytes from the keyboard, delivered at the next poll point.
  void keys(const std::vector<uint8_t>& bytes) {
    // Queueing alone delivers nothing. The idle() call gives the machine a poll point, so the
    // handler has seen the bytes by the time keys() returns.
    m().queue_scancodes(bytes);
    m().idle();
  }
  // Plugs in stick j or moves it. Minus 1 is fully left or up, plus 1 fully right or down, and 0
  // the centre. Bits 0 and 1 of buttons are its two buttons.
  void stick(int j, double x, double y, uint8_t buttons = 0) {
    m().game_port().set_stick(j, pc::StickState{true, x, y, buttons});
  }
};

// ---------------------------------------------------------------- Binding table

struct Binding {
  // Only used to name the row when a check fails.
  const char* key;
  std::vector<uint8_t> press, release;
  K kind;
  int player;
};

// Each release is its press with bit 7 set in the last byte; an E0 prefix stays as it is. Several
// keys may share a control: W and keypad 8 both drive up for player index 1. The prefix alone
// separates cursor Up (E0 48) from keypad 8 (48), and right Ctrl from left Ctrl.
const Binding kBindings[] = {
    {"cursor Up", {0xE0, 0x48}, {0xE0, 0xC8}, K::kUp, 0},
    {"W", {0x11}, {0x91}, K::kUp, 1},
    {"keypad 8", {0x48}, {0xC8}, K::kUp, 1},
    {"cursor Down", {0xE0, 0x50}, {0xE0, 0xD0}, K::kDown, 0},
    {"Z", {0x2C}, {0xAC}, K::kDown, 1},
    {"keypad 2", {0x50}, {0xD0}, K::kDown, 1},
    {"cursor Left", {0xE0, 0x4B}, {0xE0, 0xCB}, K::kLeft, 0},
    {"A", {0x1E}, {0x9E}, K::kLeft, 1},
    {"keypad 4", {0x4B}, {0xCB}, K::kLeft, 1},
    {"cursor Right", {0xE0, 0x4D}, {0xE0, 0xCD}, K::kRight, 0},
    {"S", {0x1F}, {0x9F}, K::kRight, 1},
    {"keypad 6", {0x4D}, {0xCD}, K::kRight, 1},
    {"right Ctrl", {0xE0, 0x1D}, {0xE0, 0x9D}, K::kFire, 0},
    {"keypad 0", {0x52}, {0xD2}, K::kFire, 0},
    {"left Ctrl", {0x1D}, {0x9D}, K::kFire, 1},
    {"keypad Enter", {0xE0, 0x1C}, {0xE0, 0x9C}, K::kFire, 1},
};

TEST_F(Input, EachBoundKeyPressesAndReleasesItsControl) {
  for (const Binding& b : kBindings) {
    keys(b.press);
    // The whole array is compared, so a key that also touched the other player's word would fail.
    // A held key shows as 0x00FF because the handler writes the low byte alone.
    EXPECT_EQ(controls(), only(b.kind, b.player, 0x00FF)) << b.key;
    // Position 0 means that no prefix is waiting. A leftover position would make the next row's
    // first byte be read as the second byte of a sequence.
    EXPECT_EQ(game.sequence_position, 0) << b.key;
    keys(b.release);
    EXPECT_EQ(controls(), Words{}) << b.key;
    EXPECT_EQ(game.sequence_position, 0) << b.key;
  }
}

TEST_F(Input, CursorUpWithNumLockIsMatchedAfterItsExtraShift) {
  // The bytes are sent one at a time here to show that the position survives between polls: E0
  // moves it to 1 and changes no control until the next byte arrives.
  keys({0xE0});
  EXPECT_EQ(controls(), Words{});
  EXPECT_EQ(game.sequence_position, 1);
  keys({0x2A});
  EXPECT_EQ(controls(), only(K::kSpare, 0, 0x00FF)) << "E0 2A is absorbed by its own row";
  EXPECT_EQ(game.sequence_position, 0);
  keys({0xE0});
  keys({0x48});
  // The spare word is still set from E0 2A, so the expected state holds both it and cursor Up.
  Words want = only(K::kSpare, 0, 0x00FF);
  want[K::kUp * 2] = 0x00FF;
  EXPECT_EQ(controls(), want);
  EXPECT_EQ(game.sequence_position, 0);
  // And its release: E0 C8 E0 AA.
  keys({0xE0, 0xC8, 0xE0, 0xAA});
  // E0 C8 clears up, but E0 AA leaves the spare word at 0x00FF. A test that compares all words
  // after this sequence must expect it.
  EXPECT_EQ(controls(), only(K::kSpare, 0, 0x00FF));
  EXPECT_EQ(game.sequence_position, 0);
}

TEST_F(Input, KeypadCodesAfterE0AreNotSingleByteBindings) {
  struct Case {
    std::vector<uint8_t> bytes;
    Words want;
  };
  const Case cases[] = {
      {{0x48}, only(K::kUp, 1, 0x00FF)},              // keypad 8
      {{0xE0, 0x48}, only(K::kUp, 0, 0x00FF)},        // cursor Up only
      {{0xE0, 0x11}, Words{}},                        // no two-byte row: W's code not tried
      {{0xE0, 0x47, 0x48}, only(K::kUp, 1, 0x00FF)},  // E0 47 ends the sequence; 48 is fresh
      {{0xE0, 0x52}, Words{}},                        // cursor Insert is not keypad 0
  };
  for (const Case& c : cases) {
    // Each case leaves its key held, so it needs a fresh machine. Otherwise keypad 8 from the
    // first case would still be down when the second expects cursor Up alone.
    start(pc::MachineConfig{});
    sky::install_keyboard_handler();
    keys(c.bytes);
    EXPECT_EQ(controls(), c.want) << hex(c.bytes);
    EXPECT_EQ(game.sequence_position, 0) << hex(c.bytes);
  }
}

TEST_F(Input, PauseKeyPressesAndReleasesPlayer2Fire) {
  // No control changes for E1 or 45, but the 1D between them matches left Ctrl, which is fire for
  // player index 1. The release works the same way through 9D, and C5 is left as the last code
  // seen.
  keys({0xE1, 0x1D, 0x45});
  EXPECT_EQ(controls(), only(K::kFire, 1, 0x00FF));
  keys({0xE1, 0x9D, 0xC5});
  EXPECT_EQ(controls(), Words{});
  EXPECT_EQ(game.last_scan_code, 0xC5);
}

TEST_F(Input, Player2OnAJoystickIgnoresItsKeysButTheyStillAreKeyEvents) {
  // Any joystick number here takes player index 1 off the keyboard; -1 would mean keys. No stick
  // is plugged in, so it is the setting that silences the keys.
  game.control_device[1] = 1;
  // Every key that kBindings gives to player index 1, in one-byte and two-byte form.
  const std::vector<uint8_t> presses[] = {{0x11}, {0x1E}, {0x1F}, {0x2C},       {0x48},
                                          {0x4B}, {0x4D}, {0x50}, {0xE0, 0x1C}, {0x1D}};
  for (const auto& press : presses) {
    std::vector<uint8_t> release = press;
    // Only the last byte gets bit 7, so E0 1C becomes E0 9C and the prefix still matches.
    release.back() |= 0x80;
    for (const auto& bytes : {press, release}) {
      keys(bytes);
      EXPECT_EQ(controls(), Words{}) << hex(bytes);
      const sky::KeyRead k = sky::read_key();
      EXPECT_EQ(k.code, bytes.back()) << hex(bytes);
      // Each code sent differs from the one before it, so the XOR cannot be zero unless the
      // handler dropped the byte.
      EXPECT_NE(k.change, 0) << hex(bytes);
    }
  }
  // Player 1's keys still work.
  keys({0xE0, 0x48});
  EXPECT_EQ(controls(), only(K::kUp, 0, 0x00FF));
}

TEST_F(Input, HandlerWritesOnlyTheLowByte) {
  // The high bytes are markers. Joystick polling writes whole words, 0 or 0xFFFF, while keys must
  // leave the upper half alone: AB00 becomes ABFF on the press and AB00 again on the release.
  game.per_level.controls.at(K::kUp, 0) = 0xAB00;
  game.per_level.controls.at(K::kFire, 1) = 0x12FF;
  keys({0xE0, 0x48});
  EXPECT_EQ(game.per_level.controls.at(K::kUp, 0), 0xABFF);
  keys({0xE0, 0xC8});
  EXPECT_EQ(game.per_level.controls.at(K::kUp, 0), 0xAB00);
  // This release has no press before it in the test. The handler still clears the low byte,
  // without checking that the key was down.
  keys({0x9D});
  EXPECT_EQ(game.per_level.controls.at(K::kFire, 1), 0x1200);
}

TEST_F(Input, ReadKeyReportsTheChangeAsXorOfCodes) {
  struct Step {
    std::vector<uint8_t> bytes;
    uint8_t code, change;
  };
  // The steps build on each other, since change is the new code XOR the code of the previous look.
  // After A is released the stored code is 9E, so cursor Up gives 9E ^ 48 = D6. In the last step
  // 48 is compared with 48 and gives 0, although 01 and 81 came in between.
  const Step steps[] = {
      {{0x1E}, 0x1E, 0x1E},              // A down
      {{}, 0x1E, 0x00},                  // held: no event
      {{0x1E}, 0x1E, 0x00},              // the keyboard's repeat: no event
      {{0x9E}, 0x9E, 0x80},              // A up
      {{0xE0, 0x48}, 0x48, 0xD6},        // cursor Up: the code seen is the second byte
      {{0x01, 0x81, 0x48}, 0x48, 0x00},  // bytes between two looks are not seen
  };
  for (const Step& s : steps) {
    keys(s.bytes);
    // Has to be saved before the call, because read_key() moves key_code into previous_key_code
    // and then replaces it.
    const uint8_t before = game.key_code;
    const sky::KeyRead k = sky::read_key();
    EXPECT_EQ(k.code, s.code) << hex(s.bytes);
    EXPECT_EQ(k.change, s.change) << hex(s.bytes);
    EXPECT_EQ(game.previous_key_code, before);
    EXPECT_EQ(game.key_change, s.change);
  }
}

TEST_F(Input, RemovedHandlerGivesTheKeysToTheBios) {
  // BIOS interrupt 16h, function 1, looks at the next key without taking it out of the buffer. The
  // zero flag means that the buffer is empty, reported here as -1. Otherwise AX holds the scan
  // code in its high byte and the character in its low byte.
  auto bios_key = [&]() -> int {
    pc::Regs r;
    r.ax = 0x0100;
    m().intr(0x16, r);
    return r.zero ? -1 : r.ax;
  };
  keys({0x1E, 0x9E});
  EXPECT_EQ(bios_key(), -1) << "the BIOS sees no keys while the handler is in";
  EXPECT_EQ(game.last_scan_code, 0x9E);

  sky::remove_keyboard_handler();
  keys({0x30, 0xB0, 0x11});
  // The oldest key is B: scan code 30 and character 62, 'b'. Its release B0 adds no entry, and W
  // waits behind it.
  EXPECT_EQ(bios_key(), 0x3062);
  EXPECT_EQ(game.last_scan_code, 0x9E);
  EXPECT_EQ(controls(), Words{}) << "bound keys do not reach the controls";

  sky::install_keyboard_handler();
  // The looks above removed nothing, so B and W were still buffered. Without the emptying, old
  // keys would show up here.
  EXPECT_EQ(bios_key(), -1) << "installing empties the BIOS buffer";
  keys({0x91});
  EXPECT_EQ(game.last_scan_code, 0x91);
}

// ---------------------------------------------------------------- Joysticks

TEST_F(Input, DetectionFindsCentredSticksAndDerivesThresholds) {
  struct Case {
    bool a, b;
  };
  // One stick alone, the other alone, then both. A lone second stick must go to player index 1 and
  // not move down to index 0.
  for (const Case& c : {Case{true, false}, Case{false, true}, Case{true, true}}) {
    start(pc::MachineConfig{});
    if (c.a) stick(0, 0.0, 0.0);
    if (c.b) stick(1, 0.0, 0.0);
    sky::detect_joysticks();
    EXPECT_EQ(game.control_device[0], c.a ? 0 : -1);
    EXPECT_EQ(game.control_device[1], c.b ? 1 : -1);
    // Two mask bits per stick: 0x03 for the axes of stick 0 and 0x0C for those of stick 1. Only
    // the axes in the mask are timed later.
    EXPECT_EQ(joystick.axis_mask, (c.a ? 0x03 : 0) | (c.b ? 0x0C : 0));
    uint16_t largest = 0;
    for (int j = 0; j < 2; ++j) {
      const bool there = j == 0 ? c.a : c.b;
      EXPECT_EQ(joystick.present[j], there ? -1 : 0) << j;
      if (!there) continue;
      for (bool x : {true, false}) {
        // After detection the axis fields still hold the readings taken at the centre, so the
        // derived values can be checked against them. With v = 561, centre2 is 1122, the low
        // threshold 561 - 280 = 281 and the high one 561 + 280 = 841. Writing v - v / 2 keeps the
        // rounding right for odd readings.
        const uint16_t v = x ? joystick.axis_x[j] : joystick.axis_y[j];
        // A centred stick's one-shot lasts about 560 reads of the port.
        EXPECT_GT(v, 400) << j;
        EXPECT_LT(v, 700) << j;
        EXPECT_EQ(x ? joystick.centre2_x[j] : joystick.centre2_y[j], 2 * v);
        EXPECT_EQ(x ? joystick.x_low[j] : joystick.y_low[j], v - v / 2);
        EXPECT_EQ(x ? joystick.x_high[j] : joystick.y_high[j], v + v / 2);
        largest = std::max<uint16_t>(largest, static_cast<uint16_t>(2 * v));
      }
    }
    // The limit is the largest doubled centre of the sticks that are present. It lies above every
    // high threshold, which is about 1.5 times the centre.
    EXPECT_EQ(joystick.axis_limit, largest);
    // Detection must leave interrupts on, or the keyboard and timer would stay silent afterwards.
    EXPECT_TRUE(m().interrupts_enabled());
  }
}

TEST_F(Input, AxisLimitIsTheLargestCentre) {
  // Readings grow with the deflection, so these four positions give four different centres. The
  // largest belongs to the x axis of stick 1, which shows that the limit is not simply taken from
  // the first axis or the first stick.
  stick(0, 0.2, -0.2);
  stick(1, 0.4, 0.0);
  sky::detect_joysticks();
  EXPECT_GT(joystick.centre2_x[1], joystick.centre2_x[0]);
  EXPECT_GT(joystick.centre2_x[0], joystick.centre2_y[1]);
  EXPECT_GT(joystick.centre2_y[1], joystick.centre2_y[0]);
  EXPECT_EQ(joystick.axis_limit, joystick.centre2_x[1]);
}

TEST_F(Input, DetectionWithoutSticksKeepsTheKeyboard) {
  sky::detect_joysticks();
  EXPECT_EQ(game.control_device[0], -1);
  EXPECT_EQ(game.control_device[1], -1);
  EXPECT_EQ(joystick.present[0], 0);
  EXPECT_EQ(joystick.present[1], 0);
  EXPECT_EQ(joystick.axis_limit, 0);
  EXPECT_EQ(joystick.axis_mask, 0);
  // Polling then skips the axis timing and finds no button.
  const pc::Nanos t = m().now();
  EXPECT_EQ(sky::poll_joysticks(), 0);
  // Ten microseconds of machine time: enough to read the buttons, far too little to time an axis.
  EXPECT_LT(m().now() - t, 10'000);
}

TEST_F(Input, StickPositionsBecomeControls) {
  struct Case {
    double x, y;
    uint8_t buttons;
    std::vector<K> active;
  };
  // 0.3 off centre stays inside the thresholds and gives no direction. Either button alone means
  // fire, and diagonals set two directions at once.
  const Case cases[] = {
      {0.0, 0.0, 0, {}},          {-1.0, 0.0, 0, {K::kLeft}},
      {1.0, 0.0, 0, {K::kRight}}, {0.0, -1.0, 0, {K::kUp}},
      {0.0, 1.0, 0, {K::kDown}},  {-1.0, 1.0, 0, {K::kLeft, K::kDown}},
      {0.3, -0.3, 0, {}},         {0.0, 0.0, 1, {K::kFire}},
      {0.0, 0.0, 2, {K::kFire}},  {1.0, -1.0, 3, {K::kUp, K::kRight, K::kFire}},
  };
  for (int player = 0; player < 2; ++player) {
    start(pc::MachineConfig{});
    // In one-player mode the stick of player index 1 would not be read, so the second pass needs
    // two players.
    game.player_count = 2;
    stick(player, 0.0, 0.0);
    sky::detect_joysticks();
    ASSERT_EQ(game.control_device[player], player);
    for (const Case& c : cases) {
      // 0x1234 marks words that polling did not write. The five words of the player on the stick
      // must become 0 or 0xFFFF, and the other player's words and the spare one must keep the
      // marker.
      game.per_level.controls.words.fill(0x1234);
      stick(player, c.x, c.y, c.buttons);
      sky::poll_controls();
      Words want{};
      for (Words::size_type i = 0; i < want.size(); ++i) want[i] = 0x1234;
      for (K k : {K::kUp, K::kDown, K::kLeft, K::kRight, K::kFire}) want[k * 2 + player] = 0;
      for (K k : c.active) want[k * 2 + player] = 0xFFFF;
      EXPECT_EQ(controls(), want) << "player " << player + 1 << " x " << c.x << " y " << c.y << " buttons "
                                  << int(c.buttons);
    }
  }
}

TEST_F(Input, ReadingsEqualToTheThresholdsCount) {
  // Untimed axes read axis_limit: that is the reading compared here.
  struct Case {
    uint16_t reading;
    int16_t low, high;
    bool first, second;  // left/up, right/down
  };
  // Low counts when reading <= low, high when reading >= high, so 500 against 500 is active on
  // both sides while 499 and 501 are not. In the 600/400 row both tests would hold and the low one
  // wins. 0x9000 is -28672 as a signed word, so it lies below 100.
  const Case cases[] = {
      {500, 500, 900, true, false},    {500, 499, 900, false, false}, {500, 100, 500, false, true},
      {500, 100, 501, false, false},   {500, 600, 400, true, false},  // low is tested first
      {0x9000, 100, 200, true, false},                                // signed: 0x9000 is below 100
  };
  // The state is set by hand in place of detection, which would overwrite the limits under test.
  game.control_device = {0, -1};
  joystick.axis_mask = 0;
  for (const Case& c : cases) {
    joystick.axis_limit = c.reading;
    joystick.x_low[0] = c.low;
    joystick.x_high[0] = c.high;
    joystick.y_low[0] = c.low;
    joystick.y_high[0] = c.high;
    sky::poll_controls();
    // Confirms that the reading really was axis_limit before the results are judged. If this
    // fails, the checks below mean nothing.
    ASSERT_EQ(joystick.axis_x[0], c.reading);
    const auto& w = game.per_level.controls;
    EXPECT_EQ(w.at(K::kLeft, 0), c.first ? 0xFFFF : 0) << c.reading << " " << c.low << " " << c.high;
    EXPECT_EQ(w.at(K::kUp, 0), c.first ? 0xFFFF : 0) << c.reading << " " << c.low << " " << c.high;
    EXPECT_EQ(w.at(K::kRight, 0), c.second ? 0xFFFF : 0) << c.reading << " " << c.low << " " << c.high;
    EXPECT_EQ(w.at(K::kDown, 0), c.second ? 0xFFFF : 0) << c.reading << " " << c.low << " " << c.high;
  }
}

TEST_F(Input, OnePlayerModeDoesNotTimeAJoystickOfPlayer2) {
  stick(1, 0.0, 0.0);
  sky::detect_joysticks();
  ASSERT_EQ(game.control_device[0], -1);
  ASSERT_EQ(game.control_device[1], 1);
  stick(1, -1.0, 0.0, 1);
  keys({0xE0, 0x48});
  game.player_count = 1;
  const pc::Nanos t = m().now();
  const sky::KeyRead k = sky::poll_controls();
  // Machine time has to stand still exactly: even one port read would move it. The stick is held
  // left with a button down, so a stray read would also show in the controls.
  EXPECT_EQ(m().now(), t) << "the game port was not touched";
  EXPECT_EQ(k.code, 0x48);
  EXPECT_EQ(controls(), only(K::kUp, 0, 0x00FF));

  // In team mode the same stick is timed and gives player 2's controls.
  game.player_count = 2;
  sky::poll_controls();
  EXPECT_GT(m().now(), t);
  EXPECT_EQ(game.per_level.controls.at(K::kLeft, 1), 0xFFFF);
  EXPECT_EQ(game.per_level.controls.at(K::kFire, 1), 0xFFFF);
  // Player index 0 is on the keyboard, so joystick polling leaves its held key at 0x00FF and does
  // not turn it into 0xFFFF.
  EXPECT_EQ(game.per_level.controls.at(K::kUp, 0), 0x00FF);
}

TEST_F(Input, UnpluggedStickReadsAxisLimit) {
  stick(0, 0.0, 0.0, 1);
  sky::detect_joysticks();
  ASSERT_GT(joystick.axis_limit, 0);
  // The button stays set in the state on purpose: an unplugged stick must not report it.
  m().game_port().set_stick(0, pc::StickState{false, 0.0, 0.0, 1});
  EXPECT_EQ(sky::poll_joysticks(), 0);
  EXPECT_EQ(joystick.axis_x[0], joystick.axis_limit);
  EXPECT_EQ(joystick.axis_y[0], joystick.axis_limit);
  EXPECT_EQ(joystick.buttons[0], 0);
  sky::poll_controls();
  // axis_limit is at least twice the centre and the high threshold about 1.5 times, so a stick
  // pulled out during play reads as held right and down.
  EXPECT_EQ(controls(), [] {
    Words w{};
    w[K::kRight * 2] = 0xFFFF;
    w[K::kDown * 2] = 0xFFFF;
    return w;
  }());
}

TEST_F(Input, PollJoysticksReportsButtonsOfBothSticks) {
  struct Case {
    uint8_t a, b;
    uint16_t result;
  };
  // Stick 0 reports its buttons in bits 4 and 5, stick 1 in bits 6 and 7. Buttons[j] keeps these
  // positions and is not shifted down, hence the masks 0x30 and 0xC0 below.
  const Case cases[] = {{0, 0, 0}, {1, 0, 0x10}, {2, 0, 0x20}, {0, 1, 0x40}, {0, 2, 0x80}, {3, 3, 0xF0}};
  for (const Case& c : cases) {
    stick(0, 0.0, 0.0, c.a);
    stick(1, 0.0, 0.0, c.b);
    EXPECT_EQ(sky::poll_joysticks(), c.result);
    EXPECT_EQ(joystick.buttons[0], c.result & 0x30);
    EXPECT_EQ(joystick.buttons[1], c.result & 0xC0);
  }
}

// ---------------------------------------------------------------- Key waits

TEST_F(Input, WaitKeyOrTimeoutRunsOutAfterNRetraces) {
  // A timeout returns code 0x39, the scan code of Space, just as a button does. Callers can tell
  // the two apart only by timed_out.
  for (uint16_t n : {1, 5, 70}) {
    const int64_t frame = m().frames();
    const sky::WaitResult w = sky::wait_key_or_timeout(n);
    EXPECT_EQ(m().frames() - frame, n);
    EXPECT_EQ(w.code, 0x39);
    EXPECT_TRUE(w.timed_out);
  }
}

TEST_F(Input, WaitKeyOrTimeoutReturns0x39ForAButton) {
  // The button is already down when the wait begins. It is the state that counts, not a new press,
  // so the wait ends without letting a single frame pass.
  stick(0, 0.0, 0.0, 2);
  const int64_t frame = m().frames();
  const sky::WaitResult w = sky::wait_key_or_timeout(100);
  EXPECT_EQ(w.code, 0x39);
  EXPECT_FALSE(w.timed_out);
  EXPECT_EQ(m().frames(), frame);
}

TEST_F(Input, WaitKeyOrTimeoutCountsPressesAndReleasesFromNowOn) {
  // A key pressed before the wait is no event of the wait.
  keys({0x1E});
  int64_t frame = m().frames();
  sky::WaitResult w = sky::wait_key_or_timeout(10);
  EXPECT_TRUE(w.timed_out);
  EXPECT_EQ(m().frames() - frame, 10);

  // Its release during the wait is.
  frame = m().frames();
  // Actions are keyed by absolute frame number, hence frame + 4. The bytes arrive while the wait
  // is running, and the change is 1E ^ 9E = 80.
  host.actions[frame + 4] = [](pc::Machine& mm) { mm.queue_scancodes({0x9E}); };
  w = sky::wait_key_or_timeout(100);
  EXPECT_FALSE(w.timed_out);
  EXPECT_EQ(w.code, 0x9E);
  EXPECT_EQ(w.change, 0x80);
  EXPECT_EQ(m().frames() - frame, 4);

  // And a press.
  frame = m().frames();
  host.actions[frame + 7] = [](pc::Machine& mm) { mm.queue_scancodes({0x01}); };
  w = sky::wait_key_or_timeout(100);
  EXPECT_FALSE(w.timed_out);
  EXPECT_EQ(w.code, 0x01);
  EXPECT_EQ(m().frames() - frame, 7);
}

TEST_F(Input, WaitKeyEndsOnAKeyOrAButton) {
  int64_t frame = m().frames();
  host.actions[frame + 30] = [](pc::Machine& mm) { mm.queue_scancodes({0x39}); };
  sky::wait_key();
  // One frame of slack is allowed here, unlike the exact counts checked for wait_key_or_timeout().
  EXPECT_GE(m().frames() - frame, 30);
  EXPECT_LE(m().frames() - frame, 31);

  frame = m().frames();
  // This uses the second stick, without detection, to show that its button also ends the wait.
  host.actions[frame + 12] = [](pc::Machine& mm) { mm.game_port().set_stick(1, pc::StickState{true, 0, 0, 1}); };
  sky::wait_key();
  EXPECT_GE(m().frames() - frame, 12);
  EXPECT_LE(m().frames() - frame, 13);
}

// ---------------------------------------------------------------- Timing and random numbers

TEST_F(Input, WaitFramesReturnsAtTheNthRetrace) {
  for (uint16_t n : {1, 40, 70}) {
    const int64_t frame = m().frames();
    sky::wait_frames(n);
    EXPECT_EQ(m().frames() - frame, n);
    // The wait must return while the retrace is still going on, so that the caller can use what is
    // left of it for drawing.
    EXPECT_TRUE(m().in_retrace());
  }
  // 40 frames are about 0.57 seconds of machine time.
  const pc::Nanos t = m().now();
  sky::wait_frames(40);
  EXPECT_NEAR(static_cast<double>(m().now() - t) / 1e9, 40 / 70.0863, 1e-4);
}

class Random : public test::ProgramTest {
 protected:
  // Seeding touches one byte only, so the fresh start is what puts the rest of the generator state
  // back. Without it, a second call in the same test would go on from the earlier draws.
  void seeded_at(int time_of_day_seconds) {
    pc::MachineConfig cfg;
    cfg.time_of_day_seconds = time_of_day_seconds;
    start(cfg);
    sky::seed_random();
  }
  std::vector<uint16_t> draw(uint16_t n, int count) {
    std::vector<uint16_t> out;
    for (int i = 0; i < count; ++i) out.push_back(sky::random(n));
    return out;
  }
};

TEST_F(Random, KnownSequencesFromSecondsZero) {
  seeded_at(0);
  EXPECT_EQ(sky::random_state.s, (std::array<uint16_t, 4>{0x0003, 0x8134, 0x48BC, 0x2347}));
  EXPECT_EQ(draw(320, 5), (std::vector<uint16_t>{299, 37, 37, 201, 316}));
  seeded_at(0);
  EXPECT_EQ(draw(100, 5), (std::vector<uint16_t>{92, 8, 99, 19, 39}));
  // Midnight and noon have the same seconds.
  seeded_at(12 * 3600);
  EXPECT_EQ(draw(100, 5), (std::vector<uint16_t>{92, 8, 99, 19, 39}));
}

TEST_F(Random, SeedSetsOnlyTheHighByteOfS0) {
  struct Case {
    int time_of_day;
    uint16_t s0_before, s0_after;
  };
  // Only the seconds within the minute are used, as the new high byte: 37 is 0x25, 59 is 0x3B, and
  // 3661 seconds is 1:01:01, which gives 0x01. The low byte, 03 or AB, is kept.
  const Case cases[] = {
      {37, 0x7F03, 0x2503},
      {10 * 3600 + 59, 0x7F03, 0x3B03},
      {3600 + 61, 0x12AB, 0x01AB},
  };
  for (const Case& c : cases) {
    pc::MachineConfig cfg;
    cfg.time_of_day_seconds = c.time_of_day;
    start(cfg);
    // Set after start() and before seeding, so that the values under test are the ones the seeding
    // finds.
    sky::random_state.s = {c.s0_before, 0x1111, 0x2222, 0x3333};
    sky::seed_random();
    EXPECT_EQ(sky::random_state.s, (std::array<uint16_t, 4>{c.s0_after, 0x1111, 0x2222, 0x3333})) << c.time_of_day;
  }
}

TEST_F(Random, RangeZeroGivesZeroAndStillAdvances) {
  seeded_at(0);
  const auto before = sky::random_state.s;
  EXPECT_EQ(sky::random(0), 0);
  // A call with range 0 still uses up a step, so leaving such a call out would change every later
  // draw.
  EXPECT_NE(sky::random_state.s, before);
}

TEST_F(Random, CarriesRunThroughTheFourWords) {
  using S = std::array<uint16_t, 4>;
  struct Case {
    S before;
    uint16_t n;
    S after;
    uint16_t result;
  };
  const Case cases[] = {
      // Every sum overflows: each carry lands in the next word.
      {{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, 1, {0x0001, 0x0000, 0x0000, 0x0000}, 0},
      {{0x8000, 0x8000, 0x8000, 0x8000}, 0x8000, {0x8002, 0x8001, 0x0001, 0x8002}, 0x4001},
      // The carry out of the last sum is dropped.
      {{0xFFFF, 0x0000, 0x0000, 0xFFFF}, 0, {0xFFFE, 0xFFFF, 0xFFFF, 0xFFFE}, 0},
  };
  for (const Case& c : cases) {
    // The state is written directly, so each row tests a single step and does not depend on the
    // clock or on the row before it.
    sky::random_state.s = c.before;
    EXPECT_EQ(sky::random(c.n), c.result);
    EXPECT_EQ(sky::random_state.s, c.after);
  }
}

TEST_F(Random, ResultsStayBelowTheRange) {
  seeded_at(17);
  // The generator is not seeded again between ranges, so each range continues from a different
  // state. Range 1 leaves 0 as the only result, and 65535 is the largest range the argument can
  // hold.
  for (uint16_t n : {1, 2, 3, 7, 100, 193, 320, 65535}) {
    for (int i = 0; i < 500; ++i) {
      const uint16_t r = sky::random(n);
      ASSERT_LT(r, n) << n;
    }
  }
}

}  // namespace
