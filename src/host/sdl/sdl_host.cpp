#include "host/sdl/sdl_host.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <SDL_syswm.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bitset>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "host/common/keys.h"
#include "host/common/output_gain.h"
#include "host/sdl/keymap.h"
#include "host/sdl/layout.h"
#include "host/sdl/screenshot.h"
#include "host/sdl/timer_audio.h"
#include "host/sdl/window_manager.h"

namespace host {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

constexpr const char* kTitle = "Skyfare";
// How long a note stays in the title.
constexpr auto kNoteTime = std::chrono::seconds(4);
// A size the player drags the window to is saved once it has stayed this long.
constexpr auto kSizeSettles = milliseconds(1000);
constexpr int kVolumeStep = 10;
constexpr int kAudioRate = 49716;  // the FM chip's own rate
constexpr int kAudioFrames = 512;  // 10 ms at that rate, less than a retrace period
// Machine time may run this far ahead of wall time before the host sleeps.
constexpr auto kSleepSlack = std::chrono::microseconds(200);
// Wall time this far ahead of machine time means the machine was held up:
// start counting again from now rather than racing to catch up.
constexpr auto kMaxLag = milliseconds(100);
// Events are collected at most this often (and after every retrace).
constexpr auto kPumpInterval = milliseconds(2);
// While the machine is held, the host looks for events and signals this often.
constexpr int kHoldWaitMs = 50;

// SIGINT and SIGTERM seen; the main thread acts on them at its next poll point.
std::atomic<int> g_signals{0};

extern "C" void on_signal(int) { g_signals.fetch_add(1, std::memory_order_relaxed); }

void install_signal_handlers() {
  struct sigaction sa {};
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}

struct Pad {
  SDL_GameController* controller = nullptr;
  SDL_JoystickID id = -1;
};

// False when OpenGL in this window could only run on the processor, told
// without loading it: under X, GL reaches graphics hardware by direct
// rendering, which the server offers through DRI3 or DRI2, or NV-GLX with
// one vendor's own driver. A server with none of them (Xvfb, a remote
// display) leaves GL to a rasteriser on the processor, and loading one for
// a look costs some 90 MB and a few dozen threads that stay after it.
bool gl_may_use_hardware(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
      int opcode = 0, event = 0, error = 0;
      if (XQueryExtension(info.info.x11.display, extension, &opcode, &event, &error)) return true;
    }
    return false;
  }
#else
  (void)window;
#endif
  return true;  // elsewhere the renderer's name tells, once it is made
}

// True when the renderer draws with OpenGL that runs on the processor
// (Mesa's llvmpipe and the like, as on a machine without a graphics driver).
bool draws_gl_on_processor(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE)) return false;
  const std::string_view name = info.name ? info.name : "";
  if (name.substr(0, 6) != "opengl") return false;
  // The renderer's context is current on this thread after its creation.
  using GetString = const GLubyte*(APIENTRY*)(GLenum);
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!get_string) return false;
  const GLubyte* text = get_string(GL_RENDERER);
  if (!text) return false;
  const std::string_view gl = reinterpret_cast<const char*>(text);
  for (std::string_view soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
    if (gl.find(soft) != std::string_view::npos) return true;
  }
  return false;
}

double axis_position(Sint16 v) { return std::clamp(static_cast<double>(v) / 32767.0, -1.0, 1.0); }

}  // namespace

struct SdlHost::Impl {
  explicit Impl(const SdlOptions& o) : options(o), settings(o.settings) {}

  SdlOptions options;
  std::string error;
  Settings settings;  // as they are now
  std::string note;
  Clock::time_point note_until;
  // A window size the player made, saved once it settles.
  bool size_pending = false;
  Clock::time_point size_changed_at;

  // Video.
  bool video_started = false;
  SDL_Window* window = nullptr;
  // With OpenGL on graphics hardware a renderer draws the picture from a
  // texture. Without, the host stretches it into the window's framebuffer
  // itself (`direct`), and only the rows that changed go to the display.
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  uint32_t texture_format = SDL_PIXELFORMAT_UNKNOWN;
  bool direct = false;
  std::vector<int> picture_cols, picture_rows;  // nearest_map of the picture's place
  std::vector<uint32_t> pixels = std::vector<uint32_t>(pc::Vga::kWidth * pc::Vga::kHeight);
  // What the window shows: this picture, at this output size. A retrace
  // whose picture is the same draws nothing, unless the window lost what it
  // showed (uncovered, resized, shown again: see window_event).
  std::vector<uint32_t> shown = std::vector<uint32_t>(pc::Vga::kWidth * pc::Vga::kHeight);
  int shown_w = 0, shown_h = 0;
  bool window_lost = true;
  uint64_t shown_changes = 0;  // the video card's changes() at the last scan-out
  // Fullscreen made by hand (no window manager to do it): the window's place before.
  bool covering_screen = false;
  SDL_Rect windowed{};
  bool shot_requested = false;  // F12: save the picture at the next retrace

  // Audio: the callback's thread runs the interval timer.
  SDL_AudioDeviceID audio = 0;
  std::optional<TimerAudio> timer_audio;
  OutputGain gain;
  std::atomic<pc::Machine*> audio_machine{nullptr};
  std::atomic<bool> audio_held{false};  // silence, and the timer stands still

  // Pacing and events.
  std::thread::id main_thread;
  Clock::time_point start;
  Clock::time_point last_pump;
  bool retraced = false;
  int close_requests = 0;
  // Signals that came before this host was made are not its to answer.
  int signals_handled = g_signals.load(std::memory_order_relaxed);
  // What the window system last said. Only a loss counts: a window that
  // never had the focus (SDL's dummy and offscreen drivers give none) runs.
  bool focus_lost = false;
  bool minimised = false;

  // Input.
  std::bitset<SDL_NUM_SCANCODES> held;       // keys whose press went to the machine
  std::bitset<SDL_NUM_SCANCODES> swallowed;  // keys the host kept for itself
  std::FILE* keylog = nullptr;
  std::array<Pad, 2> pads;

  ~Impl();
  bool open_video();
  void open_audio();
  void present(pc::Machine& m);
  void draw_rendered();
  void draw_direct();
  void upload_picture();
  Clock::time_point pace(pc::Machine& m);
  void pump(pc::Machine& m);
  void close_request(pc::Machine& m);
  void check_signals(pc::Machine& m);
  void window_event(const SDL_WindowEvent& e);
  bool holding() const;
  void hold(pc::Machine& m);
  void save_screenshot(pc::Machine& m);
  void key_event(pc::Machine& m, const SDL_KeyboardEvent& e);
  void queue_bytes(pc::Machine& m, const std::vector<uint8_t>& bytes);
  void toggle_fullscreen();
  bool fullscreen() const;
  void show_note(const std::string& text);
  void expire_note();
  void changed(Setting which);
  bool host_key(SDL_Scancode sc, bool alt);
  void window_resized(int w, int h);
  void save_settled_size(bool now);
  void add_controller(pc::Machine& m, int device_index);
  void remove_controller(pc::Machine& m, SDL_JoystickID id);
  void update_stick(pc::Machine& m, SDL_JoystickID id);
  void fill_audio(int16_t* out, uint32_t frames);
};

SdlHost::Impl::~Impl() {
  if (audio != 0) SDL_CloseAudioDevice(audio);
  for (Pad& p : pads) {
    if (p.controller) SDL_GameControllerClose(p.controller);
  }
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  if (video_started) SDL_Quit();
  if (keylog) std::fclose(keylog);
}

bool SdlHost::Impl::open_video() {
  // Our own handlers for SIGINT and SIGTERM, so that a signal is a close request.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Presentation is paced by machine time, never by the monitor's refresh.
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot start video: ") + SDL_GetError();
    return false;
  }
  video_started = true;
  // SDL falls back to drawing nowhere when there is no display; a person
  // starting the game wants a window, so only run that way when asked to.
  const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if ((driver == "offscreen" || driver == "dummy") && !(asked && *asked)) {
    error = "cannot start video: no display to open a window on (SDL_VIDEODRIVER=offscreen runs without one)";
    return false;
  }
  window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width, settings.height,
                            SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window, Settings::kMinWidth, Settings::kMinHeight);
  if (settings.fullscreen) {
    toggle_fullscreen();
    settings.fullscreen = fullscreen();  // as it is, should the screen refuse
  }
  SDL_StopTextInput();  // key events only; no input method windows
  // OpenGL emulated on the processor costs many times what SDL's own
  // software renderer does for this small picture.
  const char* asked_renderer = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const bool renderer_asked = asked_renderer && *asked_renderer;
  if (renderer_asked || gl_may_use_hardware(window)) {
    renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer && !renderer_asked && draws_gl_on_processor(renderer)) {
      SDL_DestroyRenderer(renderer);
      renderer = nullptr;
    }
  }
  if (!renderer) {
    // Straight into the window's own framebuffer, not through a GL texture;
    // SDL's software renderer where its pixels are not 32-bit RGB words.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface &&
        (surface->format->format == SDL_PIXELFORMAT_RGB888 || surface->format->format == SDL_PIXELFORMAT_ARGB8888)) {
      direct = true;
      SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
      SDL_UpdateWindowSurface(window);
      return true;
    }
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer) {
    error = std::string("cannot draw in the window: ") + SDL_GetError();
    return false;
  }
  // The texture in the window's own format, so that drawing it is a plain
  // scaled copy with no conversion of every window pixel; opaque, so that
  // nothing is blended.
  texture_format = SDL_GetWindowPixelFormat(window);
  if (texture_format == SDL_PIXELFORMAT_UNKNOWN || SDL_ISPIXELFORMAT_INDEXED(texture_format)) {
    texture_format = SDL_PIXELFORMAT_RGB888;
  }
  texture = SDL_CreateTexture(renderer, texture_format, SDL_TEXTUREACCESS_STREAMING, pc::Vga::kWidth, pc::Vga::kHeight);
  if (!texture) {
    texture_format = SDL_PIXELFORMAT_ARGB8888;
    texture =
        SDL_CreateTexture(renderer, texture_format, SDL_TEXTUREACCESS_STREAMING, pc::Vga::kWidth, pc::Vga::kHeight);
  }
  if (!texture) {
    error = std::string("cannot make the picture texture: ") + SDL_GetError();
    return false;
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  return true;
}

void SdlHost::Impl::open_audio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "skyfare: no sound (%s)\n", SDL_GetError());
    return;
  }
  SDL_AudioSpec want{};
  want.freq = kAudioRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = kAudioFrames;
  want.callback = [](void* self, Uint8* stream, int len) {
    static_cast<Impl*>(self)->fill_audio(reinterpret_cast<int16_t*>(stream),
                                         static_cast<uint32_t>(len) / (2 * sizeof(int16_t)));
  };
  want.userdata = this;
  SDL_AudioSpec have{};
  audio =
      SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (audio == 0) {
    std::fprintf(stderr, "skyfare: no sound (%s)\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  timer_audio.emplace(static_cast<uint32_t>(have.freq), have.samples);
}

// Audio thread: silence until the machine is there, and while it is held.
void SdlHost::Impl::fill_audio(int16_t* out, uint32_t frames) {
  pc::Machine* m = audio_machine.load(std::memory_order_acquire);
  if (m && !audio_held.load(std::memory_order_acquire)) {
    timer_audio->fill(*m, out, frames);
    gain.apply(out, frames);
  } else {
    std::memset(out, 0, static_cast<size_t>(frames) * 2 * sizeof(int16_t));
  }
}

// Draws the retrace's picture when it differs from the one the window shows,
// or when the window lost it; the bars around it are cleared, not the window.
void SdlHost::Impl::present(pc::Machine& m) {
  if (SDL_GetWindowFlags(window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) return;
  // Nothing the picture is made of changed and the window keeps it: no scan-out, no compare.
  if (m.vga().changes() == shown_changes && !window_lost) return;
  shown_changes = m.vga().changes();
  m.vga().scan_out(pixels.data());
  if (direct) {
    draw_direct();
  } else {
    draw_rendered();
  }
}

void SdlHost::Impl::draw_rendered() {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  const bool lost = std::exchange(window_lost, false) || w != shown_w || h != shown_h;
  const bool changed = pixels != shown;
  if (!changed && !lost) return;
  if (changed) shown.swap(pixels);
  // A reset renderer may have lost the texture's contents too.
  if (changed || lost) upload_picture();
  shown_w = w;
  shown_h = h;
  const Rect r = picture_rect(w, h, settings.scaling);
  std::array<SDL_Rect, 4> bars{};
  int count = 0;
  for (const Rect& b : border_rects(w, h, r)) bars[count++] = {b.x, b.y, b.w, b.h};
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  if (count > 0) SDL_RenderFillRects(renderer, bars.data(), count);
  const SDL_Rect dst{r.x, r.y, r.w, r.h};
  SDL_RenderCopy(renderer, texture, nullptr, &dst);
  SDL_RenderPresent(renderer);
}

// Stretches the rows that changed into the window's framebuffer and sends
// those to the display; all of it after the window lost what it showed.
void SdlHost::Impl::draw_direct() {
  constexpr int kW = pc::Vga::kWidth, kH = pc::Vga::kHeight;
  SDL_Surface* surface = SDL_GetWindowSurface(window);  // a new one after a resize
  if (!surface) return;
  const int w = surface->w, h = surface->h;
  const bool lost = std::exchange(window_lost, false) || w != shown_w || h != shown_h;
  // Bands of source rows that changed; close ones go as one.
  constexpr int kJoinGap = 8;
  constexpr size_t kMaxBands = 8;
  std::array<std::pair<int, int>, kMaxBands> bands{};
  size_t count = 0;
  if (lost) {
    bands[count++] = {0, kH};
  } else {
    for (int y = 0; y < kH; ++y) {
      if (std::memcmp(&pixels[y * kW], &shown[y * kW], kW * sizeof(uint32_t)) == 0) continue;
      if (count > 0 && y - bands[count - 1].second <= kJoinGap) {
        bands[count - 1].second = y + 1;
      } else if (count < kMaxBands) {
        bands[count++] = {y, y + 1};
      } else {
        bands[count - 1].second = y + 1;
      }
    }
    if (count == 0) return;
  }
  shown.swap(pixels);
  const Rect r = picture_rect(w, h, settings.scaling);
  if (lost) {
    shown_w = w;
    shown_h = h;
    picture_cols = nearest_map(kW, r.w);
    picture_rows = nearest_map(kH, r.h);
    const uint32_t black = SDL_MapRGB(surface->format, 0, 0, 0);
    for (const Rect& b : border_rects(w, h, r)) {
      const SDL_Rect bar{b.x, b.y, b.w, b.h};
      SDL_FillRect(surface, &bar, black);
    }
  }
  if (r.w <= 0 || r.h <= 0) count = 0;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  const std::ptrdiff_t pitch = surface->pitch / static_cast<int>(sizeof(uint32_t));
  uint32_t* origin = static_cast<uint32_t*>(surface->pixels) + r.y * pitch + r.x;
  std::array<SDL_Rect, kMaxBands> rects{};
  for (size_t i = 0; i < count; ++i) {
    const auto [first, last] = rows_showing(picture_rows, bands[i].first, bands[i].second);
    stretch_rows(shown.data(), kW, picture_cols, picture_rows, first, last, origin, pitch);
    rects[i] = {r.x, r.y + first, r.w, last - first};
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (lost) {
    SDL_UpdateWindowSurface(window);
  } else {
    SDL_UpdateWindowSurfaceRects(window, rects.data(), static_cast<int>(count));
  }
}

// The shown picture into the texture, in the texture's format.
void SdlHost::Impl::upload_picture() {
  constexpr int kPitch = pc::Vga::kWidth * static_cast<int>(sizeof(uint32_t));
  // Scan-out gives opaque 0xAARRGGBB words, what both of these hold.
  if (texture_format == SDL_PIXELFORMAT_ARGB8888 || texture_format == SDL_PIXELFORMAT_RGB888) {
    SDL_UpdateTexture(texture, nullptr, shown.data(), kPitch);
    return;
  }
  void* dst = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture, nullptr, &dst, &pitch) != 0) return;
  SDL_ConvertPixels(pc::Vga::kWidth, pc::Vga::kHeight, SDL_PIXELFORMAT_ARGB8888, shown.data(), kPitch, texture_format,
                    dst, pitch);
  SDL_UnlockTexture(texture);
}

// Sleeps until wall time has caught up with machine time; returns the time now.
Clock::time_point SdlHost::Impl::pace(pc::Machine& m) {
  Clock::time_point now = Clock::now();
  if (!options.paced) return now;
  const Clock::time_point target = start + nanoseconds(m.now());
  if (target - now > kSleepSlack) {
    std::this_thread::sleep_until(target);
    now = Clock::now();
  } else if (now - target > kMaxLag) {
    start = now - nanoseconds(m.now());
  }
  return now;
}

void SdlHost::Impl::close_request(pc::Machine& m) {
  // The first lets the program leave through its exit path; a second one
  // stops the machine at once.
  if (++close_requests == 1) {
    m.request_shutdown();
  } else {
    m.request_stop();
  }
}

// Signals that came since the last look count as one close request (a
// process group signalled as a whole gets the same signal more than once).
void SdlHost::Impl::check_signals(pc::Machine& m) {
  const int signals = g_signals.load(std::memory_order_relaxed);
  if (signals != signals_handled) {
    signals_handled = signals;
    close_request(m);
  }
}

void SdlHost::Impl::queue_bytes(pc::Machine& m, const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return;
  m.queue_scancodes(bytes);
  if (keylog) {
    for (size_t i = 0; i < bytes.size(); ++i) std::fprintf(keylog, i ? " %02X" : "%02X", bytes[i]);
    std::fputc('\n', keylog);
    std::fflush(keylog);
  }
}

void SdlHost::Impl::toggle_fullscreen() {
  if (covering_screen) {
    covering_screen = false;
    SDL_SetWindowSize(window, windowed.w, windowed.h);
    SDL_SetWindowPosition(window, windowed.x, windowed.y);
    SDL_SetWindowBordered(window, SDL_TRUE);
    SDL_ShowCursor(SDL_ENABLE);
    return;
  }
  const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (full || window_manager_does_fullscreen(window)) {
    if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) {
      SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
    }
    return;
  }
  // No one to ask: the window itself goes over the whole screen it is on.
  SDL_Rect screen{};
  const int display = SDL_GetWindowDisplayIndex(window);
  if (display < 0 || SDL_GetDisplayBounds(display, &screen) != 0) return;
  SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
  SDL_GetWindowSize(window, &windowed.w, &windowed.h);
  covering_screen = true;
  SDL_SetWindowBordered(window, SDL_FALSE);
  SDL_SetWindowPosition(window, screen.x, screen.y);
  SDL_SetWindowSize(window, screen.w, screen.h);
  SDL_RaiseWindow(window);
  SDL_ShowCursor(SDL_DISABLE);
}

bool SdlHost::Impl::fullscreen() const {
  return covering_screen || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlHost::Impl::show_note(const std::string& text) {
  note = text;
  note_until = Clock::now() + kNoteTime;
  SDL_SetWindowTitle(window, (std::string(kTitle) + " - " + text).c_str());
}

void SdlHost::Impl::expire_note() {
  if (note.empty() || Clock::now() < note_until) return;
  note.clear();
  SDL_SetWindowTitle(window, kTitle);
}

// The player changed a setting: saved, and a problem with that shown.
void SdlHost::Impl::changed(Setting which) {
  if (!options.on_setting_changed) return;
  const std::string problem = options.on_setting_changed(which, settings);
  if (problem.empty()) return;
  std::fprintf(stderr, "skyfare: %s\n", problem.c_str());
  show_note(problem);
}

// F8 to F12 and Alt+Enter: true when `sc` is the host's, done here.
bool SdlHost::Impl::host_key(SDL_Scancode sc, bool alt) {
  switch (sc) {
    case SDL_SCANCODE_RETURN:
      if (!alt) return false;
      [[fallthrough]];
    case SDL_SCANCODE_F11:
      toggle_fullscreen();
      if (fullscreen() != settings.fullscreen) {
        settings.fullscreen = !settings.fullscreen;
        changed(Setting::fullscreen);
      }
      return true;
    case SDL_SCANCODE_F12:
      shot_requested = true;
      return true;
    case SDL_SCANCODE_F8:
      settings.muted = !settings.muted;
      gain.set_muted(settings.muted);
      show_note(settings.muted ? "sound off (F8 turns it on)"
                               : "sound on, volume " + std::to_string(settings.volume) + "%");
      changed(Setting::mute);
      return true;
    case SDL_SCANCODE_F9:
    case SDL_SCANCODE_F10: {
      const int step = sc == SDL_SCANCODE_F9 ? -kVolumeStep : kVolumeStep;
      settings.volume = std::clamp(settings.volume + step, 0, OutputGain::kMaxVolume);
      gain.set_volume(settings.volume);
      show_note("volume " + std::to_string(settings.volume) + "%" + (settings.muted ? " (sound off: F8)" : ""));
      changed(Setting::volume);
      return true;
    }
    default:
      return false;
  }
}

// Only a size the player gave the window counts, not the screen's while fullscreen.
void SdlHost::Impl::window_resized(int w, int h) {
  if (fullscreen() || (w == settings.width && h == settings.height)) return;
  if (w < Settings::kMinWidth || h < Settings::kMinHeight || w > Settings::kMaxSide || h > Settings::kMaxSide) return;
  settings.width = w;
  settings.height = h;
  size_pending = true;
  size_changed_at = Clock::now();
}

void SdlHost::Impl::save_settled_size(bool now) {
  if (!size_pending || (!now && Clock::now() - size_changed_at < kSizeSettles)) return;
  size_pending = false;
  changed(Setting::size);
}

void SdlHost::Impl::key_event(pc::Machine& m, const SDL_KeyboardEvent& e) {
  if (e.repeat) return;  // a held key sends one press, as the PC's keyboard is read here
  const auto sc = static_cast<size_t>(e.keysym.scancode);
  if (sc >= SDL_NUM_SCANCODES) return;
  const bool down = e.type == SDL_KEYDOWN;
  if (down) {
    if (host_key(e.keysym.scancode, (e.keysym.mod & KMOD_ALT) != 0)) {
      swallowed.set(sc);
      return;
    }
  } else if (swallowed.test(sc)) {
    swallowed.reset(sc);
    return;
  }
  const std::optional<PcKey> key = pc_key_for_scancode(e.keysym.scancode);
  if (!key) return;
  if (down) {
    if (held.test(sc)) return;
    held.set(sc);
    queue_bytes(m, press_bytes(*key));
  } else {
    // Only keys whose press the machine saw (not one held down as the window opened).
    if (!held.test(sc)) return;
    held.reset(sc);
    queue_bytes(m, release_bytes(*key));
  }
}

void SdlHost::Impl::add_controller(pc::Machine& m, int device_index) {
  if (!SDL_IsGameController(device_index)) return;
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device_index);
  for (const Pad& p : pads) {
    if (p.controller && p.id == id) return;  // opened already
  }
  const auto free = std::find_if(pads.begin(), pads.end(), [](const Pad& p) { return !p.controller; });
  if (free == pads.end()) return;  // the game port has two sticks
  SDL_GameController* c = SDL_GameControllerOpen(device_index);
  if (!c) return;
  free->controller = c;
  free->id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  update_stick(m, free->id);
}

void SdlHost::Impl::remove_controller(pc::Machine& m, SDL_JoystickID id) {
  for (size_t i = 0; i < pads.size(); ++i) {
    if (pads[i].controller && pads[i].id == id) {
      SDL_GameControllerClose(pads[i].controller);
      pads[i] = Pad{};
      m.game_port().set_stick(static_cast<int>(i), pc::StickState{});
    }
  }
}

void SdlHost::Impl::update_stick(pc::Machine& m, SDL_JoystickID id) {
  for (size_t i = 0; i < pads.size(); ++i) {
    SDL_GameController* c = pads[i].controller;
    if (!c || pads[i].id != id) continue;
    auto button = [c](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(c, b) != 0; };
    pc::StickState s;
    s.connected = true;
    s.x = axis_position(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX));
    s.y = axis_position(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));
    if (button(SDL_CONTROLLER_BUTTON_DPAD_LEFT)) s.x = -1.0;
    if (button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) s.x = 1.0;
    if (button(SDL_CONTROLLER_BUTTON_DPAD_UP)) s.y = -1.0;
    if (button(SDL_CONTROLLER_BUTTON_DPAD_DOWN)) s.y = 1.0;
    if (button(SDL_CONTROLLER_BUTTON_A) || button(SDL_CONTROLLER_BUTTON_X)) s.buttons |= 1;
    if (button(SDL_CONTROLLER_BUTTON_B) || button(SDL_CONTROLLER_BUTTON_Y)) s.buttons |= 2;
    m.game_port().set_stick(static_cast<int>(i), s);
  }
}

void SdlHost::Impl::window_event(const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
      focus_lost = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      focus_lost = false;
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      minimised = true;
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
      minimised = false;
      window_lost = true;
      break;
    case SDL_WINDOWEVENT_RESIZED:
      window_resized(e.data1, e.data2);
      window_lost = true;
      break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      window_lost = true;
      break;
    default:
      break;
  }
}

void SdlHost::Impl::pump(pc::Machine& m) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:  // closing the window comes as this too
        close_request(m);
        break;
      case SDL_WINDOWEVENT:
        window_event(e.window);
        break;
      case SDL_RENDER_TARGETS_RESET:  // a renderer may lose its texture too
      case SDL_RENDER_DEVICE_RESET:
        window_lost = true;
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        key_event(m, e.key);
        break;
      case SDL_CONTROLLERDEVICEADDED:
        add_controller(m, e.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        remove_controller(m, e.cdevice.which);
        break;
      case SDL_CONTROLLERAXISMOTION:
        update_stick(m, e.caxis.which);
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        update_stick(m, e.cbutton.which);
        break;
      default:
        break;
    }
  }
}

// The machine waits while the window is away, unless the player closes it
// (then the program has its exit path to run).
bool SdlHost::Impl::holding() const {
  return options.pause_unfocused && (focus_lost || minimised) && close_requests == 0;
}

// Called at a poll point: machine time does not move until this returns, and
// the audio thread makes silence without running the timer meanwhile.
void SdlHost::Impl::hold(pc::Machine& m) {
  audio_held.store(true, std::memory_order_release);
  while (holding()) {
    if (window_lost) present(m);
    SDL_WaitEventTimeout(nullptr, kHoldWaitMs);
    check_signals(m);
    pump(m);
  }
  audio_held.store(false, std::memory_order_release);
  // Wall time spent away is not owed to the machine.
  start = Clock::now() - nanoseconds(m.now());
  last_pump = Clock::now();
}

void SdlHost::Impl::save_screenshot(pc::Machine& m) {
  std::vector<uint32_t> picture(pc::Vga::kWidth * pc::Vga::kHeight);
  m.vga().scan_out(picture.data());
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const ScreenshotResult r =
      host::save_screenshot(screenshot_folders({std::getenv("HOME"), std::getenv("XDG_CONFIG_HOME"),
                                                std::getenv("XDG_DATA_HOME"), std::getenv("XDG_PICTURES_DIR")}),
                            local, picture.data(), pc::Vga::kWidth, pc::Vga::kHeight);
  for (const std::string& problem : r.problems) {
    std::fprintf(stderr, "skyfare: cannot save a screenshot in %s\n", problem.c_str());
  }
  if (r.saved) {
    std::fprintf(stderr, "skyfare: screenshot saved to %s\n", r.path.c_str());
    show_note("screenshot saved to " + r.path.string());
  } else {
    std::fprintf(stderr, "skyfare: screenshot not saved\n");
    show_note("screenshot not saved: " + (r.problems.empty() ? std::string("no folder for it") : r.problems.back()));
  }
}

SdlHost::SdlHost(SdlOptions options) : impl_(std::make_unique<Impl>(options)) {}

SdlHost::~SdlHost() = default;

bool SdlHost::open() {
  Impl& d = *impl_;
  if (!d.open_video()) return false;
  // The controllers' state is kept up to date whichever window has the
  // focus; what an unfocused game does is the host's to say, not SDL's.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "skyfare: no game controllers (%s)\n", SDL_GetError());
  }
  if (d.options.audio) d.open_audio();
  d.gain.set_volume(d.settings.volume);
  d.gain.set_muted(d.settings.muted);
  if (const char* path = std::getenv("SKYFARE_KEYLOG"); path && *path) {
    d.keylog = std::fopen(path, "a");
    if (!d.keylog) std::fprintf(stderr, "skyfare: cannot write the key log %s\n", path);
  }
  install_signal_handlers();
  return true;
}

const std::string& SdlHost::error() const { return impl_->error; }

const Settings& SdlHost::settings() const { return impl_->settings; }

const OutputGain& SdlHost::gain() const { return impl_->gain; }

std::string SdlHost::title() const { return impl_->window ? SDL_GetWindowTitle(impl_->window) : ""; }

bool SdlHost::has_audio() const { return impl_->audio != 0; }

uint32_t SdlHost::audio_rate() const { return impl_->timer_audio ? impl_->timer_audio->sample_rate() : kAudioRate; }

void SdlHost::attach(pc::Machine& m) {
  Impl& d = *impl_;
  d.main_thread = std::this_thread::get_id();
  // Controllers plugged in now are on the game port when the program looks for sticks.
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
    SDL_PumpEvents();
    for (int i = 0; i < SDL_NumJoysticks(); ++i) d.add_controller(m, i);
  }
  d.pump(m);
  if (d.audio != 0) {
    d.audio_machine.store(&m, std::memory_order_release);
    SDL_PauseAudioDevice(d.audio, 0);
  }
  d.start = Clock::now() - nanoseconds(m.now());
  d.last_pump = d.start;
  d.window_lost = true;  // another machine's changes() says nothing of this one's picture
}

void SdlHost::detach(pc::Machine& m) {
  Impl& d = *impl_;
  d.save_settled_size(true);
  if (d.audio == 0) return;
  d.audio_machine.store(nullptr, std::memory_order_release);
  // A program that ended with interrupts off would keep the audio thread
  // waiting for the interrupt lock, and closing the device would wait for it.
  if (!m.interrupts_enabled()) m.sti();
  SDL_PauseAudioDevice(d.audio, 1);
}

void SdlHost::on_retrace(pc::Machine& m, int64_t frame) {
  Impl& d = *impl_;
  if (std::this_thread::get_id() != d.main_thread) return;
  d.pace(m);
  if (d.shot_requested) {
    d.shot_requested = false;
    d.save_screenshot(m);
  }
  d.present(m);
  d.expire_note();
  d.save_settled_size(false);
  d.retraced = true;
  if (d.options.on_frame) d.options.on_frame(m, frame);
}

void SdlHost::on_poll(pc::Machine& m) {
  Impl& d = *impl_;
  if (std::this_thread::get_id() != d.main_thread) return;
  const Clock::time_point now = d.pace(m);
  d.check_signals(m);
  if (d.retraced || now - d.last_pump >= kPumpInterval) {
    d.retraced = false;
    d.last_pump = now;
    d.pump(m);
  }
  if (d.holding()) d.hold(m);
}

}  // namespace host
