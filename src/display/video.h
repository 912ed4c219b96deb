// Video pages and palettes: the two display layouts, page flips, the clean
// background copy, retrace waits, palette loading and fades.
#pragma once

#include <array>
#include <cstdint>

#include "assets/palette_format.h"
#include "pc/vga_registers.h"

namespace sky {

struct VideoState {
  uint16_t screen_height = 0;
  uint16_t page_size = 0;
  uint16_t status_base = 0;
  uint16_t shown_page = 0;
  uint16_t drawing_page = 0;
  uint16_t background_page = 0;
};

inline constexpr uint16_t kVideoSegment = pc::vga::kMemorySegment;
inline constexpr int kRowStride = 96;
inline constexpr int kFadedColours = assets::palette::kFaded;

extern VideoState video;
extern std::array<uint8_t, assets::palette::kBytes> base_palette;
extern std::array<uint8_t, assets::palette::kBytes> faded_palette;

void reset_video_state();

void set_picture_layout();
void set_play_layout();
void clear_video_memory();
void flip_pages();
void save_background();
void restore_background();
void restore_rect(int16_t x, int16_t y, uint16_t width, uint16_t height);
void wait_retrace_start();
void wait_retrace_end();
void wait_vsync();
void load_game_palette();
void set_palette_level(uint16_t level);
void fade_in();
void fade_out();
void blank_palette();

// Copies `count` bytes per row, `rows` rows `stride` apart, from `source`
// to `target` through the VGA latches (four planes a byte).
void latch_copy(uint16_t source, uint16_t target, uint16_t count, uint16_t rows, uint16_t stride);

// VGA register access used by the display operations.
void write_sequencer(uint8_t index, uint8_t value);
void set_map_mask(uint8_t mask);
// The plane that reads of video memory return.
void set_read_map(uint8_t plane);

}  // namespace sky
