// skyfare: the game in a window, on the SDL host.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "cli/options.h"
#include "frame/program.h"
#include "host/sdl/sdl_host.h"
#include "host/sdl/settings.h"
#include "pilot/pilot.h"
#include "runtime/runtime.h"

namespace {

// kExitStopped has the same value, and main also ends with 1 on a caught exception, so the status
// alone does not tell these three ends apart.
constexpr int kExitNoVideo = 1;
constexpr int kExitStopped = 1;

// Local time as seconds since midnight: 01:02:03 gives 3723. If the time cannot be converted the
// result is 0, so the game starts as at midnight.
int local_time_of_day_seconds() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) return 0;
  return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

constexpr const char* kAbout =
    "Skyfare in a window. The game pauses, and its sound with it, while the\n"
    "window has lost the focus or is minimised.";

constexpr const char* kKeys =
    "Keys of the window: Alt+Enter or F11 fullscreen, F12 screenshot (a PNG in\n"
    "the pictures folder of xdg-user-dir, else ~/Pictures, else\n"
    "~/.local/share/skyfare), F8 sound off and on, F9 quieter, F10 louder.\n"
    "\n"
    "Settings are kept in $XDG_CONFIG_HOME/skyfare/skyfare.conf (else\n"
    "~/.config/skyfare/skyfare.conf), written when they are changed in the game;\n"
    "the options above win over it for one run and are not written to it.";

}  // namespace

int main(int argc, char** argv) {
  host::SdlOptions options;
  bool keep_running = false, use_pilot = false;
  host::SettingOverrides overrides;
  cli::Options o("skyfare", kAbout, kKeys);
  o.flag("--keep-running-unfocused", "the game and its sound go on without the focus", keep_running);
  o.flag("--pilot",
         "a built-in pilot flies the cabs in every round and leaves the other screens, for watching; the keys still "
         "work (ESC gives up the game, Q on the menu quits)",
         use_pilot);
  host::declare_setting_options(o, overrides);
  // A status from parse ends the run here, before any settings are read or a window is opened.
  if (const std::optional<int> status = o.parse(argc, argv)) return *status;
  if (overrides.fullscreen && overrides.window) {
    std::fprintf(stderr, "skyfare: --fullscreen and --window cannot both be given\n%s", o.usage().c_str());
    return cli::kUsageStatus;
  }
  host::SettingsFile settings_file(host::settings_path(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")));
  for (const std::string& problem : settings_file.problems()) std::fprintf(stderr, "skyfare: %s\n", problem.c_str());
  options.settings = overrides.applied_to(settings_file.settings());
  // The callback holds settings_file by reference, so the file object has to outlive the host.
  // Being declared before sdl, it is destroyed after it.
  options.on_setting_changed = [&settings_file](host::Setting which, const host::Settings& now) {
    return settings_file.save(which, now);
  };
  options.pause_unfocused = !keep_running;
  // Declared outside the if because on_frame refers to it for as long as the game runs.
  pilot::Pilot pilot;
  if (use_pilot) {
    pilot.leave_screens = true;
    options.on_frame = [&pilot](pc::Machine& m, int64_t frame) { pilot.on_frame(m, frame); };
  }

  host::SdlHost sdl(options);
  // The window is opened before the machine is configured, since the configuration below asks the
  // host whether it has audio and at what rate.
  if (!sdl.open()) {
    std::fprintf(stderr, "skyfare: %s\n", sdl.error().c_str());
    return kExitNoVideo;
  }

  pc::MachineConfig config;
  std::error_code ec;
  // The overload with ec reports a failure without throwing, which matters here because the try
  // block starts only further down.
  config.dos_directory = std::filesystem::current_path(ec);
  if (ec) config.dos_directory = ".";
  config.time_of_day_seconds = local_time_of_day_seconds();
  // Without an audio device there is no sound card, and the timer runs on machine time.
  config.external_timer = sdl.has_audio();
  config.sound_card = sdl.has_audio();
  config.sample_rate = sdl.audio_rate();
  config.synth = options.settings.synth;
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
  // Reached after a normal end, a HostStop and a caught std::exception alike, while the machine
  // and the host both still exist.
  sdl.detach(m);
  return status;
}
