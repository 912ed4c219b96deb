/*
 * Runs the program on an emulated machine without a window, feeding it scripted input and
 * recording pictures, sound and sound chip writes. The machine calls back at each retrace, where
 * input is applied, pictures are taken and the sound is brought up to the machine's clock. Sound
 * passes through hear, which splits it into a raw and a volume-adjusted stream. Starting and
 * stopping frame the run: outputs open before the program's entry and close after its last sound.
 */
#include "host/headless/headless_host.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "codec/png_writer.h"
#include "runtime/runtime.h"

namespace host {

HeadlessHost::HeadlessHost(const HeadlessOptions& options) : options_(options) {
  gain_.set_volume(options.volume);
  gain_.set_muted(options.muted);
}

// Closes the log only when power_off did not get to it, as when another exception leaves
// run_headless.
HeadlessHost::~HeadlessHost() {
  if (opl_log_) std::fclose(opl_log_);
}

// Keeps the first error, so later failures that follow from it don't hide the cause.
void HeadlessHost::set_error(const std::string& e) {
  if (error_.empty()) error_ = e;
}

void HeadlessHost::apply_events(pc::Machine& m, int64_t frame) {
  const auto& events = options_.script.events;
  // The index only moves forward, so events must be sorted by frame: one placed after a later
  // event waits for that event. Those whose frame has already passed are applied at once.
  while (next_event_ < events.size() && events[next_event_].frame <= frame) {
    const ScriptEvent& e = events[next_event_++];
    if (e.kind == ScriptEvent::Kind::kBytes) {
      m.queue_scancodes(e.bytes);
    } else {
      m.game_port().set_stick(e.stick, e.state);
    }
  }
}

void HeadlessHost::power_on(pc::Machine& m) {
  // Events for frame 0 go in before the program starts, ahead of the first retrace.
  apply_events(m, 0);
  if (!options_.wav_path.empty()) {
    const uint32_t rate = m.opl() ? m.opl()->sample_rate() : pc::OplChip::kNativeRate;
    wav_open_ = wav_.open(options_.wav_path, rate, 2);
    if (!wav_open_) set_error(wav_.error());
  }
  if (!options_.wav_raw_path.empty()) {
    const uint32_t rate = m.opl() ? m.opl()->sample_rate() : pc::OplChip::kNativeRate;
    raw_open_ = raw_.open(options_.wav_raw_path, rate, 2);
    if (!raw_open_) set_error(raw_.error());
  }
  if (!options_.opl_log_path.empty()) {
    opl_log_ = std::fopen(options_.opl_log_path.c_str(), "w");
    if (!opl_log_) set_error("cannot write " + options_.opl_log_path.string());
    if (m.opl()) m.opl()->set_logging(opl_log_ != nullptr);
  }
}

void HeadlessHost::hear(const int16_t* stereo, uint32_t frames) {
  // Raw output is written before the early return, so it works without the other listeners and
  // ignores volume and mute.
  if (raw_open_) raw_.write(stereo, frames);
  if (!wav_open_ && !options_.on_sound) return;
  // The gain works in place, so it gets a copy: the callback still needs the original samples, and
  // the silence buffer is const. The adjusted stream lags the raw one by OutputGain::kDelay, 64 +
  // 8 = 72 frames.
  heard_.assign(stereo, stereo + 2 * static_cast<size_t>(frames));
  gain_.apply(heard_.data(), frames);
  if (wav_open_) wav_.write(heard_.data(), frames);
  if (options_.on_sound) options_.on_sound(stereo, heard_.data(), frames);
}

void HeadlessHost::sound_to_now(pc::Machine& m) {
  const int64_t units = pc::nanos_to_timer_units(m.now());
  pc::OplChip* chip = m.opl();
  if (chip && listening()) {
    chip->render_until(units, [this](const int16_t* stereo, uint32_t frames) { hear(stereo, frames); });
  } else if (chip) {
    // With no listener the chip still moves to the current time, only without passing samples on.
    chip->skip_until(units);
  } else if (listening()) {
    // No card: the WAV keeps the run's length in silence.
    const auto due = static_cast<uint64_t>(static_cast<pc::Wide>(units) * pc::OplChip::kNativeRate / pc::kTimerHz);
    static const std::vector<int16_t> zeros(2 * 1024, 0);
    while (silent_frames_ < due) {
      const auto n = static_cast<uint32_t>(std::min<uint64_t>(due - silent_frames_, 1024));
      hear(zeros.data(), n);
      silent_frames_ += n;
    }
  }
  if (chip && opl_log_) {
    // Taken at each call, so the chip's log holds only the writes since the last one.
    for (const pc::OplChip::RegisterWrite& w : chip->take_log()) {
      std::fprintf(opl_log_, "%lld 0x%02X 0x%02X\n", static_cast<long long>(w.units), w.reg, w.value);
    }
  }
}

void HeadlessHost::power_off(pc::Machine& m) {
  // Has to come first: it writes the sound and register log entries since the last retrace, which
  // need the outputs still open.
  sound_to_now(m);
  if (wav_open_) {
    wav_open_ = false;
    if (!wav_.close()) set_error(wav_.error());
  }
  if (raw_open_) {
    raw_open_ = false;
    if (!raw_.close()) set_error(raw_.error());
  }
  if (opl_log_) {
    // Read before fclose, after which the stream can't be asked. The close can fail too, when it
    // flushes the last buffered lines.
    const bool failed = std::ferror(opl_log_) != 0;
    if (std::fclose(opl_log_) != 0 || failed) set_error("cannot write " + options_.opl_log_path.string());
    opl_log_ = nullptr;
  }
}

void HeadlessHost::on_retrace(pc::Machine& m, int64_t frame) {
  apply_events(m, frame);
  // A frame that is both listed and a multiple of shot_every is written once. A shot_every of 70
  // takes frames 70, 140 and so on; 0 turns the interval off.
  const bool shot = options_.shots.count(frame) != 0 || (options_.shot_every > 0 && frame % options_.shot_every == 0);
  if (shot) {
    std::vector<uint32_t> pixels(pc::Vga::kWidth * pc::Vga::kHeight);
    m.vga().scan_out(pixels.data());
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06lld.png", static_cast<long long>(frame));
    if (!codec::write_png(options_.out_dir / name, pixels.data(), pc::Vga::kWidth, pc::Vga::kHeight)) {
      set_error("cannot write " + (options_.out_dir / name).string());
    }
  }
  // Comes before the frame callback, so by then on_sound has received the sound up to this
  // retrace.
  sound_to_now(m);
  if (options_.on_frame) options_.on_frame(m, frame);
  // A negative limit means no limit. The limit frame itself is still fully recorded before the
  // stop is requested.
  if (options_.frame_limit >= 0 && frame >= options_.frame_limit) m.request_stop();
}

HeadlessResult run_headless(const HeadlessOptions& options, void (*entry)(), void (*exit_path)()) {
  pc::MachineConfig config;
  config.dos_directory = options.dos_directory;
  config.time_of_day_seconds = options.time_of_day_seconds;
  config.sound_card = options.sound_card;
  config.synth = options.synth;
  pc::Machine m(config);
  // Declared after the machine, so it is destroyed first and the machine outlives it.
  HeadlessHost host(options);
  m.set_host(&host);
  host.power_on(m);
  HeadlessResult result;
  try {
    result.exit_status = sky::run_program(m, entry, exit_path);
    result.exited = true;
  } catch (const pc::HostStop&) {
    result.exited = false;
  }
  host.power_off(m);
  result.frames = m.frames();
  // Read after power_off, so failures while closing the files are reported too.
  result.error = host.error();
  return result;
}

}  // namespace host
