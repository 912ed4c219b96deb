// Video pages and palettes: the two layouts, page flips, the split-screen
// status strip, latch copies, palette levels and fades.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "assets/assets.h"
#include "display/video.h"
#include "pc/vga.h"
#include "program_fixture.h"

namespace {

using sky::video;
namespace vga = pc::vga;

// One row per layout: the routine to run, the register values it must program and the page
// addresses it must leave behind. The tests loop over these rows, so both layouts pass the same
// checks.
struct LayoutCase {
  const char* name;
  void (*program)();
  // CRTC offset register, counted in units of two bytes under byte addressing: 40 gives 80 bytes
  // per row, 48 gives 96.
  uint8_t offset;
  // Last scan line before the display restarts at address 0. Rows are double scanned, so row 192
  // gives 192 * 2 - 1 = 383, and 399 puts the split below the 200 visible rows.
  uint16_t line_compare;
  int row_bytes;
  int split_row;  // first screen row shown from address 0
  sky::VideoState after;
};

// The page size is height times row bytes: 200 * 80 = 16000 and 192 * 96 = 18432. The play pages
// start 20352 bytes apart, which is 212 rows, so 20 spare rows separate one page from the next.
const LayoutCase kLayouts[] = {
    {"picture", sky::set_picture_layout, 40, 399, 80, 200, {200, 16000, 0, 16000, 0, 32000}},
    {"play", sky::set_play_layout, 48, 383, 96, 192, {192, 18432, 0, 23048, 2696, 43400}},
};

// Widens a 6-bit DAC level to 8 bits by repeating its top two bits at the bottom, so 0 stays 0, 32
// becomes 130 and 63 becomes 255.
uint32_t expand6(uint8_t v) { return static_cast<uint32_t>(v << 2 | v >> 4); }

class Display : public test::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    bios_mode_13h();
  }
  pc::Vga& vga() { return m().vga(); }

  // Writes value(plane, address) into all four planes for addresses from `from` up to but not
  // including `to`. The counter is 32 bits wide because a 16-bit one would wrap and never reach
  // 65536.
  void fill_planes(uint8_t (*value)(int plane, uint32_t address), uint32_t from = 0, uint32_t to = 65536) {
    for (int p = 0; p < 4; ++p) {
      for (uint32_t a = from; a < to; ++a) vga().set_plane_byte(p, static_cast<uint16_t>(a), value(p, a));
    }
  }
  // Colour c shows as its own RGB triple.
  void injective_dac() {
    // The index is written once; the DAC moves to the next colour by itself after every third data
    // write. Red holds the low six bits of c and green the top two, so 0x2A becomes (42, 0, 21)
    // and no two colours match.
    m().out(vga::kDacWriteIndexPort, 0);
    for (int c = 0; c < 256; ++c) {
      m().out(vga::kDacDataPort, static_cast<uint8_t>(c & 0x3F));
      m().out(vga::kDacDataPort, static_cast<uint8_t>(c >> 6));
      m().out(vga::kDacDataPort, static_cast<uint8_t>(0x3F - (c & 0x3F)));
    }
  }
  // Builds the pixel value expected from scan_out, with opaque alpha on top and red, green and
  // blue below. It reads the DAC at the time of the call, so the palette must not change between
  // the scan and the comparison.
  uint32_t colour(uint8_t c) {
    return 0xFF000000u | expand6(vga().dac(c, 0)) << 16 | expand6(vga().dac(c, 1)) << 8 | expand6(vga().dac(c, 2));
  }
  std::vector<uint32_t> scan() {
    std::vector<uint32_t> px(pc::Vga::kWidth * pc::Vga::kHeight);
    vga().scan_out(px.data());
    return px;
  }
  // Compares a scanned picture with memory: rows from `page`, rows from
  // `split_row` on from address 0. Reports the first few differences.
  void expect_screen(const std::vector<uint32_t>& px, uint16_t page, int row_bytes, int split_row) {
    int bad = 0;
    for (int y = 0; y < pc::Vga::kHeight && bad < 5; ++y) {
      const uint32_t row = y < split_row ? page + y * row_bytes : (y - split_row) * row_bytes;
      for (int x = 0; x < pc::Vga::kWidth && bad < 5; ++x) {
        // Four neighbouring pixels share one address, one in each plane: pixel 9 is byte 2 of its
        // row in plane 1. The cast keeps the address within the 64K of a plane.
        const uint16_t a = static_cast<uint16_t>(row + x / 4);
        if (px[y * pc::Vga::kWidth + x] != colour(vga().plane_byte(x % 4, a))) {
          ++bad;
          ADD_FAILURE() << "pixel " << x << "," << y << " does not show address " << a;
        }
      }
    }
  }
  std::array<uint8_t, 768> dac() {
    std::array<uint8_t, 768> d{};
    for (int i = 0; i < 768; ++i) d[i] = vga().dac(i / 3, i % 3);
    return d;
  }
};

// The name goes into each message because the layouts share this check. EXPECT rather than ASSERT
// lets one run report every field that differs.
void expect_video_state(const sky::VideoState& got, const sky::VideoState& want, const char* name) {
  EXPECT_EQ(got.screen_height, want.screen_height) << name;
  EXPECT_EQ(got.page_size, want.page_size) << name;
  EXPECT_EQ(got.status_base, want.status_base) << name;
  EXPECT_EQ(got.shown_page, want.shown_page) << name;
  EXPECT_EQ(got.drawing_page, want.drawing_page) << name;
  EXPECT_EQ(got.background_page, want.background_page) << name;
}

// ---------------------------------------------------------------- Layouts

TEST_F(Display, LayoutRegisterValues) {
  for (const LayoutCase& l : kLayouts) {
    SCOPED_TRACE(l.name);
    start(pc::MachineConfig{});
    bios_mode_13h();
    // Line compare bit 8 is already set by the mode; clear it so that the
    // layout has to set it.
    m().out(vga::kCrtcIndexPort, vga::crtc::kOverflow);
    // 0x0F has bit 4 clear, which is line compare bit 8. The layout must turn it into 0x1F,
    // setting that bit and keeping the other four.
    m().out(vga::kCrtcDataPort, 0x0F);
    l.program();
    EXPECT_EQ(vga().sequencer(vga::seq::kMemoryMode), 0x06);     // chain-4 off, the rest as the mode left it
    EXPECT_EQ(vga().crtc(vga::crtc::kUnderlineLocation), 0x00);  // double-word addressing off
    EXPECT_EQ(vga().crtc(vga::crtc::kModeControl), 0xE3);        // byte addressing
    EXPECT_EQ(vga().crtc(vga::crtc::kOffset), l.offset);
    // Only the low eight bits fit in this register: 399 is 0x18F and leaves 0x8F, 383 is 0x17F and
    // leaves 0x7F. Bit 8 is checked in the overflow register and bit 9 in the maximum scan line
    // register.
    EXPECT_EQ(vga().crtc(vga::crtc::kLineCompare), l.line_compare & 0xFF);
    EXPECT_EQ(vga().crtc(vga::crtc::kOverflow), 0x1F);
    EXPECT_EQ(vga().crtc(vga::crtc::kMaxScanLine), 0x01);  // line compare bit 9 clear, double scan kept
    EXPECT_EQ(vga().line_compare(), l.line_compare);
    EXPECT_EQ(vga().attribute(vga::attr::kModeControl), 0x61);  // pixel panning reset below the split
    EXPECT_EQ(m().in(vga::kAttrAddressPort), 0x20);             // palette address source on
    EXPECT_EQ(vga().graphics(vga::gc::kMode) & 3, 0);
    EXPECT_EQ(vga().sequencer(vga::seq::kMapMask), 0x0F);
  }
}

TEST_F(Display, LayoutPagesAfterTheFinalFlip) {
  for (const LayoutCase& l : kLayouts) {
    SCOPED_TRACE(l.name);
    start(pc::MachineConfig{});
    bios_mode_13h();
    l.program();
    // Page 1 shown, page 0 drawing, page 2 background.
    expect_video_state(video, l.after, l.name);
    // The start address register changes as soon as it is written, but the display works from a
    // latched copy. That copy is only compared after a retrace has passed.
    EXPECT_EQ(vga().start_address(), l.after.shown_page);
    sky::wait_vsync();
    EXPECT_EQ(vga().latched_start_address(), l.after.shown_page);
  }
}

// Runs the second layout on top of the first instead of straight from mode 13h, so any register or
// page value left over from the picture layout would show up here.
TEST_F(Display, PlayLayoutAfterThePictureLayout) {
  sky::set_picture_layout();
  sky::set_play_layout();
  expect_video_state(video, kLayouts[1].after, "play");
  EXPECT_EQ(vga().crtc(vga::crtc::kOffset), 48);
  EXPECT_EQ(vga().line_compare(), 383);
  EXPECT_EQ(vga().attribute(vga::attr::kModeControl), 0x61);
}

TEST_F(Display, LayoutLeavesTheScreenBlackAndCleared) {
  for (const LayoutCase& l : kLayouts) {
    SCOPED_TRACE(l.name);
    start(pc::MachineConfig{});
    bios_mode_13h();
    // Puts non-zero bytes nearly everywhere in all planes, hidden areas included, so the zeros
    // checked below must come from the layout itself.
    fill_planes([](int p, uint32_t a) { return static_cast<uint8_t>(a + p + 1); });
    l.program();
    for (int c = 0; c < 256; ++c) {
      for (int k = 0; k < 3; ++k) ASSERT_EQ(vga().dac(c, k), 0) << "colour " << c;
    }
    for (int p = 0; p < 4; ++p) {
      for (uint32_t a = 0; a < 65536; ++a) ASSERT_EQ(vga().plane_byte(p, static_cast<uint16_t>(a)), 0);
    }
  }
}

// ---------------------------------------------------------------- Page flips

TEST_F(Display, FlipSwapsThePagesAndWritesTheStartAddress) {
  sky::set_play_layout();
  // Four flips bring each of the two pages on screen twice and return the roles to where they
  // began. The background page takes no part in the swap.
  for (int i = 0; i < 4; ++i) {
    const uint16_t shown = video.shown_page;
    const uint16_t drawing = video.drawing_page;
    const uint16_t latched = vga().latched_start_address();
    sky::flip_pages();
    EXPECT_EQ(video.shown_page, drawing);
    EXPECT_EQ(video.drawing_page, shown);
    EXPECT_EQ(video.background_page, 43400);
    EXPECT_EQ(vga().start_address(), drawing);
    // The monitor takes the new page at the next retrace.
    EXPECT_EQ(vga().latched_start_address(), latched);
    sky::wait_vsync();
    EXPECT_EQ(vga().latched_start_address(), drawing);
  }
}

// A flip requested inside a retrace has to wait until that retrace is over before it writes. The
// frame count must not move, which shows that it returned before the next retrace began and that
// the old page is still latched.
TEST_F(Display, FlipDuringTheRetraceWritesAfterItsEnd) {
  sky::set_play_layout();
  sky::wait_retrace_start();
  const int64_t frame = m().frames();
  const uint16_t latched = vga().latched_start_address();
  sky::flip_pages();
  EXPECT_FALSE(m().in_retrace());
  EXPECT_EQ(m().frames(), frame);
  EXPECT_EQ(vga().latched_start_address(), latched);
}

TEST_F(Display, ScreenShowsTheShownPageAndTheStatusStripFromAddressZero) {
  for (const LayoutCase& l : kLayouts) {
    SCOPED_TRACE(l.name);
    start(pc::MachineConfig{});
    bios_mode_13h();
    l.program();
    // The layout leaves the palette black and the memory clear, so colours and pattern have to be
    // loaded after it.
    injective_dac();
    // a * 3 alone would repeat every 256 addresses; a / 256 shifts each block, so address 0 gives
    // 0 and address 256 gives 1 in plane 0. The p * 64 term tells the planes apart.
    fill_planes([](int p, uint32_t a) { return static_cast<uint8_t>(a * 3 + a / 256 + p * 64); });
    // The second pass scans after a flip, so both pages are seen on screen while the strip still
    // comes from address 0.
    for (int phase = 0; phase < 2; ++phase) {
      sky::wait_vsync();
      expect_screen(scan(), video.shown_page, l.row_bytes, l.split_row);
      sky::flip_pages();
    }
  }
}

TEST_F(Display, StatusStripChangesOnScreenAtOnce) {
  sky::set_play_layout();
  injective_dac();
  sky::wait_vsync();
  const int64_t frame = m().frames();
  // Row 193, pixels 8 to 11: address 96 + 2 of the status strip.
  sky::set_map_mask(0x0F);
  // With all four planes enabled, one byte written by the CPU colours four pixels. Address 98 is
  // 96 + 2, the third byte of the strip's second row, hence x 8 to 11.
  m().poke(sky::kVideoSegment, 98, 0x2A);
  const auto px = scan();
  // No retrace may pass between the write and the scan; otherwise the test would not show that the
  // strip changes without a flip.
  EXPECT_EQ(m().frames(), frame);
  for (int x = 8; x < 12; ++x) EXPECT_EQ(px[193 * 320 + x], colour(0x2A)) << x;
  // The neighbours to the left and one row up must keep colour 0, which this palette shows as blue
  // rather than black.
  EXPECT_EQ(px[193 * 320 + 7], colour(0));
  EXPECT_EQ(px[192 * 320 + 8], colour(0));
  // The same address in the paged area is not on screen.
  EXPECT_EQ(px[1 * 320 + 8], colour(0));
}

// ---------------------------------------------------------------- Latch copies

class Copies : public Display {
 protected:
  void SetUp() override {
    Display::SetUp();
    sky::set_play_layout();
    // The background page and the margins around it hold a pattern, the
    // drawing page is clear.
    fill_planes(pattern, video.background_page - 8 * sky::kRowStride, 65536);
  }
  // Ranges from 1 to 254 and is never 0, so a copied byte can't be mistaken for the cleared
  // drawing page. The period of 251 is no multiple of the 96-byte row, so a copy shifted by a row
  // is noticed.
  static uint8_t pattern(int p, uint32_t a) { return static_cast<uint8_t>(a % 251 + 1 + p); }
  // The offset is signed so that tests can look at the margin before the page; -1 is the byte just
  // in front of it.
  uint8_t drawing(int p, int32_t offset) {
    return vga().plane_byte(p, static_cast<uint16_t>(video.drawing_page + offset));
  }
  uint8_t background(int p, int32_t offset) {
    return vga().plane_byte(p, static_cast<uint16_t>(video.background_page + offset));
  }
};

// Latches move four pixels at a time, so a rectangle widens to whole bytes, from x / 4 to (x +
// width - 1) / 4, both rounded down. For x 2 and width 31 that is bytes 0 to 8; for x -3 and width
// 4 it is -1 to 0.
TEST_F(Copies, RestoreRectCopiesEveryFourPixelGroupItTouches) {
  struct Case {
    int16_t x, y;
    uint16_t width, height;
    int first_byte, last_byte;  // byte columns copied in each row, relative to the row
  };
  const Case cases[] = {
      {1, 0, 4, 1, 0, 1},                               // x 1 to 4: the groups of x 0 to 7
      {-3, 1, 4, 1, -1, 0},                             // one group left of x 0: hidden byte 95 of row 0
      {-4, 2, 4, 1, -1, -1},      {2, 3, 31, 5, 0, 8},  // the 31-pixel-wide erase: 9 bytes per row
      {0, 10, 4, 1, 0, 0},        {3, 10, 1, 2, 0, 0},      {3, 12, 2, 1, 0, 1},
      {4, 12, 1, 1, 1, 1},        {317, 20, 8, 3, 79, 81},   // into the hidden bytes on the right
      {-64, 30, 16, 2, -16, -13}, {100, -5, 16, 3, 25, 28},  // rows above the page, in its margin
  };
  for (const Case& c : cases) {
    SetUp();  // a fresh machine for each case
    sky::restore_rect(c.x, c.y, c.width, c.height);
    int bad = 0;
    // The window reaches two rows and eight bytes beyond the rectangle on each side, which catches
    // copies that are too large as well as too small.
    for (int row = c.y - 2; row < c.y + c.height + 2; ++row) {
      for (int b = c.first_byte - 8; b <= c.last_byte + 8; ++b) {
        const bool inside = row >= c.y && row < c.y + c.height && b >= c.first_byte && b <= c.last_byte;
        const int32_t offset = row * sky::kRowStride + b;
        for (int p = 0; p < 4; ++p) {
          const uint8_t want = inside ? background(p, offset) : 0;
          // `bad` rises on every mismatch, but only the first five of a case are reported.
          if (drawing(p, offset) != want && bad++ < 5) {
            ADD_FAILURE() << "restore_rect(" << c.x << "," << c.y << "," << c.width << "," << c.height << "): row "
                          << row << " byte " << b << " plane " << p << (inside ? " not copied" : " copied");
          }
        }
      }
    }
    // Left in write mode 1, the card would store latch contents instead of the CPU's data on later
    // writes.
    EXPECT_EQ(vga().graphics(vga::gc::kMode) & 3, 0) << "write mode 0 again";
  }
}

TEST_F(Copies, RestoreBackgroundCopiesTheWholePageAndNothingElse) {
  sky::restore_background();
  for (int32_t offset = -200; offset < 192 * 96 + 200; ++offset) {
    // A row shows 320 / 4 = 80 of its 96 bytes. The 16 hidden ones must stay clear, unlike in
    // save_background, which is expected to copy every byte of the page.
    const bool visible = offset >= 0 && offset < 192 * 96 && offset % 96 < 80;
    for (int p = 0; p < 4; ++p) {
      ASSERT_EQ(drawing(p, offset), visible ? background(p, offset) : 0) << "offset " << offset << " plane " << p;
    }
  }
}

TEST_F(Copies, SaveBackgroundCopiesPageSizeBytesToTheBackgroundPage) {
  Display::SetUp();  // a fresh machine without the pattern
  sky::set_play_layout();
  // Fills 10 bytes past the end of the page. The background byte at page_size can then only be 0
  // if the copy stopped in time, since its source is not zero.
  fill_planes([](int p, uint32_t a) { return static_cast<uint8_t>(a * 7 + p + 1); }, video.drawing_page,
              video.drawing_page + video.page_size + 10);
  sky::save_background();
  for (int32_t i = 0; i < video.page_size; ++i) {
    for (int p = 0; p < 4; ++p) ASSERT_EQ(background(p, i), drawing(p, i)) << i;
  }
  for (int p = 0; p < 4; ++p) EXPECT_EQ(background(p, video.page_size), 0);
  EXPECT_EQ(vga().graphics(vga::gc::kMode) & 3, 0);
}

TEST_F(Display, ClearVideoMemoryZeroesAllPlanesWhateverTheMapMask) {
  sky::set_play_layout();
  fill_planes([](int, uint32_t) { return static_cast<uint8_t>(0xAA); });
  // With only plane 0 enabled, a clear that relied on the current mask would leave 0xAA in the
  // other three planes.
  sky::set_map_mask(0x01);
  sky::clear_video_memory();
  for (int p = 0; p < 4; ++p) {
    for (uint32_t a = 0; a < 65536; ++a) ASSERT_EQ(vga().plane_byte(p, static_cast<uint16_t>(a)), 0) << p << " " << a;
  }
  EXPECT_EQ(vga().sequencer(vga::seq::kMapMask), 0x0F);
}

// ---------------------------------------------------------------- Palette

TEST_F(Display, PaletteLevelsScaleBaseColoursZeroTo216) {
  sky::set_play_layout();
  // 37 is odd, so the values run through all 64 DAC levels before they repeat.
  for (int i = 0; i < 768; ++i) sky::base_palette[i] = static_cast<uint8_t>((i * 37 + 5) % 64);
  struct Case {
    uint16_t level;
    int (*scale)(int);
  };
  // The level is a fraction of 256 and the result rounds down: at 128 a 63 becomes 31, and at 4
  // every 6-bit value becomes 0.
  const Case cases[] = {
      {256, [](int v) { return v; }},
      {0, [](int) { return 0; }},
      {128, [](int v) { return v / 2; }},
      {4, [](int v) { return v / 64; }},
  };
  for (const Case& c : cases) {
    const int64_t frame = m().frames();
    sky::set_palette_level(c.level);
    EXPECT_EQ(m().frames(), frame + 1) << "one retrace per level";
    for (int colour = 0; colour < 256; ++colour) {
      for (int k = 0; k < 3; ++k) {
        // Colours 217 to 255 must stay black even at full level, although base_palette holds
        // values for them too.
        const int want = colour < 217 ? c.scale(sky::base_palette[colour * 3 + k]) : 0;
        ASSERT_EQ(vga().dac(colour, k), want) << "level " << c.level << " colour " << colour;
      }
    }
  }
}

TEST_F(Display, GamePaletteRepeatsInColours128To255) {
  sky::set_play_layout();
  const auto dac_before = dac();
  sky::load_game_palette();
  // 384 bytes are 128 colours of three components, so entry 384 + i is the same component 128
  // colours further up.
  for (int i = 0; i < 384; ++i) {
    EXPECT_EQ(sky::base_palette[i], assets::game_palette.data[i]) << i;
    EXPECT_EQ(sky::base_palette[384 + i], sky::base_palette[i]) << i;
  }
  EXPECT_EQ(dac(), dac_before) << "the DAC is not touched";
}

TEST_F(Display, FadesTake65FramesAndBlankTakes8) {
  sky::set_play_layout();
  for (int i = 0; i < 768; ++i) sky::base_palette[i] = 63;
  std::vector<uint8_t> seen;
  // Records the red level of colour 5 at every retrace. The hook stays installed for the rest of
  // the test, so `seen` is cleared before the second fade.
  host.each_retrace = [&](pc::Machine& mm, int64_t) { seen.push_back(mm.vga().dac(5, 0)); };

  int64_t frame = m().frames();
  sky::fade_in();
  EXPECT_EQ(m().frames() - frame, 65);
  ASSERT_EQ(seen.size(), 65u);
  EXPECT_EQ(seen[1], 0) << "starts from black";
  // The level may hold for several frames but must never step back. Comparison starts from sample
  // 1; sample 0 is not checked.
  for (size_t i = 2; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);
  for (int c = 0; c < 256; ++c) EXPECT_EQ(vga().dac(c, 1), c < 217 ? 63 : 0) << c;

  seen.clear();
  frame = m().frames();
  sky::fade_out();
  EXPECT_EQ(m().frames() - frame, 65);
  ASSERT_EQ(seen.size(), 65u);
  EXPECT_EQ(seen[1], 63) << "starts from full brightness";
  for (size_t i = 2; i < seen.size(); ++i) EXPECT_LE(seen[i], seen[i - 1]);
  for (int c = 0; c < 256; ++c) EXPECT_EQ(vga().dac(c, 1), 0) << c;

  // The fade has left the DAC black, so full brightness is restored to give blank_palette
  // something to clear. The frame count is read afterwards because setting a level takes a retrace
  // itself.
  sky::set_palette_level(256);
  frame = m().frames();
  sky::blank_palette();
  EXPECT_EQ(m().frames() - frame, 8);
  for (int c = 0; c < 256; ++c) {
    for (int k = 0; k < 3; ++k) ASSERT_EQ(vga().dac(c, k), 0) << c;
  }
}

TEST_F(Display, WaitVsyncReturnsAtTheStartOfTheNextRetrace) {
  // From the second pass on, the call starts inside the retrace where the previous one returned,
  // and must still advance exactly one frame.
  for (int i = 0; i < 3; ++i) {
    const int64_t frame = m().frames();
    sky::wait_vsync();
    EXPECT_EQ(m().frames(), frame + 1);
    EXPECT_TRUE(m().in_retrace());
  }
  // Called inside a retrace it waits for the next one, not the current one.
  sky::wait_retrace_start();
  const int64_t frame = m().frames();
  sky::wait_vsync();
  EXPECT_EQ(m().frames(), frame + 1);
}

}  // namespace
