"""One example map per look, maps 9 to 15: no level uses them yet; a later
level may take one over (and change it freely) or a designer may start from
a copy. Read by tiles.py, which turns each Map into tile numbers (see the
guide in assets/README.md). Each shows most of its look's pieces.
"""


def harbour(Map):
    m = Map(9, "harbour", "Example, harbour at dusk: a cliff with a deck over its edge, an island, a deck on a "
                          "tower with a brace, a warehouse, a pier on piles.")
    m.band(11, 1)
    m.decor("cloud", 6, 2)
    m.decor("cloud", 2, 6)
    m.bg[6][12] = "birds"
    # An island at the top left.
    m.row(1, 2, ["tufts", "flowers", None, "tufts"])
    m.mass(["####", ".##."], 1, 3)
    m.plate(3, 3, 1)
    # A deck on a tower at the top right, braced.
    m.put(12, 3, "lamp-left")
    m.deck(12, 19, 4, plate=(18, 2), seams=(15,))
    m.put(19, 4, "deck")
    m.row(14, 5, ["brace-left", "brace-right"])
    m.tower(16, 5)
    # A warehouse in the middle.
    m.bricks(7, 11, 8, plate=(8, 3))
    m.row(7, 9, ["brick-left", "brick-window", "brick", "brick-window", "brick-right"])
    m.put(10, 7, "lamp-right")
    # A grassy cliff at the left, a pier over the water.
    m.row(0, 10, ["flowers", "tufts"])
    m.mass(["###", "###", "###", "###", "###"], 0, 11)
    m.plate(1, 11, 4)
    m.deck(3, 6, 13)
    m.piles(4, 14)
    m.piles(6, 14)
    m.deck(12, 15, 13, plate=(14, 5))
    m.piles(13, 14)
    m.row(15, 12, ["crate"])
    return m


def crags(Map):
    m = Map(10, "crags", "Example, mountain crags: two crags with a steel bridge, a ledge, a floating rock "
                         "with firs.")
    m.band(11)
    m.decor("cloud", 3, 2)
    m.decor("cloud", 14, 1)
    m.put(1, 5, "pine")
    m.mass(["#####",
            "####",
            "####",
            "###",
            "###", "###", "###", "###", "###", "###"], 0, 6)
    m.plate(2, 6, 1)
    m.row(17, 3, ["pine", None])
    m.mass(["####",
            "####",
            "####",
            ".###",
            ".###", "..##", "..##", "..##", "..##", "..##", "..##", "..##"], 16, 4)
    m.plate(16, 4, 2)
    # A bridge between them, on a tower.
    m.deck(5, 15, 9, plate=(10, 3), seams=(7, 13))
    m.tower(9, 10)
    # A floating rock with firs.
    m.row(7, 2, ["pine", None, None, "pine"])
    m.mass(["#####", ".###."], 6, 3)
    m.plate(8, 3, 4)
    # A ledge low at the right.
    m.mass(["####"], 12, 13)
    m.plate(12, 13, 5)
    return m


def city(Map):
    m = Map(11, "city", "Example, city at sunset: roofs, chimneys and aerials, a terrace, a deck between two "
                        "houses.")
    m.band(11)
    m.decor("sun", 12, 10)
    # A tall house at the left: flat roof with a chimney.
    m.put(1, 3, "chimney"), m.put(3, 3, "aerial")
    m.bricks(0, 4, 4, plate=(2, 1))
    m.put(0, 4, "brick-top")
    for r in range(5, 16):
        m.row(0, r, ["brick", "brick-window" if r % 2 else "brick", "brick", "brick-window" if r % 2 else "brick",
                     "brick-right"])
    # A gable house at the right with a terrace below it.
    m.row(14, 2, [None, "roof-left", "roof", "roof", "roof-right"])
    m.put(17, 1, "chimney")
    m.bricks(15, 19, 3, 6)
    m.row(15, 4, ["brick-left", "brick-window", "brick", "brick-window", "brick"])
    m.row(15, 5, ["brick-left", "brick", "brick", "brick", "brick"])
    m.put(19, 3, "brick-top"), m.put(19, 6, "brick-bottom")
    m.put(15, 6, "brick-bottom-left")
    # The terrace: a deck on a tower.
    m.put(13, 8, "lamp-left")
    m.deck(13, 19, 9, plate=(18, 2))
    m.put(19, 9, "deck")
    m.tower(16, 10)
    # A low house in the middle, its roof a landing.
    m.put(9, 10, "aerial")
    m.bricks(7, 11, 11, plate=(10, 3))
    m.row(7, 12, ["brick-left", "brick-window", "brick", "brick-window", "brick-right"])
    # A roof garden floating high in the middle.
    m.put(7, 5, "lamp-left"), m.put(11, 5, "lamp-right")
    m.bricks(7, 11, 6, 6, plate=(9, 4))
    return m


def jungle(Map):
    m = Map(12, "jungle", "Example, prehistoric jungle: vines under the canopy, an earth bank, a mound, ledges "
                          "on trunks.")
    m.band(9)
    m.decor("vines", 1, 1), m.decor("vines", 8, 1), m.decor("vines", 15, 1)
    # A bank at the left.
    m.row(0, 6, ["fern", None, "fern"])
    m.mass(["####",
            "####",
            "###",
            "###", "###", "###", "###", "###", "###", "###"], 0, 7)
    m.plate(3, 7, 1)
    # A ledge on a trunk in the middle.
    m.put(9, 4, "fern")
    m.mass(["######"], 7, 5)
    m.plate(8, 5, 2)
    # A mound at the right, an island above it.
    m.mass(["#####", "#####", "#####", "#####", "#####", "#####"], 15, 10)
    m.plate(16, 10, 3)
    m.mass(["####", ".##."], 14, 3)
    m.plate(17, 3, 4)
    m.put(14, 2, "fern")
    # A low ledge on a trunk.
    m.mass(["####"], 5, 11)
    m.plate(5, 11, 5)
    for r in range(12, 16):
        m.put(7, r, "trunk")
    return m


def ice(Map):
    m = Map(13, "ice", "Example, ice coast: an ice shelf, floes with icicles, a station deck on a tower.")
    m.band(10)
    m.decor("aurora", 2, 1), m.decor("aurora", 11, 2), m.decor("aurora", 16, 1)
    m.mass(["#####",
            "#####",
            "####", "####", "####", "####", "####", "####", "####"], 0, 7)
    m.plate(1, 7, 1)
    m.mass(["#####", ".###."], 6, 4)
    m.plate(9, 4, 2)
    m.put(7, 6, "icicles")
    m.deck(13, 19, 6, plate=(17, 3))
    m.put(19, 6, "deck")
    m.tower(15, 7)
    m.mass(["######"], 8, 12)
    m.plate(12, 12, 4)
    m.put(9, 13, "icicles"), m.put(11, 13, "icicles")
    m.mass(["###", "###", "###"], 17, 13)
    m.plate(18, 13, 5)
    return m


def storm(Map):
    m = Map(14, "storm", "Example, night storm: a rig of decks, towers and masts, a brick lighthouse, beacons, "
                         "a wind sock.")
    m.band(1)
    m.decor("lightning", 8, 2)
    m.decor("lightning", 16, 3)
    # The lighthouse at the left.
    m.put(1, 3, "lamp-left")
    m.bricks(1, 3, 4, plate=(2, 1))
    for r in range(5, 16):
        m.put(2, r, "brick-window" if r in (6, 9) else "brick")
    # The rig: two decks on towers and masts.
    m.put(6, 6, "windsock-right"), m.put(12, 6, "lamp-right")
    m.deck(6, 12, 7, plate=(11, 2), seams=(9,))
    m.tower(7, 8)
    m.put(11, 8, "mast"), m.put(11, 9, "mast")
    m.put(14, 11, "lamp-left")
    m.deck(11, 18, 10, plate=(16, 3))
    m.tower(16, 11)
    m.put(18, 4, "mast-top")
    for r in range(5, 10):
        m.put(18, r, "mast")
    # A low deck at the left of the rig.
    m.deck(4, 8, 13, plate=(5, 4))
    return m


def cavern(Map):
    m = Map(15, "cavern", "Example, caverns under a cliff: a roof with stalactites, shelves lit by torches, "
                          "crystals, a bridge.")
    m.mass(["########....########",
            "#####..........#####",
            "##..............####"], 0, 0)
    m.row(5, 2, ["stalactite", None, "stalactite"])
    m.put(3, 3, "stalactite"), m.put(15, 2, "stalactite"), m.put(14, 1, "stalactite")
    m.put(1, 5, "torch")
    m.mass(["#####",
            "####",
            "###", "###", "###", "###", "###", "###", "###", "###"], 0, 6)
    m.plate(3, 6, 1)
    m.put(17, 6, "crystals")
    m.mass(["####", "####", "####", "####", "####", "####", "####", "####", "####"], 16, 7)
    m.plate(16, 7, 2)
    m.deck(6, 12, 9, plate=(9, 3), seams=(7, 11))
    m.put(8, 12, "crystals"), m.put(12, 12, "torch")
    m.mass(["########", "########", "########"], 6, 13)
    m.plate(10, 13, 4)
    return m


def maps(Map):
    return [make(Map) for make in (harbour, crags, city, jungle, ice, storm, cavern)]
