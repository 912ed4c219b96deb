"""Tile maps of levels 6 to 8 and of the first team-only level. Read by tiles.py, which turns each
Map into tile numbers (only tiles of its catalogue; see NUMBERING there).
"""


def maps(Map):
    return []
