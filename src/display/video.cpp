/*
 * Drives the VGA through its registers: sets up one of two unchained layouts, flips between a
 * shown and a drawing page, and fades the palette. set_layout() fills `video`, from which the
 * copying and flipping functions take their addresses, so a layout must be set before them. A
 * third page keeps a clean background, which save_background() fills and restore_rect() copies
 * back. Colours are put in base_palette first and reach the screen through set_palette_level().
 */
#include "display/video.h"

#include "assets/assets.h"
#include "pc/vga_registers.h"
#include "runtime/runtime.h"

namespace sky {

namespace {
using namespace pc::vga;

// An index port's data port is the next one.
uint8_t read_indexed(uint16_t index_port, uint8_t index) {
  auto& m = machine();
  m.out(index_port, index);
  return m.in(wrap16(index_port + 1));
}

void write_indexed(uint16_t index_port, uint8_t index, uint8_t value) {
  auto& m = machine();
  m.out(index_port, index);
  m.out(wrap16(index_port + 1), value);
}

uint8_t read_crtc(uint8_t index) { return read_indexed(kCrtcIndexPort, index); }
void write_crtc(uint8_t index, uint8_t value) { write_indexed(kCrtcIndexPort, index, value); }
uint8_t read_sequencer(uint8_t index) { return read_indexed(kSeqIndexPort, index); }
uint8_t read_gc(uint8_t index) { return read_indexed(kGcIndexPort, index); }
void write_gc(uint8_t index, uint8_t value) { write_indexed(kGcIndexPort, index, value); }

struct Layout {
  uint16_t screen_height, page_size, offset, line_compare_low;
  uint16_t shown, drawing, background;
};
// A row takes twice the offset value in bytes: 40 gives 80, and 200 rows make 16000; 48 gives 96
// (kRowStride), and 192 rows make 18432.
constexpr Layout kPictureLayout{200, 16000, 40, 0x8F, 0, 16000, 32000};
constexpr Layout kPlayLayout{192, 18432, 48, 0x7F, 2696, 23048, 43400};

void set_layout(const Layout& l) {
  auto& m = machine();
  video.screen_height = l.screen_height;
  video.page_size = l.page_size;
  blank_palette();
  // Unchained planes, byte addressing; the split at line compare (bit 8 set, bit 9 clear).
  write_sequencer(seq::kMemoryMode, u8(read_sequencer(seq::kMemoryMode) & ~seq::kChain4));
  write_crtc(crtc::kUnderlineLocation, u8(read_crtc(crtc::kUnderlineLocation) & ~crtc::kDoubleWord));
  write_crtc(crtc::kModeControl, u8(read_crtc(crtc::kModeControl) | crtc::kByteMode));
  write_crtc(crtc::kOffset, u8(l.offset));
  write_crtc(crtc::kLineCompare, u8(l.line_compare_low));
  write_crtc(crtc::kOverflow, u8(read_crtc(crtc::kOverflow) | crtc::kLineCompareBit8));
  write_crtc(crtc::kMaxScanLine, u8(read_crtc(crtc::kMaxScanLine) & ~crtc::kLineCompareBit9));
  // Reading the input status port here also makes the attribute port expect an index next; without
  // that the write below could be taken as data.
  wait_vsync();
  m.out(kAttrAddressPort, attr::kModeControl);
  const uint8_t mode = m.in(kAttrReadPort);
  m.out(kAttrAddressPort, u8(mode | attr::kPixelPanningMode));
  m.out(kAttrAddressPort, attr::kPaletteAddressSource);
  video.status_base = 0;
  video.shown_page = l.shown;
  video.drawing_page = l.drawing;
  video.background_page = l.background;
  clear_video_memory();
  // Also swaps the two pages just set: in the play layout 23048 is then shown and 2696 is drawn
  // on.
  flip_pages();
}

}  // namespace

// Copies `count` bytes per row through the latches (write mode 1).
void latch_copy(uint16_t source, uint16_t target, uint16_t count, uint16_t rows, uint16_t stride) {
  auto& m = machine();
  write_gc(gc::kMode, u8((read_gc(gc::kMode) & ~gc::kWriteModeMask) | gc::kWriteMode1));
  for (uint16_t r = 0; r < rows; ++r) {
    for (uint16_t i = 0; i < count; ++i) {
      // The read fills the latches from all four planes and the write stores them, whatever its
      // value. The map mask still applies, so all planes must be on.
      m.peek(kVideoSegment, wrap16(source + i));
      m.poke(kVideoSegment, wrap16(target + i), 0);
    }
    source = wrap16(source + stride);
    target = wrap16(target + stride);
  }
  write_gc(gc::kMode, u8(read_gc(gc::kMode) & ~gc::kWriteModeMask));
}

VideoState video;
std::array<uint8_t, assets::palette::kBytes> base_palette{};
std::array<uint8_t, assets::palette::kBytes> faded_palette{};

void reset_video_state() {
  video = VideoState{};
  base_palette.fill(0);
  faded_palette.fill(0);
}

void write_sequencer(uint8_t index, uint8_t value) { write_indexed(kSeqIndexPort, index, value); }

void set_map_mask(uint8_t mask) { write_sequencer(seq::kMapMask, mask); }

void set_read_map(uint8_t plane) { write_gc(gc::kReadMapSelect, plane); }

void set_picture_layout() { set_layout(kPictureLayout); }

void set_play_layout() { set_layout(kPlayLayout); }

void clear_video_memory() {
  auto& m = machine();
  set_map_mask(seq::kAllPlanes);
  // The counter is 32 bits wide, since a 16-bit one would wrap to 0 and never reach 65536.
  for (uint32_t a = 0; a < 65536; a += 2) m.poke16(kVideoSegment, wrap16(a), 0);
}

void flip_pages() {
  const uint16_t shown = video.drawing_page;
  video.drawing_page = video.shown_page;
  video.shown_page = shown;
  // The VGA takes up the start address at a vertical retrace, so both halves are written just
  // after one has ended.
  wait_retrace_end();
  write_crtc(crtc::kStartAddressHigh, u8(shown >> 8));
  write_crtc(crtc::kStartAddressLow, u8(shown & 0xFF));
}

void save_background() { latch_copy(video.drawing_page, video.background_page, video.page_size, 1, 0); }

void restore_background() { restore_rect(0, 0, 320, video.screen_height); }

void restore_rect(int16_t x, int16_t y, uint16_t width, uint16_t height) {
  const uint16_t start = wrap16(y * kRowStride + sar(x, 2));
  // Whole bytes that cover the rectangle: x = 6 and width 16 give (2 + 16 + 3) / 4 = 5, pixels 4
  // to 23.
  const uint16_t bytes = wrap16(((x & 3) + width + 3) / 4);
  latch_copy(wrap16(video.background_page + start), wrap16(video.drawing_page + start), bytes, height, kRowStride);
}

void wait_retrace_start() {
  auto& m = machine();
  while (!(m.in(kInputStatus1Port)&kVerticalRetrace)) {
  }
}

void wait_retrace_end() {
  auto& m = machine();
  while (m.in(kInputStatus1Port)&kVerticalRetrace) {
  }
}

void wait_vsync() {
  // Lets a retrace already under way pass first, so that two calls in a row don't return for the
  // same one.
  wait_retrace_end();
  wait_retrace_start();
}

void load_game_palette() {
  const auto game_palette = assets::game_palette.bytes();
  // The game's colours, and the same again as the solid ones.
  constexpr size_t kGameBytes = 3 * assets::palette::kGameColours;
  for (size_t i = 0; i < kGameBytes && i < game_palette.size(); ++i) {
    base_palette[i] = game_palette[i];
    base_palette[3 * assets::palette::kSolid + i] = game_palette[i];
  }
}

void set_palette_level(uint16_t level) {
  auto& m = machine();
  // Level 256 keeps the colours and 0 is black; a component of 63 at level 128 becomes 31.
  for (int i = 0; i < assets::palette::kBytes; ++i) faded_palette[i] = u8((base_palette[i] * level) >> 8);
  wait_vsync();
  m.cli();
  m.out(kDacWriteIndexPort, 0);
  for (int i = 0; i < kFadedColours * 3; ++i) m.out(kDacDataPort, faded_palette[i]);
  m.sti();
}

void fade_in() {
  for (int level = 0; level <= 256; level += 4) set_palette_level(wrap16(level));
}

void fade_out() {
  for (int level = 256; level >= 0; level -= 4) set_palette_level(wrap16(level));
}

void blank_palette() {
  auto& m = machine();
  m.out(kDacWriteIndexPort, 0);
  // Eight bursts of 32 colours clear all 256, the DAC index running on across them. base_palette
  // is kept, so a fade can bring the colours back.
  for (int burst = 0; burst < 8; ++burst) {
    wait_vsync();
    m.cli();
    for (int i = 0; i < 32 * 3; ++i) m.out(kDacDataPort, 0);
    m.sti();
  }
}

}  // namespace sky
