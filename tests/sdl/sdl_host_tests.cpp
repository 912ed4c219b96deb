// The SDL host's parts that need no display: the key table, where the
// picture and the bars around it go in the window and how it is stretched
// there, the audio device as the timer's clock, and where screenshots go.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/common/keys.h"
#include "host/sdl/keymap.h"
#include "host/sdl/layout.h"
#include "host/sdl/screenshot.h"
#include "host/sdl/timer_audio.h"
#include "pc/clock.h"
#include "pc/machine.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(SdlKeymap, EveryEntryNamesAPcKeyOnce) {
  std::set<int> seen;
  for (const host::ScancodeName& n : host::scancode_names()) {
    EXPECT_TRUE(host::key_by_name(n.name).has_value()) << n.name;
    EXPECT_TRUE(host::pc_key_for_scancode(n.scancode).has_value()) << n.name;
    EXPECT_TRUE(seen.insert(n.scancode).second) << "scancode " << n.scancode << " twice (" << n.name << ")";
  }
}

TEST(SdlKeymap, PhysicalKeysSendTheirSetOneBytes) {
  // SDL scancodes are USB HID usage numbers.
  struct Case {
    int scancode;
    const char* key;
    Bytes press;
    Bytes release;
  };
  const Case cases[] = {
      {20, "Q", {0x10}, {0x90}},
      {41, "Escape", {0x01}, {0x81}},
      {40, "Enter", {0x1C}, {0x9C}},
      {44, "Space", {0x39}, {0xB9}},
      {82, "Up", {0xE0, 0x48}, {0xE0, 0xC8}},
      {81, "Down", {0xE0, 0x50}, {0xE0, 0xD0}},
      {80, "Left", {0xE0, 0x4B}, {0xE0, 0xCB}},
      {79, "Right", {0xE0, 0x4D}, {0xE0, 0xCD}},
      // The keypad is the same physical key with NumLock on or off: no E0.
      {96, "keypad 8", {0x48}, {0xC8}},
      {92, "keypad 4", {0x4B}, {0xCB}},
      {98, "keypad 0", {0x52}, {0xD2}},
      {88, "keypad Enter", {0xE0, 0x1C}, {0xE0, 0x9C}},
      {84, "keypad /", {0xE0, 0x35}, {0xE0, 0xB5}},
      {85, "keypad *", {0x37}, {0xB7}},
      {83, "NumLock", {0x45}, {0xC5}},
      {224, "left Ctrl", {0x1D}, {0x9D}},
      {228, "right Ctrl", {0xE0, 0x1D}, {0xE0, 0x9D}},
      {226, "left Alt", {0x38}, {0xB8}},
      {230, "right Alt", {0xE0, 0x38}, {0xE0, 0xB8}},
      {74, "Home", {0xE0, 0x47}, {0xE0, 0xC7}},
      {68, "F11", {0x57}, {0xD7}},
      {50, "ISO key by Enter", {0x2B}, {0xAB}},
      {72, "Pause", {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}, {}},
  };
  for (const Case& c : cases) {
    const auto key = host::pc_key_for_scancode(c.scancode);
    ASSERT_TRUE(key.has_value()) << c.key;
    EXPECT_EQ(host::press_bytes(*key), c.press) << c.key;
    EXPECT_EQ(host::release_bytes(*key), c.release) << c.key;
  }
}

TEST(SdlKeymap, KeysThePcKeyboardLacksSendNothing) {
  // Unknown, left and right GUI, Application, Mute, and out of range.
  for (int scancode : {0, 227, 231, 101, 127, -1, 512, 100000}) {
    EXPECT_FALSE(host::pc_key_for_scancode(scancode).has_value()) << scancode;
  }
}

TEST(SdlLayout, PictureRectangles) {
  struct Case {
    int w, h;
    host::Rect r;
  };
  const Case cases[] = {
      {960, 720, {0, 0, 960, 720}},        // the default window, 3 times
      {320, 240, {0, 0, 320, 240}},        // once
      {1920, 1080, {320, 60, 1280, 960}},  // 4 times, bars on all sides
      {800, 600, {80, 60, 640, 480}},
      {1000, 720, {20, 0, 960, 720}},
      {959, 719, {159, 119, 640, 480}},
      {3840, 2160, {480, 0, 2880, 2160}},
      {300, 200, {17, 0, 266, 200}},  // too small for a whole multiple: largest 4:3
      {200, 300, {0, 75, 200, 150}},
      {319, 1000, {0, 380, 319, 239}},
      {0, 0, {0, 0, 0, 0}},
      {-5, 100, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::picture_rect(c.w, c.h), c.r) << c.w << "x" << c.h;
  }
}

// Fit fills as much of the window as 4:3 allows, whole steps or not.
TEST(SdlLayout, FitRectangles) {
  struct Case {
    int w, h;
    host::Rect r;
  };
  const Case cases[] = {
      {640, 400, {53, 0, 533, 400}},  // integer would show 320x240 in it
      {960, 720, {0, 0, 960, 720}},
      {1920, 1080, {240, 0, 1440, 1080}},
      {1000, 1000, {0, 125, 1000, 750}},
      {300, 200, {17, 0, 266, 200}},
      {0, 10, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::picture_rect(c.w, c.h, host::Scaling::fit), c.r) << c.w << "x" << c.h;
  }
  for (int w = 1; w <= 2000; w += 13) {
    for (int h = 1; h <= 1500; h += 17) {
      const host::Rect r = host::picture_rect(w, h, host::Scaling::fit);
      ASSERT_TRUE(r.w == w || r.h == h) << w << "x" << h;
      ASSERT_LE(r.x + r.w, w);
      ASSERT_LE(r.y + r.h, h);
    }
  }
}

TEST(SdlLayout, AlwaysInsideCentredAndFourToThree) {
  for (int w = 1; w <= 2000; w += 7) {
    for (int h = 1; h <= 1500; h += 11) {
      const host::Rect r = host::picture_rect(w, h);
      SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
      ASSERT_GE(r.x, 0);
      ASSERT_GE(r.y, 0);
      ASSERT_LE(r.x + r.w, w);
      ASSERT_LE(r.y + r.h, h);
      ASSERT_LE(std::abs(w - r.w - 2 * r.x), 1);
      ASSERT_LE(std::abs(h - r.h - 2 * r.y), 1);
      ASSERT_LE(std::abs(r.w * 3 - r.h * 4), 4);
      // One side always touches the window, or the picture is a whole multiple.
      const bool whole = r.w % 320 == 0 && r.h == r.w * 3 / 4;
      ASSERT_TRUE(whole || r.w == w || r.h == h);
      if (w >= 320 && h >= 240) {
        ASSERT_TRUE(whole);
      }
    }
  }
}

// Only the bars are cleared before the picture is drawn: the two must cover
// every pixel of the window exactly once, whatever the window's size and
// wherever the picture lies in it.
TEST(SdlLayout, BarsAndPictureCoverTheWindowOnce) {
  auto check = [](int w, int h, const host::Rect& picture) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " picture at " + std::to_string(picture.x) + "," +
                 std::to_string(picture.y) + " " + std::to_string(picture.w) + "x" + std::to_string(picture.h));
    std::vector<int> cover(static_cast<size_t>(w) * h);
    std::vector<host::Rect> parts = host::border_rects(w, h, picture);
    ASSERT_LE(parts.size(), 4u);
    parts.push_back(picture);
    for (const host::Rect& r : parts) {
      ASSERT_GE(r.x, 0);
      ASSERT_GE(r.y, 0);
      ASSERT_LE(r.x + r.w, w);
      ASSERT_LE(r.y + r.h, h);
      for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) ++cover[static_cast<size_t>(y) * w + x];
    }
    ASSERT_TRUE(std::all_of(cover.begin(), cover.end(), [](int n) { return n == 1; }));
  };
  for (int w = 1; w <= 700; w += 23) {
    for (int h = 1; h <= 600; h += 19) check(w, h, host::picture_rect(w, h));
  }
  // A picture that fills the window leaves nothing to clear.
  EXPECT_TRUE(host::border_rects(960, 720, host::picture_rect(960, 720)).empty());
  // A picture off centre, touching one edge or none.
  check(100, 80, {0, 10, 60, 45});
  check(100, 80, {40, 35, 60, 45});
  check(100, 80, {5, 3, 60, 45});
}

// Software drawing stretches the picture here, a band of rows at a time. It
// must give the pixels SDL's own nearest stretch gives for the whole picture
// (what the renderer drew before), at whole multiples and between them.
struct Stretched {
  int w, h;
  std::vector<uint32_t> pixels;  // w x h, packed
};

std::vector<uint32_t> random_picture(uint32_t seed) {
  std::vector<uint32_t> p(320 * 200);
  uint32_t x = seed;
  for (uint32_t& v : p) {
    x = x * 1664525u + 1013904223u;
    v = 0xFF000000u | (x >> 8);
  }
  return p;
}

Stretched sdl_stretch(std::vector<uint32_t> src, int w, int h) {
  SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(src.data(), 320, 200, 32, 320 * 4, SDL_PIXELFORMAT_RGB888);
  SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
  EXPECT_TRUE(from && to) << SDL_GetError();
  SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);
  SDL_Rect all{0, 0, w, h};
  EXPECT_EQ(SDL_BlitScaled(from, nullptr, to, &all), 0) << SDL_GetError();
  Stretched s{w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h)};
  for (int y = 0; y < h; ++y) {
    std::memcpy(&s.pixels[static_cast<size_t>(y) * w], static_cast<uint8_t*>(to->pixels) + y * to->pitch, w * 4u);
  }
  SDL_FreeSurface(from);
  SDL_FreeSurface(to);
  return s;
}

TEST(SdlStretch, RowsMatchSdlsNearestStretch) {
  const std::vector<uint32_t> src = random_picture(1);
  std::vector<std::pair<int, int>> sizes = {{320, 240}, {640, 480}, {960, 720}, {1280, 960}, {2880, 2160}, {266, 200},
                                            {200, 150}, {319, 239}, {427, 320}, {1000, 750}, {333, 250},   {321, 241}};
  for (int w = 100; w <= 1400; w += 97) sizes.push_back({w, w * 3 / 4});
  for (auto [w, h] : sizes) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const Stretched want = sdl_stretch(src, w, h);
    std::vector<uint32_t> got(static_cast<size_t>(w) * h);
    host::stretch_rows(src.data(), 320, host::nearest_map(320, w), host::nearest_map(200, h), 0, h, got.data(), w);
    ASSERT_EQ(got, want.pixels);
  }
}

TEST(SdlStretch, RedrawingTheRowsOfAChangedBandGivesTheWholeNewPicture) {
  struct Case {
    int w, h, y0, y1;  // picture size, and the band of source rows that changed
  };
  const Case cases[] = {
      {960, 720, 0, 1},    {960, 720, 199, 200}, {960, 720, 37, 58},   {1000, 750, 1, 2},
      {1000, 750, 0, 200}, {266, 200, 80, 81},   {333, 250, 120, 133}, {200, 150, 7, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " rows " + std::to_string(c.y0) + " to " +
                 std::to_string(c.y1));
    std::vector<uint32_t> src = random_picture(2);
    const std::vector<int> cols = host::nearest_map(320, c.w), rows = host::nearest_map(200, c.h);
    std::vector<uint32_t> shown(static_cast<size_t>(c.w) * c.h);
    host::stretch_rows(src.data(), 320, cols, rows, 0, c.h, shown.data(), c.w);
    const std::vector<uint32_t> changed = random_picture(3);
    std::copy(changed.begin() + c.y0 * 320, changed.begin() + c.y1 * 320, src.begin() + c.y0 * 320);
    const auto [first, last] = host::rows_showing(rows, c.y0, c.y1);
    ASSERT_LT(first, last);
    host::stretch_rows(src.data(), 320, cols, rows, first, last, shown.data(), c.w);
    ASSERT_EQ(shown, sdl_stretch(src, c.w, c.h).pixels);
  }
}

TEST(SdlAudioClock, UnitsForFramesIsTheFewestThatMakeThem) {
  for (uint32_t rate : {49716u, 48000u, 44100u, 22050u, 8000u}) {
    host::AudioClock clock(rate);
    // Walk through many starting fractions.
    for (int step = 0; step < 300; ++step) {
      const uint32_t frames = 1 + static_cast<uint32_t>(step * 37 % 1024);
      const uint32_t units = clock.units_for_frames(frames);
      host::AudioClock fewer = clock;
      EXPECT_LT(fewer.advance(units - 1), frames) << rate << " " << step;
      EXPECT_GE(clock.advance(units), frames) << rate << " " << step;
    }
    EXPECT_EQ(clock.units_for_frames(0), 0u);
  }
}

TEST(SdlAudioClock, SplittingTheUnitsChangesNothing) {
  // The timer runs in steps cut at its interrupts; the frames must not depend on the cuts.
  host::AudioClock whole(49716), split(49716);
  uint64_t made_whole = 0, made_split = 0;
  for (int i = 0; i < 1000; ++i) {
    const uint32_t units = 10'000 + static_cast<uint32_t>(i * 7919 % 5000);
    made_whole += whole.advance(units);
    for (uint32_t left = units; left > 0;) {
      const uint32_t step = std::min<uint32_t>(left, 1 + static_cast<uint32_t>(i * 31 % 1704));
      made_split += split.advance(step);
      left -= step;
    }
  }
  EXPECT_EQ(made_whole, made_split);
}

// A machine whose timer the audio drives, with a timer handler that notes
// how many frames had been made when each interrupt ran.
struct TimerAudioRun {
  static pc::MachineConfig config(uint32_t rate, bool card) {
    pc::MachineConfig c;
    c.external_timer = true;
    c.sound_card = card;
    c.sample_rate = rate;
    return c;
  }
  pc::Machine m;
  host::TimerAudio audio;
  std::vector<uint64_t> frames_at_irq;

  TimerAudioRun(uint32_t rate, uint16_t count, bool card = false) : m(config(rate, card)), audio(rate, 512) {
    m.set_vector(0x08, m.install_code([this](pc::Regs&) {
      frames_at_irq.push_back(audio.frames_made());
      m.out(0x20, 0x20);
    }));
    m.out(0x43, 0x36);
    m.out(0x40, static_cast<uint8_t>(count));
    m.out(0x40, static_cast<uint8_t>(count >> 8));
  }
};

TEST(SdlTimerAudio, InterruptsFallOnTheirSampleWithoutDrift) {
  struct Case {
    uint32_t rate;
    uint16_t count;
    uint32_t frames_per_call;
  };
  const Case cases[] = {{49716, 1704, 512}, {48000, 1704, 1024}, {44100, 11932, 441}, {49716, 0, 512}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rate) + " Hz, count " + std::to_string(c.count));
    TimerAudioRun run(c.rate, c.count);
    std::vector<int16_t> out(c.frames_per_call * 2, 1);
    constexpr int kCalls = 10'000;
    for (int i = 0; i < kCalls; ++i) run.audio.fill(run.m, out.data(), c.frames_per_call);
    EXPECT_EQ(out, std::vector<int16_t>(out.size(), 0));  // silent without a sound card

    const uint64_t period = c.count == 0 ? 65536 : c.count;
    const uint64_t handed = static_cast<uint64_t>(kCalls) * c.frames_per_call;
    // Frames made run ahead of those handed over by less than one.
    EXPECT_GE(run.audio.frames_made(), handed);
    EXPECT_LE(run.audio.frames_made(), handed + 1);
    // Interrupt k runs once the frames up to its time are made, not one more.
    ASSERT_FALSE(run.frames_at_irq.empty());
    for (size_t k = 1; k <= run.frames_at_irq.size(); ++k) {
      const auto due = static_cast<uint64_t>(static_cast<pc::Wide>(k * period) * c.rate / pc::kTimerHz);
      ASSERT_EQ(run.frames_at_irq[k - 1], due) << "interrupt " << k;
    }
    // And every interrupt that falls in the time handed over has run.
    const auto units = static_cast<uint64_t>(static_cast<pc::Wide>(run.audio.frames_made()) * pc::kTimerHz / c.rate);
    EXPECT_NEAR(static_cast<double>(run.frames_at_irq.size()), static_cast<double>(units / period), 1.0);
  }
}

TEST(SdlTimerAudio, ANoteKeyedInATimerInterruptSoundsFromItsSample) {
  struct Case {
    uint32_t rate;
    uint16_t count;
    int keyed_at;  // interrupt that keys the note
  };
  const Case cases[] = {{49716, 1704, 7}, {48000, 1421, 30}, {44100, 11932, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rate) + " Hz, count " + std::to_string(c.count));
    TimerAudioRun run(c.rate, c.count, true);
    auto opl_write = [&run](uint8_t reg, uint8_t value) {
      run.m.out(0x388, reg);
      run.m.out(0x389, value);
    };
    // A sine on voice 0, set up by the main flow; an interrupt keys it on.
    const uint8_t regs[][2] = {{0x20, 0x01}, {0x40, 0x3F}, {0x23, 0x21}, {0x43, 0x00},
                               {0x63, 0xF0}, {0x83, 0x00}, {0xC0, 0x00}, {0xA0, 0x02}};
    for (const auto& w : regs) opl_write(w[0], w[1]);
    int irqs = 0;
    run.m.set_vector(0x08, run.m.install_code([&](pc::Regs&) {
      if (++irqs == c.keyed_at) opl_write(0xB0, 0x2E);
      run.m.out(0x20, 0x20);
    }));
    std::vector<int16_t> out;
    std::vector<int16_t> call(512 * 2);
    for (int i = 0; i < 200; ++i) {
      run.audio.fill(run.m, call.data(), 512);
      out.insert(out.end(), call.begin(), call.end());
    }
    const auto first =
        static_cast<size_t>(std::find_if(out.begin(), out.end(), [](int16_t v) { return v != 0; }) - out.begin()) / 2;
    // The first frame at or after the interrupt's time, give or take the synthesiser's own delay.
    EXPECT_GE(run.audio.frames_made(), out.size() / 2);
    EXPECT_LE(run.audio.frames_made(), out.size() / 2 + 1);
    const auto units = static_cast<pc::Wide>(c.keyed_at) * c.count;
    const auto due = static_cast<size_t>((units * c.rate + pc::kTimerHz - 1) / pc::kTimerHz);
    EXPECT_GE(first, due);
    EXPECT_LE(first, due + 4);
  }
}

// ---------------------------------------------------------------- Screenshots

namespace fs = std::filesystem;

class Screenshots : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("skyfare_shot_test_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override { fs::remove_all(root); }
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path root;
  std::vector<uint32_t> picture = std::vector<uint32_t>(320 * 200, 0xFF204060u);
  std::tm when = [] {
    std::tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 2;  // March
    t.tm_mday = 7;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 3;
    return t;
  }();
};

TEST(ScreenshotFolder, ThePicturesLineOfAUserDirsFile) {
  struct Case {
    const char* what;
    const char* text;
    std::optional<fs::path> want;
  };
  const Case cases[] = {
      {"under HOME", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/p/Bilder"},
      {"absolute", "XDG_PICTURES_DIR=\"/srv/shots\"\n", "/srv/shots"},
      {"escaped quote and spaces", "XDG_PICTURES_DIR=\"$HOME/My \\\"best\\\" pics\"", "/home/p/My \"best\" pics"},
      {"the last line wins", "XDG_PICTURES_DIR=\"/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"\n", "/home/p/b"},
      {"HOME itself turns it off", "XDG_PICTURES_DIR=\"/a\"\nXDG_PICTURES_DIR=\"$HOME/\"\n", std::nullopt},
      {"a comment", "# XDG_PICTURES_DIR=\"/a\"\n", std::nullopt},
      {"relative", "XDG_PICTURES_DIR=\"Pictures\"\n", std::nullopt},
      {"unquoted", "XDG_PICTURES_DIR=$HOME/Pictures\n", std::nullopt},
      {"not closed", "XDG_PICTURES_DIR=\"/a\n", std::nullopt},
      {"another variable", "XDG_PICTURES_DIRS=\"/a\"\nXDG_MUSIC_DIR=\"/b\"\n", std::nullopt},
      {"$HOMER is not $HOME", "XDG_PICTURES_DIR=\"$HOMER/x\"\n", std::nullopt},
      {"empty file", "", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::pictures_in_user_dirs(c.text, "/home/p"), c.want) << c.what;
  }
}

TEST_F(Screenshots, FoldersInTheirOrder) {
  // A home with a Pictures folder and a user-dirs.dirs naming another.
  const fs::path home = root / "home";
  fs::create_directories(home / "Pictures");
  fs::create_directories(home / ".config");
  std::ofstream(home / ".config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  const fs::path bare = root / "bare";  // nothing in it
  fs::create_directories(bare);
  const fs::path config = root / "config";  // an XDG_CONFIG_HOME with a file naming HOME/Pictures
  fs::create_directories(config);
  std::ofstream(config / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n";
  const fs::path data = root / "data";
  const std::string h = home.string(), b = bare.string(), c = config.string(), d = data.string();
  const std::string env = (root / "env").string();
  struct Case {
    const char* what;
    host::UserPlaces places;
    std::vector<fs::path> want;
  };
  const Case cases[] = {
      {"the file's folder, Pictures, the data folder",
       {h.c_str(), nullptr, nullptr, nullptr},
       {home / "Bilder", home / "Pictures", home / ".local/share/skyfare"}},
      {"the file wins over the variable",
       {h.c_str(), nullptr, nullptr, env.c_str()},
       {home / "Bilder", home / "Pictures", home / ".local/share/skyfare"}},
      {"XDG_CONFIG_HOME and XDG_DATA_HOME",
       {h.c_str(), c.c_str(), d.c_str(), nullptr},
       {home / "Pictures", data / "skyfare"}},
      {"relative XDG values are ignored",
       {h.c_str(), "config", "data", "env"},
       {home / "Bilder", home / "Pictures", home / ".local/share/skyfare"}},
      {"no file: the variable",
       {b.c_str(), nullptr, nullptr, env.c_str()},
       {root / "env", bare / ".local/share/skyfare"}},
      {"nothing: the data folder", {b.c_str(), nullptr, nullptr, nullptr}, {bare / ".local/share/skyfare"}},
      {"no HOME", {nullptr, nullptr, d.c_str(), nullptr}, {data / "skyfare"}},
      {"no HOME, no XDG", {nullptr, nullptr, nullptr, nullptr}, {}},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(host::screenshot_folders(k.places), k.want) << k.what;
  }
}

TEST_F(Screenshots, NamesCarryTheTimeAndACountFromTwo) {
  EXPECT_EQ(host::screenshot_name(when, 1), "skyfare-20240307-090503.png");
  EXPECT_EQ(host::screenshot_name(when, 2), "skyfare-20240307-090503-2.png");
  EXPECT_EQ(host::screenshot_name(when, 13), "skyfare-20240307-090503-13.png");
}

TEST_F(Screenshots, AnEarlierFileIsNeverReplaced) {
  const fs::path first = root / host::screenshot_name(when, 1);
  const fs::path second = root / host::screenshot_name(when, 2);
  std::ofstream(first) << "an earlier picture";
  const host::ScreenshotResult a = host::save_screenshot({root}, when, picture.data(), 320, 200);
  ASSERT_TRUE(a.saved);
  EXPECT_EQ(a.path, second);
  EXPECT_TRUE(a.problems.empty());
  EXPECT_EQ(read(first), "an earlier picture");
  const host::ScreenshotResult b = host::save_screenshot({root}, when, picture.data(), 320, 200);
  ASSERT_TRUE(b.saved);
  EXPECT_EQ(b.path, root / host::screenshot_name(when, 3));
  const std::string png = read(second);
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_EQ(read(b.path), png);  // the same picture, in a file of its own
}

TEST_F(Screenshots, AFolderThatCannotTakeItIsNamedAndTheNextTakesIt) {
  const fs::path file = root / "a_file";
  std::ofstream(file) << "x";
  const fs::path missing = root / "missing";
  // Not even root may make files in /proc.
  const std::vector<fs::path> folders = {missing, file, "/proc", root};
  const host::ScreenshotResult r = host::save_screenshot(folders, when, picture.data(), 320, 200);
  ASSERT_TRUE(r.saved);
  EXPECT_EQ(r.path, root / host::screenshot_name(when, 1));
  ASSERT_EQ(r.problems.size(), 3u);
  EXPECT_EQ(r.problems[0], missing.string() + ": no such folder");
  EXPECT_EQ(r.problems[1], file.string() + ": not a folder");
  EXPECT_EQ(r.problems[2].rfind("/proc: ", 0), 0u) << r.problems[2];
  EXPECT_FALSE(fs::exists(missing));

  const host::ScreenshotResult none = host::save_screenshot({missing, "/proc"}, when, picture.data(), 320, 200);
  EXPECT_FALSE(none.saved);
  EXPECT_EQ(none.problems.size(), 2u);

  // The last folder (the game's data folder) is made when it is missing.
  const fs::path data = root / "share" / "skyfare";
  const host::ScreenshotResult made = host::save_screenshot({missing, data}, when, picture.data(), 320, 200);
  ASSERT_TRUE(made.saved);
  EXPECT_EQ(made.path, data / host::screenshot_name(when, 1));
  EXPECT_FALSE(fs::exists(missing));
}

}  // namespace
