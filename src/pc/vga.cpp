/*
 * Models the card as register arrays, four 64 KiB planes and a DAC, and builds the picture from
 * that state on request. Port writes fill the registers, and CPU reads and writes of the window
 * pass through the latches under the sequencer and graphics controller settings. scan_out() then
 * walks the planes as the CRT controller registers direct. It uses the latched start address, so a
 * page flip shows only after latch_start_address() has run. Mode sets, port and memory writes and
 * a moved start advance changes_.
 */
#include "pc/vga.h"

#include "pc/vga_registers.h"

namespace pc {

namespace {
using namespace vga;

// Copies the top two bits into the low ones, so the 6-bit range fills the 8-bit one: 0 gives 0, 32
// gives 130 and 63 gives 252 | 3 = 255. A bare shift would stop at 252.
uint32_t expand6(uint8_t v) {
  v &= dac::kComponentMask;
  return static_cast<uint32_t>((v << 2) | (v >> 4));
}
}  // namespace

Vga::Vga() { set_blank_mode(); }

// Leaves the planes and the DAC alone; clearing graphics_mode_ is what makes scan_out() paint
// black.
void Vga::set_blank_mode() {
  ++changes_;
  graphics_mode_ = false;
  seq_ = {};
  gc_ = {};
  crtc_ = {};
  attr_ = {};
  seq_[seq::kMapMask] = 0x03;
  gc_[gc::kBitMask] = 0xFF;
}

void Vga::set_mode_13h(bool keep_memory) {
  ++changes_;
  graphics_mode_ = true;
  seq_ = {};
  seq_[seq::kReset] = 0x03;
  seq_[seq::kClockingMode] = 0x01;
  seq_[seq::kMapMask] = seq::kAllPlanes;
  seq_[seq::kMemoryMode] = seq::kChain4 | seq::kOddEvenDisable | seq::kExtendedMemory;
  gc_ = {};
  gc_[gc::kMode] = gc::kShift256;
  gc_[gc::kMiscellaneous] = gc::kMemoryMapA0000 | gc::kGraphicsMode;
  gc_[gc::kColourDontCare] = 0x0F;
  gc_[gc::kBitMask] = 0xFF;
  crtc_ = {};
  // Bit 4 here, bit 9 in the maximum scan line and 0xFF below make a line compare of 1023, past
  // the 400 scan lines, so there is no split.
  crtc_[crtc::kOverflow] = 0x1F;
  crtc_[crtc::kMaxScanLine] = crtc::kLineCompareBit9 | 1;  // two scan lines a row
  // 40 words, which scan_out() doubles to 80 counter steps a row; at four pixels a step that is
  // 320.
  crtc_[crtc::kOffset] = 0x28;
  crtc_[crtc::kUnderlineLocation] = crtc::kDoubleWord;
  crtc_[crtc::kModeControl] = 0xA3;  // byte mode off: word addressing
  crtc_[crtc::kLineCompare] = 0xFF;
  attr_ = {};
  for (int i = 0; i < attr::kPaletteRegisters; ++i) attr_[i] = static_cast<uint8_t>(i);
  attr_[attr::kModeControl] = attr::kEightBitColour | attr::kGraphicsEnable;
  attr_[attr::kColourPlaneEnable] = 0x0F;
  // Set directly, so the picture starts at 0 without waiting for a retrace.
  latched_start_ = 0;
  attr_data_next_ = false;
  if (!keep_memory) {
    for (auto& p : planes_) p.fill(0);
  }
  // The BIOS loads a default palette; a plain grey ramp stands in for it.
  for (int c = 0; c < dac::kColours; ++c) {
    // The mask makes the ramp repeat every 64 colours: colour 63 is white and 64 black again.
    uint8_t g = static_cast<uint8_t>((c & dac::kComponentMask));
    dac_[c * 3] = dac_[c * 3 + 1] = dac_[c * 3 + 2] = g;
  }
}

uint16_t Vga::line_compare() const {
  const bool bit8 = crtc_[crtc::kOverflow] & crtc::kLineCompareBit8;
  const bool bit9 = crtc_[crtc::kMaxScanLine] & crtc::kLineCompareBit9;
  return static_cast<uint16_t>(crtc_[crtc::kLineCompare] | bit8 << 8 | bit9 << 9);
}

// Reads can have side effects: DAC data steps through the components, and input status 1 makes the
// next attribute write an index.
uint8_t Vga::read_port(uint16_t port, bool in_retrace) {
  switch (port) {
    case kAttrReadPort:
      return attr_[attr_index_ & attr::kIndexMask];
    case kAttrAddressPort:
      return attr_index_;
    case kSeqIndexPort:
      return seq_index_;
    case kSeqDataPort:
      return seq_[seq_index_ & (seq::kRegisters - 1)];
    case kGcIndexPort:
      return gc_index_;
    case kGcDataPort:
      return gc_[gc_index_ & (gc::kRegisters - 1)];
    case kCrtcIndexPort:
      return crtc_index_;
    case kCrtcDataPort:
      return crtc_[crtc_index_ & (crtc::kRegisters - 1)];
    case kDacWriteIndexPort:
      return dac_write_index_;
    case kDacDataPort: {
      uint8_t v = dac_[dac_read_index_ * 3 + dac_read_component_];
      // After the third component the index moves to the next colour, wrapping from 255 to 0.
      // Reads and writes keep separate positions, so neither disturbs the other.
      if (++dac_read_component_ == 3) {
        dac_read_component_ = 0;
        ++dac_read_index_;
      }
      return v;
    }
    case kInputStatus1Port:
      attr_data_next_ = false;
      return in_retrace ? kVerticalRetrace | kDisplayDisabled : 0x00;
    default:
      return 0xFF;
  }
}

void Vga::write_port(uint16_t port, uint8_t value) {
  // Counts index writes and unhandled ports too: a host may scan out needlessly but won't miss a
  // change.
  ++changes_;
  switch (port) {
    case kAttrAddressPort:
      if (!attr_data_next_) {
        attr_index_ = value;
      } else {
        // The mask drops the palette address source bit: index 0x30 reaches register 0x10, while
        // attr_index_ keeps the whole byte.
        attr_[attr_index_ & attr::kIndexMask] = value;
      }
      attr_data_next_ = !attr_data_next_;
      break;
    case kSeqIndexPort:
      seq_index_ = value;
      break;
    case kSeqDataPort:
      seq_[seq_index_ & (seq::kRegisters - 1)] = value;
      break;
    case kGcIndexPort:
      gc_index_ = value;
      break;
    case kGcDataPort:
      gc_[gc_index_ & (gc::kRegisters - 1)] = value;
      break;
    case kCrtcIndexPort:
      crtc_index_ = value;
      break;
    case kCrtcDataPort:
      crtc_[crtc_index_ & (crtc::kRegisters - 1)] = value;
      break;
    case kDacReadIndexPort:
      dac_read_index_ = value;
      // Starts again at red, even if the previous colour was only partly read.
      dac_read_component_ = 0;
      break;
    case kDacWriteIndexPort:
      dac_write_index_ = value;
      dac_write_component_ = 0;
      break;
    case kDacDataPort:
      dac_[dac_write_index_ * 3 + dac_write_component_] = value & dac::kComponentMask;
      if (++dac_write_component_ == 3) {
        dac_write_component_ = 0;
        ++dac_write_index_;
      }
      break;
    default:
      break;
  }
}

uint8_t Vga::read_memory(uint16_t offset) {
  const bool chain4 = (seq_[seq::kMemoryMode] & seq::kChain4) != 0;
  const uint16_t addr = chain4 ? static_cast<uint16_t>(offset & 0xFFFC) : offset;
  // All four latches load whichever plane is returned, because a later write may take its bytes
  // from them. In chain 4, offset 0x1237 loads address 0x1234 and returns plane 3.
  for (int p = 0; p < 4; ++p) latches_[p] = planes_[p][addr];
  const int plane = chain4 ? (offset & 3) : (gc_[gc::kReadMapSelect] & gc::kReadMapMask);
  return latches_[plane];
}

void Vga::write_memory(uint16_t offset, uint8_t value) {
  ++changes_;
  const bool chain4 = (seq_[seq::kMemoryMode] & seq::kChain4) != 0;
  uint8_t mask = seq_[seq::kMapMask] & seq::kAllPlanes;
  uint16_t addr = offset;
  if (chain4) {
    // The map mask still counts: a chain-4 write to a plane it disables is dropped.
    mask &= seq::plane_bit(offset & 3);
    addr = static_cast<uint16_t>(offset & 0xFFFC);
  }
  const int write_mode = gc_[gc::kMode] & gc::kWriteModeMask;
  for (int p = 0; p < 4; ++p) {
    if (!(mask & (1u << p))) continue;
    if (write_mode == gc::kWriteMode1) {
      // The CPU's value is ignored, so one read and one write copy four pixels between addresses.
      planes_[p][addr] = latches_[p];
    } else {
      // Write mode 0 (modes 2 and 3 are not used and behave like 0 here),
      // through the bit mask register.
      const uint8_t bit_mask = gc_[gc::kBitMask];
      // With mask 0x0F, value 0xAB over latch 0xCD stores 0xCB. The old bits come from the last
      // read, not from the address being written.
      planes_[p][addr] = static_cast<uint8_t>((value & bit_mask) | (latches_[p] & ~bit_mask));
    }
  }
}

void Vga::latch_start_address() {
  // An unchanged start must not advance changes_, or each retrace would force a new scan-out.
  if (latched_start_ == start_address()) return;
  latched_start_ = start_address();
  ++changes_;
}

void Vga::scan_out(uint32_t* pixels) const {
  if (!graphics_mode_) {
    for (int i = 0; i < kWidth * kHeight; ++i) pixels[i] = 0xFF000000u;
    return;
  }
  std::array<uint32_t, dac::kColours> colour{};
  for (int c = 0; c < dac::kColours; ++c) {
    colour[c] = 0xFF000000u | expand6(dac_[c * 3]) << 16 | expand6(dac_[c * 3 + 1]) << 8 | expand6(dac_[c * 3 + 2]);
  }
  // Double-word addressing wins over the byte/word bit. It turns counter 1 into address 4, where
  // chain-4 writes put pixels 4 to 7.
  const int shift = (crtc_[crtc::kUnderlineLocation] & crtc::kDoubleWord) ? 2
                    : (crtc_[crtc::kModeControl] & crtc::kByteMode)       ? 0
                                                                          : 1;
  const uint16_t row_advance = static_cast<uint16_t>(crtc_[crtc::kOffset] * 2);
  const int scan_per_row = (crtc_[crtc::kMaxScanLine] & crtc::kScanLinesMask) + 1;
  const int compare = line_compare();
  // 400 scan lines; after the line compare the address counter restarts at 0.
  uint16_t row_counter = latched_start_;
  int line_in_row = 0;
  for (int scan = 0; scan < 400; ++scan) {
    if (scan == compare + 1 && scan > 0) {
      row_counter = 0;
      line_in_row = 0;
    }
    // Two scan lines make one picture row, so only even ones are drawn; odd ones still count
    // towards the row stepping below.
    if ((scan & 1) == 0) {
      uint32_t* out = pixels + (scan / 2) * kWidth;
      uint16_t counter = row_counter;
      for (int group = 0; group < kWidth / 4; ++group) {
        const uint16_t addr = static_cast<uint16_t>(counter << shift);
        for (int p = 0; p < 4; ++p) out[group * 4 + p] = colour[planes_[p][addr]];
        counter = static_cast<uint16_t>(counter + 1);
      }
    }
    if (++line_in_row >= scan_per_row * 1) {
      // Double scanning is counted in scan lines: each row is shown on
      // scan_per_row lines (2 in this mode).
      line_in_row = 0;
      row_counter = static_cast<uint16_t>(row_counter + row_advance);
    }
  }
}

}  // namespace pc
