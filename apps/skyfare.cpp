// skyfare: the game in a window, on the SDL host.
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <string_view>

#include "frame/program.h"
#include "host/sdl/sdl_host.h"
#include "runtime/runtime.h"

namespace {

constexpr int kExitNoVideo = 1;
constexpr int kExitStopped = 1;
constexpr int kExitUsage = 2;

int local_time_of_day_seconds() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) return 0;
  return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

constexpr const char* kUsage =
    "usage: skyfare [--keep-running-unfocused]\n"
    "\n"
    "Skyfare in a window. The game pauses, and its sound with it, while the\n"
    "window has lost the focus or is minimised.\n"
    "\n"
    "  --keep-running-unfocused  the game and its sound go on without the focus\n"
    "  -h, --help                this text\n"
    "\n"
    "Keys of the window: Alt+Enter or F11 fullscreen, F12 screenshot (a PNG in\n"
    "$XDG_PICTURES_DIR, else ~/Pictures, else the current directory).\n";

}  // namespace

int main(int argc, char** argv) {
  host::SdlOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--keep-running-unfocused") {
      options.pause_unfocused = false;
    } else {
      std::fprintf(stderr, "skyfare: unknown option %s (skyfare --help lists them)\n", argv[i]);
      return kExitUsage;
    }
  }

  host::SdlHost sdl(options);
  if (!sdl.open()) {
    std::fprintf(stderr, "skyfare: %s\n", sdl.error().c_str());
    return kExitNoVideo;
  }

  pc::MachineConfig config;
  std::error_code ec;
  config.dos_directory = std::filesystem::current_path(ec);
  if (ec) config.dos_directory = ".";
  config.time_of_day_seconds = local_time_of_day_seconds();
  // Without an audio device there is no sound card, and the timer runs on machine time.
  config.external_timer = sdl.has_audio();
  config.sound_card = sdl.has_audio();
  config.sample_rate = sdl.audio_rate();
  pc::Machine m(config);
  m.set_host(&sdl);
  sdl.attach(m);

  int status = 0;
  try {
    status = sky::run_program(m, sky::program_entry, sky::exit_program);
  } catch (const pc::HostStop&) {
    status = kExitStopped;  // closed twice: stopped without the exit path
  } catch (const std::exception& e) {
    std::fprintf(stderr, "skyfare: %s\n", e.what());
    status = 1;
  }
  sdl.detach(m);
  return status;
}
