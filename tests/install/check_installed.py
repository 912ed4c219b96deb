#!/usr/bin/env python3
"""Checks an installed tree's desktop files against each other and its icons.

    check_installed.py PREFIX SCREENSHOTS_DIR

The desktop entry's Exec names an installed program and its Icon an icon in
every hicolor size; each PNG icon is RGBA of its folder's size, on a fully
transparent ground with only fully opaque pixels drawn (crisp pixel art);
the SVG is square; the metainfo's launchable is the desktop entry and its
screenshots are the files in SCREENSHOTS_DIR, of the sizes it gives.
Prints one line per fault and exits 1 on any.
"""
import configparser
import os
import re
import struct
import sys
import xml.etree.ElementTree as ET
import zlib

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

SIZES = [16, 22, 24, 32, 48, 64, 128, 256]
faults = []


def fault(msg):
    faults.append(msg)
    print("FAULT:", msg)


def read_png(path):
    """(width, height, colour type, rows of RGBA tuples or None if not RGBA 8-bit)."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, ihdr = 8, b"", None
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            ihdr = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    w, h, depth, ctype, _, _, interlace = ihdr
    if depth != 8 or ctype != 6 or interlace:
        return w, h, ctype, None
    raw, stride, rows, prev = zlib.decompress(idat), 4 * w, [], bytearray(4 * w)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[4 * x:4 * x + 4]) for x in range(w)])
        prev = line
    return w, h, ctype, rows


def main():
    prefix, shots = sys.argv[1], sys.argv[2]
    apps = os.path.join(prefix, "share", "applications")
    desktops = [f for f in os.listdir(apps) if f.endswith(".desktop")] if os.path.isdir(apps) else []
    if len(desktops) != 1:
        fault(f"wanted one desktop entry in {apps}, found {desktops}")
        return
    desktop = desktops[0]
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(os.path.join(apps, desktop))
    d = entry["Desktop Entry"]
    program = d.get("Exec", "").split()[0] if d.get("Exec") else ""
    if not os.access(os.path.join(prefix, "games", program), os.X_OK):
        fault(f"Exec={d.get('Exec')} names no installed program in games/")
    icon = d.get("Icon", "")
    hicolor = os.path.join(prefix, "share", "icons", "hicolor")
    for size in SIZES:
        path = os.path.join(hicolor, f"{size}x{size}", "apps", icon + ".png")
        if not os.path.exists(path):
            fault(f"no {size}x{size} icon {path}")
            continue
        w, h, ctype, rows = read_png(path)
        if (w, h) != (size, size):
            fault(f"{path} is {w}x{h}")
        if rows is None:
            fault(f"{path} is not 8-bit RGBA (colour type {ctype})")
            continue
        alphas = {p[3] for row in rows for p in row}
        if not alphas <= {0, 255} or 255 not in alphas:
            fault(f"{path}: alpha values {sorted(alphas)[:5]}, wanted 0 and 255 only, some drawn")
        for x, y in ((0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1)):
            if rows[y][x][3] != 0:
                fault(f"{path}: corner {x},{y} is not transparent")
    svg = os.path.join(hicolor, "scalable", "apps", icon + ".svg")
    try:
        root = ET.parse(svg).getroot()
        box = root.get("viewBox", "").split()
        if len(box) != 4 or box[2] != box[3]:
            fault(f"{svg}: viewBox {box} is not square")
        if not root.findall("{http://www.w3.org/2000/svg}path"):
            fault(f"{svg} draws nothing")
    except (OSError, ET.ParseError) as e:
        fault(f"{svg}: {e}")

    meta_dir = os.path.join(prefix, "share", "metainfo")
    metas = [f for f in os.listdir(meta_dir) if f.endswith(".metainfo.xml")] if os.path.isdir(meta_dir) else []
    if len(metas) != 1:
        fault(f"wanted one metainfo file in {meta_dir}, found {metas}")
        return
    meta = ET.parse(os.path.join(meta_dir, metas[0])).getroot()
    cid = meta.findtext("id")
    if metas[0] != f"{cid}.metainfo.xml" or desktop != f"{cid}.desktop" or icon != cid:
        fault(f"id {cid}, metainfo {metas[0]}, desktop entry {desktop} and icon {icon} disagree")
    launchable = meta.findtext("launchable")
    if launchable != desktop:
        fault(f"launchable {launchable} is not the desktop entry {desktop}")
    # Screenshots only at an address given at build time; the fragment they
    # come from names pictures the repository has, whether used or not.
    check_screenshots(meta, shots, "the metainfo", https=True)
    fragment = os.path.join(SOURCE, "dist", "screenshots.xml.in")
    try:
        check_screenshots(ET.parse(fragment).getroot(), shots, fragment, https=False, need=True)
    except (OSError, ET.ParseError) as e:
        fault(f"{fragment}: {e}")


def check_screenshots(root, shots, where, https, need=False):
    screenshots = root.findall("screenshot") if root.tag == "screenshots" else root.findall("screenshots/screenshot")
    if need and not screenshots:
        fault(f"no screenshots in {where}")
    for s in screenshots:
        if not (s.findtext("caption") or "").strip():
            fault(f"a screenshot without a caption in {where}")
    for image in [i for s in screenshots for i in s.findall("image")]:
        address = (image.text or "").strip()
        if https and not re.match(r"https://[^/]+/", address):
            fault(f"{where}: screenshot address {address!r} is not https://")
        name = os.path.basename(address)
        path = os.path.join(shots, name)
        if not os.path.exists(path):
            fault(f"screenshot {name} of {where} is not in {shots}")
            continue
        w, h, _, _ = read_png(path)
        if (str(w), str(h)) != (image.get("width"), image.get("height")):
            fault(f"{name} is {w}x{h}, {where} says {image.get('width')}x{image.get('height')}")

if __name__ == "__main__":
    main()
    sys.exit(1 if faults else 0)
