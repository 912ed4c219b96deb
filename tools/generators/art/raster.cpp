/*
 * Turns shapes given as inside tests into colour indices on the picture. A Layer asks a Predicate
 * at 4x4 sample centres per pixel, and resolve() counts the hits into a Mask of 0 to 16. The mask
 * functions build new masks from old ones, and Canvas colours the pixels where a mask holds at
 * least 8, half the samples. PaletteBuilder fills the colour table separately, and ramp_at picks
 * an index within one of its ramps.
 */
#include "tools/generators/art/raster.h"

#include <algorithm>
#include <cmath>

namespace art {

// Indices outside 0 to 216 are dropped silently. Channels are rounded, then held to 0..63, so 70
// becomes 63.
void PaletteBuilder::set(int index, Rgb c) {
  if (index < 0 || index > 216) return;
  auto q = [](double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 63L)); };
  p_[index * 3 + 0] = q(c.r);
  p_[index * 3 + 1] = q(c.g);
  p_[index * 3 + 2] = q(c.b);
}

Rgb mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

void PaletteBuilder::ramp(int first, int n, std::initializer_list<Rgb> keys) {
  std::vector<Rgb> k(keys);
  for (int i = 0; i < n; ++i) {
    if (k.size() == 1 || n == 1) {
      set(first + i, k.front());
      continue;
    }
    const double pos = static_cast<double>(i) / (n - 1) * (k.size() - 1);
    // The last entry falls exactly on the last key, so seg must stop one short of it. With n = 5
    // and three keys, pos runs 0, 0.5, 1, 1.5, 2, and the last gives seg 1 with t = 1.
    const int seg = std::min(static_cast<int>(pos), static_cast<int>(k.size()) - 2);
    set(first + i, mix(k[seg], k[seg + 1], pos - seg));
  }
}

double bayer(int x, int y) {
  static constexpr int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  // The half step keeps thresholds between 1/32 and 31/32, so a position exactly on a ramp entry
  // is not dithered.
  return (m[y & 3][x & 3] + 0.5) / 16.0;
}

int ramp_at(int first, int n, double t, int x, int y, bool dither) {
  const double p = std::clamp(t, 0.0, 1.0) * (n - 1);
  int base = static_cast<int>(std::floor(p));
  if (dither) {
    // With n = 5 and t = 0.6, p is 2.4; six of the 16 thresholds lie below 0.4, so 6 pixels in 16
    // take entry 3 and the rest entry 2.
    if (p - base > bayer(x, y)) ++base;
  } else if (p - base >= 0.5) {
    ++base;
  }
  return first + std::clamp(base, 0, n - 1);
}

// A zero state would stay zero for ever, hence the constructor's swap of seed 0 for 1.
uint32_t Rng::next() {
  s_ ^= s_ << 13;
  s_ ^= s_ >> 17;
  s_ ^= s_ << 5;
  return s_;
}

bool Mask::empty() const {
  return std::all_of(cov.begin(), cov.end(), [](uint8_t c) { return c < 8; });
}

void Mask::bounds(int& x0, int& y0, int& x1, int& y1) const {
  x0 = kWidth;
  y0 = kHeight;
  x1 = y1 = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (in(x, y)) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x + 1);
        y1 = std::max(y1, y + 1);
      }
  // Any covered pixel makes x1 at least 1, so 0 means none was found.
  if (x1 == 0) x0 = y0 = 0;
}

Layer::Layer() : bits_(static_cast<size_t>(kWidth * kSub) * (kHeight * kSub), 0) {}

void Layer::apply(double x0, double y0, double x1, double y1, const Predicate& pred, uint8_t v) {
  const int w = kWidth * kSub, h = kHeight * kSub;
  const int sx0 = std::max(0, static_cast<int>(std::floor(x0 * kSub)));
  const int sy0 = std::max(0, static_cast<int>(std::floor(y0 * kSub)));
  // The box only limits the work and reaches slightly past its far sides, so pred has to decide
  // the exact outline.
  const int sx1 = std::min(w, static_cast<int>(std::ceil(x1 * kSub)) + 1);
  const int sy1 = std::min(h, static_cast<int>(std::ceil(y1 * kSub)) + 1);
  for (int sy = sy0; sy < sy1; ++sy) {
    const double y = (sy + 0.5) / kSub;
    for (int sx = sx0; sx < sx1; ++sx) {
      const double x = (sx + 0.5) / kSub;
      // Samples that fail pred keep their value, so where shapes overlap the later paint or erase
      // wins.
      if (pred(x, y)) bits_[static_cast<size_t>(sy) * w + sx] = v;
    }
  }
}

void Layer::paint(double x0, double y0, double x1, double y1, const Predicate& pred) { apply(x0, y0, x1, y1, pred, 1); }

void Layer::erase(double x0, double y0, double x1, double y1, const Predicate& pred) { apply(x0, y0, x1, y1, pred, 0); }

Mask Layer::resolve() const {
  Mask m;
  const int w = kWidth * kSub;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      int c = 0;
      for (int j = 0; j < kSub; ++j)
        for (int i = 0; i < kSub; ++i) c += bits_[static_cast<size_t>(y * kSub + j) * w + x * kSub + i];
      m.cov[y * kWidth + x] = static_cast<uint8_t>(c);
    }
  return m;
}

Predicate ellipse(double cx, double cy, double rx, double ry) {
  return [=](double x, double y) {
    const double u = (x - cx) / rx, v = (y - cy) / ry;
    return u * u + v * v <= 1.0;
  };
}

Predicate polygon(std::vector<Pt> pts) {
  return [pts = std::move(pts)](double x, double y) {
    bool inside = false;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
      const Pt& a = pts[i];
      const Pt& b = pts[j];
      // Each edge crossed to the right of the point flips the answer. The uneven > test counts a
      // corner shared by two edges once and skips level edges, which would divide by zero.
      if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
  };
}

Predicate capsule(Pt a, Pt b, double r) {
  return [=](double x, double y) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    // t is the nearest place along the segment; when both ends coincide it stays 0 and the shape
    // is a disc.
    double t = len2 > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = x - (a.x + t * dx), ey = y - (a.y + t * dy);
    return ex * ex + ey * ey <= r * r;
  };
}

std::vector<Pt> smooth(std::vector<Pt> pts, int rounds) {
  for (int r = 0; r < rounds; ++r) {
    std::vector<Pt> out;
    for (size_t i = 0; i < pts.size(); ++i) {
      const Pt a = pts[i], b = pts[(i + 1) % pts.size()];
      // Each edge gives points at a quarter and three quarters, so 0 to 8 yields 2 and 6, and
      // every round doubles the point count.
      out.push_back({a.x * 0.75 + b.x * 0.25, a.y * 0.75 + b.y * 0.25});
      out.push_back({a.x * 0.25 + b.x * 0.75, a.y * 0.25 + b.y * 0.75});
    }
    pts = std::move(out);
  }
  return pts;
}

std::vector<Pt> ellipse_pts(double cx, double cy, double rx, double ry, int n) {
  std::vector<Pt> p;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * 3.14159265358979323846 * i / n;
    p.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
  return p;
}

std::vector<Pt> moved(std::vector<Pt> pts, double dx, double dy, double scale) {
  // Scaling is about the origin and comes before the move, so dx and dy are not scaled.
  for (Pt& p : pts) p = {p.x * scale + dx, p.y * scale + dy};
  return pts;
}

Mask poly_mask(const std::vector<Pt>& pts) {
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (const Pt& p : pts) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  return shape(x0, y0, x1, y1, polygon(pts));
}

Mask shape(double x0, double y0, double x1, double y1, const Predicate& pred) {
  Layer l;
  l.paint(x0, y0, x1, y1, pred);
  return l.resolve();
}

Mask dilate(const Mask& m, int rx, int ry) {
  Mask out;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      bool hit = false;
      for (int j = -ry; j <= ry && !hit; ++j)
        for (int i = -rx; i <= rx && !hit; ++i) {
          // The extra half pixel fattens small radii: 1 by 1 covers the full 3x3 block, while 2 by
          // 2 loses only its four corners.
          const double u = rx ? static_cast<double>(i) / (rx + 0.5) : 0.0;
          const double v = ry ? static_cast<double>(j) / (ry + 0.5) : 0.0;
          if (u * u + v * v <= 1.0 && m.in(x + i, y + j)) hit = true;
        }
      out.set(x, y, hit);
    }
  return out;
}

Mask shifted(const Mask& m, int dx, int dy) {
  Mask out;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) out.set(x, y, m.in(x - dx, y - dy));
  return out;
}

Mask unite(const Mask& a, const Mask& b) {
  Mask out;
  for (int i = 0; i < kWidth * kHeight; ++i) out.cov[i] = std::max(a.cov[i], b.cov[i]);
  return out;
}

Mask minus(const Mask& a, const Mask& b) {
  Mask out;
  // b cuts whole pixels at the half level, but the pixels kept retain a's partial counts.
  for (int i = 0; i < kWidth * kHeight; ++i) out.cov[i] = b.cov[i] >= 8 ? 0 : a.cov[i];
  return out;
}

Mask intersect(const Mask& a, const Mask& b) {
  Mask out;
  for (int i = 0; i < kWidth * kHeight; ++i) out.cov[i] = b.cov[i] >= 8 ? a.cov[i] : 0;
  return out;
}

Mask edge(const Mask& m, int dx, int dy) {
  Mask out;
  // With (0, 1) this marks top edges. Outside the canvas counts as empty, so a shape touching row
  // 0 has an edge there.
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) out.set(x, y, m.in(x, y) && !m.in(x - dx, y - dy));
  return out;
}

void Canvas::clear(int c) { pic_.pixels.fill(static_cast<uint8_t>(c)); }

void Canvas::rect(int x0, int y0, int x1, int y1, int c) {
  for (int y = std::max(0, y0); y < std::min(kHeight, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(kWidth, x1); ++x) put(x, y, c);
}

void Canvas::fill(const Mask& m, int c) {
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (m.in(x, y)) put(x, y, c);
}

void Canvas::fill(const Mask& m, const std::function<int(int x, int y)>& colour) {
  // The callback runs once per covered pixel, row by row, so a colour that draws from an Rng
  // depends on this order.
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (m.in(x, y)) put(x, y, colour(x, y));
}

void Canvas::line(int x0, int y0, int x1, int y1, int c) {
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    put(x0, y0, c);
    if (x0 == x1 && y0 == y1) break;
    // Both tests use the same e2, so one pass can step diagonally. From (0,0) to (3,1) the pixels
    // are (0,0), (1,0), (2,1), (3,1).
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

}  // namespace art
