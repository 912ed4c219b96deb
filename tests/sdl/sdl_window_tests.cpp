// The SDL host with a real window of SDL's dummy video driver: the machine
// held while the window is away, F12 screenshots, and game controllers (SDL's
// virtual joysticks) seen by the program as the game port's sticks.
//
// Events come as SDL would deliver them, pushed with SDL_PushEvent at chosen
// retraces; the host takes them at its next poll point, so a run goes the
// same way every time.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/program.h"
#include "host/sdl/sdl_host.h"
#include "input/joystick.h"
#include "pc/keyboard_registers.h"
#include "pc/machine.h"
#include "pc/pit_registers.h"
#include "pilot/pilot.h"
#include "runtime/runtime.h"
#include "state/game_state.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::duration_cast;
using std::chrono::milliseconds;

void push_window_event(SDL_WindowEventID id) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = static_cast<Uint8>(id);
  SDL_PushEvent(&e);
}

void push_key(SDL_Scancode sc, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = sc;
  SDL_PushEvent(&e);
}

// Forwards to the SDL host, running the test's actions at chosen retraces
// first, and times each poll point (a held machine waits in one).
class Driver : public pc::HostHooks {
 public:
  explicit Driver(host::SdlHost& sdl) : sdl_(sdl) {}

  void on_retrace(pc::Machine& m, int64_t frame) override {
    retrace_times.push_back(Clock::now());
    if (auto it = at.find(frame); it != at.end()) it->second(m);
    if (each_retrace) each_retrace(m, frame);
    sdl_.on_retrace(m, frame);
  }
  void on_poll(pc::Machine& m) override {
    const auto t0 = Clock::now();
    const int64_t units0 = m.audio_units();
    const int64_t frames0 = m.frames();
    sdl_.on_poll(m);
    const auto spent = Clock::now() - t0;
    if (spent > longest_poll) {
      longest_poll = spent;
      longest_poll_end = Clock::now();
      units_in_longest_poll = m.audio_units() - units0;
      frames_in_longest_poll = m.frames() - frames0;
      frame_of_longest_poll = frames0;
    }
  }
  // Presses a key at `frame` and lets it go three retraces later.
  void tap(int64_t frame, SDL_Scancode sc) {
    at[frame] = [sc](pc::Machine&) { push_key(sc, true); };
    at[frame + 3] = [sc](pc::Machine&) { push_key(sc, false); };
  }

  std::map<int64_t, std::function<void(pc::Machine&)>> at;
  std::function<void(pc::Machine&, int64_t)> each_retrace;
  std::vector<Clock::time_point> retrace_times;
  Clock::duration longest_poll{};
  Clock::time_point longest_poll_end;
  int64_t units_in_longest_poll = 0;
  int64_t frames_in_longest_poll = 0;
  int64_t frame_of_longest_poll = 0;

 private:
  host::SdlHost& sdl_;
};

class SdlWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  void TearDown() override {
    if (m) sdl->detach(*m);
    m.reset();
    driver.reset();
    sdl.reset();
    sky::bind_machine(nullptr);
  }
  void open(const host::SdlOptions& options) {
    sdl = std::make_unique<host::SdlHost>(options);
    ASSERT_TRUE(sdl->open()) << sdl->error();
    driver = std::make_unique<Driver>(*sdl);
  }
  // The machine as skyfare makes it, on the driver.
  void make_machine() {
    pc::MachineConfig config;
    config.external_timer = sdl->has_audio();
    config.sound_card = sdl->has_audio();
    config.sample_rate = sdl->audio_rate();
    m = std::make_unique<pc::Machine>(config);
    m->set_host(driver.get());
  }
  // A small program that waits for retraces until `frames`, with a keyboard
  // handler that keeps every byte it is given.
  void run_waiting_program(int64_t frames) {
    m->set_vector(pc::pic::kKeyboardVector, m->install_code([this](pc::Regs&) {
      key_bytes.push_back(m->in(pc::kbc::kDataPort));
      m->out(0x20, 0x20);
    }));
    driver->at[frames] = [](pc::Machine& mm) { mm.request_stop(); };
    sdl->attach(*m);
    try {
      for (;;) m->in(0x3DA);
    } catch (const pc::HostStop&) {
      ended = "stop";
    } catch (const pc::ShutdownRequested&) {
      ended = "shutdown";
    }
  }

  std::unique_ptr<host::SdlHost> sdl;
  std::unique_ptr<Driver> driver;
  std::unique_ptr<pc::Machine> m;
  std::vector<uint8_t> key_bytes;
  std::string ended;
};

// ------------------------------------------------------------------ Held machine

// Pushes an event from SDL's timer thread after `ms`.
struct Later {
  static Uint32 fire(Uint32, void* param) {
    auto* self = static_cast<Later*>(param);
    self->action();
    return 0;
  }
  Later(Uint32 ms, std::function<void()> a) : action(std::move(a)) { id = SDL_AddTimer(ms, fire, this); }
  ~Later() { SDL_RemoveTimer(id); }
  std::function<void()> action;
  SDL_TimerID id = 0;
};

constexpr int kAwayMs = 400;
constexpr int64_t kAwayFrame = 20;
constexpr int64_t kLastFrame = 60;

TEST_F(SdlWindow, AWindowAwayHoldsMachineTimeTheTimerAndTheSound) {
  struct Case {
    const char* what;
    SDL_WindowEventID away, back;
  };
  const Case cases[] = {
      {"focus lost", SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
      {"minimised", SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
      {"hidden", SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open({});
    ASSERT_TRUE(sdl->has_audio()) << "the dummy audio driver opens a device";
    make_machine();
    std::optional<Later> back;
    driver->at[kAwayFrame] = [&](pc::Machine&) {
      push_window_event(c.away);
      back.emplace(kAwayMs, [&c] { push_window_event(c.back); });
    };
    int64_t units_at_away = 0;
    driver->at[kAwayFrame + 1] = [&](pc::Machine& mm) { units_at_away = mm.audio_units(); };
    run_waiting_program(kLastFrame);
    EXPECT_EQ(ended, "stop");

    // The machine waited at one poll point until the window came back, and
    // that was the first poll after the event: no retrace in between.
    EXPECT_GE(duration_cast<milliseconds>(driver->longest_poll).count(), kAwayMs - 50);
    EXPECT_EQ(driver->frame_of_longest_poll, kAwayFrame);
    EXPECT_EQ(driver->frames_in_longest_poll, 0);
    // The audio thread ran the timer for at most the buffer it was making
    // when the hold began (about 12,300 units for 512 frames; a driver may
    // ask for more at a time), not for the 0.4 s (about 477,000 units).
    EXPECT_LE(driver->units_in_longest_poll, 3 * 12'300);
    // And runs it again afterwards.
    EXPECT_GT(m->audio_units(), units_at_away + 12'300);
    // Retraces go on at their own pace: the 0.4 s away are not made up by a
    // burst of frames (the frames after it take their full time or longer).
    const auto& times = driver->retrace_times;
    ASSERT_EQ(static_cast<int64_t>(times.size()), kLastFrame);
    const auto after = duration_cast<milliseconds>(times[kLastFrame - 1] - driver->longest_poll_end).count();
    const double due_ms = static_cast<double>(kLastFrame - kAwayFrame - 1) * 1000.0 / 70.086;
    EXPECT_GE(static_cast<double>(after), due_ms * 0.9);
    EXPECT_TRUE(key_bytes.empty());
    TearDown();
  }
}

TEST_F(SdlWindow, KeepRunningUnfocusedNeverHolds) {
  host::SdlOptions options;
  options.pause_unfocused = false;
  open(options);
  make_machine();
  driver->at[kAwayFrame] = [](pc::Machine&) {
    push_window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    push_window_event(SDL_WINDOWEVENT_MINIMIZED);
  };
  const int64_t frames = kAwayFrame + 70;  // a second after
  run_waiting_program(frames);
  EXPECT_EQ(ended, "stop");
  EXPECT_LT(duration_cast<milliseconds>(driver->longest_poll).count(), kAwayMs / 2);
  EXPECT_GT(m->audio_units(), 600'000);  // the timer ran through (half a second's worth at least)
}

TEST_F(SdlWindow, ClosingOrASignalEndsTheHoldForTheExitPath) {
  struct Case {
    const char* what;
    std::function<void()> close;
  };
  const Case cases[] = {
      {"window closed",
       [] {
         SDL_Event e{};
         e.type = SDL_QUIT;
         SDL_PushEvent(&e);
       }},
      {"SIGTERM", [] { ::kill(::getpid(), SIGTERM); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open({});
    make_machine();
    std::optional<Later> close, rescue;
    driver->at[kAwayFrame] = [&](pc::Machine&) {
      push_window_event(SDL_WINDOWEVENT_MINIMIZED);
      close.emplace(300, c.close);
      // Should the close not end the hold, the test goes on to fail rather than hang.
      rescue.emplace(5000, [] { push_window_event(SDL_WINDOWEVENT_RESTORED); });
    };
    run_waiting_program(kLastFrame);
    EXPECT_EQ(ended, "shutdown");
    EXPECT_LT(duration_cast<milliseconds>(driver->longest_poll).count(), 4000);
    TearDown();
  }
}

// ------------------------------------------------------------------ Screenshots

class SdlScreenshot : public SdlWindow {
 protected:
  void SetUp() override {
    SdlWindow::SetUp();
    dir = std::filesystem::temp_directory_path() / ("skyfare_shots_" + std::to_string(::getpid()) + "_" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    setenv("XDG_PICTURES_DIR", dir.c_str(), 1);
    // No user-dirs.dirs of the machine's to name another folder.
    setenv("XDG_CONFIG_HOME", (dir / "no-config").c_str(), 1);
  }
  void TearDown() override {
    SdlWindow::TearDown();
    unsetenv("XDG_PICTURES_DIR");
    unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(dir);
  }
  std::vector<std::filesystem::path> pngs() const {
    std::vector<std::filesystem::path> found;
    for (const auto& e : std::filesystem::directory_iterator(dir)) found.push_back(e.path());
    std::sort(found.begin(), found.end());
    return found;
  }
  std::filesystem::path dir;
};

// Width and height from a PNG's header.
std::pair<uint32_t, uint32_t> png_size(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::array<unsigned char, 24> h{};
  in.read(reinterpret_cast<char*>(h.data()), h.size());
  auto be32 = [&h](int i) {
    return uint32_t{h[i]} << 24 | uint32_t{h[i + 1]} << 16 | uint32_t{h[i + 2]} << 8 | h[i + 3];
  };
  if (!in || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
  return {be32(16), be32(20)};
}

TEST_F(SdlScreenshot, F12SavesThePictureAndTheProgramNeverSeesIt) {
  host::SdlOptions options;
  options.audio = false;
  options.paced = false;
  open(options);
  make_machine();
  driver->tap(10, SDL_SCANCODE_F12);
  driver->tap(20, SDL_SCANCODE_SPACE);  // a key of the program's, for comparison
  driver->tap(30, SDL_SCANCODE_F12);
  std::vector<std::string> titles;
  driver->at[25] = [&](pc::Machine&) { titles.push_back(sdl->title()); };
  ::testing::internal::CaptureStderr();
  run_waiting_program(40);
  titles.push_back(sdl->title());
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(ended, "stop");
  EXPECT_EQ(key_bytes, (std::vector<uint8_t>{0x39, 0xB9}));

  const auto files = pngs();
  ASSERT_EQ(files.size(), 2u) << err;
  for (const auto& f : files) {
    EXPECT_EQ(png_size(f), (std::pair<uint32_t, uint32_t>{320, 200})) << f;
    EXPECT_EQ(f.filename().string().rfind("skyfare-", 0), 0u) << f;
    EXPECT_NE(err.find("skyfare: screenshot saved to " + f.string() + "\n"), std::string::npos) << err;
  }
  // The player sees where each went, in the title, not on the game's picture.
  ASSERT_EQ(titles.size(), 2u);
  EXPECT_NE(titles[0], titles[1]);
  for (const std::string& title : titles) {
    EXPECT_TRUE(title == "Skyfare - screenshot saved to " + files[0].string() ||
                title == "Skyfare - screenshot saved to " + files[1].string())
        << title;
  }
}

// Never the working directory: without a pictures folder the game's data folder, made if missing.
TEST_F(SdlScreenshot, AFolderThatCannotTakeItIsNamedAndTheDataFolderTakesIt) {
  const std::filesystem::path missing = dir / "missing";
  setenv("XDG_PICTURES_DIR", missing.c_str(), 1);
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("HOME", dir.c_str(), 1);  // no Pictures in it
  unsetenv("XDG_DATA_HOME");
  const std::filesystem::path cwd = dir / "cwd";
  std::filesystem::create_directories(cwd);
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(cwd);
  host::SdlOptions options;
  options.audio = false;
  options.paced = false;
  open(options);
  make_machine();
  driver->tap(10, SDL_SCANCODE_F12);
  ::testing::internal::CaptureStderr();
  run_waiting_program(20);
  const std::string err = ::testing::internal::GetCapturedStderr();
  std::filesystem::current_path(before);
  setenv("HOME", home.c_str(), 1);
  EXPECT_NE(err.find("skyfare: cannot save a screenshot in " + missing.string() + ": "), std::string::npos) << err;
  EXPECT_TRUE(std::filesystem::is_empty(cwd));
  const std::filesystem::path data = dir / ".local" / "share" / "skyfare";
  ASSERT_TRUE(std::filesystem::is_directory(data)) << err;
  const std::vector<std::filesystem::path> files(std::filesystem::directory_iterator(data), {});
  ASSERT_EQ(files.size(), 1u) << err;
  EXPECT_NE(err.find("skyfare: screenshot saved to " + files[0].string() + "\n"), std::string::npos) << err;
  EXPECT_EQ(sdl->title(), "Skyfare - screenshot saved to " + files[0].string());
}

// Nowhere to put it: why, in the title.
TEST_F(SdlScreenshot, WhyItWasNotSavedIsInTheTitle) {
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  std::ofstream(dir / "a_file") << "x";
  setenv("XDG_PICTURES_DIR", "/proc", 1);  // not even root makes files there
  setenv("XDG_DATA_HOME", (dir / "a_file").c_str(), 1);
  unsetenv("HOME");
  host::SdlOptions options;
  options.audio = false;
  options.paced = false;
  open(options);
  make_machine();
  driver->tap(10, SDL_SCANCODE_F12);
  ::testing::internal::CaptureStderr();
  run_waiting_program(20);
  ::testing::internal::GetCapturedStderr();
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(sdl->title().rfind("Skyfare - screenshot not saved: " + (dir / "a_file" / "skyfare").string() + ": ", 0),
            0u)
      << sdl->title();
}

// ------------------------------------------------------------------ Settings

// F8, F9 and F10 are the host's: the program never sees them; each change is
// passed on to be saved, set on the sound's gain and noted in the title.
TEST_F(SdlWindow, SoundKeysChangeTheSettingsAndTheProgramNeverSeesThem) {
  host::SdlOptions options;
  options.audio = false;
  options.paced = false;
  options.settings.volume = 20;
  std::vector<std::pair<host::Setting, host::Settings>> saved;
  options.on_setting_changed = [&saved](host::Setting which, const host::Settings& now) {
    saved.emplace_back(which, now);
    return std::string();
  };
  open(options);
  EXPECT_EQ(sdl->gain().volume(), 20);
  make_machine();
  driver->tap(10, SDL_SCANCODE_F9);
  driver->tap(20, SDL_SCANCODE_F9);
  driver->tap(30, SDL_SCANCODE_F9);  // not below 0
  driver->tap(40, SDL_SCANCODE_F8);
  driver->tap(50, SDL_SCANCODE_F10);
  std::vector<std::string> titles;
  driver->at[48] = [&](pc::Machine&) { titles.push_back(sdl->title()); };
  driver->at[58] = [&](pc::Machine&) { titles.push_back(sdl->title()); };
  run_waiting_program(60);
  EXPECT_TRUE(key_bytes.empty());
  ASSERT_EQ(saved.size(), 5u);
  const int volumes[] = {10, 0, 0, 0, 10};
  const host::Setting which[] = {host::Setting::volume, host::Setting::volume, host::Setting::volume,
                                 host::Setting::mute, host::Setting::volume};
  for (size_t i = 0; i < saved.size(); ++i) {
    EXPECT_EQ(saved[i].first, which[i]) << i;
    EXPECT_EQ(saved[i].second.volume, volumes[i]) << i;
    EXPECT_EQ(saved[i].second.muted, i >= 3) << i;
  }
  EXPECT_EQ(sdl->settings().volume, 10);
  EXPECT_TRUE(sdl->settings().muted);
  EXPECT_EQ(sdl->gain().volume(), 10);
  EXPECT_TRUE(sdl->gain().muted());
  EXPECT_EQ(titles,
            (std::vector<std::string>{"Skyfare - sound off (F8 turns it on)", "Skyfare - volume 10% (sound off: F8)"}));

  // A save that failed is told in the title.
  TearDown();
  options.on_setting_changed = [](host::Setting, const host::Settings&) { return std::string("cannot save: full"); };
  open(options);
  make_machine();
  driver->tap(10, SDL_SCANCODE_F10);
  ::testing::internal::CaptureStderr();
  run_waiting_program(20);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("skyfare: cannot save: full\n"), std::string::npos);
  EXPECT_EQ(sdl->title(), "Skyfare - cannot save: full");
}

// Fullscreen from the settings: the window covers the screen from the start,
// and F11 leaves fullscreen, which is saved as a change.
TEST_F(SdlWindow, StartsFullscreenWhenTheSettingsSaySo) {
  host::SdlOptions options;
  options.audio = false;
  options.paced = false;
  options.settings.fullscreen = true;
  options.settings.width = 800;
  options.settings.height = 600;
  std::vector<std::pair<host::Setting, host::Settings>> saved;
  options.on_setting_changed = [&saved](host::Setting which, const host::Settings& now) {
    saved.emplace_back(which, now);
    return std::string();
  };
  open(options);
  SDL_Rect screen{};
  ASSERT_EQ(SDL_GetDisplayBounds(0, &screen), 0);
  SDL_Window* window = nullptr;
  for (Uint32 id = 1; !window && id < 64; ++id) window = SDL_GetWindowFromID(id);
  ASSERT_NE(window, nullptr);
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  EXPECT_EQ(std::make_pair(w, h), std::make_pair(screen.w, screen.h));
  EXPECT_TRUE(sdl->settings().fullscreen);
  make_machine();
  driver->tap(10, SDL_SCANCODE_F11);
  run_waiting_program(20);
  // (The dummy driver keeps the window at the screen's size; the X display
  // check sees it go back to its own.)
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].first, host::Setting::fullscreen);
  EXPECT_FALSE(saved[0].second.fullscreen);
  EXPECT_TRUE(key_bytes.empty());
}

// A size the player drags the window to is saved, once, when it settles or
// when the game ends; one below the least size is not.
TEST_F(SdlWindow, AResizedWindowsSizeIsSavedOnce) {
  host::SdlOptions options;
  options.audio = false;
  options.paced = false;
  std::vector<std::pair<host::Setting, host::Settings>> saved;
  options.on_setting_changed = [&saved](host::Setting which, const host::Settings& now) {
    saved.emplace_back(which, now);
    return std::string();
  };
  open(options);
  make_machine();
  auto resized = [](int w, int h) {
    return [w, h](pc::Machine&) {
      SDL_Event e{};
      e.type = SDL_WINDOWEVENT;
      e.window.event = SDL_WINDOWEVENT_RESIZED;
      e.window.data1 = w;
      e.window.data2 = h;
      SDL_PushEvent(&e);
    };
  };
  driver->at[5] = resized(900, 650);
  driver->at[10] = resized(1000, 700);
  driver->at[12] = resized(200, 100);
  run_waiting_program(20);
  sdl->detach(*m);
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].first, host::Setting::size);
  EXPECT_EQ(saved[0].second.width, 1000);
  EXPECT_EQ(saved[0].second.height, 700);
}

// A 640x400 window: fit shows the picture 533x400, as large as 4:3 allows;
// whole steps leave it at 320x240. Colour 0 is made white to see it.
TEST_F(SdlWindow, FitScalingFillsA640x400Window) {
  struct Case {
    host::Scaling scaling;
    int x, w, y, h;
  };
  const Case cases[] = {{host::Scaling::fit, 53, 533, 0, 400}, {host::Scaling::integer, 160, 320, 80, 240}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scaling == host::Scaling::fit ? "fit" : "integer");
    host::SdlOptions options;
    options.audio = false;
    options.paced = false;
    options.settings.width = 640;
    options.settings.height = 400;
    options.settings.scaling = c.scaling;
    open(options);
    make_machine();
    driver->at[2] = [](pc::Machine& mm) {
      mm.vga().set_mode_13h(false);
      mm.out(0x3C8, 0);
      for (int i = 0; i < 3; ++i) mm.out(0x3C9, 63);
    };
    SDL_Window* window = nullptr;
    std::vector<uint32_t> row, column;
    driver->at[10] = [&](pc::Machine&) {
      for (Uint32 id = 1; !window && id < 64; ++id) window = SDL_GetWindowFromID(id);
      SDL_Surface* s = window ? SDL_GetWindowSurface(window) : nullptr;
      if (!s || s->format->BytesPerPixel != 4) return;
      const auto* px = static_cast<const uint32_t*>(s->pixels);
      const int pitch = s->pitch / 4;
      for (int x = 0; x < s->w; ++x) row.push_back(px[(s->h / 2) * pitch + x] & 0xFFFFFF);
      for (int y = 0; y < s->h; ++y) column.push_back(px[y * pitch + s->w / 2] & 0xFFFFFF);
    };
    run_waiting_program(12);
    ASSERT_EQ(row.size(), 640u);
    ASSERT_EQ(column.size(), 400u);
    auto span = [](const std::vector<uint32_t>& line) {
      const auto first = std::find(line.begin(), line.end(), 0xFFFFFFu);
      const auto last = std::find(first, line.end(), 0u);
      return std::pair<int, int>(static_cast<int>(first - line.begin()), static_cast<int>(last - first));
    };
    EXPECT_EQ(span(row), (std::pair<int, int>{c.x, c.w}));
    EXPECT_EQ(span(column), (std::pair<int, int>{c.y, c.h}));
    TearDown();
  }
}

// ------------------------------------------------------------------ Game controllers

// A controller made by SDL's virtual joystick driver, laid out as SDL's own
// mapping for those: buttons A, B, X, Y, ..., D-pad up, down, left, right at
// 11 to 14; axes left X, left Y, ...
class VirtualPad {
 public:
  static constexpr int kA = 0, kB = 1, kX = 2, kY = 3, kDpadUp = 11, kDpadDown = 12, kDpadLeft = 13, kDpadRight = 14;

  VirtualPad() {
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    EXPECT_GE(index, 0) << SDL_GetError();
    joystick_ = SDL_JoystickOpen(index);
    EXPECT_NE(joystick_, nullptr) << SDL_GetError();
    id_ = SDL_JoystickInstanceID(joystick_);
  }
  ~VirtualPad() { unplug(); }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  // -1 full left or up .. +1 full right or down.
  void stick(double x, double y) {
    SDL_JoystickSetVirtualAxis(joystick_, 0, value(x));
    SDL_JoystickSetVirtualAxis(joystick_, 1, value(y));
  }
  void button(int b, bool down) { SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0); }
  void unplug() {
    if (!joystick_) return;
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id_) SDL_JoystickDetachVirtual(i);
    }
  }

 private:
  static Sint16 value(double v) { return static_cast<Sint16>(v < 0 ? v * 32768.0 : v * 32767.0); }
  SDL_Joystick* joystick_ = nullptr;
  SDL_JoystickID id_ = -1;
};

using K = sky::ControlState::Kind;

// Player 1's control words as up, down, left, right, fire.
std::array<bool, 5> controls_of_player_1() {
  std::array<bool, 5> held{};
  int i = 0;
  for (K k : {K::kUp, K::kDown, K::kLeft, K::kRight, K::kFire}) held[i++] = sky::game.per_level.controls.at(k, 0) != 0;
  return held;
}

bool in_level_intro() { return sky::game.lives == 3 && sky::game.fuel == sky::kFullFuel; }
bool flying() { return sky::game.lives == 3 && sky::game.fuel > 0 && sky::game.fuel < sky::kFullFuel; }

// The whole program, with one controller plugged in before it starts and one
// plugged in late. What the test looks at it writes down as it goes; the
// checks come at the end.
class SdlGamepads : public SdlWindow {
 protected:
  void SetUp() override {
    SdlWindow::SetUp();
    host::SdlOptions options;
    options.audio = false;  // the timer on machine time: a run goes the same way every time
    options.paced = false;
    open(options);
    early.emplace();
    make_machine();
  }
  void TearDown() override {
    late.reset();
    early.reset();
    SdlWindow::TearDown();
  }
  // Runs the program until `done` is true or `limit` retraces have passed.
  void run(int64_t limit) {
    driver->at[limit] = [](pc::Machine& mm) { mm.request_stop(); };
    sdl->attach(*m);
    try {
      sky::run_program(*m, sky::program_entry, sky::exit_program);
    } catch (const pc::HostStop&) {
    }
  }

  std::optional<VirtualPad> early, late;
};

TEST_F(SdlGamepads, FoundAtStartUpChosenOnTheOptionsScreenFlownAndUnplugged) {
  // What the program saw, and when.
  std::array<int16_t, 2> present_at_start{}, devices_at_start{};
  bool late_on_port = false;
  std::vector<std::array<int16_t, 2>> steps;  // control_device after each F1 / F2 on the options screen
  int64_t intro_frame = -1, press_frame = -1, flight_frame = -1;
  bool left_intro_before_press = false;
  struct StickCase {
    const char* what;
    double x, y;
    int button;                    // -1 none
    std::array<bool, 5> controls;  // up, down, left, right, fire
  };
  // clang-format off
  const StickCase stick_cases[] = {
      {"centre",          0.0,  0.0, -1,                     {0, 0, 0, 0, 0}},
      {"full left",      -1.0,  0.0, -1,                     {0, 0, 1, 0, 0}},
      {"full right",      1.0,  0.0, -1,                     {0, 0, 0, 1, 0}},
      {"full up",         0.0, -1.0, -1,                     {1, 0, 0, 0, 0}},
      {"down and right",  0.8,  0.8, -1,                     {0, 1, 0, 1, 0}},
      {"a little left",  -0.3,  0.0, -1,                     {0, 0, 0, 0, 0}},
      {"a little right",  0.3,  0.2, -1,                     {0, 0, 0, 0, 0}},
      {"D-pad left",      0.0,  0.0, VirtualPad::kDpadLeft,  {0, 0, 1, 0, 0}},
      {"D-pad down",      0.0,  0.0, VirtualPad::kDpadDown,  {0, 1, 0, 0, 0}},
      {"button A",        0.0,  0.0, VirtualPad::kA,         {0, 0, 0, 0, 1}},
      {"button B",        0.0,  0.0, VirtualPad::kB,         {0, 0, 0, 0, 1}},
      {"button Y",        0.0,  0.0, VirtualPad::kY,         {0, 0, 0, 0, 1}},
  };
  // clang-format on
  constexpr int64_t kCaseFrames = 6;  // each stick position is held this long
  std::vector<std::array<bool, 5>> seen(std::size(stick_cases));
  int16_t cab_x_before_left = 0, cab_x_after_left = 0;
  std::array<bool, 5> unplugged_controls{};
  int64_t unplug_frame = -1, frames_after_unplug = 0;
  int16_t fuel_at_unplug = 0, fuel_at_end = sky::kFullFuel;

  driver->at[50] = [&](pc::Machine&) {
    present_at_start = sky::joystick.present;
    devices_at_start = sky::game.control_device;
    late.emplace();  // plugged in while the first start-up picture shows
  };
  driver->at[60] = [&](pc::Machine& mm) { late_on_port = mm.game_port().stick(1).connected; };
  // ESC leaves the start-up pictures and the first attract sequence; on the
  // menu it is just a key. Then F5: the control options screen.
  for (int64_t f : {100, 200, 300}) driver->tap(f, SDL_SCANCODE_ESCAPE);
  driver->tap(400, SDL_SCANCODE_F5);
  // Player 1 steps on from joystick A, player 2 from the keyboard.
  const SDL_Scancode presses[] = {SDL_SCANCODE_F1, SDL_SCANCODE_F1, SDL_SCANCODE_F2, SDL_SCANCODE_F2};
  int64_t f = 700;
  for (SDL_Scancode sc : presses) {
    driver->tap(f, sc);
    driver->at[f + 30] = [&](pc::Machine&) { steps.push_back(sky::game.control_device); };
    f += 60;
  }
  driver->tap(f, SDL_SCANCODE_ESCAPE);    // back to the menu
  driver->tap(f + 200, SDL_SCANCODE_F1);  // a game
  const int64_t game_frame = f + 200;

  // From there on: the late controller's button leaves what waits, and the
  // early one's stick flies the cab.
  int64_t case_start = -1;
  driver->each_retrace = [&](pc::Machine&, int64_t frame) {
    if (frame < game_frame + 10) return;
    if (flight_frame < 0) {
      if (intro_frame < 0 && in_level_intro()) intro_frame = frame;
      if (flying()) {
        flight_frame = frame;
        case_start = frame + 30;
        return;
      }
      // The start-of-game scene is left with the button too (every 100
      // frames until the intro is up); the intro waits for a key or a
      // button, and its button comes a good while after it is up.
      if (intro_frame < 0) {
        if (frame % 100 == 0) late->button(VirtualPad::kA, true);
        if (frame % 100 == 3) late->button(VirtualPad::kA, false);
        return;
      }
      if (press_frame < 0 && frame == intro_frame + 200) {
        press_frame = frame;
        late->button(VirtualPad::kA, true);
      }
      if (press_frame >= 0 && frame == press_frame + 3) late->button(VirtualPad::kA, false);
      if (intro_frame >= 0 && press_frame < 0 && !in_level_intro()) left_intro_before_press = true;
      return;
    }
    if (frame < case_start) return;
    const int64_t n = (frame - case_start) / kCaseFrames;
    const int64_t in_case = (frame - case_start) % kCaseFrames;
    if (n < static_cast<int64_t>(std::size(stick_cases))) {
      const StickCase& c = stick_cases[n];
      if (in_case == 0) {
        early->stick(c.x, c.y);
        if (c.button >= 0) early->button(c.button, true);
        if (c.x < -0.5 && c.y == 0.0 && c.button < 0) cab_x_before_left = sky::game.cabs[0].x;
      }
      if (in_case == kCaseFrames - 1) {
        seen[n] = controls_of_player_1();
        if (c.x < -0.5 && c.y == 0.0 && c.button < 0) cab_x_after_left = sky::game.cabs[0].x;
        early->stick(0.0, 0.0);
        if (c.button >= 0) early->button(c.button, false);
      }
      return;
    }
    if (unplug_frame < 0) {
      unplug_frame = frame;
      fuel_at_unplug = sky::game.fuel;
      early->unplug();
      return;
    }
    if (frame == unplug_frame + 5) unplugged_controls = controls_of_player_1();
    if (flying()) {
      ++frames_after_unplug;
      fuel_at_end = sky::game.fuel;
    }
  };
  run(game_frame + 2000);

  // At start-up the program found the controller that was there, for player 1.
  EXPECT_EQ(present_at_start, (std::array<int16_t, 2>{-1, 0}));
  EXPECT_EQ(devices_at_start, (std::array<int16_t, 2>{0, -1}));
  // The late one is on the game port as joystick B, but the program looks
  // for sticks only at start-up: the options screen never offers it.
  EXPECT_TRUE(late_on_port);
  const std::vector<std::array<int16_t, 2>> want_steps = {{-1, -1}, {0, -1}, {0, 0}, {0, -1}};
  EXPECT_EQ(steps, want_steps);

  // The level intro waited until the late controller's button, then play began.
  ASSERT_GE(intro_frame, 0) << "no level intro";
  EXPECT_FALSE(left_intro_before_press);
  ASSERT_GE(flight_frame, 0) << "no flight after the button";
  EXPECT_LT(flight_frame - press_frame, 300);

  for (size_t i = 0; i < std::size(stick_cases); ++i) {
    EXPECT_EQ(seen[i], stick_cases[i].controls) << stick_cases[i].what;
  }
  EXPECT_LT(cab_x_after_left, cab_x_before_left) << "the cab does not go left with the stick";

  // Unplugged in play: its axes read as far right and down, as on the PC's
  // game port, and the game goes on.
  ASSERT_GE(unplug_frame, 0) << "the stick cases did not end";
  EXPECT_EQ(unplugged_controls, (std::array<bool, 5>{0, 1, 0, 1, 0}));
  EXPECT_GT(frames_after_unplug, 30);
  EXPECT_LT(fuel_at_end, fuel_at_unplug);
}

// ------------------------------------------------------------------ skyfare --pilot

// The pilot on the host's retrace hook, as skyfare --pilot wires it, from
// power-on: it leaves the start-up pictures and the menu, flies a round and a
// fare is paid. Then the player's own keys: ESC gives the game up and Q on
// the menu quits, through the program's exit path.
TEST_F(SdlWindow, APilotOnTheRetraceHookFliesAFareAndThePlayersKeysStillQuit) {
  host::SdlOptions options;
  options.audio = false;  // the timer on machine time: a run goes the same way every time
  options.paced = false;
  pilot::Pilot pilot;
  pilot.leave_screens = true;
  int64_t hooked = 0, last_hooked_frame = -1;
  options.on_frame = [&](pc::Machine& mm, int64_t frame) {
    ++hooked;
    last_hooked_frame = frame;
    pilot.on_frame(mm, frame);
  };
  open(options);
  make_machine();
  constexpr int64_t kLimit = 30000;
  int64_t paid_frame = -1;
  uint32_t score = 0;
  driver->each_retrace = [&](pc::Machine&, int64_t frame) {
    if (paid_frame < 0) {
      if (sky::game.score == 0) return;
      paid_frame = frame;
      score = sky::game.score;
    }
    // ESC, then Q, every second until the program has left.
    const int64_t t = (frame - paid_frame) % 70;
    if (t == 0 || t == 35) push_key(t == 0 ? SDL_SCANCODE_ESCAPE : SDL_SCANCODE_Q, true);
    if (t == 3 || t == 38) push_key(t == 3 ? SDL_SCANCODE_ESCAPE : SDL_SCANCODE_Q, false);
  };
  driver->at[kLimit] = [](pc::Machine& mm) { mm.request_stop(); };
  sdl->attach(*m);
  try {
    sky::run_program(*m, sky::program_entry, sky::exit_program);
    ended = "exit";
  } catch (const pc::HostStop&) {
    ended = "stop";
  }

  ASSERT_GE(paid_frame, 0) << "no fare paid in " << kLimit << " frames";
  EXPECT_GT(score, 0u);
  ASSERT_FALSE(pilot.deliveries().empty());
  EXPECT_LE(pilot.deliveries().front().frame, paid_frame);
  EXPECT_EQ(ended, "exit") << "ESC and Q did not quit";
  EXPECT_LT(driver->retrace_times.size(), static_cast<size_t>(paid_frame + 700));
  // Called at every retrace, with its number.
  EXPECT_EQ(hooked, static_cast<int64_t>(driver->retrace_times.size()));
  EXPECT_EQ(last_hooked_frame, hooked);  // the first retrace is number 1
}

}  // namespace
