// What the screen shows in play, checked pixel for pixel: after every frame of
// every level of both modes, flown by the pilot, the page just drawn must equal
// a picture composed apart from the program's drawing code (the background page
// and the frame's sprites, rain and wave line), and the status strip must equal
// the one composed from the status display memory. A wrong erase leaves a
// trail or a hole that no check of GameState can see; this sees it.
#include <gtest/gtest.h>

#include <cctype>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "assets/sprite_format.h"
#include "frame/program.h"
#include "game_levels.h"
#include "host/common/keys.h"
#include "host/headless/headless_host.h"
#include "levels/level_data.h"
#include "pc/machine.h"
#include "pilot/game_script.h"
#include "pilot/pilot.h"
#include "screen_compositor.h"

namespace {

using screen::PageImage;
using screen::Sources;

// What a flight is there to show; together the flights show all of it.
enum Show : unsigned {
  kLandings = 1u << 0,
  kPickups = 1u << 1,  // passengers boarding
  kDeliveries = 1u << 2,
  kStoneDrops = 1u << 3,
  kCrashes = 1u << 4,
  kTinted = 1u << 5,  // sprite pixels under the water line
  kRain = 1u << 6,
  kRisingWater = 1u << 7,
  kRainThinned = 1u << 8,  // the rising water takes a row and with it a rain drop
  kEverything = (1u << 9) - 1,
};

struct Flight {
  int players;
  uint16_t level;    // index
  int frames = 800;  // frames of play to check
  // Instead of the pilot, cab 1 dives from this round frame on, with `dive_keys`
  // held for at most 120 frames; the pilot flies a round after a crash.
  int dive_from = -1;
  const char* dive_keys = "DOWN";
  // Flies on until this many frames after the stone's first drop (at most `frames`).
  int after_stone_drop = -1;
  unsigned shows = kLandings;  // besides the rain and the rising water its level has
  std::string name() const {
    return (players == 2 ? "team level " : "level ") + std::to_string(level + 1) +
           (dive_from >= 0 ? std::string(" (dive, ") + dive_keys + ")" : "") +
           (after_stone_drop >= 0 ? " (to the stone's drop)" : "");
  }
  // What the flight must show: its own, and the rain and rising water of its level
  // (where both, the water thins the rain).
  unsigned must_show() const {
    const sky::LevelData levels = sky::LevelData::program();
    std::vector<uint8_t> record(assets::level_format::kRecordBytes);
    levels.copy_record(levels.level_record(static_cast<uint16_t>(players), level), record.data());
    const sky::LevelRecordView view{record.data()};
    const bool rain = view.wind() != 0, rising = view.water_speed() != 0;
    return shows | (rain ? kRain : 0u) | (rising ? kRisingWater : 0u) | (rain && rising ? kRainThinned : 0u);
  }
};

void PrintTo(const Flight& f, std::ostream* os) { *os << f.name(); }

// What happened in a run, to show that the pages were checked through it.
struct Seen {
  int rounds = 0;
  int64_t frames = 0;  // frames of play compared
  int landings = 0;
  int pickups = 0;  // passengers boarding a cab
  int stone_pickups = 0;
  int stone_drops = 0;
  size_t deliveries = 0;
  int crashes = 0;
  bool rain = false, rising_water = false;
  bool rain_thinned = false;  // the rising water took a row and with it a rain drop
  int64_t tinted = 0;         // sprite pixels drawn below the water line
};

// The first difference between the page in video memory and the composed one.
std::string first_difference(const pc::Vga& vga, uint16_t base, const PageImage& want, const Sources& sources, int rows,
                             int screen_row, const char* area) {
  int differing = 0, fx = 0, fy = 0;
  uint8_t found = 0;
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < screen::kVisibleWidth; ++x) {
      const uint8_t have = screen::page_pixel(vga, base, x, y);
      if (have == want.colour(x, y)) continue;
      if (differing++ == 0) {
        fx = x;
        fy = y;
        found = have;
      }
    }
  }
  if (differing == 0) return {};
  std::ostringstream out;
  out << area << " pixel (" << fx << ", " << fy + screen_row << ") should be colour " << int{want.colour(fx, fy)}
      << " (" << sources.name(want.source(fx, fy)) << ") but is " << int{found} << "; " << differing
      << " pixels differ";
  return out.str();
}

class ScreenCheck {
 public:
  explicit ScreenCheck(const Flight& run) : run_(run) {}

  void on_frame(pc::Machine& m, int64_t frame) {
    const sky::GameState& g = sky::game;
    const auto& pl = g.per_level;
    const uint16_t latched = m.vga().latched_start_address();
    const bool flipped = latched != last_latched_;
    last_latched_ = latched;
    // A round's last frame is followed at once by the next level start when no
    // music is left to fade: then the frame is gone before this hook sees it.
    if (in_round_ && pl.brightness == 0 && pl.fade_step == 2) in_round_ = false;
    if (!in_round_) {
      // The level intro and the wait before the first frame: the status memory is forced.
      if (pl.brightness == 0 && pl.fade_step == 2) {
        strip_.round_start(g);
        model_.round_start(g);
        armed_ = true;
      } else if (armed_ && pl.brightness == 2 && pl.fade_step == 2) {
        in_round_ = true;
        round_frame_ = 0;
        ++seen.rounds;
        last_ = g;
      }
      if (!in_round_) {
        leave_intro(m, g);
        return;
      }
    }
    ++round_frame_;
    ++seen.frames;
    strip_.observe(g);
    check(m, frame, flipped);
    watch(g);
    steer(m, g);
    if (pl.brightness < 0) in_round_ = armed_ = false;  // the round's last frame
    const bool stone_done =
        run_.after_stone_drop >= 0 && seen.stone_drops > 0 && seen.frames >= last_drop_ + run_.after_stone_drop;
    if (!failure.empty() || seen.frames >= run_.frames || stone_done) m.request_stop();
  }

  pilot::Pilot pilot;
  Seen seen;
  std::string failure;

 private:
  void check(pc::Machine& m, int64_t frame, bool flipped) {
    const pc::Vga& vga = m.vga();
    const std::string at = run_.name() + ", round " + std::to_string(seen.rounds) + " frame " +
                           std::to_string(round_frame_) + " (retrace " + std::to_string(frame) + "): ";
    if (!flipped || vga.latched_start_address() != sky::video.shown_page) {
      failure = at + "the page drawn in the last frame is not the one shown";
      return;
    }
    const PageImage& play = model_.frame(vga, sky::game, sky::video, round_frame_);
    std::string d =
        first_difference(vga, sky::video.shown_page, play, model_.sources(), screen::kPlayRows, 0, "play area");
    if (d.empty()) {
      PageImage strip(screen::kStripRows);
      Sources strip_sources("nothing (cleared memory)");
      strip_.compose(sky::game, strip, strip_sources);
      d = first_difference(vga, sky::video.status_base, strip, strip_sources, screen::kStripRows, 192, "status strip");
    }
    if (!d.empty()) failure = at + d;
  }

  // Counts what happened between the last frame and this one.
  void watch(const sky::GameState& g) {
    for (int p = 0; p < g.player_count; ++p) {
      const sky::CabState &now = g.cabs[p], &before = last_.cabs[p];
      if (now.landed_platform >= 0 && before.landed_platform < 0) ++seen.landings;
      if (now.cargo_icon != before.cargo_icon && before.cargo_icon == assets::cargo_icon::kEmpty) {
        if (now.cargo_icon == assets::cargo_icon::kStone) {
          ++seen.stone_pickups;
        } else {
          ++seen.pickups;
        }
      }
    }
    for (int i = 0; i < sky::kCargoSlots && g.cargo[i].kind != sky::kNoKind; ++i) {
      if (g.cargo[i].behaviour == sky::CargoState::kFlying && last_.cargo[i].behaviour == sky::CargoState::kCarried) {
        ++seen.stone_drops;
        last_drop_ = seen.frames;
      }
    }
    if (sky::LevelRecordView{g.level.data()}.wind() != 0) seen.rain = true;
    if (g.water_row != last_.water_row) seen.rising_water = true;
    if (seen.rain && g.water_row < last_.water_row && g.water_row + 2 < sky::kRainDrops) seen.rain_thinned = true;
    seen.deliveries = pilot.deliveries().size();
    seen.tinted = model_.tinted_pixels();
    seen.crashes = pilot.crashes();
    last_ = g;
  }

  // The dive: cab 1, flying from its start, pushed down (and maybe sideways)
  // into whatever lies below: the ground or the water.
  void steer(pc::Machine& m, const sky::GameState& g) {
    if (run_.dive_from < 0 || seen.rounds != 1) return;
    std::istringstream names(run_.dive_keys);
    std::string name;
    const bool done = g.per_level.fade_step < 0 || round_frame_ >= run_.dive_from + 120;
    while (names >> name) {
      const auto key = *host::key_by_name(name);
      if (round_frame_ == run_.dive_from) m.queue_scancodes(host::press_bytes(key));
      if (round_frame_ > run_.dive_from && done && !released_) m.queue_scancodes(host::release_bytes(key));
    }
    if (round_frame_ > run_.dive_from && done) released_ = true;
  }

  // After a lost life the level's intro waits for a key: SPACE is tapped now and then.
  void leave_intro(pc::Machine& m, const sky::GameState& g) {
    if (seen.rounds == 0 || g.screen != sky::Screen::kLevelIntro) return;
    const auto space = *host::key_by_name("SPACE");
    ++intro_frames_;
    if (intro_frames_ % 120 == 0) m.queue_scancodes(host::press_bytes(space));
    if (intro_frames_ % 120 == 5) m.queue_scancodes(host::release_bytes(space));
    pilot.enabled = true;
  }

  Flight run_;
  screen::StripMemory strip_;
  screen::PageModel model_;
  sky::GameState last_{};
  uint16_t last_latched_ = 0;
  bool armed_ = false, in_round_ = false;
  int64_t round_frame_ = 0;
  int intro_frames_ = 0;
  bool released_ = false;
  int64_t last_drop_ = 0;
};

// From the first start-up picture to the menu, the mode and password chosen,
// F1 starts, SPACE ends the start-of-game scene and then the intro; the pilot
// flies from frame 1400 on.
Seen fly(const Flight& run, std::string& failure) {
  host::HeadlessOptions opt;
  opt.frame_limit = 1400 + 4 * run.frames;
  std::istringstream in(pilot::script_into_game(pilot::menu_keys_for(run.players, run.level)));
  std::string error;
  EXPECT_TRUE(host::parse_script(in, opt.script, error)) << error;
  ScreenCheck check(run);
  check.pilot.enabled = run.dive_from < 0;
  opt.on_frame = [&](pc::Machine& m, int64_t frame) {
    check.on_frame(m, frame);
    if (frame >= 1400) check.pilot.on_frame(m, frame);
  };
  host::run_headless(opt, sky::program_entry, sky::exit_program);
  failure = check.failure;
  return check.seen;
}

// Every level of both modes (a sample under the sanitizers). Three more
// flights: in the first level a dive into the ground, so that a crash, its
// fade-out and the restarted round are seen; in the sixth a dive into the
// water, where the cab sinks and floats half under the water line; and one
// that goes on until the pilot has dropped the stone (it does that late).
std::vector<Flight> runs() {
  std::vector<Flight> out;
  for (const test::GameLevel& l : test::game_levels()) out.push_back({l.players, l.level});
  out.push_back({1, 0, 900, 100, "DOWN", -1, kCrashes});
  out.push_back({1, 5, 600, 100, "DOWN RIGHT", -1, kTinted});
  out.push_back({2, 3, 3000, -1, "DOWN", 150, kLandings | kPickups | kDeliveries | kStoneDrops});
  return out;
}

class EveryFrameOfPlay : public ::testing::TestWithParam<Flight> {};

TEST_P(EveryFrameOfPlay, ShowsWhatWasDrawn) {
  const Flight& run = GetParam();
  std::string failure;
  const Seen s = fly(run, failure);
  EXPECT_EQ(failure, "");
  if (run.after_stone_drop < 0) {
    EXPECT_EQ(s.frames, run.frames) << run.name() << ": frames of play checked";
  } else {
    EXPECT_GE(s.frames, 600) << run.name() << ": frames of play checked";
  }
  std::cout << run.name() << ": " << s.frames << " frames in " << s.rounds << " round(s), " << s.landings
            << " landings, " << s.pickups << " pick-ups, " << s.deliveries << " deliveries, " << s.stone_pickups
            << " stone pick-ups, " << s.stone_drops << " stone drops, " << s.crashes << " crashes"
            << ", " << s.tinted << " pixels drawn under water" << (s.rain ? ", rain" : "")
            << (s.rising_water ? ", rising water" : "") << "\n";
  // The flight showed what it is there to show.
  const unsigned want = run.must_show();
  if (want & kLandings) {
    EXPECT_GT(s.landings, 0) << run.name();
  }
  if (want & kPickups) {
    EXPECT_GT(s.pickups, 0) << run.name();
  }
  if (want & kDeliveries) {
    EXPECT_GT(s.deliveries, 0u) << run.name();
  }
  if (want & kStoneDrops) {
    EXPECT_GT(s.stone_drops, 0) << run.name();
  }
  if (want & kCrashes) {
    EXPECT_GT(s.crashes, 0) << run.name();
  }
  if (want & kTinted) {
    EXPECT_GT(s.tinted, 0) << run.name();
  }
  EXPECT_EQ(s.rain, (want & kRain) != 0) << run.name();
  EXPECT_EQ(s.rising_water, (want & kRisingWater) != 0) << run.name();
  EXPECT_EQ(s.rain_thinned, (want & kRainThinned) != 0) << run.name();
}

std::string flight_test_name(const ::testing::TestParamInfo<Flight>& info) {
  const Flight& f = info.param;
  std::string name = test::level_test_name({f.players, f.level});
  if (f.dive_from >= 0) {
    name += "Dive";
    std::istringstream keys(f.dive_keys);
    for (std::string key; keys >> key;) {
      for (size_t i = 1; i < key.size(); ++i)
        key[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(key[i])));
      name += key;
    }
  }
  if (f.after_stone_drop >= 0) name += "ToTheStoneDrop";
  return name;
}

INSTANTIATE_TEST_SUITE_P(ScreenTruth, EveryFrameOfPlay, ::testing::ValuesIn(runs()), flight_test_name);

// The flights together cover what moves on the screen.
TEST(ScreenTruth, TheFlightsShowWhatMoves) {
  unsigned shown = 0;
  for (const Flight& run : runs()) shown |= run.must_show();
  EXPECT_EQ(shown, unsigned{kEverything});
}

}  // namespace
