#include "display/video.h"

#include "assets/assets.h"
#include "runtime/runtime.h"

namespace sky {

namespace {
constexpr uint16_t kSeqIndex = 0x3C4, kSeqData = 0x3C5;
constexpr uint16_t kGcIndex = 0x3CE, kGcData = 0x3CF;
constexpr uint16_t kCrtcIndex = 0x3D4, kCrtcData = 0x3D5;
constexpr uint16_t kAttrAddress = 0x3C0, kAttrRead = 0x3C1;
constexpr uint16_t kDacWriteIndex = 0x3C8, kDacData = 0x3C9;
constexpr uint16_t kInputStatus1 = 0x3DA;

uint8_t read_indexed(uint16_t index_port, uint8_t index) {
  auto& m = machine();
  m.out(index_port, index);
  return m.in(static_cast<uint16_t>(index_port + 1));
}

void write_indexed(uint16_t index_port, uint8_t index, uint8_t value) {
  auto& m = machine();
  m.out(index_port, index);
  m.out(static_cast<uint16_t>(index_port + 1), value);
}

struct Layout {
  uint16_t screen_height, page_size, offset, line_compare_low;
  uint16_t shown, drawing, background;
};
constexpr Layout kPictureLayout{200, 16000, 40, 0x8F, 0, 16000, 32000};
constexpr Layout kPlayLayout{192, 18432, 48, 0x7F, 2696, 23048, 43400};

void set_layout(const Layout& l) {
  auto& m = machine();
  video.screen_height = l.screen_height;
  video.page_size = l.page_size;
  blank_palette();
  write_indexed(kSeqIndex, 4, static_cast<uint8_t>(read_indexed(kSeqIndex, 4) & ~0x08));
  write_indexed(kCrtcIndex, 0x14, static_cast<uint8_t>(read_indexed(kCrtcIndex, 0x14) & ~0x40));
  write_indexed(kCrtcIndex, 0x17, static_cast<uint8_t>(read_indexed(kCrtcIndex, 0x17) | 0x40));
  write_indexed(kCrtcIndex, 0x13, static_cast<uint8_t>(l.offset));
  write_indexed(kCrtcIndex, 0x18, static_cast<uint8_t>(l.line_compare_low));
  write_indexed(kCrtcIndex, 0x07, static_cast<uint8_t>(read_indexed(kCrtcIndex, 0x07) | 0x10));
  write_indexed(kCrtcIndex, 0x09, static_cast<uint8_t>(read_indexed(kCrtcIndex, 0x09) & ~0x40));
  wait_vsync();
  m.out(kAttrAddress, 0x10);
  const uint8_t mode = m.in(kAttrRead);
  m.out(kAttrAddress, static_cast<uint8_t>(mode | 0x20));
  m.out(kAttrAddress, 0x20);
  video.status_base = 0;
  video.shown_page = l.shown;
  video.drawing_page = l.drawing;
  video.background_page = l.background;
  clear_video_memory();
  flip_pages();
}

}  // namespace

// Copies `count` bytes per row through the latches (write mode 1).
void latch_copy(uint16_t source, uint16_t target, uint16_t count, uint16_t rows, uint16_t stride) {
  auto& m = machine();
  write_indexed(kGcIndex, 5, static_cast<uint8_t>((read_indexed(kGcIndex, 5) & ~0x03) | 0x01));
  for (uint16_t r = 0; r < rows; ++r) {
    for (uint16_t i = 0; i < count; ++i) {
      m.peek(kVideoSegment, static_cast<uint16_t>(source + i));
      m.poke(kVideoSegment, static_cast<uint16_t>(target + i), 0);
    }
    source = static_cast<uint16_t>(source + stride);
    target = static_cast<uint16_t>(target + stride);
  }
  write_indexed(kGcIndex, 5, static_cast<uint8_t>(read_indexed(kGcIndex, 5) & ~0x03));
}


VideoState video;
std::array<uint8_t, 768> base_palette{};
std::array<uint8_t, 768> faded_palette{};

void reset_video_state() {
  video = VideoState{};
  base_palette.fill(0);
  faded_palette.fill(0);
}

void write_sequencer(uint8_t index, uint8_t value) { write_indexed(kSeqIndex, index, value); }

void set_map_mask(uint8_t mask) { write_sequencer(2, mask); }

void set_picture_layout() { set_layout(kPictureLayout); }

void set_play_layout() { set_layout(kPlayLayout); }

void clear_video_memory() {
  auto& m = machine();
  set_map_mask(0x0F);
  for (uint32_t a = 0; a < 65536; a += 2) m.poke16(kVideoSegment, static_cast<uint16_t>(a), 0);
}

void flip_pages() {
  const uint16_t shown = video.drawing_page;
  video.drawing_page = video.shown_page;
  video.shown_page = shown;
  wait_retrace_end();
  write_indexed(kCrtcIndex, 0x0C, static_cast<uint8_t>(shown >> 8));
  write_indexed(kCrtcIndex, 0x0D, static_cast<uint8_t>(shown & 0xFF));
}

void save_background() { latch_copy(video.drawing_page, video.background_page, video.page_size, 1, 0); }

void restore_background() { restore_rect(0, 0, 320, video.screen_height); }

void restore_rect(int16_t x, int16_t y, uint16_t width, uint16_t height) {
  const uint16_t start = wrap16(y * kRowStride + sar(x, 2));
  const uint16_t bytes = static_cast<uint16_t>(((x & 3) + width + 3) / 4);
  latch_copy(wrap16(video.background_page + start), wrap16(video.drawing_page + start), bytes, height, kRowStride);
}

void wait_retrace_start() {
  auto& m = machine();
  while (!(m.in(kInputStatus1) & 0x08)) {
  }
}

void wait_retrace_end() {
  auto& m = machine();
  while (m.in(kInputStatus1) & 0x08) {
  }
}

void wait_vsync() {
  wait_retrace_end();
  wait_retrace_start();
}

void load_game_palette() {
  const auto game_palette = assets::game_palette.bytes();
  for (size_t i = 0; i < 384 && i < game_palette.size(); ++i) {
    base_palette[i] = game_palette[i];
    base_palette[384 + i] = game_palette[i];
  }
}

void set_palette_level(uint16_t level) {
  auto& m = machine();
  for (int i = 0; i < 768; ++i) faded_palette[i] = static_cast<uint8_t>((base_palette[i] * level) >> 8);
  wait_vsync();
  m.cli();
  m.out(kDacWriteIndex, 0);
  for (int i = 0; i < kFadedColours * 3; ++i) m.out(kDacData, faded_palette[i]);
  m.sti();
}

void fade_in() {
  for (int level = 0; level <= 256; level += 4) set_palette_level(static_cast<uint16_t>(level));
}

void fade_out() {
  for (int level = 256; level >= 0; level -= 4) set_palette_level(static_cast<uint16_t>(level));
}

void blank_palette() {
  auto& m = machine();
  m.out(kDacWriteIndex, 0);
  for (int burst = 0; burst < 8; ++burst) {
    wait_vsync();
    m.cli();
    for (int i = 0; i < 32 * 3; ++i) m.out(kDacData, 0);
    m.sti();
  }
}

}  // namespace sky
