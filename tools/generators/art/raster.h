// A small raster kit for the start-up pictures: palette ramps, supersampled
// shape masks, mask morphology and ordered dithering on a 320x200 canvas.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

namespace art {

constexpr int kWidth = 320;
constexpr int kHeight = 200;

// A picture of the start-up screens, in the VGA's 256-colour mode.
struct Picture {
  std::array<uint8_t, 64000> pixels{};  // 320 x 200 colour indices, row by row from the top
  std::array<uint8_t, 768> palette{};   // 256 colours x (red, green, blue), 6-bit values 0..63
};
// A VGA pixel in this mode is 1.2 times as tall as it is wide on a 4:3 screen.
constexpr double kAspect = 1.2;

struct Rgb {
  double r, g, b;  // 0..63
};

// Palette entries 0..216 only; the rest stays black.
class PaletteBuilder {
 public:
  explicit PaletteBuilder(std::array<uint8_t, 768>& p) : p_(p) {}
  void set(int index, Rgb c);
  // n entries from `first`, spread evenly over the key colours.
  void ramp(int first, int n, std::initializer_list<Rgb> keys);

 private:
  std::array<uint8_t, 768>& p_;
};

Rgb mix(Rgb a, Rgb b, double t);

// Ordered-dither threshold in [0, 1) for a pixel (4x4 Bayer).
double bayer(int x, int y);
// Colour of a ramp of n entries from `first` at position t in [0, 1]; with
// dithering the fraction between two entries is spread by the Bayer matrix.
int ramp_at(int first, int n, double t, int x, int y, bool dither);

// Deterministic generator (xorshift), the only source of "randomness".
class Rng {
 public:
  explicit Rng(uint32_t seed) : s_(seed ? seed : 1u) {}
  uint32_t next();
  double unit() { return (next() >> 8) * (1.0 / 16777216.0); }
  double range(double a, double b) { return a + (b - a) * unit(); }

 private:
  uint32_t s_;
};

using Predicate = std::function<bool(double x, double y)>;

// Coverage mask, 0..16 per pixel (4x4 samples).
struct Mask {
  std::vector<uint8_t> cov = std::vector<uint8_t>(kWidth * kHeight, 0);
  bool in(int x, int y) const { return x >= 0 && y >= 0 && x < kWidth && y < kHeight && cov[y * kWidth + x] >= 8; }
  void set(int x, int y, bool v) {
    if (x >= 0 && y >= 0 && x < kWidth && y < kHeight) cov[y * kWidth + x] = v ? 16 : 0;
  }
  bool empty() const;
  // Rows and columns covered: [x0, x1) and [y0, y1); all zero when empty.
  void bounds(int& x0, int& y0, int& x1, int& y1) const;
};

// 4x supersampled boolean layer that shapes are painted into.
class Layer {
 public:
  static constexpr int kSub = 4;
  Layer();
  // Sets every sample inside the box where pred holds (pixel coordinates).
  void paint(double x0, double y0, double x1, double y1, const Predicate& pred);
  void erase(double x0, double y0, double x1, double y1, const Predicate& pred);
  Mask resolve() const;

 private:
  void apply(double x0, double y0, double x1, double y1, const Predicate& pred, uint8_t v);
  std::vector<uint8_t> bits_;
};

// Shape tests in pixel coordinates.
struct Pt {
  double x, y;
};
Predicate ellipse(double cx, double cy, double rx, double ry);
Predicate polygon(std::vector<Pt> pts);  // even-odd rule
Predicate capsule(Pt a, Pt b, double r);
// Closed outline rounded by corner cutting (Chaikin), `rounds` times.
std::vector<Pt> smooth(std::vector<Pt> pts, int rounds);
// Points around an ellipse, for shapes that get transformed.
std::vector<Pt> ellipse_pts(double cx, double cy, double rx, double ry, int n = 32);
std::vector<Pt> moved(std::vector<Pt> pts, double dx, double dy, double scale = 1.0);

// Shortcut: one shape straight to a mask over its box.
Mask shape(double x0, double y0, double x1, double y1, const Predicate& pred);
// A polygon straight to a mask, its box taken from the points.
Mask poly_mask(const std::vector<Pt>& pts);

// Mask morphology and combination (on the >= 8 coverage level).
Mask dilate(const Mask& m, int rx, int ry);  // elliptical structuring element
Mask shifted(const Mask& m, int dx, int dy);
Mask unite(const Mask& a, const Mask& b);
Mask minus(const Mask& a, const Mask& b);
Mask intersect(const Mask& a, const Mask& b);
// Pixels of m whose neighbour at (-dx, -dy) is outside m: the edge facing that way.
Mask edge(const Mask& m, int dx, int dy);

class Canvas {
 public:
  explicit Canvas(Picture& pic) : pic_(pic) {}
  void put(int x, int y, int c) {
    if (x >= 0 && y >= 0 && x < kWidth && y < kHeight) pic_.pixels[y * kWidth + x] = static_cast<uint8_t>(c);
  }
  int get(int x, int y) const { return pic_.pixels[y * kWidth + x]; }
  void clear(int c);
  void rect(int x0, int y0, int x1, int y1, int c);  // inclusive-exclusive
  void fill(const Mask& m, int c);
  void fill(const Mask& m, const std::function<int(int x, int y)>& colour);
  void line(int x0, int y0, int x1, int y1, int c);

 private:
  Picture& pic_;
};

}  // namespace art
