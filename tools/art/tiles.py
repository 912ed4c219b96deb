#!/usr/bin/env python3
"""Writes assets/sprites/tiles.spr (background tiles 0 to 173, 16x12) and the
tile maps assets/tilemaps/*.txt.

Solid pixels use colours 128 + c (c = 0 to 24), free pixels 1 to 31. In the
drawings below a lower-case letter or digit is a free colour and the same
upper-case letter its solid twin (see CHARS); a space keeps what is under it.

Run from the repository root: python3 tools/art/tiles.py
"""
import math
import os
import sys

W, H = 16, 12
SOLID = 128

# Colour letters: a=1 ... z=26, 1=27 ... 5=31; upper case A=129 ... X=152.
CHARS = {".": 0, "@": SOLID}
for i in range(26):
    CHARS[chr(97 + i)] = i + 1
for i in range(5):
    CHARS[str(i + 1)] = 27 + i
for i in range(24):
    CHARS[chr(65 + i)] = SOLID + i + 1
LETTER = {v: k for k, v in CHARS.items()}

# Palette roles (see assets/palette.txt).
WHITE, LGREY, GREY, DGREY, INK = 1, 2, 3, 4, 5
STONE_L, STONE, STONE_D = 6, 7, 8
TAN, BROWN, DBROWN = 9, 10, 11
GRASS_L, GRASS, GRASS_D = 12, 13, 14
PALE, YELLOW, ORANGE, RED, DRED = 15, 16, 17, 18, 19
ICE, LSKY, SKY, BLUE, NAVY = 20, 21, 22, 23, 24
SILVER, PURPLE, PINK, DPURPLE, LIME = 27, 28, 29, 30, 31


def S(c):
    return SOLID + c


class Rand:
    """Small deterministic generator (the same numbers on every machine)."""

    def __init__(self, seed):
        self.s = seed & 0xFFFFFFFF or 1

    def next(self):
        x = self.s
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        self.s = x
        return x

    def unit(self):
        return (self.next() >> 8) / 16777216.0

    def int(self, n):
        return self.next() % n


def hash2(x, y, seed=0):
    h = (x * 374761393 + y * 668265263 + seed * 2246822519) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return (h ^ (h >> 16)) / 4294967296.0


class Pic:
    """A picture of colour numbers; None is 'nothing here yet'."""

    def __init__(self, w, h, fill=None):
        self.w, self.h = w, h
        self.p = [[fill] * w for _ in range(h)]

    def get(self, x, y, default=None):
        if 0 <= x < self.w and 0 <= y < self.h:
            return self.p[y][x]
        return default

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h and c is not None:
            self.p[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.put(x, y, c)

    def draw(self, x0, y0, rows):
        """Letter art; a space or a dot keeps the pixel."""
        for j, row in enumerate(rows):
            for i, ch in enumerate(row):
                if ch not in " .":
                    self.put(x0 + i, y0 + j, CHARS[ch])

    def over(self, other, x0=0, y0=0):
        """Draws `other` on this picture; its None pixels show this one."""
        for y in range(other.h):
            for x in range(other.w):
                c = other.p[y][x]
                if c is not None:
                    self.put(x0 + x, y0 + y, c)
        return self

    def cut(self, x0, y0, w=W, h=H):
        t = Pic(w, h)
        for y in range(h):
            for x in range(w):
                t.p[y][x] = self.get(x0 + x, y0 + y)
        return t

    def copy(self):
        return self.cut(0, 0, self.w, self.h)

    def mirror(self):
        t = self.copy()
        for row in t.p:
            row.reverse()
        return t


def art(rows):
    p = Pic(len(rows[0]), len(rows))
    p.draw(0, 0, rows)
    return p


# ---------------------------------------------------------------- backdrops

SKY_ROWS = 2  # the sky darkens over the top two tile rows
BAYER = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def sky_colour(x, y):
    """The sky at screen pixel (x, y): blue at the top fading to sky blue."""
    f = (y + 0.5) / (SKY_ROWS * H)
    if f >= 1:
        return SKY
    return SKY if (BAYER[y % 4][x % 4] + 0.5) / 16 < f * f * 1.1 + 0.05 else BLUE


def sky(row=SKY_ROWS):
    t = Pic(W, H)
    for y in range(H):
        for x in range(W):
            t.p[y][x] = sky_colour(x, row * H + y)
    return t


# The far city: a skyline strip 64 wide (four tiles that repeat), the haze
# row below it where the blocks fade out, and the plain haze colour below
# that. Free pixels in front of the low haze show it instead of the sky.
STRIP = 64
HAZE = BLUE


def haze_colour(x, y):
    """The low haze: plain blue."""
    return HAZE


def haze():
    t = Pic(W, H)
    for y in range(H):
        for x in range(W):
            t.p[y][x] = haze_colour(x, y)
    return t


def city(seed):
    """Skyline (row 0) and haze (row 1) of the far city, 64 wide."""
    p = Pic(STRIP, 2 * H)
    for y in range(p.h):
        for x in range(p.w):
            p.p[y][x] = SKY
    rnd = Rand(seed)
    # Back row: tall thin towers in blue, dim windows.
    x = 0
    while x < STRIP:
        w = 4 + rnd.int(5)
        top = 1 + rnd.int(8)
        x1 = min(STRIP, x + w)
        for xx in range(x, x1):
            for y in range(top, p.h):
                p.p[y][xx] = BLUE
        if rnd.unit() < 0.4 and top > 2:  # a mast
            for y in range(top - 3, top):
                p.p[y][min(x1 - 1, x + w // 2)] = BLUE
        for y in range(top + 2, p.h, 3):
            for xx in range(x + 1, x1 - 1, 2):
                if hash2(xx, y, seed) < 0.4:
                    p.p[y][xx] = SKY
        x = x1 + rnd.int(2)
    # Front row: lower, wider blocks in navy with a few lit windows.
    x = -3
    while x < STRIP:
        w = 7 + rnd.int(8)
        top = 6 + rnd.int(7)
        for xx in range(x, x + w):
            if 0 <= xx < STRIP:
                for y in range(top, p.h):
                    p.p[y][xx] = NAVY
                p.p[top][xx] = BLUE if xx in (x, x + w - 1) else NAVY
        for y in range(top + 2, p.h, 3):
            for xx in range(x + 2, x + w - 1, 2):
                if 0 <= xx < STRIP:
                    r = hash2(xx, y, seed + 1)
                    p.p[y][xx] = PALE if r < 0.1 else BLUE if r < 0.4 else NAVY
        x += w + rnd.int(3)
    # Haze rising over the feet of the blocks: fully blue at the bottom.
    for y in range(H, 2 * H):
        f = (y - H + 0.5) / H
        for x in range(STRIP):
            if (BAYER[y % 4][x % 4] + 0.5) / 16 < f * 1.15:
                p.p[y][x] = haze_colour(x, y)
    return p


# ---------------------------------------------------------------- clouds


def cloud(w, h, blobs):
    """A cloud from discs (cx, cy, r) with a flat-ish base: lit from above."""
    inside = Pic(w, h, False)
    for y in range(h):
        for x in range(w):
            for cx, cy, r in blobs:
                if (x + 0.5 - cx) ** 2 + ((y + 0.5 - cy) * 1.25) ** 2 < r * r:
                    inside.p[y][x] = True
    p = Pic(w, h)
    for y in range(h):
        for x in range(w):
            if not inside.p[y][x]:
                continue
            above = inside.get(x, y - 1, False) and inside.get(x, y - 2, False)
            below2 = inside.get(x, y + 2, False)
            below1 = inside.get(x, y + 1, False)
            if not inside.get(x, y - 1, False):
                c = WHITE
            elif not above:
                c = WHITE if (x + y) % 2 else ICE
            elif not below1:
                c = LSKY
            elif not below2:
                c = LSKY if (x + y) % 2 else ICE
            else:
                c = ICE
            p.p[y][x] = c
    return p


# ---------------------------------------------------------------- the tile set

TILES = {}  # number -> (name, Pic)
NUM = {}  # name -> number


def add(n, name, pic):
    assert n not in TILES, n
    assert pic.w == W and pic.h == H, name
    for y in range(H):
        for x in range(W):
            assert pic.p[y][x] not in (None, 0, HOLE), (name, x, y)
    TILES[n] = (name, pic)
    NUM[name] = n


def add_strip(n, name, pic, backdrop_row=SKY_ROWS):
    """Cuts a picture into tiles left to right, top to bottom, from number n;
    free places show the sky of tile row `backdrop_row` (or one per row)."""
    k = 0
    for j in range(pic.h // H):
        for i in range(pic.w // W):
            row = backdrop_row if isinstance(backdrop_row, int) else backdrop_row[j]
            t = sky(row).over(pic.cut(i * W, j * H))
            suffix = f"{i}" if pic.h == H else f"{i}-{j}"
            add(n + k, f"{name}-{suffix}", t)
            k += 1
    return n + k


# ---------------------------------------------------------------- rock
#
# A rock tile is cut from a 3x3 block of cells (rock or not) around it: rock
# cells are eaten into by the sky next to them, along wavy edges that meet
# every neighbour at the same depth, and the corners are rounded. Tops are
# flat (a tile row boundary) and grassy or bare; the stone inside repeats
# every tile, so any two rock tiles fit.


def side_depth(y, phase):
    a = 2 * math.pi * (y + 0.5) / H
    return 1.6 + 0.9 * math.sin(a + phase) + 0.5 * math.sin(2 * a + 2 * phase)


def bottom_depth(x):
    a = 2 * math.pi * (x + 0.5) / W
    return 2.0 + 1.2 * math.sin(a) + 0.8 * math.sin(3 * a + 1.0)


# Stone facets: seeds on a 16x12 ring; cracks between them, lit edges above
# left, shaded edges below right.
ROCK_SEEDS = [(3.0, 2.5), (11.0, 1.5), (7.5, 7.0), (14.5, 8.5), (1.5, 9.5)]


def rock_texture(x, y):
    best = []
    for i, (sx, sy) in enumerate(ROCK_SEEDS):
        for ox in (-W, 0, W):
            for oy in (-H, 0, H):
                dx, dy = x + 0.5 - (sx + ox), (y + 0.5 - (sy + oy)) * 1.3
                best.append((math.hypot(dx, dy), i, dx, dy, sx + ox, sy + oy))
    best.sort()
    d1, i1, dx, dy, ax, ay = best[0]
    d2, i2, _, _, bx, by = best[1]
    gap = d2 - d1
    # Which way the nearest edge faces: from this seed towards the other.
    ex, ey = bx - ax, (by - ay) * 1.3
    n = math.hypot(ex, ey) or 1
    facing = (ex + ey) / n  # > 0: the edge lies below right
    if gap < 0.8:
        return STONE_D
    if gap < 2.0:
        if facing < -0.3:
            return STONE_L
        if facing > 0.3:
            return STONE_D if gap < 1.4 else STONE
    return STONE


def normal(cells):
    """A corner cell counts only where both its sides are rock."""
    p = [list(r) for r in cells]
    for dy in (0, 2):
        for dx in (0, 2):
            if not (p[dy][1] == "#" and p[1][dx] == "#"):
                p[dy][dx] = "#"
    return ["".join(r) for r in p]


def rock_tile(cells):
    """cells: three strings of three characters, '#' rock, '.' open; the
    middle one is the tile drawn. Free pixels are None."""
    cw, ch = 3 * W, 3 * H

    cells = normal(cells)

    def cell(cx, cy):
        cx, cy = min(2, max(0, cx)), min(2, max(0, cy))
        return cells[cy][cx] == "#"

    solid = Pic(cw, ch, False)
    for y in range(ch):
        for x in range(cw):
            cx, cy = x // W, y // H
            if not cell(cx, cy):
                continue
            lx, ly = x % W, y % H
            keep = True
            for oy in (-1, 0, 1):
                for ox in (-1, 0, 1):
                    if (ox or oy) and not cell(cx + ox, cy + oy):
                        # Distance from the pixel centre to that cell.
                        px, py = lx + 0.5, ly + 0.5
                        dx = -px if ox < 0 else (px - W if ox > 0 else 0)
                        dy = -py if oy < 0 else (py - H if oy > 0 else 0)
                        dx, dy = abs(dx), abs(dy)
                        if ox and oy:
                            if oy < 0:  # the sky above-beside: a flat top
                                t = 0 if ox == 0 else 0.6
                            else:
                                t = 1.4
                            d = math.hypot(dx, dy)
                        elif ox:
                            t = side_depth(ly, 0.0 if ox < 0 else 2.1)
                            if not cell(cx, cy - 1):  # square under a flat top
                                t *= min(1.0, ly / 4)
                            d = dx
                        elif oy < 0:
                            t, d = 0, dy
                        else:
                            t, d = bottom_depth(lx), dy
                        if d <= t:
                            keep = False
            solid.p[y][x] = keep
    # Round the outer corners: open by one pixel (a 3x3 square).
    er = Pic(cw, ch, False)
    for y in range(ch):
        for x in range(cw):
            er.p[y][x] = all(solid.get(x + i, y + j, True) for i in (-1, 0, 1) for j in (-1, 0, 1))
    op = Pic(cw, ch, False)
    for y in range(ch):
        for x in range(cw):
            op.p[y][x] = solid.p[y][x] and any(er.get(x + i, y + j, True) for i in (-1, 0, 1) for j in (-1, 0, 1))
            # Tops stay flat to their ends: a surface to land on.
            if y % H == 0 and cell(x // W, y // H) and not cell(x // W, y // H - 1):
                op.p[y][x] = True
    solid = op

    def rock(x, y):
        return solid.get(x, y, True)

    out = Pic(W, H)
    for ly in range(H):
        for lx in range(W):
            x, y = W + lx, H + ly
            if not rock(x, y):
                out.p[ly][lx] = None
                continue
            # Depth below the open sky straight above (grass there).
            up = 0
            while up < 6 and rock(x, y - up - 1):
                up += 1
            edge_l = not rock(x - 1, y)
            edge_r = not rock(x + 1, y)
            edge_d = not rock(x, y + 1)
            c = rock_texture(lx, ly)
            if up < 6 and not rock(x, y - up - 1):
                top_open = not cell(x // W, (y - up - 1) // H)
                if top_open:
                    drip = 2 + int(hash2(x % W, 7) * 3.2)
                    if up == 0:
                        c = GRASS_L
                    elif up < 3:
                        c = GRASS if (x + up) % 4 else GRASS_L
                    elif up < drip:
                        c = GRASS_D
                    elif up == drip:
                        c = STONE_D
            if edge_l or edge_r or edge_d:
                c = INK if c not in (GRASS_L, GRASS, GRASS_D) or edge_d else GRASS_D
            elif not rock(x + 1, y + 1) or not rock(x, y + 2) or not rock(x + 2, y):
                c = STONE_D if c not in (GRASS_L, GRASS) else c
            elif not rock(x - 2, y) and c == STONE:
                c = STONE_L
            out.p[ly][lx] = S(c)
    return out


# ---------------------------------------------------------------- landing decks
#
# A steel deck, solid in rows 0 to 9 (row 0 is the landing surface), with a
# hazard-striped face; rows 10 and 11 show what is below it.

def hazard(x, y):
    return S(YELLOW) if ((x + y) // 4) % 2 == 0 else S(INK)


def deck(kind="mid", seam=False):
    p = Pic(W, H)
    for x in range(W):
        p.p[0][x] = S(LGREY)
        p.p[1][x] = S(GREY)
        p.p[2][x] = S(GREY)
        p.p[3][x] = S(DGREY)
        for y in range(4, 8):
            p.p[y][x] = hazard(x, y)
        p.p[8][x] = S(DGREY)
        p.p[9][x] = S(INK)
    if seam:  # plate joint and rivets
        p.draw(0, 0, ["       A        ",
                      "       D        ",
                      "   A   D   A    "])
    else:
        p.draw(0, 0, ["A               ",
                      "                ",
                      "   A       A    "])
    if kind == "left":
        p.draw(0, 0, ["EA", "ED", "ED", "ED", "ED", "ED", "ED", "ED", "ED", "EE"])
    if kind == "right":
        p.draw(14, 0, ["BE", "DE", "DE", "DE", "DE", "DE", "DE", "DE", "DE", "EE"])
    return p


def lamp(x):
    """A marker lamp standing on the deck below, at column x."""
    p = Pic(W, H)
    p.draw(x - 1, 5, [".pp.", "prrp", "prrp", ".ee.", ".dc.", ".dc.", "edce"])
    return p.cut(0, 0)


DIGITS = {
    1: ["..e..", ".ee..", "..e..", "..e..", "..e..", "..e..", ".eee."],
    2: [".eee.", "e...e", "....e", "...e.", "..e..", ".e...", "eeeee"],
    3: ["eeee.", "....e", "....e", ".eee.", "....e", "....e", "eeee."],
    4: ["...e.", "..ee.", ".e.e.", "e..e.", "eeeee", "...e.", "...e."],
    5: ["eeeee", "e....", "eeee.", "....e", "....e", "e...e", ".eee."],
    6: [".eee.", "e....", "e....", "eeee.", "e...e", "e...e", ".eee."],
}


def windsock():
    """A wind sock on a mast, blowing to the right; stands on a deck."""
    p = Pic(W, H)
    p.draw(1, 0, ["ca",
                  "dc",
                  "dcrraarrab",
                  "dcrraarra.",
                  "dc.rrarr..",
                  "dc........",
                  "dc", "dc", "dc", "dc", "dc",
                  "dd"])
    return p


def sign_post():
    """The post of a sign raised by a tile."""
    p = Pic(W, H)
    for y in range(H):
        p.draw(8, y, ["dc"])
    return p


def sign(n):
    """A platform number on a post, standing on the deck below."""
    p = Pic(W, H)
    p.draw(3, 0, [".eeeeeeeee.",
                  "eaaaaaaaaae",
                  "eatttttttue",
                  "eatttttttue",
                  "eatttttttue",
                  "eatttttttue",
                  "eatttttttue",
                  "eatttttttue",
                  "eatttttttue",
                  "eauuuuuuuue",
                  ".eeeeeeeee.",
                  ".....dc...."])
    glyph = [row.replace(".", " ").replace("e", "x") for row in DIGITS[n]]
    p.draw(6, 2, glyph)
    return p


# ---------------------------------------------------------------- girders
#
# HOLE marks pixels that show the backdrop but are solid: the gaps of a
# lattice, so that a cab cannot slip into it.
HOLE = -1


def foam(t, rows=3):
    """Foam on the sea's surface rows where they meet something solid."""
    out = t.copy()
    for y in range(rows):
        for x in range(W):
            if t.p[y][x] < SOLID and any(t.get(x + d, y, 0) >= SOLID for d in (-2, -1, 1, 2)):
                out.p[y][x] = ICE if (x + y) % 2 == 0 or y == 0 else LSKY
    return out


def compose(fg, backdrop):
    t = backdrop.copy()
    for y in range(fg.h):
        for x in range(fg.w):
            c = fg.p[y][x]
            if c == HOLE:
                b = backdrop.p[y][x]
                t.p[y][x] = b if b >= SOLID else S(b)
            elif c is not None:
                t.p[y][x] = c
    return t


TOWER_W = 32


def tower(head=False):
    """Two tiles of an orange lattice tower, one tile row high: legs at both
    sides, a girth at the top and a cross brace below it. With head: the
    girth is a beam right under a deck."""
    p = Pic(TOWER_W, H, HOLE)
    for y in range(H):
        p.draw(0, y, ["EIQQKE"])
        p.draw(TOWER_W - 6, y, ["EIQQKE"])
    for x in range(6, TOWER_W - 6):
        p.p[0][x] = S(TAN)
        p.p[1][x] = S(ORANGE)
        p.p[2][x] = S(DBROWN)
    # The cross: from the girth's ends down to the next girth.
    for i in range(20):
        y = 3 + round(i * 8 / 19)
        for x in (6 + i, TOWER_W - 7 - i):
            p.p[y][x] = S(ORANGE)
    for i in range(20):
        y = 3 + round(i * 8 / 19)
        for x in (6 + i, TOWER_W - 7 - i):
            if y + 1 < H and p.p[y + 1][x] == HOLE:
                p.p[y + 1][x] = S(DBROWN)
    if head:
        for x in range(TOWER_W):
            p.p[0][x] = S(INK)
            p.p[1][x] = S(ORANGE)
            p.p[2][x] = S(DBROWN)
    return p


def pile(cap=False):
    """A concrete pile in the middle of a tile; with cap, a plate in row 10
    (for the last rows of a deck tile)."""
    p = Pic(W, H)
    for y in range(H):
        p.draw(5, y, ["EBCCDE"])
    if cap:
        p.draw(3, 10, ["EBBBCCCCDE"])
    return p


def column_piece(kind):
    """A steel column (H-beam) one tile wide: 'mid', 'top' under a deck,
    'foot' on a base."""
    p = Pic(W, H)
    for y in range(H):
        p.draw(4, y, ["EBCCCCDE"])
        p.draw(6, y, ["DD"]) if y % 6 == 3 else None
    if kind == "top":
        p.draw(2, 0, ["EEEEEEEEEEEE", "EBBCCCCCCCDE", "EEEEEEEEEEEE"])
    if kind == "foot":
        p.draw(2, 9, ["EEEEEEEEEEEE", "EBBCCCCCCCDE", "EDDDDDDDDDDE"])
    return p


def rows_from(top, bottom, split):
    """Rows 0..split-1 of `top` over rows split.. of `bottom`."""
    t = bottom.copy()
    for y in range(split):
        t.p[y] = list(top.p[y])
    return t


ROCK = {
    "fill": ["###", "###", "###"],
    "top": ["...", "###", "###"],
    "top-left": ["...", ".##", ".##"],
    "top-right": ["...", "##.", "##."],
    "left": [".##", ".##", ".##"],
    "right": ["##.", "##.", "##."],
    "bottom": ["###", "###", "..."],
    "bottom-left": [".##", ".##", "..."],
    "bottom-right": ["##.", "##.", "..."],
    "inner-top-left": [".##", "###", "###"],
    "inner-top-right": ["##.", "###", "###"],
    "inner-bottom-left": ["###", "###", ".##"],
    "inner-bottom-right": ["###", "###", "##."],
    "top-inner-bottom-left": ["...", "###", ".##"],
    "top-inner-bottom-right": ["...", "###", "##."],
    "column-top": ["...", ".#.", ".#."],
    "column": [".#.", ".#.", ".#."],
    "column-bottom": [".#.", ".#.", "..."],
    "ledge-left": ["...", ".##", "..."],
    "ledge": ["...", "###", "..."],
    "ledge-right": ["...", "##.", "..."],
    "boulder": ["...", ".#.", "..."],
}


def fg_deck(kind, under=None, seam=False):
    """A deck piece; rows 10 and 11 show `under` (a foreground piece) or the
    backdrop."""
    d = deck(kind, seam)
    if under is not None:
        d = rows_from(d, under, 10)
    return d


def brace():
    """A diagonal strut under a deck, two tiles wide: it starts in the last
    two rows of the deck tiles and falls to the right, down to a tower leg.
    Rows 0-11 are the deck row's, 12-23 the row below. Above the strut it is
    solid, so that a cab cannot slip through it."""
    p = Pic(2 * W, 2 * H)
    for x in range(2 * W):
        y = 10 + round(x * 11 / (2 * W - 1))
        for yy in range(10, y):
            p.put(x, yy, HOLE)
        p.put(x, y, S(TAN))
        p.put(x, y + 1, S(ORANGE))
        p.put(x, y + 2, S(DBROWN))
    return p


# ---------------------------------------------------------------- scenery


def clouds():
    big = cloud(64, 24, [(10, 17, 7), (20, 12, 9), (32, 9, 11), (44, 13, 8), (54, 17, 6), (30, 19, 12)])
    # A flat base: cut the lowest rows.
    for y in range(21, 24):
        for x in range(64):
            big.p[y][x] = None
    small = cloud(48, 12, [(9, 9, 5), (18, 7, 6.5), (28, 6, 7), (37, 8, 5.5), (24, 10, 8)])
    for x in range(48):
        small.p[11][x] = None
    tiny = cloud(32, 12, [(9, 8, 4.5), (17, 6, 6), (24, 8, 4.5)])
    for x in range(32):
        tiny.p[11][x] = None
    return big, small, tiny



# ---------------------------------------------------------------- walls
#
# Brick walls and steel beams fill whole tiles, so they fit any backdrop.


def brick(kind):
    """A brick wall: four courses of bricks 8 wide, laid in half bond. kind
    lists its open sides: t (a stone coping on top), b, l, r."""
    p = Pic(W, H)
    for y in range(H):
        course, ry = y // 3, y % 3
        off = 4 * (course % 2)
        for x in range(W):
            bx = (x + off) % 8
            if ry == 2 or bx == 7:
                c = STONE
            elif ry == 0 and bx < 6:
                c = TAN if hash2((x + off) // 8, y // 3, 5) < 0.25 else BROWN
            else:
                c = DBROWN if bx == 6 or hash2((x + off) // 8 + 3, y // 3, 9) < 0.2 else BROWN
            p.p[y][x] = S(c)
    if "t" in kind:
        p.draw(0, 0, ["FFFFFFFFFFFFFFFF", "GGGGGGGGGGGGGGGG", "GGGGGGGGGGGGGGGG", "HHHHHHHHHHHHHHHH"])
    if "b" in kind:
        p.draw(0, 10, ["HHHHHHHHHHHHHHHH", "EEEEEEEEEEEEEEEE"])
    if "l" in kind:
        for y in range(H):
            p.p[y][0] = S(INK)
    if "r" in kind:
        for y in range(H):
            p.p[y][W - 1] = S(INK)
    if "t" in kind and "l" in kind:
        p.p[0][0] = S(STONE)
    if "t" in kind and "r" in kind:
        p.p[0][W - 1] = S(STONE)
    return p


def beam(kind):
    """A steel box girder a tile high, in the towers' orange, with lightening
    holes: 'left', 'mid', 'right' or 'single'."""
    p = Pic(W, H)
    rows = ["IIIIIIIIIIIIIIII",
            "QQQQQQQQQQQQQQQQ",
            "KKKKKKKKKKKKKKKK",
            "QQQQQQQQQQQQQQQQ",
            "QQKKKKQQQQKKKKQQ",
            "QKEEEEKQQKEEEEKQ",
            "QKEEEEIQQKEEEEIQ",
            "QQIIIIQQQQIIIIQQ",
            "QQQQQQQQQQQQQQQQ",
            "KKKKKKKKKKKKKKKK",
            "QQQQQQQQQQQQQQQQ",
            "EEEEEEEEEEEEEEEE"]
    p.draw(0, 0, rows)
    if kind in ("left", "single"):
        p.draw(0, 0, ["E", "E", "E", "E", "E", "E", "E", "E", "E", "E", "E", "E"])
        p.draw(1, 1, ["I", "I", "Q", "I", "I", "I", "I", "I", "Q", "I"])
    if kind in ("right", "single"):
        p.draw(15, 0, ["E", "E", "E", "E", "E", "E", "E", "E", "E", "E", "E", "E"])
        p.draw(14, 1, ["K", "K", "K", "K", "K", "K", "K", "K", "K", "K"])
    return p


def crate():
    """A wooden crate, solid."""
    return art(["EEEEEEEEEEEEEEEE",
                "EIIIIIIIIIIIIIIE",
                "EIJJJJJJJJJJJKIE",
                "EIKIJJJJJJJJKJIE",
                "EIJKIJJJJJJKJJIE",
                "EIJJKIJJJJKJJJIE",
                "EIJJJKIJJKJJJJIE",
                "EIJJJJKIKJJJJJIE",
                "EIJJJJJKIJJJJJIE",
                "EIKKKKKKKKKKKKIE",
                "EIIIIIIIIIIIIIIE",
                "EEEEEEEEEEEEEEEE"])


# ---------------------------------------------------------------- plants
#
# Free scenery that stands on the tile below (grass, bushes, reeds) and
# weed for the sea floor.


def tufts(seed, flowers=False):
    p = Pic(W, H)
    rnd = Rand(seed)
    for x in range(W):
        h = [0, 1, 2, 3, 2, 1, 0, 2, 4, 2, 0, 1, 3, 1, 0, 2][(x * 7 + seed) % 16]
        for k in range(h):
            p.put(x, H - 1 - k, GRASS_L if k == h - 1 else GRASS)
    if flowers:
        for fx in (3, 9, 13):
            fy = H - 4 - rnd.int(3)
            p.put(fx, fy + 1, GRASS)
            p.put(fx, fy + 2, GRASS)
            p.put(fx, fy + 3, GRASS)
            c = PINK if fx != 9 else PALE
            for dx, dy in ((0, -1), (-1, 0), (1, 0), (0, 1)):
                p.put(fx + dx, fy + dy, c)
            p.put(fx, fy, YELLOW if c == PINK else ORANGE)
    return p


def bush():
    """A bush two tiles wide and a tile high."""
    b = Pic(2 * W, H, False)
    blobs = [(6, 9, 5.5), (13, 6, 6.5), (21, 6.5, 6.5), (27, 9.5, 4.5), (17, 10, 7)]
    for y in range(H):
        for x in range(2 * W):
            for cx, cy, r in blobs:
                if (x + 0.5 - cx) ** 2 + ((y + 0.5 - cy) * 1.2) ** 2 < r * r:
                    b.p[y][x] = True
    p = Pic(2 * W, H)
    for y in range(H):
        for x in range(2 * W):
            if not b.p[y][x]:
                continue
            edge = not (b.get(x - 1, y, False) and b.get(x + 1, y, False) and b.get(x, y - 1, False) and
                        b.get(x, y + 1, True))
            lit = not b.get(x - 1, y - 1, False) or not b.get(x, y - 2, False)
            if edge:
                c = GRASS_D
            elif lit:
                c = LIME if (x + y) % 3 == 0 else GRASS_L
            else:
                c = GRASS if hash2(x, y, 3) < 0.75 else GRASS_D
            p.p[y][x] = c
    return p


def reeds():
    p = Pic(W, H)
    for x0, h, lean in ((2, 11, 0), (5, 8, 1), (8, 12, 0), (11, 9, -1), (13, 10, 0)):
        for k in range(h):
            x = x0 + (lean if k > h // 2 else 0)
            p.put(x, H - 1 - k, GRASS if k < h - 3 else GRASS_L)
        if h > 10:
            p.put(x0, H - h, BROWN)
            p.put(x0, H - h + 1, BROWN)
            p.put(x0, H - h + 2, DBROWN)
    return p


def weed():
    """Sea weed, for the floor of the sea."""
    p = Pic(W, H)
    for x0, h, ph in ((3, 10, 0.0), (8, 7, 1.5), (12, 11, 3.0)):
        for k in range(h):
            x = x0 + round(1.2 * math.sin(k * 0.9 + ph))
            p.put(x, H - 1 - k, GRASS_D if k < h - 2 else GRASS)
            if k % 3 == 1:
                p.put(x + 1, H - 1 - k, GRASS)
    return p


def far_hills():
    """Far hills in the haze: a strip like the city's, lit from the left."""
    p = Pic(STRIP, 2 * H)
    for y in range(p.h):
        for x in range(p.w):
            p.p[y][x] = SKY
    # Peaks: (x, top row, slope left, slope right) - rows per column.
    peaks = [(13, 1, 0.45, 0.6), (30, 6, 0.7, 0.5), (47, 3, 0.55, 0.4)]
    top = [p.h] * STRIP
    ridge = [0] * STRIP
    for x in range(STRIP):
        for i, (cx, ty, sl, sr) in enumerate(peaks):
            for k in (-STRIP, 0, STRIP):
                d = x - cx - k
                t = ty + (-d * sl if d < 0 else d * sr) + (1 if hash2(x // 2, i, 8) < 0.35 else 0)
                if t < top[x]:
                    top[x], ridge[x] = t, d
    for x in range(STRIP):
        t = int(top[x])
        for y in range(t, p.h):
            c = BLUE
            if ridge[x] < 0 and y < t + 2 + (x % 3 == 0):  # the lit left slopes
                c = LSKY if y == t and x % 2 else SKY
            p.p[y][x] = c
    # A nearer, lower range in navy across the haze row, its feet in the haze.
    for x in range(STRIP):
        a = 2 * math.pi * x / STRIP
        t = H + 3 + 2.5 * math.sin(a * 2 + 0.7) + 1.3 * math.sin(a * 5 + 2.0) + (hash2(x // 2, 1, 9) < 0.3)
        slope = math.cos(a * 2 + 0.7) * 2.2 * 2 + math.cos(a * 5 + 2.0) * 1.3 * 5
        for y in range(int(t), 2 * H):
            p.p[y][x] = BLUE if y == int(t) and slope > 0 else NAVY
    for y in range(H + 7, 2 * H):
        f = (y - H - 6.5) / (H - 7)
        for x in range(STRIP):
            if (BAYER[y % 4][x % 4] + 0.5) / 16 < f * 1.1:
                p.p[y][x] = haze_colour(x, y)
    return p


def birds():
    """Two far birds, free."""
    p = Pic(W, H)
    p.draw(1, 2, [".xx.....xx.", "x..x...x..x", "....x.x....", ".....x....."])
    p.draw(10, 8, ["xx.xx", "..x.."])
    return p


# ---------------------------------------------------------------- the sea
#
# Water drawn in the tiles, for scenes without a water line (the title).


def sea(variant, surface=False):
    p = Pic(W, H)
    for y in range(H):
        for x in range(W):
            c = BLUE if y < 6 else NAVY
            if 4 <= y < 8 and (BAYER[y % 4][x % 4] + 0.5) / 16 < (y - 3) / 5:
                c = NAVY
            p.p[y][x] = c
    glints = [((1, 2, 5), (9, 4, 4), (4, 7, 3), (12, 9, 3), (0, 10, 2)),
              ((6, 1, 4), (13, 3, 5), (2, 5, 3), (8, 8, 4), (14, 10, 3))][variant]
    for x0, y, n in glints:
        for i in range(n):
            p.put((x0 + i) % W, y, SKY if y < 6 else BLUE)
    if surface:
        for x in range(W):
            p.p[0][x] = ICE if (x // 2) % 3 else LSKY
            p.p[1][x] = LSKY if (x + 1) % 4 else ICE
            p.p[2][x] = SKY
    return p


# ---------------------------------------------------------------- catalogue

FG = {}  # foreground pieces by name: None pixels show the backdrop
BG = {}  # backdrop tiles by name


def pieces():
    """The foreground pieces, by name."""
    FG["deck-left"] = deck("left")
    FG["deck"] = deck()
    FG["deck-seam"] = deck(seam=True)
    FG["deck-right"] = deck("right")
    FG["deck-pile"] = fg_deck("mid", pile(cap=True), seam=True)
    col = column_piece("mid")
    col.draw(2, 10, ["EBBCCCCCCCDE", "EEEEEEEEEEEE"])
    FG["deck-column"] = fg_deck("mid", col)
    th = tower(head=True)
    FG["deck-tower-left"] = fg_deck("mid", th.cut(0, 0))
    FG["deck-tower-right"] = fg_deck("mid", th.cut(W, 0))
    br = brace()
    FG["deck-brace-left"] = fg_deck("mid", br.cut(0, 0))
    FG["deck-brace-right"] = fg_deck("mid", br.cut(W, 0))
    t = tower()
    FG["tower-left"] = t.cut(0, 0)
    FG["tower-right"] = t.cut(W, 0)
    FG["brace-left"] = br.cut(0, H)
    FG["brace-right"] = br.cut(W, H)
    FG["pile"] = pile()
    for k in ("mid", "top", "foot"):
        FG["column" if k == "mid" else "column-" + k] = column_piece(k)
    FG["lamp-left"] = lamp(2)
    FG["lamp-right"] = lamp(13)
    for d in range(1, 7):
        FG[f"sign-{d}"] = sign(d)
    for k in ROCK:
        FG["rock-" + k] = rock_tile(ROCK[k])


def add_all(n, names, backdrop="sky", suffix=""):
    for name in names:
        add(n, name + suffix, compose(FG[name], BG[backdrop]))
        n += 1
    return n


DECKS = ["deck-left", "deck", "deck-seam", "deck-right", "deck-pile", "deck-column", "deck-tower-left",
         "deck-tower-right", "deck-brace-left", "deck-brace-right"]
SUPPORTS = ["tower-left", "tower-right", "brace-left", "brace-right", "pile", "column-top", "column",
            "column-foot"]
LOW_ROCK = ["rock-left", "rock-right", "rock-bottom-left", "rock-bottom-right", "rock-column"]


WALLS = {"brick": "", "brick-top": "t", "brick-top-left": "tl", "brick-top-right": "tr", "brick-left": "l",
         "brick-right": "r", "brick-bottom": "b", "brick-bottom-left": "bl", "brick-bottom-right": "br"}


def catalogue():
    """The numbered tiles."""
    BG["sky"] = sky()
    for r in range(SKY_ROWS):
        BG[f"sky-{r}"] = sky(r)
        add(r, f"sky-{r}", BG[f"sky-{r}"])
    BG["sky-night"] = Pic(W, H, NAVY)
    add(2, "sky-night", BG["sky-night"])
    BG["sky-dusk"] = Pic(W, H)
    for y in range(H):
        for x in range(W):
            BG["sky-dusk"].p[y][x] = BLUE if (BAYER[y % 4][x % 4] + 0.5) / 16 < (y + 0.5) / H else NAVY
    add(173, "sky-dusk", BG["sky-dusk"])
    big, small, tiny = clouds()
    n = add_strip(3, "cloud-big", big, backdrop_row=[0, 1])
    n = add_strip(n, "cloud", small)
    n = add_strip(n, "cloud-small", tiny)
    add(16, "birds", sky().over(birds()))
    BG["sea-surface"] = sea(0, surface=True)
    BG["sea"] = sea(0)
    BG["sea-2"] = sea(1)
    add(17, "sea-surface", BG["sea-surface"])
    add(18, "sea", BG["sea"])
    add(19, "sea-2", BG["sea-2"])
    BG["haze"] = haze()

    pieces()
    add_all(20, DECKS)
    add_all(30, DECKS, "haze", "-on-haze")
    add_all(40, SUPPORTS)
    add_all(48, SUPPORTS, "haze", "-on-haze")
    for i, k in enumerate(("left", "mid", "right", "single")):
        add(56 + i, "beam" if k == "mid" else "beam-" + k, beam(k))
    add_all(60, ["rock-" + k for k in ROCK])
    for i, k in enumerate(("left", "fill", "right")):
        add(82 + i, "deck-on-rock" + ("" if k == "fill" else "-" + k),
            compose(rows_from(FG["deck"], rock_tile(["###", ROCK[k][1], ROCK[k][2]]), 10), BG["sky"]))
    add_all(85, LOW_ROCK, "haze", "-on-haze")
    add(99, "crate", crate())
    for i, (name, kind) in enumerate(WALLS.items()):
        add(90 + i, name, brick(kind))

    n = 100
    for s, seed in (("a", 7), ("b", 23)):
        c = city(seed)
        for j, part in ((0, "skyline"), (1, "haze")):
            for i in range(4):
                name = f"city-{s}-{part}-{i}"
                BG[name] = c.cut(i * W, j * H)
                add(n, name, BG[name])
                n += 1
    add(116, "haze", BG["haze"])
    fr = far_hills()
    n = 117
    for j, part in ((0, "skyline"), (1, "haze")):
        for i in range(4):
            name = f"far-hills-{part}-{i}"
            BG[name] = fr.cut(i * W, j * H)
            add(n, name, BG[name])
            n += 1
    FG["tufts"] = tufts(1)
    FG["tufts-2"] = tufts(6)
    FG["flowers"] = tufts(3, flowers=True)
    bu = bush()
    FG["bush-left"] = bu.cut(0, 0)
    FG["bush-right"] = bu.cut(W, 0)
    FG["reeds"] = reeds()
    FG["weed"] = weed()
    add_all(125, ["tufts", "tufts-2", "flowers", "bush-left", "bush-right", "reeds"])
    add_all(131, ["weed"], "haze", "-on-haze")

    for n, name, back in ((132, "rock-left", "sea-surface"), (133, "rock-right", "sea-surface"),
                          (134, "rock-left", "sea"), (135, "rock-right", "sea"),
                          (136, "tower-left", "sea-surface"), (137, "tower-right", "sea-surface"),
                          (138, "tower-left", "sea"), (139, "tower-right", "sea")):
        t = compose(FG[name], BG[back])
        add(n, f"{name}-on-{back}", foam(t) if back == "sea-surface" else t)

    n = add_all(140, [f"sign-{d}" for d in range(1, 7)])
    n = add_all(n, [f"sign-{d}" for d in range(1, 7)], "haze", "-on-haze")
    n = add_all(n, ["lamp-left", "lamp-right"])
    n = add_all(n, ["lamp-left", "lamp-right"], "haze", "-on-haze")
    FG["windsock-left"] = windsock().mirror()
    FG["windsock-right"] = windsock()
    FG["sign-post"] = sign_post()
    add_all(156, ["windsock-left", "windsock-right", "sign-post"])
    add(159, "filler", BG["sky"])


# ---------------------------------------------------------------- maps

POOL = list(range(160, 173))  # tiles made for places in the maps below


class Map:
    def __init__(self, number, comment):
        self.number, self.comment = number, comment
        self.bg = [["sky"] * 20 for _ in range(16)]
        self.fg = [[None] * 20 for _ in range(16)]
        self.rock = [[False] * 20 for _ in range(16)]
        for r in range(SKY_ROWS):
            self.bg[r] = [f"sky-{r}"] * 20

    def backdrop_city(self, row, s="a", shift=0):
        for c in range(20):
            self.bg[row][c] = f"city-{s}-skyline-{(c + shift) % 4}"
            self.bg[row + 1][c] = f"city-{s}-haze-{(c + shift) % 4}"
        for r in range(row + 2, 16):
            self.bg[r] = ["haze"] * 20

    def put(self, c, r, name):
        if 0 <= c < 20 and 0 <= r < 16:
            self.fg[r][c] = name

    def row(self, c0, r, names):
        for i, name in enumerate(names):
            self.put(c0 + i, r, name)

    def big_cloud(self, c):
        """The big cloud, 4 tiles wide, on tile rows 0 and 1."""
        for r in (0, 1):
            self.row(c, r, [f"cloud-big-{i}-{r}" for i in range(4)])

    def cloud(self, c, r):
        self.row(c, r, ["cloud-0", "cloud-1", "cloud-2"])

    def small_cloud(self, c, r):
        self.row(c, r, ["cloud-small-0", "cloud-small-1"])

    def tower(self, c, top, bottom=15):
        """A steel tower two tiles wide from row top to row bottom."""
        for r in range(top, bottom + 1):
            self.row(c, r, ["tower-left", "tower-right"])

    def piles(self, c, top):
        """A pile from row top to the bottom of the screen."""
        for r in range(top, 16):
            self.put(c, r, "pile")

    def rock_mass(self, rows, c0=0, r0=0):
        for j, line in enumerate(rows):
            for i, ch in enumerate(line):
                if ch == "#":
                    self.rock[r0 + j][c0 + i] = True

    def is_rock(self, c, r):
        if not (0 <= r < 16):
            return r >= 16 and self.is_rock(c, 15)
        c = min(19, max(0, c))  # rock goes on beyond the screen edges
        return self.rock[r][c] or (self.fg[r][c] or "").startswith("deck")

    def pattern(self, c, r):
        return normal(["".join("#" if self.is_rock(c + dx, r + dy) else "." for dx in (-1, 0, 1))
                       for dy in (-1, 0, 1)])

    def rock_name(self, c, r):
        p = self.pattern(c, r)
        for k, v in ROCK.items():
            if normal(v) == p:
                return k
        return "joint"

    def cell_tile(self, c, r):
        """The picture of a cell: its piece over its backdrop."""
        back = BG[self.bg[r][c]]
        name = self.fg[r][c]
        if self.rock[r][c]:
            pattern = []
            for dy in (-1, 0, 1):
                pattern.append("".join("#" if self.is_rock(c + dx, r + dy) else "." for dx in (-1, 0, 1)))
            t = compose(rock_tile(pattern), back)
            return foam(t) if self.bg[r][c] == "sea-surface" else t
        if name is None:
            return back
        if name not in FG:  # a finished tile
            return TILES[NUM[name]][1]
        piece = FG[name]
        if name.startswith("deck") and r + 1 < 16 and self.rock[r + 1][c]:
            # A deck on rock: the rock below shows in its last two rows.
            below = self.pattern(c, r + 1)
            piece = rows_from(piece, rock_tile(["###", below[1], below[2]]), 10)
        t = compose(piece, back)
        return foam(t) if self.bg[r][c] == "sea-surface" else t

    def numbers(self, index):
        out = []
        for r in range(16):
            row = []
            for c in range(20):
                t = self.cell_tile(c, r)
                key = tuple(tuple(x) for x in t.p)
                if key not in index:
                    if not POOL:
                        raise SystemExit(f"map {self.number}: no tile numbers left for cell {c},{r}")
                    n = POOL.pop(0)
                    what = self.fg[r][c] or ("rock-" + self.rock_name(c, r) if self.rock[r][c] else "")
                    add(n, f"{what}-on-{self.bg[r][c]}", t)
                    index[key] = n
                row.append(index[key])
            out.append(row)
        return out


def level_1():
    m = Map(1, "Level 1: platform 0 (number 1, surface row 36) on a tower at the right, platform 1 "
               "(number 2, row 84) a grassy cliff at the left, platform 2 (number 3, row 156) a dock "
               "above the water (row 172).")
    m.backdrop_city(10)
    m.big_cloud(4)
    m.cloud(11, 6)
    m.small_cloud(7, 9)
    # Platform 0: x 208 to 320, surface row 36 (tile row 3), on a tower.
    m.put(13, 2, "lamp-left")
    m.put(14, 2, "sign-1")
    m.row(13, 3, ["deck-left", "deck", "deck-brace-left", "deck-brace-right", "deck-tower-left",
                  "deck-tower-right", "deck"])
    m.row(15, 4, ["brace-left", "brace-right"])
    m.tower(17, 4)
    # Platform 1: x 0 to 112, surface row 84 (tile row 7): a grassy cliff.
    m.row(0, 6, ["tufts", "flowers", "tufts-2", "tufts"])
    m.put(6, 6, "sign-2")
    m.rock_mass(["#######",
                 "######",
                 "####",
                 "###",
                 "###",
                 "###",
                 "###",
                 "###",
                 "###"], 0, 7)
    # Platform 2: x 64 to 256, surface row 156 (tile row 13): a dock on piles.
    m.put(4, 12, "sign-3")
    m.row(4, 13, ["deck-left", "deck-pile", "deck", "deck-seam", "deck", "deck", "deck-pile", "deck",
                  "deck-seam", "deck", "deck-pile", "deck-right"])
    for c in (5, 10, 14):
        m.piles(c, 14)
    m.put(15, 12, "lamp-right")
    return m


def scene_map():
    m = Map(0, "Attract scenes (water row 180): a dock along the bottom, surface row 156 from x 48 "
               "to 320 (number 3); a grassy cliff at the left, surface row 96 from x 0 to 48 (number 1); "
               "a floating island at the right, surface row 48 from x 224 to 304 (number 2).")
    m.backdrop_city(10, "b")
    m.big_cloud(12)
    m.cloud(2, 3)
    m.small_cloud(7, 7)
    m.put(3, 2, "birds")
    # The floating island.
    m.rock_mass(["#####", ".###."], 14, 4)
    m.row(14, 3, ["sign-2", "tufts", "flowers", "bush-left", "bush-right"])
    # The cliff and the dock.
    m.rock_mass(["###"] * 8, 0, 8)
    m.row(0, 7, ["flowers", "tufts-2", "sign-1"])
    m.put(3, 12, "sign-3")
    m.row(3, 13, ["deck", "deck-seam", "deck-pile", "deck", "deck-seam", "deck", "deck", "deck-pile", "deck",
                  "deck-seam", "deck", "deck", "deck-pile", "deck", "deck", "deck-seam", "deck"])
    for c in (5, 10, 15):
        m.piles(c, 14)
    m.put(19, 12, "lamp-right")
    return m


def title_map():
    m = Map(90, "Title scene (no water line; the sea is drawn): the logo covers rows 0 to 55; "
                "platform 1 on a rock at the left, surface row 108 from x 0 to 96; platform 2 "
                "on a tower at the right, surface row 96 from x 208 to 304.")
    for c in range(20):
        m.bg[11][c] = f"city-a-skyline-{c % 4}"
        m.bg[12][c] = "sea-surface"
        for r in (13, 14, 15):
            m.bg[r][c] = "sea" if (c + r) % 2 or c in (1, 4, 16, 17) else "sea-2"
    for r in range(6):
        m.bg[r] = [["sky-night"] * 3 + ["sky-dusk", "sky-0", "sky-1"]][0][r:r + 1] * 20
    m.cloud(0, 6)
    m.small_cloud(10, 9)
    m.put(9, 7, "birds")
    # Platform 1: a deck on a rock in the sea.
    m.put(1, 8, "sign-1")
    m.row(0, 9, ["deck-left", "deck", "deck", "deck", "deck", "deck-right"])
    m.rock_mass(["####"] * 6, 1, 10)
    # Platform 2: a deck on a tower, low enough under the logo for a cab to
    # cross the sky above its sign and lamp.
    m.put(13, 7, "lamp-left")
    m.put(17, 7, "sign-2")
    m.row(13, 8, ["deck-left", "deck-brace-left", "deck-brace-right", "deck-tower-left", "deck-tower-right",
                  "deck-right"])
    m.row(14, 9, ["brace-left", "brace-right"])
    m.tower(16, 9)
    return m


def maps():
    # Each level module gives its maps as functions of the Map class.
    import maps_early
    import maps_later
    return [scene_map(), level_1(), title_map()] + maps_early.maps(Map) + maps_later.maps(Map)


def spr_text():
    out = [
        "# Background tiles 0 to 173, 16x12. Made by tools/art/tiles.py (edit there).",
        "# Lower case letters and digits are free colours, the same letter in upper",
        "# case is that colour solid (128 + c): a=1 b=2 ... x=24 y=25 z=26, 1=27 ... 5=31.",
    ]
    out += ["#"] + ["# " + line for line in NUMBERING.strip("\n").split("\n")] + ["#"]
    used = sorted({c for _, t in TILES.values() for row in t.p for c in row})
    out += [f"legend {LETTER[c]} {c}" for c in used]
    for n in sorted(TILES):
        name, t = TILES[n]
        out += ["", f"sprite {n} {W}x{H} {name}"]
        out += ["".join(LETTER[c] for c in row) for row in t.p]
    return "\n".join(out) + "\n"


NUMBERING = """
Numbering (on the plain sky unless said):
  0-1     sky, darker blue at the top: for tile rows 0 and 1
  2       night sky: plain navy, above 173 (dusk) and 0-1 (the title's sky)
  3-10    big cloud, 4x2 tiles, for tile rows 0 and 1
  11-13   cloud, 3 tiles; 14-15 small cloud, 2 tiles
  16      two far birds
  17-19   sea drawn in tiles, for scenes without water: surface, sea (2)
  20-29   steel landing deck: left end, middle, middle with a plate joint,
          right end, over a pile, over a column, over a tower (left,
          right), with a brace below (left, right). Row 0 is the landing
          surface, rows 0-9 are solid, rows 10-11 show what is below.
  30-39   the same on the haze
  40-47   tower (left, right; 2 tiles wide, solid across), brace (left,
          right; below 28-29 and left of a tower), pile, steel column (top,
          middle, foot)
  48-55   the same on the haze
  56-59   steel beam, solid: left end, middle, right end, single
  60-81   rock with grass on top: fill, top, top corners, sides, bottom,
          bottom corners, inner corners (4), top with an inner corner
          below (2), column (top, middle, bottom), ledge (left, middle,
          right), boulder. Tops are flat and solid from row 0.
  82-84   deck over rock: over its left side, over rock, over its right side
  85-89   rock on the haze: left, right, bottom corners, column
  90-98   brick wall, solid: fill, top (stone coping), top corners, sides,
          bottom, bottom corners
  99      wooden crate, solid
  100-103 far city A skyline (4 tiles that repeat), 104-107 its haze row
  108-115 far city B, the same
  116     haze: plain blue below a skyline
  117-124 far hills, skyline and haze row like a city
  125-130 plants to stand on a tile below: grass tufts (2), flowers, bush
          (2 tiles), reeds; 131 sea weed on the haze
  132-139 water side: rock left and right side on the sea surface (132-133)
          and on the sea (134-135), tower left and right on the sea
          surface (136-137) and on the sea (138-139)
  140-145 platform numbers 1 to 6 on a post, to stand on a deck
  146-151 the same on the haze
  152-155 marker lamps for a deck's left and right end; on the haze
  156-157 wind sock blowing to the left, to the right; 158 a sign's post
          (for a number raised a tile)
  159     filler: plain sky
  160-172 pieces over other backdrops, made for the maps
  173     dusk: navy fading to blue, between 2 and 0
"""


def main():
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    catalogue()
    index = {}
    for n in sorted(TILES):
        index.setdefault(tuple(tuple(x) for x in TILES[n][1].p), n)
    texts = {}
    for m in maps():
        nums = m.numbers(index)
        lines = [f"# {m.comment}", f"map {m.number}"]
        lines += [" ".join(f"{t:3d}" for t in row) for row in nums]
        texts[m.number] = "\n".join(lines) + "\n"
    for n in POOL:
        if n < 174:
            add(n, "spare", BG["sky"])
    with open(os.path.join(root, "assets", "sprites", "tiles.spr"), "w") as f:
        f.write(spr_text())
    os.makedirs(os.path.join(root, "assets", "tilemaps"), exist_ok=True)
    for number, text in texts.items():
        with open(os.path.join(root, "assets", "tilemaps", f"map_{number:02d}.txt"), "w") as f:
            f.write(text)


if __name__ == "__main__":
    main()
