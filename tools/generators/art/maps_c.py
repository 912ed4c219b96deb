"""Tile maps of levels 25 to 31, the fuel and water chapter. Read by tiles.py,
which turns each Map into tile numbers (see the guide in assets/README.md).
"""


def level_25(Map):
    m = Map(25, "crags", "Level 25: platform 0 (number 1, surface row 36) a rock island at the top left, "
                         "platform 1 (number 2, row 48) a rock ledge at the top right, platform 2 "
                         "(number 3, row 84) a floating rock with the tree in the middle, platform 3 "
                         "(number 4, row 144) a crag at the bottom left, platform 4 (number 5, row 156) a "
                         "ledge at the bottom right, far apart so that every leg is a long one.")
    m.band(10)
    m.decor("cloud", 7, 3)
    m.decor("cloud", 12, 6)
    # Platform 0: x 0 to 80, surface row 36 (tile row 3).
    m.put(1, 2, "pine")
    m.mass(["#####",
            "###.."], 0, 3)
    m.plate(4, 3, 1)
    # Platform 1: x 240 to 320, surface row 48 (tile row 4): a rock ledge.
    m.put(18, 3, "pine")
    m.mass(["#####", "..###"], 15, 4)
    m.plate(15, 4, 2)
    # Platform 2: x 128 to 208, surface row 84 (tile row 7): the tree's rock.
    m.mass(["#####",
            ".###."], 8, 7)
    m.plate(12, 7, 3)
    # Platform 3: x 0 to 80, surface row 144 (tile row 12): a crag to the bottom.
    m.put(3, 11, "pine")
    m.mass(["#####", "####", "####", "####"], 0, 12)
    m.plate(0, 12, 4)
    # Platform 4: x 224 to 320, surface row 156 (tile row 13): a ledge at the bottom right.
    m.mass(["######", "..####", "..####"], 14, 13)
    m.plate(14, 13, 5)
    return m


def level_26(Map):
    m = Map(26, "harbour", "Level 26: platform 0 (number 1, surface row 60) a grassy cliff at the left, "
                           "platform 1 (number 2, row 36) a deck on a tower at the top right, platform 2 "
                           "(number 3, row 96) an island with the tree in the middle, platform 3 (number 4, "
                           "row 156) a pier on piles at the right, platform 4 (number 5, row 36) a high islet.")
    m.band(10)
    m.decor("cloud", 11, 2)
    m.bg[6][9] = "birds"
    # Platform 0: x 0 to 80, surface row 60 (tile row 5): a cliff down to the sea.
    m.row(0, 4, ["tufts", "flowers"])
    m.mass(["####", "####", "###", "###", "###", "###", "###", "###", "###", "###", "###"], 0, 5)
    m.plate(3, 5, 1)
    # Platform 4: x 80 to 144, surface row 36 (tile row 3): a high islet.
    m.row(5, 2, ["tufts", None, None, "flowers"])
    m.mass(["####", ".##."], 5, 3)
    m.plate(8, 3, 5)
    # Platform 1: x 240 to 320, surface row 36 (tile row 3): a deck on a tower.
    m.put(15, 2, "lamp-left")
    m.deck(15, 19, 3, plate=(19, 2))
    m.put(19, 3, "plate-2")
    m.row(15, 4, ["brace-left", "brace-right"])
    m.tower(17, 4)
    # Platform 2: x 128 to 208, surface row 96 (tile row 8): the tree's island.
    m.mass(["#####", ".###."], 8, 8)
    m.plate(8, 8, 3)
    # Platform 3: x 192 to 272, surface row 156 (tile row 13): a pier on piles beside the tower.
    m.deck(12, 16, 13, plate=(15, 4))
    m.piles(13, 14)
    m.piles(15, 14)
    return m


def level_27(Map):
    m = Map(27, "jungle", "Level 27 (the water rises from row 182): platform 0 (number 1, surface row 156) a "
                          "low bank at the left, platform 1 (number 2, row 144) a ledge on a trunk at the "
                          "right, platform 2 (number 3, row 96) an earth island in the middle, platform 3 "
                          "(number 4, row 48) a high ledge at the left, platform 4 (number 5, row 36) a high "
                          "ledge at the right.")
    m.band(10)
    m.decor("vines", 5, 1), m.decor("vines", 12, 1)
    # Platform 3: x 0 to 80, surface row 48 (tile row 4).
    m.put(1, 3, "fern")
    m.mass(["#####", "###.."], 0, 4)
    m.plate(4, 4, 4)
    # Platform 4: x 240 to 320, surface row 36 (tile row 3).
    m.put(18, 2, "fern")
    m.mass(["#####", "..###"], 15, 3)
    m.plate(15, 3, 5)
    # Platform 2: x 96 to 192, surface row 96 (tile row 8).
    m.put(7, 7, "fern")
    m.mass(["######", ".####."], 6, 8)
    m.plate(11, 8, 3)
    # Platform 0: x 0 to 80, surface row 156 (tile row 13): a low bank.
    m.mass(["#####", "#####", "#####"], 0, 13)
    m.plate(0, 13, 1)
    # Platform 1: x 224 to 304, surface row 144 (tile row 12): a ledge on a trunk.
    m.mass(["#####"], 14, 12)
    m.plate(18, 12, 2)
    for r in range(13, 16):
        m.put(16, r, "trunk")
    return m


def level_28(Map):
    m = Map(28, "city", "Level 28: platform 0 (number 1, surface row 60) a wide roof at the left, platform 1 "
                        "(number 2, row 72) a wide roof at the right, platform 2 (number 3, row 132) a low "
                        "house in the middle with the tree.")
    m.band(13)
    m.decor("sun", 9, 3)
    # Platform 0: x 0 to 96, surface row 60 (tile row 5).
    m.put(1, 4, "aerial")
    m.bricks(0, 5, 5, plate=(4, 1))
    m.put(0, 5, "brick-top")
    for r in range(6, 16):
        m.row(0, r, ["brick", "brick-window" if r % 2 else "brick", "brick", "brick-window" if r % 2 else "brick",
                     "brick", "brick-right"])
    # Platform 1: x 208 to 320, surface row 72 (tile row 6).
    m.put(18, 5, "aerial")
    m.bricks(13, 19, 6, plate=(14, 2))
    m.put(19, 6, "brick-top")
    for r in range(7, 16):
        m.row(13, r, ["brick-left", "brick", "brick-window" if r % 2 else "brick", "brick",
                      "brick-window" if r % 2 else "brick", "brick", "brick"])
    # Platform 2: x 96 to 208, surface row 132 (tile row 11).
    m.put(7, 10, "lamp-left")
    m.bricks(6, 12, 11, plate=(11, 3))
    m.row(6, 12, ["brick-left", "brick-window", "brick", "brick-window", "brick", "brick-window", "brick-right"])
    return m


def level_29(Map):
    m = Map(29, "ice", "Level 29 (wind to the right, the water rises from row 182): platform 0 (number 1, "
                       "surface row 84) an ice shelf at the left, platform 1 (number 2, row 36) a floe with "
                       "the tree high in the middle, platform 2 (number 3, row 72) a station deck at the "
                       "right, platform 3 (number 4, row 156) a low step off the shelf, platform 4 (number 5, "
                       "row 132) a low floe in front of the tower.")
    m.band(9)
    m.decor("aurora", 2, 1), m.decor("aurora", 15, 1)
    # Platform 0: x 0 to 80, surface row 84 (tile row 7).
    m.mass(["#####", "####", "####", "####", "####", "####", "####", "####", "####"], 0, 7)
    m.plate(0, 7, 1)
    # Platform 1: x 112 to 192, surface row 36 (tile row 3).
    m.mass(["#####", ".###."], 7, 3)
    m.plate(11, 3, 2)
    m.put(8, 5, "icicles")
    # Platform 2: x 224 to 320, surface row 72 (tile row 6).
    m.deck(14, 19, 6, plate=(14, 3))
    m.put(19, 6, "deck")
    m.tower(17, 7)
    # Platform 4: x 208 to 272, surface row 132 (tile row 11): a floe in front of the tower.
    m.mass(["####", ".##."], 13, 11)
    m.plate(13, 11, 5)
    m.put(14, 13, "icicles")
    # Platform 3: x 64 to 160, surface row 156 (tile row 13): a low step off the shelf.
    m.mass(["######", "#####.", "####.."], 4, 13)
    m.plate(9, 13, 4)
    return m


def level_30(Map):
    m = Map(30, "storm", "Level 30 (wind to the left, the water rises from row 182): platform 0 (number 1, "
                         "surface row 72) a deck on a brick tower at the left, platform 1 (number 2, row 36) "
                         "a deck on a mast high in the middle, platform 2 (number 3, row 48) a brick tower at "
                         "the right, platform 3 (number 4, row 144) a low deck on masts, platform 4 (number "
                         "5, row 120) a deck on a tower at the right.")
    m.band(1)
    m.decor("lightning", 4, 2)
    m.decor("lightning", 14, 2)
    # Platform 0: x 0 to 80, surface row 72 (tile row 6).
    m.put(1, 5, "lamp-left")
    m.deck(0, 4, 6, plate=(3, 1))
    m.put(0, 6, "deck")
    m.bricks(0, 2, 7)
    m.put(0, 7, "brick-top")
    for r in range(8, 16):
        m.put(0, r, "brick")
    # Platform 1: x 128 to 208, surface row 36 (tile row 3).
    m.put(12, 2, "windsock-right")
    m.deck(8, 12, 3, plate=(9, 2))
    for r in range(4, 10):
        m.put(10, r, "mast")
    m.put(10, 10, "mast-foot"), m.put(10, 11, "mast-foot")  # in front of platform 3
    # Platform 2: x 240 to 320, surface row 48 (tile row 4): a brick tower.
    m.put(18, 3, "lamp-right")
    m.bricks(15, 19, 4, 5, plate=(15, 3))
    m.put(19, 4, "brick-top")
    m.put(19, 5, "brick")
    # Platform 4: x 224 to 304, surface row 120 (tile row 10): a deck on a tower.
    m.deck(14, 18, 10, plate=(18, 5))
    m.tower(15, 11)
    # Platform 3: x 112 to 224, surface row 144 (tile row 12): a low deck on masts.
    m.put(7, 11, "lamp-left")
    m.deck(7, 13, 12, plate=(8, 4), seams=(10,))
    m.put(8, 13, "mast"), m.put(8, 14, "mast"), m.put(8, 15, "mast")
    m.put(12, 13, "mast"), m.put(12, 14, "mast"), m.put(12, 15, "mast")
    return m


def level_31(Map):
    m = Map(31, "cavern", "Level 31 (the water rises from row 182): platform 0 (number 1, surface row 60) a "
                          "wall at the left, platform 1 (number 2, row 48) a high shelf on the right wall, "
                          "platform 2 (number 3, row 72) a bridge with the tree in the middle, platform 3 "
                          "(number 4, row 132) a low rock at the foot of the right wall, platform 4 (number 5, "
                          "row 156) the cave floor at the left.")
    # The roof only at the corners: the way over the middle stays open.
    m.mass(["#####.............##"], 0, 0)
    m.row(2, 1, ["stalactite", None, "stalactite"])
    # Platform 0: x 0 to 80, surface row 60 (tile row 5): a wall to the bottom, with no way under it.
    m.put(1, 4, "torch")
    m.mass(["#####"] * 11, 0, 5)
    m.plate(4, 5, 1)
    # Platform 4: x 80 to 144, surface row 156 (tile row 13): the cave floor, the first to go under.
    m.put(6, 12, "crystals")
    m.mass(["####"] * 3, 5, 13)
    m.plate(8, 13, 5)
    # Platform 1: x 256 to 320, surface row 48 (tile row 4): the right wall.
    m.put(18, 3, "crystals")
    m.mass(["####"] * 12, 16, 4)
    m.plate(16, 4, 2)
    # Platform 2: x 112 to 208, surface row 72 (tile row 6): a bridge, the tree at its right end.
    m.deck(7, 12, 6, plate=(10, 3), seams=(8,))
    # Platform 3: x 192 to 256, surface row 132 (tile row 11): a low rock against the wall.
    m.put(13, 10, "torch")
    m.mass(["####"] * 5, 12, 11)
    m.plate(12, 11, 4)  # under the bridge's end, where no passenger waits
    return m


def maps(Map):
    return [make(Map) for make in (level_25, level_26, level_27, level_28, level_29, level_30, level_31)]
