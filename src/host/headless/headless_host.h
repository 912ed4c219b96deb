// Headless host: virtual time, scripted input, screenshots.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "host/headless/script.h"
#include "pc/machine.h"

namespace host {

struct HeadlessOptions {
  int64_t frame_limit = -1;  // stop after this many retraces; -1 no limit
  std::set<int64_t> shots;   // frames to capture
  int64_t shot_every = 0;    // also every K-th frame when > 0
  std::filesystem::path out_dir = ".";
  Script script;
  int time_of_day_seconds = 0;
  bool sound_card = true;
  std::filesystem::path dos_directory = ".";
  // Called at every retrace after the script's input for that frame.
  std::function<void(pc::Machine&, int64_t)> on_frame;
};

struct HeadlessResult {
  bool exited = false;  // left through the program's exit path
  int exit_status = 0;
  int64_t frames = 0;
  std::string error;  // a screenshot that could not be written, and so on
};

class HeadlessHost : public pc::HostHooks {
 public:
  explicit HeadlessHost(const HeadlessOptions& options);
  void on_retrace(pc::Machine& m, int64_t frame) override;
  // Input given for frame 0: applied before the program starts.
  void power_on(pc::Machine& m);
  const std::string& error() const { return error_; }

 private:
  void apply_events(pc::Machine& m, int64_t frame);
  const HeadlessOptions& options_;
  size_t next_event_ = 0;
  std::string error_;
};

// Runs `entry` on a fresh machine under the headless host.
HeadlessResult run_headless(const HeadlessOptions& options, void (*entry)(), void (*exit_path)());

}  // namespace host
