"""Tile maps of levels 2 to 5. Read by tiles.py, which turns each
Map into tile numbers (only tiles of its catalogue; see NUMBERING there).

A platform's top at tile row r is at pixel row 12 r (level y 16 r); its ends
are the left edge of its first column and the right edge of its last.
"""


def dock(m, c0, c1, r, piles):
    """A deck from column c0 to c1 on tile row r, on piles down to the bottom."""
    names = ["deck"] * (c1 - c0 + 1)
    names[0], names[-1] = "deck-left", "deck-right"
    for c in piles:
        names[c - c0] = "deck-pile"
        m.piles(c, r + 1)
    m.row(c0, r, names)


def level_2(Map):
    m = Map(2, "Level 2: platform 0 (number 1, row 72) a cliff at the left, platform 1 (number 2, row 96) "
               "an island with the tree, platform 2 (number 3, row 156) a dock, platform 3 (number 4, "
               "row 36) a ledge with the stone up and left of the tree; water row 172.")
    m.backdrop_city(10, "b")
    m.big_cloud(12)
    m.small_cloud(1, 2)
    m.cloud(15, 5)
    # Platform 0: x 0 to 80, row 72 (tile row 6).
    m.row(0, 5, ["flowers", "tufts", "tufts-2"])
    m.put(4, 5, "sign-1")
    m.rock_mass(["#####",
                 "####",
                 "###", "###", "###", "###", "###", "###", "###", "###"], 0, 6)
    # Platform 3: x 96 to 144, row 36 (tile row 3): the stone's ledge.
    m.put(8, 2, "sign-4")
    m.rock_mass(["###"], 6, 3)
    # Platform 1: x 160 to 288, row 96 (tile row 8): the tree stands at the
    # left half, the passengers wait at the right.
    m.put(10, 7, "tufts")
    m.put(15, 7, "flowers")
    m.put(17, 7, "sign-2")
    m.rock_mass(["########",
                 ".######."], 10, 8)
    # Platform 2: x 64 to 192, row 156 (tile row 13).
    m.put(4, 12, "sign-3")
    m.put(11, 12, "lamp-right")
    dock(m, 4, 11, 13, (5, 8, 11))
    return m


def level_3(Map):
    m = Map(3, "Level 3: platform 0 (number 1, row 72) a cliff at the left, platform 1 (number 2, row 36) "
               "a high island with the stone, platform 2 (number 3, row 96) a ledge in the middle, "
               "platform 3 (number 4, row 156) a dock at the right with the tree; water row 172.")
    m.backdrop_city(9, "b", 2)
    m.big_cloud(2)
    m.cloud(7, 4)
    m.put(10, 2, "birds")
    # Platform 0: x 0 to 96, row 72 (tile row 6).
    m.row(0, 5, ["tufts-2", "tufts", "flowers", "tufts"])
    m.put(5, 5, "sign-1")
    m.rock_mass(["######",
                 "#####", "#####", "#####", "#####", "#####", "#####", "#####", "#####", "#####"], 0, 6)
    # Platform 1: x 208 to 304, row 36 (tile row 3); the stone by its sign,
    # the passengers at the other end.
    m.put(13, 2, "sign-2")
    m.put(18, 2, "tufts")
    m.rock_mass(["######",
                 ".####."], 13, 3)
    # Platform 2: x 128 to 192, row 96 (tile row 8).
    m.put(11, 7, "sign-3")
    m.rock_mass(["####"], 8, 8)
    # Platform 3: x 160 to 320, row 156 (tile row 13).
    m.put(10, 12, "lamp-left")
    m.put(19, 12, "sign-4")
    dock(m, 10, 19, 13, (12, 16))
    return m


def level_4(Map):
    m = Map(4, "Level 4: platform 0 (number 1, row 96) a long deck on two towers where the triopterus "
               "walks, platform 1 (number 2, row 48) rock hanging at the left, platform 2 (number 3, row 36) "
               "a rock at the right with the stone, platform 3 (number 4, row 156) a dock at the left; "
               "water row 172.")
    m.backdrop_city(10, "a")
    m.big_cloud(6)
    m.small_cloud(9, 4)
    # Platform 0: x 64 to 256, row 96 (tile row 8), on towers at columns 5-6
    # and 13-14.
    m.put(4, 7, "lamp-left")
    m.put(10, 7, "sign-1")
    m.put(15, 7, "lamp-right")
    m.row(4, 8, ["deck-left", "deck-tower-left", "deck-tower-right", "deck", "deck-seam", "deck", "deck",
                 "deck-seam", "deck", "deck-tower-left", "deck-tower-right", "deck-right"])
    m.tower(5, 9)
    m.tower(13, 9)
    # Platform 1: x 0 to 64, row 48 (tile row 4): rock hanging at the edge.
    m.row(0, 3, ["tufts", "flowers"])
    m.put(3, 3, "sign-2")
    m.rock_mass(["####",
                 "###",
                 "##",
                 "#"], 0, 4)
    # Platform 2: x 224 to 320, row 36 (tile row 3); the stone at its right end.
    m.put(14, 2, "sign-3")
    m.row(16, 2, ["bush-left", "bush-right"])
    m.rock_mass(["######",
                 ".#####",
                 "..####"], 14, 3)
    # Platform 3: x 0 to 64, row 156 (tile row 13).
    m.put(3, 12, "sign-4")
    dock(m, 0, 3, 13, (1,))
    return m


def level_5(Map):
    m = Map(5, "Level 5: the dino sits on the shelf at the right (row 96) and breathes over the right "
               "end of platform 0 (number 1, row 96), an island; platform 1 (number 2, row 108) a cliff "
               "at the left, below the path of a cab blown away; platform 2 (number 3, row 144) a brick "
               "quay under the dino; platform 3 (number 4, row 36) a ledge with the stone; water row 172.")
    m.backdrop_city(12, "b")
    m.big_cloud(1)
    m.cloud(4, 4)
    # The dino's shelf, x 256 to 320, row 96 (tile row 8).
    m.rock_mass(["####",
                 ".###",
                 "..##"], 16, 8)
    # Platform 0: x 112 to 208, row 96 (tile row 8).
    m.put(7, 7, "sign-1")
    m.put(9, 7, "tufts")
    m.rock_mass(["######",
                 ".####."], 7, 8)
    # Platform 1: x 0 to 48, row 108 (tile row 9).
    m.row(0, 8, ["flowers", "tufts-2"])
    m.put(2, 8, "sign-2")
    m.rock_mass(["###"] * 7, 0, 9)
    # Platform 2: x 192 to 256, row 144 (tile row 12): a brick quay.
    m.put(12, 11, "lamp-left")
    m.put(15, 11, "sign-3")
    m.row(12, 12, ["brick-top-left", "brick-top", "brick-top", "brick-top-right"])
    for r in range(13, 16):
        m.row(12, r, ["brick-left", "brick", "brick", "brick-right"])
    # Platform 3: x 160 to 256, row 36 (tile row 3), clear of the air above
    # the dino so that the stone can be dropped on it.
    m.put(10, 2, "sign-4")
    m.put(15, 2, "flowers")
    m.rock_mass(["######"], 10, 3)
    return m


def maps(Map):
    return [level(Map) for level in (level_2, level_3, level_4, level_5)]
