"""Tile maps of levels 6 to 8 and of the first team-only level. Read by tiles.py, which turns each
Map into tile numbers (only tiles of its catalogue; see NUMBERING there).
"""


def brick_block(m, c0, c1, top):
    """A brick block filling columns c0..c1 from row top to the bottom of the screen, with a
    stone coping on top."""
    for r in range(top, 16):
        for c in range(c0, c1 + 1):
            side = "-left" if c == c0 else "-right" if c == c1 else ""
            m.put(c, r, "brick" + ("-top" if r == top else "") + side)


def level_6(Map):
    m = Map(6, "Level 6: platform 0 (number 1, surface row 84) the roof of a brick block in the "
               "middle, platform 1 (number 2, row 36) a rock island at the top left, platform 2 "
               "(number 3, row 48) a deck on a tower at the right, platform 3 (number 4, row 144) "
               "a dock at the left above the water (row 172).")
    m.backdrop_city(9, "a")
    m.big_cloud(8)
    m.small_cloud(6, 4)
    m.put(2, 7, "birds")
    # Platform 1: x 16 to 80, surface row 36 (tile row 3): a rock island.
    m.row(1, 2, ["tufts", "sign-2", "flowers", "tufts-2"])
    m.rock_mass(["####",
                 ".##."], 1, 3)
    # Platform 0: x 128 to 208, surface row 84 (tile row 7): the brick block's roof.
    m.put(8, 6, "lamp-left")
    m.put(11, 6, "sign-1")
    brick_block(m, 8, 12, 7)
    # Platform 2: x 224 to 320, surface row 48 (tile row 4): a deck on a tower.
    m.put(14, 3, "lamp-left")
    m.put(19, 3, "sign-3")
    m.row(14, 4, ["deck-left", "deck", "deck-seam", "deck-tower-left", "deck-tower-right", "deck"])
    m.tower(17, 5)
    # Platform 3: x 0 to 80, surface row 144 (tile row 12): a dock on piles. Between it and the
    # block a shaft stays open from the top to the water.
    m.put(0, 11, "sign-4")
    m.row(0, 12, ["deck", "deck-pile", "deck-seam", "deck-pile", "deck-right"])
    m.piles(1, 13)
    m.piles(3, 13)
    m.put(4, 11, "lamp-right")
    return m


def level_7(Map):
    m = Map(7, "Level 7 (the water rises from row 182): platform 0 (number 1, surface row 168) a dock "
               "just above the water, platform 1 (number 2, row 120) the low wing of a brick block, "
               "platform 2 (number 3, row 72) a rock island at the left, platform 3 (number 4, row 36) "
               "the block's high roof at the right.")
    m.backdrop_city(11, "a", 1)
    m.big_cloud(5)
    m.cloud(8, 4)
    m.small_cloud(1, 9)
    m.put(12, 2, "birds")
    # Platform 2: x 16 to 96, surface row 72 (tile row 6): a rock island.
    m.row(1, 5, ["tufts", "flowers", "tufts-2", "sign-3", "tufts"])
    m.rock_mass(["#####",
                 ".###."], 1, 6)
    # Platform 3: x 240 to 320, surface row 36 (tile row 3): the high roof.
    m.put(15, 2, "lamp-left")
    m.put(19, 2, "sign-4")
    brick_block(m, 15, 19, 3)
    # Platform 1: x 160 to 240, surface row 120 (tile row 10): the low wing.
    m.put(10, 9, "sign-2")
    brick_block(m, 10, 14, 10)
    # Platform 0: x 32 to 128, surface row 168 (tile row 14): a dock on piles.
    m.put(2, 13, "sign-1")
    m.row(2, 14, ["deck-left", "deck-pile", "deck", "deck-seam", "deck-pile", "deck-right"])
    m.piles(3, 15)
    m.piles(6, 15)
    m.put(7, 13, "lamp-right")
    return m


def level_8(Map):
    m = Map(8, "Level 8 (wind to the right): platform 0 (number 1, surface row 60) a rock cliff at "
               "the left, platform 1 (number 2, row 48) a rock island with a wind sock, platform 2 "
               "(number 3, row 84) a brick tower at the right, platform 3 (number 4, row 156) a dock "
               "above the water (row 172).")
    m.backdrop_city(10, "b")
    m.big_cloud(2)
    m.cloud(14, 2)
    m.small_cloud(14, 5)
    m.put(6, 8, "birds")
    # Platform 0: x 0 to 80, surface row 60 (tile row 5): a rock cliff.
    m.row(0, 4, ["tufts", "sign-1", "tufts-2", "flowers", "tufts"])
    m.rock_mass(["#####",
                 "####",
                 "###",
                 "###",
                 "###",
                 "###",
                 "###",
                 "###",
                 "###",
                 "###",
                 "###"], 0, 5)
    # Platform 1: x 128 to 208, surface row 48 (tile row 4): a rock island.
    m.row(8, 3, ["tufts", "windsock-right", "flowers", "sign-2", "tufts-2"])
    m.rock_mass(["#####",
                 ".###."], 8, 4)
    # Platform 2: x 240 to 320, surface row 84 (tile row 7): a brick tower in the wind's way.
    m.put(15, 6, "lamp-left")
    m.put(19, 6, "sign-3")
    brick_block(m, 15, 19, 7)
    # Platform 3: x 128 to 240, surface row 156 (tile row 13): a dock on piles.
    m.put(8, 12, "sign-4")
    m.row(8, 13, ["deck-left", "deck", "deck-pile", "deck-seam", "deck", "deck-pile", "deck-right"])
    m.piles(10, 14)
    m.piles(13, 14)
    m.put(14, 12, "lamp-right")
    return m


def team_1(Map):
    m = Map(81, "First team level: platform 0 (number 1, surface row 36) a rock island at the top "
                "left, platform 1 (number 2, row 36) a deck on a tower at the top right, platform 2 "
                "(number 3, row 84) a rock island with a tree in the middle, platform 3 (number 4, "
                "row 132) a brick block at the left, platform 4 (number 5, row 120) a deck on a "
                "tower at the right.")
    m.backdrop_city(12, "a")
    m.big_cloud(6)
    m.small_cloud(7, 10)
    m.cloud(10, 3)
    m.put(6, 5, "birds")
    # Platform 0: x 0 to 64, surface row 36 (tile row 3): a rock island, narrow enough to leave
    # a wide way up from the brick block.
    m.row(0, 2, ["tufts", "sign-1", "flowers", "tufts-2"])
    m.rock_mass(["####",
                 ".##."], 0, 3)
    # Platform 1: x 240 to 320, surface row 36 (tile row 3): a deck on a tower.
    m.put(15, 2, "lamp-left")
    m.put(19, 2, "sign-2")
    m.row(15, 3, ["deck-left", "deck", "deck-tower-left", "deck-tower-right", "deck"])
    m.tower(17, 4)
    # Platform 2: x 112 to 192, surface row 84 (tile row 7): the tree's island.
    m.row(7, 6, ["tufts-2", "sign-3", "flowers", "tufts", "tufts-2"])
    m.rock_mass(["#####",
                 ".###."], 7, 7)
    # Platform 4: x 192 to 272, surface row 120 (tile row 10): a deck on a second tower.
    m.put(12, 9, "lamp-left")
    m.put(16, 9, "sign-5")
    m.row(12, 10, ["deck-left", "deck-tower-left", "deck-tower-right", "deck-seam", "deck-right"])
    m.tower(13, 11)
    # Platform 3: x 0 to 80, surface row 132 (tile row 11): a brick block.
    m.put(0, 10, "sign-4")
    m.put(4, 10, "lamp-right")
    brick_block(m, 0, 4, 11)
    return m


def maps(Map):
    return [level_6(Map), level_7(Map), level_8(Map), team_1(Map)]
