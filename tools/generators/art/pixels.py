"""Small pixel-art helpers shared by the figure, creature and triopterus scripts.

Pictures are lists of rows of legend characters; '.' is transparent.
"""

# One legend for all play-field figures: colours 1 to 31 only.
LEGEND = [
    (".", 0), ("w", 1), ("z", 2), ("x", 3), ("v", 4), ("k", 5),
    ("T", 6), ("t", 7), ("K", 8), ("b", 9), ("n", 10), ("N", 11),
    ("G", 12), ("g", 13), ("d", 14), ("Y", 15), ("y", 16), ("o", 17),
    ("R", 18), ("r", 19), ("i", 20), ("c", 21), ("C", 22), ("u", 23),
    ("U", 24), ("s", 25), ("S", 26), ("q", 27), ("P", 28), ("p", 29),
    ("V", 30), ("l", 31),
]
LEGEND_NOTE = (
    "# w white, z x v greys, k outline; T t K stone; b n N tan to dark brown;\n"
    "# l G g d greens; Y y o yellow to orange; R r reds; i c C u U ice to navy;\n"
    "# s S skin; q silver; P purple, p pink, V dark purple."
)


def art(s):
    """A picture from a block of text rows."""
    rows = [list(r) for r in s.strip("\n").split("\n")]
    assert all(len(r) == len(rows[0]) for r in rows), s
    return rows


def frames(s, w, h):
    """Pictures drawn side by side, separated by '|'."""
    lines = s.strip("\n").split("\n")
    assert len(lines) == h, (len(lines), h, s[:40])
    cols = [line.split("|") for line in lines]
    out = []
    for i in range(len(cols[0])):
        p = [list(c[i]) for c in cols]
        for r, row in enumerate(p):
            assert len(row) == w, (i, r, "".join(row))
        out.append(p)
    return out


def blank(w, h):
    return [["."] * w for _ in range(h)]


def copy(p):
    return [r[:] for r in p]


def put(p, x, y, ch):
    if 0 <= y < len(p) and 0 <= x < len(p[0]):
        p[y][x] = ch


def stamp(p, s, x, y):
    """s over p at (x, y); '.' in s leaves p as it is."""
    for r, row in enumerate(s):
        for c, ch in enumerate(row):
            if ch != ".":
                put(p, x + c, y + r, ch)


def outline(p, ink="k", open_below=None):
    """A one-pixel outline round everything opaque (4-neighbours).

    From row open_below on, gaps between the outermost opaque pixels of a row
    (between legs) are only closed where the row above is above open_below."""
    h, w = len(p), len(p[0])
    out = copy(p)
    for y in range(h):
        xs = [x for x in range(w) if p[y][x] != "."]
        for x in range(w):
            if p[y][x] != ".":
                continue
            if open_below is not None and y >= open_below and xs and xs[0] < x < xs[-1]:
                if not (y - 1 < open_below and p[y - 1][x] != "."):
                    continue
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                X, Y = x + dx, y + dy
                if 0 <= X < w and 0 <= Y < h and p[Y][X] != ".":
                    out[y][x] = ink
                    break
    return out


class Sheet:
    """Collects sprites and gives them as the text of a .spr file."""

    def __init__(self):
        self.items = []
        self.seen = {}

    def add(self, n, name, p):
        assert n not in self.seen, n
        assert all(len(r) == len(p[0]) for r in p), n
        self.seen[n] = (len(p[0]), len(p))
        self.items.append(("sprite", n, name, p))

    def mirror(self, n, m):
        assert n not in self.seen and m in self.seen, (n, m)
        self.seen[n] = self.seen[m]
        self.items.append(("mirror", n, m))

    def text(self, header):
        chars = {c for c, _ in LEGEND}
        out = header.rstrip("\n").split("\n") + LEGEND_NOTE.split("\n")
        out += [f"legend {c} {n}" for c, n in LEGEND]
        for it in self.items:
            if it[0] == "sprite":
                _, n, name, p = it
                assert all(ch in chars for r in p for ch in r), n
                out += ["", f"sprite {n} {len(p[0])}x{len(p)} {name}"]
                out += ["".join(r) for r in p]
            else:
                out += ["", f"mirror {it[1]} {it[2]}"]
        return "\n".join(out) + "\n"
