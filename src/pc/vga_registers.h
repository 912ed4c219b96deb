// VGA ports, register indexes and bits, shared by the emulated card and the
// code that drives it.
#pragma once

#include <cstdint>

namespace pc::vga {

// The CPU's 64 KiB window onto the planes.
inline constexpr uint16_t kMemorySegment = 0xA000;

// --- Ports
inline constexpr uint16_t kFirstPort = 0x3C0;
inline constexpr uint16_t kAttrAddressPort = 0x3C0;  // index and data, by the flip-flop
inline constexpr uint16_t kAttrReadPort = 0x3C1;
inline constexpr uint16_t kSeqIndexPort = 0x3C4;
inline constexpr uint16_t kSeqDataPort = 0x3C5;
inline constexpr uint16_t kDacReadIndexPort = 0x3C7;
inline constexpr uint16_t kDacWriteIndexPort = 0x3C8;
inline constexpr uint16_t kDacDataPort = 0x3C9;
inline constexpr uint16_t kGcIndexPort = 0x3CE;
inline constexpr uint16_t kGcDataPort = 0x3CF;
inline constexpr uint16_t kCrtcIndexPort = 0x3D4;
inline constexpr uint16_t kCrtcDataPort = 0x3D5;
inline constexpr uint16_t kInputStatus1Port = 0x3DA;  // reading it also resets the attribute flip-flop
inline constexpr uint16_t kLastPort = 0x3DF;

// Input status 1:
//   7..4   3    2..1   0
//  [    ][VR ][     ][DD]
// VR: vertical retrace; DD: display disabled (also set in retrace).
inline constexpr uint8_t kVerticalRetrace = 0x08;
inline constexpr uint8_t kDisplayDisabled = 0x01;

// --- Sequencer
namespace seq {
inline constexpr int kRegisters = 8;
inline constexpr uint8_t kReset = 0x00;
inline constexpr uint8_t kClockingMode = 0x01;
// Map mask: bits 3..0 enable writes to planes 3..0.
inline constexpr uint8_t kMapMask = 0x02;
inline constexpr uint8_t kAllPlanes = 0x0F;
constexpr uint8_t plane_bit(int plane) { return static_cast<uint8_t>(1u << plane); }
inline constexpr uint8_t kCharacterMapSelect = 0x03;
// 0x04, memory mode:
//   7..4   3    2    1    0
//  [    ][C4 ][OE ][EM ][  ]
// C4: chain 4 (the two low address bits pick the plane); OE: odd/even
// disable; EM: extended memory.
inline constexpr uint8_t kMemoryMode = 0x04;
inline constexpr uint8_t kChain4 = 0x08;
inline constexpr uint8_t kOddEvenDisable = 0x04;
inline constexpr uint8_t kExtendedMemory = 0x02;
}  // namespace seq

// --- Graphics controller
namespace gc {
inline constexpr int kRegisters = 16;
// Read map select: bits 1..0, the plane a read returns.
inline constexpr uint8_t kReadMapSelect = 0x04;
inline constexpr uint8_t kReadMapMask = 0x03;
// 0x05, mode:
//   7    6      5    4    3    2   1..0
//  [  ][S256][SR ][OE ][RM ][  ][write mode]
// S256: 256-colour shift; SR: shift register interleave; OE: host odd/even;
// RM: read mode. Write mode 1 stores the latches.
inline constexpr uint8_t kMode = 0x05;
inline constexpr uint8_t kWriteModeMask = 0x03;
inline constexpr uint8_t kWriteMode1 = 0x01;
inline constexpr uint8_t kShift256 = 0x40;
// 0x06, miscellaneous:
//   7..4   3..2        1    0
//  [    ][memory map][OE ][GM ]
// Memory map 01: 64 KiB at 0xA0000; GM: graphics mode.
inline constexpr uint8_t kMiscellaneous = 0x06;
inline constexpr uint8_t kMemoryMapA0000 = 0x04;
inline constexpr uint8_t kGraphicsMode = 0x01;
inline constexpr uint8_t kColourDontCare = 0x07;
// Bit mask: the bits of a mode 0 write that come from the CPU; the rest from the latches.
inline constexpr uint8_t kBitMask = 0x08;
}  // namespace gc

// --- CRT controller
namespace crtc {
inline constexpr int kRegisters = 32;
// 0x07, overflow:
//   7     6     5     4     3     2     1     0
//  [VRS9][VDE9][VT9 ][LC8 ][SVB8][VRS8][VDE8][VT8 ]
inline constexpr uint8_t kOverflow = 0x07;
inline constexpr uint8_t kLineCompareBit8 = 0x10;
// 0x09, maximum scan line:
//   7    6    5    4..0
//  [SD][LC9][SVB9][ max scan line ]
// Each character row is shown on max scan line + 1 scan lines.
inline constexpr uint8_t kMaxScanLine = 0x09;
inline constexpr uint8_t kLineCompareBit9 = 0x40;
inline constexpr uint8_t kScanLinesMask = 0x1F;
inline constexpr uint8_t kStartAddressHigh = 0x0C;
inline constexpr uint8_t kStartAddressLow = 0x0D;
// Offset: the width of a row in memory, in words.
inline constexpr uint8_t kOffset = 0x13;
// 0x14, underline location:
//   7    6    5     4..0
//  [  ][DW ][DIV4][ underline location ]
// DW: double-word addressing.
inline constexpr uint8_t kUnderlineLocation = 0x14;
inline constexpr uint8_t kDoubleWord = 0x40;
// 0x17, mode control:
//   7    6    5    4    3     2      1      0
//  [SE][W/B][AW][  ][DIV2][SLDIV][MAP14][MAP13]
// W/B set: byte addressing; clear: word addressing.
inline constexpr uint8_t kModeControl = 0x17;
inline constexpr uint8_t kByteMode = 0x40;
// Line compare, bits 7..0; bit 8 in overflow, bit 9 in maximum scan line.
// The address counter restarts at 0 on the scan line after it.
inline constexpr uint8_t kLineCompare = 0x18;
}  // namespace crtc

// --- Attribute controller
namespace attr {
inline constexpr int kRegisters = 32;
// Address written to kAttrAddressPort:
//   7..6   5    4..0
//  [    ][PAS][ index ]
// PAS: palette address source; set, the display reads the palette again.
inline constexpr uint8_t kIndexMask = 0x1F;
inline constexpr uint8_t kPaletteAddressSource = 0x20;
inline constexpr int kPaletteRegisters = 16;
// 0x10, mode control:
//   7     6     5    4    3     2    1     0
//  [P54S][8BIT][PPM][  ][BLINK][LGE][MONO][ATGE]
// 8BIT: 8-bit colour (256-colour mode); PPM: pixel panning mode (panning is
// reset below the line compare split); ATGE: graphics mode.
inline constexpr uint8_t kModeControl = 0x10;
inline constexpr uint8_t kEightBitColour = 0x40;
inline constexpr uint8_t kPixelPanningMode = 0x20;
inline constexpr uint8_t kGraphicsEnable = 0x01;
// Colour plane enable: bits 3..0.
inline constexpr uint8_t kColourPlaneEnable = 0x12;
}  // namespace attr

// --- DAC: three 6-bit components (red, green, blue) per colour.
namespace dac {
inline constexpr int kColours = 256;
inline constexpr uint8_t kComponentMask = 0x3F;
}  // namespace dac

}  // namespace pc::vga
