// The pilot only looks at the running program: it reads video memory through
// the planes' direct view and leaves the card's registers and latches alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "display/video.h"
#include "frame/program.h"
#include "host/headless/headless_host.h"
#include "pc/machine.h"
#include "pilot/pilot.h"
#include "play/cab_flight.h"
#include "program_fixture.h"
#include "state/game_state.h"

namespace {

// Everything of the card that a port access could change.
std::vector<uint8_t> vga_registers(const pc::Vga& v) {
  std::vector<uint8_t> r;
  for (int i = 0; i < 8; ++i) r.push_back(v.sequencer(i));
  for (int i = 0; i < 16; ++i) r.push_back(v.graphics(i));
  for (int i = 0; i < 32; ++i) r.push_back(v.crtc(i));
  for (int i = 0; i < 32; ++i) r.push_back(v.attribute(i));
  for (int c = 0; c < 256; ++c)
    for (int k = 0; k < 3; ++k) r.push_back(v.dac(c, k));
  for (int p = 0; p < 4; ++p) r.push_back(v.latch(p));
  r.push_back(v.sequencer_index());
  r.push_back(v.graphics_index());
  r.push_back(v.crtc_index());
  r.push_back(v.attribute_index());
  r.push_back(v.attribute_flip_flop_data() ? 1 : 0);
  return r;
}

// The first difference of two register lists, in words.
std::string first_difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return "byte " + std::to_string(i) + ": " + std::to_string(a[i]) + " -> " + std::to_string(b[i]);
  }
  return "none";
}

// From power-on with no script, the pilot leaving the screens, through the menus
// and the first round: the card is the same before and after the pilot's turn at
// every frame, also when the level picture is mapped (at the round's start, and by
// a way search of a pilot that has not mapped it yet).
TEST(PilotObserver, LeavesTheCardsRegistersAndLatchesAlone) {
  pilot::Pilot p;
  pilot::Pilot late;  // asked for ways only: maps the picture at its first question
  p.leave_screens = true;
  int64_t frames_changed = 0, first_changed = -1;
  int played = 0, most_played = 0;
  int16_t last_fuel = 0;
  std::string what;
  bool way = false;
  host::HeadlessOptions opt;
  opt.frame_limit = 4000;
  opt.on_frame = [&](pc::Machine& m, int64_t frame) {
    const std::vector<uint8_t> before = vga_registers(m.vga());
    p.on_frame(m, frame);
    const int spent = last_fuel - sky::game.fuel;
    last_fuel = sky::game.fuel;
    played = spent >= 1 && spent <= 12 ? played + 1 : 0;
    most_played = std::max(most_played, played);
    if (played == 100) {
      for (int i = 0; i < sky::kMaxPlatforms && sky::game.platforms[static_cast<size_t>(i)].x_left >= 0; ++i)
        way = late.has_way(0, i) || way;
    }
    const std::vector<uint8_t> after = vga_registers(m.vga());
    if (after != before) {
      if (first_changed < 0) first_changed = frame, what = first_difference(before, after);
      ++frames_changed;
    }
  };
  host::run_headless(opt, sky::program_entry, sky::exit_program);
  ASSERT_GE(most_played, 500) << "the pilot did not get to fly";
  EXPECT_TRUE(way) << "the late pilot found no way to any platform: its picture is empty";
  EXPECT_EQ(frames_changed, 0) << "first at frame " << first_changed << ", " << what;
}

// The pilot's view of the background page is the program's own probe, pixel
// for pixel, over the whole reach of the cab box and beyond: every colour on
// every plane, and outside the play area, whatever the bytes there, nothing solid.
class PilotView : public test::ProgramTest {};

TEST_F(PilotView, SeesTheBackgroundPageAsTheProgramsProbe) {
  play_screen();
  pc::Vga& vga = m().vga();
  uint32_t noise = 12345;  // no two places alike
  for (int p = 0; p < 4; ++p) {
    for (int o = 0; o < pc::Vga::kPlaneSize; ++o) {
      noise = noise * 1103515245u + 12345u;
      vga.set_plane_byte(p, static_cast<uint16_t>(o), static_cast<uint8_t>(noise >> 16));
    }
  }
  int differ = 0, solid = 0;
  std::string first;
  for (int y = -40; y < 240; ++y) {
    for (int x = -40; x < 420; ++x) {
      const bool mine = pilot::background_solid(vga, x, y);
      if (mine != sky::background_solid(x, y) && differ++ == 0) first = std::to_string(x) + "," + std::to_string(y);
      solid += mine ? 1 : 0;
    }
  }
  EXPECT_EQ(differ, 0) << "first at " << first;
  EXPECT_GT(solid, 320 * 192 / 3);
}

}  // namespace
