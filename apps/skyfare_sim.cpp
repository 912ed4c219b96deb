// skyfare-sim: the game on the headless host, for tests, tools and checks.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "frame/program.h"
#include "host/headless/headless_host.h"
#include "state/game_state.h"
#include "pilot/pilot.h"

namespace {

constexpr int kExitFrameLimit = 3;
constexpr int kExitUsage = 2;

void usage() {
  std::fprintf(stderr,
               "usage: skyfare-sim [--frames N] [--input FILE] [--time HH:MM:SS]\n"
               "                   [--shot FRAME[,FRAME...]] [--shot-every K] [--out DIR]\n"
               "                   [--state FILE] [--dir DIR] [--no-sound-card]\n"
               "                   [--wav FILE] [--opl-log FILE] [--pilot]\n"
               "  --pilot  fly the cabs in every round (passengers are picked up and delivered)\n"
               "           and leave screens that wait for a key (F1 starts a game from the menu);\n"
               "           with --input, the screens are left to the script until its last event\n");
}

bool parse_int(const char* s, long long& v) {
  char* end = nullptr;
  v = std::strtoll(s, &end, 10);
  return end && *end == '\0' && end != s;
}

std::string json_string(const char* s, size_t n) {
  std::string out = "\"";
  for (size_t i = 0; i < n; ++i) {
    const char c = s[i];
    if (c == '"' || c == '\\') {
      out += '\\';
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
  std::string state_path;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "skyfare-sim: %s needs a value\n", a.c_str());
        std::exit(kExitUsage);
      }
      return argv[++i];
    };
    long long n = 0;
    if (a == "--frames") {
      if (!parse_int(value(), n) || n < 0) return usage(), kExitUsage;
      opt.frame_limit = n;
    } else if (a == "--input") {
      const char* path = value();
      std::ifstream f(path);
      if (!f) {
        std::fprintf(stderr, "skyfare-sim: cannot read %s\n", path);
        return kExitUsage;
      }
      std::string error;
      if (!host::parse_script(f, opt.script, error)) {
        std::fprintf(stderr, "skyfare-sim: %s: %s\n", path, error.c_str());
        return kExitUsage;
      }
    } else if (a == "--time") {
      int h = 0, m = 0, s = 0;
      char tail = 0;
      if (std::sscanf(value(), "%d:%d:%d%c", &h, &m, &s, &tail) != 3 || h < 0 || h > 23 || m < 0 || m > 59 || s < 0 ||
          s > 59) {
        std::fprintf(stderr, "skyfare-sim: --time wants HH:MM:SS\n");
        return kExitUsage;
      }
      opt.time_of_day_seconds = h * 3600 + m * 60 + s;
    } else if (a == "--shot") {
      std::stringstream list(value());
      std::string item;
      while (std::getline(list, item, ',')) {
        if (!parse_int(item.c_str(), n) || n < 0) return usage(), kExitUsage;
        opt.shots.insert(n);
      }
    } else if (a == "--shot-every") {
      if (!parse_int(value(), n) || n <= 0) return usage(), kExitUsage;
      opt.shot_every = n;
    } else if (a == "--out") {
      opt.out_dir = value();
    } else if (a == "--state") {
      state_path = value();
    } else if (a == "--dir") {
      opt.dos_directory = value();
    } else if (a == "--no-sound-card") {
      opt.sound_card = false;
    } else if (a == "--wav") {
      opt.wav_path = value();
    } else if (a == "--opl-log") {
      opt.opl_log_path = value();
    } else if (a == "--pilot") {
      use_pilot = true;
    } else if (a == "--help" || a == "-h") {
      usage();
      return 0;
    } else {
      std::fprintf(stderr, "skyfare-sim: unknown option %s\n", a.c_str());
      usage();
      return kExitUsage;
    }
  }
  if (use_pilot) {
    // The pilot flies from the start; the screens are its own once the script has no more to say.
    const int64_t script_end = opt.script.events.empty() ? 0 : opt.script.events.back().frame;
    opt.on_frame = [&pilot, script_end](pc::Machine& m, int64_t frame) {
      pilot.leave_screens = frame > script_end;
      pilot.on_frame(m, frame);
    };
  }
  std::error_code ec;
  if (!opt.shots.empty() || opt.shot_every > 0) std::filesystem::create_directories(opt.out_dir, ec);

  const host::HeadlessResult r = host::run_headless(opt, sky::program_entry, sky::exit_program);
  if (!r.error.empty()) std::fprintf(stderr, "skyfare-sim: %s\n", r.error.c_str());
  if (!state_path.empty() && !write_state(state_path, r)) {
    std::fprintf(stderr, "skyfare-sim: cannot write %s\n", state_path.c_str());
    return 1;
  }
  return r.exited ? 0 : kExitFrameLimit;
}
