"""Tile maps of levels 6 to 8 and of the first team-only level. Read by
tiles.py, which turns each Map into tile numbers (see the guide in
assets/README.md).
"""


def level_6(Map):
    m = Map(6, "harbour", "Level 6: platform 0 (number 1, surface row 84) the roof of a brick block in the "
                          "middle, platform 1 (number 2, row 36) a rock island at the top left, platform 2 "
                          "(number 3, row 48) a deck on a tower at the right, platform 3 (number 4, row 144) "
                          "a dock at the left above the water (row 172).")
    m.band(9)
    m.decor("cloud", 7, 2)
    m.decor("cloud", 4, 5)
    m.bg[7][2] = "birds"
    # Platform 1: x 16 to 80, surface row 36 (tile row 3): a rock island.
    m.row(1, 2, ["tufts", None, "flowers", "tufts"])
    m.mass(["####",
            ".##."], 1, 3)
    m.plate(4, 3, 2)
    # Platform 0: x 128 to 208, surface row 84 (tile row 7): the brick block's roof.
    m.put(8, 6, "lamp-left")
    m.bricks(8, 12, 7, plate=(12, 1))
    # Platform 2: x 224 to 320, surface row 48 (tile row 4): a deck on a tower.
    m.put(14, 3, "lamp-left")
    m.deck(14, 19, 4, plate=(15, 3))
    m.put(19, 4, "deck")
    m.tower(17, 5)
    # Platform 3: x 0 to 80, surface row 144 (tile row 12): a dock on piles. Between it and the
    # block a shaft stays open from the top to the water.
    m.deck(0, 4, 12, plate=(2, 4))
    m.put(0, 12, "deck")
    m.piles(1, 13)
    m.piles(3, 13)
    m.put(4, 11, "lamp-right")
    return m


def level_7(Map):
    m = Map(7, "cavern", "Level 7 (the water rises from row 182): platform 0 (number 1, surface row 168) a "
                         "ledge just above the water, platform 1 (number 2, row 120) a low shelf, platform 2 "
                         "(number 3, row 72) a rock island at the left, platform 3 (number 4, row 36) a high "
                         "shelf at the right; a cave roof above.")
    # The roof: rock along the top with stalactites, high over the right shelf.
    m.mass(["#####.............##",
            "##.................."], 0, 0)
    m.row(2, 1, ["stalactite", None, "stalactite"])
    # Platform 2: x 16 to 96, surface row 72 (tile row 6): a rock island.
    m.put(2, 5, "crystals")
    m.mass(["#####",
            ".###."], 1, 6)
    m.plate(4, 6, 3)
    # Platform 3: x 240 to 320, surface row 36 (tile row 3): the high shelf, a wall to the bottom.
    m.put(16, 2, "torch")
    m.mass(["#####"] * 13, 15, 3)
    m.plate(19, 3, 4)
    # Platform 1: x 160 to 240, surface row 120 (tile row 10): the low shelf against the wall.
    m.put(11, 9, "crystals")
    m.mass(["#####"] * 6, 10, 10)
    m.plate(14, 10, 2)
    # Platform 0: x 32 to 128, surface row 168 (tile row 14): a ledge just above the water.
    m.put(7, 13, "torch")
    m.mass(["######"], 2, 14)
    m.plate(2, 14, 1)
    return m


def level_8(Map):
    m = Map(8, "storm", "Level 8 (wind to the right): platform 0 (number 1, surface row 60) a deck on a "
                        "brick tower at the left, platform 1 (number 2, row 48) a deck on a mast with a wind "
                        "sock, platform 2 (number 3, row 84) a brick tower at the right, platform 3 (number 4, "
                        "row 156) a deck on masts above the water (row 172).")
    m.band(1)
    m.decor("lightning", 5, 2)
    m.decor("lightning", 14, 2)
    # Platform 0: x 0 to 80, surface row 60 (tile row 5).
    m.put(3, 4, "lamp-right")
    m.deck(0, 4, 5, plate=(1, 1))
    m.put(0, 5, "deck")
    m.bricks(0, 2, 6)
    m.put(0, 6, "brick-top")
    for r in range(7, 16):
        m.put(0, r, "brick")
    # Platform 1: x 128 to 208, surface row 48 (tile row 4): a deck on a mast.
    m.put(9, 3, "windsock-right")
    m.deck(8, 12, 4, plate=(11, 2))
    for r in range(5, 11):
        m.put(10, r, "mast")
    m.put(10, 11, "mast-foot"), m.put(10, 12, "mast-foot")  # in front of platform 3's deck
    # Platform 2: x 240 to 320, surface row 84 (tile row 7): a brick tower in the wind's way.
    m.put(15, 6, "lamp-left")
    m.bricks(15, 19, 7, plate=(19, 3))
    m.put(19, 7, "plate-3")
    for r in range(8, 16):
        m.put(19, r, "brick")
    m.put(19, 7, "plate-3")
    # Platform 3: x 128 to 240, surface row 156 (tile row 13): a deck on masts.
    m.put(14, 12, "lamp-right")
    m.deck(8, 14, 13, plate=(8, 4), seams=(11,))
    m.put(9, 14, "mast"), m.put(9, 15, "mast")
    m.put(13, 14, "mast"), m.put(13, 15, "mast")
    return m


def team_1(Map):
    m = Map(81, "crags", "First team level: platform 0 (number 1, surface row 36) a rock island at the top "
                         "left, platform 1 (number 2, row 36) a deck on a tower at the top right, platform 2 "
                         "(number 3, row 84) a rock island with a tree in the middle, platform 3 (number 4, "
                         "row 132) a brick block at the left, platform 4 (number 5, row 120) a deck on a "
                         "tower at the right.")
    m.band(13, 2)
    m.decor("cloud", 6, 2)
    m.decor("cloud", 10, 5)
    # Platform 0: x 0 to 64, surface row 36 (tile row 3): a rock island, narrow enough to leave
    # a wide way up from the brick block.
    m.put(3, 2, "pine")
    m.mass(["####",
            ".##."], 0, 3)
    m.plate(0, 3, 1)
    # Platform 1: x 240 to 320, surface row 36 (tile row 3): a deck on a tower.
    m.deck(15, 19, 3, plate=(15, 2))
    m.put(19, 3, "deck")
    m.tower(17, 4)
    # Platform 2: x 112 to 192, surface row 84 (tile row 7): the tree's island.
    m.put(7, 6, "pine")
    m.mass(["#####",
            ".###."], 7, 7)
    m.plate(11, 7, 3)
    # Platform 4: x 192 to 272, surface row 120 (tile row 10): a deck on a second tower.
    m.deck(12, 16, 10, plate=(16, 5))
    m.tower(13, 11)
    # Platform 3: x 0 to 80, surface row 132 (tile row 11): a brick block.
    m.bricks(0, 4, 11, plate=(4, 4))
    m.put(0, 11, "brick-top")
    for r in range(12, 16):
        m.put(0, r, "brick")
    return m


def maps(Map):
    return [level_6(Map), level_7(Map), level_8(Map), team_1(Map)]
