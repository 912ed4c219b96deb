"""Tile maps of levels 2 to 5. Read by tiles.py, which turns each Map into
tile numbers (see the guide in assets/README.md).

A platform's top at tile row r is at pixel row 12 r (level y 16 r); its ends
are the left edge of its first column and the right edge of its last. Its
number plate sits in its top row.
"""


def level_2(Map):
    m = Map(2, "crags", "Level 2: platform 0 (number 1, row 72) a crag at the left, platform 1 (number 2, "
                        "row 96) an island with the tree, platform 2 (number 3, row 156) a low rock by the "
                        "water, platform 3 (number 4, row 36) a ledge with the stone up and left of the tree; "
                        "water row 172.")
    m.band(10, 1)
    m.decor("cloud", 13, 2)
    m.decor("cloud", 1, 2)
    # Platform 0: x 0 to 80, row 72 (tile row 6).
    m.put(1, 5, "pine")
    m.mass(["#####",
            "####",
            "###", "###", "###", "###", "###", "###", "###", "###"], 0, 6)
    m.plate(4, 6, 1)
    # Platform 3: x 96 to 144, row 36 (tile row 3): the stone's ledge.
    m.mass(["###"], 6, 3)
    m.plate(8, 3, 4)
    # Platform 1: x 160 to 288, row 96 (tile row 8): the tree stands at the
    # left half, the passengers wait at the right.
    m.put(17, 7, "pine")
    m.mass(["########",
            ".######."], 10, 8)
    m.plate(16, 8, 2)
    # Platform 2: x 64 to 192, row 156 (tile row 13): a rock rising from the water.
    m.mass(["########"] * 3, 4, 13)
    m.plate(5, 13, 3)
    return m


def level_3(Map):
    m = Map(3, "ice", "Level 3: platform 0 (number 1, row 72) an ice shelf at the left, platform 1 (number 2, "
                      "row 36) a high floe with the stone, platform 2 (number 3, row 96) a floe in the middle, "
                      "platform 3 (number 4, row 156) an ice shore at the right with the tree; water row 172.")
    m.band(11, 2)
    m.decor("aurora", 3, 1)
    m.decor("aurora", 9, 2)
    # Platform 0: x 0 to 96, row 72 (tile row 6).
    m.mass(["######",
            "#####", "#####", "#####", "#####", "#####", "#####", "#####", "#####", "#####"], 0, 6)
    m.plate(5, 6, 1)
    # Platform 1: x 208 to 304, row 36 (tile row 3); the stone by its left
    # end, the passengers at the other end.
    m.mass(["######",
            ".####."], 13, 3)
    m.plate(15, 3, 2)
    m.put(14, 5, "icicles"), m.put(17, 5, "icicles")
    # Platform 2: x 128 to 192, row 96 (tile row 8).
    m.mass(["####"], 8, 8)
    m.plate(11, 8, 3)
    m.put(9, 9, "icicles")
    # Platform 3: x 160 to 320, row 156 (tile row 13).
    m.mass(["##########"] * 3, 10, 13)
    m.plate(19, 13, 4)
    return m


def level_4(Map):
    m = Map(4, "city", "Level 4: platform 0 (number 1, row 96) a long deck on two towers where the "
                       "triopterus walks, platform 1 (number 2, row 48) a wall jutting out at the left, "
                       "platform 2 (number 3, row 36) a roof at the right with the stone, platform 3 "
                       "(number 4, row 156) a quay at the left; water row 172.")
    m.band(12, 1)
    m.decor("sun", 8, 10)
    # Platform 0: x 64 to 256, row 96 (tile row 8), on towers at columns 5-6
    # and 13-14.
    m.put(4, 7, "lamp-left")
    m.put(15, 7, "lamp-right")
    m.deck(4, 15, 8, plate=(10, 1), seams=(8, 11))
    m.tower(5, 9)
    m.tower(13, 9)
    # Platform 1: x 0 to 64, row 48 (tile row 4): a wall jutting out from the left.
    m.put(1, 3, "aerial")
    m.bricks(0, 3, 4, 4, plate=(3, 2))
    m.put(0, 4, "brick-top")
    m.bricks(0, 1, 5, 5), m.put(0, 5, "brick")
    m.put(0, 6, "brick-bottom-right")
    # Platform 2: x 224 to 320, row 36 (tile row 3); the stone at its right end.
    m.bricks(14, 19, 3, 3, plate=(14, 3))
    m.row(14, 3, ["plate-3", "brick-top", "brick-top", "brick-top", "brick-top", "brick-top"])
    m.row(14, 4, ["roof-left", "brick-window", "brick", "brick-window", "brick", "brick"])
    m.row(16, 5, ["roof-left", "brick-window", "brick", "brick-window"])
    m.row(16, 6, [None, "brick-bottom-left", "brick-bottom", "brick-bottom"])
    m.put(19, 5, "brick")
    m.put(19, 6, "brick-bottom")
    # Platform 3: x 0 to 64, row 156 (tile row 13): a quay.
    m.bricks(0, 3, 13, plate=(2, 4))
    m.put(0, 13, "brick-top")
    m.put(0, 14, "brick"), m.put(0, 15, "brick")
    return m


def level_5(Map):
    m = Map(5, "jungle", "Level 5: the dino sits on the shelf at the right (row 96) and breathes over the "
                         "right end of platform 0 (number 1, row 96), an island; platform 1 (number 2, row 108) "
                         "a bank at the left, below the path of a cab blown away; platform 2 (number 3, row 144) "
                         "a mound under the dino; platform 3 (number 4, row 36) a ledge with the stone; water "
                         "row 172.")
    m.band(11, 3)
    m.decor("vines", 2, 1)
    m.decor("vines", 7, 1)
    m.decor("vines", 17, 1)
    # The dino's shelf, x 256 to 320, row 96 (tile row 8).
    m.mass(["####",
            ".###",
            "..##"], 16, 8)
    # Platform 0: x 112 to 208, row 96 (tile row 8).
    m.put(9, 7, "fern")
    m.mass(["######",
            ".####."], 7, 8)
    m.plate(7, 8, 1)
    # Platform 1: x 0 to 48, row 108 (tile row 9).
    m.put(0, 8, "fern")
    m.mass(["###"] * 7, 0, 9)
    m.plate(2, 9, 2)
    # Platform 2: x 192 to 256, row 144 (tile row 12): a mound.
    m.mass(["####"] * 4, 12, 12)
    m.plate(15, 12, 3)
    # Platform 3: x 160 to 256, row 36 (tile row 3), clear of the air above
    # the dino so that the stone can be dropped on it.
    m.mass(["######"], 10, 3)
    m.plate(10, 3, 4)
    m.put(15, 2, "fern")
    return m


def maps(Map):
    return [level(Map) for level in (level_2, level_3, level_4, level_5)]
