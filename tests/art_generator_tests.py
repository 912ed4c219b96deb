"""The art generators' map drawings: what a drawing composes to, every way a
drawing is refused (with its file and line), and what generate.py writes."""
import os
import subprocess
import sys
import tempfile
import unittest

ART = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "generators", "art")
sys.path.insert(0, ART)

import generate  # noqa: E402
import map_files  # noqa: E402
import tiles  # noqa: E402

RECORD = "one 1\ntitle A MAP\nmap 7\nplatform 0 64 96 8 16 24 1\n"  # passed over by the generators

# Row r of this drawing is at line 9 + r of the level file (after the record, the look and the backdrop).
DRAWING = """look harbour
band 10 2
decor cloud 4 2
legend x sign-1
row  0 ....................
row  1 ....................
row  2 ....................
row  3 ....................
row  4 ....................
row  5 ...x................
row  6 ....................
row  7 ,*..................
row  8 ##1#.............<=>  # a comment after the cells
row  9 ###.................
row 10 ###.................
row 11 ###.................
row 12 ###.................
row 13 ###.................
row 14 ###.................
row 15 ###.................
"""
ROW0_LINE = 9


def setUpModule():
    tiles.catalogue()


class Drawings(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.assets = self.dir.name
        os.makedirs(os.path.join(self.assets, "levels"))

    def tearDown(self):
        self.dir.cleanup()

    def write(self, rel, text):
        with open(os.path.join(self.assets, rel), "w") as f:
            f.write(text)

    def maps(self):
        return generate.tile_maps(self.assets)

    def test_a_drawing_composes_to_its_tiles(self):
        self.write("levels/l07.txt", RECORD + DRAWING)
        m = self.maps()["l07.txt"]
        self.assertEqual(m.number, 7)
        self.assertEqual(m.row_lines[0], ROW0_LINE)
        self.assertEqual(m.row_lines[15], ROW0_LINE + 15)
        n = m.numbers()
        N = tiles.NUM
        cases = [
            (0, 0, "harbour/top-0"), (1, 19, "harbour/top-1"), (6, 0, "harbour/field"),
            (2, 4, "harbour/cloud-0"), (2, 6, "harbour/cloud-2"), (2, 7, "harbour/field"),
            (10, 5, "harbour/band-0-1"), (11, 5, "harbour/band-1-1"),  # shifted by 2, three tiles wide
            (5, 3, "harbour/sign-1"), (7, 0, "harbour/tufts"), (7, 1, "harbour/flowers"),
            (8, 0, "harbour/mass-top"), (8, 2, "plate-1"), (8, 3, "harbour/mass-ledge-right"),
            (9, 1, "harbour/mass-fill"), (9, 2, "harbour/mass-right"),
            (8, 17, "deck-left"), (8, 18, "deck"), (8, 19, "deck-right"),
        ]
        for r, c, name in cases:
            self.assertEqual(n[r][c], N[name], (r, c, name))

    def test_a_map_file_holds_a_map_without_a_level(self):
        os.makedirs(os.path.join(self.assets, "maps"))
        self.write("maps/map_42.txt", "# a scene's map\nmap 42\n" + DRAWING)
        self.assertEqual(self.maps()["map_42.txt"].number, 42)
        self.write("maps/map_42.txt", "map 42\nplatform 0 64 96 8 16 24 1\n" + DRAWING)
        with self.assertRaises(map_files.MapFileError) as e:
            self.maps()
        self.assertEqual(str(e.exception), "maps/map_42.txt:2: 'platform' is a level's line; a map file holds map, "
                                           "look, band, decor, sky, legend and rows")

    def test_a_bad_drawing_is_refused_at_its_line(self):
        row = ROW0_LINE
        cases = [
            # (text replaced, its replacement, the message after "levels/l07.txt"[, another replacement])
            ("look harbour", "look moon", f":{row - 4}: look NAME expected, one of harbour, crags, city"),
            ("look harbour", "look cavern", f":{row - 3}: the cavern look has no band"),
            ("band 10 2", "band 15", f":{row - 3}: band row 0 to 14 expected, not 15"),
            ("band 10 2", "band ten", f":{row - 3}: band row 0 to 14 expected, not 'ten'"),
            ("decor cloud 4 2", "decor sun 4 2", f":{row - 2}: decor NAME COLUMN ROW expected; the harbour look's "
                                                 "decor: cloud, birds"),
            ("decor cloud 4 2", "decor cloud 20 2", f":{row - 2}: decor column 0 to 19 expected, not 20"),
            ("decor cloud 4 2", "sky 3 aurora-0", f":{row - 2}: sky: the harbour look has no backdrop 'aurora-0'"),
            ("decor cloud 4 2", "sky 3 aurora-0 ice", None),  # another look's backdrop is fine
            ("decor cloud 4 2", "sky 3 field moon", f":{row - 2}: sky: no look 'moon'"),
            ("legend x sign-1", "legend = sign-1", f":{row - 1}: legend: '=' already means deck"),
            ("legend x sign-1", "legend x pine", f":{row - 1}: legend: the harbour look has no piece 'pine'"),
            ("legend x sign-1", "legend xy sign-1", f":{row - 1}: legend CHARACTER PIECE expected"),
            ("legend x sign-1", "legend x sign-1\nlegend x sign-2", f":{row}: legend: 'x' given twice"),
            ("row  5 ...x", "row  5 ...q", f":{row + 5}: row 5, column 3: 'q' is in no legend"),
            ("row  5 ...x", "row  5 ...v", f":{row + 5}: row 5, column 3: 'v' is icicles, which the harbour look "
                                           "does not have"),
            ("row  5 ...x....", "row  5 ...x...", f":{row + 5}: row 5 has 19 cells; a row has 20"),
            ("row  5 ...x....", "row  5 ...x ....", f":{row + 5}: row N CELLS expected"),
            ("row  5", "row  6", f":{row + 5}: row 5 expected next, not row 6"),
            ("row  5 ", "row  x ", f":{row + 5}: row N CELLS expected"),
            ("legend x sign-1\n", "legend x sign-1\nrow  0 ....................\n",
             f":{row + 1}: row 1 expected next, not row 0"),
            ("row 15 ###.................\n", "", ": the map has 15 rows; it has 16, numbered 0 to 15"),
            ("row  4 ....................\n", "row  4 ....................\nband 3\n",
             f":{row + 5}: band after the first row: the backdrop and the legend come before the rows"),
            ("look harbour\n", "", f":{row - 4}: band before the look line"),
            ("look harbour\n", "look harbour\nlook ice\n", f":{row - 3}: look given twice"),
            ("look harbour\nband 10 2\ndecor cloud 4 2\nlegend x sign-1\nrow  0", "look city\nrow  0",
             f":{row + 5}: row 8, column 0: the city look has no natural mass ('#'); build with its pieces",
             ("row  5 ...x", "row  5 ...."), ("row  7 ,*", "row  7 ..")),
            ("map 7\n", "", ": no map N line"),
            ("map 7\n", "map 100\n", ":3: map 0 to 99 expected, not 100"),
            ("one 1\n", "one 1\nmapp 7\n", ":2: unknown line 'mapp'"),
            # A cell the composer has no tile for: a column of mass one cell wide.
            ("row 12 ###..", "row 12 ###.#", f":{row + 12}: row 12, column 4: no tile for mass with open sides"),
        ]
        for old, new, says, *more in cases:
            text = RECORD + DRAWING
            for a, b in [(old, new)] + more:
                self.assertIn(a, text)
                text = text.replace(a, b, 1)
            self.write("levels/l07.txt", text)
            if says is None:
                self.maps()["l07.txt"].numbers()
                continue
            with self.assertRaises((map_files.MapFileError, tiles.MapError), msg=new) as e:
                self.maps()["l07.txt"].numbers()
            self.assertTrue(str(e.exception).startswith("levels/l07.txt" + says), (str(e.exception), says))

    def test_a_file_that_is_not_text_is_refused(self):
        with open(os.path.join(self.assets, "levels", "l07.txt"), "wb") as f:
            f.write((RECORD + DRAWING).encode() + b"\xff\n")
        with self.assertRaises(map_files.MapFileError) as e:
            self.maps()
        self.assertTrue(str(e.exception).startswith("levels/l07.txt: not UTF-8 text"), str(e.exception))

    def test_a_map_is_drawn_once(self):
        self.write("levels/l07.txt", RECORD + DRAWING)
        self.write("levels/l08.txt", RECORD + DRAWING)
        with self.assertRaises(map_files.MapFileError) as e:
            self.maps()
        self.assertEqual(str(e.exception), "levels/l08.txt: map 7 is drawn in levels/l07.txt too")
        os.remove(os.path.join(self.assets, "levels", "l08.txt"))
        os.makedirs(os.path.join(self.assets, "maps"))
        self.write("maps/l07.txt", "map 8\n" + DRAWING)
        with self.assertRaises(map_files.MapFileError) as e:
            self.maps()
        self.assertIn("maps/l07.txt: levels/l07.txt has the same name", str(e.exception))


class GenerateCommand(unittest.TestCase):
    """generate.py as the build runs it."""

    def run_generate(self, assets, out):
        command = [sys.executable, "-B", os.path.join(ART, "generate.py"), "--assets", assets, "--out", out]
        return subprocess.run(command, capture_output=True, text=True)

    def test_it_writes_every_file_marked_and_removes_the_stale_ones(self):
        with tempfile.TemporaryDirectory() as d:
            assets, out = os.path.join(d, "assets"), os.path.join(d, "out")
            os.makedirs(os.path.join(assets, "levels"))
            with open(os.path.join(assets, "levels", "l07.txt"), "w") as f:
                f.write(RECORD + DRAWING)
            os.makedirs(os.path.join(out, "tilemaps"))
            with open(os.path.join(out, "tilemaps", "l06_gone.txt"), "w") as f:
                f.write("map 6\n")
            done = self.run_generate(assets, out)
            self.assertEqual(done.returncode, 0, done.stderr)
            written = sorted(os.path.relpath(os.path.join(p, f), out) for p, _, fs in os.walk(out) for f in fs)
            sprites = sorted(f"sprites/{m.__name__}.spr" for m in generate.SPRITE_GENERATORS + [tiles])
            self.assertEqual(written, sorted(["palette.txt", "tilemaps/l07.txt"] + sprites))
            for rel in written:
                with open(os.path.join(out, rel)) as f:
                    first = f.readline()
                self.assertTrue(first.startswith("# Generated by tools/generators/art/"), (rel, first))
                self.assertIn("do not edit", first)
            with open(os.path.join(out, "tilemaps", "l07.txt")) as f:
                lines = f.read().split("\n")
            self.assertIn("from levels/l07.txt", lines[0])
            self.assertEqual(lines[2], "map 7")
            self.assertEqual(len(lines), 3 + 16 + 1)

            with open(os.path.join(assets, "levels", "l07.txt"), "a") as f:
                f.write("row 16 ....................\n")
            done = self.run_generate(assets, out)
            self.assertEqual(done.returncode, 1)
            self.assertEqual(done.stderr, f"generate.py: levels/l07.txt:{ROW0_LINE + 16}: the map has rows 0 to 15 "
                                          "only\n")


if __name__ == "__main__":
    unittest.main()
