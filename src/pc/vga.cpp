#include "pc/vga.h"

namespace pc {

namespace {
constexpr uint16_t kAttrAddress = 0x3C0;
constexpr uint16_t kAttrRead = 0x3C1;
constexpr uint16_t kSeqIndex = 0x3C4;
constexpr uint16_t kSeqData = 0x3C5;
constexpr uint16_t kDacReadIndex = 0x3C7;
constexpr uint16_t kDacWriteIndex = 0x3C8;
constexpr uint16_t kDacData = 0x3C9;
constexpr uint16_t kGcIndex = 0x3CE;
constexpr uint16_t kGcData = 0x3CF;
constexpr uint16_t kCrtcIndex = 0x3D4;
constexpr uint16_t kCrtcData = 0x3D5;
constexpr uint16_t kInputStatus1 = 0x3DA;

uint32_t expand6(uint8_t v) {
  v &= 0x3F;
  return static_cast<uint32_t>((v << 2) | (v >> 4));
}
}  // namespace

Vga::Vga() { set_blank_mode(); }

void Vga::set_blank_mode() {
  graphics_mode_ = false;
  seq_ = {};
  gc_ = {};
  crtc_ = {};
  attr_ = {};
  seq_[2] = 0x03;
  gc_[8] = 0xFF;
}

void Vga::set_mode_13h(bool keep_memory) {
  graphics_mode_ = true;
  seq_ = {0x03, 0x01, 0x0F, 0x00, 0x0E, 0, 0, 0};
  gc_ = {};
  gc_[5] = 0x40;
  gc_[6] = 0x05;
  gc_[7] = 0x0F;
  gc_[8] = 0xFF;
  crtc_ = {};
  crtc_[0x07] = 0x1F;
  crtc_[0x09] = 0x41;  // double scan, line compare bit 9 set
  crtc_[0x13] = 0x28;
  crtc_[0x14] = 0x40;  // double-word addressing
  crtc_[0x17] = 0xA3;
  crtc_[0x18] = 0xFF;
  attr_ = {};
  for (int i = 0; i < 16; ++i) attr_[i] = static_cast<uint8_t>(i);
  attr_[0x10] = 0x41;
  attr_[0x12] = 0x0F;
  latched_start_ = 0;
  attr_data_next_ = false;
  if (!keep_memory) {
    for (auto& p : planes_) p.fill(0);
  }
  // The BIOS loads a default palette; a plain grey ramp stands in for it.
  for (int c = 0; c < 256; ++c) {
    uint8_t g = static_cast<uint8_t>((c & 0x3F));
    dac_[c * 3] = dac_[c * 3 + 1] = dac_[c * 3 + 2] = g;
  }
}

uint16_t Vga::line_compare() const {
  return static_cast<uint16_t>(crtc_[0x18] | ((crtc_[0x07] >> 4) & 1) << 8 | ((crtc_[0x09] >> 6) & 1) << 9);
}

uint8_t Vga::read_port(uint16_t port, bool in_retrace) {
  switch (port) {
    case kAttrRead:
      return attr_[attr_index_ & 0x1F];
    case kAttrAddress:
      return attr_index_;
    case kSeqIndex:
      return seq_index_;
    case kSeqData:
      return seq_[seq_index_ & 7];
    case kGcIndex:
      return gc_index_;
    case kGcData:
      return gc_[gc_index_ & 15];
    case kCrtcIndex:
      return crtc_index_;
    case kCrtcData:
      return crtc_[crtc_index_ & 0x1F];
    case kDacWriteIndex:
      return dac_write_index_;
    case kDacData: {
      uint8_t v = dac_[dac_read_index_ * 3 + dac_read_component_];
      if (++dac_read_component_ == 3) {
        dac_read_component_ = 0;
        ++dac_read_index_;
      }
      return v;
    }
    case kInputStatus1:
      attr_data_next_ = false;
      // Bit 3: vertical retrace; bit 0: display disabled (also set in retrace).
      return in_retrace ? 0x09 : 0x00;
    default:
      return 0xFF;
  }
}

void Vga::write_port(uint16_t port, uint8_t value) {
  switch (port) {
    case kAttrAddress:
      if (!attr_data_next_) {
        attr_index_ = value;
      } else {
        attr_[attr_index_ & 0x1F] = value;
      }
      attr_data_next_ = !attr_data_next_;
      break;
    case kSeqIndex:
      seq_index_ = value;
      break;
    case kSeqData:
      seq_[seq_index_ & 7] = value;
      break;
    case kGcIndex:
      gc_index_ = value;
      break;
    case kGcData:
      gc_[gc_index_ & 15] = value;
      break;
    case kCrtcIndex:
      crtc_index_ = value;
      break;
    case kCrtcData:
      crtc_[crtc_index_ & 0x1F] = value;
      break;
    case kDacReadIndex:
      dac_read_index_ = value;
      dac_read_component_ = 0;
      break;
    case kDacWriteIndex:
      dac_write_index_ = value;
      dac_write_component_ = 0;
      break;
    case kDacData:
      dac_[dac_write_index_ * 3 + dac_write_component_] = value & 0x3F;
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
  const bool chain4 = (seq_[4] & 0x08) != 0;
  const uint16_t addr = chain4 ? static_cast<uint16_t>(offset & 0xFFFC) : offset;
  for (int p = 0; p < 4; ++p) latches_[p] = planes_[p][addr];
  const int plane = chain4 ? (offset & 3) : (gc_[4] & 3);
  return latches_[plane];
}

void Vga::write_memory(uint16_t offset, uint8_t value) {
  const bool chain4 = (seq_[4] & 0x08) != 0;
  uint8_t mask = seq_[2] & 0x0F;
  uint16_t addr = offset;
  if (chain4) {
    mask &= static_cast<uint8_t>(1u << (offset & 3));
    addr = static_cast<uint16_t>(offset & 0xFFFC);
  }
  const int write_mode = gc_[5] & 3;
  for (int p = 0; p < 4; ++p) {
    if (!(mask & (1u << p))) continue;
    if (write_mode == 1) {
      planes_[p][addr] = latches_[p];
    } else {
      // Write mode 0 (modes 2 and 3 are not used and behave like 0 here),
      // through the bit mask register.
      const uint8_t bit_mask = gc_[8];
      planes_[p][addr] = static_cast<uint8_t>((value & bit_mask) | (latches_[p] & ~bit_mask));
    }
  }
}

void Vga::latch_start_address() { latched_start_ = start_address(); }

void Vga::scan_out(uint32_t* pixels) const {
  if (!graphics_mode_) {
    for (int i = 0; i < kWidth * kHeight; ++i) pixels[i] = 0xFF000000u;
    return;
  }
  std::array<uint32_t, 256> colour{};
  for (int c = 0; c < 256; ++c) {
    colour[c] = 0xFF000000u | expand6(dac_[c * 3]) << 16 | expand6(dac_[c * 3 + 1]) << 8 | expand6(dac_[c * 3 + 2]);
  }
  const int shift = (crtc_[0x14] & 0x40) ? 2 : ((crtc_[0x17] & 0x40) ? 0 : 1);
  const uint16_t row_advance = static_cast<uint16_t>(crtc_[0x13] * 2);
  const int scan_per_row = (crtc_[0x09] & 0x1F) + 1;
  const int compare = line_compare();
  // 400 scan lines; after the line compare the address counter restarts at 0.
  uint16_t row_counter = latched_start_;
  int line_in_row = 0;
  for (int scan = 0; scan < 400; ++scan) {
    if (scan == compare + 1 && scan > 0) {
      row_counter = 0;
      line_in_row = 0;
    }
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
