"""sprites/creatures.spr of the generated art: the tree (230 to 232), the bird (234 to
257) and the dino (275 to 284).

The tree (32x24, hot_x 16, height 24) has a face on its trunk and blinks; 232
is its face when a stone hits it, without fruit (also when it is bare). The
bird (32x18) is a fierce gull crossing the screen: twelve frames of two wing
beats and a glide with a cry, flying left; the right-hand frames are mirrors.
The dino (32x22, hot_x 16, height 22) sits facing left: three frames breathing
in, seven blowing out.

The build runs it, through generate.py.
"""
from pixels import Sheet, art, blank, outline, put, stamp

# ---------------------------------------------------------------- tree


def disc(p, cx, cy, r, ch):
    for y in range(len(p)):
        for x in range(len(p[0])):
            if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                p[y][x] = ch


CANOPY = [(9, 6, 5), (16, 6, 5.5), (23, 6, 5), (5, 10, 4), (27, 10, 4), (16, 9, 6), (10, 10, 4.5), (22, 10, 4.5)]


def canopy(dx=0, dy=0):
    """Leaves: lit from the top left, darker below and to the right."""
    p = blank(32, 24)
    mask = blank(32, 24)
    for cx, cy, r in CANOPY:
        disc(mask, cx + dx, cy + dy, r + 0.4, "#")
    for y in range(24):
        for x in range(32):
            if mask[y][x] != "#":
                continue
            best = None
            for cx, cy, r in CANOPY:
                d = ((x - cx - dx) ** 2 + (y - cy - dy) ** 2) ** 0.5 / (r + 0.4)
                if d <= 1 and (best is None or cy > best[1]):
                    best = (cx + dx, cy + dy, r, d)
            cx, cy, r, d = best
            lx, ly = (x - cx) / r, (y - cy) / r
            light = -0.6 * lx - 0.8 * ly
            ch = "l" if light > 0.6 and d > 0.55 else "G" if light > 0.1 else "g" if light > -0.5 else "d"
            p[y][x] = ch
    return p


TRUNK = art("""
...........nbnnnnN..............
...........nbnnnnN..............
...........nbnnnnnN.............
..........nbnnnnnnN.............
..........nbnnnnnnN.............
..........nbnnnnnnN.............
..........nbnnnnnnN.............
.........nnbnnnnnnNN............
........nnbnnnnnnnnNN...........
......nnnbbnnnNnnnnnNNN.........
""")

FRUIT_SPOTS = [(8, 5), (19, 3), (24, 8), (13, 10), (4, 10), (27, 12)]


def tree(face):
    p = blank(32, 24)
    stamp(p, TRUNK, 0, 14)
    stamp(p, [list("...........nbnnnnN..............")] * 2, 0, 12)
    c = canopy() if face != "hit" else canopy(1, -1)
    stamp(p, c, 0, 0)
    if face != "hit":
        for x, y in FRUIT_SPOTS:
            stamp(p, [["R", "R"], ["R", "r"]], x, y)
            put(p, x, y, "w")
    else:
        for x, y in ((4, 16), (27, 17), (29, 9)):
            put(p, x, y, "G")
    eyes = {
        "open": ["wk", "ww"],
        "blink": ["..", "kk"],
        "hit": ["k.", ".k"],
    }[face]
    for ex, flip in ((12, False), (16, True)):
        for r, row in enumerate(eyes):
            for dx, ch in enumerate(row[::-1] if flip else row):
                if ch != ".":
                    put(p, ex + dx, 16 + r, ch)
                else:
                    put(p, ex + dx, 16 + r, "n")
    if face == "hit":
        stamp(p, art("NN\nkk"), 14, 19)
    else:
        stamp(p, art("N..N\n.NN."), 13, 19)
    return outline(p)


# ---------------------------------------------------------------- bird
# A gull with an angry eye, flying left, 32x18: the body (rows 7 to 15, so the
# touch box round its middle fits) and the near wing drawn over it in five
# positions, the far wing behind when the near one is down.


def sparse(s, w=32, h=18):
    """A layer from lines 'ROW:pixels from column 0'."""
    p = blank(w, h)
    for line in s.strip("\n").split("\n"):
        r, content = line.split(":", 1)
        for x, ch in enumerate(content):
            if ch != "." and x < w:
                p[int(r)][x] = ch
    return p


BIRD_BODY = sparse("""
7:.....zwww
8:...kkkwwww
9:..yyykRwwwwwxxxxxxx
10:yyoooyzwwwwwwxxxxxxxxxxzww
11:.yy..wwwwwwwwwwwxxxxxxzwwwwzz
12:......wwwwwwwwwwwwwwwzzwwwz
13:........zwwwwwwwwwwwwzz
14:...........zzzzzzzzz
15:..............ooo
""")
BIRD_CRY = sparse("""
7:.....zwww
8:...kkkwwww
9:yyyykRwwwwwxxxxxxx
10:..rrryzwwwwwxxxxxxxxxxzww
11:yyo..wwwwwwwwwwwxxxxxxzwwwwzz
12:......wwwwwwwwwwwwwwwzzwwwz
13:........zwwwwwwwwwwwwzz
14:...........zzzzzzzzz
15:..............ooo
""")

# Near wing positions: up, half up, level, half down, down.
NEAR = {
"U": """
0:.........................k
1:........................kvk
2:.......................kvvk
3:.....................kkxvk
4:...................kkzxxk
5:.................kkzzxxk
6:...............kkzzxxxk
7:..............kzzxxxxk
8:.............kzxxxxxk
9:............kzxxxxk
""",
"UM": """
2:...........................kk
3:.........................kkvvk
4:......................kkkxxvk
5:...................kkkzzxxvk
6:................kkkzzzxxxxk
7:..............kkzzzxxxxxk
8:.............kzzxxxxxxk
9:............kzxxxxxkk
""",
"M": """
7:.............kkkkkk
8:............kzzzzzzkkkkkk
9:...........kzzxxxxxxxxxvvkk
10:............kkxxxxxxxxvvvvkk
11:..............kkkkxxxxkkkk
12:..................kkkk
""",
"DM": """
8:.............kkkkkk
9:............kzzzzzzkk
10:...........kzxxxxxxxxkk
11:............kkxxxxxxxxxkk
12:..............kkxxxxxxxvvk
13:................kkkxxxxvvkk
14:...................kkkvvk
15:......................kk
""",
"D": """
8:.............kkkkkk
9:............kzzzzzzk
10:...........kzxxxxxxk
11:............kzxxxxxxk
12:.............kzxxxxxxk
13:..............kxxxxxxk
14:...............kxxxxvk
15:................kxxvvk
16:.................kvvk
17:..................kk
""",
}
FAR = {
"D": """
5:................kk
6:...............kvvk
7:..............kvvvk
8:..............kvvk
""",
"DM": """
6:.................kkk
7:...............kkvvvk
8:..............kvvvvk
""",
}


def bird(pose, cry=False):
    body = BIRD_CRY if cry else BIRD_BODY
    p = blank(32, 18)
    if pose in FAR:
        stamp(p, sparse(FAR[pose]), 0, 0)
    stamp(p, body, 0, 0)
    p = outline(p)
    stamp(p, sparse(NEAR[pose]), 0, 0)
    return p


# Two wing beats; it cries during the second.
BIRD_FRAMES = [("U", 0), ("UM", 0), ("M", 0), ("DM", 0), ("D", 0), ("M", 0),
               ("U", 1), ("UM", 1), ("M", 1), ("DM", 0), ("D", 0), ("M", 0)]

# ---------------------------------------------------------------- dino
# A round green dino sitting on the right, facing left. Breathing in (275 to
# 277) it swells and sucks air in; blowing (278 to 284) it purses its lips and
# a puff of air leaves to the left and thins out. 275 is also its stunned look.


def inside(x, y, cx, cy, rx, ry):
    return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def shade_blobs(p, blobs, ramp="lGgd"):
    """Fills ellipses (cx, cy, rx, ry), later ones in front, lit from the top left."""
    for y in range(len(p)):
        for x in range(len(p[0])):
            best = None
            for b in blobs:
                if inside(x + 0.5, y + 0.5, *b):
                    best = b
            if best:
                cx, cy, rx, ry = best
                lx, ly = (x + 0.5 - cx) / rx, (y + 0.5 - cy) / ry
                d = (lx * lx + ly * ly) ** 0.5
                light = -0.6 * lx - 0.8 * ly
                p[y][x] = (ramp[0] if light > 0.55 and d > 0.5 else ramp[1] if light > -0.05
                           else ramp[2] if light > -0.6 else ramp[3])


# The air in front of its mouth, by frame.
AIR = {
    1: """
.c......
...c....
c....c..
...c....
.c......
""",
    3: """
....ic..
...iwwi.
..iwwwwi
...iwwi.
....ic..
""",
    4: """
..ic....
.iwwi.i.
iwwwwiwi
.iwwi.i.
..ic....
""",
    5: """
ic......
wwi..i..
wwwi.iwi
wwi..i..
ic......
""",
    6: """
i.......
wi...i..
ww...iwi
wi...i..
i.......
""",
    7: """
........
.....i..
i....i.i
.....i..
........
""",
    8: """
........
........
......i.
........
........
""",
}
PUFF = [0, 1, 2, 2, 2, 1, 1, 1, 0, 0]  # how swollen it is


def dino(k):
    """Frame k (0 to 9) of a breath."""
    puff = PUFF[k]
    p = blank(32, 22)
    shade_blobs(p, [(28, 18, 3.5, 2.5)])  # tail
    shade_blobs(p, [(16.5, 20, 3.5, 2), (25, 20, 3.5, 2)])  # feet
    body = [(22, 13.5, 8.5 + puff * 0.6, 7.5 + puff * 0.4), (16, 8, 6 + puff * 0.5, 5.5 + puff * 0.4), (11, 9.5, 4, 3)]
    shade_blobs(p, body)
    bx, by, brx, bry = 19, 15.5, 5 + puff * 0.6, 5 + puff * 0.2
    for y in range(22):
        for x in range(32):
            if p[y][x] != "." and inside(x + 0.5, y + 0.5, bx, by, brx, bry):
                q = ((x + 0.5 - bx + 1.5) / brx) ** 2 + ((y + 0.5 - by + 1.5) / bry) ** 2
                p[y][x] = "Y" if q < 0.9 else "y"
    for sx, sy in ((19, 2), (24, 5), (28, 8)):
        stamp(p, art("o.\noo"), sx, sy - 1 - (puff > 1))
    ey = 5
    if k in (2, 3):
        stamp(p, art("k.k\n.k."), 13, ey + 1)
    else:
        stamp(p, art("www\nwkk\nwkk"), 13, ey)
    put(p, 13, 10, "p")  # blush
    put(p, 14, 10, "p")
    if k == 1:
        stamp(p, art("kk\nrr\nkk"), 7, 9)
    elif 3 <= k <= 7:
        stamp(p, art("pp\npr\npp"), 7, 9)
    else:
        stamp(p, art("kkk"), 8, 11)
    stamp(p, art("gg\n.g"), 13, 14)
    p = outline(p)
    if k in AIR:
        stamp(p, art(AIR[k]), 0, 8)
    return p


def build():
    sh = Sheet()
    sh.add(230, "tree", tree("open"))
    sh.add(231, "tree-blink", tree("blink"))
    sh.add(232, "tree-hit", tree("hit"))
    for i, (pose, cry) in enumerate(BIRD_FRAMES):
        sh.add(234 + i, f"bird-left-{i}", bird(pose, cry))
    for i in range(12):
        sh.mirror(246 + i, 234 + i)
    for k in range(10):
        sh.add(275 + k, f"dino-{k}", dino(k))
    return sh


HEADER = """# The tree, the bird and the dino."""


def text():
    return build().text(HEADER)
