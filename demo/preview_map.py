#!/usr/bin/env python3
"""Draws a demo map unit JSON to a PNG picture, for laying maps out by eye.

    python3 demo/preview_map.py RTPFOLDER demo/json/Map0001.qmu.json OUT.png

Only the standard library; draws the first animation frame of each tile and
no characters.
"""

import json
import struct
import sys
import zlib

WATER = ["0,8 1,8 0,9 1,9","0,6 1,8 0,9 1,9","0,8 1,6 0,9 1,9","0,6 1,6 0,9 1,9","0,8 1,8 0,9 1,7","0,6 1,8 0,9 1,7","0,8 1,6 0,9 1,7","0,6 1,6 0,9 1,7","0,8 1,8 0,7 1,9","0,6 1,8 0,7 1,9","0,8 1,6 0,7 1,9","0,6 1,6 0,7 1,9","0,8 1,8 0,7 1,7","0,6 1,8 0,7 1,7","0,8 1,6 0,7 1,7","0,6 1,6 0,7 1,7","0,2 1,8 0,3 1,9","0,2 1,6 0,3 1,9","0,2 1,8 0,3 1,7","0,2 1,6 0,3 1,7","0,4 1,4 0,9 1,9","0,4 1,4 0,9 1,7","0,4 1,4 0,7 1,9","0,4 1,4 0,7 1,7","0,8 1,2 0,9 1,3","0,8 1,2 0,7 1,3","0,6 1,2 0,9 1,3","0,6 1,2 0,7 1,3","0,8 1,8 0,5 1,5","0,6 1,8 0,5 1,5","0,8 1,6 0,5 1,5","0,6 1,6 0,5 1,5","0,2 1,2 0,3 1,3","0,4 1,4 0,5 1,5","0,0 1,4 0,3 1,9","0,0 1,4 0,3 1,7","0,4 1,0 0,9 1,3","0,4 1,0 0,7 1,3","0,8 1,2 0,5 1,1","0,6 1,2 0,5 1,1","0,2 1,8 0,1 1,5","0,2 1,6 0,1 1,5","0,0 1,0 0,3 1,3","0,0 1,4 0,1 1,5","0,2 1,2 0,1 1,1","0,4 1,0 0,5 1,1","0,0 1,0 0,1 1,1","0,8 1,8 0,9 1,9","0,8 1,8 0,9 1,9",]
TERRAIN = ["2,4 3,4 2,5 3,5","4,0 3,4 2,5 3,5","2,4 5,0 2,5 3,5","4,0 5,0 2,5 3,5","2,4 3,4 2,5 5,1","4,0 3,4 2,5 5,1","2,4 5,0 2,5 5,1","4,0 5,0 2,5 5,1","2,4 3,4 4,1 3,5","4,0 3,4 4,1 3,5","2,4 5,0 4,1 3,5","4,0 5,0 4,1 3,5","2,4 3,4 4,1 5,1","4,0 3,4 4,1 5,1","2,4 5,0 4,1 5,1","4,0 5,0 4,1 5,1","0,4 1,4 0,5 1,5","0,4 5,0 0,5 1,5","0,4 1,4 0,5 5,1","0,4 5,0 0,5 5,1","2,2 3,2 2,3 3,3","2,2 3,2 2,3 5,1","2,2 3,2 4,1 3,3","2,2 3,2 4,1 5,1","4,4 5,4 4,5 5,5","4,4 5,4 4,1 5,5","4,0 5,4 4,5 5,5","4,0 5,4 4,1 5,5","2,6 3,6 2,7 3,7","4,0 3,6 2,7 3,7","2,6 5,0 2,7 3,7","4,0 5,0 2,7 3,7","0,4 5,4 0,5 5,5","2,2 3,2 2,7 3,7","0,2 1,2 0,3 1,3","0,2 1,2 0,3 5,1","4,2 5,2 4,3 5,3","4,2 5,2 4,1 5,3","4,6 5,6 4,7 5,7","4,0 5,6 4,7 5,7","0,6 1,6 0,7 1,7","0,6 5,0 0,7 1,7","0,2 5,2 0,3 5,3","0,2 1,2 0,7 1,7","0,6 5,6 0,7 5,7","4,2 5,2 4,7 5,7","0,2 5,2 0,7 5,7","2,4 3,4 2,5 3,5","2,4 3,4 2,5 3,5","0,0 1,0 0,1 1,1",]
WATER += ["0,0 1,0 0,1 1,1"]


def quarters(text):
    return [tuple(int(v) for v in q.split(",")) for q in text.split()]


def read_png(path):
    data = open(path, "rb").read()
    pos, idat, palette = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour == 3, "8-bit palette pictures only"
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    rows, prev, stride = [], bytearray(width), width + 1
    for y in range(height):
        f, line = raw[y * stride], bytearray(raw[y * stride + 1:(y + 1) * stride])
        for x in range(width):
            a = line[x - 1] if x else 0
            b = prev[x]
            c = prev[x - 1] if x else 0
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return rows, palette


def write_png(path, pixels, width, height):
    raw = b"".join(b"\0" + bytes(pixels[y * width * 3:(y + 1) * width * 3]) for y in range(height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


TERRAIN_ORIGINS = [(0, 16), (6, 16), (0, 24), (6, 24), (12, 0), (18, 0), (12, 8), (18, 8), (12, 16), (18, 16),
                   (12, 24), (18, 24)]


def chip_origin(n, upper):
    if upper:
        bx, by = (36, 16) if n < 48 else (48, 0)
        n = n if n < 48 else n - 48
    else:
        bx, by = (24, 0) if n < 96 else (36, 0)
        n = n if n < 96 else n - 96
    return bx + (n % 6) * 2, by + (n // 6) * 2


def tile_quarters(t):
    """The four 8 x 8 source quarters (in 8-pixel units) of a tile value, or None."""
    if t < 3000:
        kind, p, d = t // 1000, t % 50, (t % 1000) // 50
        qs = quarters(WATER[p])
        if kind == 1:
            qs = [(x + 6, y) if y < 8 else (x, y) for x, y in qs]
        elif kind == 2:
            qs = [(x, y + 6) if y in (8, 9) else (x, y) for x, y in qs]
        deep = [(0, 12), (1, 12), (0, 13), (1, 13)] if kind == 2 else [(0, 10), (1, 10), (0, 11), (1, 11)]
        return [deep[k] if d & (1 << k) else q for k, q in enumerate(qs)]
    if t < 4000:
        x, y = [(6, 8), (8, 8), (10, 8)][(t - 3000) // 50]
        return [(x, y), (x + 1, y), (x, y + 1), (x + 1, y + 1)]
    if t < 5000:
        ox, oy = TERRAIN_ORIGINS[(t - 4000) // 50]
        return [(ox + x, oy + y) for x, y in quarters(TERRAIN[t % 50])]
    upper = t >= 10000
    x, y = chip_origin(t - (10000 if upper else 5000), upper)
    return [(x, y), (x + 1, y), (x, y + 1), (x + 1, y + 1)]


def main():
    rtp, source, out = sys.argv[1:4]
    m = json.load(open(source))["Map"]
    w, h = m["Width"], m["Height"]
    names = {1: "Field", 2: "Town"}
    sheet, palette = read_png("%s/ChipSet/%s.png" % (rtp, names[m.get("ChipSetID", 1)]))
    pixels = bytearray(w * 16 * h * 16 * 3)
    if m.get("PanoramaEnabled"):
        pano, pano_palette = read_png("%s/Panorama/%s.png" % (rtp, m["PanoramaName"]))
        for py in range(h * 16):
            row = pano[py % len(pano)]
            for px in range(w * 16):
                o = (py * w * 16 + px) * 3
                pixels[o:o + 3] = bytes(pano_palette[row[px % len(row)]])
    for layer in ("LowerLayer", "UpperLayer"):
        for i, t in enumerate(m[layer]):
            if t == 10000:
                continue
            cx, cy = (i % w) * 16, (i // w) * 16
            for k, (qx, qy) in enumerate(tile_quarters(t)):
                for yy in range(8):
                    src = sheet[qy * 8 + yy]
                    for xx in range(8):
                        v = src[qx * 8 + xx]
                        if v == 0 and (layer == "UpperLayer" or m.get("PanoramaEnabled")):
                            continue
                        px = cx + (k % 2) * 8 + xx
                        py = cy + (k // 2) * 8 + yy
                        o = (py * w * 16 + px) * 3
                        pixels[o:o + 3] = bytes(palette[v])
    for e in m.get("Events", []):
        px, py = e["X"] * 16 + 6, e["Y"] * 16 + 6
        for yy in range(4):
            for xx in range(4):
                o = ((py + yy) * w * 16 + px + xx) * 3
                pixels[o:o + 3] = b"\xff\x20\x20"
    write_png(out, pixels, w * 16, h * 16)


if __name__ == "__main__":
    main()
