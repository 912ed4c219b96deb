#!/usr/bin/env python3
"""The include graph of src/ by folder, checked against the layers of the house.

Prints every edge (folder -> folder it includes, with the number of includes)
and fails when an include runs from a lower layer up to a higher one, when two
folders include each other, or when any cycle runs through the folders.

Usage: tools/checks/include_graph.py [SRC_DIR] [--dot]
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
    for p in problems:
        print("include graph:", p, file=sys.stderr)
    if not problems:
        print(f"include graph: {len(edges)} edges, none upwards, no cycle")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
