"""Tile maps of levels 2 to 5. Read by tiles.py, which turns each
Map into tile numbers (only tiles of its catalogue; see NUMBERING there).
"""


def maps(Map):
    return []
