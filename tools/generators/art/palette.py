"""The game palette, with its underwater shades: palette.txt of the generated art.

The build runs it, through generate.py.
"""

# Colours 1 to 31: everything drawn in the play field (tiles, figures, items,
# the font), since only they have underwater shades. 0 to 24 can also be
# solid background (128 to 152).
PLAY = [
    # index, r, g, b, name
    (0, 0, 0, 0, "black (sky, transparent in sprites)"),
    (1, 63, 63, 63, "white"),
    (2, 46, 47, 50, "light grey (metal)"),
    (3, 32, 33, 37, "grey (metal)"),
    (4, 19, 20, 24, "dark grey (metal)"),
    (5, 7, 7, 12, "near black (outlines)"),
    (6, 45, 40, 33, "stone light"),
    (7, 32, 28, 23, "stone"),
    (8, 20, 17, 14, "stone dark"),
    (9, 52, 39, 23, "tan (light wood, sand)"),
    (10, 38, 24, 12, "brown (wood, earth)"),
    (11, 23, 13, 6, "dark brown"),
    (12, 32, 55, 14, "grass light"),
    (13, 15, 40, 9, "grass"),
    (14, 5, 24, 8, "dark green"),
    (15, 63, 61, 38, "pale yellow"),
    (16, 63, 50, 4, "cab yellow"),
    (17, 57, 27, 2, "orange"),
    (18, 58, 11, 8, "red (second cab)"),
    (19, 33, 4, 7, "dark red"),
    (20, 52, 63, 63, "ice white (glass, foam)"),
    (21, 31, 53, 60, "light sky blue"),
    (22, 13, 37, 55, "sky blue"),
    (23, 8, 22, 45, "blue"),
    (24, 3, 11, 28, "navy"),
    (25, 61, 46, 34, "skin"),
    (26, 45, 29, 19, "skin shade"),
    (27, 44, 48, 54, "silver"),
    (28, 40, 17, 47, "purple"),
    (29, 62, 33, 45, "pink"),
    (30, 20, 7, 28, "dark purple"),
    (31, 46, 62, 18, "lime (leaf highlight)"),
]

# Colours 32 to 63: the status strip and the logos, never tinted.
EXTRA = [
    (32, 4, 5, 8, "strip: panel shadow"),
    (33, 10, 12, 17, "strip: panel dark"),
    (34, 17, 20, 27, "strip: panel"),
    (35, 25, 29, 37, "strip: panel light"),
    (36, 35, 39, 47, "strip: panel edge"),
    (37, 46, 50, 57, "strip: rivet"),
    (38, 57, 59, 63, "strip: shine"),
    (39, 63, 55, 30, "strip: digits"),
    (40, 63, 63, 46, "logo: cream"),
    (41, 63, 59, 22, "logo: light yellow"),
    (42, 63, 48, 6, "logo: gold"),
    (43, 62, 35, 4, "logo: orange"),
    (44, 57, 21, 6, "logo: red orange"),
    (45, 45, 9, 9, "logo: red"),
    (46, 28, 3, 12, "logo: maroon"),
    (47, 14, 2, 11, "logo: deep maroon"),
    (48, 6, 2, 10, "logo: outline"),
    (49, 10, 38, 6, "fuel bar end (dark green)"),
    (50, 22, 60, 12, "fuel bar"),
    (51, 52, 61, 63, "logo: sky white"),
    (52, 32, 52, 63, "logo: sky light"),
    (53, 16, 36, 60, "logo: sky"),
    (54, 9, 20, 46, "logo: sky deep"),
    (55, 6, 9, 28, "logo: navy"),
    (56, 40, 22, 52, "logo: violet"),
    (57, 24, 11, 38, "logo: deep violet"),
    (58, 63, 40, 50, "logo: pink"),
    (59, 46, 63, 44, "mint"),
    (60, 63, 30, 26, "salmon"),
    (61, 30, 34, 40, "strip: label grey"),
    (62, 62, 26, 22, "strip: player 2 red light"),
    (63, 63, 63, 63, "white"),
]


def underwater(r, g, b):
    """The colour seen through blue-green water: red fades most, a water tint
    is added, bright colours keep enough light to stay legible."""
    return (round(r * 0.5), min(63, round(g * 0.75) + 6), min(63, round(b * 0.6) + 18))


# Shades given by hand: the water itself, the wave line on the surface
# (84 to 88, light foam to deep blue-green) and the rain (91), near white so
# that it shows (3:1 or more) against every sky of the tile set's looks.
UNDERWATER = {
    64: (0, 10, 18, "water"),
    84: (50, 63, 60, "wave: foam"),
    85: (32, 56, 56, "wave: light"),
    86: (16, 45, 48, "wave"),
    87: (6, 33, 40, "wave: dark"),
    88: (2, 21, 30, "wave: deep blue-green"),
    91: (61, 63, 63, "rain"),
}


def text():
    out = [
        "# The game palette: INDEX RED GREEN BLUE, 6-bit values (0 to 63).",
        "# 1-31: play field colours (tiles, figures, items, font); 0-24 may be solid.",
        "#   1-5 greys to near black, 6-8 stone, 9-11 wood/earth, 12-14 + 31 greens,",
        "#   15-17 yellow to orange (cab 1), 18-19 red (cab 2), 20-24 ice to navy,",
        "#   25-26 skin, 27 silver, 28-30 purple, pink.",
        "# 32-63: status strip and logos. 50 fuel bar.",
        "# 64-95: underwater shades of 0-31. 84-88 wave line, 91 rain. 96-127 black.",
    ]
    for i, r, g, b, name in PLAY + EXTRA:
        out.append(f"{i:<3} {r:2} {g:2} {b:2}  # {name}")
    for i, r, g, b, name in PLAY:
        if 64 + i in UNDERWATER:
            ur, ug, ub, uname = UNDERWATER[64 + i]
            note = uname
        else:
            ur, ug, ub = underwater(r, g, b)
            note = "under water: " + name.split(" (")[0]
        out.append(f"{64 + i:<3} {ur:2} {ug:2} {ub:2}  # {note}")
    return "\n".join(out) + "\n"
