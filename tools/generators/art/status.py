"""sprites/status.spr of the generated art: the status strip at the bottom of the play
screen (rows 193 to 199) and the pieces drawn on it.

The strip is a steel panel with black wells where the values go: lives, the
fuel gauge, score, routes left, the cab's destination sign and cargo window,
the fare meter and the multiplier. Each value has a small label before it.
Digits (204 to 213) are opaque, on the wells' black (colour 128 = black).

The build runs it, through generate.py.
"""

W, H = 320, 7
BLACK = 128  # solid black: wells and digit backgrounds (0 is left for the fuel bar)

LEGEND = [
    (".", 0), ("_", 128),
    ("0", 32), ("1", 33), ("2", 34), ("3", 35), ("4", 36), ("5", 37), ("6", 38),
    ("a", 39), ("e", 40), ("f", 41), ("g", 42), ("h", 43), ("i", 44), ("j", 45), ("m", 46), ("#", 48),
    ("D", 49), ("G", 50), ("b", 52), ("c", 53), ("d", 54), ("l", 61), ("r", 62), ("W", 63),
    ("w", 1), ("z", 2), ("x", 3), ("v", 4), ("k", 5), ("T", 6), ("t", 7), ("K", 8),
    ("n", 10), ("N", 11), ("Y", 15), ("y", 16), ("o", 17), ("R", 18), ("q", 19),
    ("u", 23), ("U", 24), ("s", 25), ("S", 26), ("P", 28), ("p", 29), ("V", 30),
]
CODE = {c: n for c, n in LEGEND}
CODE[" "] = None  # in drawings below: leave the pixel as it is

# Small digits, 5x5 in a 6x5 cell (the last column is spacing).
DIGITS = [
    [".###.", "##.##", "##.##", "##.##", ".###."],
    [".##..", "###..", ".##..", ".##..", "####."],
    ["####.", "...##", ".###.", "##...", "#####"],
    ["####.", "...##", ".###.", "...##", "####."],
    ["##.##", "##.##", "#####", "...##", "...##"],
    ["#####", "##...", "####.", "...##", "####."],
    [".###.", "##...", "####.", "##.##", ".###."],
    ["#####", "...##", "..##.", ".##..", ".##.."],
    [".###.", "##.##", ".###.", "##.##", ".###."],
    [".###.", "##.##", ".####", "...##", ".###."],
]
DIGIT_ROWS = [41, 41, 39, 39, 42]  # light top, amber, gold bottom

# Labels, drawn with the legend characters (space = keep the panel).
CAB_YELLOW = [
    "  56666665  ",
    "   #ffbb#   ",
    " #gggggggg# ",
    "#ghhhhhhhhg#",
    "  #  ##  #  ",
]
CAB_RED = [row.replace("f", "r").replace("g", "R").replace("h", "q") for row in CAB_YELLOW]
FUEL_DROP = [
    "  G  ",
    " GGG ",
    "GGGWG",
    "GGGGG",
    " DDD ",
]
COIN = [
    " ggg ",
    "gfeeg",
    "gfhgh",
    "ggghh",
    " hhh ",
]
FLAG = [
    "5RRRR",
    "5RWR ",
    "5RRRR",
    "5    ",
    "5    ",
]
DOLLAR = [  # all seven rows, so it does not read as a digit
    " f ",
    "fff",
    "f  ",
    "fff",
    "  f",
    "fff",
    " f ",
]
TIMES = [
    "f  f",
    " ff ",
    " ff ",
    "f  f",
]


def panel():
    """The bare steel panel: light top edge, dark bottom edge, grooves and rivets."""
    rows = [37, 35, 34, 34, 34, 33, 32]
    p = [[rows[y]] * W for y in range(H)]
    for x in (3, W - 4):
        rivet(p, x)
    return p


def rivet(p, x):
    p[2][x], p[3][x], p[2][x + 1], p[3][x + 1] = 38, 36, 36, 32


def grooves(p, x0, x1):
    for x in range(x0, x1, 3):
        for y in (2, 3, 4):
            p[y][x] = 32
            p[y][x + 1] = 36 if y == 4 else 35


def well(p, x0, x1):
    """A sunken black well over columns x0..x1, rows 1 to 5."""
    for x in range(x0, x1 + 1):
        for y in range(1, 6):
            p[y][x] = BLACK
        p[0][x] = 32
        p[6][x] = 36
    for y in range(1, 6):
        p[y][x0 - 1] = 32
        p[y][x1 + 1] = 36


def digits_well(p, x, n):
    well(p, x - 1, x + 6 * n - 1)


def fuel_gauge(p):
    """The well of the fuel bar: x 64 to 95, rows 2 to 4 in colour 0, with ticks."""
    well(p, 63, 96)
    for x in range(64, 96):
        for y in (2, 3, 4):
            p[y][x] = 0
    for x in (64, 72, 80, 88, 95):
        p[1][x] = 33
        p[5][x] = 33


def stamp(p, drawing, x, y):
    for dy, row in enumerate(drawing):
        for dx, ch in enumerate(row):
            c = CODE[ch]
            if c is not None:
                p[y + dy][x + dx] = c


def one_player():
    p = panel()
    stamp(p, CAB_YELLOW, 18, 1)
    digits_well(p, 33, 2)
    grooves(p, 47, 53)
    stamp(p, FUEL_DROP, 56, 1)
    fuel_gauge(p)
    grooves(p, 99, 107)
    stamp(p, COIN, 110, 1)
    digits_well(p, 118, 6)
    grooves(p, 157, 166)
    stamp(p, FLAG, 169, 1)
    digits_well(p, 177, 2)
    grooves(p, 191, 205)
    well(p, 208, 239)
    digits_well(p, 244, 4)
    for y in range(7):
        p[y][240:243] = [34] * 3 if 0 < y < 6 else p[y][240:243]
    stamp(p, DOLLAR, 240, 0)
    grooves(p, 270, 282)
    stamp(p, TIMES, 284, 2)
    digits_well(p, 290, 2)
    grooves(p, 305, 314)
    return p


def team():
    p = panel()
    stamp(p, CAB_YELLOW, 5, 1)
    stamp(p, CAB_RED, 18, 1)
    digits_well(p, 33, 2)
    grooves(p, 47, 53)
    stamp(p, FUEL_DROP, 56, 1)
    fuel_gauge(p)
    grooves(p, 99, 103)
    stamp(p, COIN, 106, 1)
    digits_well(p, 114, 6)
    stamp(p, FLAG, 161, 1)
    digits_well(p, 169, 2)
    grooves(p, 184, 196)
    well(p, 199, 230)
    digits_well(p, 232, 4)
    well(p, 258, 289)
    stamp(p, TIMES, 298, 2)
    digits_well(p, 305, 2)
    return p


# Cargo windows and destination signs, 16x7.
def window(player):
    p = [[BLACK] * 16 for _ in range(H)]
    for y in range(H):
        p[y][0] = 32
        p[y][15] = 36
    mark = (42, 43) if player == 1 else (62, 45)
    p[0][1], p[0][2], p[1][1] = mark[0], mark[0], mark[1]
    return p


FIGURES = [
    [  # nothing aboard: an empty seat
        "         ",
        "    11   ",
        "    11   ",
        "    11   ",
        "  1111   ",
        "  1  1   ",
        "         ",
    ],
    [  # man: brown hair, blue suit, briefcase
        "   NnN   ",
        "   sss   ",
        "  uuuuu  ",
        " suuuuus ",
        "   UUU nn",
        "   U U nn",
        "   k k   ",
    ],
    [  # girl: blonde pigtails, pink dress
        "  yYYYy  ",
        " y sss y ",
        "   ppp   ",
        "  spppps ",
        "  ppppp  ",
        "   s s   ",
        "   k k   ",
    ],
    [  # granny: white bun, purple dress, walking stick
        "   ww    ",
        "  zzzz   ",
        "  ssss   ",
        " PPPPs n ",
        " PPPPP n ",
        " VPPPV n ",
        "  k k  n ",
    ],
    [  # the stone
        "         ",
        "   TTTt  ",
        "  TTttttK",
        " TtttttKK",
        " tttttKKK",
        "  KKKKKK ",
        "         ",
    ],
]


def cargo(player, kind):
    p = window(player)
    stamp(p, FIGURES[kind], 4, 0)
    return p


SIGN = [
    "  oooooooooo   ",
    " oooooooooooo  ",
    " ooooooooooooo ",
    " oooooooooooooo",
    " ooooooooooooo ",
    " oooooooooooo  ",
    "  oooooooooo   ",
]
STONE_MARK = [".#.#.", "#####", ".###.", "#####", ".#.#."]


def destination(player, label):
    p = window(player)
    if label == 0:
        for x in range(3, 12):
            p[3][x] = 33
        return p
    light, face, low, ink = (41, 42, 43, 48) if player == 1 else (62, 45, 46, 63)
    sign = SIGN if player == 1 else [(row + " ")[::-1] for row in SIGN]  # pointing at the cargo window
    for y, row in enumerate(sign):
        for x, ch in enumerate(row):
            if ch == "o":
                p[y][x] = light if y <= 1 else low if y >= 5 else face
    glyph = DIGITS[label] if label <= 6 else STONE_MARK
    for y, row in enumerate(glyph):
        for x, ch in enumerate(row):
            if ch == "#":
                p[1 + y][(5 if player == 1 else 6) + x] = ink
    return p


def digit(n):
    p = [[BLACK] * 6 for _ in range(5)]
    for y, row in enumerate(DIGITS[n]):
        for x, ch in enumerate(row):
            if ch == "#":
                p[y][x] = DIGIT_ROWS[y]
    return p


def sprites():
    out = []
    one, both = one_player(), team()
    out.append((174, "one-player-left", [r[:255] for r in one]))
    out.append((175, "one-player-right", [r[255:] for r in one]))
    out.append((176, "team-left", [r[:255] for r in both]))
    out.append((177, "team-right", [r[255:] for r in both]))
    names = ["empty", "man", "girl", "granny", "stone"]
    for k in range(5):
        out.append((178 + k, "p1-cargo-" + names[k], cargo(1, k)))
    for k in range(8):
        out.append((183 + k, "p1-destination-" + str(k), destination(1, k)))
    for k in range(5):
        out.append((191 + k, "p2-cargo-" + names[k], cargo(2, k)))
    for k in range(8):
        out.append((196 + k, "p2-destination-" + str(k), destination(2, k)))
    for n in range(10):
        out.append((204 + n, "digit-" + str(n), digit(n)))
    return out


def text():
    chars = {n: c for c, n in LEGEND}
    out = [
        "# The status strip: bars (one player 174+175, team 176+177), cargo windows and",
        "# destination signs (178-203), small digits (204-213).",
        "# _ black well (128), . colour 0 (the fuel well),",
        "# 0-6 panel steel dark to light, a/e-h digit and gold, G fuel.",
    ]
    out += [f"legend {c} {n}" for c, n in LEGEND]
    for n, name, p in sprites():
        out += ["", f"sprite {n} {len(p[0])}x{len(p)} {name}"]
        out += ["".join(chars[c] for c in row) for row in p]
    return "\n".join(out) + "\n"
