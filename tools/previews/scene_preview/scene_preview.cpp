// skyfare-scene-preview: runs each scene on a headless machine with no key
// pressed and saves the shown picture every K frames of the scene loop, one
// PNG each and a contact sheet per scene. Prints the frame at which each
// scene's fade-out begins and how many frames it ran.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/options.h"
#include "codec/png_writer.h"
#include "display/video.h"
#include "frame/program.h"
#include "input/keyboard.h"
#include "pc/machine.h"
#include "play/scenes.h"
#include "runtime/runtime.h"

namespace {

using Picture = std::vector<uint32_t>;
constexpr int kW = pc::Vga::kWidth, kH = pc::Vga::kHeight;

// Gathers one scene's pictures from inside the machine's retrace hook while the scene runs. It
// reads the scene's frame counter and fade step from the global scene state, so the fields here
// hold for a single run.
struct Capture : pc::HostHooks {
  uint32_t every = 200;
  uint32_t last_frame = 0;
  uint32_t fade_out_from = 0;
  std::vector<std::pair<uint32_t, Picture>> shots;
  void on_retrace(pc::Machine& m, int64_t) override {
    const uint32_t f = sky::scene.frame;
    // Zero stands for no fade-out seen yet, so the first nonzero frame with a negative step is
    // kept. Set ahead of the picture test, which compares against it in the same call: with every
    // at 200 and a fade first seen as frame 430 arrives, 430 is saved besides 65, 200 and 400.
    if (fade_out_from == 0 && sky::scene.fade_step < 0) fade_out_from = f;
    // A retrace that finds the frame counter unchanged adds nothing, which keeps one picture per
    // frame. Frame 0 matches the starting value and is not saved.
    if (f == last_frame) return;
    last_frame = f;
    // The fade-in's last frame, every K frames, and the last bright frame.
    if (f % every == 0 || f == 65 || f == fade_out_from) {
      Picture p(kW * kH);
      m.vga().scan_out(p.data());
      shots.emplace_back(f, std::move(p));
    }
  }
};

// Pictures in rows of four with a 4-pixel grey gap.
Picture contact_sheet(const std::vector<std::pair<uint32_t, Picture>>& shots, int& w, int& h) {
  // Rounds up to whole rows: 5 shots give (5 + 3) / 4 = 2 rows, and no shots give 0 rows and a
  // sheet one gap high.
  const int cols = 4, gap = 4, rows = (static_cast<int>(shots.size()) + cols - 1) / cols;
  w = cols * kW + (cols + 1) * gap;
  h = rows * kH + (rows + 1) * gap;
  Picture sheet(static_cast<size_t>(w) * h, 0xFF808080);
  for (size_t i = 0; i < shots.size(); ++i) {
    // Shot 5 (i = 5) lands in column 1, row 1, at x = kW + 8 and y = kH + 8.
    const int ox = gap + static_cast<int>(i % cols) * (kW + gap), oy = gap + static_cast<int>(i / cols) * (kH + gap);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) sheet[static_cast<size_t>(oy + y) * w + ox + x] = shots[i].second[y * kW + x];
  }
  return sheet;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path out = "scenes";
  uint32_t every = 200;
  cli::Options o("skyfare-scene-preview",
                 "Runs each scene with no key pressed and saves the picture every FRAMES frames of\n"
                 "the scene, and a contact sheet per scene.");
  o.path("--out", "DIR", "where the pictures go (default scenes)", out);
  // The interval is a divisor in on_retrace, so it must not be 0.
  o.number("--every", "FRAMES", "frames between pictures (default 200)", every, {1});
  if (const std::optional<int> status = o.parse(argc, argv)) return *status;
  std::error_code ec;
  // An error here does not throw; it shows up when the PNG writes fail.
  std::filesystem::create_directories(out, ec);
  struct Named {
    const char* name;
    sky::Answer (*run)();
  };
  const Named scenes[] = {{"logo_scene", sky::logo_scene},
                          {"title_scene", sky::title_scene},
                          {"start_of_game_scene", sky::start_of_game_scene},
                          {"ending_scene", sky::ending_scene}};
  bool ok = true;
  for (const Named& s : scenes) {
    Capture capture;
    capture.every = every;
    auto machine = std::make_unique<pc::Machine>(pc::MachineConfig{});
    // The machine is declared after the capture and so is destroyed before the hooks it points to.
    machine->set_host(&capture);
    sky::bind_machine(machine.get());
    sky::reset_program_state();
    sky::scene = sky::SceneState{};
    pc::Regs r;
    // AH = 0 sets the video mode, AL = 13h picks 320x200 in 256 colours.
    r.ax = 0x0013;
    machine->intr(0x10, r);
    sky::set_play_layout();
    sky::install_keyboard_handler();
    s.run();
    // Unbound before the machine is destroyed at the end of this pass.
    sky::bind_machine(nullptr);
    for (const auto& [frame, picture] : capture.shots) {
      char name[96];
      std::snprintf(name, sizeof name, "%s_%04u.png", s.name, frame);
      // The write stands left of the && so that later files are still tried after a failure.
      ok = codec::write_png(out / name, picture.data(), kW, kH) && ok;
    }
    int w = 0, h = 0;
    const Picture sheet = contact_sheet(capture.shots, w, h);
    ok = codec::write_png(out / (std::string(s.name) + ".png"), sheet.data(), w, h) && ok;
    std::printf("%-20s fade-out from frame %u, %u frames in all, %zu pictures\n", s.name, capture.fade_out_from,
                capture.last_frame, capture.shots.size());
  }
  if (!ok) std::fprintf(stderr, "skyfare-scene-preview: cannot write to %s\n", out.string().c_str());
  return ok ? 0 : 1;
}
