"""Tile maps of levels 9 to 16: finer flying and the first combinations. Read
by tiles.py, which turns each Map into tile numbers (see the guide in
assets/README.md).

A platform's top at tile row r is at pixel row 12 r (level y 16 r); its ends
are the left edge of its first column and the right edge of its last.
"""


def level_9(Map):
    m = Map(9, "jungle", "Level 9: small ledges. Platform 0 (number 1, surface row 108) a bank at the left, "
                         "platform 1 (number 2, row 48) a ledge on a trunk, platform 2 (number 3, row 96) an "
                         "island in the middle, platform 3 (number 4, row 36) a high ledge at the right, "
                         "platform 4 (number 5, row 132) a mound at the right; water row 172.")
    m.band(13)
    m.decor("vines", 1, 1), m.decor("vines", 9, 1), m.decor("vines", 17, 1)
    # Platform 0: x 0 to 64, row 108 (tile row 9).
    m.put(0, 8, "fern")
    m.mass(["####", "####", "###", "###", "###", "###", "###"], 0, 9)
    m.plate(3, 9, 1)
    # Platform 1: x 80 to 144, row 48 (tile row 4), on a trunk.
    m.mass(["####"], 5, 4)
    m.plate(8, 4, 2)
    for r in range(5, 13):
        m.put(6, r, "trunk")
    # Platform 2: x 144 to 192, row 96 (tile row 8): an island.
    m.mass(["###"], 9, 8)
    m.plate(11, 8, 3)
    # Platform 3: x 224 to 288, row 36 (tile row 3): a high ledge.
    m.mass(["####"], 14, 3)
    m.plate(14, 3, 4)
    # Platform 4: x 256 to 320, row 132 (tile row 11): a mound.
    m.mass(["####"] * 5, 16, 11)
    m.plate(19, 11, 5)
    return m


def level_10(Map):
    m = Map(10, "ice", "Level 10: platform 0 (number 1, surface row 72) an ice shelf at the left, platform 1 "
                       "(number 2, row 36) a high floe at the right, platform 2 (number 3, row 96) a long thin floe "
                       "in the middle where the triopterus walks, platform 3 (number 4, row 156) an ice shore "
                       "at the right, platform 4 (number 5, row 48) a small floe with the stone; water row 172.")
    m.band(12, 1)
    m.decor("aurora", 2, 1), m.decor("aurora", 11, 1)
    # Platform 0: x 0 to 80, row 72 (tile row 6).
    m.mass(["#####", "#####", "####", "####", "####", "####", "####", "####", "####", "####"], 0, 6)
    m.plate(4, 6, 1)
    # Platform 1: x 240 to 320, row 36 (tile row 3).
    m.mass(["#####", ".####"], 15, 3)
    m.plate(19, 3, 2)
    m.put(16, 5, "icicles")
    # Platform 2: x 96 to 224, row 96 (tile row 8): the triopterus's floe, thin, with room under it
    # for a cab to get out of the bird's way.
    m.mass(["########"], 6, 8)
    m.plate(13, 8, 3)
    m.put(8, 9, "icicles"), m.put(11, 9, "icicles")
    # Platform 3: x 224 to 320, row 156 (tile row 13).
    m.mass(["######"] * 3, 14, 13)
    m.plate(19, 13, 4)
    # Platform 4: x 96 to 160, row 48 (tile row 4): the stone's floe.
    m.mass(["####"], 6, 4)
    m.plate(9, 4, 5)
    m.put(8, 5, "icicles")
    return m


def level_11(Map):
    m = Map(11, "harbour", "Level 11: six stops. Platform 0 (number 1, surface row 132) a cliff at the left, "
                           "platform 1 (number 2, row 36) an island at the top left, platform 2 "
                           "(number 3, row 108) a warehouse roof, platform 3 (number 4, row 72) a "
                           "deck on a tower at the right, platform 4 (number 5, row 156) a pier on piles, "
                           "platform 5 (number 6, row 48) an island in the middle; water row 172.")
    m.band(7)
    m.decor("cloud", 12, 1)
    m.bg[2][6] = "birds"
    # Platform 1: x 16 to 80, row 36 (tile row 3).
    m.row(1, 2, ["tufts", None, "flowers", None])
    m.mass(["####", ".##."], 1, 3)
    m.plate(4, 3, 2)
    # Platform 5: x 144 to 208, row 48 (tile row 4).
    m.row(12, 3, ["tufts"])
    m.mass(["####", ".##."], 9, 4)
    m.plate(9, 4, 6)
    # Platform 2: x 80 to 144, row 108 (tile row 9): the warehouse.
    m.bricks(5, 8, 9, plate=(5, 3))
    m.row(5, 10, ["brick-left", "brick-window", "brick-window", "brick-right"])
    # Platform 3: x 240 to 320, row 72 (tile row 6): a deck on a tower.
    m.put(15, 5, "lamp-left")
    m.deck(15, 19, 6, plate=(19, 4))
    m.put(19, 6, "plate-4")
    m.tower(17, 7)
    # Platform 0: x 0 to 48, row 132 (tile row 11): a cliff.
    m.row(0, 10, ["flowers"])
    m.mass(["###"] * 5, 0, 11)
    m.plate(2, 11, 1)
    # Platform 4: x 176 to 240, row 156 (tile row 13): a pier.
    m.deck(11, 14, 13, plate=(11, 5))
    m.piles(12, 14)
    m.piles(14, 14)
    m.put(14, 12, "lamp-right")
    return m


def level_12(Map):
    m = Map(12, "storm", "Level 12 (wind to the right, the water rises from row 177): platform 0 (number 1, "
                         "surface row 156) a low deck on masts, platform 1 (number 2, row 60) a brick tower at "
                         "the right, platform 2 (number 3, row 108) a deck on a tower in the middle, platform 3 "
                         "(number 4, row 48) a high deck at the left, platform 4 (number 5, row 132) a balcony on "
                         "the tower at the left.")
    m.band(1)
    m.decor("lightning", 6, 2), m.decor("lightning", 13, 3)
    # Platform 3: x 0 to 80, row 48 (tile row 4), on a brick tower.
    m.put(1, 3, "lamp-left")
    m.deck(0, 4, 4, plate=(3, 4))
    m.put(0, 4, "deck")
    m.bricks(0, 1, 5)
    m.put(0, 5, "brick-top")
    for r in range(6, 16):
        m.put(0, r, "brick")
    # Platform 0: x 96 to 160, row 156 (tile row 13), on masts.
    m.deck(6, 9, 13, plate=(6, 1))
    m.put(7, 14, "mast"), m.put(7, 15, "mast")
    m.put(9, 14, "mast"), m.put(9, 15, "mast")
    # Platform 2: x 128 to 208, row 108 (tile row 9), on a tower.
    m.put(12, 8, "windsock-right")
    m.deck(8, 12, 9, plate=(8, 3))
    m.tower(10, 10)
    # Platform 4: x 32 to 96, row 132 (tile row 11), a balcony on the brick tower at the left,
    # away from the wall that the wind blows a cab to.
    m.deck(2, 5, 11, plate=(5, 5))
    # Platform 1: x 256 to 320, row 60 (tile row 5): a brick tower.
    m.put(16, 4, "lamp-left")
    m.bricks(16, 19, 5, plate=(19, 2))
    m.put(19, 5, "plate-2")
    for r in range(6, 16):
        m.put(19, r, "brick-window" if r in (7, 10) else "brick")
    return m


def level_13(Map):
    m = Map(13, "crags", "Level 13: the dino sits on the shelf at the right (row 84) and breathes over the "
                         "right end of platform 0 (number 1, row 84, x 112 to 208), an island; platform 1 "
                         "(number 2, row 108) a low crag at the left, platform 2 (number 3, row 144) a rock "
                         "under the dino, platform 3 (number 4, row 36) a ledge with the stone, platform 4 "
                         "(number 5, row 48) a small rock at the top left; water row 172.")
    m.band(11)
    m.decor("cloud", 16, 4), m.decor("cloud", 5, 1)
    # The dino's shelf: x 256 to 320, row 84 (tile row 7).
    m.mass(["####", ".###"] + ["..##"] * 7, 16, 7)
    # Platform 0: x 112 to 208, row 84 (tile row 7), its right end in the breath.
    m.mass(["######", ".####."], 7, 7)
    m.plate(12, 7, 1)
    m.put(11, 6, "pine")
    # Platform 1: x 0 to 48, row 108 (tile row 9): a crag low enough for a cab blown off the
    # island to fly over it.
    m.mass(["###"] * 7, 0, 9)
    m.plate(2, 9, 2)
    # Platform 2: x 160 to 256, row 144 (tile row 12).
    m.mass(["######"] * 4, 10, 12)
    m.plate(15, 12, 3)
    # Platform 3: x 176 to 256, row 36 (tile row 3), clear of the air above the island's calm end.
    m.mass(["#####"], 11, 3)
    m.plate(11, 3, 4)
    # Platform 4: x 16 to 64, row 48 (tile row 4): a small rock at the top left.
    m.put(1, 3, "pine")
    m.mass(["###"], 1, 4)
    m.plate(3, 4, 5)
    return m


def level_14(Map):
    m = Map(14, "jungle", "Level 14 (the water rises from row 182): platform 0 (number 1, surface row 156) a "
                          "low bank at the left, platform 1 (number 2, row 120) a ledge on a trunk, platform 2 "
                          "(number 3, row 96) a bank at the right, platform 3 (number 4, row 60) an island at "
                          "the left, platform 4 (number 5, row 36) a high island.")
    m.band(9)
    m.decor("vines", 4, 1), m.decor("vines", 15, 1)
    # Platform 0: x 0 to 80, row 156 (tile row 13).
    m.mass(["#####"] * 3, 0, 13)
    m.plate(4, 13, 1)
    # Platform 1: x 96 to 144, row 120 (tile row 10), on a trunk.
    m.mass(["###"], 6, 10)
    m.plate(8, 10, 2)
    for r in range(11, 16):
        m.put(7, r, "trunk")
    # Platform 2: x 240 to 320, row 96 (tile row 8).
    m.put(19, 7, "fern")
    m.mass(["#####"] + [".####"] * 7, 15, 8)
    m.plate(15, 8, 3)
    # Platform 3: x 32 to 96, row 60 (tile row 5).
    m.mass(["####", ".##."], 2, 5)
    m.plate(5, 5, 4)
    # Platform 4: x 160 to 224, row 36 (tile row 3).
    m.mass(["####", ".##."], 10, 3)
    m.plate(10, 3, 5)
    return m


def level_15(Map):
    m = Map(15, "cavern", "Level 15: narrow ledges in a cave. Platform 0 (number 1, surface row 72) a shelf "
                          "at the left, platform 1 (number 2, row 48) a narrow ledge, platform 2 (number 3, row "
                          "120) a long shelf where the triopterus walks, platform 3 (number 4, row 60) a narrow "
                          "ledge at the right, platform 4 (number 5, row 156) a low ledge with the stone, "
                          "platform 5 (number 6, row 36) a narrow ledge under the roof; water row 172.")
    # The roof, open over the ledges.
    m.mass(["##................##"], 0, 0)
    m.put(1, 1, "stalactite"), m.put(18, 1, "stalactite"), m.put(9, 0, "stalactite")
    # Platform 0: x 0 to 64, row 72 (tile row 6).
    m.put(1, 5, "torch")
    m.mass(["####", "###", "###", "###", "###", "###", "###", "###", "###", "###"], 0, 6)
    m.plate(3, 6, 1)
    # Platform 1: x 96 to 144, row 48 (tile row 4).
    m.mass(["###"], 6, 4)
    m.plate(8, 4, 2)
    # Platform 5: x 176 to 224, row 36 (tile row 3).
    m.mass(["###"], 11, 3)
    m.plate(11, 3, 6)
    # Platform 3: x 240 to 288, row 60 (tile row 5).
    m.mass(["###"], 15, 5)
    m.plate(15, 5, 4)
    # Platform 2: x 144 to 256, row 120 (tile row 10): the triopterus's shelf.
    m.mass(["#######", ".#####."], 9, 10)
    m.plate(9, 10, 3)
    # Platform 4: x 48 to 112, row 156 (tile row 13), where the stone lies.
    m.put(3, 12, "crystals")
    m.mass(["####"] * 3, 3, 13)
    m.plate(6, 13, 5)
    return m


def level_16(Map):
    m = Map(16, "city", "Level 16, a rest: platform 0 (number 1, surface row 60) a house roof at the left, "
                        "platform 1 (number 2, row 120) a low roof in the middle, platform 2 (number 3, row 48) "
                        "a terrace on a tower at the right; water row 172.")
    m.band(11)
    m.decor("sun", 13, 10)
    # Platform 0: x 32 to 96, row 60 (tile row 5), right of the chimney.
    m.put(0, 4, "chimney")
    m.bricks(0, 5, 5, plate=(5, 1))
    m.put(0, 5, "brick-top")
    for r in range(6, 16):
        m.row(0, r, ["brick", "brick-window" if r % 2 else "brick", "brick",
                     "brick-window" if r % 2 else "brick", "brick", "brick-right"])
    # Platform 1: x 112 to 208, row 120 (tile row 10).
    m.put(8, 9, "lamp-left"), m.put(12, 9, "lamp-right")
    m.bricks(7, 12, 10, plate=(10, 2))
    m.row(7, 11, ["brick-left", "brick-window", "brick", "brick", "brick-window", "brick-right"])
    # Platform 2: x 224 to 320, row 48 (tile row 4).
    m.put(15, 3, "lamp-left")
    m.deck(14, 19, 4, plate=(19, 3))
    m.put(19, 4, "plate-3")
    m.tower(16, 5)
    return m


def maps(Map):
    return [level(Map) for level in (level_9, level_10, level_11, level_12, level_13, level_14, level_15,
                                     level_16)]
