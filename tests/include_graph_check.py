#!/usr/bin/env python3
"""The include-graph check on small trees made here: it passes a tree whose
units include each other in one direction only, and fails each circle slipped
into it with a message naming the units.

Usage: tests/include_graph_check.py INCLUDE_GRAPH_PY
"""
import os
import runpy
import sys
import tempfile
import types

# A tree whose units include one another in one direction only.
GOOD = {
    "src/state/game.h": "",
    "src/pilot/pilot.h": '#include "state/game.h"\n',
    "src/pilot/pilot.cpp": '#include "pilot/pilot.h"\n',
    "src/pilot/run.h": "",
    "src/pilot/run.cpp": '#include "pilot/run.h"\n#include "pilot/pilot.h"\n',
    "tools/art/raster.h": "",
    "tools/art/raster.cpp": '#include "tools/art/raster.h"\n',
    "tools/art/letters.h": '#include "tools/art/raster.h"\n',
    "tools/art/pictures.h": '#include "tools/art/raster.h"\n',
    "tools/art/pictures.cpp": '#include "tools/art/pictures.h"\n#include "tools/art/letters.h"\n',
    "tools/compiler/main.cpp": '#include "tools/art/pictures.h"\n#include "pilot/run.h"\n',
}

# What is added to the good tree, and what the check must say.
CASES = [
    ("two units through their headers", {"tools/art/raster.h": '#include "tools/art/pictures.h"\n'},
     "units tools/art/pictures and tools/art/raster include each other"),
    ("two units, one through its source file", {"tools/art/raster.cpp": '#include "tools/art/pictures.h"\n'},
     "units tools/art/pictures and tools/art/raster include each other"),
    ("three units",
     {"tools/art/letters.h": '#include "tools/compiler/main.h"\n', "tools/compiler/main.h": ""},
     "cycle of units: tools/art/letters -> tools/compiler/main -> tools/art/pictures -> tools/art/letters"),
    ("two units of the pilot", {"src/pilot/pilot.cpp": '#include "pilot/run.h"\n'},
     "units src/pilot/pilot and src/pilot/run include each other"),
]


def write_tree(root, files):
    for path, text in files.items():
        os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
        with open(os.path.join(root, path), "w", encoding="utf-8") as f:
            f.write(text)


def load(script):
    return types.SimpleNamespace(**runpy.run_path(script))


def problems(graph, files):
    """What the check says of the units of a tree of these files."""
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, files)
        return graph.unit_problems(graph.unit_graph(root, graph.UNIT_TREES), [])


def main():
    graph = load(sys.argv[1])
    failures = []
    good = problems(graph, GOOD)
    if good:
        failures.append(f"the good tree fails: {good}")
    for what, change, message in CASES:
        said = problems(graph, {**GOOD, **{p: GOOD.get(p, "") + t for p, t in change.items()}})
        if not any(message in p for p in said):
            failures.append(f"{what}: wanted '{message}', got {said}")
    # A circle allowed while it is being broken is allowed only as long as it is there.
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, GOOD)
        allowed = [("tools/art/pictures", "tools/art/raster")]
        said = graph.unit_problems(graph.unit_graph(root, graph.UNIT_TREES), allowed)
        if not any("no longer include each other" in p for p in said):
            failures.append(f"a stale allowed circle passes: {said}")
    for f in failures:
        print("include graph check:", f, file=sys.stderr)
    if not failures:
        print(f"include graph check: {len(CASES)} circles refused")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
