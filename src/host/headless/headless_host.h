// Headless host: virtual time, scripted input, screenshots.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "codec/wav_writer.h"
#include "host/common/output_gain.h"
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
  pc::SynthKind synth = pc::SynthKind::kNuked;
  std::filesystem::path dos_directory = ".";
  // What a player hears at `volume` and `muted` (the card through the hosts'
  // output stage), as a stereo WAV at the chip's rate (none when empty).
  std::filesystem::path wav_path;
  int volume = OutputGain::kMaxVolume;
  bool muted = false;
  // What the sound card itself played, before the output stage (none when empty).
  std::filesystem::path wav_raw_path;
  // Also given the card's sound and what a player hears of it, as they are rendered.
  std::function<void(const int16_t* raw, const int16_t* heard, uint32_t frames)> on_sound;
  // The card's register writes, one a line: UNITS 0xREG 0xVALUE (none when empty).
  std::filesystem::path opl_log_path;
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
  ~HeadlessHost() override;
  void on_retrace(pc::Machine& m, int64_t frame) override;
  // Input given for frame 0: applied before the program starts; the sound files opened.
  void power_on(pc::Machine& m);
  // The sound up to the machine's present into its files, and the files closed.
  void power_off(pc::Machine& m);
  const std::string& error() const { return error_; }

 private:
  void apply_events(pc::Machine& m, int64_t frame);
  // Renders (or, with nobody listening, passes over) the sound up to now.
  void sound_to_now(pc::Machine& m);
  // Frames of the card's sound to the raw file, and through the output stage to the others.
  void hear(const int16_t* stereo, uint32_t frames);
  bool listening() const { return wav_open_ || raw_open_ || options_.on_sound; }
  void set_error(const std::string& e);

  const HeadlessOptions& options_;
  size_t next_event_ = 0;
  std::string error_;
  codec::WavWriter wav_, raw_;
  bool wav_open_ = false, raw_open_ = false;
  OutputGain gain_;
  std::vector<int16_t> heard_;
  uint64_t silent_frames_ = 0;  // WAV frames written for a machine without a card
  std::FILE* opl_log_ = nullptr;
};

// Runs `entry` on a fresh machine under the headless host.
HeadlessResult run_headless(const HeadlessOptions& options, void (*entry)(), void (*exit_path)());

}  // namespace host
