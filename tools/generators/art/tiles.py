"""The background tiles 0 to 173, 16x12 (sprites/tiles.spr of the generated
art), and the composer that turns maps into tile numbers (tilemaps/).

The tile set is a vocabulary of looks. Every look has one field colour: its
backdrop is that colour everywhere except the top row or two (a gradient), a
far band (a row of distant scenery the designer puts where it fits) and
decor (clouds and the like). Pieces with free pixels (rock edges, piles,
lamps, plants) exist once per look, drawn on its field colour; pieces that
fill their tile (decks, plates, bricks, towers) exist once for all looks.
A map picks one look and is drawn with pieces over that backdrop; the
composer below turns each cell into the tile with exactly those pixels, or
stops with the cell that has none. The maps are drawn in the level files and
the map files (map_files.py reads them); see assets/README.md for the guide.

Solid pixels use colours 128 + c (c = 0 to 24), free pixels 1 to 31. In the
drawings below a lower-case letter or digit is a free colour and the same
upper-case letter its solid twin (see CHARS); a space keeps what is under it.

The build runs it, through generate.py.
"""
import math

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
SKIN, SKIN_D = 25, 26
SILVER, PURPLE, PINK, DPURPLE, LIME = 27, 28, 29, 30, 31


def S(c):
    assert 0 <= c <= 24, c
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

    def key(self):
        return tuple(tuple(r) for r in self.p)

    def opaque(self):
        return all(c is not None for r in self.p for c in r)


def art(rows):
    p = Pic(len(rows[0]), len(rows))
    p.draw(0, 0, rows)
    return p


BAYER = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def dither(x, y, f):
    """True where an ordered dither of density f (0 to 1) sets the pixel."""
    return (BAYER[y % 4][x % 4] + 0.5) / 16 < f


def plain(c):
    return Pic(W, H, c)


def gradient(top, bottom, rows=1, row=0, curve=1.0):
    """Row `row` of a gradient from `top` to `bottom` over `rows` tile rows."""
    t = Pic(W, H)
    for y in range(H):
        f = ((row * H + y + 0.5) / (rows * H)) ** curve
        for x in range(W):
            t.p[y][x] = bottom if dither(x, y, f * 1.1 + 0.03) else top
    return t


def mist(p, field, y0, y1, margin=None):
    """Fades the rows y0 to y1 of a band picture into the field colour."""
    for y in range(y0, p.h):
        f = min(1.0, (y - y0 + 0.5) / max(1, y1 - y0))
        for x in range(p.w):
            if dither(x, y, f * 1.05):
                p.p[y][x] = field


# ---------------------------------------------------------------- natural masses
#
# A mass tile (rock, earth, ice) is drawn from the four cells beside it: an
# open side is eaten into along a wavy edge, at most two pixels deep on the
# left and right (so that a cliff may pass a band row whose tiles keep two
# plain columns at each side), deeper below. Tops are flat from end to end: a
# surface to land on. The texture repeats every tile, so any two fit.

SIDES = "TBLR"


def side_depth(y, phase):
    a = 2 * math.pi * (y + 0.5) / H
    return 1.0 + 0.7 * math.sin(a + phase) + 0.35 * math.sin(2 * a + 2 * phase)


def bottom_depth(x, style):
    a = 2 * math.pi * (x + 0.5) / W
    if style == "spiky":  # icicles, stalactites: two long points and a short one
        d = 1.5
        for cx, depth, half in ((3.5, 7.5, 2.2), (10.5, 5.5, 1.8), (14.0, 3.0, 1.2)):
            d = max(d, depth * (1 - abs(x + 0.5 - cx) / half))
        return d
    if style == "roots":
        d = 1.6 + 0.8 * math.sin(a * 2 + 0.5)
        for cx, depth in ((4.5, 6.0), (12.5, 4.5)):
            if abs(x + 0.5 - cx) < 0.8:
                d = max(d, depth)
        return d
    return 2.0 + 1.2 * math.sin(a) + 0.8 * math.sin(3 * a + 1.0)


def facet(x, y, seeds, sy=1.3):
    """Stone facets: 'd' a crack, 'l' a lit edge, 's' a shaded one, 'm' plain."""
    best = []
    for i, (px, py) in enumerate(seeds):
        for ox in (-W, 0, W):
            for oy in (-H, 0, H):
                dx, dy = x + 0.5 - (px + ox), (y + 0.5 - (py + oy)) * sy
                best.append((math.hypot(dx, dy), px + ox, py + oy))
    best.sort()
    d1, ax, ay = best[0]
    d2, bx, by = best[1]
    gap = d2 - d1
    ex, ey = bx - ax, (by - ay) * sy
    n = math.hypot(ex, ey) or 1
    facing = (ex + ey) / n
    if gap < 0.8:
        return "d"
    if gap < 2.0:
        if facing < -0.3:
            return "l"
        if facing > 0.3:
            return "d" if gap < 1.4 else "m"
    return "m"


def ice_texture(x, y):
    """Clear ice: plain, with a few long diagonal glints and cracks."""
    d = (x + 2 * y) % 23
    if d in (0, 1) and hash2((x + 2 * y) // 23, 0, 3) < 0.8:
        return "l"
    e = (2 * x - y) % 29
    if e == 0 and hash2((2 * x - y) // 29, 1, 5) < 0.7:
        return "d"
    return "m"


class Material:
    """Colours and shapes of a natural mass."""

    def __init__(self, light, mid, dark, ink, top, top_depth=(2, 5), bottom="wavy",
                 seeds=((3.0, 2.5), (11.0, 1.5), (7.5, 7.0), (14.5, 8.5), (1.5, 9.5)), sy=1.3, drip=None,
                 texture="facets"):
        self.texture = texture
        self.light, self.mid, self.dark, self.ink = light, mid, dark, ink
        self.top = top  # lit, mid, dark colours of the top layer (grass, snow...)
        self.top_depth = top_depth  # rows of the top layer: at least, at most
        self.bottom = bottom
        self.seeds, self.sy = seeds, sy
        self.drip = dark if drip is None else drip


def mass_tile(open_sides, mat):
    """A mass tile with the given open sides ('T', 'B', 'L', 'R'); free pixels
    are None."""
    o = set(open_sides)
    solid = Pic(W, H, True)
    for y in range(H):
        for x in range(W):
            free = False
            if "L" in o:
                d = side_depth(y, 0.0)
                if "T" in o:
                    d *= min(1.0, y / 3)
                if x + 0.5 < d:
                    free = True
            if "R" in o:
                d = side_depth(y, 2.1)
                if "T" in o:
                    d *= min(1.0, y / 3)
                if W - x - 0.5 < d:
                    free = True
            if "B" in o:
                d = bottom_depth(x, mat.bottom)
                if H - y - 0.5 < d:
                    free = True
                # Round the lower corners.
                for side, cx in (("L", 0.0), ("R", float(W))):
                    if side in o and math.hypot(x + 0.5 - cx, y + 0.5 - H) < 3.6:
                        free = True
            if y == 0 and "T" in o:
                free = False  # the landing surface goes to both ends
            solid.p[y][x] = not free

    def inside(x, y):
        if 0 <= x < W and 0 <= y < H:
            return solid.p[y][x]
        if y < 0:
            return "T" not in o and 0 <= x < W
        if y >= H:
            return "B" not in o and 0 <= x < W
        if x < 0:
            return "L" not in o
        return "R" not in o

    out = Pic(W, H)
    dmin, dmax = mat.top_depth
    for y in range(H):
        for x in range(W):
            if not solid.p[y][x]:
                continue
            k = facet(x, y, mat.seeds, mat.sy) if mat.texture == "facets" else ice_texture(x, y)
            c = {"d": mat.dark, "l": mat.light, "s": mat.dark, "m": mat.mid}[k]
            on_top = False
            if "T" in o:
                depth = dmin + int(hash2(x, 7, dmin) * (dmax - dmin + 0.99))
                if y == 0:
                    c, on_top = mat.top[0], True
                elif y < min(3, depth):
                    c, on_top = (mat.top[1] if (x + y) % 4 else mat.top[0]), True
                elif y < depth:
                    c, on_top = mat.top[2], True
                elif y == depth:
                    c = mat.drip
            edge = not (inside(x - 1, y) and inside(x + 1, y) and inside(x, y + 1))
            if edge and not (y == 0 and "T" in o):
                c = mat.top[2] if on_top and inside(x, y + 1) else mat.ink
            elif not inside(x + 1, y + 1) or not inside(x, y + 2) or not inside(x + 2, y):
                if not on_top:
                    c = mat.dark
            elif not inside(x - 2, y) and c == mat.mid:
                c = mat.light
            out.p[y][x] = S(c)
    return out


# The pieces every natural material has: name -> open sides.
MASS = {
    "fill": "",
    "top": "T", "top-left": "TL", "top-right": "TR",
    "left": "L", "right": "R",
    "bottom": "B", "bottom-left": "BL", "bottom-right": "BR",
    "ledge": "TB", "ledge-left": "TBL", "ledge-right": "TBR",
}


# ---------------------------------------------------------------- shared pieces
#
# These fill their tiles, so one tile serves every look and every backdrop.

DIGITS = {
    1: ["..e..", ".ee..", "..e..", "..e..", "..e..", "..e..", ".eee."],
    2: [".eee.", "e...e", "....e", "...e.", "..e..", ".e...", "eeeee"],
    3: ["eeee.", "....e", "....e", ".eee.", "....e", "....e", "eeee."],
    4: ["...e.", "..ee.", ".e.e.", "e..e.", "eeeee", "...e.", "...e."],
    5: ["eeeee", "e....", "eeee.", "....e", "....e", "e...e", ".eee."],
    6: [".eee.", "e....", "e....", "eeee.", "e...e", "e...e", ".eee."],
}


def plate(n):
    """A platform's number plate, set into the top row of the platform: its
    top row is the landing surface, passengers stand above it."""
    p = art(["BBBBBBBBBBBBBBBB",
             "CEEEEEEEEEEEEEED",
             "CEAAAAAAAAAAAAED",
             "CEATTTTTTTTTTUED",
             "CEATTTTTTTTTTUED",
             "CEATTTTTTTTTTUED",
             "CEATTTTTTTTTTUED",
             "CEATTTTTTTTTTUED",
             "CEATTTTTTTTTTUED",
             "CEATTTTTTTTTTUED",
             "CEUUUUUUUUUUUUED",
             "DEEEEEEEEEEEEEED"])
    p.draw(5, 3, [row.replace(".", " ").replace("e", "X") for row in DIGITS[n]])
    return p


def hazard(x, y):
    return S(YELLOW) if ((x + y) // 4) % 2 == 0 else S(INK)


def deck(kind="mid", seam=False):
    """A steel deck a tile high: row 0 is the landing surface, a hazard
    striped face, a flange below."""
    p = Pic(W, H)
    for x in range(W):
        p.p[0][x] = S(LGREY)
        p.p[1][x] = S(GREY)
        p.p[2][x] = S(DGREY)
        for y in range(3, 9):
            p.p[y][x] = hazard(x, y)
        p.p[9][x] = S(DGREY)
        p.p[10][x] = S(GREY)
        p.p[11][x] = S(INK)
    if seam:
        p.draw(0, 0, ["       A        ",
                      "       D        "])
        p.draw(0, 9, ["       E        ", "   A   D   A    "])
    else:
        p.draw(0, 0, ["A               "])
        p.draw(0, 10, ["   A       A    "])
    if kind == "left":
        p.draw(0, 0, ["EA"] + ["ED"] * 10 + ["EE"])
    if kind == "right":
        p.draw(14, 0, ["BE"] + ["DE"] * 10 + ["EE"])
    return p


def tower_pair():
    """Two tiles of an orange lattice tower, one tile row high, with the
    shadowed inside drawn (so it fits any backdrop and a cab cannot slip in):
    legs at both sides, a girth at the top, a cross brace below it."""
    TW = 2 * W
    p = Pic(TW, H)
    for y in range(H):
        for x in range(TW):
            p.p[y][x] = S(NAVY) if dither(x, y, 0.5) else S(INK)
    for y in range(H):
        p.draw(0, y, ["EIQQKE"])
        p.draw(TW - 6, y, ["EIQQKE"])
    for x in range(6, TW - 6):
        p.p[0][x] = S(TAN)
        p.p[1][x] = S(ORANGE)
        p.p[2][x] = S(DBROWN)
    for i in range(20):
        y = 3 + round(i * 8 / 19)
        for x in (6 + i, TW - 7 - i):
            p.p[y][x] = S(ORANGE)
    for i in range(20):
        y = 3 + round(i * 8 / 19)
        for x in (6 + i, TW - 7 - i):
            if y + 1 < H and p.p[y + 1][x] in (S(NAVY), S(INK)):
                p.p[y + 1][x] = S(DBROWN)
    return p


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


WALLS = {"brick": "", "brick-top": "t", "brick-top-left": "tl", "brick-top-right": "tr", "brick-left": "l",
         "brick-right": "r", "brick-bottom": "b", "brick-bottom-left": "bl", "brick-bottom-right": "br"}


def window():
    """A lit window in a brick wall."""
    p = brick("")
    p.draw(3, 2, ["EEEEEEEEEE",
                  "EPPPPEPPPE",
                  "EPPPOEPPOE",
                  "EPPOOEPOOE",
                  "EEEEEEEEEE",
                  "EPPPOEPPOE",
                  "EOOOOEOOOE",
                  "EEEEEEEEEE"])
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


def slate(kind="mid"):
    """Slate roof courses, solid; 'left' and 'right' are the slopes of a
    gable (free above the slope), 'mid' fills its tile."""
    p = Pic(W, H)
    for y in range(H):
        for x in range(W):
            off = 4 * ((y // 3) % 2)
            if y % 3 == 2:
                c = INK if (x + off) % 8 == 0 else DGREY
            else:
                c = GREY if (x + off) % 8 else DGREY
                if y % 3 == 0 and (x + off) % 8 in (1, 2):
                    c = LGREY
            p.p[y][x] = S(c)
    if kind == "mid":
        return p
    # Slope: from the bottom outer corner up to the top inner corner.
    for y in range(H):
        for x in range(W):
            edge = (W - 1 - x) * H / W if kind == "left" else x * H / W
            if y < edge - 0.5:
                p.p[y][x] = None
            elif y < edge + 1.0:
                p.p[y][x] = S(INK) if y >= edge + 0.3 else S(LGREY)
    return p


SHARED = {}  # piece name -> picture (opaque)


def shared_pieces():
    for n in range(1, 7):
        SHARED[f"plate-{n}"] = plate(n)
    SHARED["deck-left"] = deck("left")
    SHARED["deck"] = deck()
    SHARED["deck-seam"] = deck(seam=True)
    SHARED["deck-right"] = deck("right")
    t = tower_pair()
    SHARED["tower-left"] = t.cut(0, 0)
    SHARED["tower-right"] = t.cut(W, 0)
    for name, kind in WALLS.items():
        SHARED[name] = brick(kind)
    SHARED["brick-window"] = window()
    SHARED["crate"] = crate()
    SHARED["roof"] = slate()
    for name, p in SHARED.items():
        assert p.opaque(), name


# ---------------------------------------------------------------- look pieces
#
# Free pixels (None) show the look's field colour.


def pile():
    """A concrete pile in the middle of a tile."""
    p = Pic(W, H)
    for y in range(H):
        p.draw(5, y, ["EBCCDE"])
    return p


def brace_pair(field):
    """A diagonal strut from under a deck down to a tower leg at the right,
    two tiles wide; above the strut it is solid (the field colour), so that a
    cab cannot slip into the wedge."""
    p = Pic(2 * W, H)
    for x in range(2 * W):
        y = round(x * 9 / (2 * W - 1))
        for yy in range(0, y):
            p.put(x, yy, S(field))
        p.put(x, y, S(TAN))
        p.put(x, y + 1, S(ORANGE))
        p.put(x, y + 2, S(DBROWN))
    return p


def lamp(x, glass=(PINK, RED), post=(DGREY, GREY)):
    """A marker lamp standing on the tile below, at column x."""
    p = Pic(W, H)
    g0, g1 = glass
    d, c = post
    rows = [".pp.", "prrp", "prrp", ".ee.", ".dc.", ".dc.", "edce"]
    for j, row in enumerate(rows):
        for i, ch in enumerate(row):
            col = {"p": g0, "r": g1, "e": INK, "d": d, "c": c}.get(ch)
            p.put(x - 1 + i, 5 + j, col)
    return p


def street_lamp(flip=False):
    """A tall street lamp on the tile below, its head over the deck."""
    p = Pic(W, H)
    p.draw(3, 0, ["eeeeee..",
                  "epppe...",
                  ".ooo....",
                  "........"])
    for y in range(1, H):
        p.put(7, y, DGREY)
        p.put(8, y, GREY)
    p.draw(4, 0, ["eeee"])
    p.draw(6, 11, ["eddce"])
    return p.mirror() if flip else p


def sign(n):
    """A platform number on a post, standing on the tile below (the scenes)."""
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
    p.draw(6, 2, [row.replace(".", " ").replace("e", "x") for row in DIGITS[n]])
    return p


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
            for k in (1, 2, 3):
                p.put(fx, fy + k, GRASS)
            c = PINK if fx != 9 else PALE
            for dx, dy in ((0, -1), (-1, 0), (1, 0), (0, 1)):
                p.put(fx + dx, fy + dy, c)
            p.put(fx, fy, YELLOW if c == PINK else ORANGE)
    return p


def windsock():
    """A wind sock on a mast, blowing to the right; stands on the tile below."""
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


def birds(colour=INK):
    p = Pic(W, H)
    rows = [".xx.....xx.", "x..x...x..x", "....x.x....", ".....x....."]
    for j, row in enumerate(rows):
        for i, ch in enumerate(row):
            if ch == "x":
                p.put(1 + i, 2 + j, colour)
    p.put(10, 8, colour), p.put(11, 8, colour), p.put(13, 8, colour), p.put(14, 8, colour), p.put(12, 9, colour)
    return p


def pine(snow=False):
    """A small fir standing on the tile below."""
    p = Pic(W, H)
    rows = ["       d        ",
            "      dgd       ",
            "      dgd       ",
            "     dgggd      ",
            "    ddgggdd     ",
            "     dgggd      ",
            "    dggggld     ",
            "   ddgggggdd    ",
            "    dgggggd     ",
            "   dgggggggd    ",
            "  dddddddddd    ",
            "      kj        "]
    p.draw(0, 0, rows)
    if snow:
        p.draw(0, 0, ["       a        ",
                      "                ",
                      "      aa        ",
                      "                ",
                      "     aa  a      ",
                      "                ",
                      "    aaa         ",
                      "           a    ",
                      "                ",
                      "   aaaa  a      "])
    return p


def fern():
    """A fern clump standing on the tile below."""
    p = Pic(W, H)
    for cx, lean, h in ((4, -1, 9), (8, 0, 11), (12, 1, 8), (6, -0.5, 6), (10, 0.6, 7)):
        for k in range(h):
            x = round(cx + lean * k * k / (h * 1.5))
            y = H - 1 - k
            p.put(x, y, GRASS if k < h - 2 else GRASS_L)
            if k > 1 and k % 2 == 0:
                p.put(x - 1, y, GRASS_L if k > h // 2 else GRASS)
                p.put(x + 1, y + 1, GRASS)
    p.put(8, 0, LIME), p.put(4, 3, LIME), p.put(12, 4, LIME)
    return p


def trunk():
    """A jungle tree trunk, a support reaching down (solid)."""
    p = Pic(W, H)
    for y in range(H):
        p.draw(3, y, ["EKJJIJJKKE"])
        if y % 4 == 1:
            p.draw(5, y, ["KK"])
        if y % 5 == 3:
            p.draw(9, y, ["K"])
    return p


def vine(seed):
    """Hanging vines with leaves, free, for under a canopy."""
    p = Pic(W, H)
    rnd = Rand(seed)
    for x0, ph in ((3 + rnd.int(2), 0.0), (11 + rnd.int(2), 2.0)):
        length = H - rnd.int(2)
        for y in range(length):
            x = x0 + round(math.sin(y * 0.5 + ph))
            p.put(x, y, GRASS)
            if y % 3 == 1:
                p.put(x + (1 if y % 2 else -1), y, GRASS_L)
            if y % 5 == 3:
                p.put(x - 1, y, LIME)
    return p


def chimney():
    """A brick chimney with two pots, standing on the roof below; solid."""
    p = Pic(W, H)
    p.draw(4, 0, [".QJ..QJ.",
                  ".QJ..QJ.",
                  "EGGGGGGE",
                  "EHHHHHHE"])
    for y in range(4, H):
        course = (y // 2) % 2
        row = "EJJGJJJE" if course else "EJJJJGJE"
        if y % 2 == 1:
            row = "EKKKKKKE"
        p.draw(4, y, [row])
    return p


def aerial():
    """A television aerial on a pole, free (it stands on the tile below)."""
    p = Pic(W, H)
    p.draw(2, 1, ["dddddddddd",
                  "....d.....",
                  "..ddddddd.",
                  "....d.....",
                  "...dddd...",
                  "....d.....",
                  "....d.....",
                  "....d.....",
                  "....d.....",
                  "....d.....",
                  "...ddd...."])
    return p


def sun(field):
    """A setting sun, two tiles wide, with stripes of haze across it."""
    p = Pic(2 * W, H)
    for y in range(H):
        for x in range(2 * W):
            d = math.hypot(x + 0.5 - W, (y + 0.5 - 13) * 1.1)
            if d < 12:
                c = PALE if d < 8 else YELLOW
                if y in (7, 10):
                    c = field if y == 10 or d > 6 else YELLOW
                p.p[y][x] = c
    return p


def lightning():
    """A bolt two tiles high (top, bottom), free."""
    p = Pic(W, 2 * H)
    path = [(9, 0), (8, 3), (7, 6), (5, 9), (9, 10), (8, 14), (6, 18), (4, 23)]
    for (x0, y0), (x1, y1) in zip(path, path[1:]):
        n = max(abs(x1 - x0), abs(y1 - y0))
        for i in range(n + 1):
            x = round(x0 + (x1 - x0) * i / n)
            y = round(y0 + (y1 - y0) * i / n)
            p.put(x, y, WHITE)
            p.put(x + 1, y, PALE)
            p.put(x - 1, y, LSKY if y % 2 else None)
    p.put(10, 12, PALE), p.put(11, 13, PALE), p.put(12, 15, LSKY)
    return p


def mast(top=False, solid=True):
    """A radio mast, 4 pixels wide, solid; the top carries a red light. Where a
    mast stands on a deck a cab lands on, its foot is not solid: the cab may
    stand in front of it."""
    p = Pic(W, H)
    for y in range(H):
        row = "EC" + ("D" if y % 4 < 2 else "C") + "E"
        if y % 4 == 0:
            row = "EDDE"
        p.draw(6, y, [row if solid else row.lower()])
    if top:
        p = Pic(W, H)
        p.draw(6, 0, [".rr.", "rppr", ".rr."])
        p.draw(7, 3, ["E"])
        for y in range(4, H):
            p.draw(6, y, ["EC" + ("D" if y % 4 < 2 else "C") + "E"])
            if y % 4 == 0:
                p.draw(6, y, ["EDDE"])
    return p


def icicles():
    """Icicles hanging from the tile above, free."""
    p = Pic(W, H)
    for x0, n in ((1, 5), (4, 8), (6, 3), (9, 10), (12, 6), (14, 4)):
        for y in range(n):
            p.put(x0, y, WHITE if y < n - 2 else ICE)
            if y < n // 2:
                p.put(x0 + 1, y, LSKY)
    return p


def aurora(part):
    """A curtain of the polar lights across two tiles, free: rays rising
    from a wavy lower hem, fading upwards."""
    p = Pic(W, H)
    for x in range(W):
        gx = part * W + x
        hem = 10 + 1.2 * math.sin(gx * 0.2) + 0.6 * math.sin(gx * 0.61 + 1)
        tall = 7 + 4 * (0.5 + 0.5 * math.sin(gx * 0.37 + 2)) + 2 * hash2(gx, 0, 11)
        for y in range(H):
            d = hem - y
            if d < 0 or d >= tall:
                continue
            f = 1 - d / tall
            if d < 2 or dither(gx, y, f * (1.2 if gx % 2 else 0.8)):
                p.put(x, y, LIME if d < 1 else GRASS_L if d < tall * 0.45 else GRASS)
    return p


def stalactite():
    """Stalactites hanging from the rock above, free."""
    p = Pic(W, H)
    for x0, n, w in ((2, 9, 3), (8, 6, 2), (12, 11, 3)):
        for y in range(n):
            half = max(0, round(w * (1 - y / n)))
            for x in range(x0 - half, x0 + half + 1):
                p.put(x, y, STONE_D if x == x0 + half else STONE if x > x0 - half else STONE_L)
    return p


def crystals():
    """Glowing crystals standing on the tile below, free."""
    p = Pic(W, H)
    for x0, h, lean, c, hi in ((3, 7, 1, PURPLE, PINK), (7, 10, 0, PINK, WHITE), (11, 6, -1, PURPLE, PINK),
                               (13, 4, 0, ICE, WHITE)):
        for k in range(h):
            x = x0 + round(lean * k / h)
            y = H - 1 - k
            p.put(x, y, c)
            p.put(x + 1, y, DPURPLE if c == PURPLE else c)
            if k > h - 3:
                p.put(x, y, hi)
    return p


def torch():
    """A wall torch: a flame on an iron bracket, free."""
    p = Pic(W, H)
    p.draw(5, 0, ["..q...",
                  ".qpq..",
                  ".pop..",
                  "qoooq.",
                  ".opo..",
                  ".eee..",
                  "..e...",
                  "..e...",
                  ".eee.."])
    return p


# ---------------------------------------------------------------- clouds


def cloud(w, h, blobs, lit=WHITE, mid=ICE, shade=LSKY):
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
                c = lit
            elif not above:
                c = lit if (x + y) % 2 else mid
            elif not below1:
                c = shade
            elif not below2:
                c = shade if (x + y) % 2 else mid
            else:
                c = mid
            p.p[y][x] = c
    for x in range(w):
        p.p[h - 1][x] = None
    return p


# ---------------------------------------------------------------- bands
#
# A band is a strip of far scenery one or two tile rows high whose tiles
# repeat. Each tile leaves the field colour where the sides of a natural
# mass have free pixels (a thin wavy seam at the tile joints), so that a
# cliff may pass in front of it; its lowest rows fade into the field.


def seam_mask():
    """The pixels that a mass's left or right side leaves free."""
    m = set()
    for y in range(H):
        for x in range(W):
            if x + 0.5 < side_depth(y, 0.0) or W - x - 0.5 < side_depth(y, 2.1):
                m.add((x, y))
    return m


SEAM = seam_mask()


def band_strip(field, tiles, rows, draw, fade=3, seams=True):
    """The band's tiles, row by row: a picture tiles x rows tiles drawn by
    `draw`, its last `fade` pixel rows faded into the field."""
    p = Pic(tiles * W, rows * H, field)
    draw(p)
    if fade:
        mist(p, field, p.h - fade, p.h)
    out = []
    for j in range(rows):
        line = []
        for i in range(tiles):
            t = p.cut(i * W, j * H)
            if seams:
                for x, y in SEAM:
                    t.p[y][x] = field
            line.append(t)
        out.append(line)
    return out


def skyline(p):
    """The far city: tall thin towers behind, lower blocks in front, lit
    windows; 48 pixels wide and two rows high."""
    rnd = Rand(7)
    x = 0
    while x < p.w:
        w = 4 + rnd.int(5)
        top = 2 + rnd.int(10)
        for xx in range(x, min(p.w, x + w)):
            for y in range(top, p.h):
                p.p[y][xx] = BLUE
        if rnd.unit() < 0.4:
            for y in range(top - 3, top):
                p.p[y][min(p.w - 1, x + w // 2)] = BLUE
        for y in range(top + 2, p.h, 3):
            for xx in range(x + 1, min(p.w, x + w) - 1, 2):
                if hash2(xx, y, 7) < 0.4:
                    p.p[y][xx] = SKY
        x += w + rnd.int(2)
    x = -2
    while x < p.w:
        w = 7 + rnd.int(7)
        top = 9 + rnd.int(7)
        for xx in range(max(0, x), min(p.w, x + w)):
            for y in range(top, p.h):
                p.p[y][xx] = NAVY
            p.p[top][xx] = BLUE if xx in (x, x + w - 1) else NAVY
        for y in range(top + 2, p.h, 3):
            for xx in range(x + 2, x + w - 1, 2):
                if 0 <= xx < p.w:
                    r = hash2(xx, y, 8)
                    p.p[y][xx] = PALE if r < 0.12 else BLUE if r < 0.4 else NAVY
        x += w + rnd.int(3)


def peaks(p):
    """A far range: three peaks, snow lit from the left."""
    for x in range(p.w):
        best = None
        for ax, ay, sl, sr in ((8, 0, 0.9, 0.7), (27, 2, 0.8, 1.0), (41, 1, 0.9, 0.8)):
            for k in (-p.w, 0, p.w):
                d = x - ax - k
                t = ay + (-d * sl if d < 0 else d * sr) + (hash2(x, 2, 4) < 0.3)
                if best is None or t < best[0]:
                    best = (t, d, ay)
        top, d, ay = best
        for y in range(max(0, int(top)), p.h):
            lit = d <= 0 and y < top + 3
            snow = y < ay + 3 + (x % 2) + (2 if d <= 0 else 0)
            c = WHITE if snow and lit else PINK if snow or (lit and y < top + 1.5) else DPURPLE
            if not snow and not lit and hash2(x, y, 8) < 0.15:
                c = NAVY
            p.p[y][x] = c


def rooftops(p):
    """Far roofs: gables, a dome, chimneys, lit windows."""
    for x0, w, eave, kind in ((0, 14, 5, "gable"), (14, 10, 3, "flat"), (24, 12, 6, "dome"), (36, 12, 4, "gable")):
        for x in range(x0, x0 + w):
            for y in range(eave, p.h):
                p.put(x, y, DRED)
        if kind == "gable":
            for x in range(x0, x0 + w):
                rise = min(x - x0, x0 + w - 1 - x) * 0.6
                for y in range(int(eave - rise), eave):
                    p.put(x, y, DPURPLE)
            p.rect(x0 + w - 4, eave - 5, x0 + w - 2, eave - 1, DRED)
        elif kind == "flat":
            p.rect(x0 + 2, eave - 2, x0 + 4, eave, DRED)
            p.put(x0 + 7, eave - 3, DRED), p.put(x0 + 7, eave - 2, DRED), p.put(x0 + 7, eave - 1, DRED)
        else:
            for x in range(x0, x0 + w):
                r = 5 - abs(x - x0 - w / 2 + 0.5) * 5 / (w / 2)
                for y in range(int(eave - r), eave):
                    p.put(x, y, DPURPLE)
            p.put(x0 + w // 2, eave - 6, DPURPLE), p.put(x0 + w // 2 - 1, eave - 6, DPURPLE)
        for y in range(eave + 1, p.h - 2, 2):
            for x in range(x0 + 1, x0 + w - 1, 2):
                if hash2(x, y, 40) < 0.3:
                    p.put(x, y, YELLOW if hash2(x, y, 9) < 0.6 else PALE)


def palms(p):
    """Palms and tree ferns in the green haze."""
    for x0, lean, top in ((6, 1, 1), (22, -1, 3), (37, 0, 0)):
        tx = x0 + round(lean * (H - top) / 6)
        for y in range(top, H):
            x = x0 + round(lean * (H - y) / 6)
            p.put(x, y, GRASS)
            p.put(x + 1, y, GRASS if y % 2 else GRASS_D)
        for ang in range(7):
            a = math.pi * (0.05 + ang * 0.15)
            for k in range(1, 8):
                x = tx + round(math.cos(a) * k * (1.1 if ang % 2 else 0.9))
                y = top + round(-math.sin(a) * k * 0.7 + k * k * 0.09)
                p.put(x % p.w, y, GRASS)
                if k > 3:
                    p.put(x % p.w, y + 1, GRASS)
    for x in range(p.w):
        h = 4 + int(2.5 * math.sin(x * 0.4) + 1.5 * math.sin(x * 1.1 + 2))
        for y in range(H - h, H):
            p.put(x, y, GRASS_L if y == H - h and x % 3 == 0 else GRASS)


def bergs(p):
    """Icebergs on the horizon: a peaked one and a flat one."""
    for x in range(p.w):
        if 2 <= x <= 24:
            t = 1 + abs(x - 10) * 0.55 + (hash2(x, 1, 3) < 0.3)
            shade = x > 10
        elif 28 <= x <= 46:
            t = 5 + (x < 30) + (x > 44)
            shade = x > 40
        else:
            continue
        for y in range(int(t), H):
            c = WHITE if y == int(t) or (not shade and y < t + 2) else (LSKY if shade else ICE)
            if shade and y > t + 4 and hash2(x, y, 6) < 0.3:
                c = SKY
            p.put(x, y, c)


def storm_clouds(p):
    """A bank of low storm cloud hanging from above, rims lit by lightning."""
    for y in range(p.h):
        for x in range(p.w):
            base = 6 + 2.5 * math.sin(x * 2 * math.pi / p.w * 2) + 1.5 * math.sin(x * 2 * math.pi / p.w * 5 + 1)
            if y < base:
                c = INK if dither(x, y, 0.35) else GREY
                if y > base - 1.2:
                    c = LGREY if dither(x, y, 0.5) else GREY
                p.p[y][x] = c


# ---------------------------------------------------------------- the sea
#
# Water drawn in the tiles, for the title scene, which has no water line.


def sea(surface=False):
    p = Pic(W, H)
    for y in range(H):
        for x in range(W):
            c = BLUE if y < 6 else NAVY
            if 4 <= y < 8 and dither(x, y, (y - 3) / 5):
                c = NAVY
            p.p[y][x] = c
    for x0, y, n in ((1, 2, 5), (9, 4, 4), (4, 7, 3), (12, 9, 3), (0, 10, 2)):
        for i in range(n):
            p.put((x0 + i) % W, y, SKY if y < 6 else BLUE)
    if surface:
        for x in range(W):
            p.p[0][x] = ICE if (x // 2) % 3 else LSKY
            p.p[1][x] = LSKY if (x + 1) % 4 else ICE
            p.p[2][x] = SKY
    return p


# ---------------------------------------------------------------- looks


class Look:
    def __init__(self, name, title, field, tops, material=None):
        self.name, self.title, self.field = name, title, field
        self.tops = tops  # backdrop tiles of the top rows, from row 0
        self.material = material
        self.backdrop = {}  # name -> picture (opaque)
        self.pieces = {}  # name -> picture with free pixels
        self.decor = {}  # name -> list of rows of backdrop names (multi-tile decor)
        self.band = []  # rows of backdrop names of the band, left to right


LOOKS = {}


def set_band(L, rows):
    for j, line in enumerate(rows):
        names = []
        for i, t in enumerate(line):
            name = f"band-{j}-{i}" if len(rows) > 1 else f"band-{i}"
            L.backdrop[name] = t
            names.append(name)
        L.band.append(names)


def look_harbour():
    L = Look("harbour", "harbour at dusk: sky blue, a far city, steel decks, grassy rock", SKY,
             [gradient(BLUE, SKY, 2, 0, 2.0), gradient(BLUE, SKY, 2, 1, 2.0)],
             Material(STONE_L, STONE, STONE_D, INK, (GRASS_L, GRASS, GRASS_D)))
    set_band(L, band_strip(SKY, 3, 2, skyline, fade=5))
    c3 = cloud(48, 12, [(9, 9, 5), (18, 7, 6.5), (28, 6, 7), (37, 8, 5.5), (24, 10, 8)])
    L.decor["cloud"] = [["cloud-0", "cloud-1", "cloud-2"]]
    for i in range(3):
        L.backdrop[f"cloud-{i}"] = plain(SKY).over(c3.cut(i * W, 0))
    L.backdrop["birds"] = plain(SKY).over(birds(INK))
    L.decor["birds"] = [["birds"]]
    # For the title scene: a night sky and the sea drawn in tiles.
    L.backdrop["night"] = plain(NAVY)
    L.backdrop["dusk"] = gradient(NAVY, BLUE, 1, 0, 1.0)
    L.backdrop["sea-surface"] = sea(True)
    L.backdrop["sea"] = sea()
    L.pieces["pile"] = pile()
    br = brace_pair(SKY)
    L.pieces["brace-left"] = br.cut(0, 0)
    L.pieces["brace-right"] = br.cut(W, 0)
    L.pieces["lamp-left"] = lamp(2)
    L.pieces["lamp-right"] = lamp(13)
    L.pieces["tufts"] = tufts(1)
    L.pieces["flowers"] = tufts(3, flowers=True)
    for n in (1, 2, 3):
        L.pieces[f"sign-{n}"] = sign(n)
    return L


def look_crags():
    L = Look("crags", "mountain crags at dawn: violet sky, far peaks, grey rock with snow", PURPLE,
             [gradient(DPURPLE, PURPLE, 1, 0, 1.3)],
             Material(LGREY, GREY, DGREY, INK, (WHITE, WHITE, ICE), (2, 4),
                      seeds=((2.0, 2.0), (9.0, 1.0), (6.0, 6.5), (13.0, 7.0), (3.0, 10.0), (10.5, 10.5)), sy=0.8))
    set_band(L, band_strip(PURPLE, 3, 1, peaks, fade=3))
    streak = cloud(32, 12, [(8, 8, 4), (16, 7.5, 5), (24, 8, 4)], lit=WHITE, mid=PINK, shade=PINK)
    for y in range(0, 6):
        for x in range(32):
            streak.p[y][x] = None
    L.decor["cloud"] = [["cloud-0", "cloud-1"]]
    for i in range(2):
        L.backdrop[f"cloud-{i}"] = plain(PURPLE).over(streak.cut(i * W, 0))
    L.pieces["pine"] = pine(snow=True)
    return L


def look_city():
    L = Look("city", "city at sunset: orange sky, far rooftops, brick, slate and chimneys", ORANGE,
             [gradient(RED, ORANGE, 1, 0, 1.2)])
    set_band(L, band_strip(ORANGE, 3, 1, rooftops, fade=3))
    s = sun(ORANGE)
    L.decor["sun"] = [["sun-0", "sun-1"]]
    for i in range(2):
        L.backdrop[f"sun-{i}"] = plain(ORANGE).over(s.cut(i * W, 0))
    L.pieces["chimney"] = chimney()
    L.pieces["aerial"] = aerial()
    L.pieces["lamp-left"] = street_lamp()
    L.pieces["lamp-right"] = street_lamp(flip=True)
    L.pieces["roof-left"] = slate("left")
    L.pieces["roof-right"] = slate("right")
    return L


def look_jungle():
    L = Look("jungle", "prehistoric jungle: deep green, far palms, mossy earth, trunks and ferns", GRASS_D,
             [gradient(INK, GRASS_D, 1, 0, 0.8)],
             Material(TAN, BROWN, DBROWN, INK, (GRASS_L, GRASS, GRASS_D), (3, 6), bottom="roots",
                      seeds=((2.5, 3.0), (7.0, 1.5), (12.0, 4.0), (4.0, 8.0), (9.5, 8.5), (14.5, 10.0)), sy=1.0))
    set_band(L, band_strip(GRASS_D, 3, 1, palms, fade=0))
    L.decor["vines"] = [["vine-0", "vine-1"]]
    for i in range(2):
        L.backdrop[f"vine-{i}"] = plain(GRASS_D).over(vine(5 + i))
    L.pieces["fern"] = fern()
    L.pieces["trunk"] = trunk()
    return L


def look_ice():
    L = Look("ice", "ice coast: polar blue, icebergs, ice with snow, polar lights", BLUE,
             [gradient(NAVY, BLUE, 1, 0, 1.0)],
             Material(ICE, LSKY, SKY, NAVY, (WHITE, WHITE, ICE), (2, 3), bottom="spiky", drip=ICE,
                      texture="ice"))
    set_band(L, band_strip(BLUE, 3, 1, bergs, fade=2))
    L.decor["aurora"] = [["aurora-0", "aurora-1"]]
    for i in range(2):
        L.backdrop[f"aurora-{i}"] = plain(BLUE).over(aurora(i))
    L.pieces["icicles"] = icicles()
    return L


def look_storm():
    L = Look("storm", "night storm: slate dark, storm clouds, lightning, steel and beacons", DGREY,
             [gradient(INK, DGREY, 1, 0, 1.0)])
    set_band(L, band_strip(DGREY, 3, 1, storm_clouds, fade=0, seams=False))
    bolt = lightning()
    L.decor["lightning"] = [["lightning-0"], ["lightning-1"]]
    for i in range(2):
        L.backdrop[f"lightning-{i}"] = plain(DGREY).over(bolt.cut(0, i * H))
    L.pieces["lamp-left"] = lamp(2, glass=(PINK, RED))
    L.pieces["lamp-right"] = lamp(13, glass=(PINK, RED))
    L.pieces["mast"] = mast()
    L.pieces["mast-top"] = mast(top=True)
    L.pieces["mast-foot"] = mast(solid=False)
    L.pieces["windsock-right"] = windsock()
    return L


def look_cavern():
    L = Look("cavern", "caverns under a cliff: dark earth, cave stone, stalactites, crystals, torches", DBROWN,
             [plain(DBROWN)],
             Material(STONE_L, STONE, STONE_D, INK, (TAN, BROWN, DBROWN), (1, 3), bottom="spiky",
                      seeds=((3.0, 3.5), (10.0, 2.0), (7.0, 8.0), (14.0, 7.0), (1.0, 10.0)), sy=1.2))
    L.pieces["stalactite"] = stalactite()
    L.pieces["crystals"] = crystals()
    L.pieces["torch"] = torch()
    return L


# ---------------------------------------------------------------- the tile set

TILES = {}  # number -> (name, Pic)
NUM = {}  # name -> number
INDEX = {}  # pixels -> number
BLOCKS = []  # (first, last, look, what) for the numbering table
FILLER = 159  # maps not given hold this tile: the harbour's plain sky


def add(n, name, pic):
    assert n not in TILES, n
    assert 0 <= n < 174, (n, name)
    assert pic.w == W and pic.h == H, name
    for y in range(H):
        for x in range(W):
            c = pic.p[y][x]
            assert c is not None and c != 0 and (1 <= c <= 31 or SOLID <= c <= SOLID + 24), (name, x, y, c)
    key = pic.key()
    assert key not in INDEX, (name, TILES[INDEX[key]][0])
    TILES[n] = (name, pic)
    NUM[name] = n
    INDEX[key] = n


class Numbers:
    def __init__(self):
        self.n = 0

    def take(self):
        if self.n == FILLER:
            self.n += 1
        n = self.n
        self.n += 1
        return n


def compose(fg, back):
    t = back.copy()
    for y in range(fg.h):
        for x in range(fg.w):
            if fg.p[y][x] is not None:
                t.p[y][x] = fg.p[y][x]
    return t


def catalogue():
    """The numbered tiles: shared pieces first, then each look."""
    shared_pieces()
    num = Numbers()

    def block(look, what, names_pics):
        first = None
        for name, pic in names_pics:
            key = pic.key()
            if key in INDEX:  # the same pixels as a tile given before
                NUM[name] = INDEX[key]
                continue
            n = FILLER if name == "harbour/field" else num.take()
            add(n, name, pic)
            first = n if first is None else first
        if first is not None:
            BLOCKS.append((look, what, [NUM[name] for name, _ in names_pics]))

    block("all", "number plates 1 to 6", [(f"plate-{n}", SHARED[f"plate-{n}"]) for n in range(1, 7)])
    block("all", "steel deck: left end, middle, middle with a joint, right end",
          [(k, SHARED[k]) for k in ("deck-left", "deck", "deck-seam", "deck-right")])
    block("all", "lattice tower, two tiles wide: left, right", [(k, SHARED[k]) for k in ("tower-left", "tower-right")])
    block("all", "brick wall: fill, top (coping), top-left, top-right, left, right, bottom, bottom-left, "
                 "bottom-right, lit window", [(k, SHARED[k]) for k in list(WALLS) + ["brick-window"]])
    block("all", "wooden crate, slate roof", [(k, SHARED[k]) for k in ("crate", "roof")])

    for make in (look_harbour, look_crags, look_city, look_jungle, look_ice, look_storm, look_cavern):
        L = make()
        LOOKS[L.name] = L
        F = L.field
        L.backdrop["field"] = plain(F)
        for i, t in enumerate(L.tops):
            L.backdrop[f"top-{i}"] = t
        back = [("field", L.backdrop["field"])] + [(f"top-{i}", t) for i, t in enumerate(L.tops)]
        back += [(k, L.backdrop[k]) for line in L.band for k in line]
        block(L.name, "backdrop: field, top row(s), far band", [(f"{L.name}/{k}", p) for k, p in back])
        decor = [k for k in L.backdrop if k not in dict(back)]
        if decor:
            block(L.name, "decor: " + ", ".join(decor), [(f"{L.name}/{k}", L.backdrop[k]) for k in decor])
        if L.material:
            L.mass = {k: mass_tile(v, L.material) for k, v in MASS.items()}
            block(L.name, "mass: " + ", ".join(MASS),
                  [(f"{L.name}/mass-{k}", compose(p, L.backdrop["field"])) for k, p in L.mass.items()])
        if L.pieces:
            block(L.name, "pieces: " + ", ".join(L.pieces),
                  [(f"{L.name}/{k}", compose(p, L.backdrop["field"])) for k, p in L.pieces.items()])
    return num


# ---------------------------------------------------------------- maps

SOLID_PIECES = ("plate", "deck", "brick", "crate", "roof", "tower")


class Map:
    """A map of one look, in three layers: a backdrop per cell (the look's
    field, its top rows, band and decor), a piece per cell (a shared piece or
    a look piece) and the cells of the look's natural mass. map_files.py fills
    them from a map drawing; `source` and `row_lines` say where it is."""

    def __init__(self, number, look, source="", row_lines=None):
        self.number, self.source = number, source
        self.row_lines = row_lines or [0] * 16
        self.look = LOOKS[look]
        tops = len(self.look.tops)
        self.bg = [[f"top-{r}" if r < tops else "field"] * 20 for r in range(16)]
        self.bg_look = [[self.look.name] * 20 for _ in range(16)]
        self.fg = [[None] * 20 for _ in range(16)]
        self.solid = [[False] * 20 for _ in range(16)]

    # Backdrop.
    def sky(self, r, name, look=None):
        """Backdrop `name` (of this look or another) across row r."""
        for c in range(20):
            self.bg[r][c] = name
            self.bg_look[r][c] = look or self.look.name

    def band(self, r, shift=0):
        """The far band across row r (and the rows below it, for a band of
        more rows)."""
        for j, line in enumerate(self.look.band):
            for c in range(20):
                self.bg[r + j][c] = line[(c + shift) % len(line)]

    def decor(self, name, c, r):
        for j, row in enumerate(self.look.decor[name]):
            for i, part in enumerate(row):
                if 0 <= c + i < 20 and 0 <= r + j < 16:
                    self.bg[r + j][c + i] = part

    # Pieces and mass.
    def put(self, c, r, name):
        self.fg[r][c] = name

    def mass(self, c, r):
        self.solid[r][c] = True

    # Turning it into tiles.
    def joined(self, c, r):
        """Is the cell solid for the mass next to it? The mass goes on past
        the screen's left, right and bottom edges and above its top."""
        r = min(15, max(0, r))
        c = min(19, max(0, c))
        name = self.fg[r][c] or ""
        return self.solid[r][c] or name.split("-")[0] in SOLID_PIECES

    def mass_name(self, c, r):
        o = "".join(s for s, (dc, dr) in zip("TBLR", ((0, -1), (0, 1), (-1, 0), (1, 0)))
                    if not self.joined(c + dc, r + dr))
        for k, v in MASS.items():
            if set(v) == set(o):
                return k
        return None

    def backdrop(self, c, r):
        L = LOOKS[self.bg_look[r][c]]
        return L.backdrop[self.bg[r][c]]

    def cell(self, c, r):
        """The picture of a cell and what it is made of."""
        back = self.backdrop(c, r)
        name = self.fg[r][c]
        if self.solid[r][c] and name is None:
            k = self.mass_name(c, r)
            what = f"mass-{k}" if k else "mass with open sides " + "".join(
                s for s, (dc, dr) in zip("TBLR", ((0, -1), (0, 1), (-1, 0), (1, 0))) if not self.joined(c + dc, r + dr))
            if k is None or self.look.material is None:
                return None, what
            return compose(self.look.mass[k], back), what
        if name is None:
            return back, self.bg[r][c]
        if name in SHARED:
            return SHARED[name], name
        if name in self.look.pieces:
            return compose(self.look.pieces[name], back), name
        return None, name

    def numbers(self):
        """The tile numbers, row by row; MapError names the first cell with no tile."""
        out = []
        for r in range(16):
            row = []
            for c in range(20):
                t, what = self.cell(c, r)
                n = INDEX.get(t.key()) if t is not None else None
                if n is None:
                    raise MapError(f"{self.source}:{self.row_lines[r]}: row {r}, column {c}: no tile for {what} "
                                   f"over {self.bg_look[r][c]}/{self.bg[r][c]}")
                row.append(n)
            out.append(row)
        return out


class MapError(Exception):
    """A map that cannot be made, with the file and line at fault."""


def tilemap_text(m):
    lines = [f"# Generated by tools/generators/art/tiles.py from {m.source}: do not edit; edit the map drawn there.",
             f"# Look: {m.look.name}.", f"map {m.number}"]
    lines += [" ".join(f"{t:3d}" for t in row) for row in m.numbers()]
    return "\n".join(lines) + "\n"


def numbering_text():
    lines = []
    for look, what, nums in BLOCKS:
        ranges = []
        for n in sorted(set(nums)):
            if ranges and ranges[-1][1] == n - 1:
                ranges[-1][1] = n
            else:
                ranges.append([n, n])
        span = ", ".join(f"{a}" if a == b else f"{a}-{b}" for a, b in ranges)
        lines.append(f"  {span:<12} {look}: {what}")
    free = [n for n in range(174) if n not in TILES]
    lines.append(f"  free: {len(free)} ({', '.join(map(str, free))})")
    return "\n".join(lines)


def spr_text():
    out = [
        "# Background tiles 0 to 173, 16x12.",
        "# Lower case letters and digits are free colours, the same letter in upper",
        "# case is that colour solid (128 + c): a=1 b=2 ... x=24 y=25 z=26, 1=27 ... 5=31.",
        "#",
        "# Numbering:",
    ]
    out += ["#" + line for line in numbering_text().split("\n")] + ["#"]
    used = sorted({c for _, t in TILES.values() for row in t.p for c in row})
    out += [f"legend {LETTER[c]} {c}" for c in used]
    for n in sorted(TILES):
        name, t = TILES[n]
        out += ["", f"sprite {n} {W}x{H} {name.replace('/', '-')}"]
        out += ["".join(LETTER[c] for c in row) for row in t.p]
    for n in range(174):
        if n not in TILES:
            out += ["", f"empty {n}"]
    return "\n".join(out) + "\n"
