// skyfare-sim: the game on the headless host, for tests, tools and checks.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "cli/options.h"
#include "frame/program.h"
#include "host/headless/headless_host.h"
#include "pilot/pilot.h"
#include "state/game_state.h"

namespace {

// Differs from the 1 for a failed state file and the 0 for a program that exited, so a test can
// tell a run that was cut off.
constexpr int kExitFrameLimit = 3;
constexpr int kExitUsage = cli::kUsageStatus;

// "HH:MM:SS" as seconds since midnight.
std::optional<int> time_of_day(std::string_view text) {
  // The ranges of hours, minutes and seconds, in the order in which they are read.
  constexpr cli::Whole kParts[3] = {{0, 23}, {0, 59}, {0, 59}};
  int seconds = 0;
  for (int i = 0; i < 3; ++i) {
    // The last part runs to the end.
    const size_t end = i < 2 ? text.find(':') : text.size();
    if (end == std::string_view::npos) return std::nullopt;
    const std::optional<int64_t> n = kParts[i].parse(text.substr(0, end));
    if (!n) return std::nullopt;
    // Each part moves the earlier ones up by a factor of 60: 01:02:03 goes 1, then 62, then 3723.
    seconds = seconds * 60 + static_cast<int>(*n);
    // On the last pass end + 1 lies beyond the text, and remove_prefix must not be given more than
    // there is, hence the min.
    text.remove_prefix(std::min(text.size(), end + 1));
  }
  return seconds;
}

std::string json_string(const char* s, size_t n) {
  std::string out = "\"";
  for (size_t i = 0; i < n; ++i) {
    const char c = s[i];
    if (c == '"' || c == '\\') {
      out += '\\';
      // Quote and backslash get a backslash before them, since either would otherwise change how
      // the JSON string is read.
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Frames and the way the run ended come from r, all else from the global sky::game, so this has to
// be called after the run and before anything resets that state. The int() casts make small
// integer types print as numbers and not as characters.
bool write_state(const std::string& path, const host::HeadlessResult& r) {
  const sky::GameState& g = sky::game;
  std::ostringstream j;
  j << "{\n"
    << "  \"frames\": " << r.frames << ",\n"
    << "  \"ended\": \"" << (r.exited ? "exit" : "frames") << "\",\n"
    << "  \"level_index\": " << g.level_index << ",\n"
    << "  \"score\": " << g.score << ",\n"
    << "  \"lives\": " << int(g.lives) << ",\n"
    << "  \"fuel\": " << g.fuel << ",\n"
    << "  \"multiplier\": " << int(g.multiplier) << ",\n"
    << "  \"player_count\": " << g.player_count << ",\n"
    << "  \"difficulty\": " << g.difficulty << ",\n"
    << "  \"control_device\": [" << g.control_device[0] << ", " << g.control_device[1] << "],\n"
    << "  \"typed_password\": " << json_string(g.typed_password.data(), g.typed_password.size()) << ",\n"
    << "  \"water_row\": " << g.water_row << ",\n"
    << "  \"brightness\": " << g.per_level.brightness << ",\n"
    << "  \"key_code\": " << int(g.key_code) << "\n"
    << "}\n";
  std::ofstream f(path);
  f << j.str();
  return static_cast<bool>(f);
}

}  // namespace

int main(int argc, char** argv) {
  host::HeadlessOptions opt;
  pilot::Pilot pilot;
  bool use_pilot = false;
  std::string state_path, script_path;
  cli::Options o("skyfare-sim", "Skyfare without a window, in virtual time, for tests and tools.");
  o.number("--frames", "N", "stop after N frames (exit status 3)", opt.frame_limit, {0});
  o.text("--input", "FILE", "keys, typed text and joysticks from a script", script_path);
  // The handler answers with an empty string when it takes the value, and otherwise with a
  // description of what it wanted.
  o.value("--time", "HH:MM:SS", "the time of day the program reads at start-up", [&opt](std::string_view v) {
    const std::optional<int> seconds = time_of_day(v);
    if (!seconds) return std::string("a time of day HH:MM:SS");
    opt.time_of_day_seconds = *seconds;
    return std::string();
  });
  o.value("--shot", "FRAME[,FRAME...]", "a PNG picture of the screen at each of those frames",
          [&opt](std::string_view v) {
            const cli::Whole frame{0};
            // The bound is <= so that an empty part is parsed too, as after the comma in "10,".
            // For "10,20" the parts start at 0 and 3, and the next start, 6, is past the size of 5
            // and ends the loop.
            for (size_t at = 0; at <= v.size();) {
              const size_t comma = std::min(v.find(',', at), v.size());
              const std::optional<int64_t> n = frame.parse(v.substr(at, comma - at));
              if (!n) return "frame numbers from 0 up, apart by commas";
              opt.shots.insert(*n);
              at = comma + 1;
            }
            return "";
          })
      .repeated();
  o.number("--shot-every", "K", "a PNG picture every K frames", opt.shot_every, {1});
  o.path("--out", "DIR", "where the pictures go (default the current directory)", opt.out_dir);
  o.text("--state", "FILE", "at the end, the game's state as JSON", state_path);
  o.path("--dir", "DIR", "the program's current directory, where it keeps its high scores", opt.dos_directory);
  bool no_sound_card = false;
  o.flag("--no-sound-card", "the machine has no sound card", no_sound_card);
  o.value(
      "--synth", "nuked|fast", "the sound card's synthesiser: nuked (the default) or fast", [&opt](std::string_view v) {
        // The view is copied into a string first because c_str() needs a terminated text, which a
        // string_view does not promise.
        return pc::synth_kind_named(std::string(v).c_str(), opt.synth) ? std::string() : std::string("nuked or fast");
      });
  o.path("--wav", "FILE", "what a player hears at the volume settings, as a stereo WAV file", opt.wav_path);
  o.number("--volume", "N", "the master volume for --wav, 0 to 100 (default 100)", opt.volume, {0, 100});
  o.flag("--mute", "--wav is silent, as with the sound muted", opt.muted);
  o.path("--wav-raw", "FILE", "what the sound card itself played, before the volume and the limiter", opt.wav_raw_path);
  o.path("--opl-log", "FILE", "the sound card's register writes, one a line", opt.opl_log_path);
  o.flag("--pilot",
         "fly the cabs in every round (passengers are picked up and delivered) and leave screens that wait for a "
         "key (F1 starts a game from the menu); with --input, the screens are left to the script until its last "
         "event",
         use_pilot);
  if (const std::optional<int> status = o.parse(argc, argv)) return *status;
  // Only ever switches the card off; without the flag the default of HeadlessOptions stands.
  if (no_sound_card) opt.sound_card = false;
  // The script is read before the pilot is set up, because the pilot's hook needs the frame of the
  // last event.
  if (!script_path.empty()) {
    std::ifstream f(script_path);
    if (!f) {
      std::fprintf(stderr, "skyfare-sim: cannot read %s\n", script_path.c_str());
      return kExitUsage;
    }
    std::string error;
    if (!host::parse_script(f, opt.script, error)) {
      std::fprintf(stderr, "skyfare-sim: %s: %s\n", script_path.c_str(), error.c_str());
      return kExitUsage;
    }
  }
  if (use_pilot) {
    // The pilot flies from the start; the screens are its own once the script has no more to say.
    const int64_t script_end = opt.script.events.empty() ? 0 : opt.script.events.back().frame;
    // script_end is copied, as the hook outlives this block, while pilot lives until main returns.
    // The last event counts as the end of the script, which relies on events being in frame order.
    // With no events script_end is 0, so the pilot leaves screens from frame 1 on.
    opt.on_frame = [&pilot, script_end](pc::Machine& m, int64_t frame) {
      pilot.leave_screens = frame > script_end;
      pilot.on_frame(m, frame);
    };
  }
  std::error_code ec;
  // The directory is made only when pictures were asked for, and a failure does not throw.
  if (!opt.shots.empty() || opt.shot_every > 0) std::filesystem::create_directories(opt.out_dir, ec);

  const host::HeadlessResult r = host::run_headless(opt, sky::program_entry, sky::exit_program);
  if (!r.error.empty()) std::fprintf(stderr, "skyfare-sim: %s\n", r.error.c_str());
  // The state is written for a run stopped by the frame limit as well. If that fails, status 1
  // takes the place of the 0 or 3 below.
  if (!state_path.empty() && !write_state(state_path, r)) {
    std::fprintf(stderr, "skyfare-sim: cannot write %s\n", state_path.c_str());
    return 1;
  }
  return r.exited ? 0 : kExitFrameLimit;
}
