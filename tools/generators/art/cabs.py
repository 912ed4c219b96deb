"""The cabs, 31x20 each: sprites/cabs.spr of the generated art.

217 player 1's cab with its rotor at rest (for the scenes), 218-223 player
1's six rotor frames (yellow), 224-229 player 2's (red). The body faces right
and keeps to columns 5-25 (the collision box); only the rotor uses the full
width. The hover pads touch row 19, so a landed cab stands on the deck.
Colours 1 to 31 only.

The build runs it, through generate.py.
"""
import math

WIDTH, HEIGHT = 31, 20
HUB = 14  # rotor axis column

# Letters as in tiles.spr: a=1 ... x=24, y=25, z=26, 1=27 ... 5=31.
CHARS = {".": 0}
for i in range(26):
    CHARS[chr(97 + i)] = i + 1
for i in range(5):
    CHARS[str(i + 1)] = 27 + i

# Body letters: L light, B body, D dark shade, T tail lamp; the rest are fixed.
SCHEMES = {
    1: {"L": "o", "B": "p", "D": "q", "T": "r"},
    2: {"L": "3", "B": "r", "D": "s", "T": "q"},
}

# The body, columns 5 to 25 (rows 0 and 1 are the rotor's).
#         012345678901234567890
BODY = [
    ".....................",  # 0  rotor
    ".....................",  # 1  rotor hub
    ".........c...........",  # 2  mast
    "......eeeeeee........",  # 3  roof
    ".....eLLLLLLLe.......",  # 4
    "....eutuuBuuuue......",  # 5  windows
    "....eutvvBuvvvte.....",  # 6
    "...eutvvvBuvvvvte....",  # 7
    "eeeeBBBBBBBBBBBBBeee.",  # 8  belt line
    "TLLLLLLLLLLLLLLLLLLae",  # 9  tail and head lamps
    "eaeaeaeaeaeaeaeaeaeae",  # 10 checker band
    "eeaeaeaeaeaeaeaeaeaee",  # 11
    "eBBBBBBBBDBBBBBBBBBBe",  # 12
    "eDDDDDDDDDDDDDDDDDDDe",  # 13
    ".eeeeeeeeeeeeeeeeeee.",  # 14
    "eabbbccde...eabbbccde",  # 15 hover pads
    "ebcccccde...ebcccccde",  # 16
    ".ecddddde...ecddddde.",  # 17
    "..etuuue.....etuuue..",  # 18
    "...eeee.......eeee...",  # 19
]
assert all(len(r) == 21 for r in BODY)


def body(player):
    s = SCHEMES[player]
    rows = []
    for r in BODY:
        rows.append([0] * 5 + [CHARS[s.get(ch, ch)] for ch in r] + [0] * 5)
    return rows


def rotor(rows, frame):
    """Two blades seen from the side, turned by 15 + frame x 30 degrees: the
    near blade a row lower than the far one. No frame: at rest, straight."""
    grey, dark, light, ink = CHARS["c"], CHARS["d"], CHARS["b"], CHARS["e"]
    R = 15
    if frame is None:
        spans = [(-R, R, 0)]
    else:
        spans = []
        for k in (0, 1):
            phi = math.radians(15 + frame * 30 + 180 * k)
            tip = round(R * math.cos(phi))
            row = 1 if math.sin(phi) > 0.01 else 0
            spans.append((min(0, tip), max(0, tip), row))
    for a, b, row in spans:
        for dx in range(a, b + 1):
            x = HUB + dx
            if 0 <= x < WIDTH:
                rows[row][x] = dark if row else grey
    # Hub over the blades.
    rows[0][HUB - 1:HUB + 2] = [ink, light, ink]
    rows[1][HUB - 1:HUB + 2] = [ink, grey, ink]
    return rows


def cab(player, frame):
    return rotor(body(player), frame)


def sprites():
    out = [(217, "cab-parked", cab(1, None))]
    for p in (1, 2):
        for f in range(6):
            out.append((218 + 6 * (p - 1) + f, f"cab-{p}-rotor-{f}", cab(p, f)))
    return out


def text():
    letters = {v: k for k, v in CHARS.items()}
    out = [
        "# Cabs, 31x20: 217 parked (rotor at rest), 218-223 player 1's rotor frames,",
        "# 224-229 player 2's. The body keeps to columns 5-25, the collision box;",
        "# the rotor may use all 31.",
    ]
    used = sorted({c for _, _, p in sprites() for row in p for c in row})
    out += [f"legend {letters[c]} {c}" for c in used]
    for n, name, p in sprites():
        out += ["", f"sprite {n} {WIDTH}x{HEIGHT} {name}"]
        out += ["".join(letters[c] for c in row) for row in p]
    return "\n".join(out) + "\n"
