// Sprites and text drawn on the play layout's pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/sprites.h"
#include "display/text.h"
#include "display/video.h"
#include "frame/program.h"
#include "pc/machine.h"
#include "runtime/runtime.h"
#include "state/game_state.h"

namespace {

using sky::video;

// A machine in the play layout with sprites of our own in bank 0 and bank 3.
class SpriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sky::bind_machine(&m_);
    sky::reset_program_state();
    pc::Regs r;
    r.ax = 0x0013;
    m_.intr(0x10, r);
    sky::set_play_layout();
    sky::game.water_row = 200;
  }
  void TearDown() override { sky::bind_machine(nullptr); }

  // Sprite n of w x h pixels, every pixel `colour` (or its own value from `pixels`).
  void define(uint16_t n, int w, int h, uint8_t colour, std::vector<uint8_t> pixels = {}) {
    auto& bank = banks_[sky::bank_first(n)];
    const size_t offset = bank.size();
    if (pixels.empty()) pixels.assign(static_cast<size_t>(w * h), colour);
    bank.insert(bank.end(), pixels.begin(), pixels.end());
    sky::sprite_directory[n * 4u] = static_cast<uint8_t>(offset);
    sky::sprite_directory[n * 4u + 1] = static_cast<uint8_t>(offset >> 8);
    sky::sprite_directory[n * 4u + 2] = static_cast<uint8_t>(w);
    sky::sprite_directory[n * 4u + 3] = static_cast<uint8_t>(h);
    for (int b = 0; b < 4; ++b) sky::sprite_banks[b] = banks_[b];
  }

  // Pixel (x, y) of a page: plane x mod 4 at page + y * 96 + x / 4.
  uint8_t pixel(uint16_t page, int x, int y) const {
    const int plane = ((x % 4) + 4) % 4;
    const int byte = (x - plane) / 4;
    return m_.vga().plane_byte(plane, static_cast<uint16_t>(page + y * 96 + byte));
  }

  pc::Machine m_;
  std::array<std::vector<uint8_t>, 4> banks_;
};

TEST_F(SpriteTest, TintedRowsFollowTheWaterRow) {
  define(600, 4, 16, 5);
  sky::game.water_row = 175;
  struct Case {
    int16_t y;
    int first_tinted_row;  // 16 = none
  };
  for (const Case c : {Case{170, 6}, Case{176, 0}, Case{160, 16}, Case{175, 1}}) {
    sky::clear_video_memory();
    sky::draw_sprite(600, 40, c.y);
    for (int row = 0; row < 16; ++row) {
      const uint8_t expect = row >= c.first_tinted_row ? 5 | 0x40 : 5;
      EXPECT_EQ(pixel(video.drawing_page, 41, c.y + row), expect) << "y " << c.y << " row " << row;
    }
  }
}

TEST_F(SpriteTest, TransparentAndHighColours) {
  // Column-major pixels: 0 never writes; 0x40 and up keep their bits when tinted.
  define(600, 1, 3, 0, {0, 0x45, 0x81});
  sky::game.water_row = 0;
  sky::set_map_mask(0x0F);
  m_.poke(sky::kVideoSegment, static_cast<uint16_t>(video.drawing_page + 10 * 96 + 5), 0x77);
  sky::draw_sprite(600, 20, 10);
  EXPECT_EQ(pixel(video.drawing_page, 20, 10), 0x77);
  EXPECT_EQ(pixel(video.drawing_page, 20, 11), 0x45);
  EXPECT_EQ(pixel(video.drawing_page, 20, 12), 0xC1);
}

TEST_F(SpriteTest, NegativeXStartsInThePreviousRowsHiddenByte) {
  define(600, 5, 1, 9);
  sky::clear_video_memory();
  sky::draw_sprite(600, -3, 50);
  // x = -3 is plane 1 of the byte before the row start, in the hidden margin of row 49.
  const uint16_t row = static_cast<uint16_t>(video.drawing_page + 50 * 96);
  EXPECT_EQ(m_.vga().plane_byte(0, static_cast<uint16_t>(row - 1)), 0);
  for (int p = 1; p < 4; ++p) EXPECT_EQ(m_.vga().plane_byte(p, static_cast<uint16_t>(row - 1)), 9) << p;
  EXPECT_EQ(m_.vga().plane_byte(0, row), 9);
  EXPECT_EQ(m_.vga().plane_byte(1, row), 9);
  EXPECT_EQ(m_.vga().plane_byte(2, row), 0);
  EXPECT_EQ(m_.vga().sequencer(pc::vga::seq::kMapMask), 0x0F);
}

TEST_F(SpriteTest, RowsAtTheScreenHeightGoToTheStatusStrip) {
  define(180, 16, 2, 7);
  sky::game.water_row = 175;
  sky::draw_sprite(180, 100, 195);
  // Strip row 3, never tinted (the tint test uses the strip row).
  EXPECT_EQ(pixel(video.status_base, 100, 3), 7);
  EXPECT_EQ(pixel(video.status_base, 115, 4), 7);
  EXPECT_EQ(pixel(video.drawing_page, 100, 195 - 192 + 192), 0);
  // Shown at once, in both page phases: scan line rows 195 and 196.
  sky::load_game_palette();
  sky::set_palette_level(256);
  std::vector<uint32_t> screen(320 * 200);
  for (int flip = 0; flip < 2; ++flip) {
    sky::flip_pages();
    sky::wait_vsync();
    m_.vga().scan_out(screen.data());
    EXPECT_EQ(screen[195 * 320 + 100], screen[196 * 320 + 115]);
    EXPECT_NE(screen[195 * 320 + 100], screen[194 * 320 + 100]);
  }
}

TEST_F(SpriteTest, EraseRestoresWholeGroups) {
  define(217, 31, 20, 3);
  sky::set_map_mask(0x0F);
  for (int y = 0; y < 30; ++y)
    for (int b = 0; b < 20; ++b)
      m_.poke(sky::kVideoSegment, static_cast<uint16_t>(video.background_page + y * 96 + b), 0x11);
  sky::draw_sprite(217, 2, 5);
  sky::erase_sprite(217, 2, 5);
  // 31 pixels from x = 2 touch 9 groups: bytes 0 to 8 come back, byte 9 stays as it was.
  for (int p = 0; p < 4; ++p) {
    EXPECT_EQ(m_.vga().plane_byte(p, static_cast<uint16_t>(video.drawing_page + 5 * 96 + 8)), 0x11);
    EXPECT_EQ(m_.vga().plane_byte(p, static_cast<uint16_t>(video.drawing_page + 5 * 96 + 9)), 0);
  }
}

TEST_F(SpriteTest, NumbersPastTheDirectoryDrawNothing) {
  sky::clear_video_memory();
  sky::draw_sprite(700, 10, 10);
  sky::erase_sprite(700, 10, 10);
  for (int x = 0; x < 64; ++x) EXPECT_EQ(pixel(video.drawing_page, x, 10), 0);
}

// Text: glyph n is sprite 567 + code; each glyph here is one pixel whose colour is its code.
class TextTest : public SpriteTest {
 protected:
  void SetUp() override {
    SpriteTest::SetUp();
    for (uint16_t code = 0x20; code <= 0x5E; ++code)
      define(static_cast<uint16_t>(567 + code), 1, 1, static_cast<uint8_t>(code & 0x1F));
  }
  // The code drawn at a cell (x, y), 0 when none.
  uint8_t cell(int x, int y) const { return pixel(video.drawing_page, x, y); }
};

TEST_F(TextTest, CentredLineStartsAtItsOffset) {
  const std::string t = "\xFEYOU FAILED";
  const auto r = sky::draw_text_line(reinterpret_cast<const uint8_t*>(t.c_str()), 72);
  EXPECT_FALSE(r.goes_on);
  EXPECT_EQ(r.y, 72);
  EXPECT_EQ(cell(80, 72), 'Y' & 0x1F);
  EXPECT_EQ(cell(64, 72), 0);
  EXPECT_EQ(cell(80 + 16 * 9, 72), 'D' & 0x1F);
}

TEST_F(TextTest, LineEndsAndHalfLines) {
  const uint8_t t[] = {0xFD, 'A', 0x0D, 0xFE, 'B', 0xFD, 'C', 0x00, 'X'};
  const auto r = sky::draw_text(t, 100);
  EXPECT_EQ(cell(0, 108), 'A' & 0x1F);    // after a half line of nothing
  EXPECT_EQ(cell(152, 124), 'B' & 0x1F);  // centred: (320 - 16) / 2
  EXPECT_EQ(cell(0, 132), 'C' & 0x1F);    // half a line lower
  EXPECT_EQ(r.y, 132);
  EXPECT_EQ(r.next, t + 8);
  EXPECT_EQ(cell(0, 100), 0);
}

TEST_F(TextTest, UmlautsUseTheirGlyphs) {
  const uint8_t t[] = {0x8E, 0x99, 0x9A, 0x5E, 0x00};
  sky::draw_text_line(t, 20);
  EXPECT_EQ(cell(0, 20), 0x5B & 0x1F);
  EXPECT_EQ(cell(16, 20), 0x5C & 0x1F);  // sprite 659
  EXPECT_EQ(cell(32, 20), 0x5D & 0x1F);
  EXPECT_EQ(cell(48, 20), 0x5E & 0x1F);
}

TEST_F(TextTest, FullCentredLineStartsAtZero) {
  const std::string t =
      "\xFE"
      "ABCDEFGHIJKLMNOPQRST";
  sky::draw_text_line(reinterpret_cast<const uint8_t*>(t.c_str()), 0);
  EXPECT_EQ(cell(0, 0), 'A' & 0x1F);
  EXPECT_EQ(cell(304, 0), 'T' & 0x1F);
}

}  // namespace
