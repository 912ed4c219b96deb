#include "host/headless/headless_host.h"

#include <cstdio>
#include <vector>

#include "host/headless/png_writer.h"
#include "runtime/runtime.h"

namespace host {

HeadlessHost::HeadlessHost(const HeadlessOptions& options) : options_(options) {}

void HeadlessHost::apply_events(pc::Machine& m, int64_t frame) {
  const auto& events = options_.script.events;
  while (next_event_ < events.size() && events[next_event_].frame <= frame) {
    const ScriptEvent& e = events[next_event_++];
    if (e.kind == ScriptEvent::Kind::kBytes) {
      m.queue_scancodes(e.bytes);
    } else {
      m.game_port().set_stick(e.stick, e.state);
    }
  }
}

void HeadlessHost::power_on(pc::Machine& m) { apply_events(m, 0); }

void HeadlessHost::on_retrace(pc::Machine& m, int64_t frame) {
  apply_events(m, frame);
  const bool shot = options_.shots.count(frame) != 0 || (options_.shot_every > 0 && frame % options_.shot_every == 0);
  if (shot) {
    std::vector<uint32_t> pixels(pc::Vga::kWidth * pc::Vga::kHeight);
    m.vga().scan_out(pixels.data());
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06lld.png", static_cast<long long>(frame));
    if (!write_png(options_.out_dir / name, pixels.data(), pc::Vga::kWidth, pc::Vga::kHeight) && error_.empty()) {
      error_ = "cannot write " + (options_.out_dir / name).string();
    }
  }
  if (options_.on_frame) options_.on_frame(m, frame);
  if (options_.frame_limit >= 0 && frame >= options_.frame_limit) m.request_stop();
}

HeadlessResult run_headless(const HeadlessOptions& options, void (*entry)(), void (*exit_path)()) {
  pc::MachineConfig config;
  config.dos_directory = options.dos_directory;
  config.time_of_day_seconds = options.time_of_day_seconds;
  pc::Machine m(config);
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
  result.frames = m.frames();
  result.error = host.error();
  return result;
}

}  // namespace host
