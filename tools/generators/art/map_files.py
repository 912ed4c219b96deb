"""Reads the maps drawn in the level files (levels/*.txt) and in the map files
of the maps no level owns (maps/*.txt) into Maps of tiles.py.

A map drawing, in a level file after its record lines or in a map file:

    look harbour                 the look (tiles.LOOKS)
    band 10 2                    the far band across row 10, shifted 2 tiles
    decor cloud 4 2              decor with its top-left cell at column 4, row 2
    sky 0 night [LOOK]           a backdrop across a whole row
    legend x sign-1              a character for a piece that has none in LEGEND
    row  0 ....................  the 16 rows of 20 cells, top first

'#' starts a comment, except in the cells of a row. The record lines of a
level are the asset compiler's; only `map N` is read here. See
assets/README.md for the whole format.
"""

# The cells of a row: '.' the backdrop alone, '#' the look's natural mass,
# any other character a piece (shared, or of the map's look).
OPEN, MASS = ".", "#"
LEGEND = {
    "1": "plate-1", "2": "plate-2", "3": "plate-3", "4": "plate-4", "5": "plate-5", "6": "plate-6",
    "<": "deck-left", "=": "deck", "+": "deck-seam", ">": "deck-right",
    "[": "tower-left", "]": "tower-right",
    "{": "brick-top-left", "T": "brick-top", "}": "brick-top-right",
    "(": "brick-left", "B": "brick", ")": "brick-right", "W": "brick-window",
    "L": "brick-bottom-left", "_": "brick-bottom", "J": "brick-bottom-right",
    "X": "crate", "^": "roof",
    "|": "pile", "b": "brace-left", "d": "brace-right", "l": "lamp-left", "r": "lamp-right",
    ",": "tufts", "*": "flowers",
    "A": "pine",
    "c": "chimney", "y": "aerial", "/": "roof-left", "\\": "roof-right",
    "f": "fern", "t": "trunk",
    "v": "icicles",
    "I": "mast", "Y": "mast-top", "i": "mast-foot", "w": "windsock-right",
    "V": "stalactite", "o": "crystals", "!": "torch",
}

# The level record's lines, the asset compiler's to read.
RECORD_KEYS = {"one", "team", "password", "team_password", "title", "routes_left", "wind", "start1", "start2",
               "water", "reserved", "platform", "cargo", "creature", "needs"}


class MapFileError(Exception):
    """A line that cannot be read, as "FILE:LINE: why"."""


def _int(word, what, lo, hi):
    try:
        v = int(word)
    except ValueError:
        raise ValueError(f"{what} {lo} to {hi} expected, not '{word}'")
    if not lo <= v <= hi:
        raise ValueError(f"{what} {lo} to {hi} expected, not {v}")
    return v


def _is_int(word):
    try:
        int(word)
        return True
    except ValueError:
        return False


class _Drawing:
    def __init__(self, tiles, name, level):
        self.tiles, self.name, self.level = tiles, name, level
        self.number = None
        self.map = None
        self.legend = dict(LEGEND)
        self.rows = 0
        self.line = 0

    def fail(self, why):
        raise MapFileError(f"{self.name}:{self.line}: {why}")

    def piece_known(self, piece):
        return piece in self.tiles.SHARED or piece in self.map.look.pieces

    def read_line(self, raw):
        words = raw.split()
        if not words:
            return
        if words[0] == "row":
            return self.read_row(words)
        words = raw.split("#", 1)[0].split()
        if not words:
            return
        key, args = words[0], words[1:]
        if key == "map":
            if self.number is not None:
                self.fail("map given twice")
            if len(args) != 1:
                self.fail("map N expected")
            self.number = _int(args[0], "map", 0, 99)
        elif key == "look":
            if self.map is not None:
                self.fail("look given twice")
            if len(args) != 1 or args[0] not in self.tiles.LOOKS:
                self.fail("look NAME expected, one of " + ", ".join(self.tiles.LOOKS))
            self.map = self.tiles.Map(self.number if self.number is not None else -1, args[0], self.name)
        elif key in ("band", "decor", "sky", "legend"):
            if self.map is None:
                self.fail(f"{key} before the look line")
            if self.rows:
                self.fail(f"{key} after the first row: the backdrop and the legend come before the rows")
            getattr(self, "read_" + key)(args)
        elif key in RECORD_KEYS:
            if not self.level:
                self.fail(f"'{key}' is a level's line; a map file holds map, look, band, decor, sky, legend and rows")
        else:
            self.fail(f"unknown line '{key}'")

    def read_band(self, args):
        look = self.map.look
        if not look.band:
            self.fail(f"the {look.name} look has no band")
        if len(args) not in (1, 2):
            self.fail("band ROW [SHIFT] expected")
        r = _int(args[0], "band row", 0, 16 - len(look.band))
        shift = _int(args[1], "band shift", 0, 19) if len(args) == 2 else 0
        self.map.band(r, shift)

    def read_decor(self, args):
        look = self.map.look
        if len(args) != 3 or args[0] not in look.decor:
            self.fail("decor NAME COLUMN ROW expected; the " + look.name + " look's decor: " +
                      (", ".join(look.decor) or "none"))
        self.map.decor(args[0], _int(args[1], "decor column", 0, 19), _int(args[2], "decor row", 0, 15))

    def read_sky(self, args):
        if len(args) not in (2, 3):
            self.fail("sky ROW NAME [LOOK] expected")
        r = _int(args[0], "sky row", 0, 15)
        look = self.tiles.LOOKS.get(args[2]) if len(args) == 3 else self.map.look
        if look is None:
            self.fail(f"sky: no look '{args[2]}'")
        if args[1] not in look.backdrop:
            self.fail(f"sky: the {look.name} look has no backdrop '{args[1]}'; it has " + ", ".join(look.backdrop))
        self.map.sky(r, args[1], look.name)

    def read_legend(self, args):
        if len(args) != 2 or len(args[0]) != 1:
            self.fail("legend CHARACTER PIECE expected")
        ch, piece = args
        if ch in (OPEN, MASS) or ch in LEGEND:
            self.fail(f"legend: '{ch}' already means " + ("the backdrop" if ch == OPEN else "the mass" if ch == MASS
                                                          else LEGEND[ch]))
        if ch in self.legend:
            self.fail(f"legend: '{ch}' given twice")
        if not self.piece_known(piece):
            self.fail(f"legend: the {self.map.look.name} look has no piece '{piece}'")
        self.legend[ch] = piece

    def read_row(self, words):
        # The same checks, in the same order, as the asset compiler's level reader.
        if len(words) < 3 or not _is_int(words[1]) or (len(words) > 3 and not words[3].startswith("#")):
            self.fail("row N CELLS expected: 20 cells, no spaces, then at most a comment")
        if self.map is None:
            self.fail("row before the look line")
        r, cells = int(words[1]), words[2]
        if self.rows == 16:
            self.fail("the map has rows 0 to 15 only")
        if r != self.rows:
            self.fail(f"row {self.rows} expected next, not row {r}")
        if len(cells) != 20:
            self.fail(f"row {r} has {len(cells)} cells; a row has 20")
        for c, ch in enumerate(cells):
            if ch == MASS:
                if self.map.look.material is None:
                    self.fail(f"row {r}, column {c}: the {self.map.look.name} look has no natural mass ('#'); "
                              "build with its pieces")
                self.map.mass(c, r)
            elif ch != OPEN:
                piece = self.legend.get(ch)
                if piece is None:
                    self.fail(f"row {r}, column {c}: '{ch}' is in no legend")
                if not self.piece_known(piece):
                    self.fail(f"row {r}, column {c}: '{ch}' is {piece}, which the {self.map.look.name} look "
                              "does not have")
                self.map.put(c, r, piece)
        self.map.row_lines[r] = self.line
        self.rows += 1

    def finish(self):
        if self.number is None:
            raise MapFileError(f"{self.name}: no map N line")
        if self.map is None:
            raise MapFileError(f"{self.name}: no map drawn (a look line and rows 0 to 15)")
        if self.rows != 16:
            raise MapFileError(f"{self.name}: the map has {self.rows} rows; it has 16, numbered 0 to 15")
        self.map.number = self.number
        return self.map


def read(tiles, path, name, level):
    """The Map drawn in one file; `name` is how messages call the file, `level`
    whether it is a level file (whose record lines are passed over)."""
    d = _Drawing(tiles, name, level)
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
    except UnicodeDecodeError as e:
        raise MapFileError(f"{name}: not UTF-8 text ({e.reason} at byte {e.start})")
    for d.line, raw in enumerate(lines, 1):
        try:
            d.read_line(raw)
        except ValueError as e:
            d.fail(str(e))
    return d.finish()
