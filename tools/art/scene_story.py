#!/usr/bin/env python3
"""Writes assets/sprites/scene_story.spr: the extra frames of the start-of-game
and ending scenes.

  294-296 the fare coin spinning (12x12): face, half turned, edge on
  363-366 a sparkle (13x13) growing and fading
  367-368 the man jumping for joy, briefcase up (16x10): landed, in the air
  369-370 the girl jumping for joy (12x14): landed, in the air
  371-372 the granny cheering with her stick over her head (12x10)
  373-376 confetti fluttering (32x24)
  465-466 a firework rocket rising (5x14), two flickers of its trail
  467-490 firework bursts (31x31, centre 15, 15), six frames each: a flash,
          the stars flying out, slowing, drooping and burning out; in gold
          (467-472), red (473-478), green (479-484) and purple (485-490)

Everything keeps to colours 1 to 31. Figures get the dark outline; light
(sparks, bursts, confetti) is drawn without one, as the appearing sparkles.

Run from the repository root: python3 tools/art/scene_story.py
"""
import math

from pixels import Sheet, art, blank, frames, outline, put

# ---------------------------------------------------------------- the fare


def coin(half_width):
    """A gold coin seen turned: an ellipse 10 rows tall, with an inner ring
    when it faces us, lit from the top left."""
    p = blank(12, 12)
    cx, cy, b = 5.5, 5.5, 4.6
    a = half_width
    for y in range(12):
        for x in range(12):
            u, v = (x - cx) / a, (y - cy) / b
            d = u * u + v * v
            if d > 1:
                continue
            edge = d > (1 - 1.6 / a) ** 2 if a > 1.6 else True
            lit = (x - cx) / max(a, 1) + (y - cy) / b < -0.2
            if edge:
                p[y][x] = "Y" if lit else "o"
            elif a > 3 and 0.28 < d < 0.5:
                p[y][x] = "o" if lit else "Y"
            else:
                p[y][x] = "y"
    if a > 2:
        put(p, round(cx - a * 0.45), 3, "w")
        put(p, round(cx - a * 0.45), 4, "w")
    return outline(p)


def sparkle(k):
    """A four-pointed twinkle: growing arms and a white core, then only the
    tips left as it fades."""
    p = blank(13, 13)
    c = 6
    arm, diag = [(1, 0), (3, 1), (6, 2), (6, 2)][k]
    ramp = {1: "w", 2: "w", 3: "Y", 4: "Y", 5: "y", 6: "y"}
    for r in range(1, arm + 1):
        ch = ramp[r] if arm > 1 else "Y"
        if k == 3 and r < 5:
            continue
        if k == 1:
            ch = "w" if r == 1 else "Y"
        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            put(p, c + dx * r, c + dy * r, ch)
    for r in range(1, diag + 1):
        for dx, dy in ((1, 1), (-1, 1), (1, -1), (-1, -1)):
            put(p, c + dx * r, c + dy * r, "i" if k == 3 else "Y" if r == 1 else "y")
    put(p, c, c, "Y" if k == 3 else "w")
    return p


# ---------------------------------------------------------------- joy

MAN_JOY = frames("""
.nnn.........s..|.nnn.........s..
.nnn..NNNN...u..|.nnn..NNNN...u..
..s...ssss..u...|..s...ssss..u...
..u...SssS..u...|..u...SssS..u...
...uuuwRwuuu....|...uuuwRwuuu....
.....uuRuuu.....|.....uuRuuu.....
.....uuRuuu.....|.....uuRuuu.....
......xxxx......|.....xxxxxx.....
.....x....x.....|....kx....xk....
....kk....kk....|................
""", 16, 10)

GIRL_JOY = frames("""
............|............
............|.s........s.
.s........s.|..p......p..
..p......p..|..p.yyyy.p..
..p.yyyy.p..|.yppYYYYppy.
..ppYYYYpp..|yy..ssss..yy
.yy.ssss.yy.|....sSSs....
.y..sSSs..y.|....pwwp....
....pwwp....|...pppppp...
...pppppp...|...pppppp...
...pppppp...|..pppppppp..
..pppppppp..|...s....s...
....s..s....|..kk....kk..
...kk..kk...|............
""", 12, 14)

GRANNY_JOY = frames("""
nnnnnnnnnn..|............
.s......s...|nnnnnnnnnn..
.P..ww..P...|.s..ww..s...
.P.zzzz.P...|.P.zzzz.P...
..PsqsqP....|..PsqsqP....
...ssss.....|...ssss.....
..PPwwPP....|..PPwwPP....
..PPPPPP....|..PPPPPP....
..VPPPPV....|..VPPPPV....
..kk..kk....|..kk..kk....
""", 12, 10)

# ---------------------------------------------------------------- fireworks

CONFETTI_INK = "YplirGyR"


def confetti(k):
    """Paper bits over 32x24, each turning over as it flutters: a short
    strip, then edge on, then the other way."""
    p = blank(32, 24)
    seed = 7
    for i in range(34):
        seed = (seed * 1103515245 + 12345) % 2 ** 31
        x, y = seed % 30 + 1, (seed >> 8) % 22 + 1
        ink = CONFETTI_INK[i % len(CONFETTI_INK)]
        phase = (k + i) % 4
        sway = (0, 1, 0, -1)[(k + i // 2) % 4]
        x += sway
        put(p, x, y, ink)
        if phase == 0:
            put(p, x + 1, y, ink)
        elif phase == 2:
            put(p, x, y + 1, ink)
    return p


def rocket(k):
    p = blank(5, 14)
    put(p, 2, 0, "w")
    for dx, dy in ((1, 0), (-1, 0), (0, 1)):
        put(p, 2 + dx, dy, "Y")
    trail = ["y", "o", ".", "o", "r", ".", "r", ".", "r"]
    if k:
        trail = ["y", "y", "o", ".", "o", ".", "r", ".", ".", "r"]
    for i, ch in enumerate(trail):
        put(p, 2 + (i % 3 == 2 and k), 2 + i, ch)
    return p


# Each colour: white core, star head, its trail, fading, the last embers.
BURST_COLOURS = {
    "gold": ("w", "Y", "y", "o", "r"),
    "red": ("w", "p", "R", "r", "r"),
    "green": ("w", "l", "G", "g", "d"),
    "purple": ("w", "i", "p", "P", "V"),
}
BW = 31
BC = 15


def burst(colour, k):
    """Frame k (0 to 5) of a burst: stars fly out along 12 rays, 12 shorter
    ones between them from frame 2, slow down, droop and burn out."""
    core, head, trail, fade, ember = BURST_COLOURS[colour]
    p = blank(BW, BW)

    def dot(r, ang, ch, droop=0.0):
        x = BC + r * math.cos(ang)
        y = BC + r * math.sin(ang) + droop * (r / 14) ** 2
        put(p, round(x), round(y), ch)

    rays = [math.radians(i * 30 + 15) for i in range(12)]
    mids = [math.radians(i * 30) for i in range(12)]
    if k == 0:
        for y in range(BW):
            for x in range(BW):
                d = math.hypot(x - BC, y - BC)
                if d <= 1.5:
                    p[y][x] = core
                elif d <= 2.6:
                    p[y][x] = head
        for a in rays[::2]:
            dot(3.6, a, trail)
        return p
    # (inner end, outer end, head length, droop) of the long rays per frame
    r0, r1, hl, droop = [(0, 0, 0, 0), (2, 6, 2, 0), (5, 10.5, 1.5, 0), (7.5, 13, 1.5, 1), (10, 14, 1, 3),
                         (12, 14.5, 0, 5)][k]
    for i, a in enumerate(rays):
        if k == 5 and i % 2:
            continue
        r = r0
        while r <= r1:
            if r >= r1 - hl:
                ch = core if (k < 4 and r >= r1 - 0.5) else head
            elif k == 3:
                ch = trail if r > r1 - 4 else fade if int(r * 2) % 2 == 0 else "."
            elif k >= 4:
                ch = fade if int(r * 2) % 2 == 0 else "."
            else:
                ch = trail
            if ch != ".":
                dot(r, a, ch, droop)
            r += 0.5
        if k == 4:
            dot(r1 + 0.5, a, fade, droop)
        if k == 5:
            dot(r1, a, ember if i % 4 else head, droop)
            dot(r1 - 2, a, ember, droop)
    if k >= 2:
        m0, m1 = [(0, 0), (0, 0), (4, 7.5), (6, 9.5), (8, 10.5), (9, 11)][k]
        for i, a in enumerate(mids):
            if k == 5 and i % 2 == 0:
                continue
            r = m0
            while r <= m1:
                if r >= m1 - 1:
                    ch = head if k < 4 else fade
                else:
                    ch = "."
                if ch != ".":
                    dot(r, a, ch, droop)
                r += 0.5
    if k == 1:
        for y in range(BW):
            for x in range(BW):
                if math.hypot(x - BC, y - BC) <= 1.2:
                    p[y][x] = core
    return p


def build():
    sh = Sheet()
    for i, a in enumerate((4.9, 3.1, 1.3)):
        sh.add(294 + i, f"fare-coin-{i}", coin(a))
    for k in range(4):
        sh.add(363 + k, f"sparkle-{k}", sparkle(k))
    for i, name in enumerate(("landed", "up")):
        sh.add(367 + i, f"man-joy-{name}", outline(MAN_JOY[i], open_below=7))
        sh.add(369 + i, f"girl-joy-{name}", outline(GIRL_JOY[i], open_below=12))
        sh.add(371 + i, f"granny-joy-{i}", outline(GRANNY_JOY[i], open_below=9))
    for k in range(4):
        sh.add(373 + k, f"confetti-{k}", confetti(k))
    for k in range(2):
        sh.add(465 + k, f"rocket-{k}", rocket(k))
    for c, colour in enumerate(BURST_COLOURS):
        for k in range(6):
            sh.add(467 + 6 * c + k, f"burst-{colour}-{k}", burst(colour, k))
    return sh


HEADER = """# The scenes' own frames: the fare coin, a sparkle, figures jumping for joy,
# confetti and fireworks.
# Made by tools/art/scene_story.py (edit the drawings there)."""

if __name__ == "__main__":
    build().write("scene_story.spr", HEADER)
