#!/usr/bin/env python3
"""Checks a screenshot the way a person glancing at it would.

usage: png_check.py FILE CHECK...
  colours N            at least N distinct colours (4 bits a channel)
  sky                  the top band is a bluish sky
  ground               the lower middle is the arena floor (a muted grey-green)
  prop                 saturated prop colours show in the middle of the view
  panel                the top-left corner has a dark panel with light text
Prints one line per failed check and exits 1 if any failed.
"""
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is not a PNG")
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, ctype = struct.unpack(">IIBB", body[:10])
            if depth != 8 or ctype not in (2, 6):
                raise ValueError(f"{path}: only 8-bit RGB or RGBA is read here")
            channels = 4 if ctype == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        filt = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if filt == 1:
                line[i] = (line[i] + a) & 255
            elif filt == 2:
                line[i] = (line[i] + b) & 255
            elif filt == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif filt == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        rows.append(line)
        prev = line
    return width, height, channels, rows


def pixels(img, x0, y0, x1, y1, step=2):
    w, h, ch, rows = img
    for y in range(int(y0 * h), int(y1 * h), step):
        row = rows[y]
        for x in range(int(x0 * w), int(x1 * w), step):
            yield row[x * ch], row[x * ch + 1], row[x * ch + 2]


def saturation(p):
    hi, lo = max(p), min(p)
    return 0 if hi == 0 else (hi - lo) / hi


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    path, checks = sys.argv[1], sys.argv[2:]
    img = read_png(path)
    failed = []
    i = 0
    while i < len(checks):
        check = checks[i]
        if check == "colours":
            need = int(checks[i + 1])
            i += 1
            seen = {(r >> 4, g >> 4, b >> 4) for r, g, b in pixels(img, 0, 0, 1, 1, 3)}
            if len(seen) < need:
                failed.append(f"only {len(seen)} distinct colours, wanted {need}")
        elif check == "sky":
            px = list(pixels(img, 0.1, 0.0, 0.9, 0.08))
            blue = sum(1 for r, g, b in px if b > r + 10 and b > 120)
            if blue < 0.8 * len(px):
                failed.append(f"the top of the picture is not sky ({blue} of {len(px)} pixels bluish)")
        elif check == "ground":
            px = list(pixels(img, 0.3, 0.82, 0.7, 0.97))
            floor = sum(1 for p in px if saturation(p) < 0.3 and 70 < sum(p) / 3 < 230 and p[1] >= p[2])
            if floor < 0.7 * len(px):
                failed.append(f"no floor where the camera looks down ({floor} of {len(px)} pixels)")
        elif check == "prop":
            px = list(pixels(img, 0.2, 0.1, 0.8, 0.8))
            vivid = sum(1 for p in px if saturation(p) > 0.55 and max(p) > 90)
            if vivid < 0.004 * len(px):
                failed.append(f"no prop in view ({vivid} of {len(px)} pixels in prop colours)")
        elif check == "panel":
            px = list(pixels(img, 0.0, 0.0, 0.25, 0.1, 1))
            dark = sum(1 for p in px if max(p) < 110)
            light = sum(1 for p in px if min(p) > 200)
            if dark < 0.2 * len(px) or light < 0.01 * len(px):
                failed.append(f"no text panel at the top left ({dark} dark, {light} light of {len(px)})")
        else:
            print(f"png_check: unknown check '{check}'")
            return 2
        i += 1
    for f in failed:
        print(f"{path}: {f}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
