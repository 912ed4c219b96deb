#!/usr/bin/env python3
"""The include graph of src/ by folder, checked against the layers of the house,
and the include graph of the units of tools/ and src/pilot/.

Prints every edge (folder -> folder it includes, with the number of includes)
and fails when an include runs from a lower layer up to a higher one, when two
folders include each other, or when any cycle runs through the folders.

A unit is a header with its source file (the same path but for the
extension); its includes are those of both. In tools/ and src/pilot/ no two
units may include each other and no cycle may run through units.

Usage: tools/checks/include_graph.py [SRC_DIR] [--dot]
(the units are looked for beside SRC_DIR, in its parent folder)
"""
import os
import re
import sys

# Lower layers first; a folder may include only its own layer or those below.
LAYERS = [
    ["cli"],
    ["pc"],
    ["runtime", "codec", "assets", "host/common"],
    ["state"],
    ["display", "sound", "levels"],
    ["input"],
    ["actors", "frontend"],
    ["play"],
    ["frame"],
    ["host/headless", "host/sdl"],
    ["pilot"],
]
RANK = {folder: i for i, layer in enumerate(LAYERS) for folder in layer}
# Folders, from the repository's top, whose units are checked.
UNIT_TREES = ["tools", "src/pilot"]
# Circles being broken elsewhere, each until it is gone (then it must go from here too).
ALLOWED_CIRCLES = []
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def folder_of(path):
    parts = path.split("/")
    if parts[0] == "host" and len(parts) > 2:
        return "/".join(parts[:2])
    return parts[0]


def graph(src):
    edges = {}
    for root, _, files in os.walk(src):
        for name in files:
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(root, name)
            here = folder_of(os.path.relpath(path, src))
            with open(path, encoding="utf-8") as f:
                for target in INCLUDE.findall(f.read()):
                    there = folder_of(target)
                    if there != here and os.path.exists(os.path.join(src, target)):
                        edges[(here, there)] = edges.get((here, there), 0) + 1
    return edges


def cycles(edges):
    nodes = sorted({n for e in edges for n in e})
    out = {n: sorted(b for a, b in edges if a == n) for n in nodes}
    state, stack, found = {}, [], []

    def visit(n):
        state[n] = 1
        stack.append(n)
        for m in out[n]:
            if state.get(m) == 1:
                found.append(stack[stack.index(m):] + [m])
            elif m not in state:
                visit(m)
        stack.pop()
        state[n] = 2

    for n in nodes:
        if n not in state:
            visit(n)
    return found


def unit_graph(root, trees):
    """Edges unit -> unit it includes, both in `trees`; includes are written from
    the repository's top (tools/...) or from src/ (pilot/...)."""
    edges = {}
    for tree in trees:
        for folder, _, files in os.walk(os.path.join(root, tree)):
            for name in files:
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(folder, name)
                here = os.path.splitext(os.path.relpath(path, root))[0]
                with open(path, encoding="utf-8") as f:
                    targets = INCLUDE.findall(f.read())
                for target in targets:
                    for written_from in ("", "src"):
                        there = os.path.normpath(os.path.join(written_from, target))
                        if os.path.exists(os.path.join(root, there)):
                            break
                    else:
                        continue
                    there = os.path.splitext(there)[0]
                    inside = any(there == t or there.startswith(t + "/") for t in trees)
                    if there != here and inside:
                        edges[(here, there)] = edges.get((here, there), 0) + 1
    return edges


def unit_problems(edges, allowed):
    """Units that include each other, and longer cycles, but for the allowed pairs;
    and allowed pairs that no longer include each other."""
    allowed = {frozenset(pair) for pair in allowed}
    problems = []
    mutual = {frozenset((a, b)) for a, b in edges if (b, a) in edges}
    for pair in sorted(mutual - allowed, key=sorted):
        a, b = sorted(pair)
        problems.append(f"units {a} and {b} include each other")
    for pair in sorted(allowed - mutual, key=sorted):
        a, b = sorted(pair)
        problems.append(f"units {a} and {b} no longer include each other: take them out of ALLOWED_CIRCLES")
    rest = {e: n for e, n in edges.items() if frozenset(e) not in allowed}
    for c in cycles(rest):
        if len(c) > 3:  # two units that include each other are named above
            problems.append("cycle of units: " + " -> ".join(c))
    return problems


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    src = args[0] if args else os.path.join(os.path.dirname(__file__), "..", "..", "src")
    edges = graph(src)
    if "--dot" in sys.argv:
        print("digraph includes {")
        for (a, b), n in sorted(edges.items()):
            print(f'  "{a}" -> "{b}" [label={n}];')
        print("}")
    else:
        for (a, b), n in sorted(edges.items()):
            print(f"{a} -> {b} ({n})")
    problems = []
    for (a, b), n in sorted(edges.items()):
        if a not in RANK or b not in RANK:
            problems.append(f"{a} -> {b}: a folder without a layer")
        elif RANK[b] > RANK[a]:
            problems.append(f"{a} -> {b}: includes a higher layer")
    for c in cycles(edges):
        problems.append("cycle: " + " -> ".join(c))
    units = unit_graph(os.path.join(src, ".."), UNIT_TREES)
    unit_faults = unit_problems(units, ALLOWED_CIRCLES)
    problems += unit_faults
    for p in problems:
        print("include graph:", p, file=sys.stderr)
    if not problems:
        print(f"include graph: {len(edges)} edges, none upwards, no cycle")
    if not unit_faults:
        names = {n for e in units for n in e}
        print(f"include graph: {len(names)} units in {' and '.join(UNIT_TREES)}, {len(units)} includes between them, "
              f"no circle" + (f" but {len(ALLOWED_CIRCLES)} allowed while it is broken elsewhere" if ALLOWED_CIRCLES else ""))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
