// VGA adapter: four planes, sequencer, graphics controller, CRT controller,
// attribute controller, DAC, and scan-out of what a monitor would show.
#pragma once

#include <array>
#include <cstdint>

#include "pc/vga_registers.h"

namespace pc {

class Vga {
 public:
  static constexpr int kPlaneSize = 65536;
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 200;

  Vga();

  // BIOS mode set: registers as the 320x200 256-colour mode leaves them
  // (chain-4, double-word addressing), memory cleared unless keep_memory.
  void set_mode_13h(bool keep_memory);
  // Any other mode: the display shows black (no text mode emulation).
  void set_blank_mode();

  // Port I/O. `in_retrace` is the vertical retrace state at the time of the access.
  uint8_t read_port(uint16_t port, bool in_retrace);
  void write_port(uint16_t port, uint8_t value);

  // CPU access to the 64 KiB window at vga::kMemorySegment.
  uint8_t read_memory(uint16_t offset);
  void write_memory(uint16_t offset, uint8_t value);

  // Called at the start of each vertical retrace: takes over the start address.
  void latch_start_address();

  // The 320x200 picture, 0xAARRGGBB per pixel, row by row.
  void scan_out(uint32_t* pixels) const;
  // Moves on with every change that may alter what scan_out shows (memory,
  // registers, the DAC, the latched start), so a host can skip a scan-out
  // and its compare when it has not moved since the last one.
  uint64_t changes() const { return changes_; }

  // Direct views for tests and tools.
  uint8_t plane_byte(int plane, uint16_t offset) const { return planes_[plane][offset]; }
  void set_plane_byte(int plane, uint16_t offset, uint8_t v) {
    planes_[plane][offset] = v;
    ++changes_;
  }
  uint8_t crtc(int index) const { return crtc_[index & (vga::crtc::kRegisters - 1)]; }
  uint8_t sequencer(int index) const { return seq_[index & (vga::seq::kRegisters - 1)]; }
  uint8_t graphics(int index) const { return gc_[index & (vga::gc::kRegisters - 1)]; }
  uint8_t attribute(int index) const { return attr_[index & vga::attr::kIndexMask]; }
  uint8_t latch(int plane) const { return latches_[plane & 3]; }
  // The index registers, as the last index port writes left them.
  uint8_t sequencer_index() const { return seq_index_; }
  uint8_t graphics_index() const { return gc_index_; }
  uint8_t crtc_index() const { return crtc_index_; }
  uint8_t attribute_index() const { return attr_index_; }
  uint8_t dac(int colour, int component) const { return dac_[colour * 3 + component]; }
  uint16_t start_address() const {
    return static_cast<uint16_t>(crtc_[vga::crtc::kStartAddressHigh] << 8 | crtc_[vga::crtc::kStartAddressLow]);
  }
  uint16_t latched_start_address() const { return latched_start_; }
  uint16_t line_compare() const;
  bool attribute_flip_flop_data() const { return attr_data_next_; }
  bool graphics_mode() const { return graphics_mode_; }

 private:
  std::array<std::array<uint8_t, kPlaneSize>, 4> planes_{};
  std::array<uint8_t, 4> latches_{};
  std::array<uint8_t, vga::seq::kRegisters> seq_{};
  std::array<uint8_t, vga::gc::kRegisters> gc_{};
  std::array<uint8_t, vga::crtc::kRegisters> crtc_{};
  std::array<uint8_t, vga::attr::kRegisters> attr_{};
  std::array<uint8_t, vga::dac::kColours * 3> dac_{};
  uint8_t seq_index_ = 0;
  uint8_t gc_index_ = 0;
  uint8_t crtc_index_ = 0;
  uint8_t attr_index_ = 0;
  bool attr_data_next_ = false;
  uint8_t dac_write_index_ = 0;
  uint8_t dac_read_index_ = 0;
  int dac_write_component_ = 0;
  int dac_read_component_ = 0;
  uint16_t latched_start_ = 0;
  bool graphics_mode_ = false;
  uint64_t changes_ = 0;
};

}  // namespace pc
