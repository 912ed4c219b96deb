/*
 * Unpacks a block from its last byte towards the header and fills the target from its highest
 * index down. Single bits and whole literal bytes come from one descending position in the bit
 * reader, so the order of the reads decides what every later bit means. unpack_ice alternates an
 * optional literal run with a string copy and can finish only between the two. A read past the
 * header sets a lasting failure in the reader, which unpack_ice reports as kCorrupt.
 */
#include "codec/ice.h"

namespace codec {

namespace {
uint32_t be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
         p[3];
}

bool has_magic(std::span<const uint8_t> block) {
  return block.size() >= kIceHeaderSize && block[0] == 'I' && block[1] == 'C' && block[2] == 'E' && block[3] == '!';
}

// Reads the stream from its last byte downwards. Positions below the header
// are out of the stream.
class BitReader {
 public:
  BitReader(std::span<const uint8_t> block, int32_t last) : block_(block), i_(last) {}

  bool ok() const { return ok_; }

  bool start() { return byte(buffer_); }

  bool byte(uint8_t& out) {
    if (i_ < static_cast<int32_t>(kIceHeaderSize)) {
      ok_ = false;
      out = 0;
      return false;
    }
    out = block_[static_cast<size_t>(i_--)];
    return true;
  }

  // Bits leave from the top, with a 1 kept below the last data bit as end marker. A refill with
  // 0xA5 returns its top 1 and leaves 0x4B, seven data bits and the marker. After a failed read
  // the refills yield only 0 bits, so loops that wait for a 0 still end.
  unsigned bit() {
    unsigned out = buffer_ >> 7;
    buffer_ = static_cast<uint8_t>(buffer_ << 1);
    if (buffer_ == 0) {
      // The bit shifted out was the end marker: take the next byte.
      uint8_t b = 0;
      byte(b);
      out = b >> 7;
      buffer_ = static_cast<uint8_t>(b << 1 | 1);
    }
    return out;
  }

  uint32_t bits(int n) {
    uint32_t v = 0;
    for (int k = 0; k < n; ++k) v = v << 1 | bit();
    return v;
  }

  int32_t position() const { return i_; }

 private:
  std::span<const uint8_t> block_;
  int32_t i_;
  uint8_t buffer_ = 0;
  bool ok_ = true;
};
}  // namespace

uint32_t ice_unpacked_length(std::span<const uint8_t> block) {
  if (!has_magic(block)) return 0;
  return be32(block.data() + 8) & 0xFFFF;
}

IceResult unpack_ice(std::span<const uint8_t> block, std::span<uint8_t> target, int32_t* input_end) {
  if (!has_magic(block)) return IceResult::kBadMagic;
  const uint32_t packed = be32(block.data() + 4) & 0xFFFF;
  const uint32_t unpacked = be32(block.data() + 8) & 0xFFFF;
  // The packed length counts the header too, so packed - 1 is the index of the last stream byte.
  if (packed > block.size() || packed <= kIceHeaderSize || unpacked > target.size()) return IceResult::kTooLarge;
  BitReader in(block, static_cast<int32_t>(packed) - 1);
  if (!in.start()) return IceResult::kCorrupt;
  int32_t o = static_cast<int32_t>(unpacked) - 1;
  const int32_t end = static_cast<int32_t>(unpacked);
  for (;;) {
    if (in.bit()) {
      // Literal run.
      uint32_t run = 1;
      if (in.bit()) {
        static constexpr struct {
          int bits;
          uint32_t base;
        } kFields[] = {{2, 2}, {2, 5}, {3, 8}, {8, 15}, {15, 270}};
        // An all-ones field means the run is longer and the next field goes on: the rows give 2-4,
        // 5-7, 8-14, 15-269 and 270-33037. Bits 11 01 make a run of 1 + 5 = 6.
        for (const auto& f : kFields) {
          const uint32_t v = in.bits(f.bits);
          run = v + f.base;
          if (v != (1u << f.bits) - 1) break;
        }
      }
      for (uint32_t k = 0; k < run; ++k) {
        uint8_t b = 0;
        if (o < 0 || !in.byte(b)) return IceResult::kCorrupt;
        target[static_cast<size_t>(o--)] = b;
      }
    }
    if (!in.ok()) return IceResult::kCorrupt;
    // When a string copy fills the last byte, the loop still reads one more literal flag, which
    // must be 0, before it ends here.
    if (o < 0) {
      if (input_end) *input_end = in.position();
      return IceResult::kOk;
    }
    // String copy: its length code...
    int k = 0;
    while (k < 4 && in.bit()) ++k;
    // The count of leading 1 bits picks the row: code 0, 1, 2-3, 4-7 or 8-1031. The copy is code +
    // 2 bytes long.
    static constexpr struct {
      int bits;
      int32_t base;
    } kLengths[] = {{0, 0}, {0, 1}, {1, 2}, {2, 4}, {10, 8}};
    const int32_t code = static_cast<int32_t>(in.bits(kLengths[k].bits)) + kLengths[k].base;
    // ...and its distance.
    int32_t d;
    if (code == 0) {
      // Two-byte copies have their own short distances: -1 to 62, or 63 to 574 after a 1 bit.
      d = in.bit() ? static_cast<int32_t>(in.bits(9)) + 63 : static_cast<int32_t>(in.bits(6)) - 1;
    } else {
      int j = 0;
      while (j < 2 && in.bit()) ++j;
      static constexpr struct {
        int bits;
        int32_t base;
      } kDistances[] = {{8, 31}, {5, -1}, {12, 287}};
      d = static_cast<int32_t>(in.bits(kDistances[j].bits)) + kDistances[j].base;
      // This makes s = o + 1, so the copy repeats the byte written last: with code 3, d is -4 and
      // s = o + 3 + 2 - 4.
      if (d < 0) d = -1 - code;
    }
    if (!in.ok()) return IceResult::kCorrupt;
    int32_t s = o + code + 2 + d;
    // Must go byte by byte: a source closer than the length reads bytes that this same copy has
    // just written.
    for (int32_t n = 0; n < code + 2; ++n) {
      // The source must lie in the output written already.
      if (o < 0 || s <= o || s >= end) return IceResult::kCorrupt;
      target[static_cast<size_t>(o--)] = target[static_cast<size_t>(s--)];
    }
  }
}

}  // namespace codec
