"""sprites/logo.spr of the generated art: the title logo SKYFARE in three pieces.

215 (77x50) "SK" is drawn at (16,0), 216 (77x50) "RE" at (227,0) and the
middle piece 214 (127x56) "YFA" at (97,0), last. The middle piece is an air
taxi: a rotor on top and a checker band below the letters. "SKY" is sky blue,
"FARE" gold; letters are shaded top to bottom, with a white top edge, a dark
outline and an extruded shadow down and to the right.

The build runs it, through generate.py.
"""

H, STEM, BAR, R = 40, 11, 9, 9  # letter height, vertical and horizontal strokes, corner radius
MID0 = (H - BAR) // 2
MID1 = MID0 + BAR
TOP = 6  # first face row in every piece
OUTLINE = 48

SKY = dict(ramp=[51, 51, 52, 52, 53, 53, 54], top=63, low=54, shadow=55)
GOLD = dict(ramp=[40, 41, 41, 42, 42, 43, 44], top=63, low=45, shadow=46)

LEGEND = [
    (".", 0), ("#", 48), ("W", 63),
    ("a", 51), ("b", 52), ("c", 53), ("d", 54), ("n", 55),
    ("e", 40), ("f", 41), ("g", 42), ("h", 43), ("i", 44), ("j", 45), ("m", 46),
    ("1", 33), ("2", 34), ("3", 35), ("4", 36), ("5", 37), ("6", 38),
]


def rrect(x0, y0, x1, y1, tl=0, tr=0, br=0, bl=0):
    """A rectangle with its own radius at each corner."""
    corners = ((x0 + tl, y0 + tl, tl, -1, -1), (x1 - tr, y0 + tr, tr, 1, -1),
               (x1 - br, y1 - br, br, 1, 1), (x0 + bl, y1 - bl, bl, -1, 1))

    def inside(x, y):
        if not (x0 <= x < x1 and y0 <= y < y1):
            return False
        for cx, cy, r, sx, sy in corners:
            if r > 0 and (x - cx) * sx > 0 and (y - cy) * sy > 0 and (x - cx) ** 2 + (y - cy) ** 2 > r * r:
                return False
        return True
    return inside


def poly(*pts):
    def inside(x, y):
        hit = False
        for i in range(len(pts)):
            (xa, ya), (xb, yb) = pts[i], pts[(i + 1) % len(pts)]
            if (ya > y) != (yb > y) and x < xa + (y - ya) * (xb - xa) / (yb - ya):
                hit = not hit
        return hit
    return inside


def letter(ch, w):
    """The set of face pixels of a letter w wide and H tall."""
    T, t, cx = STEM, BAR, w / 2
    add, cut = [], []
    if ch == "S":
        add = [rrect(0, 0, w, t, tl=R, tr=4), rrect(0, 0, T, MID1, tl=R, bl=R), rrect(0, MID0, w, MID1, tr=R, bl=R),
               rrect(w - T, MID0, w, H, tr=R, br=R), rrect(0, H - t, w, H, bl=4, br=R)]
    elif ch == "K":
        add = [rrect(0, 0, T, H, tl=3, bl=3),
               poly((T - 1, MID0 + 1), (w - 13, 0), (w, 0), (T + 10, MID1 + 1), (T - 1, MID1 + 1)),
               poly((T - 1, MID0), (T + 11, MID0), (w, H), (w - 13, H))]
    elif ch == "Y":
        a, b = cx - T / 2 - 0.5, cx + T / 2 + 0.5
        add = [rrect(a, MID0, b, H, bl=3, br=3),
               poly((0, 0), (13, 0), (b, MID0 + 2), (a, MID1)), poly((w, 0), (w - 13, 0), (a, MID0 + 2), (b, MID1))]
    elif ch == "F":
        add = [rrect(0, 0, T, H, tl=R, bl=3, br=3), rrect(0, 0, w, t, tl=R, tr=3, br=3),
               rrect(0, MID0, w - 5, MID1, tr=3, br=3)]
    elif ch == "A":
        add = [rrect(0, 0, w, H, tl=R + 5, tr=R + 5, bl=3, br=3)]
        cut = [rrect(T, t, w - T, MID0 + 1, tl=4, tr=4), rrect(T, MID1 + 1, w - T, H + 1, tl=2, tr=2)]
    elif ch == "R":
        add = [rrect(0, 0, T, H, tl=3, bl=3, br=3), rrect(0, 0, w, MID1, tl=3, tr=R + 2, br=R),
               poly((T + 1, MID1 - 2), (T + 13, MID1 - 2), (w, H), (w - 12, H))]
        cut = [rrect(T, t, w - T, MID0, tr=3, br=3)]
    elif ch == "E":
        add = [rrect(0, 0, T, H, tl=R, bl=R), rrect(0, 0, w, t, tl=R, tr=3, br=3),
               rrect(0, MID0, w - 4, MID1, tr=3, br=3), rrect(0, H - t, w, H, bl=R, br=3, tr=3)]
    return {(x, y) for y in range(H) for x in range(w)
            if any(f(x + 0.5, y + 0.5) for f in add) and not any(f(x + 0.5, y + 0.5) for f in cut)}


def canvas(w, h):
    return [[0] * w for _ in range(h)]


def put(p, x, y, c):
    if 0 <= y < len(p) and 0 <= x < len(p[0]):
        p[y][x] = c


def paint(p, ch, w, ox, theme):
    face = {(x + ox, y + TOP) for x, y in letter(ch, w)}
    shadow = set()
    for k in (1, 2, 3):
        dx = min(k, 2)
        shadow |= {(x + dx, y + k) for x, y in face}
    shadow -= face
    body = face | shadow
    for x, y in body:
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                if (x + dx, y + dy) not in body:
                    put(p, x + dx, y + dy, OUTLINE)
    for x, y in shadow:
        put(p, x, y, theme["shadow"])
    ramp = theme["ramp"]
    for x, y in face:
        if (x, y - 1) not in face:
            c = theme["top"]
        elif (x - 1, y) not in face:
            c = ramp[0]
        elif (x, y + 1) not in face or (x + 1, y) not in face:
            c = theme["low"]
        else:
            c = ramp[(y - TOP) * len(ramp) // H]
        put(p, x, y, c)


def checker_band(p):
    """The taxi's checker band under the middle letters, slanted at both ends."""
    y0, x0, x1 = 49, 3, 123
    for x in range(x0, x1 + 1):
        p[y0][x] = OUTLINE
    for y in range(y0 + 1, len(p)):
        d = y - y0
        for x in range(x0 + d, x1 - d + 1):
            p[y][x] = 42 if ((x - x0) // 3 + (d - 1) // 3) % 2 == 0 else OUTLINE
        p[y][x0 + d - 1] = OUTLINE
        p[y][x1 - d + 1] = OUTLINE


def rotor(p):
    """A spinning rotor over the F: a blurred blade, hub and mast."""
    cx = 62
    for x in range(2, 123):
        d = abs(x - cx)
        p[2][x] = 38 if d < 24 else 37 if d < 44 else 36 if d < 56 else 35
        if d < 50:
            p[1][x] = 36 if d < 30 else 35
            p[3][x] = 35 if d < 30 else 34
        if d < 26:
            p[0][x] = 34
    for x in range(cx - 3, cx + 4):
        for y in range(1, 5):
            p[y][x] = 33
    for x in range(cx - 2, cx + 3):
        for y in range(1, 4):
            p[y][x] = 36
    p[1][cx - 1] = p[1][cx] = 38
    p[2][cx - 1] = 37
    for y in (4, 5):
        for x in range(cx - 1, cx + 2):
            p[y][x] = 35 if x == cx else 33


def sparkle(p, cx, cy):
    for d, c in ((0, 63), (1, 51), (2, 38), (3, 36)):
        for dx, dy in ((d, 0), (-d, 0), (0, d), (0, -d)):
            put(p, cx + dx, cy + dy, c)


def pieces():
    left, middle, right = canvas(77, 50), canvas(127, 56), canvas(77, 50)
    checker_band(middle)
    rotor(middle)
    paint(left, "S", 32, 2, SKY)
    paint(left, "K", 32, 41, SKY)
    paint(middle, "Y", 35, 2, SKY)
    paint(middle, "F", 35, 45, GOLD)
    paint(middle, "A", 35, 88, GOLD)
    paint(right, "R", 32, 2, GOLD)
    paint(right, "E", 32, 41, GOLD)
    sparkle(left, 5, 7)
    sparkle(middle, 121, 10)
    sparkle(right, 71, 8)
    return left, middle, right


def text():
    chars = {n: c for c, n in LEGEND}
    left, middle, right = pieces()
    out = [
        "# The title logo SKYFARE: 215 left \"SK\" at (16,0), 216 right \"RE\" at (227,0),",
        "# 214 middle \"YFA\" at (97,0), a cab with rotor and checker band.",
        "# # outline, W white; a-d sky blues, n navy shadow;",
        "# e-j cream to red, m maroon shadow; 1-6 rotor greys.",
    ]
    out += [f"legend {c} {n}" for c, n in LEGEND]
    for n, name, p in ((214, "logo-middle", middle), (215, "logo-left", left), (216, "logo-right", right)):
        out += ["", f"sprite {n} {len(p[0])}x{len(p)} {name}"]
        out += ["".join(chars[c] for c in row) for row in p]
    return "\n".join(out) + "\n"
