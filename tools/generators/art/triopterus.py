"""sprites/triopterus.spr of the generated art: the triopterus, sprites 547 to 598,
32x22 each (hot_x 16, height 22: it stands on the bottom row).

A small purple flying reptile with a long yellow beak, a crest of three spikes
and pink wing skin. The frames facing left are drawn here from parts (head,
body, wing, legs, dust, stars); the frames facing right are mirrors.

  547-552 charge left, 553-558 right: head down, wings swept back, running
  559-564 walk left, 565-570 right: wings folded, bobbing its head
  571-576 stunned left, 577-582 right: sitting, dizzy, stars round its head
  583-588 alert left, 589-594 right: wings half open, hissing
  595, 596 braking left, right: leaning back, feet first, dust
  597, 598 after the throw left, right: wings up, beak open, cackling

The build runs it, through generate.py.
"""
import math

from pixels import Sheet, blank, outline, put, stamp

W, H = 32, 22


def sparse(s):
    """A 32x22 layer from lines 'ROW:pixels from column 0'."""
    p = blank(W, H)
    for line in s.strip("\n").split("\n"):
        r, content = line.split(":", 1)
        for x, ch in enumerate(content):
            if ch != "." and x < W:
                p[int(r)][x] = ch
    return p


def layer(*parts, dx=0, dy=0):
    p = blank(W, H)
    for part in parts:
        stamp(p, part, dx, dy)
    return p


# ---------------------------------------------------------------- parts

HEAD = sparse("""
0:.................P...P
1:...............PPp..Pp
2:.............PPPPPPPPp..P
3:..yyyyyyyPPPPPwkPPPPPPPp
4:.oyyyyyyyyyPPPkkPPPPp
5:..ooooooooyyPPPPPV
6:..........ooPPPPV
7:............PPpPV
""")

HEAD_OPEN = sparse("""
0:.................P...P
1:...............PPp..Pp
2:..yyyy.......PPPPPPPPp..P
3:..oyyyyyyPPPPPwkPPPPPPPp
4:.....rrrrryPPPkkPPPPp
5:..ooooooorrPPPPPV
6:...yyyyyyyoPPPPV
7:............PPpPV
""")

HEAD_DIZZY = sparse("""
0:.................P...P
1:...............PPp..Pp
2:.............PPPPPPPPp..P
3:.........PPPPPkPkPPPPPPp
4:.......yyyyPPPPkPPPPPp
5:.....yyyyyyyPPkPkPPV
6:...yyyyyyooyyPPPPV
7:.oyyyyooo...ooPpPV
8:..ooo.........PPV
""")

BODY = sparse("""
8:...........PPppPPV
9:..........PPppppPPV
10:.........PPppppPPPPV
11:.........PPpppPPPPPPV
12:.........PPpppPPPPPPVPP
13:..........PPppPPPPPVPPPPV
14:..........VPPPPPPPPV
15:...........VVPPPPVV
""")

WING_FOLDED = sparse("""
8:..............zVVV
9:..............VPPPVV
10:..............VPPPPVV
11:...............VPPPPVV
12:...............VVPPPPV
13:................VVVPPV
14:..................VVV
""")

LEGS = {
    "A": """
16:............oN....oN
17:............oN....oN
18:...........oN......o
19:...........oN......o
20:..........oN.......oo
21:........oooo......ooo
""",
    "P": """
16:.............oN..oN
17:.............oN..oN
18:.............oN.oN
19:.............oNoN
20:.............oN.ooo
21:...........oooo
""",
    "B": """
16:............No....No
17:............No....No
18:...........No......o
19:...........No......o
20:..........No.......oo
21:........NNNN......ooo
""",
    "stand": """
16:.............oN..oN
17:.............oN..oN
18:.............oN..oN
19:.............oN..oN
20:.............oN..oN
21:...........oooo.oooo
""",
}
LEGS = {k: sparse(v) for k, v in LEGS.items()}



WING_HALF = sparse("""
2:...................zz
3:..................VPPV
4:.................VPpPPPVV
5:................VPpppppPPVV
6:...............VPpppppppppPPV
7:...............VPppVppppppppPV
8:...............VPpVpppppVVVVVV
9:................VPVpppVVV
10:.................VVVVV
""")

WING_HALF_LOW = sparse("""
4:....................zz
5:...................VPPV
6:.................VVPpPPPVV
7:...............VVPppppppPPVV
8:..............VPppppppppppPPV
9:..............VPpVppppVpppppV
10:..............VPpVpppVpppVVVV
11:...............VVPpppVVVV
12:.................VVVV
""")

WING_UP = sparse("""
0:........................zP
1:.......................VPpV
2:......................VPppV
3:.....................VPpppV
4:....................VPppppV
5:...................VPpppppV
6:..................VPppppV
7:.................VPpppV
8:................VPPpV
9:...............VPPV
""")

WING_BACK_UP = sparse("""
3:.............................Vz
4:..........................VVPPV
5:.......................VVPPpppV
6:....................VVPPppppppV
7:.................VVPPppppppppV
8:...............VPPppppppppVV
9:...............VPpppppVVVV
10:...............VVVVV
""")

WING_BACK_DOWN = sparse("""
8:...............VPPPPVV
9:...............VPpppppPPVV
10:...............VPpppppppppPPVV
11:................VPppppppppppppPz
12:.................VVpppppppVVVVV
13:..................VVVVVVV
""")

WING_DROOP = sparse("""
13:..............zVVV
14:..............VPPPVVV
15:..............VPPPPPPVVV
16:...............VPPPPPPPPVV
17:................VVPPPPPPPPVV
18:..................VVVVVVVVVV
""")

RUN_LEGS = {
    "A": """
16:...........oN......oN
17:..........oN........oN
18:.........oN..........oN
19:........oN............o
20:.......ooo............oo
""",
    "P": """
16:.............oN..oN
17:.............oN...oN
18:............oN.....oN
19:...........oN.....ooo
20:..........ooo
""",
    "B": """
16:...........No......No
17:..........No........No
18:.........No..........No
19:........No............N
20:.......NNN............NN
""",
}
RUN_LEGS = {k: sparse(v) for k, v in RUN_LEGS.items()}

BRAKE_LEGS = sparse("""
16:..........No....oN
17:.........No....oN
18:........No....oN
19:.......No....oN
20:......No....oN
21:...NNNN..oooo
""")

SIT_LEGS = sparse("""
20:........oooN.
21:......oooo.ooo
""")

DUST = {
    "run0": """
17:..........................xz
18:........................xzzzx
19:.........................zwz
20:..........................x
""",
    "run1": """
16:.............................x
17:...........................zzx
18:..........................zwzz
19:...........................zx
21:........................x
""",
    "run2": """
18:............................z
19:.........................xzzwx
20:........................zzwzz
21:.........................xzx
""",
    "brake": """
15:..z
16:.zwz..x
17:zwwzxzzx
18:zwwwzzwz
19:.zzwwwzx
20:..xzzzx
21:....x
""",
}
DUST = {k: sparse(v) for k, v in DUST.items()}


def stack(*parts):
    """Parts drawn in order and outlined as one; a part given as (part, True)
    also gets a dark edge where it lies over the parts below it."""
    p = blank(W, H)
    edges = []
    for part in parts:
        part, edged = part if isinstance(part, tuple) else (part, False)
        if edged:
            for y in range(H):
                for x in range(W):
                    if part[y][x] == ".":
                        continue
                    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                        X, Y = x + dx, y + dy
                        if 0 <= X < W and 0 <= Y < H and part[Y][X] == "." and p[Y][X] != ".":
                            edges.append((x, y))
                            break
        stamp(p, part, 0, 0)
    p = outline(p)
    for x, y in edges:
        p[y][x] = "k"
    return p


def shear(p, k, pivot):
    """Leans rows above the pivot row: k columns per 3 rows (negative = forward, to the left)."""
    out = blank(W, H)
    for y in range(H):
        d = round(k * (pivot - y) / 3) if y < pivot else 0
        for x in range(W):
            if p[y][x] != ".":
                put(out, x + d, y, p[y][x])
    return out


def star(p, x, y, big):
    put(p, x, y, "w" if big else "Y")
    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
        put(p, x + dx, y + dy, "y" if big else ".")


# ---------------------------------------------------------------- poses

def walk(k):
    """Six frames, two steps; the head bobs forward as each foot lands."""
    leg, head_dx, dy = [("A", 0, 0), ("A", -1, 0), ("P", 0, -1), ("B", 0, 0), ("B", -1, 0), ("P", 0, -1)][k]
    top = layer(BODY, WING_FOLDED)
    stamp(top, HEAD, head_dx, 0)
    return outline(layer(LEGS[leg], layer(top, dy=dy)))


def alert(k):
    """Six frames: standing tall, wings spread and beating, beak opening in a hiss."""
    wing, head, dy = [(WING_BACK_DOWN, HEAD, 0), (WING_BACK_UP, HEAD, -1), (WING_BACK_DOWN, HEAD_OPEN, 0),
                      (WING_BACK_UP, HEAD_OPEN, -1), (WING_BACK_DOWN, HEAD_OPEN, 0), (WING_BACK_UP, HEAD, -1)][k]
    return stack(LEGS["stand"], layer(BODY, head, dy=dy), (layer(wing, dy=dy - 1), True))


def charge(k):
    """Six frames of running head down, wings beating back, dust behind."""
    leg, wing, dust, dy = [("A", WING_BACK_UP, "run0", 0), ("P", WING_BACK_DOWN, "run1", -1),
                           ("B", WING_BACK_UP, "run2", 0), ("B", WING_BACK_DOWN, "run0", 0),
                           ("P", WING_BACK_UP, "run1", -1), ("A", WING_BACK_DOWN, "run2", 0)][k]
    body = layer(shear(layer(BODY, WING_FOLDED), -2, 16), layer(HEAD, dx=-3, dy=4))
    p = stack(RUN_LEGS[leg], layer(body, dy=1 + dy), (layer(wing, dy=1 + dy), True))
    return layer(p, DUST[dust])


def brake():
    lean = lambda part: layer(shear(part, 1, 16), dx=1)
    p = stack(BRAKE_LEGS, lean(BODY), (lean(WING_BACK_UP), True), (lean(HEAD_OPEN), True))
    return layer(p, DUST["brake"])


def cackle():
    return stack(LEGS["stand"], BODY, (WING_UP, True), (HEAD_OPEN, True))


def stunned(k):
    """Sitting in a heap, dizzy; three stars go round above its head."""
    p = outline(layer(SIT_LEGS, layer(BODY, dy=5), layer(HEAD_DIZZY, dy=6), WING_DROOP))
    for i in range(3):
        a = 2 * math.pi * (i / 3 + k / 6)
        star(p, round(14 + 8 * math.cos(a)), round(3 + 2.2 * math.sin(a)), math.sin(a) > 0)
    return p


def build():
    sh = Sheet()
    poses = {}
    poses["walk"] = [walk(k) for k in range(6)]
    for i, p in enumerate(poses["walk"]):
        sh.add(559 + i, f"triopterus-walk-left-{i}", p)
    for i in range(6):
        sh.mirror(565 + i, 559 + i)
    for i in range(6):
        sh.add(547 + i, f"triopterus-charge-left-{i}", charge(i))
    for i in range(6):
        sh.mirror(553 + i, 547 + i)
    for i in range(6):
        sh.add(571 + i, f"triopterus-stunned-left-{i}", stunned(i))
    for i in range(6):
        sh.mirror(577 + i, 571 + i)
    for i in range(6):
        sh.add(583 + i, f"triopterus-alert-left-{i}", alert(i))
    for i in range(6):
        sh.mirror(589 + i, 583 + i)
    sh.add(595, "triopterus-brake-left", brake())
    sh.mirror(596, 595)
    sh.add(597, "triopterus-cackle-left", cackle())
    sh.mirror(598, 597)
    return sh


HEADER = """# The triopterus, 32x22: charge, walk, stunned, alert (facing left, then
# right), braking and after the throw (left, right)."""


def text():
    return build().text(HEADER)
