// The emulated PC: VGA, retrace timing, interval timer, keyboard controller,
// BIOS and DOS services, game port.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <numeric>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "pc/bios.h"
#include "pc/dos.h"
#include "pc/machine.h"

namespace {

namespace fs = std::filesystem;
using pc::Machine;
using pc::Nanos;

// Loading AX with a byte leaves AH at 0. Bit 7 of `mode` passes through to the BIOS, which is how
// 0x93 asks for mode 0x13 with the memory kept.
void set_bios_mode(Machine& m, uint8_t mode) {
  pc::Regs r;
  r.ax = mode;  // AH 0: set mode
  m.intr(0x10, r);
}

// Works for the register sets whose data port follows the index port: sequencer at 0x3C4, graphics
// controller at 0x3CE, CRTC at 0x3D4. The attribute controller takes index and data at the same
// port, so it needs other code.
void write_reg(Machine& m, uint16_t index_port, uint8_t index, uint8_t value) {
  m.out(index_port, index);
  m.out(static_cast<uint16_t>(index_port + 1), value);
}

uint8_t read_reg(Machine& m, uint16_t index_port, uint8_t index) {
  m.out(index_port, index);
  return m.in(static_cast<uint16_t>(index_port + 1));
}

// Mode 0x13, then the four planes unchained as the program uses them.
void unchained_mode(Machine& m) {
  // The mode set must come first, as it loads these registers itself. Clearing sequencer 4 bit 3
  // ends chain-4 for the CPU; clearing CRTC 0x14 bit 6 and setting 0x17 bit 6 makes the display
  // count in bytes, so both sides agree on addresses.
  set_bios_mode(m, 0x13);
  write_reg(m, 0x3C4, 4, static_cast<uint8_t>(read_reg(m, 0x3C4, 4) & ~0x08));
  write_reg(m, 0x3D4, 0x14, static_cast<uint8_t>(read_reg(m, 0x3D4, 0x14) & ~0x40));
  write_reg(m, 0x3D4, 0x17, static_cast<uint8_t>(read_reg(m, 0x3D4, 0x17) | 0x40));
}

void set_write_mode(Machine& m, uint8_t mode) {
  // Replaces the low two bits and keeps the rest. `mode` is not masked, so it must be 0 to 3.
  write_reg(m, 0x3CE, 5, static_cast<uint8_t>((read_reg(m, 0x3CE, 5) & ~0x03) | mode));
}

// Runs machine time on to just after the start of the next retrace.
void run_to_next_retrace(Machine& m) {
  // The frame count steps when a retrace starts, and idle() moves machine time on, so the loop
  // ends at the next step even when called during a retrace.
  const int64_t f = m.frames();
  while (m.frames() == f) m.idle();
}

// Repeats the top two bits at the bottom so that the full range is used: 0 stays 0, 32 becomes 130
// and 63 becomes 255. The input must be at most 63.
uint32_t expand6(uint8_t v) { return static_cast<uint32_t>(v << 2 | v >> 4); }

// ---------------------------------------------------------------- VGA memory

class VgaMemory : public ::testing::Test {
 protected:
  void SetUp() override { unchained_mode(m); }
  Machine m;
};

TEST_F(VgaMemory, MapMaskSelectsThePlanesWrittenInWriteMode0) {
  struct Case {
    uint8_t mask;
    std::array<uint8_t, 4> expected;
  };
  // Bit p of the mask lets the write into plane p; the other planes keep their 0x11. Mask 0x05,
  // for example, changes planes 0 and 2.
  const Case cases[] = {
      {0x0F, {0x5A, 0x5A, 0x5A, 0x5A}}, {0x01, {0x5A, 0x11, 0x11, 0x11}}, {0x05, {0x5A, 0x11, 0x5A, 0x11}},
      {0x0A, {0x11, 0x5A, 0x11, 0x5A}}, {0x08, {0x11, 0x11, 0x11, 0x5A}}, {0x00, {0x11, 0x11, 0x11, 0x11}},
  };
  for (const Case& c : cases) {
    // Earlier cases leave 0x5A behind, so every plane is put back before the next mask.
    for (int p = 0; p < 4; ++p) m.vga().set_plane_byte(p, 1234, 0x11);
    write_reg(m, 0x3C4, 2, c.mask);
    m.poke(0xA000, 1234, 0x5A);
    for (int p = 0; p < 4; ++p) {
      EXPECT_EQ(m.vga().plane_byte(p, 1234), c.expected[p]) << "mask " << int(c.mask) << " plane " << p;
    }
    // Unchained: the neighbouring addresses are other pixel groups, untouched.
    EXPECT_EQ(m.vga().plane_byte(0, 1233), 0);
    EXPECT_EQ(m.vga().plane_byte(0, 1235), 0);
  }
}

TEST_F(VgaMemory, UnchainedAddressesAreTheSameOffsetInEveryPlane) {
  write_reg(m, 0x3C4, 2, 0x0F);
  // With chain-4 still on, addresses 0 to 3 would each go to a different plane. The list also has
  // both ends of the 64 KiB window.
  for (uint32_t a : {0u, 1u, 2u, 3u, 4u, 80u, 18431u, 65535u}) {
    m.poke(0xA000, static_cast<uint16_t>(a), static_cast<uint8_t>(a * 7 + 1));
  }
  for (uint32_t a : {0u, 1u, 2u, 3u, 4u, 80u, 18431u, 65535u}) {
    for (int p = 0; p < 4; ++p) {
      EXPECT_EQ(m.vga().plane_byte(p, static_cast<uint16_t>(a)), static_cast<uint8_t>(a * 7 + 1)) << a;
    }
  }
}

TEST_F(VgaMemory, ReadsComeFromTheReadMapSelectPlane) {
  // Each plane gets a different byte, so the value read tells which plane it came from.
  for (int p = 0; p < 4; ++p) m.vga().set_plane_byte(p, 500, static_cast<uint8_t>(0x10 + p));
  for (uint8_t p = 0; p < 4; ++p) {
    write_reg(m, 0x3CE, 4, p);
    EXPECT_EQ(m.peek(0xA000, 500), 0x10 + p);
  }
}

TEST_F(VgaMemory, WriteMode1StoresTheLatchesOfTheLastRead) {
  for (int p = 0; p < 4; ++p) {
    // Different bytes per plane at the source show that each latch goes back to its own plane;
    // 0x33 marks memory that has not been written.
    m.vga().set_plane_byte(p, 100, static_cast<uint8_t>(0xA0 + p));
    m.vga().set_plane_byte(p, 200, 0x33);
    m.vga().set_plane_byte(p, 300, 0x33);
  }
  set_write_mode(m, 1);
  write_reg(m, 0x3C4, 2, 0x0F);
  m.peek(0xA000, 100);        // loads all four latches
  m.poke(0xA000, 200, 0x00);  // the CPU byte is ignored
  for (int p = 0; p < 4; ++p) EXPECT_EQ(m.vga().plane_byte(p, 200), 0xA0 + p);

  // The map mask still applies.
  write_reg(m, 0x3C4, 2, 0x06);
  // No read came in between, so the latches still hold address 100. Mask 0x06 lets only planes 1
  // and 2 take them, and 0xFF must appear nowhere.
  m.poke(0xA000, 300, 0xFF);
  EXPECT_EQ(m.vga().plane_byte(0, 300), 0x33);
  EXPECT_EQ(m.vga().plane_byte(1, 300), 0xA1);
  EXPECT_EQ(m.vga().plane_byte(2, 300), 0xA2);
  EXPECT_EQ(m.vga().plane_byte(3, 300), 0x33);

  // Back in write mode 0 the CPU byte is written again.
  set_write_mode(m, 0);
  // The mask was left at 0x06 above and would keep planes 0 and 3 from the write.
  write_reg(m, 0x3C4, 2, 0x0F);
  m.poke(0xA000, 300, 0x44);
  for (int p = 0; p < 4; ++p) EXPECT_EQ(m.vga().plane_byte(p, 300), 0x44);
}

// ---------------------------------------------------------------- VGA registers

TEST(VgaRegisters, CrtcIndexAndDataPorts) {
  Machine m;
  set_bios_mode(m, 0x13);
  for (uint8_t index : {0x07, 0x09, 0x0C, 0x0D, 0x13, 0x14, 0x17, 0x18}) {
    // A different value for each index, so a write that reached the wrong register would not read
    // back as expected.
    const uint8_t value = static_cast<uint8_t>(index * 11 + 3);
    write_reg(m, 0x3D4, index, value);
    EXPECT_EQ(m.in(0x3D4), index);
    EXPECT_EQ(m.in(0x3D5), value);
    EXPECT_EQ(m.vga().crtc(index), value);
  }
  write_reg(m, 0x3D4, 0x0C, 0x5A);
  write_reg(m, 0x3D4, 0x0D, 0x08);
  EXPECT_EQ(m.vga().start_address(), 0x5A08);
}

// A host may skip the scan-out while changes() stands still: so whatever alters
// the picture moves it. Random writes, reads and retraces over the ports and
// memory the picture comes from; a step after which the picture differs must
// have moved the count.
TEST(VgaRegisters, ChangesMoveWithEverythingThePictureShows) {
  Machine m;
  set_bios_mode(m, 0x13);
  constexpr uint16_t kPorts[] = {0x3C0, 0x3C4, 0x3C5, 0x3CE, 0x3CF, 0x3D4, 0x3D5, 0x3C8, 0x3C9, 0x3C7};
  // `last` holds the newest distinct picture and `now` the one being tested; both are allocated
  // once for all 20,000 steps.
  std::vector<uint32_t> last(pc::Vga::kWidth * pc::Vga::kHeight), now(last.size());
  m.vga().scan_out(last.data());
  uint32_t x = 12345;
  // A small linear generator with a fixed start, so a failing step can be repeated. The low 8 bits
  // are dropped because in such a generator they repeat after short cycles.
  auto next = [&x] { return x = x * 1103515245u + 12345u, x >> 8; };
  int pictures = 0;
  for (int step = 0; step < 20000; ++step) {
    const uint64_t before = m.vga().changes();
    switch (next() % 5) {
      case 0:
        m.poke(0xA000, static_cast<uint16_t>(next()), static_cast<uint8_t>(next()));
        break;
      case 1:
        m.out(kPorts[next() % std::size(kPorts)], static_cast<uint8_t>(next()));
        break;
      case 2:
        m.in(kPorts[next() % std::size(kPorts)]);
        // Reading input status puts the attribute flip-flop back to index, so later writes to
        // 0x3C0 arrive in both states.
        m.in(0x3DA);
        break;
      case 3:
        m.peek(0xA000, static_cast<uint16_t>(next()));
        break;
      default:
        m.vga().latch_start_address();
        break;
    }
    m.vga().scan_out(now.data());
    // The rule runs one way: the count may move without a visible change, but the picture may not
    // change without the count moving.
    if (now == last) continue;
    ASSERT_NE(m.vga().changes(), before) << "the picture changed at step " << step << " and changes() did not";
    last.swap(now);
    ++pictures;
  }
  // Guards against a sequence that hardly ever alters the picture and so would test nothing.
  EXPECT_GT(pictures, 100);
  // Reads alone leave it standing.
  const uint64_t before = m.vga().changes();
  for (uint16_t port : kPorts) m.in(port);
  m.peek(0xA000, 100);
  m.vga().latch_start_address();
  EXPECT_EQ(m.vga().changes(), before);
}

TEST(VgaRegisters, LineCompareTakesBits8And9FromOverflowAndMaximumScanLine) {
  Machine m;
  set_bios_mode(m, 0x13);
  write_reg(m, 0x3D4, 0x18, 0x7F);
  // Bit 4 of register 7 is bit 8 of the line and bit 6 of register 9 is bit 9. So 0x7F becomes
  // 0x17F here, 0x37F once both are set, and 0x27F with only the upper one.
  write_reg(m, 0x3D4, 0x07, 0x10);
  write_reg(m, 0x3D4, 0x09, 0x01);
  EXPECT_EQ(m.vga().line_compare(), 0x17F);
  write_reg(m, 0x3D4, 0x09, 0x41);
  EXPECT_EQ(m.vga().line_compare(), 0x37F);
  write_reg(m, 0x3D4, 0x07, 0x00);
  EXPECT_EQ(m.vga().line_compare(), 0x27F);
}

TEST(VgaRegisters, ReadingInputStatusResetsTheAttributeFlipFlop) {
  Machine m;
  set_bios_mode(m, 0x13);
  // Puts the flip-flop in a known state, index, before the first write.
  m.in(0x3DA);
  // Index then data.
  m.out(0x3C0, 0x10);
  // Reading the data back does not turn the flip-flop: the write that follows is still taken as
  // data for register 0x10.
  EXPECT_EQ(m.in(0x3C1), 0x41);
  m.out(0x3C0, 0x61);
  EXPECT_EQ(m.vga().attribute(0x10), 0x61);
  EXPECT_FALSE(m.vga().attribute_flip_flop_data());

  // An index write leaves the flip-flop at data; reading 0x3DA puts it back
  // to index, so the next byte selects a register instead of writing one.
  m.out(0x3C0, 0x10);
  EXPECT_TRUE(m.vga().attribute_flip_flop_data());
  m.in(0x3DA);
  EXPECT_FALSE(m.vga().attribute_flip_flop_data());
  m.out(0x3C0, 0x12);
  // Had the flip-flop stayed at data, 0x12 would now be in register 0x10 in place of 0x61.
  EXPECT_EQ(m.vga().attribute(0x10), 0x61);
  m.out(0x3C0, 0x0C);
  EXPECT_EQ(m.vga().attribute(0x12), 0x0C);
}

TEST(VgaRegisters, DacWriteIndexAdvancesEveryThreeBytesAndKeepsSixBits) {
  Machine m;
  set_bios_mode(m, 0x13);
  m.out(0x3C8, 254);
  // Nine bytes fill three colours, 254, 255 and then 0. Each is cut to six bits: 0x40 becomes 0,
  // 0xFF becomes 0x3F and 0x87 becomes 7.
  const uint8_t bytes[] = {1, 2, 3, 0x3F, 0x40, 0xFF, 0x80 | 7, 8, 9};
  for (uint8_t b : bytes) m.out(0x3C9, b);
  EXPECT_EQ(m.vga().dac(254, 0), 1);
  EXPECT_EQ(m.vga().dac(254, 1), 2);
  EXPECT_EQ(m.vga().dac(254, 2), 3);
  EXPECT_EQ(m.vga().dac(255, 0), 0x3F);
  EXPECT_EQ(m.vga().dac(255, 1), 0x00);
  EXPECT_EQ(m.vga().dac(255, 2), 0x3F);
  // Past colour 255 the index wraps to colour 0.
  EXPECT_EQ(m.vga().dac(0, 0), 7);
  EXPECT_EQ(m.vga().dac(0, 1), 8);
  EXPECT_EQ(m.vga().dac(0, 2), 9);

  // A new index restarts at the red component.
  m.out(0x3C8, 10);
  m.out(0x3C9, 21);
  m.out(0x3C8, 11);
  m.out(0x3C9, 22);
  m.out(0x3C9, 23);
  m.out(0x3C9, 24);
  // Colour 10 got only its red byte before the index moved on, and that byte is stored already:
  // components do not wait for a full triple.
  EXPECT_EQ(m.vga().dac(10, 0), 21);
  EXPECT_EQ(m.vga().dac(11, 0), 22);
  EXPECT_EQ(m.vga().dac(11, 1), 23);
  EXPECT_EQ(m.vga().dac(11, 2), 24);

  // Read back through the read index.
  m.out(0x3C7, 11);
  EXPECT_EQ(m.in(0x3C9), 22);
  EXPECT_EQ(m.in(0x3C9), 23);
  EXPECT_EQ(m.in(0x3C9), 24);
}

// ---------------------------------------------------------------- Scan-out

// Unchained mode with rows of `offset` * 2 bytes, an injective palette and a
// memory pattern in which every byte address and plane gives its own colour.
class ScanOut : public ::testing::Test {
 protected:
  void SetUp() override {
    unchained_mode(m);
    // Rows are 48 * 2 = 96 bytes, 16 more than the 80 that are visible, so mistaking the visible
    // width for the row length shifts the picture.
    write_reg(m, 0x3D4, 0x13, 48);
    m.out(0x3C8, 0);
    // Red holds the low six bits of the colour number and green the top two, so no two colours
    // look alike: 130 gives red 2, green 2, blue 61.
    for (int c = 0; c < 256; ++c) {
      m.out(0x3C9, static_cast<uint8_t>(c & 0x3F));
      m.out(0x3C9, static_cast<uint8_t>(c >> 6));
      m.out(0x3C9, static_cast<uint8_t>(0x3F - (c & 0x3F)));
    }
    for (int p = 0; p < 4; ++p) {
      for (uint32_t a = 0; a < 65536; ++a) m.vga().set_plane_byte(p, static_cast<uint16_t>(a), byte_at(p, a));
    }
  }
  static uint8_t byte_at(int plane, uint32_t address) {
    // Planes differ by 64 at the same address. The division by 251 breaks the repetition every 256
    // bytes: address 0 gives 0 while address 256 gives 1, so a picture off by 256 bytes is
    // noticed.
    return static_cast<uint8_t>(address * 5 + address / 251 + plane * 64);
  }
  uint32_t colour(uint8_t c) const {
    // Expected pixel: opaque alpha on top, then red, green and blue, taken from the DAC as it
    // stands now.
    return 0xFF000000u | expand6(m.vga().dac(c, 0)) << 16 | expand6(m.vga().dac(c, 1)) << 8 |
           expand6(m.vga().dac(c, 2));
  }
  std::vector<uint32_t> scan() const {
    std::vector<uint32_t> px(pc::Vga::kWidth * pc::Vga::kHeight);
    m.vga().scan_out(px.data());
    return px;
  }
  // High and low byte go to two registers. The picture moves only when the pair is latched, so
  // tests run to the next retrace before they look.
  void set_start(uint16_t a) {
    write_reg(m, 0x3D4, 0x0C, static_cast<uint8_t>(a >> 8));
    write_reg(m, 0x3D4, 0x0D, static_cast<uint8_t>(a));
  }
  // Rows below `split_row` start again at address 0.
  void expect_picture(const std::vector<uint32_t>& px, uint16_t start, int row_bytes, int split_row) const {
    // Stops after five wrong pixels; a shifted picture would otherwise report all 64,000.
    int bad = 0;
    for (int y = 0; y < pc::Vga::kHeight && bad < 5; ++y) {
      // With start 2696, 96-byte rows and a split at 192, row 10 begins at address 3656 and row
      // 195 at 288. A split_row of 200 means no split.
      const uint32_t row = y < split_row ? start + y * row_bytes : (y - split_row) * row_bytes;
      for (int x = 0; x < pc::Vga::kWidth && bad < 5; ++x) {
        // Four pixels share an address, one per plane: pixel 5 is plane 1 at the row's second
        // byte. The mask wraps addresses at 64 KiB, as the display does.
        const uint32_t a = (row + x / 4) & 0xFFFF;
        const uint32_t want = colour(byte_at(x % 4, a));
        if (px[y * pc::Vga::kWidth + x] != want) {
          ++bad;
          ADD_FAILURE() << "pixel " << x << "," << y << " is not address " << a << " plane " << x % 4;
        }
      }
    }
  }
  Machine m;
};

TEST_F(ScanOut, DacColoursExpandFromSixToEightBits) {
  // The first four pixels are the four planes at address 0, so they show colours 1 to 4, which are
  // reloaded below.
  m.vga().set_plane_byte(0, 0, 1);
  m.vga().set_plane_byte(1, 0, 2);
  m.vga().set_plane_byte(2, 0, 3);
  m.vga().set_plane_byte(3, 0, 4);
  m.out(0x3C8, 1);
  const uint8_t dac[] = {63, 0, 32, 1, 16, 62, 0, 0, 0, 63, 63, 63};
  for (uint8_t v : dac) m.out(0x3C9, v);
  const auto px = scan();
  // 63, 0 and 32 expand to 0xFF, 0x00 and 0x82. For the next pixel 1, 16 and 62 give 0x04, 0x41
  // and 0xFB.
  EXPECT_EQ(px[0], 0xFFFF0082u);
  EXPECT_EQ(px[1], 0xFF0441FBu);
  EXPECT_EQ(px[2], 0xFF000000u);
  EXPECT_EQ(px[3], 0xFFFFFFFFu);
}

TEST_F(ScanOut, RowsAreOffsetTimesTwoBytesAndEachByteIsFourPixels) {
  for (int offset : {40, 48}) {
    write_reg(m, 0x3D4, 0x13, static_cast<uint8_t>(offset));
    set_start(2696);
    // The new start address counts only once a retrace has latched it.
    run_to_next_retrace(m);
    expect_picture(scan(), 2696, offset * 2, 200);
  }
}

TEST_F(ScanOut, StartAddressWrittenMidFrameShowsFromTheNextRetrace) {
  set_start(2696);
  run_to_next_retrace(m);
  EXPECT_EQ(m.vga().latched_start_address(), 2696);
  // Well inside the frame, after the retrace.
  m.delay(5'000'000);
  ASSERT_FALSE(m.in_retrace());
  const int64_t frame = m.frames();
  set_start(23048);
  // Confirms that no retrace slipped in while the registers were written, so the next check really
  // looks at the same frame.
  EXPECT_EQ(m.frames(), frame);
  expect_picture(scan(), 2696, 96, 200);
  run_to_next_retrace(m);
  EXPECT_EQ(m.vga().latched_start_address(), 23048);
  expect_picture(scan(), 23048, 96, 200);
}

TEST_F(ScanOut, SplitAtLineCompareShowsMemoryFromAddressZero) {
  // Line compare 383: scan lines 384 to 399 (rows 192 to 199) from address 0.
  write_reg(m, 0x3D4, 0x18, 0x7F);
  write_reg(m, 0x3D4, 0x07, static_cast<uint8_t>(read_reg(m, 0x3D4, 0x07) | 0x10));
  write_reg(m, 0x3D4, 0x09, static_cast<uint8_t>(read_reg(m, 0x3D4, 0x09) & ~0x40));
  ASSERT_EQ(m.vga().line_compare(), 383);
  for (uint16_t start : {2696, 23048}) {
    set_start(start);
    run_to_next_retrace(m);
    expect_picture(scan(), start, 96, 192);
  }
  // Line compare 399: no split on the 400-line display.
  write_reg(m, 0x3D4, 0x18, 0x8F);
  ASSERT_EQ(m.vga().line_compare(), 399);
  // Scanned without waiting for a retrace: unlike the start address, the line compare is expected
  // to act at once.
  expect_picture(scan(), 23048, 96, 200);
}

TEST_F(ScanOut, StartAddressWrapsAt64KiB) {
  // Row 5 starts at 65,480, so from its pixel 224 on it shows memory from address 0.
  set_start(65000);
  run_to_next_retrace(m);
  expect_picture(scan(), 65000, 96, 200);
}

TEST(ScanOutModes, TextModeShowsBlack) {
  Machine m;
  set_bios_mode(m, 0x13);
  // Leaves a non-zero pixel before the mode change, so that black is not simply the result of
  // empty memory in graphics mode.
  m.vga().set_plane_byte(0, 0, 0x3F);
  set_bios_mode(m, 0x03);
  std::vector<uint32_t> px(pc::Vga::kWidth * pc::Vga::kHeight);
  m.vga().scan_out(px.data());
  for (uint32_t p : px) ASSERT_EQ(p, 0xFF000000u);
}

// ---------------------------------------------------------------- Retrace timing

// ---------------------------------------------------------------- Clock conversions

// The conversions in 64 bits against the wide products they stand for, over
// every input whose result fits in 64 bits (any time the machine can reach,
// and more): the edges of that range, zero, both sides of each multiple of
// the reduced denominator, and random inputs, spread evenly and by magnitude.
struct Conversion {
  // Pairs a function under test with the same formula in wide arithmetic. The rate serves only to
  // find the range of inputs and the reduced denominator.
  const char* name;
  int64_t (*narrow)(int64_t);
  pc::Wide (*wide)(int64_t);
  int64_t num, den;  // the rate, not reduced
};

const Conversion kConversions[] = {
    {"frame_start", pc::frame_start, [](int64_t k) { return pc::Wide{k} * 800 * 449 * 1'000'000'000 / 25'175'000; },
     int64_t{800} * 449 * 1'000'000'000, 25'175'000},
    {"retrace_start", pc::retrace_start,
     [](int64_t k) { return (pc::Wide{k} * 449 + 412) * 800 * 1'000'000'000 / 25'175'000; },
     int64_t{449} * 800 * 1'000'000'000, 25'175'000},
    {"retrace_end", pc::retrace_end,
     [](int64_t k) { return (pc::Wide{k} * 449 + 414) * 800 * 1'000'000'000 / 25'175'000; },
     int64_t{449} * 800 * 1'000'000'000, 25'175'000},
    {"timer_units_to_nanos", pc::timer_units_to_nanos,
     [](int64_t u) { return pc::Wide{u} * 1'000'000'000 / 1'193'182; }, 1'000'000'000, 1'193'182},
    {"nanos_to_timer_units", pc::nanos_to_timer_units,
     [](int64_t t) { return pc::Wide{t} * 1'193'182 / 1'000'000'000; }, 1'193'182, 1'000'000'000},
};

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

// The largest input whose wide result still fits.
int64_t largest_input(const Conversion& c) {
  // The rate gives a first estimate, capped at kMax for conversions that shrink their input. The
  // loops after it correct for rounding and for the line offsets in the retrace formulas, which
  // the rate leaves out.
  int64_t x = static_cast<int64_t>(std::min<pc::Wide>(pc::Wide{kMax} * c.den / c.num, kMax));
  while (x < kMax && c.wide(x + 1) <= kMax) ++x;
  while (c.wide(x) > kMax) --x;
  return x;
}

std::vector<int64_t> edge_inputs(const Conversion& c, int64_t top) {
  // Results are whole at multiples of this, so rounding is most delicate beside them. For the two
  // timer conversions, 1,193,182 and 1,000,000,000 share the factor 2, which gives 596,591 and
  // 500,000,000.
  const auto d = static_cast<int64_t>(c.den / std::gcd(c.num, c.den));
  std::vector<int64_t> xs = {0, 1, 2, 3, 447, 448, 449, top, top - 1, top - d, top / 2};
  for (int64_t m : {int64_t{1}, int64_t{2}, int64_t{3}, int64_t{1000}, top / d - 1, top / d}) {
    for (int64_t e = -2; e <= 2; ++e) xs.push_back(m * d + e);
  }
  // The size is taken before the loop, since the loop itself adds the negated inputs to the same
  // vector.
  const size_t n = xs.size();
  for (size_t i = 0; i < n; ++i) xs.push_back(-xs[i]);
  return xs;
}

TEST(ClockConversions, MatchTheWideProductAtTheEdgesOfTheirRange) {
  for (const Conversion& c : kConversions) {
    const int64_t top = largest_input(c);
    for (int64_t x : edge_inputs(c, top)) {
      // Some candidates near the top, such as the last multiple plus 2, can lie outside the range,
      // where the result need not fit in 64 bits.
      if (x > top || x < -top) continue;
      ASSERT_EQ(pc::Wide{c.narrow(x)}, c.wide(x)) << c.name << "(" << x << ")";
    }
  }
}

TEST(ClockConversions, MatchTheWideProductForRandomInputs) {
  std::mt19937_64 rng(20240611);
  for (const Conversion& c : kConversions) {
    const int64_t top = largest_input(c);
    std::uniform_int_distribution<int64_t> anywhere(-top, top);
    std::uniform_int_distribution<int> bits(1, 63);
    for (int i = 0; i < 200'000; ++i) {
      int64_t x = anywhere(rng);
      if (i % 2) {
        // As many small inputs as large ones: a random length in bits, then a value of that length.
        x = static_cast<int64_t>(rng() >> (64 - bits(rng)));
        // Only reached when x exceeds top, so top is below the 64-bit maximum and top + 1 cannot
        // overflow. The shift above is between 1 and 63, which keeps x non-negative.
        if (x > top) x %= top + 1;
        if (rng() & 1) x = -x;
      }
      ASSERT_EQ(pc::Wide{c.narrow(x)}, c.wide(x)) << c.name << "(" << x << ")";
    }
  }
}

TEST(ClockConversions, LineTimeMatchesTheWideProductOnEveryLine) {
  std::mt19937_64 rng(7);
  // Every line of a frame lies before the start of the next one.
  const int64_t top = largest_input(kConversions[0]) - 1;
  std::uniform_int_distribution<int64_t> frame(-top, top);
  for (int i = 0; i < 2'000; ++i) {
    // The first four rounds take the fixed edges, the rest random frames; each goes through all
    // 449 lines.
    const int64_t k = i < 4 ? std::array<int64_t, 4>{0, 1, top, -top}[i] : frame(rng);
    for (int64_t line = 0; line < 449; ++line) {
      const pc::Wide wide = (pc::Wide{k} * 449 + line) * 800 * 1'000'000'000 / 25'175'000;
      ASSERT_EQ(pc::Wide{pc::line_time(k, line)}, wide) << k << ", " << line;
    }
  }
}

class RetraceLog : public pc::HostHooks {
 public:
  // Keeps the machine time and frame number of each retrace, in the order they are reported.
  void on_retrace(Machine& m, int64_t frame) override {
    times.push_back(m.now());
    numbers.push_back(frame);
  }
  std::vector<Nanos> times;
  std::vector<int64_t> numbers;
};

TEST(Retrace, RunsAt70Point086HzOfMachineTime) {
  Machine m;
  RetraceLog log;
  m.set_host(&log);
  m.delay(100 * pc::kNanosPerSecond);
  // 25.175 MHz / (800 x 449) = 70.0863 Hz: 7008 or 7009 retraces in 100 s.
  EXPECT_GE(m.frames(), 7008);
  EXPECT_LE(m.frames(), 7009);
  ASSERT_EQ(log.times.size(), static_cast<size_t>(m.frames()));
  // The number reported is the count after the retrace has been added, so the first is 1, and
  // there are no gaps or repeats.
  for (size_t i = 0; i < log.numbers.size(); ++i) ASSERT_EQ(log.numbers[i], static_cast<int64_t>(i + 1));
  // Frame k+7000 starts 7000 periods after frame k, without drift.
  const double period = 800.0 * 449.0 / 25.175e6 * 1e9;
  EXPECT_NEAR(static_cast<double>(log.times[7000] - log.times[0]), 7000 * period, 2.0);
  for (size_t i = 1; i < log.times.size(); ++i) {
    ASSERT_NEAR(static_cast<double>(log.times[i] - log.times[i - 1]), period, 1.0) << i;
  }
}

TEST(Retrace, StatusBit3IsSetDuringTheRetraceOnly) {
  Machine m;
  for (int i = 0; i < 3; ++i) {
    // Ends because each read of the status port costs machine time. The same holds for the loop
    // that waits for the bit to clear.
    while (!(m.in(0x3DA) & 0x08)) {
    }
    const Nanos start = m.now();
    const int64_t frame = m.frames();
    // The counter already includes this retrace, so its own index is one less. The 20 us allow for
    // the time between two polls.
    EXPECT_LE(start - pc::retrace_start(frame - 1), 20'000);
    EXPECT_GE(start, pc::retrace_start(frame - 1));
    while (m.in(0x3DA) & 0x08) {
    }
    const Nanos end = m.now();
    // Two lines of 800 dots: about 64 microseconds.
    EXPECT_GE(end - start, 50'000);
    EXPECT_LE(end - start, 90'000);
    EXPECT_EQ(m.frames(), frame);
  }
}

TEST(Retrace, ReadsOfTheStatusPortAreNotFree) {
  Machine m;
  const Nanos t = m.now();
  m.in(0x3DA);
  EXPECT_GT(m.now(), t);
}

// ---------------------------------------------------------------- Interval timer

class TimerCount {
 public:
  // The handler keeps `this`, so the object must stay where it is for as long as the machine can
  // deliver interrupts.
  explicit TimerCount(Machine& m) : m_(m) {
    m.set_vector(0x08, m.install_code([this](pc::Regs&) {
      times.push_back(m_.now());
      // Ends the interrupt at the controller; otherwise only the first tick would ever be
      // recorded.
      m_.out(0x20, 0x20);
    }));
  }
  std::vector<Nanos> times;

 private:
  Machine& m_;
};

TEST(IntervalTimer, Channel0RaisesVector8AtItsProgrammedRate) {
  struct Case {
    uint16_t count;  // 0 means 65536
    int64_t seconds;
  };
  // The last case has 0 seconds, which selects a run of 1 ms: at a count of 2 that is already
  // about 597 interrupts.
  const Case cases[] = {{0, 20}, {1193, 2}, {11932, 3}, {0x1234, 2}, {2, 0}};
  for (const Case& c : cases) {
    Machine m;
    TimerCount timer(m);
    m.out(0x43, 0x36);  // channel 0, low then high byte, mode 3
    // Control byte 0x36 announces two bytes, low then high, so the order of these two writes
    // matters.
    m.out(0x40, static_cast<uint8_t>(c.count));
    m.out(0x40, static_cast<uint8_t>(c.count >> 8));
    EXPECT_EQ(m.pit().programmed_count(), c.count);
    EXPECT_EQ(m.pit().mode(), 3);
    const int64_t period = c.count == 0 ? 65536 : c.count;
    const Nanos duration = c.seconds > 0 ? c.seconds * pc::kNanosPerSecond : 1'000'000;
    const Nanos t0 = m.now();
    m.delay(duration);
    // Machine time in timer units divided by the period: 2 s at count 1193 make 2000.3. One
    // interrupt more or less is allowed, depending on where the run ends.
    const double expected = static_cast<double>(duration) * pc::kTimerHz / pc::kNanosPerSecond / period;
    EXPECT_NEAR(static_cast<double>(timer.times.size()), expected, 1.0) << "count " << c.count;
    ASSERT_GE(timer.times.size(), 2u);
    // The first interrupt comes within one new period, so the old count does not linger after
    // reprogramming.
    EXPECT_LE(timer.times[0] - t0, pc::timer_units_to_nanos(period) + 1);
    for (size_t i = 1; i < timer.times.size(); ++i) {
      const Nanos gap = timer.times[i] - timer.times[i - 1];
      ASSERT_NEAR(static_cast<double>(gap), period * 1e9 / pc::kTimerHz, 1.0) << "count " << c.count;
    }
  }
}

TEST(IntervalTimer, BiosTickCountsAt18Point2HzAtPowerOn) {
  Machine m;
  // The BIOS data area keeps the tick count as two words, low word first, at 0x40:0x6C.
  const uint32_t before = m.peek16(0x40, 0x6C) | static_cast<uint32_t>(m.peek16(0x40, 0x6E)) << 16;
  m.delay(10 * pc::kNanosPerSecond);
  const uint32_t after = m.peek16(0x40, 0x6C) | static_cast<uint32_t>(m.peek16(0x40, 0x6E)) << 16;
  // Ten seconds at 1,193,182 / 65536 ticks each.
  EXPECT_NEAR(static_cast<double>(after - before), 182.065, 1.0);
}

TEST(IntervalTimer, NoTimerInterruptWhileInterruptsAreDisabled) {
  Machine m;
  TimerCount timer(m);
  m.out(0x43, 0x36);
  m.out(0x40, 0xA9);
  m.out(0x40, 0x04);  // 1193: about 1 kHz
  m.cli();
  // About ten periods go by. How many interrupts survive the wait is left open; the test asks for
  // at least one afterwards.
  m.delay(10'000'000);
  EXPECT_TRUE(timer.times.empty());
  m.sti();
  // The interrupt that fell due is taken when interrupts are enabled again.
  EXPECT_GE(timer.times.size(), 1u);
}

// ---------------------------------------------------------------- Keyboard controller

class KeyLog {
 public:
  // Reading port 0x60 takes the byte, and the end of interrupt then lets the next queued byte
  // raise its own interrupt. Like TimerCount, the handler holds `this`, so the object must not
  // move.
  explicit KeyLog(Machine& m) : m_(m) {
    m.set_vector(0x09, m.install_code([this](pc::Regs&) {
      bytes.push_back(m_.in(0x60));
      m_.out(0x20, 0x20);
    }));
  }
  std::vector<uint8_t> bytes;

 private:
  Machine& m_;
};

TEST(KeyboardController, OneInterruptPerQueuedByteAtPollPoints) {
  Machine m;
  KeyLog log(m);
  // Queueing alone delivers nothing; the handler runs at the next poll point, here idle(), which
  // empties the whole queue.
  m.queue_scancodes({0xE0, 0x48, 0xE0, 0xC8});
  EXPECT_TRUE(log.bytes.empty());
  EXPECT_EQ(m.pending_scancodes(), 4u);
  m.idle();
  EXPECT_EQ(log.bytes, (std::vector<uint8_t>{0xE0, 0x48, 0xE0, 0xC8}));
  EXPECT_EQ(m.pending_scancodes(), 0u);

  // Reading the VGA status port is a poll point as well.
  m.queue_scancodes({0x1E});
  m.in(0x3DA);
  EXPECT_EQ(log.bytes.back(), 0x1E);
  EXPECT_EQ(log.bytes.size(), 5u);
}

TEST(KeyboardController, BytesWaitWhileInterruptsAreDisabled) {
  Machine m;
  KeyLog log(m);
  m.cli();
  m.queue_scancodes({0x1E, 0x9E});
  m.idle();
  m.in(0x3DA);
  EXPECT_TRUE(log.bytes.empty());
  // Enabling interrupts is a poll point itself: both bytes have arrived, in order, by the time it
  // returns.
  m.sti();
  EXPECT_EQ(log.bytes, (std::vector<uint8_t>{0x1E, 0x9E}));
}

TEST(KeyboardController, HandlerWithoutEndOfInterruptBlocksFurtherBytes) {
  Machine m;
  std::vector<uint8_t> bytes;
  // Leaves out the end of interrupt on purpose. The release byte 0x90 stays queued through the
  // first idle() and comes only after port 0x20 has been written.
  m.set_vector(0x09, m.install_code([&](pc::Regs&) { bytes.push_back(m.in(0x60)); }));
  m.queue_scancodes({0x10, 0x90});
  m.idle();
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0x10}));
  m.out(0x20, 0x20);
  m.idle();
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0x10, 0x90}));
}

// ---------------------------------------------------------------- BIOS keyboard

struct Key {
  uint16_t ax;
  bool waiting;
};

// Function 1 looks at the next key without taking it. The BIOS answers through the zero flag, set
// when the buffer is empty, so `waiting` is its opposite, and `ax` means something only when
// `waiting` is true.
Key check_key(Machine& m) {
  pc::Regs r;
  r.ax = 0x0100;
  m.intr(0x16, r);
  return {r.ax, !r.zero};
}

// Function 0 removes the key it returns. The tests call it only when a key is known to be in the
// buffer.
uint16_t read_bios_key(Machine& m) {
  pc::Regs r;
  r.ax = 0x0000;
  m.intr(0x16, r);
  return r.ax;
}

TEST(BiosKeyboard, TypedKeysGiveAsciiAndScanCode) {
  struct Case {
    std::vector<uint8_t> bytes;
    uint16_t ax;
  };
  // The expected word has the scan code above and the ASCII code below: 0x1E61 is scan code 0x1E
  // with 'a'. Cursor Up has ASCII 0, and the 0xE0 0x2A before it must not count as a held Shift.
  const Case cases[] = {
      {{0x1E, 0x9E}, 0x1E61},                                      // a
      {{0x2A, 0x1E, 0x9E, 0xAA}, 0x1E41},                          // Shift+a
      {{0x36, 0x2C, 0xAC, 0xB6}, 0x2C5A},                          // right Shift+z
      {{0x0E, 0x8E}, 0x0E08},                                      // Backspace
      {{0x1C, 0x9C}, 0x1C0D},                                      // Enter
      {{0xE0, 0x1C, 0xE0, 0x9C}, 0x1C0D},                          // keypad Enter
      {{0x0B, 0x8B}, 0x0B30},                                      // 0
      {{0x2A, 0x02, 0x82, 0xAA}, 0x0221},                          // Shift+1
      {{0x39, 0xB9}, 0x3920},                                      // Space
      {{0x01, 0x81}, 0x011B},                                      // Esc
      {{0xE0, 0x2A, 0xE0, 0x48, 0xE0, 0xC8, 0xE0, 0xAA}, 0x4800},  // cursor Up with its extra shift
  };
  for (const Case& c : cases) {
    Machine m;
    m.queue_scancodes(c.bytes);
    // The keyboard service call is a poll point: the bytes are delivered first.
    const Key k = check_key(m);
    EXPECT_TRUE(k.waiting) << std::hex << c.ax;
    EXPECT_EQ(k.ax, c.ax);
    EXPECT_EQ(check_key(m).ax, c.ax);  // a check leaves the key in the buffer
    // Taking the key after two checks, then finding none, shows that one press and its release
    // store exactly one keystroke.
    EXPECT_EQ(read_bios_key(m), c.ax);
    EXPECT_FALSE(check_key(m).waiting) << std::hex << c.ax;
  }
}

TEST(BiosKeyboard, ReleasesAndShiftAloneGiveNoKeystroke) {
  Machine m;
  // Shift pressed and released, the release of a key never pressed, Ctrl pressed and released,
  // then the six-byte Pause sequence.
  m.queue_scancodes({0x2A, 0xAA, 0x9E, 0x1D, 0x9D, 0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5});
  m.idle();
  EXPECT_FALSE(check_key(m).waiting);
}

TEST(BiosKeyboard, BufferHeadAndTailWordsInTheDataArea) {
  Machine m;
  // Both words are offsets from segment 0x40 into the ring at 0x1E to 0x3D; equal offsets mean an
  // empty buffer.
  auto head = [&] { return m.peek16(0x40, 0x1A); };
  auto tail = [&] { return m.peek16(0x40, 0x1C); };
  EXPECT_EQ(head(), tail());
  // Forty keys one after another: the ring wraps several times.
  for (int i = 0; i < 40; ++i) {
    const uint8_t scan = static_cast<uint8_t>(0x10 + i % 10);  // q w e r t y u i o p
    m.queue_scancodes({scan, static_cast<uint8_t>(scan | 0x80)});
    m.idle();
    const uint16_t h = head();
    const uint16_t t = tail();
    EXPECT_GE(h, 0x1E);
    EXPECT_LT(h, 0x3E);
    // One key is one word. Adding 32 handles the wrap: head 0x3C and tail 0x1E give -30 + 32 = 2.
    EXPECT_EQ(static_cast<uint16_t>((t - h + 32) % 32), 2) << i;
    EXPECT_EQ(m.peek16(0x40, h) >> 8, scan);
    EXPECT_EQ(read_bios_key(m) >> 8, scan);
    EXPECT_EQ(head(), tail());
  }
  // Emptying the buffer as the program does: head set to the tail.
  m.queue_scancodes({0x1E, 0x9E, 0x30, 0xB0});
  m.idle();
  EXPECT_TRUE(check_key(m).waiting);
  m.poke16(0x40, 0x1A, tail());
  EXPECT_FALSE(check_key(m).waiting);
}

TEST(BiosKeyboard, AFullBufferDropsFurtherKeys) {
  Machine m;
  for (int i = 0; i < 20; ++i)
    m.queue_scancodes({static_cast<uint8_t>(0x02 + i % 9), static_cast<uint8_t>(0x82 + i % 9)});
  // One word of the ring stays unused, since a full ring would otherwise look empty. The first 15
  // of the 20 digits are kept and the last five are lost.
  m.idle();
  // Sixteen words of ring hold fifteen keys.
  for (int i = 0; i < 15; ++i) EXPECT_EQ(read_bios_key(m), (0x02 + i % 9) << 8 | ('1' + i % 9)) << i;
  EXPECT_FALSE(check_key(m).waiting);
}

// ---------------------------------------------------------------- BIOS video

TEST(BiosVideo, ModeGetAndSet) {
  Machine m;
  pc::Regs r;
  r.ax = 0x0F00;
  m.intr(0x10, r);
  EXPECT_EQ(r.al(), 0x03);
  EXPECT_EQ(r.ah(), 80);
  EXPECT_FALSE(m.vga().graphics_mode());

  // A marker to prove that the mode set clears memory.
  m.vga().set_plane_byte(2, 777, 0x55);
  set_bios_mode(m, 0x13);
  // The call writes its answer into the same registers, so they are cleared before being used
  // again.
  r = {};
  r.ax = 0x0F00;
  m.intr(0x10, r);
  EXPECT_EQ(r.al(), 0x13);
  EXPECT_EQ(r.ah(), 40);
  EXPECT_TRUE(m.vga().graphics_mode());
  EXPECT_EQ(m.vga().plane_byte(2, 777), 0);  // memory cleared
  // The mode's registers: chain-4 and double-word addressing, 80-byte rows.
  EXPECT_EQ(m.vga().sequencer(4) & 0x08, 0x08);
  EXPECT_EQ(m.vga().crtc(0x14) & 0x40, 0x40);
  EXPECT_EQ(m.vga().crtc(0x13), 40);

  set_bios_mode(m, 0x03);
  r = {};
  r.ax = 0x0F00;
  m.intr(0x10, r);
  EXPECT_EQ(r.al(), 0x03);
  EXPECT_EQ(r.ah(), 80);
  EXPECT_FALSE(m.vga().graphics_mode());
}

TEST(BiosVideo, ModeSetWithBit7KeepsVideoMemory) {
  Machine m;
  set_bios_mode(m, 0x13);
  m.vga().set_plane_byte(1, 4321, 0x77);
  // 0x93 is mode 0x13 with bit 7 set. The mode read back is compared without that bit, so it may
  // or may not be reported.
  set_bios_mode(m, 0x93);
  EXPECT_EQ(m.vga().plane_byte(1, 4321), 0x77);
  EXPECT_TRUE(m.vga().graphics_mode());
  pc::Regs r;
  r.ax = 0x0F00;
  m.intr(0x10, r);
  EXPECT_EQ(r.al() & 0x7F, 0x13);
  EXPECT_EQ(r.ah(), 40);
}

// ---------------------------------------------------------------- DOS time

int seconds_of_day(const pc::DosTime& t) { return t.hours * 3600 + t.minutes * 60 + t.seconds; }

TEST(DosTime, TimeOfDayFromTheConfigurationReadsBackExactly) {
  // Both sides of a minute and an hour, 12:34:56 (45296), and the first and last second of the
  // day.
  for (int s : {0, 1, 37, 59, 60, 3599, 3600, 45296, 86340, 86399}) {
    pc::MachineConfig cfg;
    cfg.time_of_day_seconds = s;
    Machine m(cfg);
    const pc::DosTime t = m.dos().get_time();
    EXPECT_EQ(seconds_of_day(t), s);
    EXPECT_LT(t.hundredths, 100);
  }
  // Every second of one minute (the program seeds from the seconds).
  for (int s = 7200; s < 7260; ++s) {
    pc::MachineConfig cfg;
    cfg.time_of_day_seconds = s;
    Machine m(cfg);
    EXPECT_EQ(m.dos().get_time().seconds, s % 60);
  }
}

TEST(DosTime, ClockRunsWithMachineTimeAndWrapsAtMidnight) {
  struct Case {
    int start;
    int64_t run_seconds;
    int expected;
  };
  // The last case starts one second before midnight and runs two, so it must read 00:00:01 and not
  // 86401.
  const Case cases[] = {{59, 5, 64}, {3599, 2, 3601}, {86399, 2, 1}};
  for (const Case& c : cases) {
    pc::MachineConfig cfg;
    cfg.time_of_day_seconds = c.start;
    Machine m(cfg);
    m.delay(c.run_seconds * pc::kNanosPerSecond);
    EXPECT_EQ(seconds_of_day(m.dos().get_time()), c.expected) << c.start;
  }
}

// ---------------------------------------------------------------- DOS files

class TempDir {
 public:
  TempDir() {
    // mkdtemp fills in the X characters in place, so it needs a string it can change, and the
    // final name is read back from it.
    std::string tmpl = (fs::temp_directory_path() / "skyfare-pc-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp");
    path = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    // The form with an error code does not throw on a failed removal, which matters in a
    // destructor.
    fs::remove_all(path, ec);
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(path)) out.push_back(e.path().filename().string());
    // Directory order is unspecified; sorting makes the list comparable.
    std::sort(out.begin(), out.end());
    return out;
  }
  fs::path path;
};

std::string file_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void put_file(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

// Only a view of the string. Passing a temporary works when the call is part of the same
// expression, as a temporary lives to the end of it.
std::span<const uint8_t> bytes_of(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

class DosFiles : public ::testing::Test {
 protected:
  pc::MachineConfig config() const {
    pc::MachineConfig cfg;
    cfg.dos_directory = dir.path;
    return cfg;
  }
  // Outlives the machines, which are locals of the test bodies, so their files are let go before
  // the directory is deleted.
  TempDir dir;
};

TEST_F(DosFiles, CreateWriteCloseThenOpenReadGivesTheBytes) {
  Machine m(config());
  std::string data(300, '\0');
  // 13 is odd, so all 256 byte values occur in the 300, zero and line ends included; any
  // translation of text would show.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 13);
  const pc::DosResult h = m.dos().create("BAM!.HI");
  ASSERT_TRUE(h.ok());
  const pc::DosResult w1 = m.dos().write(h.value, bytes_of(data.substr(0, 100)));
  // Carries on where the first write stopped; the value returned is the count of this call alone.
  const pc::DosResult w2 = m.dos().write(h.value, bytes_of(data.substr(100)));
  ASSERT_TRUE(w1.ok());
  ASSERT_TRUE(w2.ok());
  EXPECT_EQ(w1.value, 100);
  EXPECT_EQ(w2.value, 200);
  ASSERT_TRUE(m.dos().close(h.value).ok());
  // Nothing but the finished file may be left in the directory after the close.
  EXPECT_EQ(dir.names(), std::vector<std::string>{"BAM!.HI"});

  const pc::DosResult r = m.dos().open("BAM!.HI", 0);
  ASSERT_TRUE(r.ok());
  std::vector<uint8_t> buffer(400, 0xEE);
  const pc::DosResult got = m.dos().read(r.value, buffer);
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(got.value, 300);  // short count at the end of the file, no error
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 300), data);
  // At the end of the file a read succeeds with a count of 0; it does not set carry.
  const pc::DosResult again = m.dos().read(r.value, buffer);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again.value, 0);
  EXPECT_TRUE(m.dos().close(r.value).ok());
  EXPECT_FALSE(m.dos().close(r.value).ok());  // the handle is gone
}

TEST_F(DosFiles, CreateReplacesAnOldFile) {
  // Longer than the new text, so that old bytes left behind the new ones would be seen.
  put_file(dir.path / "SCORES.DAT", "old content, longer than the new");
  Machine m(config());
  const pc::DosResult h = m.dos().create("SCORES.DAT");
  ASSERT_TRUE(h.ok());
  ASSERT_TRUE(m.dos().write(h.value, bytes_of("new")).ok());
  ASSERT_TRUE(m.dos().close(h.value).ok());
  EXPECT_EQ(file_text(dir.path / "SCORES.DAT"), "new");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"SCORES.DAT"});
}

TEST_F(DosFiles, OpenOfAMissingFileFailsWithCarry) {
  Machine m(config());
  const pc::DosResult r = m.dos().open("NOFILE.DAT", 0);
  EXPECT_TRUE(r.carry);
  // With carry set, `value` is an error code; otherwise it is the handle or the byte count.
  EXPECT_EQ(r.value, pc::dos_error::kFileNotFound);
}

TEST_F(DosFiles, NamesWithDirectoriesDrivesOrTooLongAreRefused) {
  // The targets really exist, so a refusal must come from the form of the name and not from a
  // missing file. The contents are compared at the end, because create is tried on the same names.
  put_file(dir.path / "OK.DAT", "x");
  fs::create_directory(dir.path / "SUB");
  put_file(dir.path / "SUB" / "IN.DAT", "x");
  Machine m(config());
  for (const char* name : {"SUB/IN.DAT", "SUB\\IN.DAT", "..", "../OK.DAT", ".", "C:OK.DAT", "C:\\OK.DAT", "/etc/passwd",
                           "TOOLONGNAME.DAT", "OK.DATA", "ABCDEFGHI", "", ".DAT", "A B.DAT", "A*.DAT", "A?.DAT"}) {
    EXPECT_TRUE(m.dos().open(name, 0).carry) << name;
    EXPECT_TRUE(m.dos().create(name).carry) << name;
  }
  EXPECT_TRUE(m.dos().open("OK.DAT", 0).ok());
  EXPECT_TRUE(m.dos().open("ABCDEFGH.XYZ", 0).carry);  // valid, but missing
  EXPECT_EQ(file_text(dir.path / "OK.DAT"), "x");
  EXPECT_EQ(file_text(dir.path / "SUB" / "IN.DAT"), "x");
}

TEST_F(DosFiles, HandleOpenedForReadingRefusesWrites) {
  put_file(dir.path / "READ.DAT", "keep");
  Machine m(config());
  // The second argument is the access mode: 0 opens for reading, 1 for writing.
  const pc::DosResult h = m.dos().open("READ.DAT", 0);
  ASSERT_TRUE(h.ok());
  EXPECT_TRUE(m.dos().write(h.value, bytes_of("lost")).carry);
  EXPECT_TRUE(m.dos().close(h.value).ok());
  EXPECT_EQ(file_text(dir.path / "READ.DAT"), "keep");
  // And a handle opened for writing refuses reads.
  const pc::DosResult w = m.dos().open("READ.DAT", 1);
  ASSERT_TRUE(w.ok());
  std::array<uint8_t, 4> buf{};
  EXPECT_TRUE(m.dos().read(w.value, buf).carry);
  EXPECT_TRUE(m.dos().close(w.value).ok());
}

TEST_F(DosFiles, CreatedFileNeverClosedKeepsTheOldContent) {
  // The machine goes away (host stop) with the file still open.
  put_file(dir.path / "BAM!.HI", "old scores");
  {
    // The braces destroy the machine while the handle is open, before the file is examined.
    Machine m(config());
    const pc::DosResult h = m.dos().create("BAM!.HI");
    ASSERT_TRUE(h.ok());
    ASSERT_TRUE(m.dos().write(h.value, bytes_of("new scores that never got closed")).ok());
  }
  EXPECT_EQ(file_text(dir.path / "BAM!.HI"), "old scores");
  // The unfinished data must not be left in the directory under another name either.
  EXPECT_EQ(dir.names(), std::vector<std::string>{"BAM!.HI"});

  // The process exits through DOS with the file still open.
  {
    Machine m(config());
    const pc::DosResult h = m.dos().create("BAM!.HI");
    ASSERT_TRUE(h.ok());
    ASSERT_TRUE(m.dos().write(h.value, bytes_of("new scores")).ok());
    try {
      // Exit leaves by throwing. The catch is inside the braces, so the machine is still destroyed
      // before the old content is checked.
      m.dos().exit(0);
    } catch (const pc::ProcessExit& e) {
      EXPECT_EQ(e.status, 0);
    }
  }
  EXPECT_EQ(file_text(dir.path / "BAM!.HI"), "old scores");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"BAM!.HI"});
}

TEST_F(DosFiles, DiskFullGivesAShortCount) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  // The link gives the always-full device a name DOS accepts, so writes through the handle run out
  // of space.
  fs::create_symlink("/dev/full", dir.path / "FULL.DAT");
  Machine m(config());
  const pc::DosResult h = m.dos().open("FULL.DAT", 1);
  ASSERT_TRUE(h.ok());
  const pc::DosResult w = m.dos().write(h.value, bytes_of("0123456789"));
  // A full disk is no error to a DOS write: carry stays clear, and the caller has to compare the
  // count with what it asked for.
  EXPECT_FALSE(w.carry);
  EXPECT_LT(w.value, 10);
  m.dos().close(h.value);
}

// A Unix socket in the DOS directory cannot be opened as a file: the device
// error goes to the critical-error handler.
class CriticalError : public DosFiles {
 protected:
  // Builds a file whose opening fails with a device error, and skips the test wherever the system
  // cannot provide that.
  void SetUp() override {
    const fs::path p = dir.path / "SOCK.DAT";
    sockaddr_un addr{};
    // sun_path is a small fixed array. The comparison is >= to leave room for the terminating zero
    // that the strcpy below writes.
    if (p.string().size() >= sizeof addr.sun_path) GTEST_SKIP() << "temporary path too long for a socket";
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (s < 0) GTEST_SKIP() << "no Unix sockets";
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, p.c_str());
    // Binding creates the entry in the directory, and it stays there after the socket is closed.
    const bool bound = ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(s);
    if (!bound) GTEST_SKIP() << "cannot bind a Unix socket here";
    const int fd = ::open(p.c_str(), O_RDONLY);
    // Saved at once, since a later call may change errno.
    const int err = errno;
    if (fd >= 0) ::close(fd);
    if (fd >= 0 || err != ENXIO) GTEST_SKIP() << "opening a socket is no device error here";
  }
  struct Calls {
    int count = 0;
    uint16_t ax = 0, di = 0;
  };
  void install(Machine& m, uint8_t answer, Calls& calls) {
    // Installs a handler that records the registers it is given and answers in AL: 1 to retry, 2
    // to abort, 3 to fail. `calls` is held by reference and must live as long as files are being
    // opened.
    m.dos().set_vector(0x24, m.install_code([answer, &calls](pc::Regs& r) {
      ++calls.count;
      calls.ax = r.ax;
      calls.di = r.di;
      r.set_al(answer);
    }));
  }
};

TEST_F(CriticalError, FailAnswerFailsTheCall) {
  Machine m(config());
  Calls calls;
  install(m, 3, calls);
  const pc::DosResult r = m.dos().open("SOCK.DAT", 0);
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(calls.count, 1);
  EXPECT_EQ(calls.ax >> 8 & 1, 0);  // a read
  // The low byte of DI carries the error code.
  EXPECT_EQ(calls.di & 0xFF, 0x02);
  // Writing: AH bit 0 set.
  EXPECT_TRUE(m.dos().open("SOCK.DAT", 1).carry);
  EXPECT_EQ(calls.count, 2);
  EXPECT_EQ(calls.ax >> 8 & 1, 1);
}

TEST_F(CriticalError, RetryAnswerRetriesAndStillEnds) {
  Machine m(config());
  Calls calls;
  install(m, 1, calls);
  // The handler asks for a retry every time and the error never goes away, so the number of
  // retries must be bounded for this call to return.
  EXPECT_TRUE(m.dos().open("SOCK.DAT", 0).carry);
  EXPECT_GT(calls.count, 1);
}

TEST_F(CriticalError, AbortAnswerEndsTheProcess) {
  Machine m(config());
  Calls calls;
  install(m, 2, calls);
  // Abort does not return to the caller: the process end arrives as an exception, after one call
  // of the handler.
  EXPECT_THROW(m.dos().open("SOCK.DAT", 0), pc::ProcessExit);
  EXPECT_EQ(calls.count, 1);
}

TEST_F(CriticalError, DefaultHandlerFailsWithoutAsking) {
  Machine m(config());
  EXPECT_TRUE(m.dos().open("SOCK.DAT", 0).carry);
}

TEST_F(CriticalError, OrdinaryErrorsDoNotReachTheHandler) {
  Machine m(config());
  Calls calls;
  install(m, 3, calls);
  EXPECT_TRUE(m.dos().open("NONE.DAT", 0).carry);
  // A missing file is reported through carry alone; the handler is for device errors.
  EXPECT_EQ(calls.count, 0);
}

// ---------------------------------------------------------------- Game port

// Machine time from the write to the first read that sees `bit` clear.
Nanos one_shot_nanos(Machine& m, int bit) {
  // Taken before the write that starts the one-shots, so the cost of that access is part of the
  // result.
  const Nanos t0 = m.now();
  m.out(0x201, 0);
  int reads = 0;
  while (m.in(0x201) & (1 << bit)) {
    // An axis that never finishes, such as that of an unconnected stick, gives -1 instead of an
    // endless loop.
    if (++reads > 100000) return -1;
  }
  return m.now() - t0;
}

TEST(GamePort, AxisOneShotGrowsWithPosition) {
  Machine m;
  const double positions[] = {-1.0, -0.5, 0.0, 0.5, 1.0};
  for (int axis = 0; axis < 4; ++axis) {
    std::vector<Nanos> t;
    for (double pos : positions) {
      // Axes 0 and 1 are x and y of the first stick, 2 and 3 those of the second; axis 3 is
      // therefore stick 1, y.
      pc::StickState s{true, 0.0, 0.0, 0};
      (axis % 2 == 0 ? s.x : s.y) = pos;
      m.game_port().set_stick(axis / 2, s);
      m.game_port().set_stick(1 - axis / 2, pc::StickState{true, 0.0, 0.0, 0});
      t.push_back(one_shot_nanos(m, axis));
    }
    for (size_t i = 1; i < t.size(); ++i) EXPECT_GT(t[i], t[i - 1]) << "axis " << axis;
    const double centre = static_cast<double>(t[2]);
    // Full left or up takes less than a quarter of the centred time, and the far end about twice
    // as long.
    EXPECT_LT(t[0], centre * 0.25) << "axis " << axis;
    EXPECT_NEAR(static_cast<double>(t[4]) / centre, 2.0, 0.1) << "axis " << axis;
  }
}

TEST(GamePort, CentredTimeIsFixed) {
  Machine m;
  m.game_port().set_stick(0, pc::StickState{true, 0.0, 0.0, 0});
  m.game_port().set_stick(1, pc::StickState{true, 0.0, 0.0, 0});
  const Nanos first = one_shot_nanos(m, 0);
  EXPECT_GT(first, 100'000);
  m.delay(123'456'789);
  // Later measurements, on each axis, may differ from the first by 3 us, about three polls of the
  // port.
  for (int axis = 0; axis < 4; ++axis) EXPECT_NEAR(static_cast<double>(one_shot_nanos(m, axis)), first, 3'000);
}

TEST(GamePort, ButtonsReadZeroWhilePressed) {
  Machine m;
  struct Case {
    int stick;
    uint8_t buttons;
    uint8_t clear_bits;
  };
  // Buttons are bits 4 to 7, two for each stick, and a pressed one reads 0: both buttons of stick
  // 0 clear 0x30.
  const Case cases[] = {{0, 1, 0x10}, {0, 2, 0x20}, {0, 3, 0x30}, {1, 1, 0x40}, {1, 2, 0x80}, {1, 3, 0xC0}, {0, 0, 0}};
  for (const Case& c : cases) {
    m.game_port().set_stick(c.stick, pc::StickState{true, 0.0, 0.0, c.buttons});
    m.game_port().set_stick(1 - c.stick, pc::StickState{true, 0.0, 0.0, 0});
    EXPECT_EQ(m.in(0x201) & 0xF0, 0xF0 & ~c.clear_bits) << "stick " << c.stick << " buttons " << int(c.buttons);
  }
}

TEST(GamePort, UnconnectedStickKeepsItsBitsSet) {
  Machine m;
  EXPECT_EQ(m.in(0x201), 0xFF);
  m.out(0x201, 0);
  m.delay(10'000'000);
  EXPECT_EQ(m.in(0x201), 0xFF);

  // Stick A there, B not: A's axes finish, B's bits stay set.
  m.game_port().set_stick(0, pc::StickState{true, 0.0, 0.0, 1});
  // Reports both buttons pressed on a stick that is not connected; they must not show in the port.
  m.game_port().set_stick(1, pc::StickState{false, 0.0, 0.0, 3});
  m.out(0x201, 0);
  EXPECT_EQ(m.in(0x201), 0xEF);  // A's axes running, A's first button down
  m.delay(5'000'000);
  // After 5 ms the first stick's two axes have finished, so bits 0 and 1 are clear along with its
  // button in bit 4. The second stick's bits remain set.
  EXPECT_EQ(m.in(0x201), 0xEC);
}

TEST(GamePort, EachAccessCostsAboutAMicrosecond) {
  Machine m;
  m.game_port().set_stick(0, pc::StickState{true, 0.0, 0.0, 0});
  Nanos t = m.now();
  m.out(0x201, 0);
  // Programs time the axes by counting reads, so both writes and reads need a steady cost. The
  // longer run of 1000 reads shows that small deviations do not add up.
  EXPECT_NEAR(static_cast<double>(m.now() - t), 1000.0, 100.0);
  for (int i = 0; i < 5; ++i) {
    t = m.now();
    m.in(0x201);
    EXPECT_NEAR(static_cast<double>(m.now() - t), 1000.0, 100.0);
  }
  t = m.now();
  for (int i = 0; i < 1000; ++i) m.in(0x201);
  EXPECT_NEAR(static_cast<double>(m.now() - t), 1'000'000.0, 50'000.0);
}

}  // namespace
