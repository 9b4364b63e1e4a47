#!/usr/bin/env python3
"""Draw the packaged card decks and write their deck files.

Output (all under resources/ unless --out says otherwise):

    deckofmanythings/<name>.png     the picture deck: one symbolic picture per card
    deckofmanythings/aDeckData.xml  each card's text "Title: what happens", per language
    playingcards/<suit>_<rank>.png  52 playing cards and joker_red / joker_black
    playingcards/aDeckData.xml      the card list (element "cards") and each card's
                                    short meaning, per language

and the contact sheet docs/images/card_sheet.png with every card picture.

Everything is drawn here from polygons: shapes are filled by even-odd
scanlines at three times the final size and box-filtered down, which gives
clean anti-aliased edges with the standard library alone.  Output is
reproducible: the only randomness is seeded per card.  The card texts live
in tools/deck_texts.py.

Usage:  python3 tools/make_cards.py [--out resources] [--sheet docs/images/card_sheet.png]
        python3 tools/make_cards.py --only lantern,hearts_queen --preview /tmp/cards
The work is spread over all cores; a full run takes a few seconds.
"""

import argparse
import math
import multiprocessing
import os
import random
import struct
import sys
import zlib
from xml.sax.saxutils import escape, quoteattr

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import deck_texts  # noqa: E402

W, H = 300, 420          # card size in pixels (2.5 : 3.5)
SS = 3                   # supersampling per axis
CORNER = 22              # rounded-corner radius of the card, pixels


# ---------------------------------------------------------------- PNG

def write_png(path, width, height, rgba):
    """8-bit RGBA PNG (colour type 6) from a flat bytes-like of width*height*4."""
    raw = bytearray()
    stride = width * 4
    for y in range(height):
        raw.append(0)
        raw += rgba[y * stride:(y + 1) * stride]

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def read_png(path):
    """Reads back the files written above (used by the contact sheet)."""
    with open(path, "rb") as f:
        data = f.read()
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height = struct.unpack(">II", body[:8])
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 4
    out = bytearray()
    for y in range(height):
        assert raw[y * (stride + 1)] == 0, "only filter type 0 is written here"
        out += raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)]
    return width, height, out


# ---------------------------------------------------------------- canvas

def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


class Canvas:
    """RGB pixels at SS times the card size; drawing coordinates are card pixels."""

    def __init__(self, width=W, height=H):
        self.w, self.h = width * SS, height * SS
        self.px = bytearray(self.w * self.h * 3)

    def vgradient(self, top, bottom):
        for y in range(self.h):
            c = bytes(mix(top, bottom, y / (self.h - 1)))
            self.px[y * self.w * 3:(y + 1) * self.w * 3] = c * self.w

    def fill(self, contours, colour):
        """Even-odd fill of one or more closed contours (lists of (x, y) in card pixels)."""
        edges = []
        for pts in contours:
            n = len(pts)
            for i in range(n):
                x0, y0 = pts[i][0] * SS, pts[i][1] * SS
                x1, y1 = pts[(i + 1) % n][0] * SS, pts[(i + 1) % n][1] * SS
                if y0 == y1:
                    continue
                if y0 > y1:
                    x0, y0, x1, y1 = x1, y1, x0, y0
                edges.append((y0, y1, x0, (x1 - x0) / (y1 - y0)))
        if not edges:
            return
        ymin = max(0, int(math.floor(min(e[0] for e in edges))))
        ymax = min(self.h - 1, int(math.ceil(max(e[1] for e in edges))))
        c = bytes(colour[:3])
        for y in range(ymin, ymax + 1):
            sy = y + 0.5
            xs = sorted(x0 + (sy - y0) * k for (y0, y1, x0, k) in edges if y0 <= sy < y1)
            row = y * self.w * 3
            for i in range(0, len(xs) - 1, 2):
                a = max(0, int(math.ceil(xs[i] - 0.5)))
                b = min(self.w, int(math.ceil(xs[i + 1] - 0.5)))
                if b > a:
                    self.px[row + a * 3:row + b * 3] = c * (b - a)

    # -- shapes (card pixels) --
    def poly(self, pts, colour):
        self.fill([pts], colour)

    def circle(self, cx, cy, r, colour):
        self.fill([ellipse_pts(cx, cy, r, r)], colour)

    def ellipse(self, cx, cy, rx, ry, colour, angle=0.0):
        self.fill([ellipse_pts(cx, cy, rx, ry, angle)], colour)

    def ring(self, cx, cy, r_out, r_in, colour, ry_scale=1.0, angle=0.0):
        self.fill([ellipse_pts(cx, cy, r_out, r_out * ry_scale, angle),
                   ellipse_pts(cx, cy, r_in, r_in * ry_scale, angle)], colour)

    def rect(self, x0, y0, x1, y1, colour):
        self.fill([[(x0, y0), (x1, y0), (x1, y1), (x0, y1)]], colour)

    def rrect(self, x0, y0, x1, y1, r, colour):
        self.fill([rrect_pts(x0, y0, x1, y1, r)], colour)

    def line(self, p, q, width, colour, cap=True):
        (x0, y0), (x1, y1) = p, q
        dx, dy = x1 - x0, y1 - y0
        length = math.hypot(dx, dy) or 1e-9
        nx, ny = -dy / length * width / 2, dx / length * width / 2
        self.fill([[(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)]], colour)
        if cap:
            self.circle(x0, y0, width / 2, colour)
            self.circle(x1, y1, width / 2, colour)

    def polyline(self, pts, width, colour, closed=False):
        n = len(pts)
        for i in range(n - 1 + (1 if closed else 0)):
            self.line(pts[i], pts[(i + 1) % n], width, colour)

    def downsample(self, corner=CORNER, transparent_corners=True):
        """Box-filter to card size; RGBA with the rounded card outline in alpha."""
        w, h = self.w // SS, self.h // SS
        out = bytearray(w * h * 4)
        src, sw = self.px, self.w * 3
        n = SS * SS
        for y in range(h):
            rows = [src[(y * SS + k) * sw:(y * SS + k + 1) * sw] for k in range(SS)]
            sums = [sum(col) for col in zip(*rows)]
            o = y * w * 4
            for x in range(w):
                base = x * SS * 3
                r = sum(sums[base + k * 3] for k in range(SS))
                g = sum(sums[base + k * 3 + 1] for k in range(SS))
                b = sum(sums[base + k * 3 + 2] for k in range(SS))
                out[o:o + 4] = bytes((r // n, g // n, b // n, 255))
                o += 4
        if transparent_corners:
            for y in range(h):
                for x in range(w):
                    a = corner_alpha(x, y, w, h, corner)
                    if a < 255:
                        out[(y * w + x) * 4 + 3] = a
        return w, h, out


def corner_alpha(x, y, w, h, r):
    cx = min(max(x + 0.5, r), w - r)
    cy = min(max(y + 0.5, r), h - r)
    d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
    return int(round(255 * min(1.0, max(0.0, r - d + 0.5))))


def ellipse_pts(cx, cy, rx, ry, angle=0.0, n=None):
    n = n or max(24, int(max(rx, ry) * 1.5))
    ca, sa = math.cos(angle), math.sin(angle)
    pts = []
    for i in range(n):
        t = 2 * math.pi * i / n
        x, y = rx * math.cos(t), ry * math.sin(t)
        pts.append((cx + x * ca - y * sa, cy + x * sa + y * ca))
    return pts


def arc_pts(cx, cy, rx, ry, a0, a1, n=32):
    """Points along an elliptic arc, angles in degrees (0 = +x, 90 = +y i.e. down)."""
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
             cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]


def rrect_pts(x0, y0, x1, y1, r):
    pts = []
    for (cx, cy, a) in ((x1 - r, y0 + r, -90), (x1 - r, y1 - r, 0), (x0 + r, y1 - r, 90), (x0 + r, y0 + r, 180)):
        pts += arc_pts(cx, cy, r, r, a, a + 90, 8)
    return pts


def bezier(p0, p1, p2, p3=None, n=24):
    pts = []
    for i in range(n + 1):
        t = i / n
        if p3 is None:
            x = (1 - t) ** 2 * p0[0] + 2 * (1 - t) * t * p1[0] + t * t * p2[0]
            y = (1 - t) ** 2 * p0[1] + 2 * (1 - t) * t * p1[1] + t * t * p2[1]
        else:
            x = (1 - t) ** 3 * p0[0] + 3 * (1 - t) ** 2 * t * p1[0] + 3 * (1 - t) * t * t * p2[0] + t ** 3 * p3[0]
            y = (1 - t) ** 3 * p0[1] + 3 * (1 - t) ** 2 * t * p1[1] + 3 * (1 - t) * t * t * p2[1] + t ** 3 * p3[1]
        pts.append((x, y))
    return pts


def transform(pts, cx, cy, s, angle=0.0):
    ca, sa = math.cos(angle), math.sin(angle)
    return [(cx + (x * ca - y * sa) * s, cy + (x * sa + y * ca) * s) for (x, y) in pts]


# ---------------------------------------------------------------- picture deck

GOLD = (222, 184, 98)
CREAM = (246, 236, 208)
INK = (28, 24, 40)

# name -> (background top, background bottom, accent)
PALETTES = {
    "lantern": ((38, 30, 70), (14, 12, 32), (255, 196, 80)),
    "anchor": ((20, 52, 82), (8, 20, 40), (120, 200, 230)),
    "hourglass": ((70, 44, 30), (28, 16, 12), (236, 196, 120)),
    "feather": ((44, 70, 96), (16, 26, 46), (190, 226, 250)),
    "mirror": ((62, 36, 86), (22, 12, 40), (200, 190, 255)),
    "compass": ((26, 60, 58), (8, 24, 24), (240, 110, 90)),
    "bell": ((80, 46, 28), (30, 14, 10), (250, 214, 120)),
    "seed": ((34, 70, 40), (12, 28, 16), (140, 220, 110)),
    "wave": ((16, 56, 92), (6, 18, 40), (110, 210, 240)),
    "ladder": ((72, 52, 28), (26, 18, 10), (230, 180, 110)),
    "chain": ((50, 50, 62), (18, 18, 26), (190, 196, 214)),
    "candle": ((60, 24, 48), (20, 8, 18), (255, 170, 70)),
    "door": ((30, 40, 78), (10, 12, 30), (255, 228, 150)),
    "mountain": ((40, 64, 96), (14, 22, 40), (236, 244, 255)),
    "knot": ((82, 28, 36), (30, 8, 12), (240, 160, 120)),
    "eye": ((28, 54, 72), (8, 18, 28), (120, 230, 200)),
    "bridge": ((60, 46, 82), (20, 14, 32), (250, 190, 130)),
    "lightning": ((36, 36, 66), (10, 10, 24), (255, 240, 110)),
    "boat": ((22, 62, 84), (8, 22, 34), (250, 230, 190)),
    "leaf": ((44, 66, 28), (16, 26, 8), (190, 230, 90)),
    "nest": ((74, 56, 36), (28, 20, 12), (170, 220, 240)),
    "spiral": ((56, 28, 80), (18, 8, 30), (230, 140, 250)),
    "cloud": ((54, 62, 76), (18, 22, 30), (170, 190, 220)),
    "arrow": ((78, 36, 24), (28, 12, 8), (250, 200, 90)),
}


def icon_lantern(c, x, y, s, a):
    c.polyline(arc_pts(x, y - 0.78 * s, 0.22 * s, 0.2 * s, 180, 360), 0.06 * s, GOLD)
    c.poly([(x - 0.3 * s, y - 0.5 * s), (x + 0.3 * s, y - 0.5 * s), (x + 0.18 * s, y - 0.68 * s), (x - 0.18 * s, y - 0.68 * s)], GOLD)
    c.circle(x, y, 0.55 * s, mix(a, (0, 0, 0), 0.75))
    c.circle(x, y, 0.42 * s, mix(a, (0, 0, 0), 0.55))
    c.rect(x - 0.28 * s, y - 0.5 * s, x + 0.28 * s, y + 0.45 * s, mix(a, CREAM, 0.35))
    c.ellipse(x, y + 0.02 * s, 0.1 * s, 0.2 * s, (255, 255, 235))
    for dx in (-0.28, -0.1, 0.1, 0.28):
        c.line((x + dx * s, y - 0.5 * s), (x + dx * s, y + 0.45 * s), 0.05 * s, GOLD, cap=False)
    c.poly([(x - 0.34 * s, y + 0.45 * s), (x + 0.34 * s, y + 0.45 * s), (x + 0.22 * s, y + 0.62 * s), (x - 0.22 * s, y + 0.62 * s)], GOLD)


def icon_anchor(c, x, y, s, a):
    c.ring(x, y - 0.68 * s, 0.16 * s, 0.08 * s, GOLD)
    c.line((x, y - 0.52 * s), (x, y + 0.7 * s), 0.1 * s, GOLD)
    c.line((x - 0.34 * s, y - 0.34 * s), (x + 0.34 * s, y - 0.34 * s), 0.09 * s, GOLD)
    c.polyline(arc_pts(x, y + 0.1 * s, 0.6 * s, 0.6 * s, 25, 155), 0.1 * s, GOLD)
    for side in (-1, 1):
        tx, ty = x + side * 0.6 * math.cos(math.radians(25)) * s, y + 0.1 * s + 0.6 * math.sin(math.radians(25)) * s
        c.poly([(tx + side * 0.12 * s, ty - 0.05 * s), (tx - side * 0.1 * s, ty - 0.18 * s), (tx - side * 0.08 * s, ty + 0.08 * s)], GOLD)
    c.circle(x, y + 0.1 * s, 0.05 * s, a)


def icon_hourglass(c, x, y, s, a):
    glass = mix(a, (0, 0, 0), 0.7)
    c.poly([(x - 0.4 * s, y - 0.7 * s), (x + 0.4 * s, y - 0.7 * s), (x + 0.06 * s, y), (x + 0.4 * s, y + 0.7 * s),
            (x - 0.4 * s, y + 0.7 * s), (x - 0.06 * s, y)], mix(CREAM, glass, 0.6))
    c.poly([(x - 0.26 * s, y - 0.42 * s), (x + 0.26 * s, y - 0.42 * s), (x, y - 0.05 * s)], a)
    c.poly([(x - 0.36 * s, y + 0.66 * s), (x + 0.36 * s, y + 0.66 * s), (x, y + 0.36 * s)], a)
    c.line((x, y - 0.05 * s), (x, y + 0.5 * s), 0.025 * s, a)
    for yy in (-0.76, 0.76):
        c.rrect(x - 0.52 * s, y + (yy - 0.07) * s, x + 0.52 * s, y + (yy + 0.07) * s, 0.04 * s, GOLD)
    for xx in (-0.44, 0.44):
        c.line((x + xx * s, y - 0.7 * s), (x + xx * s, y + 0.7 * s), 0.06 * s, GOLD)


def icon_feather(c, x, y, s, a):
    spine = bezier((0.35, 0.8), (0.1, 0.2), (-0.1, -0.3), (-0.35, -0.8))
    left = bezier((0.25, 0.45), (-0.45, 0.1), (-0.55, -0.5), (-0.35, -0.8))
    right = bezier((-0.35, -0.8), (0.05, -0.55), (0.35, 0.0), (0.25, 0.45))
    vane = transform(left + right, x, y, s)
    c.poly(vane, mix(a, CREAM, 0.4))
    rng = random.Random(7)
    for i in range(3, len(spine) - 6, 3):
        px, py = spine[i]
        c.line((x + px * s, y + py * s), (x + (px - 0.25 - rng.random() * 0.05) * s, y + (py + 0.1) * s), 0.015 * s, mix(a, INK, 0.5))
        c.line((x + px * s, y + py * s), (x + (px + 0.2) * s, y + (py + 0.12) * s), 0.015 * s, mix(a, INK, 0.5))
    c.polyline(transform(spine, x, y, s), 0.04 * s, GOLD)


def icon_mirror(c, x, y, s, a):
    c.line((x, y + 0.45 * s), (x, y + 0.85 * s), 0.14 * s, GOLD)
    c.ellipse(x, y - 0.15 * s, 0.5 * s, 0.62 * s, GOLD)
    c.ellipse(x, y - 0.15 * s, 0.41 * s, 0.53 * s, mix(a, (255, 255, 255), 0.2))
    c.ellipse(x + 0.08 * s, y - 0.05 * s, 0.3 * s, 0.42 * s, mix(a, (0, 0, 0), 0.25))
    c.line((x - 0.22 * s, y - 0.3 * s), (x - 0.05 * s, y - 0.5 * s), 0.05 * s, (255, 255, 255))
    c.line((x - 0.25 * s, y - 0.12 * s), (x - 0.15 * s, y - 0.24 * s), 0.035 * s, (255, 255, 255))
    for ang in range(0, 360, 45):
        px = x + 0.455 * s * math.cos(math.radians(ang))
        py = y - 0.15 * s + 0.575 * s * math.sin(math.radians(ang))
        c.circle(px, py, 0.03 * s, CREAM)


def icon_compass(c, x, y, s, a):
    c.ring(x, y, 0.78 * s, 0.68 * s, GOLD)
    c.circle(x, y, 0.68 * s, mix(CREAM, (0, 0, 0), 0.1))
    for ang in range(0, 360, 30):
        r0 = 0.6 if ang % 90 else 0.52
        p = (x + math.cos(math.radians(ang)) * r0 * s, y + math.sin(math.radians(ang)) * r0 * s)
        q = (x + math.cos(math.radians(ang)) * 0.66 * s, y + math.sin(math.radians(ang)) * 0.66 * s)
        c.line(p, q, 0.025 * s, INK)
    for ang, length, col in ((45, 0.36, mix(INK, GOLD, 0.4)), (0, 0.58, INK)):
        for k in range(4):
            t = math.radians(ang + 90 * k)
            tip = (x + math.cos(t) * length * s, y + math.sin(t) * length * s)
            l = (x + math.cos(t + math.pi / 2) * 0.1 * s, y + math.sin(t + math.pi / 2) * 0.1 * s)
            r = (x + math.cos(t - math.pi / 2) * 0.1 * s, y + math.sin(t - math.pi / 2) * 0.1 * s)
            c.poly([tip, l, (x, y), r], a if (ang == 0 and k == 3) else col)
    c.circle(x, y, 0.07 * s, GOLD)


def icon_bell(c, x, y, s, a):
    c.ring(x, y - 0.7 * s, 0.12 * s, 0.06 * s, GOLD)
    right = bezier((0.0, -0.62), (0.32, -0.62), (0.32, -0.1), (0.36, 0.25)) + bezier((0.36, 0.25), (0.4, 0.45), (0.6, 0.5), (0.62, 0.56))
    left = [(-px, py) for (px, py) in reversed(right)]
    c.poly(transform(right + left, x, y, s), GOLD)
    c.poly(transform([(0.05, -0.5), (0.2, -0.45), (0.22, 0.1), (0.12, 0.3)], x, y, s), mix(GOLD, (255, 255, 255), 0.45))
    c.rect(x - 0.64 * s, y + 0.52 * s, x + 0.64 * s, y + 0.62 * s, mix(GOLD, (0, 0, 0), 0.25))
    c.circle(x, y + 0.72 * s, 0.1 * s, a)
    for side in (-1, 1):
        c.polyline(arc_pts(x + side * 0.75 * s, y + 0.05 * s, 0.18 * s, 0.3 * s, -40 if side > 0 else 140, 40 if side > 0 else 220, 12), 0.04 * s, a)


def icon_seed(c, x, y, s, a):
    soil = mix(GOLD, (0, 0, 0), 0.45)
    c.poly(arc_pts(x, y + 0.62 * s, 0.8 * s, 0.3 * s, 180, 360) + [(x + 0.8 * s, y + 0.7 * s), (x - 0.8 * s, y + 0.7 * s)], soil)
    c.ellipse(x, y + 0.48 * s, 0.12 * s, 0.08 * s, mix(GOLD, CREAM, 0.3))
    stem = bezier((0.0, 0.45), (-0.05, 0.1), (0.1, -0.2), (0.0, -0.45))
    c.polyline(transform(stem, x, y, s), 0.06 * s, a)
    for (lx, ly, ang, sc) in ((-0.24, -0.2, -0.5, 1.0), (0.25, -0.5, 0.6, 0.9), (0.18, 0.05, 0.35, 0.6)):
        c.ellipse(x + lx * s, y + ly * s, 0.26 * s * sc, 0.1 * s * sc, a, ang)
        c.line((x + (lx - 0.2 * sc * math.cos(ang)) * s, y + (ly - 0.2 * sc * math.sin(ang)) * s),
               (x + (lx + 0.2 * sc * math.cos(ang)) * s, y + (ly + 0.2 * sc * math.sin(ang)) * s), 0.015 * s, mix(a, INK, 0.5))


def water_body(c, x, y, s, top, colour, radius=0.98):
    """Water up to the line y = top(u) (u in -1..1 across), held in the medallion's round bottom."""
    ys = top(0.0)
    half = math.sqrt(max(0.0, radius * radius - ys * ys))
    line = [(x + u * half * s, y + top(u) * s) for u in [k / 20 - 1 for k in range(41)]]
    a0 = math.degrees(math.atan2(top(1.0), half))
    a1 = 180 - math.degrees(math.atan2(top(-1.0), half))
    c.poly(line + arc_pts(x, y, radius * s, radius * s, a0, a1, 30), colour)


def icon_wave(c, x, y, s, a):
    for k, (yy, col) in enumerate(((-0.05, mix(a, (0, 0, 0), 0.25)), (0.22, mix(a, (0, 0, 0), 0.45)), (0.48, mix(a, (0, 0, 0), 0.62)))):
        water_body(c, x, y, s, lambda u, yy=yy, k=k: yy + 0.06 * math.sin(u * 2.5 * math.pi + k * 1.3), col)
    c.polyline(arc_pts(x + 0.05 * s, y - 0.3 * s, 0.42 * s, 0.42 * s, 150, 390, 40), 0.14 * s, CREAM)
    c.polyline(arc_pts(x + 0.12 * s, y - 0.3 * s, 0.18 * s, 0.18 * s, 200, 420, 24), 0.08 * s, CREAM)
    for i in range(5):
        c.circle(x + (-0.45 + 0.15 * i) * s, y + (-0.7 + 0.05 * (i % 2)) * s, 0.035 * s, CREAM)


def icon_ladder(c, x, y, s, a):
    l0, l1 = (x - 0.28 * s, y + 0.8 * s), (x - 0.2 * s, y - 0.8 * s)
    r0, r1 = (x + 0.28 * s, y + 0.8 * s), (x + 0.2 * s, y - 0.8 * s)
    for i in range(7):
        t = (i + 0.5) / 7
        p = (l0[0] + (l1[0] - l0[0]) * t, l0[1] + (l1[1] - l0[1]) * t)
        q = (r0[0] + (r1[0] - r0[0]) * t, r0[1] + (r1[1] - r0[1]) * t)
        c.line(p, q, 0.07 * s, mix(GOLD, (0, 0, 0), 0.2))
    c.line(l0, l1, 0.1 * s, GOLD)
    c.line(r0, r1, 0.1 * s, GOLD)
    c.circle(x, y - 0.92 * s, 0.09 * s, a)
    for ang in range(0, 360, 45):
        t = math.radians(ang)
        c.line((x + 0.14 * s * math.cos(t), y - 0.92 * s + 0.14 * s * math.sin(t)),
               (x + 0.22 * s * math.cos(t), y - 0.92 * s + 0.22 * s * math.sin(t)), 0.03 * s, a)


def icon_chain(c, x, y, s, a):
    ang = -0.55
    dark = mix(GOLD, (0, 0, 0), 0.35)
    # two links seen flat with one seen edge-on between them, along a rising diagonal
    for t in (-0.52, 0.52):
        lx, ly = x + t * math.cos(ang) * s, y + t * math.sin(ang) * s
        c.ring(lx, ly, 0.36 * s, 0.22 * s, dark, ry_scale=0.62, angle=ang)
        c.ring(lx, ly, 0.33 * s, 0.25 * s, GOLD, ry_scale=0.6, angle=ang)
    p = (x - 0.3 * math.cos(ang) * s, y - 0.3 * math.sin(ang) * s)
    q = (x + 0.3 * math.cos(ang) * s, y + 0.3 * math.sin(ang) * s)
    c.line(p, q, 0.17 * s, dark)
    c.line(p, q, 0.11 * s, mix(GOLD, a, 0.45))
    for t in (-1.02, 1.02):  # loose ends of the chain
        lx, ly = x + t * math.cos(ang) * s, y + t * math.sin(ang) * s
        c.line((lx - 0.12 * math.cos(ang) * s, ly - 0.12 * math.sin(ang) * s), (lx + 0.05 * math.cos(ang) * s, ly + 0.05 * math.sin(ang) * s), 0.1 * s, dark)


def icon_candle(c, x, y, s, a):
    c.ellipse(x, y + 0.72 * s, 0.6 * s, 0.12 * s, GOLD)
    c.rect(x - 0.22 * s, y - 0.2 * s, x + 0.22 * s, y + 0.7 * s, CREAM)
    c.ellipse(x, y - 0.2 * s, 0.22 * s, 0.06 * s, mix(CREAM, (255, 255, 255), 0.5))
    c.poly(transform([(0.22, -0.2), (0.24, 0.1), (0.18, 0.12), (0.16, -0.1)], x, y, s), mix(CREAM, GOLD, 0.25))
    c.line((x, y - 0.2 * s), (x, y - 0.32 * s), 0.03 * s, INK)
    flame = bezier((0.0, -0.28), (0.2, -0.4), (0.1, -0.6), (0.0, -0.85)) + bezier((0.0, -0.85), (-0.1, -0.6), (-0.2, -0.4), (0.0, -0.28))
    c.poly(transform(flame, x, y, s), a)
    c.poly(transform(flame, x, y - 0.12 * s, s * 0.55), (255, 250, 210))
    c.ring(x + 0.62 * s, y + 0.45 * s, 0.12 * s, 0.06 * s, GOLD)


def icon_door(c, x, y, s, a):
    frame = [(x - 0.48 * s, y + 0.8 * s)] + arc_pts(x, y - 0.3 * s, 0.48 * s, 0.48 * s, 180, 360) + [(x + 0.48 * s, y + 0.8 * s)]
    inner = [(x - 0.38 * s, y + 0.8 * s)] + arc_pts(x, y - 0.3 * s, 0.38 * s, 0.38 * s, 180, 360) + [(x + 0.38 * s, y + 0.8 * s)]
    c.poly(frame, GOLD)
    c.poly(inner, mix(a, (255, 255, 255), 0.3))
    for k in range(5):
        ang = math.radians(-150 + 30 * k)
        c.line((x, y + 0.8 * s), (x + math.cos(ang) * 0.75 * s, y + 0.8 * s + math.sin(ang) * 0.75 * s), 0.03 * s, (255, 255, 240))
    # the open leaf, seen edge-on
    c.poly([(x + 0.38 * s, y + 0.8 * s), (x + 0.38 * s, y - 0.55 * s), (x + 0.7 * s, y - 0.4 * s), (x + 0.7 * s, y + 0.9 * s)], mix(GOLD, (0, 0, 0), 0.45))
    c.circle(x + 0.62 * s, y + 0.2 * s, 0.04 * s, GOLD)
    c.rect(x - 0.7 * s, y + 0.8 * s, x + 0.8 * s, y + 0.88 * s, GOLD)


def icon_mountain(c, x, y, s, a):
    c.circle(x + 0.45 * s, y - 0.55 * s, 0.16 * s, mix(a, GOLD, 0.6))
    c.poly([(x - 0.85 * s, y + 0.7 * s), (x - 0.35 * s, y - 0.1 * s), (x + 0.1 * s, y + 0.7 * s)], mix(GOLD, (0, 0, 0), 0.45))
    c.poly([(x - 0.55 * s, y + 0.7 * s), (x + 0.05 * s, y - 0.65 * s), (x + 0.85 * s, y + 0.7 * s)], mix(GOLD, (0, 0, 0), 0.2))
    c.poly([(x + 0.05 * s, y - 0.65 * s), (x + 0.85 * s, y + 0.7 * s), (x + 0.3 * s, y + 0.7 * s)], mix(GOLD, (0, 0, 0), 0.4))
    c.poly([(x + 0.05 * s, y - 0.65 * s), (x - 0.17 * s, y - 0.2 * s), (x - 0.05 * s, y - 0.27 * s), (x + 0.04 * s, y - 0.16 * s),
            (x + 0.13 * s, y - 0.28 * s), (x + 0.25 * s, y - 0.22 * s)], a)
    c.poly([(x - 0.35 * s, y - 0.1 * s), (x - 0.47 * s, y + 0.08 * s), (x - 0.37 * s, y + 0.04 * s), (x - 0.25 * s, y + 0.06 * s)], a)
    c.rect(x - 0.9 * s, y + 0.7 * s, x + 0.9 * s, y + 0.78 * s, GOLD)


def icon_knot(c, x, y, s, a):
    pts = []
    for i in range(181):
        t = 2 * math.pi * i / 180
        pts.append((x + (math.sin(t) + 2 * math.sin(2 * t)) * 0.25 * s, y + (math.cos(t) - 2 * math.cos(2 * t)) * 0.25 * s + 0.05 * s))
    c.polyline(pts, 0.16 * s, mix(GOLD, (0, 0, 0), 0.35))
    c.polyline(pts, 0.1 * s, GOLD)
    # three over-crossings redrawn on top so the knot reads as woven
    for k in range(3):
        i0 = int(180 * (k / 3 + 0.27)) % 180
        seg = pts[i0:i0 + 14]
        c.polyline(seg, 0.16 * s, mix(GOLD, (0, 0, 0), 0.35))
        c.polyline(seg, 0.1 * s, mix(GOLD, a, 0.35))


def icon_eye(c, x, y, s, a):
    upper = arc_pts(x, y + 0.55 * s, 0.95 * s, 0.95 * s, 215, 325, 30)
    lower = arc_pts(x, y - 0.55 * s, 0.95 * s, 0.95 * s, 35, 145, 30)
    c.poly(upper + lower, GOLD)
    up_in = arc_pts(x, y + 0.6 * s, 0.85 * s, 0.85 * s, 220, 320, 30)
    lo_in = arc_pts(x, y - 0.6 * s, 0.85 * s, 0.85 * s, 40, 140, 30)
    c.poly(up_in + lo_in, CREAM)
    c.circle(x, y, 0.27 * s, a)
    c.circle(x, y, 0.13 * s, INK)
    c.circle(x - 0.08 * s, y - 0.08 * s, 0.05 * s, (255, 255, 255))
    for k in range(7):
        ang = math.radians(225 + 15 * k)
        p = (x + 0.95 * s * math.cos(ang), y + 0.55 * s + 0.95 * s * math.sin(ang))
        q = (x + 1.12 * s * math.cos(ang), y + 0.55 * s + 1.12 * s * math.sin(ang))
        c.line(p, q, 0.035 * s, GOLD)


def icon_bridge(c, x, y, s, a):
    water = mix(a, (40, 90, 140), 0.6)
    water_body(c, x, y, s, lambda u: 0.35, water)
    for i in range(3):
        yy = y + (0.45 + 0.12 * i) * s
        c.polyline([(x + (-0.6 + 0.075 * k) * s, yy + 0.02 * s * math.sin(k * 1.7)) for k in range(17 - 4 * i)], 0.02 * s, mix(water, (255, 255, 255), 0.35))
    c.poly([(x - 0.9 * s, y - 0.08 * s)] + arc_pts(x, y + 0.35 * s, 0.62 * s, 0.5 * s, 180, 360) + [(x + 0.9 * s, y - 0.08 * s),
           (x + 0.9 * s, y + 0.35 * s), (x + 0.62 * s, y + 0.35 * s)] + arc_pts(x, y + 0.35 * s, 0.5 * s, 0.4 * s, 360, 180) +
           [(x - 0.62 * s, y + 0.35 * s), (x - 0.9 * s, y + 0.35 * s)], GOLD)
    c.rect(x - 0.95 * s, y - 0.16 * s, x + 0.95 * s, y - 0.06 * s, mix(GOLD, (255, 255, 255), 0.25))
    for k in range(9):
        xx = x + (-0.8 + 0.2 * k) * s
        c.line((xx, y - 0.16 * s), (xx, y - 0.36 * s), 0.035 * s, GOLD)
    c.line((x - 0.85 * s, y - 0.36 * s), (x + 0.85 * s, y - 0.36 * s), 0.04 * s, GOLD)


def icon_lightning(c, x, y, s, a):
    cloud = mix(CREAM, (80, 80, 110), 0.5)
    for (cx, cy, r) in ((-0.35, -0.55, 0.25), (0.0, -0.68, 0.3), (0.35, -0.52, 0.24), (0.1, -0.45, 0.26), (-0.15, -0.42, 0.22)):
        c.circle(x + cx * s, y + cy * s, r * s, cloud)
    bolt = [(0.08, -0.45), (-0.28, 0.12), (-0.04, 0.12), (-0.22, 0.85), (0.3, -0.05), (0.04, -0.05), (0.22, -0.45)]
    c.poly(transform(bolt, x, y, s), a)
    c.poly(transform([(0.1, -0.38), (-0.14, 0.05), (0.0, 0.05), (-0.12, 0.55), (0.16, -0.01), (0.02, -0.01), (0.16, -0.38)], x, y, s), (255, 255, 240))


def icon_boat(c, x, y, s, a):
    c.poly([(x - 0.7 * s, y + 0.3 * s), (x + 0.75 * s, y + 0.3 * s), (x + 0.5 * s, y + 0.58 * s), (x - 0.5 * s, y + 0.58 * s)], GOLD)
    c.line((x, y + 0.3 * s), (x, y - 0.85 * s), 0.05 * s, mix(GOLD, (0, 0, 0), 0.3))
    c.poly(transform([(0.04, -0.8), (0.04, 0.22)] + bezier((0.04, 0.22), (0.4, 0.2), (0.65, 0.1), (0.62, 0.2))[::-1][:1] + [(0.65, 0.2)] +
                     bezier((0.65, 0.2), (0.5, -0.2), (0.3, -0.55), (0.04, -0.8)), x, y, s), a)
    c.poly([(x - 0.04 * s, y - 0.6 * s), (x - 0.04 * s, y + 0.2 * s), (x - 0.5 * s, y + 0.2 * s)], mix(a, (0, 0, 0), 0.2))
    c.poly([(x, y - 0.85 * s), (x + 0.2 * s, y - 0.8 * s), (x, y - 0.74 * s)], mix(a, (255, 80, 60), 0.7))
    water = mix(a, (40, 110, 170), 0.7)
    for i in range(2):
        yy = y + (0.62 + 0.14 * i) * s
        c.polyline([(x + (-0.85 + 0.085 * k) * s, yy + 0.04 * s * math.sin(k * 1.1 + i)) for k in range(21)], 0.05 * s, water)


def icon_leaf(c, x, y, s, a):
    ang = -0.6
    edge1 = bezier((0.0, 0.75), (-0.7, 0.3), (-0.55, -0.5), (0.0, -0.85))
    edge2 = bezier((0.0, -0.85), (0.55, -0.5), (0.7, 0.3), (0.0, 0.75))
    c.poly(transform(edge1 + edge2, x, y, s, ang), a)
    c.poly(transform(edge2, x, y, s, ang), mix(a, (0, 0, 0), 0.2))
    c.poly(transform(edge1 + [(0.0, -0.85)], x, y, s, ang), a)
    c.polyline(transform([(0.0, 1.0), (0.0, -0.8)], x, y, s, ang), 0.04 * s, mix(a, INK, 0.5))
    for k in range(5):
        yy = 0.5 - 0.28 * k
        for side in (-1, 1):
            c.line(transform([(0.0, yy)], x, y, s, ang)[0], transform([(side * 0.32 * (1 - k * 0.12), yy - 0.2)], x, y, s, ang)[0],
                   0.02 * s, mix(a, INK, 0.4))
    for k in range(3):
        c.polyline(arc_pts(x - 0.55 * s, y + (0.2 + 0.18 * k) * s, 0.3 * s, 0.08 * s, 200, 330, 12), 0.03 * s, CREAM)


def icon_nest(c, x, y, s, a):
    for (ex, ey, ang) in ((-0.26, 0.02, -0.25), (0.26, 0.02, 0.25), (0.0, -0.08, 0.0)):
        c.ellipse(x + ex * s, y + ey * s, 0.17 * s, 0.24 * s, mix(a, (255, 255, 255), 0.3), ang)
        c.circle(x + (ex - 0.05) * s, y + (ey - 0.1) * s, 0.04 * s, (255, 255, 255))
    c.poly(arc_pts(x, y + 0.1 * s, 0.72 * s, 0.5 * s, 0, 180) + [(x - 0.72 * s, y + 0.1 * s)], mix(GOLD, (0, 0, 0), 0.35))
    rng = random.Random(11)
    for _ in range(26):
        t0 = rng.uniform(0.0, math.pi)
        rr = rng.uniform(0.2, 0.95)
        p = (x + math.cos(t0) * 0.72 * s * rr, y + 0.1 * s + math.sin(t0) * 0.5 * s * rr)
        q = (p[0] + rng.uniform(-0.35, 0.35) * s, p[1] + rng.uniform(-0.12, 0.12) * s)
        c.line(p, q, 0.03 * s, GOLD if rng.random() < 0.6 else mix(GOLD, CREAM, 0.5))
    c.polyline(arc_pts(x, y + 0.1 * s, 0.74 * s, 0.14 * s, 0, 360, 40), 0.06 * s, GOLD, closed=True)


def icon_spiral(c, x, y, s, a):
    pts = []
    for i in range(220):
        t = i / 219 * 3.25 * 2 * math.pi
        r = 0.05 + 0.7 * t / (3.25 * 2 * math.pi)
        pts.append((x + math.cos(t) * r * s, y + math.sin(t) * r * s))
    c.polyline(pts, 0.1 * s, a)
    c.polyline(pts, 0.04 * s, mix(a, (255, 255, 255), 0.5))
    c.circle(x, y, 0.09 * s, GOLD)
    rng = random.Random(5)
    for _ in range(10):
        t = rng.uniform(0, 2 * math.pi)
        r = rng.uniform(0.82, 0.95)
        c.circle(x + math.cos(t) * r * s, y + math.sin(t) * r * s, 0.025 * s, CREAM)


def icon_cloud(c, x, y, s, a):
    for i in range(7):
        xx = x + (-0.45 + 0.15 * i) * s
        c.line((xx, y + 0.1 * s), (xx - 0.12 * s, y + (0.5 + 0.2 * (i % 2)) * s), 0.05 * s, a)
    shade = mix(CREAM, (70, 80, 100), 0.55)
    for (cx, cy, r) in ((-0.45, -0.05, 0.28), (-0.12, -0.32, 0.38), (0.3, -0.22, 0.32), (0.5, 0.02, 0.22), (0.0, 0.0, 0.3)):
        c.circle(x + cx * s, y + cy * s, r * s, shade)
    for (cx, cy, r) in ((-0.45, -0.1, 0.22), (-0.12, -0.37, 0.32), (0.3, -0.27, 0.26)):
        c.circle(x + cx * s, y + cy * s, r * s, mix(shade, CREAM, 0.4))
    for k in range(3):
        c.circle(x + (-0.3 + 0.3 * k) * s, y + 0.78 * s, 0.04 * s, a)


def icon_arrow(c, x, y, s, a):
    ang = -math.pi / 4
    c.polyline(transform([(-0.85, 0.0), (0.6, 0.0)], x, y, s, ang), 0.07 * s, GOLD)
    c.poly(transform([(0.9, 0.0), (0.55, -0.18), (0.62, 0.0), (0.55, 0.18)], x, y, s, ang), a)
    for k in range(3):
        xx = -0.85 + 0.12 * k
        c.poly(transform([(xx, 0.0), (xx - 0.14, -0.2), (xx - 0.04, -0.2), (xx + 0.1, 0.0)], x, y, s, ang), mix(a, CREAM, 0.4))
        c.poly(transform([(xx, 0.0), (xx - 0.14, 0.2), (xx - 0.04, 0.2), (xx + 0.1, 0.0)], x, y, s, ang), mix(a, CREAM, 0.2))
    # a target behind the arrow's point
    tx, ty = x + 0.45 * s, y - 0.45 * s
    c.ring(tx, ty, 0.3 * s, 0.22 * s, CREAM)
    c.ring(tx, ty, 0.15 * s, 0.08 * s, CREAM)


ICONS = {name: globals()["icon_" + name] for name in PALETTES}


def draw_picture_card(name):
    top, bottom, accent = PALETTES[name]
    c = Canvas()
    c.vgradient(top, bottom)
    rng = random.Random(sum(map(ord, name)))
    for _ in range(40):
        sx, sy = rng.uniform(16, W - 16), rng.uniform(16, H - 16)
        c.circle(sx, sy, rng.choice((0.7, 0.9, 1.2)), mix(CREAM, top, rng.uniform(0.2, 0.6)))
    # double gold frame with corner studs
    c.fill([rrect_pts(8, 8, W - 8, H - 8, 16), rrect_pts(12, 12, W - 12, H - 12, 13)], GOLD)
    c.fill([rrect_pts(18, 18, W - 18, H - 18, 10), rrect_pts(20, 20, W - 20, H - 20, 9)], mix(GOLD, top, 0.4))
    for (px, py) in ((26, 26), (W - 26, 26), (26, H - 26), (W - 26, H - 26)):
        c.poly([(px, py - 6), (px + 6, py), (px, py + 6), (px - 6, py)], GOLD)
    # medallion
    cx, cy, r = W / 2, H / 2 - 6, 118
    for k in range(24):
        t = math.radians(k * 15)
        c.poly([(cx + math.cos(t - 0.05) * r, cy + math.sin(t - 0.05) * r), (cx + math.cos(t) * (r + 14), cy + math.sin(t) * (r + 14)),
                (cx + math.cos(t + 0.05) * r, cy + math.sin(t + 0.05) * r)], mix(GOLD, top, 0.3))
    c.circle(cx, cy, r, GOLD)
    c.circle(cx, cy, r - 5, mix(top, accent, 0.18))
    c.circle(cx, cy, r - 22, mix(bottom, accent, 0.1))
    ICONS[name](c, cx, cy, 86, accent)
    # a small emblem in the lower band: three dots
    for k in (-1, 0, 1):
        c.circle(W / 2 + k * 16, H - 44, 3.2 if k == 0 else 2.4, GOLD)
    return c.downsample()


# ---------------------------------------------------------------- playing cards

RED = (196, 30, 44)
BLACK = (24, 26, 34)
PAPER = (252, 250, 244)
SUIT_COLOURS = {"hearts": RED, "diamonds": RED, "clubs": BLACK, "spades": BLACK}


def heart_pts(cx, cy, size, flip=False):
    """A heart of height `size` centred at (cx, cy); flipped upside down for the spade."""
    pts = []
    for i in range(96):
        t = 2 * math.pi * i / 96
        hx = 16 * math.sin(t) ** 3
        hy = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append((hx, hy))
    k = size / 29.0
    return [(cx + hx * k, cy + (hy + 2.5) * k if flip else cy - (hy + 2.5) * k) for (hx, hy) in pts]


def draw_suit(c, suit, cx, cy, size, colour=None, upside_down=False):
    colour = colour or SUIT_COLOURS[suit]
    d = -1 if upside_down else 1
    if suit == "hearts":
        c.poly(heart_pts(cx, cy, size, flip=upside_down), colour)
    elif suit == "diamonds":
        side = []
        for (x0, y0, x1, y1) in ((0, -0.5, 0.38, 0), (0.38, 0, 0, 0.5), (0, 0.5, -0.38, 0), (-0.38, 0, 0, -0.5)):
            mx, my = (x0 + x1) / 2 * 0.86, (y0 + y1) / 2 * 0.86
            side += bezier((x0, y0), (mx, my), (x1, y1), n=10)[:-1]
        c.poly(transform(side, cx, cy, size), colour)
    elif suit == "spades":
        c.poly(heart_pts(cx, cy - d * 0.1 * size, size * 0.86, flip=not upside_down), colour)
        stem = [(-0.05, 0.1), (0.05, 0.1), (0.22, 0.5), (-0.22, 0.5)]
        c.poly(transform([(px, py * d) for (px, py) in stem], cx, cy, size), colour)
    elif suit == "clubs":
        r = 0.215 * size
        for (ox, oy) in ((0, -0.25), (-0.235, 0.09), (0.235, 0.09)):
            c.circle(cx + ox * size, cy + oy * size * d, r, colour)
        c.circle(cx, cy - 0.02 * size * d, r * 0.7, colour)
        stem = [(-0.05, 0.05), (0.05, 0.05), (0.2, 0.5), (-0.2, 0.5)]
        c.poly(transform([(px, py * d) for (px, py) in stem], cx, cy, size), colour)


# Stroke font for the indices: glyph -> list of polylines in a box 0..0.62 wide, 0..1 high (y down).
def _glyphs():
    g = {}
    g["A"] = [[(0.02, 1), (0.31, 0), (0.6, 1)], [(0.12, 0.66), (0.5, 0.66)]]
    g["J"] = [[(0.55, 0)] + [(0.55, 0.7)] + arc_pts(0.3, 0.72, 0.25, 0.26, 0, 180, 16)[1:]]
    g["Q"] = [arc_pts(0.31, 0.5, 0.29, 0.48, 0, 360, 40), [(0.36, 0.7), (0.62, 1.04)]]
    g["K"] = [[(0.06, 0), (0.06, 1)], [(0.6, 0), (0.06, 0.62)], [(0.24, 0.42), (0.62, 1)]]
    g["O"] = [arc_pts(0.31, 0.5, 0.29, 0.48, 0, 360, 40)]
    g["E"] = [[(0.56, 0), (0.06, 0), (0.06, 1), (0.56, 1)], [(0.06, 0.5), (0.46, 0.5)]]
    g["R"] = [[(0.06, 1), (0.06, 0), (0.34, 0)] + arc_pts(0.34, 0.26, 0.24, 0.26, -90, 90, 16)[1:] + [(0.06, 0.52)],
              [(0.3, 0.52), (0.6, 1)]]
    g["1"] = [[(0.12, 0.2), (0.36, 0), (0.36, 1)]]
    g["0"] = [arc_pts(0.31, 0.5, 0.28, 0.49, 0, 360, 40)]
    g["2"] = [arc_pts(0.31, 0.28, 0.27, 0.27, 180, 360, 18) + bezier((0.58, 0.28), (0.58, 0.5), (0.2, 0.7), (0.04, 1.0), 14)[1:] + [(0.6, 1.0)]]
    g["3"] = [arc_pts(0.3, 0.25, 0.25, 0.24, 200, 450, 20), arc_pts(0.3, 0.73, 0.29, 0.27, 270, 520, 22)]
    g["4"] = [[(0.46, 1), (0.46, 0), (0.02, 0.7), (0.62, 0.7)]]
    g["5"] = [[(0.56, 0), (0.12, 0), (0.08, 0.44)] + arc_pts(0.3, 0.68, 0.29, 0.31, 230, 500, 24)[3:]]
    g["6"] = [bezier((0.52, 0.04), (0.22, 0.1), (0.03, 0.4), (0.03, 0.68), 14) + arc_pts(0.31, 0.69, 0.28, 0.3, 180, 540, 36)[1:]]
    g["7"] = [[(0.02, 0), (0.6, 0), (0.22, 1)]]
    g["8"] = [arc_pts(0.31, 0.25, 0.22, 0.24, 0, 360, 30), arc_pts(0.31, 0.73, 0.27, 0.27, 0, 360, 30)]
    g["9"] = [arc_pts(0.31, 0.31, 0.28, 0.3, 0, 360, 36), bezier((0.59, 0.31), (0.59, 0.6), (0.4, 0.9), (0.1, 0.96), 14)]
    return g


GLYPHS = _glyphs()
GLYPH_W = 0.62
INDEX = {"ace": "A", "jack": "J", "queen": "Q", "king": "K"}


def draw_text(c, text, x, y, height, colour, weight=0.15, gap=0.14, rotate=False):
    """Centred at (x, y); rotate turns it half round (the lower index)."""
    width = (len(text) * GLYPH_W + (len(text) - 1) * gap) * height
    if text == "10":  # the one and the naught sit closer
        width -= 0.12 * height
    ox = -width / 2
    for i, ch in enumerate(text):
        for stroke in GLYPHS[ch]:
            pts = [(ox + px * height, (py - 0.5) * height) for (px, py) in stroke]
            if rotate:
                pts = [(-px, -py) for (px, py) in pts]
            c.polyline([(x + px, y + py) for (px, py) in pts], weight * height, colour)
        ox += (GLYPH_W + gap) * height - (0.12 * height if text == "10" and i == 0 else 0)


# Pip places for 2-10 in units of the pip field (x -1..1, y -1..1); y > 0 ones are drawn upside down.
PIPS = {
    2: [(0, -1), (0, 1)],
    3: [(0, -1), (0, 0), (0, 1)],
    4: [(-1, -1), (1, -1), (-1, 1), (1, 1)],
    5: [(-1, -1), (1, -1), (0, 0), (-1, 1), (1, 1)],
    6: [(-1, -1), (1, -1), (-1, 0), (1, 0), (-1, 1), (1, 1)],
    7: [(-1, -1), (1, -1), (0, -0.5), (-1, 0), (1, 0), (-1, 1), (1, 1)],
    8: [(-1, -1), (1, -1), (0, -0.5), (-1, 0), (1, 0), (0, 0.5), (-1, 1), (1, 1)],
    9: [(-1, -1), (1, -1), (-1, -1 / 3), (1, -1 / 3), (0, 0), (-1, 1 / 3), (1, 1 / 3), (-1, 1), (1, 1)],
    10: [(-1, -1), (1, -1), (0, -2 / 3), (-1, -1 / 3), (1, -1 / 3), (-1, 1 / 3), (1, 1 / 3), (0, 2 / 3), (-1, 1), (1, 1)],
}


def draw_indices(c, text, suit, colour):
    # Large indices: the corner is what a player reads on a small screen.
    for rot in (False, True):
        sx, sy, d = (40, 50, 1) if not rot else (W - 40, H - 50, -1)
        draw_text(c, text, sx, sy, 52 if len(text) == 1 else 44, colour, rotate=rot)
        draw_suit(c, suit, sx, sy + d * 50, 36, colour, upside_down=rot)


def draw_crown(c, cx, cy, w, h, colour, points=3):
    pts = [(cx - w / 2, cy + h / 2)]
    for k in range(points * 2 + 1):
        x = cx - w / 2 + w * k / (points * 2)
        y = cy - h / 2 if k % 2 == 0 else cy
        pts.append((x, y))
    pts.append((cx + w / 2, cy + h / 2))
    c.poly(pts, colour)
    for k in range(points + 1):
        c.circle(cx - w / 2 + w * k / points, cy - h / 2 - w * 0.04, w * 0.05, colour)


def draw_face(c, suit, rank, colour):
    x0, y0, x1, y1 = 72, 108, W - 72, H - 108
    c.rrect(x0, y0, x1, y1, 10, mix(colour, PAPER, 0.88))
    c.fill([rrect_pts(x0, y0, x1, y1, 10), rrect_pts(x0 + 4, y0 + 4, x1 - 4, y1 - 4, 7)], colour)
    cx, cy = W / 2, H / 2
    letter = INDEX[rank]
    # emblem above, letter in the middle, suit below: readable from across the table
    if rank == "king":
        draw_crown(c, cx, y0 + 36, 76, 36, GOLD_DARK, points=3)
    elif rank == "queen":
        draw_crown(c, cx, y0 + 36, 60, 30, GOLD_DARK, points=2)
        c.circle(cx, y0 + 20, 6, colour)
    else:
        c.poly([(cx - 34, y0 + 52), (cx + 30, y0 + 20), (cx + 40, y0 + 30), (cx - 20, y0 + 56)], GOLD_DARK)
        c.poly([(cx + 30, y0 + 20), (cx + 50, y0 + 10), (cx + 40, y0 + 30)], colour)
    draw_text(c, letter, cx, cy + 4, 92, colour, weight=0.17)
    draw_suit(c, suit, cx, y1 - 34, 40, colour)


GOLD_DARK = (196, 150, 52)


def draw_playing_card(picture):
    c = Canvas()
    c.vgradient(PAPER, mix(PAPER, (226, 220, 204), 0.6))
    c.fill([rrect_pts(6, 6, W - 6, H - 6, 17), rrect_pts(8, 8, W - 8, H - 8, 15)], (200, 194, 180))
    if picture.startswith("joker_"):
        colour = RED if picture.endswith("red") else BLACK
        draw_joker(c, colour)
        return c.downsample()
    suit, rank = picture.split("_")
    colour = SUIT_COLOURS[suit]
    text = INDEX.get(rank, rank)
    draw_indices(c, text, suit, colour)
    if rank == "ace":
        draw_suit(c, suit, W / 2, H / 2, 150, colour)
    elif rank in INDEX:
        draw_face(c, suit, rank, colour)
    else:
        n = int(rank)
        fx, fy = 46, 104  # half extents of the pip field
        size = 46 if n <= 6 else 40
        for (px, py) in PIPS[n]:
            draw_suit(c, suit, W / 2 + px * fx, H / 2 + py * fy, size, colour, upside_down=py > 0)
    return c.downsample()


def draw_joker(c, colour):
    cx, cy = W / 2, H / 2 + 10
    # a three-pointed cap with bells above a smiling mask
    tips = [(cx - 70, cy - 78), (cx, cy - 120), (cx + 70, cy - 78)]
    for (tx, ty), col in zip(tips, (colour, GOLD_DARK, colour)):
        c.poly([(cx - 44, cy - 20), (tx, ty), (cx + 44, cy - 20)], col)
        c.circle(tx, ty, 10, GOLD_DARK if col == colour else colour)
    c.rrect(cx - 52, cy - 26, cx + 52, cy - 10, 6, GOLD_DARK)
    c.circle(cx, cy + 30, 42, mix(colour, PAPER, 0.85))
    c.ring(cx, cy + 30, 42, 38, colour)
    for side in (-1, 1):
        c.ellipse(cx + side * 15, cy + 20, 7, 9, colour)
    c.polyline(arc_pts(cx, cy + 34, 22, 18, 20, 160, 16), 5, colour)
    for k, ch in enumerate("JOKER"):
        draw_text(c, ch, 34, 44 + k * 36, 28, colour, weight=0.16)
        draw_text(c, ch, W - 34, H - 44 - k * 36, 28, colour, weight=0.16, rotate=True)


# ---------------------------------------------------------------- deck files

def picture_deck_xml():
    out = ["<?xml version=\"1.0\" encoding=\"utf-8\"?>",
           "<!-- Written by tools/make_cards.py from tools/deck_texts.py: edit those, not this file. -->",
           "<deck>"]
    for lang in deck_texts.LANGUAGES:
        out.append(f"  <{lang}>")
        for name, texts in deck_texts.PICTURE_CARDS.items():
            out.append(f"    <string name={quoteattr(name)}>{escape(texts[lang])}</string>")
        out.append(f"  </{lang}>")
    out.append("</deck>")
    return "\n".join(out) + "\n"


def playing_deck_xml():
    cards = deck_texts.playing_cards()
    out = ["<?xml version=\"1.0\" encoding=\"utf-8\"?>",
           "<!-- Written by tools/make_cards.py from tools/deck_texts.py: edit those, not this file. -->",
           "<deck>", "  <cards>"]
    for picture, name, _ in cards:
        out.append(f"    <string playingcard={quoteattr(picture)} name={quoteattr(name)}/>")
    out.append("  </cards>")
    for lang in deck_texts.LANGUAGES:
        out.append(f"  <{lang}>")
        for _, name, texts in cards:
            out.append(f"    <string name={quoteattr(name)}>{escape(texts[lang])}</string>")
        out.append(f"  </{lang}>")
    out.append("</deck>")
    return "\n".join(out) + "\n"


# ---------------------------------------------------------------- contact sheet

def contact_sheet(paths, out_path, columns=13, scale=3):
    """Every card at 1/scale size on a dark cloth, in the order given."""
    tw, th, pad = W // scale, H // scale, 6
    rows = (len(paths) + columns - 1) // columns
    sw, sh = columns * (tw + pad) + pad, rows * (th + pad) + pad
    sheet = bytearray(bytes((30, 44, 38, 255)) * (sw * sh))
    for i, path in enumerate(paths):
        w, h, px = read_png(path)
        ox, oy = pad + (i % columns) * (tw + pad), pad + (i // columns) * (th + pad)
        for y in range(th):
            for x in range(tw):
                acc = [0, 0, 0, 0]
                for dy in range(scale):
                    for dx in range(scale):
                        o = ((y * scale + dy) * w + x * scale + dx) * 4
                        a = px[o + 3]
                        for k in range(3):
                            acc[k] += px[o + k] * a
                        acc[3] += a
                d = (oy + y) * sw + ox + x
                if acc[3]:
                    alpha = acc[3] / (scale * scale * 255)
                    for k in range(3):
                        sheet[d * 4 + k] = int(round(acc[k] / acc[3] * alpha + sheet[d * 4 + k] * (1 - alpha)))
    write_png(out_path, sw, sh, sheet)


# ---------------------------------------------------------------- main

def render(job):
    kind, name, path = job
    w, h, px = draw_picture_card(name) if kind == "picture" else draw_playing_card(name)
    write_png(path, w, h, px)
    return path


def main():
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", default=os.path.join(here, "resources"))
    ap.add_argument("--sheet", default=os.path.join(here, "docs", "images", "card_sheet.png"))
    ap.add_argument("--only", help="comma-separated card pictures to draw into --preview (no deck files written)")
    ap.add_argument("--preview", default="/tmp/cards")
    args = ap.parse_args()

    pictures = list(deck_texts.PICTURE_CARDS)
    playing = [p for (p, _, _) in deck_texts.playing_cards()]
    assert set(pictures) == set(PALETTES), "every picture card needs a palette and an icon"

    if args.only:
        os.makedirs(args.preview, exist_ok=True)
        wanted = args.only.split(",")
        jobs = [("picture" if n in pictures else "playing", n, os.path.join(args.preview, n + ".png")) for n in wanted]
        for j in jobs:
            print(render(j))
        return

    pic_dir = os.path.join(args.out, "deckofmanythings")
    card_dir = os.path.join(args.out, "playingcards")
    os.makedirs(pic_dir, exist_ok=True)
    os.makedirs(card_dir, exist_ok=True)
    jobs = [("picture", n, os.path.join(pic_dir, n + ".png")) for n in pictures]
    jobs += [("playing", n, os.path.join(card_dir, n + ".png")) for n in playing]
    with multiprocessing.Pool() as pool:
        paths = pool.map(render, jobs)
    with open(os.path.join(pic_dir, "aDeckData.xml"), "w", encoding="utf-8") as f:
        f.write(picture_deck_xml())
    with open(os.path.join(card_dir, "aDeckData.xml"), "w", encoding="utf-8") as f:
        f.write(playing_deck_xml())
    os.makedirs(os.path.dirname(args.sheet), exist_ok=True)
    contact_sheet(paths, args.sheet)
    print(f"{len(pictures)} picture cards, {len(playing)} playing cards, sheet {args.sheet}")


if __name__ == "__main__":
    main()
