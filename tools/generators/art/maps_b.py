"""Tile maps of levels 17 to 24, the chapter of guards and storms. Read by
tiles.py, which turns each Map into tile numbers (see the guide in
assets/README.md).
"""


def level_17(Map):
    m = Map(17, "jungle", "Level 17: platform 0 (number 1, surface row 96, x 112 to 208) the guard's island in the middle, "
                          "platform 1 (number 2, row 36) a ledge at the top left with the stone, platform 2 "
                          "(number 3, row 60) a bank at the right with a tree, platform 3 (number 4, row 144) a low bank at "
                          "the left, platform 4 (number 5, row 144) a ledge on a trunk at the right; water row 172.")
    m.band(11, 1)
    m.decor("vines", 5, 1), m.decor("vines", 12, 1)
    # Platform 1: x 0 to 80, surface row 36 (tile row 3): the stone's ledge.
    m.put(1, 2, "fern")
    m.mass(["#####",
            "###."], 0, 3)
    m.plate(2, 3, 2)
    # Platform 0: x 112 to 208, surface row 96 (tile row 8): the guard's island, open above.
    m.put(8, 7, "fern")
    m.mass(["######",
            ".####."], 7, 8)
    m.plate(9, 8, 1)
    # Platform 2: x 224 to 320, surface row 60 (tile row 5): a bank at the right with the tree.
    m.mass(["######",
            ".#####",
            "..####"], 14, 5)
    m.plate(17, 5, 3)
    # Platform 3: x 0 to 80, surface row 144 (tile row 12): a low bank.
    m.mass(["#####", "####", "###", "###"], 0, 12)
    m.plate(1, 12, 4)
    # Platform 4: x 224 to 304, surface row 144 (tile row 12): a ledge on a trunk.
    m.mass(["#####"], 14, 12)
    m.plate(18, 12, 5)
    for r in range(13, 16):
        m.put(16, r, "trunk")
    return m


def level_18(Map):
    m = Map(18, "city", "Level 18: platform 0 (number 1, surface row 48) a tall house at the left, platform 1 "
                        "(number 2, row 60) a house at the right, platform 2 (number 3, row 132) a terrace on a "
                        "tower, platform 3 (number 4, row 36) a roof garden high in the middle, platform 4 "
                        "(number 5, row 120) a low house beside the tall one; water row 172.")
    m.band(12)
    m.decor("sun", 6, 7)
    # Platform 0: x 0 to 64, surface row 48 (tile row 4).
    m.put(1, 3, "aerial")
    m.bricks(0, 3, 4, plate=(2, 1))
    m.put(0, 4, "brick-top")
    for r in range(5, 16):
        m.row(0, r, ["brick", "brick-window" if r % 2 else "brick", "brick", "brick-right" if r < 10 else "brick"])
    # Platform 4: x 64 to 144, surface row 120 (tile row 10): a low house.
    m.bricks(4, 8, 10, plate=(6, 5))
    m.put(4, 10, "brick-top")
    for r in range(11, 16):
        m.row(4, r, ["brick", "brick-window" if r % 2 else "brick", "brick", "brick-window" if r % 2 else "brick",
                     "brick-right"])
    # Platform 1: x 256 to 320, surface row 60 (tile row 5).
    m.bricks(16, 19, 5, plate=(16, 2))
    m.put(19, 5, "brick-top")
    for r in range(6, 16):
        m.row(16, r, ["brick-left", "brick-window" if r % 2 else "brick", "brick", "brick"])
    # Platform 3: x 128 to 192, surface row 36 (tile row 3): a roof garden.
    m.put(8, 2, "lamp-left"), m.put(11, 2, "lamp-right")
    m.bricks(8, 11, 3, 3, plate=(9, 4))
    # Platform 2: x 160 to 240, surface row 132 (tile row 11): a terrace on a tower.
    m.deck(10, 14, 11, plate=(14, 3))
    m.tower(12, 12)
    return m


def level_19(Map):
    m = Map(19, "harbour", "Level 19 (wind to the left; passengers wait downwind of the landing places): the dino sits on the cliff at the right (row 96) and "
                           "breathes over platform 0 (number 1, row 96), a deck before it; platform 1 (number 2, "
                           "row 72) a grassy cliff at the left, platform 2 (number 3, row 156) a pier on piles, "
                           "platform 3 (number 4, row 36) a deck on a tower above the dino; water row 172.")
    m.band(10, 2)
    # The dino's cliff, x 256 to 320, row 96 (tile row 8).
    m.row(17, 7, ["tufts"])
    m.mass(["####"] + [".###"] * 7, 16, 8)
    # Platform 3: x 224 to 304, surface row 36 (tile row 3): a deck on a tower.
    m.put(14, 2, "lamp-left")
    m.deck(14, 18, 3, plate=(14, 4))
    m.tower(14, 4)
    # Platform 0: x 128 to 224, surface row 96 (tile row 8): a deck on piles.
    m.deck(8, 13, 8, plate=(8, 1), seams=(11,))
    m.tower(11, 9)
    # Platform 1: x 0 to 64, surface row 72 (tile row 6): a grassy cliff.
    m.row(0, 5, ["flowers", "tufts"])
    m.mass(["#####", "###", "###", "###", "###", "###", "###", "###", "###", "###"], 0, 6)
    m.plate(1, 6, 2)
    # Platform 2: x 64 to 160, surface row 156 (tile row 13): a pier.
    m.deck(4, 9, 13, plate=(6, 3))
    m.piles(5, 14)
    m.put(9, 12, "lamp-right")
    return m


def level_20(Map):
    m = Map(20, "cavern", "Level 20: platform 0 (number 1, surface row 108) the guard's shelf in the middle, "
                          "platform 1 (number 2, row 48) a shelf at the left with the stone, platform 2 (number 3, "
                          "row 60) a shelf at the right with a tree, platform 3 (number 4, row 156) a low ledge at the left, "
                          "platform 4 (number 5, row 144) a low ledge at the right; a cave roof above; water row 172.")
    m.mass(["###..............###"], 0, 0)
    m.put(1, 1, "stalactite"), m.put(18, 1, "stalactite")
    # Platform 1: x 0 to 80, surface row 48 (tile row 4).
    m.mass(["#####", "###."], 0, 4)
    m.plate(4, 4, 2)
    # Platform 2: x 224 to 320, surface row 60 (tile row 5): the tree's shelf.
    m.mass(["######", ".#####"], 14, 5)
    m.plate(17, 5, 3)
    # Platform 0: x 96 to 224, surface row 108 (tile row 9): the guard's shelf.
    m.put(6, 8, "torch"), m.put(13, 8, "crystals")
    m.mass(["########", ".######."], 6, 9)
    m.plate(10, 9, 1)
    # Platform 3: x 0 to 96, surface row 156 (tile row 13).
    m.mass(["######", "#####", "####"], 0, 13)
    m.plate(2, 13, 4)
    # Platform 4: x 240 to 320, surface row 144 (tile row 12).
    m.put(17, 11, "torch")
    m.mass(["#####", "#####", "#####", "#####"], 15, 12)
    m.plate(19, 12, 5)
    return m


def level_21(Map):
    m = Map(21, "crags", "Level 21 (two guards): platform 0 (number 1, surface row 120) the guard's "
                         "bridge on a tower, platform 1 (number 2, row 60) a crag at the left with a tree, platform 2 (number "
                         "3, row 72) the second guard's crag at the right, platform 3 (number 4, row 36) a floating rock with the "
                         "stone, platform 4 (number 5, row 144) a low ledge; water row 172.")
    m.band(11)
    # Platform 1: x 0 to 96, surface row 60 (tile row 5): the tree's crag.
    m.mass(["######", "#####", "###", "###", "###", "###", "###", "###", "###", "###", "###"], 0, 5)
    m.plate(3, 5, 2)
    # Platform 2: x 256 to 320, surface row 72 (tile row 6).
    m.put(18, 5, "pine")
    m.mass(["####", "####", ".###", ".###", "..##", "..##", "..##", "..##", "..##", "..##"], 16, 6)
    m.plate(16, 6, 3)
    # Platform 3: x 112 to 192, surface row 36 (tile row 3): a floating rock.
    m.put(11, 2, "pine")
    m.mass(["#####", ".###."], 7, 3)
    m.plate(8, 3, 4)
    # Platform 0: x 80 to 208, surface row 120 (tile row 10): the guard's bridge, with room
    # under the floating rock to hold a cab still over the guard.
    m.deck(5, 12, 10, plate=(9, 1), seams=(7, 11))
    m.tower(7, 11)
    # Platform 4: x 208 to 288, surface row 144 (tile row 12): a ledge off the right crag.
    m.mass(["#####"], 13, 12)
    m.plate(13, 12, 5)
    return m


def level_22(Map):
    m = Map(22, "storm", "Level 22 (wind to the left): the dino sits on the deck at the right (row 108) and "
                         "breathes over platform 0 (number 1, row 108), a rig deck at the edge of its reach; platform 1 (number "
                         "2, row 48) a lighthouse at the left, platform 2 (number 3, row 36) a deck on a mast "
                         "high at the right, platform 3 (number 4, row 156) a low deck beside the lighthouse; water row 172.")
    m.band(1)
    m.decor("lightning", 6, 2), m.decor("lightning", 11, 3)
    # The dino's deck, x 256 to 320, row 108 (tile row 9), on a tower.
    m.deck(16, 19, 9)
    m.put(19, 9, "deck")
    m.tower(17, 10)
    # Platform 0: x 112 to 192, surface row 108 (tile row 9): the rig deck, at the edge of the dino's reach.
    m.put(7, 8, "lamp-left")
    m.deck(7, 11, 9, plate=(11, 1))
    for r in range(10, 16):
        m.put(9, r, "mast")
    # Platform 1: x 16 to 64, surface row 48 (tile row 4): the lighthouse.
    m.put(1, 3, "lamp-left")
    m.bricks(1, 3, 4, plate=(2, 2))
    for r in range(5, 16):
        m.put(2, r, "brick-window" if r in (6, 9) else "brick")
    # Platform 2: x 208 to 304, surface row 36 (tile row 3): a deck on a mast.
    m.put(14, 2, "windsock-right")
    m.deck(13, 18, 3, plate=(18, 3))
    for r in range(4, 9):
        m.put(16, r, "mast")
    # Platform 3: x 64 to 144, surface row 156 (tile row 13): a low deck.
    m.deck(4, 6, 13, plate=(6, 4))
    m.put(5, 14, "mast"), m.put(5, 15, "mast")
    return m


def level_23(Map):
    m = Map(23, "city", "Level 23: the dino sits on the roof at the right (row 120) and breathes over "
                        "platform 3; platform 0 (number 1, row 84) the guard's roof in the middle, platform 1 "
                        "(number 2, row 36) a tall house at the left with the stone, platform 2 (number 3, row 48) "
                        "a house at the top right, platform 3 (number 4, row 144) a deck on a tower, platform 4 "
                        "(number 5, row 156) a low house at the left; water row 172.")
    m.band(13)
    m.decor("sun", 14, 9)
    # The dino's roof, x 256 to 320, row 120 (tile row 10).
    m.bricks(16, 19, 10)
    m.put(19, 10, "brick-top")
    for r in range(11, 16):
        m.put(19, r, "brick")
    # Platform 1: x 0 to 48, surface row 36 (tile row 3).
    m.bricks(0, 2, 3, 6, plate=(2, 2))
    m.put(0, 3, "brick-top")
    for r in range(4, 6):
        m.row(0, r, ["brick", "brick-window" if r % 2 else "brick", "brick-right"])
    m.row(0, 6, ["brick-bottom", "brick-bottom", "brick-bottom-right"])
    # Platform 4: x 0 to 80, surface row 156 (tile row 13).
    m.bricks(0, 4, 13, plate=(3, 5))
    m.put(0, 13, "brick-top")
    for r in range(14, 16):
        m.put(0, r, "brick")
    # Platform 2: x 240 to 320, surface row 48 (tile row 4).
    m.bricks(15, 19, 4, 6, plate=(18, 3))
    m.put(19, 4, "brick-top")
    for r in range(5, 7):
        m.put(19, r, "brick" if r < 6 else "brick-bottom")
    # Platform 0: x 96 to 192, surface row 84 (tile row 7): the guard's roof.
    m.put(7, 6, "lamp-left")
    m.bricks(6, 11, 7, 8, plate=(11, 1))
    m.row(6, 8, ["brick-bottom-left", "brick-bottom", "brick-bottom", "brick-bottom", "brick-bottom",
                 "brick-bottom-right"])
    # Platform 3: x 192 to 256, surface row 144 (tile row 12): a deck on a tower, clear of the guard's roof.
    m.deck(12, 15, 12, plate=(12, 4))
    m.tower(13, 13)
    return m


def level_24(Map):
    m = Map(24, "ice", "Level 24: platform 0 (number 1, surface row 96) a wide ice shelf at the left, "
                       "platform 1 (number 2, row 60) a station deck on a tower at the right, platform 2 "
                       "(number 3, row 144) a wide floe in the middle; water row 172.")
    m.band(11)
    m.decor("aurora", 3, 2), m.decor("aurora", 12, 1)
    # Platform 0: x 0 to 128, surface row 96 (tile row 8).
    m.mass(["########", "#######", "######", "#####", "#####", "#####", "#####", "#####"], 0, 8)
    m.plate(2, 8, 1)
    m.put(6, 10, "icicles")
    # Platform 1: x 176 to 320, surface row 60 (tile row 5).
    m.deck(11, 19, 5, plate=(17, 2), seams=(14,))
    m.put(19, 5, "deck")
    m.tower(15, 6)
    # Platform 2: x 128 to 256, surface row 144 (tile row 12).
    m.mass(["########", ".######."], 7, 12)
    m.plate(11, 12, 3)
    m.put(9, 14, "icicles")
    return m


def maps(Map):
    return [make(Map) for make in (level_17, level_18, level_19, level_20, level_21, level_22, level_23, level_24)]
