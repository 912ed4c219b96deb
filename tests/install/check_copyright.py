#!/usr/bin/env python3
"""Checks the licences an installed tree carries.

    check_copyright.py PREFIX

PREFIX/share/doc/skyfare/copyright is in Debian's machine-readable format:
the Format line, Files paragraphs each with Copyright and License, a licence
text for every licence they name, texts equal to the repository's LICENSE and
LICENSES/ files, every pattern matching some file of the source tree, and the
code and the art under the licences the project chose. Where the tree has
AppStream metainfo, its project_license names the same licences (the metadata
licence aside). Prints one line per fault and exits 1 on any.
"""
import fnmatch
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

FORMAT = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# Licence texts of the repository: file, and where in it the licence text starts.
REPOSITORY_TEXTS = {
    "Expat": ("LICENSE", "Permission is hereby granted"),
    "CC-BY-4.0": ("LICENSES/CC-BY-4.0.txt", "Attribution 4.0 International"),
}
# The licence of every source file under a folder.
CHOSEN = [
    ("src/", "Expat"),
    ("tools/compilers/", "Expat"),
    ("tests/", "Expat"),
    ("assets/", "CC-BY-4.0"),
    ("docs/screenshots/", "CC-BY-4.0"),
    ("tools/generators/", "Expat and CC-BY-4.0"),
]
# Debian's short names where SPDX has another.
SPDX_NAME = {"Expat": "MIT"}
faults = []


def fault(msg):
    faults.append(msg)
    print("FAULT:", msg)


def paragraphs(text, path):
    """The paragraphs as lists of (field, first line, continuation lines)."""
    out, current = [], []
    for number, line in enumerate(text.split("\n"), 1):
        if not line.strip():
            if current:
                out.append(current)
            current = []
        elif line[0] in " \t":
            if not current:
                fault(f"{path}:{number}: a continuation line with no field before it")
                continue
            current[-1][2].append(line[1:])
        elif ":" in line:
            field, value = line.split(":", 1)
            current.append((field, value.strip(), []))
        else:
            fault(f"{path}:{number}: neither a field nor a continuation line: {line!r}")
    if current:
        out.append(current)
    return [{f: (v, body) for f, v, body in p} for p in out]


def body_text(lines):
    return "\n".join("" if line == "." else line for line in lines).strip()


def names(expression):
    return {n for n in re.split(r"\s+(?:and|or)\s+|[()]", expression) if n.strip()}


def source_files():
    try:
        out = subprocess.run(["git", "-C", SOURCE, "ls-files"], capture_output=True, text=True, check=True).stdout
        return [f for f in out.split("\n") if f]
    except (OSError, subprocess.CalledProcessError):
        files = []
        for root, dirs, names_here in os.walk(SOURCE):
            dirs[:] = [d for d in dirs if not d.startswith((".", "build"))]
            files += [os.path.relpath(os.path.join(root, n), SOURCE) for n in names_here]
        return files


def licence_of(path, files_paragraphs):
    """The licence of a path: the last Files paragraph that matches it."""
    found = None
    for patterns, licence in files_paragraphs:
        if any(fnmatch.fnmatchcase(path, p) for p in patterns):
            found = licence
    return found


def check_copyright(path):
    paras = paragraphs(open(path, encoding="utf-8").read(), path)
    if not paras:
        fault(f"{path} is empty")
        return set()
    header, rest = paras[0], paras[1:]
    if header.get("Format", ("",))[0] != FORMAT:
        fault(f"{path}: the first paragraph's Format is {header.get('Format', ('none',))[0]!r}, wanted {FORMAT}")
    files_paragraphs, texts, used = [], {}, set()
    for p in rest:
        if "Files" in p:
            for field in ("Copyright", "License"):
                if not p.get(field, ("",))[0]:
                    fault(f"{path}: Files {p['Files'][0]} has no {field}")
            patterns = (p["Files"][0] + " " + " ".join(p["Files"][1])).split()
            licence = p.get("License", ("", []))[0]
            files_paragraphs.append((patterns, licence))
            used |= names(licence)
            if p.get("License", ("", []))[1]:
                texts[licence] = body_text(p["License"][1])
        elif "License" in p:
            texts[p["License"][0]] = body_text(p["License"][1])
        else:
            fault(f"{path}: a paragraph with neither Files nor License: {sorted(p)}")
    if not files_paragraphs or files_paragraphs[0][0] != ["*"]:
        fault(f"{path}: the first Files paragraph is not 'Files: *'")
    for name in sorted(used):
        if not texts.get(name):
            fault(f"{path}: no text for the licence {name}")
    for name, (file, start) in REPOSITORY_TEXTS.items():
        text = open(os.path.join(SOURCE, file), encoding="utf-8").read()
        want = text[text.find(start):].strip() if start in text else text.strip()
        if name in texts and texts[name] != want:
            fault(f"{path}: the text of {name} is not that of {file}")

    files = source_files()
    for patterns, _ in files_paragraphs:
        for p in patterns:
            if not any(fnmatch.fnmatchcase(f, p) for f in files):
                fault(f"{path}: the pattern {p} matches no file of the source tree")
    for folder, want in CHOSEN:
        under = [f for f in files if f.startswith(folder)]
        if not under:
            fault(f"no files in {folder} to check the licence of")
        for f in under:
            got = licence_of(f, files_paragraphs)
            if got != want:
                fault(f"{path}: {f} is under {got}, wanted {want}")
                break
    return used


def spdx_ids(expression):
    return {t for t in re.split(r"\s+|[()]", expression) if t and t not in ("AND", "OR", "WITH")}


def check_metainfo(meta_path, used):
    meta = ET.parse(meta_path).getroot()
    project = (meta.findtext("project_license") or "").strip()
    metadata = (meta.findtext("metadata_license") or "").strip()
    if not project:
        fault(f"{meta_path}: no project_license")
        return
    ids = spdx_ids(project)
    licences = {SPDX_NAME.get(n, n) for n in used}
    if not ids <= licences or not licences <= ids | {metadata}:
        fault(f"{meta_path}: project_license {project!r} and the copyright file's licences {sorted(licences)}"
              f" (metadata under {metadata}) disagree")


def main():
    prefix = sys.argv[1]
    path = os.path.join(prefix, "share", "doc", "skyfare", "copyright")
    if not os.path.exists(path):
        fault(f"no copyright file {path}")
        return
    used = check_copyright(path)
    meta_dir = os.path.join(prefix, "share", "metainfo")
    for name in sorted(os.listdir(meta_dir)) if os.path.isdir(meta_dir) else []:
        if name.endswith(".metainfo.xml"):
            check_metainfo(os.path.join(meta_dir, name), used)
    print(f"copyright: {len(used)} licences ({', '.join(sorted(used))}) checked")


if __name__ == "__main__":
    main()
    sys.exit(1 if faults else 0)
