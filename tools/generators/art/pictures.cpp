// The four start-up pictures, drawn in code: publisher, developer, the
// word between them, and the title.
#include "tools/generators/art/pictures.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/generators/art/lettering.h"
#include "tools/generators/art/raster.h"

namespace art {

namespace {

// ---------------------------------------------------------------------------
// Picture 1: the publisher, Quillavex. Chrome lettering over a glowing grid,
// a ring with a quill for the letter Q.

namespace publisher {

// Palette slots are handed out by hand, back to back: base plus count gives the next base, so 1 +
// 48 = 49 for the floor, 49 + 12 = 61 for the grid, 61 + 16 = 77 for the upper chrome. Lengthening
// one ramp means moving every base after it, or two colours share a slot.
constexpr int kSky = 1, kSkyN = 48;
constexpr int kFloor = 49, kFloorN = 12;
constexpr int kGrid = 61, kGridN = 16;    // near the horizon to the front
constexpr int kUpper = 77, kUpperN = 16;  // chrome above its horizon: deep to light
constexpr int kLower = 93, kLowerN = 16;  // chrome below: dark to light
constexpr int kEdge = 109, kShine = 110, kGlow = 111;
// Takes two slots, 112 and 113, which is why the quill ramp starts at 114. The bright one is
// reached as kStar + 1.
constexpr int kStar = 112;  // dim, bright
constexpr int kQuill = 114, kQuillN = 12;
constexpr int kShaft = 126;
constexpr int kSmall = 127;
constexpr int kHorizonGlow = 128;

// First row of the floor. Sky fills the rows above it, and both sets of grid lines measure their
// distance from here.
constexpr int kHorizon = 124;

// Fills the slots laid out above; colour components run from 0 to 63. The order of stops in each
// ramp must match the way the drawing code counts its position: 0 is the top of the sky, the far
// end of the grid, and the shaft side of the quill.
void palette(PaletteBuilder& p) {
  p.set(0, {0, 0, 0});
  p.ramp(kSky, kSkyN, {{0, 0, 0}, {2, 2, 10}, {8, 4, 22}, {20, 6, 32}, {40, 10, 40}, {58, 22, 46}});
  p.ramp(kFloor, kFloorN, {{40, 10, 44}, {14, 3, 24}, {5, 1, 12}, {2, 0, 6}, {1, 0, 4}});
  p.ramp(kGrid, kGridN, {{30, 8, 40}, {54, 16, 52}, {63, 40, 63}});
  p.ramp(kUpper, kUpperN, {{6, 14, 40}, {20, 36, 58}, {44, 56, 63}, {63, 63, 63}});
  p.ramp(kLower, kLowerN, {{14, 6, 10}, {36, 16, 14}, {60, 36, 18}, {63, 58, 38}});
  p.set(kEdge, {2, 1, 8});
  p.set(kShine, {63, 63, 63});
  p.set(kGlow, {26, 8, 36});
  p.set(kStar, {24, 22, 40});
  p.set(kStar + 1, {56, 56, 63});
  p.ramp(kQuill, kQuillN, {{63, 63, 63}, {40, 58, 63}, {10, 30, 52}, {4, 10, 30}});
  p.set(kShaft, {63, 63, 60});
  p.set(kSmall, {50, 56, 63});
  p.set(kHorizonGlow, {63, 46, 60});
}

// A glint: a small four-pointed star.
void sparkle(Canvas& cv, int x, int y, int arm) {
  // With arm = 4 the bar covers x - 4 to x + 4 and the inner x - 2 to x + 2 get the full shine.
  // The upright bar below runs one pixel further each way, and four dimmer pixels fill the corners
  // round the centre.
  for (int i = -arm; i <= arm; ++i) cv.put(x + i, y, std::abs(i) <= arm / 2 ? kShine : kStar + 1);
  for (int j = -arm - 1; j <= arm + 1; ++j) cv.put(x, y + j, std::abs(j) <= arm / 2 ? kShine : kStar + 1);
  cv.put(x - 1, y - 1, kStar + 1);
  cv.put(x + 1, y - 1, kStar + 1);
  cv.put(x - 1, y + 1, kStar + 1);
  cv.put(x + 1, y + 1, kStar + 1);
}

// Chrome: a bright sky above the middle, a dark-to-gold ground below.
int chrome(double t, int x, int y) {
  // Each half of the height is stretched over a whole ramp: t = 0.25 lands midway in the upper
  // one, t = 0.75 midway in the lower. At 0.5 the colour jumps from the lightest blue to the
  // darkest brown, and that hard break is what reads as a reflected horizon.
  if (t < 0.5) return ramp_at(kUpper, kUpperN, t / 0.5, x, y, false);
  return ramp_at(kLower, kLowerN, (t - 0.5) / 0.5, x, y, false);
}

void backdrop(Canvas& cv, Rng& rng) {
  for (int y = 0; y < kHorizon; ++y)
    for (int x = 0; x < kWidth; ++x) {
      // Squaring holds the dark colours longer: halfway down the sky the ramp is only a quarter
      // used, so the warm glow gathers near the horizon.
      const double t = y / double(kHorizon - 1);
      cv.put(x, y, ramp_at(kSky, kSkyN, t * t, x, y, false));
    }
  // Each star draws x, then y, then brightness from the generator. An extra draw, or another
  // order, would move the stars that follow even with the same seed. About one in four is bright,
  // and all lie in the top 80 rows.
  for (int i = 0; i < 60; ++i) {
    const int x = static_cast<int>(rng.unit() * kWidth), y = static_cast<int>(rng.unit() * 80);
    cv.put(x, y, rng.unit() < 0.25 ? kStar + 1 : kStar);
  }
  // The floor and its grid, lines running to a vanishing point on the horizon.
  for (int y = kHorizon; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      cv.put(x, y, ramp_at(kFloor, kFloorN, (y - kHorizon) / double(kHeight - kHorizon), x, y, false));
  // Perspective by division: a line at depth z falls eye / z rows below the horizon, so equal
  // steps in z crowd together with distance.
  const double eye = 280;
  for (double z = 3.6; z < 60; z += 1.0) {
    const int y = kHorizon + static_cast<int>(eye / z);
    // This break, not the limit of 60, ends the loop. At z = 9.6 the next line is about 2.75 rows
    // away and is still drawn, at row 153; at z = 10.6 the distance is about 2.28 and drawing
    // stops.
    if (eye / z - eye / (z + 1) < 2.5) break;  // too close together: lost in the haze
    const double near = std::min(1.0, (y - kHorizon) / double(kHeight - kHorizon));
    cv.rect(0, y, kWidth, y + 1, ramp_at(kGrid, kGridN, near, 0, y, false));
  }
  // Lines fan out from the middle of the horizon, 84 pixels apart by the bottom of the picture.
  // They begin five rows below the horizon, as nearer to it they would run together into a solid
  // patch.
  for (int k = -20; k <= 20; ++k)
    for (int y = kHorizon + 5; y < kHeight; ++y) {
      // Each row covers the line's run from this row to the next.
      auto x_at = [&](double yy) { return kWidth / 2.0 + k * 84 * (yy - kHorizon) / (kHeight - kHorizon); };
      // The outer lines are so shallow that they cross many pixels in one row; plotting one pixel
      // per row would leave them dotted.
      const double xa = x_at(y), xb = x_at(y + 1);
      const int x0 = static_cast<int>(std::lround(std::min(xa, xb)));
      // The upright line, k = 0, has equal ends, so the width is forced to at least one pixel.
      const int x1 = std::max(x0 + 1, static_cast<int>(std::lround(std::max(xa, xb))));
      const double near = std::min(1.0, (y - kHorizon) / double(kHeight - kHorizon));
      cv.rect(x0, y, x1, y + 1, ramp_at(kGrid, kGridN, near, x0, y, false));
    }
  // Comes last because the floor loop has already painted this row.
  cv.rect(0, kHorizon, kWidth, kHorizon + 1, kHorizonGlow);
}

// The mark: a chrome ring crossed by a quill, the quill's nib the tail of a Q.
void mark(Canvas& cv, double cx, double cy, double r) {
  // Vertical lengths are divided by kAspect so that a circle looks round with pixels that are not
  // square. The ring's thickness gets the same treatment below.
  const double ry = r / kAspect;
  const double thick = 7;
  const Mask ring = minus(shape(cx - r, cy - ry, cx + r, cy + ry, ellipse(cx, cy, r, ry)),
                          shape(cx - r, cy - ry, cx + r, cy + ry, ellipse(cx, cy, r - thick, ry - thick / kAspect)));
  // The quill, along an axis from its plume (a) to its nib (b).
  const Pt a{cx - 13, cy - 15}, b{cx + 33, cy + 24};
  // Length and direction are worked out with y multiplied by kAspect, so that right angles and
  // widths across the quill hold on the display and not just in the pixel grid.
  const double len = std::hypot(b.x - a.x, (b.y - a.y) * kAspect);
  const double ux = (b.x - a.x) / len, uy = (b.y - a.y) * kAspect / len;  // in display units
  // Turns quill coordinates into pixels, dividing y by kAspect again at the end. The feather's
  // shading below does the reverse, so the two must change together.
  auto at = [&](double u, double v) {                                     // u along (0..len), v across, display units
    return Pt{a.x + ux * u - uy * v, a.y + (uy * u + ux * v) / kAspect};
  };
  std::vector<Pt> left, right;
  const double plume = 0.74;  // share of the length with vanes
  const double wide = 10.5;
  // Half width of the vanes for f from 0 at the plume to 1 at the lower end: about 2.0, then 9.45
  // at the middle, then 1.25. The 0.03 and 0.94 keep the sine above zero, which leaves blunt ends
  // and never hands pow a negative base.
  auto width_at = [&](double f) {
    return wide * std::pow(std::sin(3.14159 * (0.03 + 0.94 * f)), 0.75) * (1.1 - 0.4 * f);
  };
  for (int i = 0; i <= 32; ++i) {
    const double f = i / 32.0;
    const double u = len * plume * f;
    left.push_back(at(u, -width_at(f)));
    // This side is a fifth narrower, so the feather is not symmetrical about its shaft.
    right.push_back(at(u, width_at(f) * 0.8));
  }
  std::vector<Pt> vane = left;
  // The second side is added backwards so the outline goes down one side and up the other; in
  // forward order it would cross itself.
  vane.insert(vane.end(), right.rbegin(), right.rend());
  const Mask feather = poly_mask(vane);
  // The vanes stop at 0.74 of the length, the shaft runs on to 0.9 and the nib starts at 0.84, so
  // there is a stretch of bare shaft and no break where the nib joins.
  const Mask shaft = shape(cx - r, cy - ry, b.x + 2, b.y + 2, capsule(at(len * 0.04, 0), at(len * 0.9, 0), 0.9));
  const Mask nib = poly_mask({at(len * 0.84, -2.4), at(len * 1.04, 0), at(len * 0.84, 2.4)});
  const Mask quill = unite(unite(feather, shaft), nib);

  // Glow outside the ring, outline, ring, then the quill over it.
  const Mask inside = shape(cx - r, cy - ry, cx + r, cy + ry, ellipse(cx, cy, r - thick, ry - thick / kAspect));
  // Widening the ring spreads it inwards as well as outwards; taking the hole away keeps the glow
  // off the sky seen through the ring.
  cv.fill(minus(dilate(ring, 3, 3), inside), kGlow);
  cv.fill(dilate(ring, 1, 1), kEdge);
  const double top = cy - ry, h = 2 * ry;
  cv.fill(ring, [&](int x, int y) { return chrome((y + 0.5 - top) / h, x, y); });
  cv.fill(edge(ring, 0, 1), kShine);
  cv.fill(dilate(quill, 1, 1), kEdge);
  cv.fill(feather, [&](int x, int y) {
    // Across the vane: light along the shaft, darker to the edges; barbs
    // slanting back from the shaft.
    const double dx = x + 0.5 - a.x, dy = (y + 0.5 - a.y) * kAspect;
    // Puts the pixel back into quill coordinates: u along the shaft, v across it.
    const double u = ux * dx + uy * dy, v = -uy * dx + ux * dy;
    // Zero on the shaft means the lightest colour. At v = -9.45 the value reaches 0.72; the other
    // side carries a constant 0.2 more, which sets it in shade.
    double t = std::abs(v) / wide * 0.8 + (v > 0 ? 0.2 : 0.0);
    // A dark barb one unit wide in every five, bent back as the distance from the shaft grows. The
    // 100 keeps the sum positive: fmod keeps the sign of its first argument, so negative sums
    // would all pass the test and come out dark.
    if (std::fmod(u + 0.9 * std::abs(v) + 100.0, 5.0) < 1.0) t += 0.3;
    return ramp_at(kQuill, kQuillN, t, x, y, false);
  });
  cv.fill(unite(shaft, nib), kShaft);
}

}  // namespace publisher

// The using directive stays inside the function because the picture namespaces reuse names such as
// palette, kSky and kShine for different things. The backdrop goes down first, then the mark, the
// lettering and last the glints, each covering what lies under it.
Picture publisher_picture() {
  using namespace publisher;
  Picture pic;
  PaletteBuilder pal(pic.palette);
  palette(pal);
  Canvas cv(pic);
  // A constant seed keeps the star field the same from run to run.
  Rng rng(0x0111A7E);
  backdrop(cv, rng);
  mark(cv, kWidth / 2.0, 44, 27);

  TextStyle st;
  st.cap_height = 24;
  st.width_scale = 1.55;
  st.spacing = 4;
  st.pen = {Pen::kRect, 2.6, 2.0, 0};
  const double top = 80;
  const Mask face = text_mask_centred("QUILLAVEX", st, kWidth / 2.0, top);
  // Widest mask first. The one-pixel outline then covers the inner part of the glow and the face
  // covers the inner part of the outline, leaving two pixels of glow showing beyond one of
  // outline.
  cv.fill(dilate(face, 3, 3), kGlow);
  cv.fill(dilate(face, 1, 1), kEdge);
  // With top = 80 and a height of 24, rows 80 to 91 take the blue half of the chrome and rows 92
  // to 103 the gold half.
  cv.fill(face, [&](int x, int y) { return chrome((y + 0.5 - top) / st.cap_height, x, y); });
  cv.fill(edge(face, 0, 1), kShine);

  const std::string line = "SOFTWARE";
  // The scale and gap given to small_text_width must match those given to small_text, or the line
  // is no longer centred.
  cv.fill(small_text(line, (kWidth - small_text_width(line, 1, 4)) / 2, 110, 1, 4), kSmall);
  sparkle(cv, 142, 24, 4);
  sparkle(cv, 273, 83, 3);
  return pic;
}

// ---------------------------------------------------------------------------
// Picture 2: the developer, Tumblecairn Studio. A printed badge: a cairn of
// pebbles on a hill, its top stone tumbling; rounded lettering on cream.

namespace developer {

constexpr int kPaper = 1, kPaperLine = 2, kPaperShade = 3;
constexpr int kInk = 4, kInkSoft = 5;
constexpr int kSky = 6, kSkyN = 24;
constexpr int kHill = 30, kHillN = 4;
constexpr int kMeadow = 34, kMeadowN = 4;
// Stone i owns slots 40 + 5i to 44 + 5i, so the fifth ends at 64, just short of the ground shadow
// at 66. The shading in stone() picks one of five bands, so kStoneN has to stay 5 with it.
constexpr int kStone = 40, kStoneN = 5;  // five stones, each a ramp of kStoneN
constexpr int kStones = 5;
constexpr int kGroundShadow = 66;
constexpr int kRust = 67;
constexpr int kCloud = 68;  // light, shade

void palette(PaletteBuilder& p) {
  p.set(0, {0, 0, 0});
  p.set(kPaper, {60, 56, 46});
  p.set(kPaperLine, {48, 40, 30});
  p.set(kPaperShade, {52, 46, 36});
  p.set(kInk, {12, 14, 18});
  p.set(kInkSoft, {26, 26, 28});
  p.ramp(kSky, kSkyN, {{30, 44, 52}, {44, 52, 56}, {58, 56, 48}, {62, 54, 40}});
  p.ramp(kHill, kHillN, {{34, 42, 38}, {26, 34, 32}});
  p.ramp(kMeadow, kMeadowN, {{40, 46, 22}, {28, 36, 16}, {18, 26, 12}});
  // Stones: slate, sandstone, granite, river stone, rust; light to dark.
  const Rgb stone_light[kStones] = {{44, 46, 50}, {60, 50, 36}, {52, 50, 48}, {40, 48, 50}, {58, 40, 28}};
  const Rgb stone_dark[kStones] = {{14, 16, 22}, {30, 20, 14}, {22, 20, 22}, {12, 18, 22}, {28, 14, 10}};
  for (int i = 0; i < kStones; ++i) p.ramp(kStone + i * kStoneN, kStoneN, {stone_light[i], stone_dark[i]});
  p.set(kGroundShadow, {18, 24, 10});
  p.set(kRust, {50, 24, 12});
  p.set(kCloud, {63, 62, 56});
  p.set(kCloud + 1, {52, 54, 54});
}

// The ramp member holds the first palette slot of the stone's colours, not the number of the
// stone.
struct Stone {
  double cx, cy, rx, ry, angle;  // pixels, degrees
  int ramp;
};

// A pebble: an ellipse roughened a little, shaded in flat bands as if lit
// from the upper left.
void stone(Canvas& cv, Rng& rng, const Stone& st) {
  const double c = std::cos(st.angle * 3.14159265 / 180), s = std::sin(st.angle * 3.14159265 / 180);
  std::vector<Pt> outline;
  const int n = 20;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * 3.14159265 * i / n;
    // One factor, up to 6 percent either way, scales both coordinates, so a point moves straight
    // in or out from the centre and the outline keeps its order.
    const double k = 1 + rng.range(-0.06, 0.06);
    const double ex = st.rx * k * std::cos(a), ey = st.ry * k * std::sin(a);
    // The tilt is applied before y is squeezed by kAspect; the other way round a tilted stone
    // would come out skewed.
    outline.push_back({st.cx + ex * c - ey * s, st.cy + (ex * s + ey * c) / kAspect});
  }
  const Mask m = poly_mask(smooth(outline, 2));
  cv.fill(dilate(m, 1, 1), kInk);
  cv.fill(m, [&](int x, int y) {
    const double dx = x + 0.5 - st.cx, dy = (y + 0.5 - st.cy) * kAspect;
    // Undoes the tilt and divides by the radii, so the smooth ellipse becomes the unit circle u *
    // u + v * v = 1.
    const double u = (dx * c + dy * s) / st.rx, v = (-dx * s + dy * c) / st.ry;
    // Height of a unit ball above the pixel. The roughened outline lets some pixels lie outside
    // the circle, where the root of a negative number would be NaN, fail each comparison below and
    // always give the darkest band.
    const double w = std::sqrt(std::max(0.0, 1 - u * u - v * v));
    // Normal back in screen directions, against a light from the upper left.
    const double nx = u * c - v * s, ny = u * s + v * c;
    // At the centre only w counts: 0.58, band 2. With nx = ny = -0.6 the sum is about 1.0, band 0,
    // the lightest; with both at 0.6 it is about -0.38, band 4.
    const double lit = -0.55 * nx - 0.6 * ny + 0.58 * w;
    const int band = lit > 0.88 ? 0 : lit > 0.6 ? 1 : lit > 0.3 ? 2 : lit > 0.0 ? 3 : 4;
    return st.ramp + band;
  });
}

void badge(Canvas& cv, double cx, double cy, double r) {
  const double ry = r / kAspect;
  const Mask inner = shape(cx - r, cy - ry, cx + r, cy + ry, ellipse(cx, cy, r, ry));
  // Sky, hills and meadow inside the disc.
  const double horizon = cy + ry * 0.28;
  // The ramp runs from the top of the disc to the horizon. Below that the position passes 1, but
  // the meadow paints over those rows.
  cv.fill(inner,
          [&](int x, int y) { return ramp_at(kSky, kSkyN, (y - (cy - ry)) / (horizon - (cy - ry)), x, y, false); });
  // Two clouds of flat puffs.
  for (const auto& cl : std::vector<std::array<double, 3>>{{cx - 26, cy - 16, 1}, {cx + 24, cy - 24, 0.8}}) {
    Layer l;
    for (const auto& p : std::vector<std::array<double, 3>>{{-8, 2, 6}, {-1, -1, 8}, {7, 1, 6}, {13, 3, 4}}) {
      const double px = cl[0] + p[0] * cl[2], py = cl[1] + p[1] * cl[2], pr = p[2] * cl[2];
      // The test on y cuts the puffs off along one level, which gives the cloud its flat base:
      // three rows below its centre at scale 1, 2.4 rows at scale 0.8.
      l.paint(px - pr, py - pr, px + pr, py + pr, [=](double x, double y) {
        const double u = (x - px) / pr, v = (y - py) * kAspect / pr;
        return y <= cl[1] + 3 * cl[2] && u * u + v * v <= 1;
      });
    }
    const Mask m = intersect(l.resolve(), inner);
    cv.fill(m, kCloud);
    // The cloud less a copy of itself moved up two rows leaves a strip along its underside,
    // painted as shade.
    cv.fill(minus(m, shifted(m, 0, -2)), kCloud + 1);
  }
  auto hill = [&](double base, double amp, double freq, double phase, int ramp, int n) {
    cv.fill(inner, [&, base, amp, freq, phase, ramp, n](int x, int y) {
      // The two weights add up to 1, so the crest never strays more than amp from base. The second
      // wave, at 2.3 times the frequency, keeps the crest from looking regular.
      const double top = base - amp * (0.6 * std::sin(x * freq + phase) + 0.4 * std::sin(x * freq * 2.3 + phase * 1.7));
      // Returning the pixel already there leaves it unchanged, so sky and clouds survive above the
      // crest. The meadow is drawn after the hills and hides their feet in the same way.
      if (y < top) return cv.get(x, y);
      return ramp_at(ramp, n, (y - top) / 22.0, x, y, false);
    });
  };
  hill(horizon - 6, 5, 0.045, 1.0, kHill, kHillN);
  hill(horizon + 4, 3, 0.03, 4.0, kMeadow, kMeadowN);
  // The rim: ink ring, a paper gap, a thin ink line.
  const Mask outer = shape(cx - r - 8, cy - ry - 8, cx + r + 8, cy + ry + 8, ellipse(cx, cy, r + 5, ry + 5 / kAspect));
  // Fills the whole band out to r + 5 with ink, and the paper step after it takes back the part up
  // to r + 2.2. Going outwards the result is 2.2 of paper, 2.8 of ink, bare card to r + 7, then a
  // line to r + 8.6.
  cv.fill(minus(outer, inner), kInk);
  const Mask gap =
      shape(cx - r - 8, cy - ry - 8, cx + r + 8, cy + ry + 8, ellipse(cx, cy, r + 2.2, ry + 2.2 / kAspect));
  cv.fill(minus(gap, inner), kPaper);
  const Mask outer2 =
      shape(cx - r - 10, cy - ry - 10, cx + r + 10, cy + ry + 10, ellipse(cx, cy, r + 8.6, ry + 8.6 / kAspect));
  const Mask outer3 =
      shape(cx - r - 10, cy - ry - 10, cx + r + 10, cy + ry + 10, ellipse(cx, cy, r + 7, ry + 7 / kAspect));
  cv.fill(minus(outer2, outer3), kInk);
}

}  // namespace developer

Picture developer_picture() {
  using namespace developer;
  Picture pic;
  PaletteBuilder pal(pic.palette);
  palette(pal);
  Canvas cv(pic);
  Rng rng(0xCA1A5);
  cv.clear(kPaper);
  // A printed card: a thin frame inset from the edges.
  cv.rect(6, 6, kWidth - 6, 7, kPaperLine);
  cv.rect(6, kHeight - 7, kWidth - 6, kHeight - 6, kPaperLine);
  cv.rect(6, 6, 7, kHeight - 6, kPaperLine);
  cv.rect(kWidth - 7, 6, kWidth - 6, kHeight - 6, kPaperLine);

  const double cx = kWidth / 2.0, cy = 72, r = 46;
  badge(cv, cx, cy, r);
  // The cairn, bottom stone first; the top one tipping off to the right.
  const double ground = cy + r / kAspect * 0.62;
  cv.fill(shape(cx - 30, ground - 4, cx + 30, ground + 4, ellipse(cx + 3, ground + 1, 24, 3.2)), kGroundShadow);
  const Stone stones[] = {
      {cx, ground - 4, 21, 7.5, 0, kStone + 0 * kStoneN},
      {cx - 1, ground - 14.5, 16, 6.5, -4, kStone + 1 * kStoneN},
      {cx + 1, ground - 23.5, 12, 5.5, 5, kStone + 2 * kStoneN},
      {cx - 1, ground - 31, 8.5, 4.5, -3, kStone + 3 * kStoneN},
      {cx + 11, ground - 41, 7, 4.6, 34, kStone + 4 * kStoneN},
  };
  for (const Stone& st : stones) stone(cv, rng, st);
  // Motion marks: arcs behind the top stone, which is on its way.
  Layer marks;
  // Relies on the tipping stone staying last in the array, which is also what paints it over the
  // one beneath.
  const Stone& top_stone = stones[4];
  for (int k = 0; k < 2; ++k) {
    const double rr = 10.5 + 3.5 * k;
    // With y growing downwards, angles from 180 to 270 degrees lie to the upper left. The inner
    // arc spans 188 to 262 degrees, the outer 194 to 254, so it is shorter in angle.
    const double a0 = 188 + 6 * k, a1 = 262 - 8 * k;
    // Eight short straight strokes stand in for each arc, about 9 degrees apiece on the inner one.
    // The box given to paint reaches 2 pixels past the end points, enough for the stroke's radius
    // of 0.8.
    for (int i = 0; i < 8; ++i) {
      const double t0 = (a0 + (a1 - a0) * i / 8.0) * 3.14159265 / 180,
                   t1 = (a0 + (a1 - a0) * (i + 1) / 8.0) * 3.14159265 / 180;
      const Pt p0{top_stone.cx + rr * std::cos(t0), top_stone.cy + rr * std::sin(t0) / kAspect};
      const Pt p1{top_stone.cx + rr * std::cos(t1), top_stone.cy + rr * std::sin(t1) / kAspect};
      marks.paint(std::min(p0.x, p1.x) - 2, std::min(p0.y, p1.y) - 2, std::max(p0.x, p1.x) + 2,
                  std::max(p0.y, p1.y) + 2, capsule(p0, p1, 0.8));
    }
  }
  cv.fill(marks.resolve(), kInk);

  TextStyle st;
  st.cap_height = 21;
  st.width_scale = 1.2;
  st.spacing = 3;
  st.pen = {Pen::kEllipse, 2.7, 2.7, 0};
  const double top = 136;
  const Mask name = text_mask_centred("TUMBLECAIRN", st, kWidth / 2.0, top);
  // The shadow has to go first, since it overlaps the letters two pixels to the right and down.
  cv.fill(shifted(name, 2, 2), kPaperShade);
  cv.fill(name, kInk);

  TextStyle small;
  small.cap_height = 9;
  small.width_scale = 1.25;
  small.spacing = 7;
  small.pen = {Pen::kEllipse, 1.0, 1.0, 0};
  const double stop = 166;
  const Mask studio = text_mask_centred("STUDIO", small, kWidth / 2.0, stop);
  cv.fill(studio, kRust);
  // Half the word's width, so the two rules start 10 pixels clear of the letters and run 30 pixels
  // outwards. Row stop + 4 is the middle of the 9 rows of lettering.
  const int half = static_cast<int>(text_width("STUDIO", small) / 2);
  cv.rect(kWidth / 2 - half - 40, static_cast<int>(stop + 4), kWidth / 2 - half - 10, static_cast<int>(stop + 5),
          kRust);
  cv.rect(kWidth / 2 + half + 10, static_cast<int>(stop + 4), kWidth / 2 + half + 40, static_cast<int>(stop + 5),
          kRust);
  return pic;
}

// ---------------------------------------------------------------------------
// Picture 3: "PRESENTS", white on black, in a high-contrast serif.

Picture presents() {
  Picture pic;
  PaletteBuilder pal(pic.palette);
  pal.set(0, {0, 0, 0});
  pal.set(1, {63, 63, 63});
  Canvas cv(pic);
  cv.clear(0);
  TextStyle st;
  st.cap_height = 32;
  st.width_scale = 1.05;
  st.spacing = 6;
  // The flat nib makes the contrast: upright strokes come out about 5.2 pixels wide, level ones
  // about 1.6. The serifs use the round hairline pen instead.
  st.pen = {Pen::kEllipse, 2.6, 0.8, 0};
  st.serifs = true;
  st.hair = 0.75;
  cv.fill(text_mask_centred("PRESENTS", st, kWidth / 2.0, (kHeight - st.cap_height) / 2), 1);
  return pic;
}

// ---------------------------------------------------------------------------
// Picture 4: the title. Dusk over the water, a cab flying past two platforms.

namespace title {

// Palette layout.
constexpr int kSky = 1, kSkyN = 60;   // top to horizon
constexpr int kSun = 61, kSunN = 8;   // top to bottom of the disc
// Constants without a count, such as this one, still cover several slots when their note lists
// several colours; the drawing code adds the offset. Here 69 is the body, 70 the lit part and 71
// the rim, so the far skyline starts at 72.
constexpr int kCloud = 69;            // dark body, lit, rim
constexpr int kFar = 72, kNear = 73;  // skyline layers
constexpr int kWindow = 74, kWindowDim = 75;
constexpr int kWater = 76, kWaterN = 28;  // horizon to bottom
constexpr int kRipple = 104;              // pale, sun glints (3)
constexpr int kRock = 108, kRockN = 10;   // dark to lit
constexpr int kRockRim = 118;
constexpr int kDeck = 119;    // top light, top, face, face dark, underside
constexpr int kHazard = 124;  // yellow, black
constexpr int kSign = 126;    // plate, post
constexpr int kFoam = 128;
constexpr int kCab = 130, kCabN = 6;  // light to dark yellow
constexpr int kCabLine = 136;
constexpr int kGlass = 137, kGlassN = 4;
constexpr int kChrome = 141;  // light, mid, dark
constexpr int kBlade = 144;   // blur, blade
constexpr int kLamp = 146, kTail = 147, kWhite = 148, kChecker = 149;
constexpr int kPerson = 150;             // skin, coat, legs
constexpr int kFace = 160, kFaceN = 16;  // title face, top to bottom
constexpr int kSide = 176, kSideN = 8;   // title extrusion, lit to dark
constexpr int kOutline = 184, kShine = 185;
constexpr int kSmall = 186;

// Waterline of the far distance: buildings stand on it and water() repaints each row from here
// down.
constexpr int kHorizon = 156;

void palette(PaletteBuilder& p) {
  p.set(0, {0, 0, 0});
  p.ramp(kSky, kSkyN,
         {{3, 3, 16}, {8, 8, 30}, {18, 12, 40}, {34, 16, 42}, {50, 22, 38}, {60, 34, 30}, {63, 48, 26}, {63, 58, 36}});
  p.ramp(kSun, kSunN, {{63, 63, 48}, {63, 54, 22}, {62, 38, 14}});
  p.set(kCloud, {26, 13, 34});
  p.set(kCloud + 1, {48, 24, 36});
  p.set(kCloud + 2, {62, 42, 34});
  p.set(kFar, {36, 18, 38});
  p.set(kNear, {19, 10, 28});
  p.set(kWindow, {62, 54, 26});
  p.set(kWindowDim, {46, 30, 22});
  p.ramp(kWater, kWaterN, {{46, 26, 38}, {26, 16, 38}, {12, 10, 32}, {4, 5, 20}});
  p.set(kRipple, {56, 36, 40});
  p.ramp(kRipple + 1, 3, {{60, 42, 24}, {63, 60, 40}});
  p.ramp(kRock, kRockN, {{7, 5, 14}, {18, 12, 26}, {34, 22, 34}, {50, 32, 34}});
  p.set(kRockRim, {60, 40, 26});
  p.set(kDeck, {50, 50, 56});
  p.set(kDeck + 1, {36, 36, 46});
  p.set(kDeck + 2, {24, 24, 34});
  p.set(kDeck + 3, {16, 15, 24});
  p.set(kDeck + 4, {8, 8, 14});
  p.set(kHazard, {62, 50, 6});
  p.set(kHazard + 1, {10, 8, 10});
  p.set(kSign, {58, 58, 54});
  p.set(kSign + 1, {20, 20, 26});
  p.set(kFoam, {52, 44, 50});
  p.ramp(kCab, kCabN, {{63, 62, 40}, {63, 54, 10}, {60, 42, 4}, {46, 26, 4}});
  p.set(kCabLine, {10, 6, 6});
  p.ramp(kGlass, kGlassN, {{54, 60, 63}, {26, 40, 54}, {12, 18, 36}});
  p.ramp(kChrome, 3, {{58, 58, 62}, {30, 30, 38}});
  p.set(kBlade, {44, 40, 50});
  p.set(kBlade + 1, {22, 20, 28});
  p.set(kLamp, {63, 63, 52});
  p.set(kTail, {60, 10, 8});
  p.set(kWhite, {60, 60, 60});
  p.set(kChecker, {8, 8, 10});
  p.set(kPerson, {56, 40, 30});
  p.set(kPerson + 1, {14, 40, 50});
  p.set(kPerson + 2, {16, 14, 22});
  p.ramp(kFace, kFaceN, {{63, 63, 56}, {63, 60, 24}, {63, 46, 6}, {60, 24, 4}, {50, 10, 8}});
  p.ramp(kSide, kSideN, {{40, 8, 16}, {12, 2, 14}});
  p.set(kOutline, {3, 1, 8});
  p.set(kShine, {63, 63, 63});
  p.set(kSmall, {46, 36, 52});
}

void sky(Canvas& cv) {
  for (int y = 0; y < kHorizon; ++y)
    for (int x = 0; x < kWidth; ++x) cv.put(x, y, ramp_at(kSky, kSkyN, y / double(kHorizon - 1), x, y, false));
}

void sun(Canvas& cv, double cx, double cy, double r) {
  Mask disc = shape(cx - r, cy - r, cx + r, cy + r, ellipse(cx, cy, r, r / kAspect));
  const double top = cy - r / kAspect, h = 2 * r / kAspect;
  cv.fill(disc, [&](int x, int y) {
    const double t = (y - top) / h;
    // Bands cut out of the lower half, thickening downwards.
    if (t > 0.52) {
      const double k = (t - 0.52) / 0.48;
      const double period = 7.0;
      const double phase = std::fmod(y - (top + 0.52 * h), period);
      // A gap is left where phase passes 6 - 3k: roughly one row in seven where the bands begin,
      // about four in seven at the bottom of the disc. Returning the existing pixel lets the sky
      // show through.
      if (phase > period - 1 - 3 * k) return cv.get(x, y);
    }
    return ramp_at(kSun, kSunN, t, x, y, false);
  });
}

Mask cloud_mask(const std::vector<std::array<double, 3>>& puffs, double base) {
  Layer l;
  for (const auto& p : puffs) {
    const double cx = p[0], cy = p[1], r = p[2];
    l.paint(cx - r, cy - r, cx + r, cy + r, [=](double x, double y) {
      // The vertical radius is 0.8 of what would look round, so the puffs are slightly flattened.
      const double u = (x - cx) / r, v = (y - cy) / (r / kAspect * 0.8);
      return y <= base && u * u + v * v <= 1.0;
    });
  }
  return l.resolve();
}

void clouds(Canvas& cv) {
  const std::vector<std::vector<std::array<double, 3>>> banks = {
      {{12, 82, 10}, {28, 78, 14}, {46, 81, 11}, {62, 84, 8}},
      {{250, 94, 9}, {266, 89, 13}, {284, 91, 11}, {300, 94, 8}},
      {{96, 104, 7}, {110, 101, 10}, {126, 104, 7}},
  };
  // One base per bank, matched by index, so a new bank needs an entry here too.
  const double bases[] = {86, 97, 106};
  for (size_t i = 0; i < banks.size(); ++i) {
    const Mask m = cloud_mask(banks[i], bases[i]);
    // Subtracting a copy moved up three rows leaves the undersides, lit by the low sun; a one-row
    // move gives the thin rim. Body, lit part and rim are painted in that order because each lies
    // inside the one before.
    const Mask lit = minus(m, shifted(m, 0, -3));
    const Mask rim = minus(m, shifted(m, 0, -1));
    cv.fill(m, kCloud);
    cv.fill(lit, kCloud + 1);
    cv.fill(rim, kCloud + 2);
  }
}

void skyline(Canvas& cv, Rng& rng, int colour, int min_h, int max_h, int min_w, int max_w, double lit) {
  // Starts left of the picture so that the first building is cut by the edge instead of lining up
  // with it.
  int x = -4;
  while (x < kWidth) {
    // The + 1 lets max_w itself come up: 6 to 14 gives nine possible widths. min_w must be above
    // zero, as this width is what moves the loop along.
    const int w = min_w + static_cast<int>(rng.unit() * (max_w - min_w + 1));
    const int h = min_h + static_cast<int>(rng.unit() * (max_h - min_h + 1));
    const int top = kHorizon - h;
    cv.rect(x, top, x + w, kHorizon, colour);
    // Roof furniture: a mast or a step now and then.
    const double r = rng.unit();
    // One draw decides: on a wide building a quarter get a mast, a quarter a step and half stay
    // plain. The width tests keep narrow ones bare where the extra would not fit.
    if (r < 0.25 && w > 6)
      cv.rect(x + w / 2, top - 4, x + w / 2 + 1, top, colour);
    else if (r < 0.5 && w > 8)
      cv.rect(x + 2, top - 3, x + w - 2, top, colour);
    // Windows in a grid, a few lit.
    if (lit > 0)
      for (int wy = top + 3; wy < kHorizon - 2; wy += 3)
        for (int wx = x + 2; wx < x + w - 2; wx += 3)
          if (rng.unit() < lit) cv.rect(wx, wy, wx + 2, wy + 1, rng.unit() < 0.5 ? kWindow : kWindowDim);
    x += w + (rng.unit() < 0.3 ? 2 : 0);
  }
}

void water(Canvas& cv, Rng& rng, double sun_x) {
  for (int y = kHorizon; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      cv.put(x, y, ramp_at(kWater, kWaterN, (y - kHorizon) / double(kHeight - 1 - kHorizon), x, y, false));
  // Ripples: short strokes, longer and further apart nearer the viewer.
  for (int y = kHorizon + 1; y < kHeight; y += 2) {
    // Nearness to the viewer, 0 at the horizon and close to 1 at the bottom. Stroke length,
    // spacing and the width of the sun's path all grow with it.
    const double d = (y - kHorizon) / double(kHeight - kHorizon);
    int x = static_cast<int>(rng.unit() * 30);
    while (x < kWidth) {
      // Gives 3 to 8 pixels by the horizon and up to 26 at the front.
      const int len = 3 + static_cast<int>(rng.unit() * (6 + 18 * d));
      const double off = std::abs(x + len / 2.0 - sun_x);
      const double spread = 14 + 30 * d;
      // Minus one means no stroke. Strokes within the sun's path are always drawn, brightest in
      // its inner 45 percent; outside it only about one in five appears.
      int c = -1;
      if (off < spread)
        c = off < spread * 0.45 ? kRipple + 3 : kRipple + 2;
      else if (rng.unit() < 0.2)
        c = kRipple;
      if (c >= 0) cv.rect(x, y, x + len, y + 1, c);
      x += len + 6 + static_cast<int>(rng.unit() * (10 + 40 * d));
    }
  }
}

// A rock pillar rising from the water up to y_top between x0 and x1 (at its
// top), lit on one side by the low sun.
void pillar(Canvas& cv, Rng& rng, double x0, double x1, double y_top, double y_water, bool lit_left) {
  std::vector<Pt> left, right;
  const int steps = 9;
  for (int i = 0; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    // The outline goes six rows below the waterline, so its jagged foot can be trimmed to a
    // straight edge by the intersection further down.
    const double y = y_top + (y_water + 6 - y_top) * t;
    // Growing with the square of t keeps the upper part nearly upright and flares the foot by 10
    // pixels a side.
    const double widen = 10 * t * t;
    left.push_back({x0 - widen + rng.range(-3, 3), y});
    right.push_back({x1 + widen + rng.range(-3, 3), y});
  }
  std::vector<Pt> outline = left;
  outline.insert(outline.end(), right.rbegin(), right.rend());
  outline = smooth(outline, 1);
  const Mask rock = intersect(poly_mask(outline), shape(0, 0, kWidth, y_water, [](double, double) { return true; }));
  // The extra 10 matches the flare at the foot, so the side value used for shading stays near the
  // range -1 to 1 across the rock.
  const double mid = (x0 + x1) / 2, half = (x1 - x0) / 2 + 10;
  // Facets: every pixel takes the shade of its nearest seed, the distance
  // squeezed vertically so the faces come out as tall columns.
  struct Seed {
    double x, y, shade;
  };
  std::vector<Seed> seeds;
  // Seeds sit on a loose 11 by 9 grid that reaches past the rock, so pixels at its edge also have
  // one nearby. Values in braces are evaluated left to right, which fixes the order of the three
  // random draws.
  for (double y = y_top - 2; y < y_water + 10; y += 9)
    for (double x = x0 - 14; x < x1 + 14; x += 11)
      seeds.push_back({x + rng.range(-4, 4), y + rng.range(-4, 4), rng.range(-0.1, 0.1)});
  auto facet = [&](int x, int y) {
    size_t best = 0;
    double bd = 1e18;
    for (size_t i = 0; i < seeds.size(); ++i) {
      // Vertical distance counts for less than half, so a seed wins pixels further above and below
      // it than beside it.
      const double dx = x - seeds[i].x, dy = (y - seeds[i].y) * 0.45;
      if (dx * dx + dy * dy < bd) {
        bd = dx * dx + dy * dy;
        best = i;
      }
    }
    return best;
  };
  cv.fill(rock, [&](int x, int y) {
    const size_t f = facet(x, y);
    // The sign is turned so that 1 is the lit flank. Shading uses the seed's position and not the
    // pixel's, which keeps each facet in one tone: 0.7 on the lit side, -0.1 on the other, before
    // the random part.
    const double side = (seeds[f].x - mid) / half * (lit_left ? -1 : 1);
    double v = 0.3 + 0.4 * side + seeds[f].shade * 2;
    if (facet(x + (lit_left ? 1 : -1), y) != f) v -= 0.25;  // crevice on the shadowed edge
    return ramp_at(kRock, kRockN, v, x, y, false);
  });
  // Same convention as edge(..., 0, 1) for top edges: the step points away from the light, so the
  // rim falls on the lit side.
  cv.fill(edge(rock, lit_left ? 1 : -1, 0), kRockRim);
  // Reflection: the pillar's colour mirrored, broken into rows.
  for (int y = static_cast<int>(y_water); y < kHeight; ++y) {
    // Mirrors about the waterline: with y_water = 190, row 190 copies row 189 and row 195 copies
    // row 184.
    const int src = static_cast<int>(2 * y_water) - y - 1;
    // Each third row is left as water, and rows that would mirror something above the pillar's top
    // are skipped.
    if ((y - static_cast<int>(y_water)) % 3 == 2 || src < y_top) continue;
    // Shifts pairs of rows left and right by a pixel to make the reflection shimmer.
    const int wobble = ((y / 2) % 2) ? 1 : -1;
    for (int x = 0; x < kWidth; ++x)
      if (rock.in(x - wobble, src)) cv.put(x, y, kRock + 1);
  }
  // Foam where rock meets water.
  for (int x = 0; x < kWidth; ++x)
    if (rock.in(x, static_cast<int>(y_water) - 1) || rock.in(x - 2, static_cast<int>(y_water) - 1))
      if ((x / 3) % 3 != 0) cv.put(x, static_cast<int>(y_water), kFoam);
}

// A landing platform: deck, hazard-striped face, number sign.
void platform(Canvas& cv, int x0, int x1, int y, int number, bool sign_right, int brace_l, int brace_r) {
  cv.rect(x0, y, x1, y + 1, kDeck);
  cv.rect(x0, y + 1, x1, y + 3, kDeck + 1);
  // Pixels with equal x + yy share a colour, so the stripes run diagonally, four pixels wide.
  for (int yy = y + 3; yy < y + 7; ++yy)
    for (int x = x0; x < x1; ++x) cv.put(x, yy, ((x + yy) / 4) % 2 ? kHazard + 1 : kHazard);
  cv.rect(x0, y + 7, x1, y + 8, kDeck + 3);
  cv.rect(x0 + 2, y + 8, x1 - 2, y + 9, kDeck + 4);
  // Struts from the deck's ends down to the rock.
  for (int k = 0; k < 3; ++k) {
    cv.line(x0 + 6 + k, y + 9, brace_l + k, y + 22, kDeck + 4);
    cv.line(x1 - 7 - k, y + 9, brace_r - k, y + 22, kDeck + 4);
  }
  // Marker lights at the ends.
  cv.put(x0 + 1, y - 1, kTail);
  cv.put(x1 - 2, y - 1, kTail);
  // Sign on a post.
  const int px = sign_right ? x1 - 12 : x0 + 8;
  cv.rect(px, y - 12, px + 1, y, kSign + 1);
  cv.rect(px - 4, y - 21, px + 6, y - 11, kSign + 1);
  cv.rect(px - 3, y - 20, px + 5, y - 12, kSign);
  // The plate is 8 pixels wide and a digit 5, so there is room for one digit only.
  cv.fill(small_text(std::to_string(number), px - 2, y - 20), kSign + 1);
}

// Someone waiting for a cab, waving.
void passenger(Canvas& cv, int x, int feet) {
  // The row given as feet is the first one below the figure, so passing the platform's y stands it
  // on the deck.
  cv.rect(x, feet - 4, x + 1, feet, kPerson + 2);  // legs
  cv.rect(x + 2, feet - 4, x + 3, feet, kPerson + 2);
  cv.rect(x, feet - 9, x + 3, feet - 4, kPerson + 1);       // coat
  cv.rect(x + 3, feet - 12, x + 4, feet - 8, kPerson + 1);  // arm up
  cv.rect(x, feet - 12, x + 3, feet - 9, kPerson);          // head
  cv.put(x + 3, feet - 13, kPerson);                        // hand
}

// The cab, facing right, centred at (ox, oy); `s` scales it.
void cab(Canvas& cv, double ox, double oy, double s) {
  // Parts are given in the cab's own units, with the origin at its centre and y downwards, then
  // scaled and moved together. The shading lambdas below divide by s to get back to these units.
  auto P = [&](std::vector<Pt> pts) { return poly_mask(moved(std::move(pts), ox, oy, s)); };
  const Mask body = P(smooth({{-32, -1},
                              {-31, -8},
                              {-19, -10},
                              {-14, -20},
                              {4, -20},
                              {14, -10},
                              {29, -8},
                              {33, -4},
                              {32, 2},
                              {28, 4},
                              {-29, 4},
                              {-32, 2}},
                             1));
  const Mask rear_win = P({{-16, -11}, {-12.3, -18.3}, {-5, -18.3}, {-5, -11}});
  const Mask front_win = P({{-2.5, -18.3}, {3, -18.3}, {10.5, -11}, {-2.5, -11}});
  const Mask windows = unite(rear_win, front_win);
  const Mask pods = unite(P(ellipse_pts(-18, 3, 7, 3.6)), P(ellipse_pts(18, 3, 7, 3.6)));
  const Mask pod_rims = unite(P(ellipse_pts(-18, 3.6, 4.5, 2)), P(ellipse_pts(18, 3.6, 4.5, 2)));
  const Mask jets =
      unite(P({{-22, 6}, {-14, 6}, {-15.5, 12}, {-20.5, 12}}), P({{14, 6}, {22, 6}, {20.5, 12}, {15.5, 12}}));
  const Mask mast = P({{-1.5, -25}, {1.5, -25}, {1.5, -19}, {-1.5, -19}});
  const Mask hub = P(ellipse_pts(0, -25.5, 3.5, 1.8));
  const Mask disc = P(ellipse_pts(0, -25.5, 40, 3.2, 48));
  const Mask blades = unite(P({{-37, -25.2}, {0, -26.2}, {0, -24.8}}), P({{37, -26.0}, {0, -26.2}, {0, -24.8}}));

  // Rotor disc, blurred to a half-dithered haze; thrust under the pods.
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      // Every other pixel keeps what is behind it, which makes the disc look transparent. This
      // comes before the body so that the cab covers the haze, and the disc, blades and jets are
      // left out of the dark outline to stay soft.
      if (disc.in(x, y) && ((x + y) & 1)) cv.put(x, y, kBlade);
      if (jets.in(x, y) && ((x + y) & 1)) cv.put(x, y, kGlass);
    }
  cv.fill(dilate(unite(unite(body, pods), unite(mast, hub)), 1, 1), kCabLine);
  cv.fill(mast, kChrome + 1);
  cv.fill(hub, kChrome);
  cv.fill(blades, kBlade + 1);
  cv.fill(body, [&](int x, int y) {
    // The roof at -20 gives 0, the lightest yellow, and the sill at 4 gives 1, the darkest.
    const double ly = (y + 0.5 - oy) / s;
    return ramp_at(kCab, kCabN, (ly + 20) / 24.0, x, y, false);
  });
  cv.fill(windows, [&](int x, int y) {
    const double lx = (x + 0.5 - ox) / s, ly = (y + 0.5 - oy) / s;
    // A slanting line that crosses only the front window: at ly = -11 it passes lx = 2.8, at ly =
    // -15 it passes 6. The first glass slot is kept for it, so the ramp below starts one later.
    if (std::abs(lx + 0.8 * ly + 6) < 1.1) return kGlass;  // glint
    return ramp_at(kGlass + 1, kGlassN - 1, (ly + 18) / 7.0, x, y, false);
  });
  // Checker band along the side, two pixels a square.
  const Mask band = intersect(body, P({{-34, -6.8}, {34, -6.8}, {34, -3.6}, {-34, -3.6}}));
  // Counts in screen pixels and not cab units, so the squares stay even whatever the scale.
  cv.fill(band, [](int x, int y) { return ((x / 2 + y / 2) & 1) ? kChecker : kWhite; });
  cv.fill(pods, kChrome + 2);
  cv.fill(pod_rims, kChrome + 1);
  cv.fill(intersect(pod_rims, shifted(pod_rims, 0, 1)), kGlass);
  // Door seam, lamps.
  const Mask seam = P({{-4, -11}, {-3.2, -11}, {-3.2, 1}, {-4, 1}});
  // Taking the band out lets the checkers run unbroken across the door.
  cv.fill(minus(seam, band), kCab + 3);
  cv.fill(P(ellipse_pts(31, -5.5, 1.6, 1.4)), kLamp);
  cv.fill(P({{-32.5, -7.5}, {-30, -7.5}, {-30, -4}, {-32.5, -4}}), kTail);
  // Light along the top edges.
  cv.fill(minus(edge(body, 0, 1), windows), kCab);
}

// Pixel sprites from strings: '#' in colour c, anything else left alone.
void sprite(Canvas& cv, int x, int y, std::initializer_list<const char*> rows, int c) {
  int j = 0;
  for (const char* row : rows) {
    // Stops at the end of each string, so rows may differ in length.
    for (int i = 0; row[i]; ++i)
      if (row[i] == '#') cv.put(x + i, y + j, c);
    ++j;
  }
}

void stars(Canvas& cv, Rng& rng) {
  for (int i = 0; i < 40; ++i) {
    const int x = static_cast<int>(rng.unit() * kWidth);
    // Multiplying two random numbers crowds the stars towards the top: the average row is about
    // 17, not 35.
    const int y = static_cast<int>(rng.unit() * rng.unit() * 70);
    // Only the first 18 sky colours accept a star, so none appear in the bright dusk. The test
    // reads palette slots, so it needs the plain sky under it and has to run before the sun and
    // clouds.
    if (cv.get(x, y) < kSky + 18) cv.put(x, y, rng.unit() < 0.3 ? kWhite : kBlade);
  }
}

void birds(Canvas& cv) {
  sprite(cv, 172, 108, {".##.....##.", "#..#...#..#", "....#.#....", ".....#....."}, kNear);
  sprite(cv, 190, 100, {".#...#.", "#.#.#.#", "...#..."}, kNear);
  sprite(cv, 160, 98, {"##.##", "..#.."}, kNear);
}

void speed_lines(Canvas& cv, int x_end, int y) {
  // Pairs of row offset and length. The lines share a right-hand end just behind the cab's tail.
  const int rows[][2] = {{-14, 22}, {-8, 34}, {-2, 18}, {5, 28}};
  for (const auto& r : rows) cv.rect(x_end - r[1], y + r[0], x_end, y + r[0] + 1, kSun);
}

}  // namespace title

// Painted from back to front, and the order matters: water hides the part of the sun below the
// horizon, the pillars lay reflections and foam on the water, and the platforms' struts go over
// the rock. One generator serves all steps, so an added random draw changes the scenery after it.
Picture title_picture() {
  using namespace title;
  Picture pic;
  PaletteBuilder pal(pic.palette);
  palette(pal);
  Canvas cv(pic);
  Rng rng(0x5CFA4E);
  sky(cv);
  stars(cv, rng);
  const double sun_x = 166;
  sun(cv, sun_x, 128, 32);
  clouds(cv);
  birds(cv);
  skyline(cv, rng, kFar, 6, 22, 6, 14, 0.0);
  skyline(cv, rng, kNear, 3, 16, 8, 18, 0.18);
  water(cv, rng, sun_x);
  pillar(cv, rng, 28, 70, 150, 190, false);
  platform(cv, 6, 94, 148, 1, false, 30, 70);
  pillar(cv, rng, 246, 284, 128, 184, true);
  platform(cv, 226, 314, 126, 2, true, 248, 284);
  passenger(cv, 270, 126);
  speed_lines(cv, 61, 104);
  cab(cv, 100, 104, 1.15);
  const std::string credit = "(C) 1993 TUMBLECAIRN STUDIO";
  const int credit_x = (kWidth - small_text_width(credit)) / 2;
  const Mask credit_mask = small_text(credit, credit_x, 190);
  // A plain strip in the darkest water colour, one row above and below the 7-row letters and two
  // pixels at each side, keeps ripples and reflections from running through the small print.
  cv.rect(credit_x - 2, 189, credit_x + small_text_width(credit) + 2, 198, kWater + kWaterN - 1);
  cv.fill(credit_mask, kSmall);

  // The name.
  TextStyle st;
  st.cap_height = 44;
  st.width_scale = 1.0;
  st.spacing = 3;
  st.slant = 0.18;
  st.pen = {Pen::kRect, 5.0, 3.8, 0};
  const double top = 12;
  // Centred 4 pixels to the left, to make up for part of the 6 pixels the extrusion adds on the
  // right.
  const Mask face = text_mask_centred("SKYFARE", st, kWidth / 2.0 - 4, top);
  Mask side;
  // Six copies, each a pixel further right and down, join into a solid side. One copy moved by six
  // would leave notches at the corners.
  for (int k = 1; k <= 6; ++k) side = unite(side, shifted(face, k, k));
  const Mask all = unite(face, side);
  // The outline is taken round face and side together, so it encloses the whole block. The side is
  // painted next and the face last, because the shifted copies overlap the face.
  cv.fill(dilate(all, 2, 2), kOutline);
  // The extra 6 covers the rows the extrusion adds below the letters, so the ramp ends at its
  // foot.
  cv.fill(side, [&](int x, int y) { return ramp_at(kSide, kSideN, (y - top) / (st.cap_height + 6), x, y, false); });
  cv.fill(face, [&](int x, int y) { return ramp_at(kFace, kFaceN, (y - top) / st.cap_height, x, y, false); });
  cv.fill(edge(face, 0, 1), kShine);
  return pic;
}

}  // namespace

// The one function here visible outside this source. Numbers 1 to 4 follow the order of the
// pictures; any other number gives the same picture as 3 and reports no error.
Picture startup_picture(int number) {
  switch (number) {
    case 1:
      return publisher_picture();
    case 2:
      return developer_picture();
    case 3:
      return presents();
    case 4:
      return title_picture();
    default:
      return presents();
  }
}

}  // namespace art
