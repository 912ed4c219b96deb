// Packed "ICE!" blocks: the packer's blocks unpack exactly; the decoder keeps
// to its block and its output on hand-built and damaged streams.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "codec/ice.h"
#include "tools/compilers/assetc/ice_pack.h"

namespace {

using codec::IceResult;
using codec::unpack_ice;

constexpr uint8_t kSentinel = 0xA5;

std::vector<uint8_t> random_bytes(size_t n, uint32_t seed) {
  std::mt19937 gen(seed);
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = static_cast<uint8_t>(gen() >> 24);
  return v;
}

// A prefix of a sequence in which no two neighbouring byte pairs are equal
// (every pair of byte values once): nothing in it can be copied.
std::vector<uint8_t> pair_free_bytes(size_t n) {
  std::vector<uint8_t> v;
  for (int a = 0; a < 256 && v.size() < n; ++a) {
    v.push_back(static_cast<uint8_t>(a));
    for (int b = a + 1; b < 256; ++b) {
      v.push_back(static_cast<uint8_t>(a));
      v.push_back(static_cast<uint8_t>(b));
    }
  }
  v.resize(n);
  return v;
}

std::vector<uint8_t> text_bytes(size_t n) {
  static const char* const kWords[] = {"the",   "cab",   "flies", "over",   "a",      "river", "and",
                                       "lands", "on",    "pad",   "three",  "where",  "two",   "fares",
                                       "wait,", "while", "rain",  "falls.", "Hey,",   "taxi!", "fuel",
                                       "is",    "low;",  "stone", "bird",   "dino\n", "tree",  "bonus"};
  std::mt19937 gen(7);
  std::string s;
  while (s.size() < n) {
    s += kWords[gen() % std::size(kWords)];
    s += ' ';
  }
  return {s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n)};
}

// 320 x 200 colour indices in horizontal bands (flat, gradient, dithered,
// noisy) followed by a 768-byte palette of 6-bit ramps.
std::vector<uint8_t> picture_bytes() {
  std::vector<uint8_t> v;
  std::mt19937 gen(3);
  for (int y = 0; y < 200; ++y) {
    const int band = y / 25;
    for (int x = 0; x < 320; ++x) {
      int c = 0;
      switch (band % 4) {
        case 0:
          c = band * 23;
          break;
        case 1:
          c = 32 + x / 10;
          break;
        case 2:
          c = ((x + y) & 1) ? 100 : 101;
          break;
        default:
          c = 150 + static_cast<int>(gen() % 8);
          break;
      }
      v.push_back(static_cast<uint8_t>(c % 217));
    }
  }
  for (int c = 0; c < 256; ++c) {
    v.push_back(static_cast<uint8_t>(c * 63 / 255));
    v.push_back(static_cast<uint8_t>((c * 3) & 63));
    v.push_back(static_cast<uint8_t>(63 - c / 4));
  }
  return v;
}

std::vector<uint8_t> runs_bytes() {
  std::vector<uint8_t> v(5000, 'a');
  auto noise = random_bytes(2000, 11);
  v.insert(v.end(), noise.begin(), noise.end());
  v.insert(v.end(), 40000, 'b');  // longer than any one copy
  v.insert(v.end(), 3, 'c');
  v.insert(v.end(), 1033, 'd');
  v.insert(v.end(), 1034, 'e');
  v.push_back('f');
  return v;
}

// Packs, unpacks into a larger target filled with a sentinel, and checks the
// bytes, the stop at the header and the untouched tail. Returns the block.
std::vector<uint8_t> round_trip(std::span<const uint8_t> data) {
  std::string error;
  auto block = tools::pack_ice(data, &error);
  EXPECT_TRUE(block) << error;
  if (!block) return {};
  EXPECT_EQ(codec::ice_unpacked_length(*block), data.size());
  std::vector<uint8_t> target(data.size() + 64, kSentinel);
  int32_t end = -1;
  EXPECT_EQ(codec::unpack_ice(*block, target, &end), codec::IceResult::kOk);
  EXPECT_EQ(end, 11);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), target.begin()));
  EXPECT_TRUE(std::all_of(target.begin() + static_cast<std::ptrdiff_t>(data.size()), target.end(),
                          [](uint8_t b) { return b == kSentinel; }));
  return *block;
}

// Lays out bits and bytes in the order the decoder takes them, independently
// of the packer: the first bit byte holds 7 bits and an end marker, later
// ones 8; a bit byte sits where the decoder fetches it, when its first bit is
// needed; literal bytes sit where they are read.
class Stream {
 public:
  Stream& bit(unsigned b) {
    if (used_ == capacity_) {
      slot_ = seq_.size();
      seq_.push_back(0);
      used_ = 0;
      capacity_ = slot_ == 0 ? 7 : 8;
    }
    if (b) seq_[slot_] = static_cast<uint8_t>(seq_[slot_] | 0x80u >> used_);
    ++used_;
    if (slot_ == 0) first_used_ = used_;
    return *this;
  }
  Stream& bits(uint32_t v, int n) {
    for (int k = n - 1; k >= 0; --k) bit(v >> k & 1);
    return *this;
  }
  Stream& byte(uint8_t b) {
    seq_.push_back(b);
    return *this;
  }
  std::vector<uint8_t> block(uint32_t unpacked) const {
    std::vector<uint8_t> seq = seq_;
    if (!seq.empty()) seq[0] = static_cast<uint8_t>(seq[0] | 0x80u >> first_used_);
    const uint32_t packed = static_cast<uint32_t>(seq.size()) + 12;
    std::vector<uint8_t> out = {'I', 'C', 'E', '!'};
    for (uint32_t v : {packed, unpacked}) {
      for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
    }
    out.insert(out.end(), seq.rbegin(), seq.rend());
    return out;
  }

  // A literal run: flag, length fields, bytes.
  Stream& literals(std::span<const uint8_t> bytes) {
    const uint32_t n = static_cast<uint32_t>(bytes.size());
    bit(1);
    if (n == 1) {
      bit(0);
    } else {
      bit(1);
      static constexpr std::array<std::pair<int, uint32_t>, 5> kFields{{{2, 2}, {2, 5}, {3, 8}, {8, 15}, {15, 270}}};
      for (const auto& [width, base] : kFields) {
        const uint32_t all = (1u << width) - 1;
        if (n - base < all || width == 15) {
          bits(n - base, width);
          break;
        }
        bits(all, width);
      }
    }
    for (uint8_t b : bytes) byte(b);
    return *this;
  }

  // A string copy of `len` bytes whose source starts `off` bytes above the
  // output position (off 1: the byte written last, repeated).
  Stream& copy(int len, int off) {
    const int code = len - 2;
    if (code == 0) {
      bit(0);
    } else if (code == 1) {
      bits(0b10, 2);
    } else if (code <= 3) {
      bits(0b110, 3).bits(static_cast<uint32_t>(code - 2), 1);
    } else if (code <= 7) {
      bits(0b1110, 4).bits(static_cast<uint32_t>(code - 4), 2);
    } else {
      bits(0b1111, 4).bits(static_cast<uint32_t>(code - 8), 10);
    }
    const int d = off - len;
    if (code == 0) {
      if (d <= 62) {
        bit(0).bits(static_cast<uint32_t>(d + 1), 6);
      } else {
        bit(1).bits(static_cast<uint32_t>(d - 63), 9);
      }
    } else if (off == 1 || d <= 30) {
      bits(0b10, 2).bits(static_cast<uint32_t>(off == 1 ? 0 : d + 1), 5);
    } else if (d <= 286) {
      bit(0).bits(static_cast<uint32_t>(d - 31), 8);
    } else {
      bits(0b11, 2).bits(static_cast<uint32_t>(d - 287), 12);
    }
    return *this;
  }

 private:
  std::vector<uint8_t> seq_;
  size_t slot_ = 0;
  int used_ = 0;
  int capacity_ = 0;
  int first_used_ = 0;
};

// A greedy packer: at each position the longest copy the format can express
// (nearest source on ties), else a literal.
std::vector<uint8_t> greedy_block(std::span<const uint8_t> data) {
  const std::vector<uint8_t> r(data.rbegin(), data.rend());  // decode order
  const int n = static_cast<int>(r.size());
  Stream s;
  std::vector<uint8_t> run;
  bool ended_by_run = false;
  for (int p = 0; p < n;) {
    int best_len = 1, best_off = 0;
    for (int off = 1; off <= p && off <= 4382 + 1033; ++off) {
      int len = 0;
      const int cap = std::min({1033, n - p, off == 1 ? 1033 : off});
      while (len < cap && r[p + len] == r[p - off + len]) ++len;
      // Beyond the distance fields' reach (shorter copies reach less).
      if (off > 1 && off - len > (len == 2 ? 574 : 4382)) len = 0;
      if (len > best_len) {
        best_len = len;
        best_off = off;
      }
    }
    if (best_len < 2) {
      run.push_back(r[p++]);
      ended_by_run = true;
      continue;
    }
    if (run.empty()) {
      s.bit(0);
    } else {
      s.literals(run);
      run.clear();
    }
    s.copy(best_len, best_off);
    p += best_len;
    ended_by_run = false;
  }
  if (!run.empty()) s.literals(run);
  if (!ended_by_run) s.bit(0);
  return s.block(static_cast<uint32_t>(n));
}

// The fewest bits any stream for `data` can take, by a plain quadratic
// search over every copy and every literal run the format can express.
size_t fewest_bits(std::span<const uint8_t> data) {
  const std::vector<uint8_t> r(data.rbegin(), data.rend());  // decode order
  const int n = static_cast<int>(r.size());
  constexpr int kNone = 1 << 28;
  auto length_bits = [](int len) { return len == 2 ? 1 : len == 3 ? 2 : len <= 5 ? 4 : len <= 9 ? 6 : 14; };
  auto distance_bits = [](int len, int off) {
    const int d = off - len;
    if (len == 2) return d <= 62 ? 7 : d <= 574 ? 10 : kNone;
    if (off == 1 || d <= 30) return 7;
    return d <= 286 ? 9 : d <= 4382 ? 14 : kNone;
  };
  auto run_bits = [](int m) { return m == 1 ? 1 : m <= 4 ? 3 : m <= 7 ? 5 : m <= 14 ? 8 : m <= 269 ? 16 : 31; };
  // round[p]: from p, the literal flag next; copy[p]: from p, a copy next.
  std::vector<int> round(static_cast<size_t>(n) + 1, kNone), copy(static_cast<size_t>(n) + 1, kNone);
  round[n] = 1;
  copy[n] = 0;
  for (int p = n - 1; p >= 0; --p) {
    for (int off = 1; off <= p; ++off) {
      const int cap = std::min({1033, n - p, off == 1 ? 1033 : off});
      for (int len = 1; len <= cap && r[p + len - 1] == r[p - off + len - 1]; ++len) {
        if (len >= 2) copy[p] = std::min(copy[p], length_bits(len) + distance_bits(len, off) + round[p + len]);
      }
    }
    round[p] = 1 + copy[p];
    for (int m = 1; m <= std::min(33037, n - p); ++m)
      round[p] = std::min(round[p], 1 + run_bits(m) + 8 * m + copy[p + m]);
  }
  return static_cast<size_t>(round[0]);
}

struct RoundTripCase {
  const char* name;
  std::vector<uint8_t> data;
  size_t max_packed;
};

TEST(IceRoundTrip, VariedDataUnpacksToItselfAndStopsAtTheHeader) {
  const auto random40k = random_bytes(40000, 1);
  const auto random64k = random_bytes(64000, 2);
  const std::vector<RoundTripCase> cases = {
      {"one byte", {0x5A}, 14},
      {"two bytes", {1, 2}, 15},
      {"two equal bytes", {7, 7}, 15},
      {"three bytes", {1, 2, 1}, 16},
      {"three equal bytes", {9, 9, 9}, 16},
      {"random 40000", random40k, 40000 + 400},
      {"random 64000", random64k, 64000 + 640},
      {"random 700", random_bytes(700, 5), 700 + 7 + 13},
      {"random 65515: the largest block", random_bytes(65515, 9), 65535},
      {"zeros 64768", std::vector<uint8_t>(64768, 0), 300},
      {"runs", runs_bytes(), 2300},
      {"text", text_bytes(30000), 10000},
      {"picture and palette", picture_bytes(), 10500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto block = round_trip(c.data);
    EXPECT_LE(block.size(), c.max_packed);
  }
}

// Data with nothing to copy packs as one literal run, so the block's size is
// fixed by the run's length fields: flag plus 1, 3, 5, 8, 16 or 31 bits.
TEST(IcePack, LiteralRunsAtEveryLengthFieldBoundary) {
  const auto all = pair_free_bytes(33038);
  std::set<std::pair<uint8_t, uint8_t>> pairs;
  for (size_t k = 0; k + 1 < all.size(); ++k) pairs.insert({all[k], all[k + 1]});
  ASSERT_EQ(pairs.size(), all.size() - 1);

  const struct {
    size_t n;
    int run_bits;
  } cases[] = {{1, 1}, {2, 3}, {4, 3}, {5, 5}, {7, 5}, {8, 8}, {14, 8}, {15, 16}, {269, 16}, {270, 31}, {33037, 31}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    const std::span<const uint8_t> data(all.data(), c.n);
    const auto block = round_trip(data);
    const size_t bits = 1 + static_cast<size_t>(c.run_bits) + 1;  // and the end marker
    EXPECT_EQ(block.size(), 12 + c.n + (bits + 7) / 8);
  }
}

TEST(IcePack, RefusesWhatTheFormatCannotHold) {
  const struct {
    const char* name;
    std::vector<uint8_t> data;
  } cases[] = {
      {"nothing", {}},
      {"65536 bytes", std::vector<uint8_t>(65536, 0)},
      {"a literal run beyond 33037 bytes", pair_free_bytes(33038)},
      // Its fewest bits make a block of exactly 65536 bytes.
      {"random 65516 bytes", random_bytes(65516, 9)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(tools::pack_ice(c.data, &error));
    EXPECT_FALSE(error.empty());
  }
}

// In decode order, unit k is "a b v c d e w" then "a b c d e", with "a b c u"
// far back. Greedy takes the far "a b c" (14 distance bits) and then "d e";
// the better parse is the near "a b" and then the near "c d e".
TEST(IcePack, FindsABetterParseThanGreedy) {
  constexpr int kUnits = 50;
  constexpr uint8_t u = 250, v = 251, w = 252, f = 253;
  std::vector<uint8_t> r;
  for (int k = 0; k < kUnits; ++k) {
    const uint8_t a = static_cast<uint8_t>(5 * k);
    r.insert(r.end(), {a, uint8_t(a + 1), uint8_t(a + 2), u});
  }
  r.insert(r.end(), 600, f);  // keeps 2-byte copies from reaching back
  for (int k = 0; k < kUnits; ++k) {
    const uint8_t a = static_cast<uint8_t>(5 * k), b = a + 1, c = a + 2, d = a + 3, e = a + 4;
    r.insert(r.end(), {a, b, v, c, d, e, w, a, b, c, d, e});
  }
  const std::vector<uint8_t> data(r.rbegin(), r.rend());

  const auto greedy = greedy_block(data);
  std::vector<uint8_t> target(data.size());
  int32_t end = -1;
  ASSERT_EQ(codec::unpack_ice(greedy, target, &end), codec::IceResult::kOk);
  ASSERT_EQ(target, data);
  ASSERT_EQ(end, 11);

  // The better parse saves 7 bits per unit.
  const auto packed = round_trip(data);
  EXPECT_LE(packed.size() + 43, greedy.size());

  const auto text = text_bytes(6000);
  EXPECT_LE(round_trip(text).size(), greedy_block(text).size());
}

// The block holds the stream bits plus an end marker, in whole bytes.
TEST(IcePack, BlockIsAsSmallAsTheFewestBitsAllow) {
  auto small_alphabet = [](size_t n, uint32_t symbols, uint32_t seed) {
    std::mt19937 gen(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v) b = static_cast<uint8_t>('a' + gen() % symbols);
    return v;
  };
  auto runs_and_noise = [] {
    std::vector<uint8_t> v = random_bytes(300, 21);
    v.insert(v.end(), 40, 'x');
    const auto head = std::vector<uint8_t>(v.begin(), v.begin() + 120);
    v.insert(v.end(), head.begin(), head.end());
    v.insert(v.end(), 3, 'y');
    return v;
  };
  const struct {
    const char* name;
    std::vector<uint8_t> data;
  } cases[] = {
      {"two symbols", small_alphabet(400, 2, 1)},
      {"four symbols", small_alphabet(1500, 4, 2)},
      {"sixteen symbols", small_alphabet(1500, 16, 3)},
      {"text", text_bytes(1500)},
      {"runs and noise", runs_and_noise()},
      {"picture rows",
       [] {
         const auto p = picture_bytes();
         return std::vector<uint8_t>(p.begin() + 24000, p.begin() + 26000);
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto block = round_trip(c.data);
    EXPECT_EQ(block.size(), 12 + (fewest_bits(c.data) + 1 + 7) / 8);
  }
}

TEST(IceUnpack, BlockWithoutMagicLeavesTargetUntouched) {
  const auto good = *tools::pack_ice(text_bytes(500));
  const struct {
    const char* name;
    std::vector<uint8_t> block;
  } cases[] = {
      // clang-format off
      {"last magic byte", [&] { auto b = good; b[3] = '?'; return b; }()},
      {"lower case", [&] { auto b = good; b[0] = 'i'; return b; }()},
      {"empty", {}},
      {"magic alone", {'I', 'C', 'E', '!'}},
      // clang-format on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> target(1000, kSentinel);
    EXPECT_EQ(codec::unpack_ice(c.block, target), codec::IceResult::kBadMagic);
    EXPECT_TRUE(std::all_of(target.begin(), target.end(), [](uint8_t b) { return b == kSentinel; }));
    EXPECT_EQ(codec::ice_unpacked_length(c.block), 0u);
  }
}

// Literal run "A" "B" (written to the last two bytes, "B" last), then a copy
// that repeats "B"; then a 0 flag ends the stream.
TEST(IceUnpack, DistanceCodeMinusOneRepeatsTheLastByte) {
  // By hand: bits 1 1 00 (run of 2), "A" "B", 0 (length code 0),
  // 0 000000 (distance -1), 0 (no literal: done). The first bit byte holds
  // 1100000 and its marker; the rest, 000000, fits the second.
  const std::vector<uint8_t> by_hand = {'I', 'C', 'E', '!', 0, 0, 0, 16, 0, 0, 0, 4, 0x00, 'B', 'A', 0xC1};
  std::vector<uint8_t> target(4);
  int32_t end = -1;
  ASSERT_EQ(codec::unpack_ice(by_hand, target, &end), codec::IceResult::kOk);
  EXPECT_EQ(target, (std::vector<uint8_t>{'B', 'B', 'B', 'A'}));
  EXPECT_EQ(end, 11);

  // Longer codes: the 5-bit distance field with value 0 means -1 too, for
  // every length code.
  const uint8_t ab[] = {'A', 'B'};
  for (int len : {3, 4, 5, 9, 10, 1033}) {
    SCOPED_TRACE(len);
    const auto block = Stream().literals(ab).copy(len, 1).bit(0).block(static_cast<uint32_t>(len + 2));
    std::vector<uint8_t> out(static_cast<size_t>(len) + 2);
    ASSERT_EQ(codec::unpack_ice(block, out, &end), codec::IceResult::kOk);
    std::vector<uint8_t> want(static_cast<size_t>(len) + 1, 'B');
    want.push_back('A');
    EXPECT_EQ(out, want);
    EXPECT_EQ(end, 11);
  }
}

TEST(IceUnpack, OnlyTheLowSixteenBitsOfEachLengthCount) {
  std::vector<uint8_t> block = {'I', 'C', 'E', '!', 0x12, 0x34, 0, 16, 0xFF, 0xFF, 0, 4, 0x00, 'B', 'A', 0xC1};
  EXPECT_EQ(codec::ice_unpacked_length(block), 4u);
  std::vector<uint8_t> target(4);
  EXPECT_EQ(codec::unpack_ice(block, target), codec::IceResult::kOk);
  EXPECT_EQ(target, (std::vector<uint8_t>{'B', 'B', 'B', 'A'}));
}

TEST(IceUnpack, LengthsBeyondTargetOrBlockLeaveTargetUntouched) {
  const auto data = text_bytes(3000);
  const auto good = *tools::pack_ice(data);
  auto check = [](std::span<const uint8_t> block, size_t target_size, bool too_large = true) {
    std::vector<uint8_t> target(target_size, kSentinel);
    const codec::IceResult result = codec::unpack_ice(block, target);
    if (too_large) {
      EXPECT_EQ(result, codec::IceResult::kTooLarge);
    }
    EXPECT_NE(result, codec::IceResult::kOk);
    EXPECT_TRUE(std::all_of(target.begin(), target.end(), [](uint8_t b) { return b == kSentinel; }));
  };
  {
    SCOPED_TRACE("output one byte larger than the target");
    check(good, data.size() - 1);
  }
  {
    SCOPED_TRACE("block one byte shorter than it claims");
    const std::vector<uint8_t> cut(good.begin(), good.end() - 1);
    check(cut, data.size());
  }
  {
    SCOPED_TRACE("no stream");
    check(Stream().block(10), 100, false);
    const std::vector<uint8_t> claims_less = {'I', 'C', 'E', '!', 0, 0, 0, 11, 0, 0, 0, 1, 0xC1};
    check(claims_less, 100, false);
  }
}

// Each case runs twice: into a target of exactly the claimed length (an
// access beyond it trips the address checker) and into a larger target
// whose bytes beyond the claimed length must stay untouched.
TEST(IceUnpack, DamagedStreamsAreRejectedWithinTheirBounds) {
  const uint8_t x[] = {'X'};
  const uint8_t xy[] = {'X', 'Y'};
  const uint8_t five[] = {1, 2, 3, 4, 5};
  const struct {
    const char* name;
    std::vector<uint8_t> block;
  } cases[] = {
      {"literal run longer than the output left", Stream().literals(five).block(3)},
      {"literal run when the output is complete", Stream().literals(x).copy(2, 1).literals(x).copy(2, 1).block(3)},
      {"literal flag with no output at all", Stream().literals(x).block(0)},
      {"copy longer than the output left", Stream().literals(xy).copy(3, 1).bit(0).block(4)},
      {"copy source beyond the output end", Stream().literals(x).copy(2, 64).bit(0).block(4)},
      {"far copy source beyond the output end", Stream().literals(xy).copy(3, 4385).bit(0).block(6)},
      {"literal bytes run into the header",
       [&] {
         auto b = Stream().literals(x).copy(2, 1).literals(five).block(8);
         b.erase(b.begin() + 12, b.begin() + 14);  // the run's last two bytes
         b[7] = static_cast<uint8_t>(b[7] - 2);
         return b;
       }()},
      {"bits run into the header", Stream().literals(x).bits(0b1111, 4).block(20)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const uint32_t claimed = codec::ice_unpacked_length(c.block);
    std::vector<uint8_t> exact(claimed);
    EXPECT_EQ(codec::unpack_ice(c.block, exact), codec::IceResult::kCorrupt);

    std::vector<uint8_t> large(claimed + 5000, kSentinel);
    EXPECT_EQ(codec::unpack_ice(c.block, large), codec::IceResult::kCorrupt);
    EXPECT_TRUE(std::all_of(large.begin() + claimed, large.end(), [](uint8_t b) { return b == kSentinel; }));
  }
}

// The stream is read from the block's end towards the header, so dropping
// bytes next to the header leaves a stream that runs out; dropping them at
// the block's end leaves garbage, which must still stay in bounds.
TEST(IceUnpack, ShortenedBlocksStayWithinTheirBounds) {
  std::vector<uint8_t> source = text_bytes(2500);
  const auto noise = random_bytes(300, 4);
  source.insert(source.end(), noise.begin(), noise.end());
  source.insert(source.end(), 200, 'z');
  const auto good = *tools::pack_ice(source);
  const size_t stream = good.size() - 12;
  for (size_t drop = 1; drop < stream; ++drop) {
    SCOPED_TRACE(drop);
    const uint32_t packed = static_cast<uint32_t>(good.size() - drop);

    std::vector<uint8_t> head_cut(good.begin(), good.begin() + 12);
    head_cut.insert(head_cut.end(), good.begin() + 12 + static_cast<std::ptrdiff_t>(drop), good.end());
    head_cut[6] = static_cast<uint8_t>(packed >> 8);
    head_cut[7] = static_cast<uint8_t>(packed);
    std::vector<uint8_t> exact(source.size());
    ASSERT_EQ(codec::unpack_ice(head_cut, exact), codec::IceResult::kCorrupt);

    std::vector<uint8_t> tail_cut(good.begin(), good.end() - static_cast<std::ptrdiff_t>(drop));
    tail_cut[6] = static_cast<uint8_t>(packed >> 8);
    tail_cut[7] = static_cast<uint8_t>(packed);
    codec::unpack_ice(tail_cut, exact);
    std::vector<uint8_t> large(source.size() + 700, kSentinel);
    codec::unpack_ice(tail_cut, large);
    ASSERT_TRUE(std::all_of(large.begin() + static_cast<std::ptrdiff_t>(source.size()), large.end(),
                            [](uint8_t b) { return b == kSentinel; }));
  }
}

}  // namespace
