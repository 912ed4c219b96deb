"""sprites/scene_title.spr of the generated art: the title scene's cabs with a
passenger aboard, seen in the rear window.

233 the yellow cab parked (rotor at rest) with the man aboard, 258-263 the
same cab with its six rotor frames; 264-266 the red cab with the girl aboard,
rotor frames 0, 2 and 4 (the two blades look alike after half a turn, so
every second frame still turns it; the red cab keeps its rotor turning, as
cabs.spr has no red cab at rest). The cabs are those of tools/generators/art/cabs.py; only
the rear window changes.

The build runs it, through generate.py.
"""
import cabs
from pixels import LEGEND, Sheet

CHAR = {n: c for c, n in LEGEND}

# The rear window is rows 5 to 7, columns 10 to 13 (column 9 too on row 7);
# the cab faces right, so the passenger looks right. Legend of pixels.py,
# '.' keeps the glass.
MAN = [
    ".NN.",  # hair
    ".Nss",  # the back of his head, his face
    "uuuR",  # jacket and tie
]
GIRL = [
    "yYY.",  # a pigtail and her fringe
    "yYss",
    ".ppp",  # pink dress
]


def aboard(player, frame, face):
    p = [[CHAR[c] for c in row] for row in cabs.cab(player, frame)]
    for r, row in enumerate(face):
        for c, ch in enumerate(row):
            if ch != ".":
                p[5 + r][10 + c] = ch
    return p


def build():
    sh = Sheet()
    sh.add(233, "cab-1-parked-man-aboard", aboard(1, None, MAN))
    for f in range(6):
        sh.add(258 + f, f"cab-1-rotor-{f}-man-aboard", aboard(1, f, MAN))
    for i, f in enumerate((0, 2, 4)):
        sh.add(264 + i, f"cab-2-rotor-{f}-girl-aboard", aboard(2, f, GIRL))
    return sh


HEADER = """# The title scene's cabs with a passenger in the rear window, 31x20 like
# cabs.spr: 233 and 258-263 the yellow cab with the man (parked, rotor frames
# 0-5), 264-266 the red cab with the girl (rotor frames 0, 2, 4)."""


def text():
    return build().text(HEADER)
