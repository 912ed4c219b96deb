"""sprites/scene_story.spr of the generated art: the extra frames of the start-of-game
and ending scenes.

  294-296 confetti fluttering (64x40): three frames that cycle
  363-366 a sparkle (13x13) growing and fading
  367-368 the man jumping for joy, briefcase up (16x10): landed, in the air
  369-370 the girl jumping for joy (12x14): landed, in the air
  371-372 the granny cheering with her stick over her head (12x10)
  373-375 the fare coin spinning (12x12): face, half turned, edge on
  465-466 a firework rocket rising (5x14), two flickers of its trail
  467-490 firework bursts (37x37, centre 18, 18), six frames each: a flash,
          the stars flying out, slowing, drooping and burning out; in gold
          (467-472), red (473-478), green (479-484) and purple (485-490)

Everything keeps to colours 1 to 31. Figures get the dark outline; light
(sparks, bursts, confetti) is drawn without one, as the appearing sparkles.

The build runs it, through generate.py.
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

CONFETTI_INK = "YplirGyRw"
CW, CH = 64, 40


def confetti(k):
    """Paper bits over 64x40, each turning over as it flutters: a strip,
    then edge on, then a strip the other way; three frames that cycle."""
    p = blank(CW, CH)
    seed = 11
    for i in range(56):
        seed = (seed * 1103515245 + 12345) % 2 ** 31
        x, y = seed % (CW - 4) + 2, (seed >> 10) % (CH - 4) + 2
        ink = CONFETTI_INK[i % len(CONFETTI_INK)]
        phase = (k + i) % 3
        x += (0, 1, 0)[(k + i // 3) % 3] * (1 if i % 2 else -1)
        if phase == 0:
            put(p, x, y, ink)
            put(p, x + 1, y, ink)
            put(p, x + 2, y + (i % 2), ink)
        elif phase == 1:
            put(p, x + 1, y, ink)
            put(p, x + 1, y + 1, ink)
        else:
            put(p, x + 1, y - 1, ink)
            put(p, x + 1, y, ink)
            put(p, x + 1, y + 1, ink)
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
BW = 37
BC = 18


def burst(colour, k):
    """Frame k (0 to 5) of a burst: stars fly out along 12 rays, 12 shorter
    ones between them from frame 2, slow down, droop and burn out."""
    core, head, trail, fade, ember = BURST_COLOURS[colour]
    p = blank(BW, BW)

    def dot(r, ang, ch, droop=0.0):
        x = BC + r * math.cos(ang)
        y = BC + r * math.sin(ang) + droop * (r / 17) ** 2
        put(p, round(x), round(y), ch)

    def star(r, ang, droop=0.0):
        """A bright head: a white pixel with its colour round it."""
        for dr, da in ((0.9, 0), (-0.9, 0), (0, 0.9), (0, -0.9)):
            x = BC + r * math.cos(ang) + dr
            y = BC + r * math.sin(ang) + da + droop * (r / 17) ** 2
            put(p, round(x), round(y), head)
        dot(r, ang, core, droop)

    rays = [math.radians(i * 30 + 15) for i in range(12)]
    mids = [math.radians(i * 30) for i in range(12)]
    if k == 0:
        for y in range(BW):
            for x in range(BW):
                d = math.hypot(x - BC, y - BC)
                if d <= 1.8:
                    p[y][x] = core
                elif d <= 3.2:
                    p[y][x] = head
        for a in rays[::2]:
            dot(4.4, a, trail)
            dot(5.4, a, trail)
        return p
    # the long rays: (inner end, outer end, droop) per frame
    r0, r1, droop = [(0, 0, 0), (2, 7.5, 0), (5, 12.5, 0), (8, 16, 1), (11, 17, 3), (14, 17.5, 5)][k]
    for i, a in enumerate(rays):
        if k == 5 and i % 2:
            continue
        r = r0
        while r <= r1:
            if k <= 2:
                ch = trail if r < r1 - 2 else head
            elif k == 3:
                ch = trail if r > r1 - 5 else fade if int(r * 2) % 2 == 0 else "."
            else:
                ch = fade if int(r * 2) % 2 == 0 else "."
            if ch != ".":
                dot(r, a, ch, droop)
            r += 0.5
        if k in (2, 3):
            star(r1, a, droop)
        elif k == 1:
            dot(r1, a, core)
        elif k == 4:
            dot(r1 + 0.5, a, head if i % 3 == 0 else trail, droop)
        else:
            dot(r1, a, ember if i % 4 else head, droop)
            dot(r1 - 2.5, a, ember, droop)
    if k >= 2:
        m0, m1 = [(0, 0), (0, 0), (4, 8.5), (7, 11.5), (9, 12.5), (10, 13)][k]
        for i, a in enumerate(mids):
            if k == 5 and i % 2 == 0:
                continue
            r = m0
            while r <= m1:
                if r >= m1 - 1.5:
                    ch = head if k < 4 else fade
                    dot(r, a, ch, droop)
                r += 0.5
    if k == 1:
        for y in range(BW):
            for x in range(BW):
                if math.hypot(x - BC, y - BC) <= 1.4:
                    p[y][x] = core
    return p


def build():
    sh = Sheet()
    for i, a in enumerate((4.9, 3.1, 1.3)):
        sh.add(373 + i, f"fare-coin-{i}", coin(a))
    for k in range(4):
        sh.add(363 + k, f"sparkle-{k}", sparkle(k))
    for i, name in enumerate(("landed", "up")):
        sh.add(367 + i, f"man-joy-{name}", outline(MAN_JOY[i], open_below=7))
        sh.add(369 + i, f"girl-joy-{name}", outline(GIRL_JOY[i], open_below=12))
        sh.add(371 + i, f"granny-joy-{i}", outline(GRANNY_JOY[i], open_below=9))
    for k in range(3):
        sh.add(294 + k, f"confetti-{k}", confetti(k))
    for k in range(2):
        sh.add(465 + k, f"rocket-{k}", rocket(k))
    for c, colour in enumerate(BURST_COLOURS):
        for k in range(6):
            sh.add(467 + 6 * c + k, f"burst-{colour}-{k}", burst(colour, k))
    return sh


HEADER = """# The scenes' own frames: the fare coin, a sparkle, figures jumping for joy,
# confetti and fireworks."""


def text():
    return build().text(HEADER)
