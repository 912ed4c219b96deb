/*
 * Draws capitals by sweeping a pen nib along skeleton strokes, and small text from dot patterns.
 * For pen lettering, metrics turns the style into a scale, advance spaces the letters, and
 * draw_text places the strokes in pixels and paints each segment through in_sweep. Measuring and
 * drawing share advance and glyph_bounds, so text_width agrees with what draw_text lays out. Small
 * text takes a separate path with its own fixed pitch, and small_text_width must be kept in step
 * with small_text.
 */
#include "tools/generators/art/lettering.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace art {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Stroke kinds: main pen, serif (hairline, only with serifs), hairline when serifed.
enum Kind { kMain, kSerif, kHair };

// A polyline: consecutive points are joined by straight segments, and the kind decides whether it
// is drawn and with which pen.
struct Stroke {
  std::vector<Pt> pts;
  Kind kind = kMain;
};

struct Glyph {
  std::vector<Stroke> strokes;
};

// Glyph skeletons: capitals from y = 0 (top) to y = 1 (baseline), x from 0.
using Path = std::vector<Pt>;

// Angles are in degrees and y grows downwards, so -90 is the top and 90 the bottom; a1 below a0
// runs the other way round. It gives n + 1 points. The upper bowl of B, from -90 to 90, goes from
// (0.33, 0) through (0.56, 0.235) to (0.33, 0.47).
Path arc(double cx, double cy, double rx, double ry, double a0, double a1, int n = 20) {
  Path p;
  for (int i = 0; i <= n; ++i) {
    const double a = (a0 + (a1 - a0) * i / n) * kPi / 180.0;
    p.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
  return p;
}

// Joins paths end to end without removing repeated points. The gap between two parts becomes a
// straight segment, and a repeated point a segment of no length, which in_sweep accepts.
Path join(std::initializer_list<Path> parts) {
  Path p;
  for (const Path& part : parts) p.insert(p.end(), part.begin(), part.end());
  return p;
}

// Built on the first call and kept until the program ends, so the references and iterators taken
// from it stay valid. It holds A to Z; other characters, the space among them, are left to the
// callers.
const std::map<char, Glyph>& alphabet() {
  static const std::map<char, Glyph> glyphs = [] {
    std::map<char, Glyph> g;
    auto main = [](Path p) { return Stroke{std::move(p), kMain}; };
    auto serif = [](Path p) { return Stroke{std::move(p), kSerif}; };
    auto hair = [](Path p) { return Stroke{std::move(p), kHair}; };
    // Serifs for a stem at x = 0, reaching 0.13 to either side. The spur goes left only, for
    // corners where a bowl, arm or diagonal leaves to the right.
    const Stroke foot_l = serif({{-0.13, 1}, {0.13, 1}});
    const Stroke head_l = serif({{-0.13, 0}, {0.13, 0}});
    const Stroke spur_l_top = serif({{-0.13, 0}, {0, 0}});

    // At y = 0.64 the centre line of the left leg is at 0.42 * 0.36 = 0.15, so the crossbar from
    // 0.19 to 0.65 ends about 0.04 short of both legs.
    g['A'] = {{main({{0, 1}, {0.42, 0}, {0.84, 1}}), hair({{0.19, 0.64}, {0.65, 0.64}}), serif({{-0.12, 1}, {0.13, 1}}),
               serif({{0.71, 1}, {0.96, 1}})}};
    // The bowls meet at y = 0.47. The lower one reaches x = 0.36 + 0.265 = 0.625 against 0.56
    // above, which gives the letter its heavier base.
    g['B'] = {{main({{0, 0}, {0, 1}}),
               main(join({{{0, 0}, {0.33, 0}}, arc(0.33, 0.235, 0.23, 0.235, -90, 90), {{0.33, 0.47}, {0, 0.47}}})),
               main(join({{{0, 0.47}, {0.36, 0.47}}, arc(0.36, 0.735, 0.265, 0.265, -90, 90), {{0.36, 1}, {0, 1}}})),
               spur_l_top, serif({{-0.13, 1}, {0, 1}})}};
    // Runs from the upper right over the top and the left side to the lower right. The vertical
    // radius of 0.515 carries the curve 0.015 beyond the cap line and the baseline, as round
    // letters look too small without it.
    g['C'] = {{main(arc(0.42, 0.5, 0.42, 0.515, -48, -312, 32)), serif({{0.7, 0.05}, {0.7, 0.22}})}};
    g['D'] = {{main(join({{{0, 0}, {0.26, 0}}, arc(0.26, 0.5, 0.46, 0.5, -90, 90), {{0.26, 1}, {0, 1}, {0, 0}}})),
               spur_l_top, serif({{-0.13, 1}, {0, 1}})}};
    g['E'] = {{main({{0, 0}, {0, 1}}), hair({{0, 0}, {0.56, 0}}), hair({{0, 0.48}, {0.46, 0.48}}),
               hair({{0, 1}, {0.6, 1}}), spur_l_top, serif({{-0.13, 1}, {0, 1}}), serif({{0.56, 0}, {0.56, 0.15}}),
               serif({{0.46, 0.41}, {0.46, 0.55}}), serif({{0.6, 1}, {0.6, 0.84}})}};
    g['F'] = {{main({{0, 0}, {0, 1}}), hair({{0, 0}, {0.56, 0}}), hair({{0, 0.5}, {0.46, 0.5}}), spur_l_top, foot_l,
               serif({{0.56, 0}, {0.56, 0.15}})}};
    // The arc goes on to -350, which is 10 degrees below the middle on the right, where it meets
    // the upper part of the short stem.
    g['G'] = {{main(arc(0.42, 0.5, 0.42, 0.515, -48, -350, 34)), main({{0.84, 0.56}, {0.84, 0.96}}),
               hair({{0.5, 0.58}, {0.84, 0.58}})}};
    g['H'] = {{main({{0, 0}, {0, 1}}), main({{0.66, 0}, {0.66, 1}}), hair({{0, 0.5}, {0.66, 0.5}}), head_l, foot_l,
               serif({{0.53, 0}, {0.79, 0}}), serif({{0.53, 1}, {0.79, 1}})}};
    g['I'] = {{main({{0, 0}, {0, 1}}), head_l, foot_l}};
    g['J'] = {
        {main(join({{{0.42, 0}, {0.42, 0.68}}, arc(0.21, 0.68, 0.21, 0.32, 0, 165)})), serif({{0.29, 0}, {0.55, 0}})}};
    g['K'] = {{main({{0, 0}, {0, 1}}), hair({{0.62, 0}, {0.02, 0.62}}), main({{0.2, 0.44}, {0.66, 1}}), head_l, foot_l,
               serif({{0.5, 0}, {0.74, 0}}), serif({{0.54, 1}, {0.78, 1}})}};
    g['L'] = {{main({{0, 0}, {0, 1}}), hair({{0, 1}, {0.56, 1}}), head_l, serif({{-0.13, 1}, {0, 1}}),
               serif({{0.56, 1}, {0.56, 0.84}})}};
    g['M'] = {{hair({{0, 1}, {0, 0}}), main({{0, 0}, {0.43, 0.78}}), hair({{0.43, 0.78}, {0.86, 0}}),
               main({{0.86, 0}, {0.86, 1}}), foot_l, spur_l_top, serif({{0.73, 1}, {0.99, 1}}),
               serif({{0.86, 0}, {0.99, 0}})}};
    g['N'] = {{hair({{0, 1}, {0, 0}}), main({{0, 0}, {0.66, 1}}), hair({{0.66, 1}, {0.66, 0}}), foot_l, spur_l_top,
               serif({{0.53, 0}, {0.79, 0}})}};
    g['O'] = {{main(arc(0.46, 0.5, 0.46, 0.515, 0, 360, 40))}};
    g['P'] = {{main({{0, 0}, {0, 1}}),
               main(join({{{0, 0}, {0.34, 0}}, arc(0.34, 0.26, 0.26, 0.26, -90, 90), {{0.34, 0.52}, {0, 0.52}}})),
               spur_l_top, foot_l}};
    g['Q'] = {{main(arc(0.46, 0.5, 0.46, 0.515, 0, 360, 40)), main({{0.54, 0.72}, {0.92, 1.06}})}};
    g['R'] = {{main({{0, 0}, {0, 1}}),
               main(join({{{0, 0}, {0.34, 0}}, arc(0.34, 0.26, 0.26, 0.26, -90, 90), {{0.34, 0.52}, {0, 0.52}}})),
               main({{0.3, 0.52}, {0.66, 1}}), spur_l_top, foot_l, serif({{0.6, 1}, {0.78, 1}})}};
    // The first arc ends at (0.3, 0.51) and the second starts at (0.3, 0.49), so join links them
    // with a short segment in the middle of the spine.
    g['S'] = {{main(join({arc(0.3, 0.255, 0.3, 0.255, -28, -270, 24), arc(0.3, 0.745, 0.31, 0.255, -90, 156, 24)})),
               serif({{0.57, 0.04}, {0.57, 0.2}}), serif({{0.0, 0.78}, {0.0, 0.95}})}};
    g['T'] = {{hair({{0, 0}, {0.72, 0}}), main({{0.36, 0}, {0.36, 1}}), serif({{0, 0}, {0, 0.15}}),
               serif({{0.72, 0}, {0.72, 0.15}}), serif({{0.23, 1}, {0.49, 1}})}};
    // From 180 down to 0 the arc passes through 90, the bottom, and so joins the two stems at y =
    // 0.62 by way of the baseline.
    g['U'] = {{main(join({{{0, 0}, {0, 0.62}}, arc(0.33, 0.62, 0.33, 0.38, 180, 0), {{0.66, 0.62}, {0.66, 0}}})),
               head_l, serif({{0.53, 0}, {0.79, 0}})}};
    g['V'] = {{main({{0, 0}, {0.4, 1}}), hair({{0.4, 1}, {0.8, 0}}), serif({{-0.12, 0}, {0.13, 0}}),
               serif({{0.68, 0}, {0.92, 0}})}};
    g['W'] = {{main({{0, 0}, {0.26, 1}}), hair({{0.26, 1}, {0.53, 0.12}}), main({{0.53, 0.12}, {0.8, 1}}),
               hair({{0.8, 1}, {1.06, 0}})}};
    g['X'] = {{main({{0, 0}, {0.7, 1}}), hair({{0.7, 0}, {0, 1}}), serif({{-0.12, 0}, {0.13, 0}}),
               serif({{0.57, 0}, {0.82, 0}}), serif({{-0.12, 1}, {0.13, 1}}), serif({{0.57, 1}, {0.82, 1}})}};
    g['Y'] = {{main({{0, 0}, {0.37, 0.52}}), hair({{0.37, 0.52}, {0.74, 0}}), main({{0.37, 0.52}, {0.37, 1}}),
               serif({{-0.12, 0}, {0.12, 0}}), serif({{0.62, 0}, {0.86, 0}}), serif({{0.24, 1}, {0.5, 1}})}};
    g['Z'] = {{hair({{0, 0}, {0.66, 0}}), main({{0.66, 0}, {0, 1}}), hair({{0, 1}, {0.68, 1}})}};
    return g;
  }();
  return glyphs;
}

// Extent of the nib along x and y.
void pen_extent(const Pen& pen, double& ex, double& ey) {
  const double c = std::cos(pen.angle * kPi / 180.0), s = std::sin(pen.angle * kPi / 180.0);
  if (pen.shape == Pen::kRect) {
    // Half the width and height of the box around the turned nib, with a and b as half sizes. At
    // 90 degrees a nib with a = 2 and b = 1 has ex = 1 and ey = 2.
    ex = std::abs(pen.a * c) + std::abs(pen.b * s);
    ey = std::abs(pen.a * s) + std::abs(pen.b * c);
  } else {
    ex = std::sqrt(pen.a * pen.a * c * c + pen.b * pen.b * s * s);
    ey = std::sqrt(pen.a * pen.a * s * s + pen.b * pen.b * c * c);
  }
}

// Is q inside the sweep of the nib along p0-p1?
bool in_sweep(const Pen& pen, Pt p0, Pt p1, double qx, double qy) {
  const double c = std::cos(pen.angle * kPi / 180.0), s = std::sin(pen.angle * kPi / 180.0);
  // Turns a vector into the nib's own axes and divides by its half sizes, so the nib becomes a
  // unit circle or the square from -1 to 1. Both a and b must therefore be nonzero.
  auto local = [&](double x, double y) { return Pt{(x * c + y * s) / pen.a, (-x * s + y * c) / pen.b}; };
  const Pt u = local(qx - p0.x, qy - p0.y);
  const Pt d = local(p1.x - p0.x, p1.y - p0.y);
  if (pen.shape == Pen::kEllipse) {
    const double len2 = d.x * d.x + d.y * d.y;
    // Finds the nib position nearest to the point, with t running from 0 at p0 to 1 at p1. A
    // segment of no length keeps t = 0 and tests a single dab of the nib.
    double t = len2 > 0 ? (u.x * d.x + u.y * d.y) / len2 : 0.0;
    // Clamping gives the stroke nib-shaped ends. For d = (4, 0) and u = (5, 0.5), t is 1.25 and
    // becomes 1; the rest (1, 0.5) has squared length 1.25, so the point is outside.
    t = std::clamp(t, 0.0, 1.0);
    const double ex = u.x - t * d.x, ey = u.y - t * d.y;
    return ex * ex + ey * ey <= 1.0;
  }
  // Square nib: the t where each coordinate is within 1, intersected.
  double lo = 0, hi = 1;
  auto clip = [&](double uu, double dd) {
    // The nib does not move along this axis, so the coordinate is either within reach for the
    // whole segment or not at all. Setting hi to -1 rules the point out for good, since lo starts
    // at 0 and hi can only fall.
    if (std::abs(dd) < 1e-12) {
      if (std::abs(uu) > 1) hi = -1;
      return;
    }
    // Solves |uu - t * dd| <= 1 for t. With uu = 3 and dd = 4 the nib covers the point from t =
    // 0.5 to t = 1; a negative dd gives the ends in reverse order, hence the swap.
    double t0 = (uu - 1) / dd, t1 = (uu + 1) / dd;
    if (t0 > t1) std::swap(t0, t1);
    lo = std::max(lo, t0);
    hi = std::min(hi, t1);
  };
  clip(u.x, d.x);
  clip(u.y, d.y);
  return lo <= hi;
}

// Values derived once from a style, used for placing and spacing its letters.
struct Metrics {
  double scale;  // skeleton units to pixels, vertically
  double ex, ey;
};

Metrics metrics(const TextStyle& st) {
  Metrics m{};
  pen_extent(st.pen, m.ex, m.ey);
  // The skeleton is inset by the nib's reach at top and bottom, so that straight letters ink the
  // full cap height. With a cap height of 20 and ey = 2 the scale is 16, and the centre lines run
  // from top + 2 to top + 18. The cap height must exceed 2 * ey.
  m.scale = st.cap_height - 2 * m.ey;
  return m;
}

// Measuring and drawing both ask this, so serifs that are not drawn take no room either.
bool uses(const Stroke& s, const TextStyle& st) { return s.kind != kSerif || st.serifs; }

// Covers the skeleton points alone; callers add the nib's extent. The starting values are replaced
// for any letter of the alphabet, as each has at least one main stroke.
void glyph_bounds(const Glyph& g, const TextStyle& st, double& x0, double& x1) {
  x0 = 1e9;
  x1 = -1e9;
  for (const Stroke& s : g.strokes) {
    if (!uses(s, st)) continue;
    for (const Pt& p : s.pts) {
      x0 = std::min(x0, p.x);
      x1 = std::max(x1, p.x);
    }
  }
}

double advance(char ch, const TextStyle& st, const Metrics& m) {
  const auto& abc = alphabet();
  const auto it = abc.find(ch);
  // The gap for a space or an unknown character does not follow width_scale.
  if (it == abc.end()) return m.scale * 0.45 + st.spacing;
  double x0, x1;
  glyph_bounds(it->second, st, x0, x1);
  return (x1 - x0) * m.scale * st.width_scale + 2 * m.ex + st.spacing;
}

}  // namespace

double text_width(const std::string& text, const TextStyle& style) {
  const Metrics m = metrics(style);
  double w = 0;
  for (char ch : text) w += advance(ch, style, m);
  // The last letter's spacing is taken off, as nothing follows it. The lean of slanted text is not
  // included.
  return text.empty() ? 0 : w - style.spacing;
}

// Here x is the left edge of the first letter's ink before slanting, and `top` the cap line.
void draw_text(Layer& layer, const std::string& text, const TextStyle& st, double x, double top) {
  const Metrics m = metrics(st);
  const auto& abc = alphabet();
  Pen hair_pen{Pen::kEllipse, st.hair, st.hair, 0};
  double pen_x = x;
  for (char ch : text) {
    const auto it = abc.find(ch);
    if (it != abc.end()) {
      double gx0, gx1;
      glyph_bounds(it->second, st, gx0, gx1);
      // Moves the glyph's leftmost point to pen_x + ex, so the nib's edge and not its centre falls
      // on pen_x. The slant adds nothing at the baseline and most at the top: with a slant of 0.2,
      // a point 10 pixels above the baseline moves 2 to the right.
      auto place = [&](Pt p) {
        const double px = pen_x + m.ex + (p.x - gx0) * m.scale * st.width_scale;
        const double py = top + m.ey + p.y * m.scale;
        // Lean about the baseline.
        return Pt{px + st.slant * (top + st.cap_height - py), py};
      };
      for (const Stroke& s : it->second.strokes) {
        if (!uses(s, st)) continue;
        // Serif strokes are drawn only in serif styles, so without serifs the hairline parts get
        // the full pen and the letter has an even weight.
        const Pen& pen = (st.serifs && s.kind != kMain) ? hair_pen : st.pen;
        double ex, ey;
        pen_extent(pen, ex, ey);
        // Adjacent segments share an end point, and the nib is swept over it both times, so bends
        // leave no gaps. Writing i + 1 on the left avoids an unsigned wrap when a stroke has no
        // points.
        for (size_t i = 0; i + 1 < s.pts.size(); ++i) {
          const Pt a = place(s.pts[i]), b = place(s.pts[i + 1]);
          // The box must enclose the whole swept area: the segment's own bounds widened by the
          // nib's extent, with one more pixel as a margin. For a hairline this is the extent of
          // the thin pen, not the one in `m`.
          layer.paint(std::min(a.x, b.x) - ex - 1, std::min(a.y, b.y) - ey - 1, std::max(a.x, b.x) + ex + 1,
                      std::max(a.y, b.y) + ey + 1,
                      [&pen, a, b](double qx, double qy) { return in_sweep(pen, a, b, qx, qy); });
        }
      }
    }
    // Runs for characters without a glyph as well, which leaves their gap in the line.
    pen_x += advance(ch, st, m);
  }
}

Mask text_mask(const std::string& text, const TextStyle& style, double x, double top) {
  Layer l;
  draw_text(l, text, style, x, top);
  return l.resolve();
}

// Centres the width given by text_width, so a slanted text leans out to the right of that span.
Mask text_mask_centred(const std::string& text, const TextStyle& style, double centre_x, double top) {
  return text_mask(text, style, centre_x - text_width(text, style) / 2, top);
}

namespace {

// 5x7 dot patterns, rows top to bottom.
const std::map<char, std::array<const char*, 7>>& dots() {
  // Every row must have five characters and every glyph seven rows, because small_text indexes
  // them without checking. Capitals, digits and some punctuation are present; a space has no
  // entry.
  static const std::map<char, std::array<const char*, 7>> d = {
      {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
      {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
      {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
      {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
      {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
      {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
      {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
      {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
      {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
      {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
      {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
      {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
      {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
      {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
      {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
      {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
      {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
      {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
      {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
      {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
      {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
      {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
      {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
      {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
      {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
      {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
      {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
      {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
      {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
      {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
      {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
      {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
      {'6', {".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."}},
      {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
      {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
      {'9', {".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."}},
      {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
      {',', {".....", ".....", ".....", ".....", ".##..", "..#..", ".#..."}},
      {'-', {".....", ".....", ".....", ".###.", ".....", ".....", "....."}},
      {'!', {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."}},
      {'\'', {"..#..", "..#..", ".#...", ".....", ".....", ".....", "....."}},
      {'&', {".##..", "#..#.", "#.#..", ".#...", "#.#.#", "#..#.", ".##.#"}},
      {'(', {"...#.", "..#..", ".#...", ".#...", ".#...", "..#..", "...#."}},
      {')', {".#...", "..#..", "...#.", "...#.", "...#.", "..#..", ".#..."}},
  };
  return d;
}

}  // namespace

int small_text_width(const std::string& text, int scale, int gap) {
  if (text.empty()) return 0;
  // Each cell is five dots and one empty column, times the scale, plus the gap; the empty column
  // and gap after the last character are taken off. Two characters at scale 2 with gap 1 give 2 *
  // 13 - 2 - 1 = 23.
  return static_cast<int>(text.size()) * (6 * scale + gap) - scale - gap;
}

// Returns a new mask with each dot drawn as a scale x scale square, starting at (x, top).
Mask small_text(const std::string& text, int x, int top, int scale, int gap) {
  Mask m;
  const auto& d = dots();
  for (char ch : text) {
    const auto it = d.find(ch);
    if (it != d.end())
      for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 5; ++c)
          if (it->second[r][c] == '#')
            for (int j = 0; j < scale; ++j)
              for (int i = 0; i < scale; ++i) m.set(x + c * scale + i, top + r * scale + j, true);
    // Outside the lookup, so a space or unknown character still moves on by one cell, as
    // small_text_width counts it.
    x += 6 * scale + gap;
  }
  return m;
}

}  // namespace art
