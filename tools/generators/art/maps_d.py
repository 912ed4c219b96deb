"""Tile maps of team-only levels 2 to 5 (maps 82 to 85). Read by tiles.py,
which turns each Map into tile numbers (see the guide in assets/README.md).

A platform's top at tile row r is at pixel row 12 r (level y 16 r); its ends
are the left edge of its first column and the right edge of its last.
"""


def team_2(Map):
    m = Map(82, "harbour", "Team level 2: platform 0 (number 1, surface row 36) a grassy island at the top "
                           "left, platform 1 (number 2, row 48) a deck on a tower at the top right with the stone, "
                           "platform 2 (number 3, row 96) a warehouse roof with the tree, platform 3 (number "
                           "4, row 120) a grassy cliff at the left, platform 4 (number 5, row 156) a pier on "
                           "piles between the warehouse and the tower; water row 172.")
    m.band(11, 1)
    m.decor("cloud", 8, 2)
    m.decor("cloud", 12, 6)
    m.bg[5][3] = "birds"
    # Platform 0: x 16 to 112, row 36 (tile row 3): an island.
    m.row(1, 2, ["tufts", None, "flowers", None, None, "tufts"])
    m.mass(["######",
            ".####."], 1, 3)
    m.plate(6, 3, 1)
    # Platform 1: x 240 to 320, row 48 (tile row 4): a deck on a tower, the stone by its lamp.
    m.put(15, 3, "lamp-left")
    m.deck(15, 19, 4, plate=(15, 2))
    m.put(19, 4, "deck")
    m.tower(17, 5)
    # Platform 2: x 112 to 192, row 96 (tile row 8): the warehouse, the tree on its roof.
    m.put(11, 7, "lamp-right")
    m.bricks(7, 11, 8, plate=(7, 3))
    m.row(7, 9, ["brick-left", "brick-window", "brick", "brick-window", "brick-right"])
    # Platform 3: x 0 to 80, row 120 (tile row 10): a cliff.
    m.row(0, 9, ["flowers", "tufts"])
    m.mass(["#####"] * 6, 0, 10)
    m.plate(4, 10, 4)
    # Platform 4: x 192 to 272, row 156 (tile row 13): a pier on piles, in the slot between the
    # warehouse and the tower.
    m.deck(12, 16, 13, plate=(16, 5))
    m.piles(13, 14)
    m.piles(15, 14)
    return m


def team_3(Map):
    m = Map(83, "cavern", "Team level 3: platform 0 (number 1, surface row 60) a wide shelf in the left wall, "
                          "platform 1 (number 2, row 48) a wide shelf in the right wall with the stone, platform "
                          "2 (number 3, row 84) a narrow ledge in the middle with the tree, platform 3 (number 4, "
                          "row 144) a wide ledge low at the left, platform 4 (number 5, row 132) a narrow ledge "
                          "low at the right, platform 5 (number 6, row 96) a narrow ledge under the left shelf; "
                          "a cave roof above; water row 172.")
    # The roof hangs over the middle, with stalactites; over the shelves the cave is open.
    m.mass(["......########......",
            ".......######......."], 0, 0)
    m.put(8, 2, "stalactite"), m.put(11, 2, "stalactite")
    m.put(6, 1, "stalactite"), m.put(13, 1, "stalactite")
    # Platform 0: x 0 to 80, row 60 (tile row 5): a shelf in the left wall.
    m.put(1, 4, "torch")
    m.mass(["#####", "###", "###", "###", "###", "###", "###", "###", "###", "###", "###"], 0, 5)
    m.plate(4, 5, 1)
    # Platform 1: x 240 to 320, row 48 (tile row 4): a shelf in the right wall.
    m.put(18, 3, "crystals")
    m.mass(["#####", "..###", "..###", "..###", "..###", "..###", "..###", "..###", "..###", "..###",
            "..###", "..###"], 15, 4)
    m.plate(15, 4, 2)
    # Platform 2: x 144 to 192, row 84 (tile row 7): the tree's ledge, room for one cab.
    m.mass(["###", ".##"], 9, 7)
    m.plate(11, 7, 3)
    # Platform 3: x 48 to 128, row 144 (tile row 12): a wide ledge low at the left.
    m.put(7, 11, "crystals")
    m.mass(["#####", ".###."], 3, 12)
    m.plate(3, 12, 4)
    # Platform 4: x 224 to 272, row 132 (tile row 11): a ledge out of the right wall, room for one cab.
    m.put(14, 10, "torch")
    m.mass(["###", ".##"], 14, 11)
    m.plate(14, 11, 5)
    return m


def team_4(Map):
    m = Map(84, "ice", "Team level 4: platform 0 (number 1, surface row 72) an ice shelf at the left, "
                       "platform 1 (number 2, row 72) an ice shelf at the right with the stone, platform 2 "
                       "(number 3, row 36) a high floe in the middle with the tree, platform 3 (number 4, row "
                       "132) a low floe in the middle; water row 172.")
    m.band(13, 1)
    m.decor("aurora", 2, 1), m.decor("aurora", 15, 2)
    # Platform 0: x 0 to 96, row 72 (tile row 6): the left shelf, a wall to the bottom.
    m.mass(["######", "#####", "#####", "####", "####", "####", "####", "####", "####", "####"], 0, 6)
    m.plate(5, 6, 1)
    # Platform 1: x 224 to 320, row 72 (tile row 6): the right shelf.
    m.mass(["######", ".#####", ".#####", "..####", "..####", "..####", "..####", "..####", "..####",
            "..####"], 14, 6)
    m.plate(14, 6, 2)
    # Platform 2: x 128 to 192, row 36 (tile row 3): the tree's floe.
    m.mass(["####", ".##."], 8, 3)
    m.plate(11, 3, 3)
    m.put(8, 4, "icicles")
    # Platform 3: x 112 to 208, row 132 (tile row 11): the low floe between the shelves.
    m.mass(["######", ".####."], 7, 11)
    m.plate(7, 11, 4)
    m.put(12, 12, "icicles")
    return m


def team_5(Map):
    m = Map(85, "city", "Team level 5: platform 0 (number 1, surface row 60) a tall house at the left, "
                        "platform 1 (number 2, row 60) a tall house at the right with the stone, platform 2 "
                        "(number 3, row 48) a roof garden high in the middle with the tree, platform 3 (number "
                        "4, row 132) a low house in the middle, platform 4 (number 5, row 96) a balcony out of "
                        "the right house; water row 172.")
    m.band(12, 2)
    m.decor("sun", 15, 2)
    # Platform 0: x 0 to 80, row 60 (tile row 5): the left house.
    m.bricks(0, 4, 5, plate=(4, 1))
    m.put(0, 5, "brick-top")
    for r in range(6, 16):
        m.row(0, r, ["brick", "brick-window" if r % 2 else "brick", "brick", "brick-window" if r % 2 else "brick",
                     "brick-right"])
    # Platform 1: x 240 to 320, row 60 (tile row 5): the right house.
    m.bricks(15, 19, 5, plate=(15, 2))
    m.put(19, 5, "brick-top")
    for r in range(6, 16):
        m.row(15, r, ["brick-left", "brick", "brick-window" if r % 2 else "brick", "brick",
                      "brick-window" if r % 2 else "brick"])
    # Platform 2: x 128 to 192, row 48 (tile row 4): a roof garden.
    m.bricks(8, 11, 4, 4, plate=(11, 3))
    # Platform 3: x 96 to 224, row 132 (tile row 11): a low house between the tall ones.
    m.bricks(6, 13, 11, plate=(6, 4))
    m.row(6, 12, ["brick-left", "brick-window", "brick", "brick", "brick", "brick", "brick-window", "brick-right"])
    # Platform 4: x 176 to 240, row 96 (tile row 8): a balcony out of the right house.
    m.put(11, 7, "lamp-left")
    m.deck(11, 14, 8, plate=(11, 5))
    m.put(14, 8, "deck")
    return m


def maps(Map):
    return [team_2(Map), team_3(Map), team_4(Map), team_5(Map)]
