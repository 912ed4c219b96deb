#include "tools/compilers/assetc/ice_pack.h"

#include <algorithm>
#include <array>
#include <climits>
#include <deque>

namespace tools {

namespace {

// The decoder writes its output from the last byte down; the parse works on
// the data reversed, so "earlier" below means nearer the end of the data.
constexpr int kMaxCopy = 1033;
constexpr int kMaxLiteralRun = 33037;
constexpr int kMaxChain = 384;
constexpr int kInfinity = INT_MAX / 4;

int length_bits(int len) {
  if (len == 2) return 1;
  if (len == 3) return 2;
  if (len <= 5) return 4;
  if (len <= 9) return 6;
  return 14;
}

// Bits of the distance code for a copy of `len` bytes from `off` bytes back
// (in the reversed data); kInfinity when the format cannot say it.
int distance_bits(int len, int off) {
  const int d = off - len;
  if (len == 2) {
    if (d >= -1 && d <= 62) return 7;
    if (d >= 63 && d <= 574) return 10;
    return kInfinity;
  }
  if (off == 1) return 7;  // repeats the last byte written
  if (d < 0) return kInfinity;
  if (d <= 30) return 7;
  if (d <= 286) return 9;
  if (d <= 4382) return 14;
  return kInfinity;
}

int max_offset(int len) { return len == 2 ? 576 : len + 4382; }

// Bits of a literal run's length (after its flag bit).
struct RunBucket {
  int lo, hi, bits;
};
constexpr std::array<RunBucket, 6> kRunBuckets{
    {{1, 1, 1}, {2, 4, 3}, {5, 7, 5}, {8, 14, 8}, {15, 269, 16}, {270, kMaxLiteralRun, 31}}};

// Bits and bytes in the order the decoder reads them. A bit byte is placed
// where the decoder fetches it: when its first bit is needed. The first byte
// holds at most 7 bits and a marker after the last of them.
class BitWriter {
 public:
  std::vector<uint8_t> out;

  void bit(unsigned b) {
    if (used_ == capacity_) {
      slot_ = out.size();
      out.push_back(0);
      used_ = 0;
      capacity_ = out.size() == 1 ? 7 : 8;
    }
    if (b) out[slot_] = static_cast<uint8_t>(out[slot_] | (0x80u >> used_));
    ++used_;
    if (slot_ == 0) first_used_ = used_;
  }
  void bits(uint32_t v, int n) {
    for (int k = n - 1; k >= 0; --k) bit((v >> k) & 1);
  }
  void byte(uint8_t b) { out.push_back(b); }
  void finish() {
    if (!out.empty()) out[0] = static_cast<uint8_t>(out[0] | (0x80u >> first_used_));
  }

 private:
  size_t slot_ = 0;
  int used_ = 0;
  int capacity_ = 0;
  int first_used_ = 0;
};

struct Choice {
  int literal = 0;  // A: 0 = flag 0 then a copy; n = flag 1, run of n, then B
  int len = 0;      // B: copy length (0 = stop)
  int off = 0;
};

// The cheapest parse of the reversed data. A[p]: bits from position p at the
// start of a round (the literal flag comes next). B[p]: bits from p when a copy
// comes next (after a run).
struct Parse {
  std::vector<int> a, b;
  std::vector<Choice> ca, cb;
};

// Where copies may come from: for each position the earlier ones with the
// same two bytes, newest first (hash chains over 2-byte prefixes), and the
// length of the run of equal bytes from each position on.
struct Sources {
  explicit Sources(const std::vector<uint8_t>& r) : prev(r.size(), -1), run(r.size() + 1, 0) {
    const int n = static_cast<int>(r.size());
    std::vector<int> head(65536, -1);
    for (int p = 0; p + 1 < n; ++p) {
      const int k = r[p] << 8 | r[p + 1];
      prev[p] = head[k];
      head[k] = p;
    }
    for (int p = n - 1; p >= 0; --p) run[p] = (p + 1 < n && r[p + 1] == r[p]) ? run[p + 1] + 1 : 1;
  }
  std::vector<int> prev, run;
};

// The cheapest copy at p, given the costs A of the positions after it, and its
// bits in `best` (kInfinity when there is none).
Choice cheapest_copy(const std::vector<uint8_t>& r, const Sources& sources, const std::vector<int>& a, int p,
                     int& best) {
  const int n = static_cast<int>(r.size());
  best = kInfinity;
  Choice choice;
  auto consider = [&](int len, int off) {
    const int cost = length_bits(len) + distance_bits(len, off) + a[p + len];
    if (cost < best) {
      best = cost;
      choice = Choice{0, len, off};
    }
  };
  const int room = std::min(kMaxCopy, n - p);
  if (p == 0 || room < 2) return choice;
  // Repeat of the byte before p.
  const int same = r[p] == r[p - 1] ? std::min(sources.run[p], room) : 0;
  for (int len = 2; len <= same; ++len) consider(len, 1);
  // Sources further back: the nearest source for each new longest
  // length. The repeat costs the fewest distance bits of all, so only
  // lengths beyond it are looked for.
  int covered = std::max(1, same);
  int chain = 0;
  for (int q = (p + 1 < n && covered < room) ? sources.prev[p] : -1; q >= 0 && chain < kMaxChain;
       q = sources.prev[q], ++chain) {
    const int off = p - q;
    if (off > max_offset(kMaxCopy)) break;
    // Longer copies than the distance would overlap their source.
    const int cap = std::min(room, std::max(off, 2));
    if (cap <= covered || r[q + covered] != r[p + covered]) continue;
    int len = 0;
    while (len < cap && r[q + len] == r[p + len]) ++len;
    const int usable = len;
    if (usable <= covered) continue;
    for (int l = covered + 1; l <= usable; ++l) {
      if (off <= max_offset(l)) consider(l, off);
    }
    covered = usable;
    if (covered == room) break;
  }
  return choice;
}

// From the end of the reversed data back to its start: at each position the
// cheapest copy, and the cheapest literal run followed by a copy (or the end).
Parse cheapest_parse(const std::vector<uint8_t>& r) {
  const int n = static_cast<int>(r.size());
  const Sources sources(r);
  Parse parse;
  std::vector<int>& a = parse.a;
  std::vector<int>& b = parse.b;
  a.assign(static_cast<size_t>(n) + 1, kInfinity);
  b.assign(static_cast<size_t>(n) + 1, kInfinity);
  parse.ca.resize(static_cast<size_t>(n) + 1);
  parse.cb.resize(static_cast<size_t>(n) + 1);
  a[n] = 1;  // flag 0, then the output is complete
  b[n] = 0;

  // Sliding minima of 8q + B[q] over each run bucket's window [p+lo, p+hi].
  std::array<std::deque<int>, kRunBuckets.size()> window;
  auto value = [&](int q) { return 8 * q + b[q]; };

  for (int p = n - 1; p >= 0; --p) {
    int best = kInfinity;
    parse.cb[p] = cheapest_copy(r, sources, a, p, best);
    b[p] = best;

    // Literal runs from p, then a copy (or the end).
    int best_a = best >= kInfinity ? kInfinity : 1 + best;
    Choice a_choice{0, 0, 0};
    for (size_t k = 0; k < kRunBuckets.size(); ++k) {
      const RunBucket& bucket = kRunBuckets[k];
      auto& w = window[k];
      const int enter = p + bucket.lo;
      if (enter <= n && b[enter] < kInfinity) {
        while (!w.empty() && value(w.front()) >= value(enter)) w.pop_front();
        w.push_front(enter);
      }
      while (!w.empty() && w.back() > p + bucket.hi) w.pop_back();
      if (w.empty()) continue;
      const int q = w.back();
      const int cost = 1 + bucket.bits + value(q) - 8 * p;
      if (cost < best_a) {
        best_a = cost;
        a_choice = Choice{q - p, 0, 0};
      }
    }
    a[p] = best_a;
    parse.ca[p] = a_choice;
  }
  return parse;
}

// Flag 1, the run's length and its bytes.
void write_literal_run(BitWriter& w, const std::vector<uint8_t>& r, int p, int len) {
  w.bit(1);
  if (len == 1) {
    w.bit(0);
  } else {
    w.bit(1);
    static constexpr struct {
      int bits;
      int base;
    } kFields[] = {{2, 2}, {2, 5}, {3, 8}, {8, 15}, {15, 270}};
    for (const auto& f : kFields) {
      const int all = (1 << f.bits) - 1;
      if (len - f.base < all || f.bits == 15) {
        w.bits(static_cast<uint32_t>(len - f.base), f.bits);
        break;
      }
      w.bits(static_cast<uint32_t>(all), f.bits);
    }
  }
  for (int k = 0; k < len; ++k) w.byte(r[p + k]);
}

// A copy's length code, then its distance code.
void write_copy(BitWriter& w, int len, int off) {
  const int code = len - 2;
  if (code == 0) {
    w.bit(0);
  } else if (code == 1) {
    w.bits(0b10, 2);
  } else if (code <= 3) {
    w.bits(0b110, 3);
    w.bits(static_cast<uint32_t>(code - 2), 1);
  } else if (code <= 7) {
    w.bits(0b1110, 4);
    w.bits(static_cast<uint32_t>(code - 4), 2);
  } else {
    w.bits(0b1111, 4);
    w.bits(static_cast<uint32_t>(code - 8), 10);
  }
  const int d = off - len;
  if (code == 0) {
    if (d <= 62) {
      w.bit(0);
      w.bits(static_cast<uint32_t>(d + 1), 6);
    } else {
      w.bit(1);
      w.bits(static_cast<uint32_t>(d - 63), 9);
    }
  } else if (off == 1 || d <= 30) {
    w.bits(0b10, 2);
    w.bits(static_cast<uint32_t>(off == 1 ? 0 : d + 1), 5);
  } else if (d <= 286) {
    w.bit(0);
    w.bits(static_cast<uint32_t>(d - 31), 8);
  } else {
    w.bits(0b11, 2);
    w.bits(static_cast<uint32_t>(d - 287), 12);
  }
}

}  // namespace

std::optional<std::vector<uint8_t>> pack_ice(std::span<const uint8_t> data, std::string* error) {
  auto fail = [&](const char* why) -> std::optional<std::vector<uint8_t>> {
    if (error) *error = why;
    return std::nullopt;
  };
  const int n = static_cast<int>(data.size());
  if (n == 0) return fail("nothing to pack");
  if (n >= 65536) return fail("data of 65536 bytes or more");
  const std::vector<uint8_t> r(data.rbegin(), data.rend());
  const Parse parse = cheapest_parse(r);
  if (parse.a[0] >= kInfinity) return fail("no parse: a literal run would be too long");

  // Write the stream in decode order: rounds of an optional literal run and a copy.
  BitWriter w;
  for (int p = 0;;) {
    const int run = parse.ca[p].literal;
    if (run == 0) {
      w.bit(0);
      if (p == n) break;
    } else {
      write_literal_run(w, r, p, run);
      p += run;
      if (p == n) break;
    }
    const Choice& c = parse.cb[p];
    write_copy(w, c.len, c.off);
    p += c.len;
  }
  w.finish();

  const uint32_t packed = static_cast<uint32_t>(w.out.size()) + 12;
  if (packed >= 65536) return fail("packed block of 65536 bytes or more");
  std::vector<uint8_t> block = {'I', 'C', 'E', '!'};
  for (uint32_t v : {packed, static_cast<uint32_t>(n)}) {
    for (int s = 24; s >= 0; s -= 8) block.push_back(static_cast<uint8_t>(v >> s));
  }
  block.insert(block.end(), w.out.rbegin(), w.out.rend());
  return block;
}

}  // namespace tools
