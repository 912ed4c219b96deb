"""sprites/figures.spr of the generated art: the passengers (man, granny, girl, on land
and in the water), the speech bubbles, the fruit, the multiplier token and the
stone.

Every figure keeps to colours 1 to 31 (it may be drawn under water) and gets a
dark outline. Sizes follow the kinds' reference points: a land figure is as
tall as its kind's height and stands on its bottom row; its reference column
(hot_x) is the middle of its body. Swimmers show their kind's height in rows
above the water line (the row after that is hidden by the waves); the rest of
them is under water.

The build runs it, through generate.py.
"""
from pixels import Sheet, art, blank, copy, frames, outline, put, stamp

# ---------------------------------------------------------------- man 16x10
# Blue jacket, red tie, grey trousers, brown briefcase. hot_x 8, height 10.

MAN_FRONT = art("""
................
......NNNN......
......ssss......
......SssS......
.....uwRwuu.....
.....uuRuuu.....
.....suRuus.....
......xxxx.nnn..
......x..x.nnn..
.....kk..kk.....
""")

# Tapping a foot while he waits.
MAN_TAP = art("""
................
......NNNN......
......ssss......
......SssS......
.....uwRwuu.....
.....uuRuuu.....
.....suRuus.....
......xxxx.nnn..
......x..xknnn..
.....kk...k.....
""")

# Waving his free arm.
MAN_WAVE = frames("""
.s..............|..s.............|...s............
.uu...NNNN......|..u...NNNN......|...u..NNNN......
..uu..ssss......|..u...ssss......|...u..ssss......
...u..SssS......|..uu..SssS......|...u..SssS......
....uuwRwuu.....|...uuuwRwuu.....|...uuuwRwuu.....
.....uuRuuu.....|.....uuRuuu.....|.....uuRuuu.....
.....uuRuus.....|.....uuRuus.....|.....uuRuus.....
......xxxx.nnn..|......xxxx.nnn..|......xxxx.nnn..
......x..x.nnn..|......x..x.nnn..|......x..x.nnn..
.....kk..kk.....|.....kk..kk.....|.....kk..kk.....
""", 16, 10)

# Walking right: the legs (rows 7 to 9), the near arm swinging and the
# briefcase in the far hand, behind the legs, swinging the other way.
MAN_TOP = art("""
................
......NNNN......
......NNsss.....
.......sSs......
.......uuw......
.......uuR......
.......uuu......
""")
WALK_LEGS = frames("""
.......xxx......|.......xxx......|.......xx.......|.......xx.......|.......xxx......|.......xxx......|.......xx.......|.......xx.......|.......xxx......
......x...x.....|.......x.x......|......kkx.......|.......x.kk.....|......x...x.....|.......x.x......|......kkx.......|.......x.kk.....|......x...x.....
.....kk...kk....|......kk.kk.....|........kk......|.......kk.......|.....kk...kk....|......kk.kk.....|........kk......|.......kk.......|.....kk...kk....
""", 16, 3)
WALK_HAND = [6, 6, 7, 9, 10, 10, 9, 7, 6]  # near hand column, row 6
WALK_CASE = [9, 9, 8, 7, 6, 6, 7, 8, 9]  # briefcase's left column, rows 7 and 8


def man_walk(k):
    p = blank(16, 10)
    stamp(p, art("nnn\nnnn"), WALK_CASE[k], 7)
    stamp(p, MAN_TOP, 0, 0)
    h = WALK_HAND[k]
    if h < 7:
        put(p, 6, 5, "u")
    if h > 9:
        put(p, 9, 5, "u")
    put(p, h, 6, "s")
    stamp(p, WALK_LEGS[k], 0, 7)
    return outline(p, open_below=7)


def man_land():
    out = {}
    out["front"] = outline(MAN_FRONT, open_below=7)
    out["tap"] = outline(MAN_TAP, open_below=7)
    out["wave"] = [outline(p, open_below=7) for p in MAN_WAVE]
    out["walk"] = [man_walk(k) for k in range(9)]
    return out


# Man in the water: calling for help with both arms up (also his fall and his
# sinking), and swimming right, head up, crawling. Rows 0 to 2 are above the
# water line; row 3 is under the waves.
MAN_HELP = frames("""
..s..NNNN.......|.......NNNN..s..
..u.NNNNNN...s..|..s...NNNNNN.u..
..u..ssss...u...|...u...ssss..u..
...u.SssS..u....|....u..SssS.u...
....uuwRwuu.....|.....uuwRwuu....
.....uuRuuu.....|.....uuuRuu.....
.....uuRuuu.....|.....uuuRuu.....
......xxxx......|......xxxx......
.....x....x.....|.......x..x.....
....kk.....kk...|......kk..kk....
""", 16, 10)

MAN_SWIM = frames("""
........NNNN....|........NNNN....|........NNNN....|.....s..NNNN....|.....u.sNNNN....|........NNNNss..|........NNNN.us.|........NNNN....|........NNNN....
.......NNsss.ii.|.......NNsss..i.|.......NNsss....|.....u.NNsss....|......uNNsss....|.......NNsss.u..|.......NNsss....|.......NNsss.su.|.......NNsss..i.
........sSs.usi.|........sSs.iwi.|........sSs..i..|.....iu.sSs.....|......i.sSs.....|........sSs.....|........sSs.....|........sSs.iui.|........sSs.iwi.
....uuuuuuu.u...|....uuuuuuu.....|....uuuuuuu.....|....uuuuuuu.....|....uuuuuuu.....|....uuuuuuu.....|....uuuuuuu.....|....uuuuuuu.u...|....uuuuuuu.....
...xuuuuuuu.....|..xxuuuuuuu.....|.xxxuuuuuuu.....|xx.xuuuuuuu.....|k..xuuuuuuu.....|...xuuuuuuu.....|...xuuuuuuu.....|..xxuuuuuuu.....|.xxxuuuuuuu.....
.xx.............|k...............|................|................|................|..x.............|.xx.............|k...............|................
k...............|................|................|................|................|.k..............|k...............|................|................
................|................|................|................|................|................|................|................|................
................|................|................|................|................|................|................|................|................
................|................|................|................|................|................|................|................|................
""", 16, 10)


# ---------------------------------------------------------------- girl 12x14
# Blonde pigtails, pink dress. hot_x 6, height 14: the figure is 10 rows, the
# rows above leave room for her raised hand.

GIRL_STAND = frames("""
............|............|..........s.
............|............|.........sp.
............|.........s..|.........p..
............|.........p..|.........p..
....yyyy....|....yyyy.p..|....yyyy.p..
..yyYYYYyy..|..yyYYYYyyp.|..yyYYYYyyp.
.yy.ssss.yy.|.yy.ssss.yy.|.yy.ssss.yy.
.y..sSSs..y.|.y..sSSs..y.|.y..sSSs..y.
....pwwp....|....pwwp....|....pwwp....
...pppppp...|...ppppppp..|...ppppppp..
...spppps...|...sppppp...|...sppppp...
..pppppppp..|..pppppppp..|..pppppppp..
....s..s....|....s..s....|....s..s....
...kk..kk...|...kk..kk...|...kk..kk...
""", 12, 14)

# Walking right with a little skip: the top half, the legs, the hand.
GIRL_TOP = art("""
....yyyy....
...yyYYYy...
.yyyYssss...
.yy..sSs....
.y..ppwp....
....pppp....
...pppppp...
..pppppppp..
""")
GIRL_LEGS = frames("""
...s...s....|....s.s.....|.....ss.....|....s.s.....
..kk...kk...|...kk.kk....|....kkk.....|...kk.kk....
""", 12, 2)
GIRL_STEP = [0, 1, 2, 3, 0, 1, 2, 3, 0]
GIRL_UP = [0, 0, 1, 0, 0, 0, 1, 0, 0]
GIRL_HAND = [3, 4, 7, 8, 8, 7, 4, 3, 3]


def girl_walk(k):
    p = blank(12, 14)
    u = GIRL_UP[k]
    stamp(p, GIRL_TOP, 0, 4 - u)
    stamp(p, GIRL_LEGS[GIRL_STEP[k]], 0, 12 - u)
    put(p, GIRL_HAND[k], 9 - u, "s")
    return outline(p, open_below=12 - u)


# In the water, 16x12 (hot_x 8, height 3): falling with her arms up (also
# sinking), treading water and waving, swimming right with her head up.
GIRL_PLUNGE = frames("""
....s......s....|.....s....s.....|....s........s..
....p.yyyy.p....|....p.yyyy.p....|....p..yyyy..p..
...yp.YYYY.py...|...ypyYYYYypy...|...ypy.YYYY.ypy.
...yypssssp.y...|...y.pssssp.y...|...y..pssssp..y.
......sSSs......|......sSSs......|.......sSSs.....
......pwwp......|......pwwp......|.......pwwp.....
.....pppppp.....|.....pppppp.....|......pppppp....
....pppppppp....|....pppppppp....|.....pppppppp...
.....pppppp.....|.....pppppp.....|......pppppp....
......s..s......|.....s....s.....|.......s..s.....
......s..s......|.....s....s.....|......s....s....
.....kk..kk.....|....kk....kk....|......k....k....
""", 16, 12)

GIRL_FLOAT = frames("""
......yyyy...s..|......yyyy......|......yyyy......
..yyyyssssyy.p..|..yyyyssssyy..sp|..yyyyssssyy....
.y...sSSSSs.yp..|.y...sSSSSs.y.p.|.y...sSSSSs.yi..
.....psSSsp.....|.....psSSsp.....|.....psSSsp.i...
......pwwp......|......pwwp......|......pwwp......
.....pppppp.....|.....pppppp.....|.....pppppp.....
....pppppppp....|....pppppppp....|....pppppppp....
.....pppppp.....|.....pppppp.....|.....pppppp.....
......s..s......|.....s...s......|......s..s......
.....kk..kk.....|....kk...kk.....|.....kk..kk.....
................|................|................
................|................|................
""", 16, 12)

GIRL_SWIM = frames("""
.......yyyy.....|.......yyyy.....|.......yyyy.....|.......yyyy.....|.......yyyy.....|.......yyyy.....|.......yyyy.....|.......yyyy.....|.......yyyy.....
...yyyyyssss.s..|...yyyyyssss..s.|...yyyyysssss...|...yyyyyssss.i..|...yyyyyssss.iw.|...yyyyyssss.s..|...yyyyyssss..s.|...yyyyysssss...|...yyyyyssss.i..
..y....ySSSs.p..|..y....ySSSs.p..|..y....ySSSsp...|..y....ySSSs.s..|..y....ySSSs..s.|..y....ySSSs.p..|..y....ySSSs.p..|..y....ySSSsp...|..y....ySSSs.s..
.......psSsp.p..|.......psSsp.p..|.......psSsps...|.......psSsp.s..|.......psSsp..s.|.......psSsp.p..|.......psSsp.p..|.......psSsps...|.......psSsp.s..
.....pppppppp...|.....pppppppp...|.....pppppppp...|.....pppppppp...|.....pppppppp...|.....pppppppp...|.....pppppppp...|.....pppppppp...|.....pppppppp...
...pppppppppp...|...pppppppppp...|...pppppppppp...|...pppppppppp...|...pppppppppp...|...pppppppppp...|...pppppppppp...|...pppppppppp...|...pppppppppp...
.ss.ppppppp.....|s...ppppppp.....|....ppppppp.....|.s..ppppppp.....|ss..ppppppp.....|.ss.ppppppp.....|s...ppppppp.....|....ppppppp.....|.s..ppppppp.....
k...............|.k..............|kss.............|k...............|................|k...............|.k..............|kss.............|k...............
................|................|k...............|................|................|................|................|k...............|................
................|................|................|................|................|................|................|................|................
................|................|................|................|................|................|................|................|................
................|................|................|................|................|................|................|................|................
""", 16, 12)


# ---------------------------------------------------------------- granny 12x10
# White bun, grey hair, spectacles, purple dress, walking stick. hot_x 6,
# height 10; she is small and bent, so she can wave her stick over her head.

GRANNY_STAND = frames("""
............|............
....ww......|............
...zzzz.....|....ww......
...sqsq.....|...zzzz..nn.
...ssss..nn.|...sqsq..sn.
..PPwwPPsn..|..PPssPP..n.
..PPPPPP.n..|..PPwwPP..n.
..PPPPPP.n..|..PPPPPP..n.
..VPPPPV.n..|..VPPPPV..n.
..kk..kk.n..|..kk..kk..n.
""", 12, 10)

GRANNY_WAVE = frames("""
...........n|..........n.|...........n
..........n.|.........n..|..........n.
....ww...sn.|....ww...s..|....ww...sn.
...zzzz..P..|...zzzz..P..|...zzzz..P..
...sqsq.P...|...sqsq.P...|...sqsq.P...
..PPssPP....|..PPssPP....|..PPssPP....
.sPPwwPP....|.sPPwwPP....|..PPwwPP....
..PPPPPP....|..PPPPPP....|.sPPPPPP....
..VPPPPV....|..VPPPPV....|..VPPPPV....
..kk..kk....|..kk..kk....|..kk..kk....
""", 12, 10)

# Walking right, bent over her stick: small steps, the stick planted and
# lifted forward again.
GRANNY_TOP = art("""
..ww........
..wzzzz.....
..zzssqs....
...zssss....
..PPPPPs....
.PPPPPPP....
.PPPPPPP....
..VPPPPV....
""")
GRANNY_FEET = ["..kk..kk....", "...kk.kk....", "....kkkk....", "...kk.kk...."]
GRANNY_STEP = [0, 1, 2, 3, 0, 1, 2, 3, 0]
GRANNY_STICK = [(10, 0), (9, 0), (9, 0), (8, 0), (9, 1), (10, 0), (9, 0), (8, 0), (9, 1)]


def granny_walk(k):
    p = blank(12, 10)
    stamp(p, GRANNY_TOP, 0, 1)
    stamp(p, [list(GRANNY_FEET[GRANNY_STEP[k]])], 0, 9)
    bx, lift = GRANNY_STICK[k]
    put(p, 8, 5, "n")
    put(p, 9, 5, "n")
    yb = 9 - lift
    for y in range(6, yb + 1):
        put(p, 8 + round((bx - 8) * (y - 5) / (yb - 5)), y, "n")
    return outline(p, open_below=9)


# In the water (hot_x 6, height 5): she flails with both arms; 12x12.
GRANNY_SWIM = frames("""
.s..ww...s..|....ww...s..|....ww......|.s..ww......
.P.zzzz..P..|.s.zzzz..P..|...zzzz.....|.P.zzzz..s..
..PsqsqP....|.P.sqsqP....|.s.sqsq..s..|..PsqsqP.P..
...ssss.....|..Pssss.....|.PPssssPP...|...ssss.P...
...PwwP.....|...PwwP.....|...PwwP.....|...PwwP.....
..PPPPPP....|..PPPPPP....|..PPPPPP....|..PPPPPP....
..PPPPPP....|..PPPPPP....|..PPPPPP....|..PPPPPP....
..PPPPPP....|..PPPPPP....|..PPPPPP....|..PPPPPP....
..VPPPPV....|..VPPPPV....|..VPPPPV....|..VPPPPV....
...kk.kk....|..kk..kk....|...kk.kk....|..kk..kk....
............|............|............|............
............|............|............|............
""", 12, 12)


# ---------------------------------------------------------------- bubbles
# Speech bubbles, 12x13, drawn 11 right of and 13 above the passenger's
# corner: the tail points down-left at the head. 268 to 272 ask for the
# destinations 1 to 5 as tally marks (five is four strokes crossed by a
# fifth), 273 shows a blank sign (the sixth platform or a later one), 274
# "?". Marks, not digits, so that a bubble never reads as a platform sign.

BUBBLE = art("""
..kkkkkkkk..
.kwwwwwwwwk.
kwwwwwwwwwwk
kwwwwwwwwwwk
kwwwwwwwwwwk
kwwwwwwwwwwk
kwwwwwwwwwwk
kwwwwwwwwwwk
kwwwwwwwwwwk
kzwwwwwwwwzk
.kzzwwwwzzk.
.kwkkkkkkk..
.kk.........
""")

QUESTION = [".###.", "##.##", "...##", "..##.", ".##..", ".....", ".##.."]


def tally(n):
    """n upright strokes, rows 2 to 8, two apart and centred on column 5;
    five is four strokes struck through from bottom left to top right."""
    p = copy(BUBBLE)
    strokes = min(n, 4)
    for i in range(strokes):
        for y in range(2, 9):
            p[y][5 - (strokes - 1) + 2 * i] = "k"
    if n == 5:
        for x in range(1, 11):
            p[7 - round((x - 1) * 4 / 9)][x] = "k"
    return p


def blank_sign():
    """A small blank sign on its post: any platform from the sixth on."""
    p = copy(BUBBLE)
    rows = ["kkkkkkkk",
            "kiiiiiik",
            "kiiiiiCk",
            "kCCCCCCk",
            "kkkkkkkk",
            "...kx...",
            "...kx...",
            "..kkkk.."]
    for y, row in enumerate(rows):
        for dx, ch in enumerate(row):
            if ch != ".":
                p[2 + y][2 + dx] = ch
    return p


def glyph_bubble(glyph, x, ink):
    p = copy(BUBBLE)
    for y, row in enumerate(glyph):
        for dx, ch in enumerate(row):
            if ch == "#":
                p[2 + y][x + dx] = ink
    return p


# ---------------------------------------------------------------- items
# Fruit (fuel) and the multiplier token: 16x16 (hot_x 8, height 16), lying on
# the bottom row. Fruit 1 to 9: cherries, orange, pear, banana, grapes,
# watermelon, strawberry, lemon, pineapple.

FRUIT = frames("""
................|................|................|................|................|................|................|................|................
................|................|................|................|................|................|................|................|................
................|................|................|................|................|................|................|................|......G...G.....
................|................|................|................|................|................|................|................|.......G.G......
.........GG.....|................|.......n........|................|........n.......|................|................|................|...G...GlG...G..
........Gg......|................|.......nGG......|..........N.....|.......n.GG.....|................|................|................|....G.GGlGG.G...
.......g.g......|........nGG.....|......nlGg......|..........yo....|....PPnPP.g.....|................|.......gGg......|................|.....GGgGgGG....
......g...g.....|.......nlGg.....|......lGl.......|.........yyo....|...PpPPVPP......|................|......gGlGg.....|................|......dGgGd.....
.....g.....g....|.....ooooo......|.....lGlll......|.........Yyo....|...PPVPpPV......|..RRRRRRRRRRRR..|.....RgRgRRR....|.......yyy......|......yoyoy.....
....RR....RR....|....oYyoooo.....|....lGllllg.....|........Yyyo....|....PPPPPP......|..pRkRRRRRkRRp..|....RRwRRRRRR...|.....yYYyyyo....|.....oyoyoyo....
...RwRR..RwRR...|...oYyoooooo....|....GlllllG.....|.......Yyyo.....|....VPpPPV......|..lRRRRkRRRRRl..|....RwRRYRRRR...|....yYwYyyyyo...|.....yoyoyoy....
...RRRR..RRRR...|...oyooooooR....|...lGllllllg....|.....YYyyoo.....|.....PPPVP......|..glRkRRRRkRlg..|....RRRRRRYRR...|...yYYYyyyyyo...|.....oyoyoyo....
...rRRr..rRRr...|...ooooooooR....|...lllllllgg....|...YYyyyoo......|.....VPpP.......|...glRRRRRRlg...|.....RYRRRRR....|....yyyyyyyo....|.....yoyoyoy....
....rr....rr....|....oooooRR.....|....lllllgg.....|..NyyyooN.......|......PPV.......|....gllllllg....|......RRRYR.....|.....ooyyoo.....|.....oyoyoyo....
................|.....RoooR......|.....gggg.......|................|.......P........|.....dddddd.....|.......RRR......|................|......noyon.....
................|................|................|................|................|................|................|................|................
""", 16, 16)

TOKEN = art("""
................
................
..w.............
.www............
..w...oooo......
....ooYYYYoo....
...oYYyyyyyyo...
...oYyyyyyyyo...
..oYyRRyyyRRyo..
..oYyyRRyRRyyo..
..oYyyyRRRyyyo..
..oYyyRRyRRyyo..
..oyyRRyyyRRyo..
...oyyyyyyyyo...
...ooyyyyyyoo...
.....oooooo.....
""")

# The stone, 16x11 (hot_x 8, height 11), always resting on its bottom row:
# lying, flying (turned), and bouncing off a creature (with a spark).
STONE = frames("""
................|................|..........Y.....
................|................|.....Y....Y.....
................|................|......Y..Y......
................|................|................
................|................|..Y....TT.......
................|.......TTt......|.......TTttK....
.......TTt......|......TTTttt....|......TTtttK....
.....TTTTttt....|.....TTTtttt....|.....TTttttKK...
....TTTTtttttK..|.....TtttttK....|.....Tttttt.K...
....TtttttttKK..|......ttttKK....|......tttKK.....
.....tKKKKKKK...|.......KKKK.....|.......KK.......
""", 16, 11)


# ---------------------------------------------------------------- appearing
# Passengers appear in a column of sparkles and fade out the same way: a
# twinkle, a beam, a glowing outline, the figure filling in from the head down.

SPARKS = [(-4, 0.3), (3, 0.1), (-3, 0.75), (4, 0.55), (-5, 0.5), (2, 0.9), (5, 0.25), (-2, 0.05)]


def spark(p, x, y, big):
    put(p, x, y, "w")
    if big:
        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            put(p, x + dx, y + dy, "c")


def materialise(fig, cx, k):
    """Frame k (0 to 8) of a figure appearing; its reference column is cx."""
    h, w = len(fig), len(fig[0])
    p = blank(w, h)
    if k <= 3:
        top = [h - 2, h - 4, h - 7, 0][k]
        for y in range(top, h):
            put(p, cx, y, "i" if k < 3 or y % 3 else "w")
            if k >= 2:
                put(p, cx - 1, y, "c")
        spark(p, cx, top, k < 3)
        if k >= 2:
            for sx, sy in SPARKS[: 2 * k - 2]:
                put(p, cx + sx, int(sy * (h - 1)), "w" if (sx + k) % 2 else "i")
        return p
    reveal = [0, 0, h // 3, 2 * h // 3, h][k - 4]
    for y in range(h):
        for x in range(w):
            ch = fig[y][x]
            if ch == "." or (k == 4 and (x + y) % 2):
                continue
            if y < reveal:
                p[y][x] = ch
            else:
                p[y][x] = "C" if ch == "k" else "i" if y % 2 else "c"
    for sx, sy in SPARKS[: [4, 4, 3, 2, 1][k - 4]]:
        x, y = cx + sx, int(sy * (h - 1))
        if p[y][x] == ".":
            put(p, x, y, "w")
    return p


def appear(fig, cx):
    return [materialise(fig, cx, k) for k in range(9)]


def vanish(fig, cx):
    return appear(fig, cx)[::-1]


def build():
    sh = Sheet()
    for d in range(5):
        sh.add(268 + d, f"bubble-{d + 1}", tally(d + 1))
    sh.add(273, "bubble-6-and-on", blank_sign())
    sh.add(274, "bubble-question", glyph_bubble(QUESTION, 3, "R"))
    for i, p in enumerate(FRUIT):
        sh.add(285 + i, f"fruit-{i + 1}", outline(p))
    sh.add(297, "multiplier-token", outline(TOKEN))
    for i, name in enumerate(("lying", "flying", "bounced")):
        sh.add(544 + i, f"stone-{name}", outline(STONE[i]))
    man = man_land()
    sh.add(377, "man-stand", man["front"])
    sh.add(378, "man-stand-tap", man["tap"])
    for i, p in enumerate(man["wave"]):
        sh.add(381 + i, f"man-wave-{i}", p)
    for i, p in enumerate(man["walk"]):
        sh.add(393 + i, f"man-walk-right-{i}", p)
    for i in range(9):
        sh.mirror(402 + i, 393 + i)
    sh.add(379, "man-swim-help-0", outline(MAN_HELP[0], open_below=7))
    sh.add(380, "man-swim-help-1", outline(MAN_HELP[1], open_below=7))
    for i, p in enumerate(MAN_SWIM):
        sh.add(447 + i, f"man-swim-right-{i}", outline(p))
    for i in range(9):
        sh.mirror(456 + i, 447 + i)
    girl_stand = [outline(p, open_below=12) for p in GIRL_STAND]
    sh.add(298, "girl-stand-hand", girl_stand[1])
    sh.add(299, "girl-stand", girl_stand[0])
    sh.add(300, "girl-stand-wave", girl_stand[2])
    for i, p in enumerate(GIRL_PLUNGE):
        sh.add(301 + i, f"girl-plunge-{i}", outline(p, open_below=9))
    for i, p in enumerate(GIRL_FLOAT):
        sh.add(304 + i, f"girl-float-{i}", outline(p, open_below=8))
    for i in range(9):
        sh.add(309 + i, f"girl-walk-right-{i}", girl_walk(i))
    for i in range(9):
        sh.mirror(318 + i, 309 + i)
    for i, p in enumerate(appear(girl_stand[0], 6)):
        sh.add(327 + i, f"girl-appear-{i}", p)
    for i, p in enumerate(vanish(girl_stand[0], 6)):
        sh.add(336 + i, f"girl-vanish-{i}", p)
    for i, p in enumerate(GIRL_SWIM):
        sh.add(345 + i, f"girl-swim-right-{i}", outline(p))
    for i in range(9):
        sh.mirror(354 + i, 345 + i)
    g = [outline(p, open_below=9) for p in GRANNY_STAND]
    sh.add(497, "granny-stand", g[0])
    sh.add(498, "granny-stand-lean", g[1])
    for i, p in enumerate(GRANNY_SWIM):
        sh.add(499 + i, f"granny-swim-{i}", outline(p, open_below=9))
    for i, p in enumerate(GRANNY_WAVE):
        sh.add(503 + i, f"granny-wave-{i}", outline(p, open_below=9))
    for i in range(9):
        sh.add(508 + i, f"granny-walk-right-{i}", granny_walk(i))
    for i in range(9):
        sh.mirror(517 + i, 508 + i)
    for i, p in enumerate(appear(g[0], 6)):
        sh.add(526 + i, f"granny-appear-{i}", p)
    for i, p in enumerate(vanish(g[0], 6)):
        sh.add(535 + i, f"granny-vanish-{i}", p)
    for i, p in enumerate(appear(man["front"], 8)):
        sh.add(411 + i, f"man-appear-{i}", p)
    for i, p in enumerate(vanish(man["front"], 8)):
        sh.add(420 + i, f"man-vanish-{i}", p)
    return sh


HEADER = """# Passengers, speech bubbles, fruit, the multiplier token and the stone."""


def text():
    return build().text(HEADER)
