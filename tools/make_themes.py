#!/usr/bin/env python3
"""Generate the die skins packaged as resources/themes/<n>.txt.

A theme file is six base64 PNG images (32 x 32, 8-bit RGBA) joined by ","
with no newline, one image per cube face in this order:

    piece 1: +Z   piece 2: -Z   piece 3: -X   piece 4: +X   piece 5: +Y   piece 6: -Y

Pixel orientation (the renderer samples the same way, so patterns made from
3D noise join up across the cube edges).  For image pixel (x, y), with y = 0
the TOP row of the PNG:

    s = (2x + 1) / 32 - 1        t = (2y + 1) / 32 - 1        (both in -1..1)

and the pixel shows the point (X, Y, Z) of the cube [-1, 1]^3 given by the
standard OpenGL cube-map convention (major axis at +-1, s and t on the other
two axes):

    +X: (X, Y, Z) = ( 1, -t, -s)      i.e. s = -z, t = -y
    -X: (X, Y, Z) = (-1, -t,  s)      i.e. s = +z, t = -y
    +Y: (X, Y, Z) = ( s,  1,  t)      i.e. s = +x, t = +z
    -Y: (X, Y, Z) = ( s, -1, -t)      i.e. s = +x, t = -z
    +Z: (X, Y, Z) = ( s, -t,  1)      i.e. s = +x, t = -y
    -Z: (X, Y, Z) = (-s, -t, -1)      i.e. s = -x, t = -y

Uploading each PNG top row first as the face's first row of a GL cube map
reproduces exactly this mapping.

Every pattern is a colour function of that 3D point, built from seeded
Perlin noise, fBm and cellular noise, so output is reproducible and seamless.

Theme 1 is the default look (ivory marble, light, for black digits).

Usage:  python3 tools/make_themes.py [--out resources/themes] [--preview tools/theme_preview.png]
        python3 tools/make_themes.py --only 5      # one theme, preview in the temp dir
Only the Python 3 standard library is used; a full run takes about a minute.
"""

import argparse
import base64
import math
import os
import random
import struct
import tempfile
import zlib

SIZE = 32
FACE_ORDER = ["+Z", "-Z", "-X", "+X", "+Y", "-Y"]
SUPERSAMPLE = 3  # per axis; softens flecks and cracks without blurring the pattern


# ---------------------------------------------------------------- cube mapping

def face_point(face, px, py):
    """Cube-surface point seen by image position (px, py) of a face (pixel units)."""
    s = 2.0 * px / SIZE - 1.0
    t = 2.0 * py / SIZE - 1.0
    if face == "+X":
        return (1.0, -t, -s)
    if face == "-X":
        return (-1.0, -t, s)
    if face == "+Y":
        return (s, 1.0, t)
    if face == "-Y":
        return (s, -1.0, -t)
    if face == "+Z":
        return (s, -t, 1.0)
    if face == "-Z":
        return (-s, -t, -1.0)
    raise ValueError(face)


def direction_to_face(x, y, z):
    """The GL cube-map lookup (face, s, t) of a direction; used to check face_point."""
    ax, ay, az = abs(x), abs(y), abs(z)
    if ax >= ay and ax >= az:
        return ("+X", -z / ax, -y / ax) if x > 0 else ("-X", z / ax, -y / ax)
    if ay >= az:
        return ("+Y", x / ay, z / ay) if y > 0 else ("-Y", x / ay, -z / ay)
    return ("+Z", x / az, -y / az) if z > 0 else ("-Z", -x / az, -y / az)


# ---------------------------------------------------------------- noise

def fade(t):
    return t * t * t * (t * (t * 6 - 15) + 10)


def lerp(a, b, t):
    return a + (b - a) * t


def clamp01(v):
    return 0.0 if v < 0.0 else 1.0 if v > 1.0 else v


def smoothstep(e0, e1, v):
    t = clamp01((v - e0) / (e1 - e0))
    return t * t * (3 - 2 * t)


_GRADS = [(1, 1, 0), (-1, 1, 0), (1, -1, 0), (-1, -1, 0), (1, 0, 1), (-1, 0, 1),
          (1, 0, -1), (-1, 0, -1), (0, 1, 1), (0, -1, 1), (0, 1, -1), (0, -1, -1)]


class Noise:
    """Seeded 3D Perlin gradient noise, fBm and cellular (Worley) noise."""

    def __init__(self, seed):
        rng = random.Random(seed)
        perm = list(range(256))
        rng.shuffle(perm)
        self.perm = perm + perm
        self.grads = [_GRADS[rng.randrange(12)] for _ in range(256)]
        self.jitter = [(rng.random(), rng.random(), rng.random(), rng.random()) for _ in range(256)]
        # Octaves start at unrelated places so they do not share lattice zeros.
        self.shift = [(rng.uniform(-50, 50), rng.uniform(-50, 50), rng.uniform(-50, 50)) for _ in range(8)]

    def _hash(self, i, j, k):
        p = self.perm
        return p[p[p[i & 255] + (j & 255)] + (k & 255)]

    def perlin(self, x, y, z):
        """Gradient noise, roughly -1..1."""
        xi, yi, zi = math.floor(x), math.floor(y), math.floor(z)
        fx, fy, fz = x - xi, y - yi, z - zi
        u, v, w = fade(fx), fade(fy), fade(fz)
        g = self.grads
        h = self._hash

        def dot(ix, iy, iz, dx, dy, dz):
            gx, gy, gz = g[h(xi + ix, yi + iy, zi + iz)]
            return gx * dx + gy * dy + gz * dz

        x00 = lerp(dot(0, 0, 0, fx, fy, fz), dot(1, 0, 0, fx - 1, fy, fz), u)
        x10 = lerp(dot(0, 1, 0, fx, fy - 1, fz), dot(1, 1, 0, fx - 1, fy - 1, fz), u)
        x01 = lerp(dot(0, 0, 1, fx, fy, fz - 1), dot(1, 0, 1, fx - 1, fy, fz - 1), u)
        x11 = lerp(dot(0, 1, 1, fx, fy - 1, fz - 1), dot(1, 1, 1, fx - 1, fy - 1, fz - 1), u)
        return lerp(lerp(x00, x10, v), lerp(x01, x11, v), w)

    def fbm(self, p, freq=1.0, octaves=4, gain=0.5, lacunarity=2.0):
        """Fractal sum of Perlin octaves, roughly -1..1."""
        x, y, z = p
        total, amp, norm = 0.0, 1.0, 0.0
        for o in range(octaves):
            sx, sy, sz = self.shift[o]
            total += amp * self.perlin(x * freq + sx, y * freq + sy, z * freq + sz)
            norm += amp
            amp *= gain
            freq *= lacunarity
        return total / norm * 1.6

    def cells(self, p, freq=1.0):
        """Cellular noise: (nearest distance, second distance, id 0..1 of the nearest
        cell, offset from that cell's centre to p), distances in cell units."""
        x, y, z = p[0] * freq, p[1] * freq, p[2] * freq
        xi, yi, zi = math.floor(x), math.floor(y), math.floor(z)
        d1 = d2 = 9.0
        best, offset = 0.0, (0.0, 0.0, 0.0)
        for i in (-1, 0, 1):
            for j in (-1, 0, 1):
                for k in (-1, 0, 1):
                    jx, jy, jz, ident = self.jitter[self._hash(xi + i, yi + j, zi + k)]
                    dx = xi + i + jx - x
                    dy = yi + j + jy - y
                    dz = zi + k + jz - z
                    d = math.sqrt(dx * dx + dy * dy + dz * dz)
                    if d < d1:
                        d2, d1, best, offset = d1, d, ident, (-dx, -dy, -dz)
                    elif d < d2:
                        d2 = d
        return d1, d2, best, offset


# ---------------------------------------------------------------- colour helpers

def rgb(hex_text):
    v = int(hex_text.lstrip("#"), 16)
    return ((v >> 16) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0)


def mix(a, b, t):
    return (lerp(a[0], b[0], t), lerp(a[1], b[1], t), lerp(a[2], b[2], t))


def ramp(stops, t):
    """Piecewise-linear colour ramp; stops are (position, colour) sorted by position."""
    t = clamp01(t)
    for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
        if t <= p1:
            return mix(c0, c1, (t - p0) / (p1 - p0) if p1 > p0 else 0.0)
    return stops[-1][1]


def scale(c, k):
    return (c[0] * k, c[1] * k, c[2] * k)


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def warp(n, p, amount, freq, octaves=3):
    """Domain warp: moves p by a noise vector, which bends patterns into swirls."""
    x, y, z = p
    return (x + amount * n.fbm((x, y, z + 17.1), freq, octaves),
            y + amount * n.fbm((x + 31.7, y, z), freq, octaves),
            z + amount * n.fbm((x, y + 53.3, z), freq, octaves))


# ---------------------------------------------------------------- themes
# Each theme maps a cube-surface point to an sRGB colour (floats 0..1).
# Most keep a mid-to-light base so both the default black digits and white
# digits stay readable; the few dark ones are meant for light digits.

def theme_ivory_marble(n):
    base, cream, cloud_grey, vein = rgb("#f3f0e9"), rgb("#e9e3d7"), rgb("#dad9d6"), rgb("#8e9097")

    def colour(p):
        c = mix(base, cream, 0.5 + 0.5 * n.fbm(p, 1.1, 3))
        c = mix(c, cloud_grey, 0.45 * smoothstep(0.1, 0.8, n.fbm(p, 1.4, 3)))
        # Veins: zero-crossings of a gently warped band, with a soft halo
        # and a fainter second family branching off.
        q = warp(n, p, 0.45, 0.6, 2)
        band = math.sin(2.4 * (0.8 * q[0] + 0.45 * q[1] + 0.6 * q[2]) + 1.8 * n.fbm(q, 1.0, 3))
        vein_main = 1.0 - smoothstep(0.0, 0.13, abs(band))
        vein_halo = 1.0 - smoothstep(0.0, 0.5, abs(band))
        fine = 1.0 - smoothstep(0.0, 0.06, abs(n.fbm(q, 1.2, 2)))
        return mix(c, vein, 0.55 * vein_main + 0.15 * vein_halo + 0.22 * fine)
    return colour

def theme_dark_wood(n):
    light, dark, deep = rgb("#8f5e3c"), rgb("#653c23"), rgb("#4a2a17")

    def colour(p):
        x, y, z = p
        # Rings around a tilted axis far outside the cube: long grain on the
        # sides, wide arcs on the ends, as in a plank cut from the trunk.
        q = warp(n, (x + 3.4 + 0.25 * y, y, z + 2.2), 0.07, 0.8)
        r = math.sqrt(q[0] * q[0] + q[2] * q[2]) * 3.6 + 0.22 * n.fbm(p, 1.0, 3)
        ring = r - math.floor(r)
        # Wide light earlywood, narrow dark latewood with a soft edge.
        late = smoothstep(0.55, 0.8, ring) * (1.0 - smoothstep(0.86, 1.0, ring))
        c = mix(light, dark, 0.2 + 0.7 * late)
        # Fine pores running with the grain.
        fibre = n.perlin(x * 14.0 + 3.3, y * 0.8, z * 14.0)
        c = mix(c, deep, clamp01(0.45 * fibre))
        return scale(c, 1.0 + 0.06 * n.fbm(p, 1.4, 2))
    return colour


def theme_granite(n):
    greys = [rgb("#b9b7b3"), rgb("#c6c4bf"), rgb("#acaaa7"), rgb("#d0cec9"), rgb("#b2b3b4")]
    dark, feldspar = rgb("#6c6b6a"), rgb("#c3afa6")

    def colour(p):
        q = warp(n, p, 0.05, 3.0)
        d1, d2, ident, _ = n.cells(q, 8.0)
        # Salt-and-pepper: mostly light grains, a few dark and pinkish ones.
        if ident < 0.14:
            c = dark
        elif ident < 0.26:
            c = feldspar
        else:
            c = greys[int(ident * 97) % len(greys)]
        return scale(c, 1.0 + 0.07 * n.fbm(p, 1.3, 3))
    return colour


def theme_brushed_steel(n):
    base, dark, bright = rgb("#aab0b8"), rgb("#7d848e"), rgb("#dde2e8")
    d = (1 / math.sqrt(3), 1 / math.sqrt(3), 1 / math.sqrt(3))

    def colour(p):
        along = p[0] * d[0] + p[1] * d[1] + p[2] * d[2]
        rest = (p[0] - along * d[0], p[1] - along * d[1], p[2] - along * d[2])
        # Fast across the brushing direction, slow along it: fine parallel scratches.
        scratch = n.perlin(along * 26.0, rest[0] * 1.5 + rest[2] * 0.7, rest[1] * 1.5)
        scratch2 = n.perlin(along * 55.0 + 9.0, rest[0] * 3.0, rest[1] * 3.0 - rest[2] * 2.0)
        sheen = 0.5 + 0.5 * math.sin(along * 2.2 + 0.8 * n.fbm(p, 0.8, 2))
        c = mix(dark, base, 0.55 + 0.45 * sheen)
        c = mix(c, bright, 0.25 * sheen)
        return scale(c, 1.0 + 0.09 * scratch + 0.05 * scratch2)
    return colour


def theme_nebula(n):
    stops = [(0.0, rgb("#1e1a4c")), (0.35, rgb("#3b3190")), (0.6, rgb("#7a4cb6")),
             (0.8, rgb("#c470c4")), (1.0, rgb("#f4b8e0"))]
    cyan = rgb("#4f8fd8")
    star = rgb("#ffffff")

    def colour(p):
        q = warp(n, p, 0.6, 1.0)
        gas = 0.5 + 0.5 * n.fbm(q, 1.3, 5)
        c = ramp(stops, smoothstep(0.2, 0.85, gas))
        c = mix(c, cyan, 0.35 * smoothstep(0.1, 0.6, n.fbm(q, 0.9, 3)))
        # Stars: a handful per face, one to two pixels across.
        d1, _, ident, _ = n.cells(p, 4.0)
        if ident < 0.3:
            c = mix(c, star, 1.0 - smoothstep(0.06, 0.14 + 0.3 * ident, d1))
        return c
    return colour

def theme_ruby(n):
    deep, mid, bright, flash = rgb("#9c1430"), rgb("#d02c47"), rgb("#f06d7e"), rgb("#ffd6da")

    def colour(p):
        d1, d2, ident, off = n.cells(p, 1.5)
        # Each facet is a flat plane tilted its own way: a linear shade across it.
        tilt = (math.cos(ident * 40.0), math.sin(ident * 40.0), math.cos(ident * 23.0))
        lit = ident + 0.6 * (off[0] * tilt[0] + off[1] * tilt[1] + off[2] * tilt[2])
        c = ramp([(0.0, deep), (0.5, mid), (0.85, bright), (1.0, flash)], 0.12 + 0.7 * lit)
        edge = 1.0 - smoothstep(0.0, 0.04, d2 - d1)
        return mix(c, deep, 0.5 * edge)
    return colour

def theme_bone(n):
    base, warm, age, pore = rgb("#ece2c8"), rgb("#e2d3ae"), rgb("#c9b48a"), rgb("#b5a27c")

    def colour(p):
        c = mix(base, warm, 0.5 + 0.5 * n.fbm(p, 1.0, 3))
        # Long faint growth lines along y, like the grain of real bone.
        grain = n.perlin(p[0] * 8.0, p[1] * 0.9 + 4.0, p[2] * 8.0)
        c = mix(c, age, 0.5 * smoothstep(-0.15, 0.55, grain))
        blotch = smoothstep(0.25, 0.7, n.fbm(p, 0.9, 4))
        c = mix(c, age, 0.45 * blotch)
        d1, _, ident, _ = n.cells(p, 7.0)
        if ident < 0.3:
            c = mix(c, pore, 0.6 * (1.0 - smoothstep(0.0, 0.2, d1)))
        return c
    return colour


def theme_flame(n):
    stops = [(0.0, rgb("#b51e0c")), (0.3, rgb("#e0480f")), (0.55, rgb("#f58a1c")),
             (0.8, rgb("#ffc83a")), (1.0, rgb("#fff0a8"))]

    def colour(p):
        x, y, z = p
        # Tongues stretched upwards: noise varies slowly in y.
        q = warp(n, (x * 1.6, y * 0.55, z * 1.6), 0.5, 1.3)
        heat = 0.5 + 0.5 * n.fbm(q, 1.6, 5)
        heat = heat + 0.18 * y
        return ramp(stops, smoothstep(0.15, 0.9, heat))
    return colour


def theme_ice(n):
    base, frost, deep, crack = rgb("#cde5f5"), rgb("#eef7fc"), rgb("#9cc6e4"), rgb("#ffffff")
    shade = rgb("#5a8fbe")

    def colour(p):
        c = mix(deep, base, 0.5 + 0.6 * n.fbm(p, 1.2, 4))
        c = mix(c, frost, 0.45 * smoothstep(0.2, 0.8, n.fbm(p, 2.5, 3)))
        q = warp(n, p, 0.15, 1.5)
        d1, d2, _, _ = n.cells(q, 1.6)
        line = d2 - d1
        # A thin blue crack with a white frosted rim beside it.
        c = mix(c, crack, 0.6 * (1.0 - smoothstep(0.04, 0.14, line)))
        c = mix(c, shade, 0.75 * (1.0 - smoothstep(0.0, 0.045, line)))
        e1, e2, _, _ = n.cells(q, 3.5)
        return mix(c, shade, 0.3 * (1.0 - smoothstep(0.0, 0.035, e2 - e1)))
    return colour

def theme_teal_gold(n):
    teal, teal_light, gold, gold_light = rgb("#1f8a8c"), rgb("#3fb0aa"), rgb("#d8ab45"), rgb("#f2d88e")

    def colour(p):
        # Warped stripes, gold narrower than teal: two resins stirred together.
        q = warp(n, p, 0.4, 0.9, 3)
        v = math.sin(8.0 * (0.7 * q[0] + 0.5 * q[1] - 0.5 * q[2]) + 3.0 * n.fbm(q, 0.9, 3))
        t = smoothstep(0.05, 0.35, v)
        shade = 0.5 + 0.5 * n.fbm(q, 2.2, 2)
        c = mix(mix(teal, teal_light, shade), mix(gold, gold_light, shade), t)
        return mix(c, gold_light, 0.35 * (1.0 - smoothstep(0.0, 0.2, abs(v - 0.2))))
    return colour

def theme_jade(n):
    deep, mid, light, milk = rgb("#2f8a5a"), rgb("#4fae78"), rgb("#8fd2a2"), rgb("#d4efd8")

    def colour(p):
        q = warp(n, p, 0.5, 1.0)
        cloud = 0.5 + 0.5 * n.fbm(q, 1.2, 5)
        c = ramp([(0.0, deep), (0.45, mid), (0.8, light), (1.0, milk)], smoothstep(0.15, 0.9, cloud))
        vein = 1.0 - smoothstep(0.0, 0.08, abs(n.fbm(q, 1.8, 3)))
        return mix(c, milk, 0.35 * vein)
    return colour


def theme_obsidian(n):
    black, sheen, gold, gold_dark = rgb("#121117"), rgb("#3a3f52"), rgb("#ffd766"), rgb("#b8842a")

    def colour(p):
        q = warp(n, p, 0.4, 1.0)
        gloss = smoothstep(0.0, 0.9, 0.5 + 0.5 * n.fbm(q, 1.1, 4))
        c = mix(black, sheen, 0.75 * gloss * gloss)
        # Gold flecks: several per face, one to three pixels across.
        d1, _, ident, _ = n.cells(p, 4.0)
        if ident < 0.45:
            fleck = 1.0 - smoothstep(0.05, 0.14 + 0.35 * ident, d1)
            c = mix(c, mix(gold, gold_dark, ident / 0.45), fleck)
        return c
    return colour

def theme_candy(n):
    stops = [(0.0, rgb("#f8c8d8")), (0.25, rgb("#fbe6b8")), (0.5, rgb("#c5efd9")),
             (0.75, rgb("#d9cff5")), (1.0, rgb("#f8c8d8"))]

    def colour(p):
        q = warp(n, p, 0.7, 0.8)
        v = 0.5 + 0.5 * n.fbm(q, 0.8, 3)
        hue = (v * 1.6 + 0.15 * q[1]) % 1.0
        c = ramp(stops, hue)
        return mix(c, rgb("#ffffff"), 0.18 * smoothstep(0.3, 0.8, n.fbm(q, 2.0, 2)))
    return colour


def theme_pearl(n):
    white, grey = rgb("#f6f3f0"), rgb("#d9d6dc")
    tints = [(0.0, rgb("#f0cadc")), (0.25, rgb("#f2e2c0")), (0.5, rgb("#cdebd8")),
             (0.75, rgb("#c9d7f3")), (1.0, rgb("#f0cadc"))]

    def colour(p):
        # Mother-of-pearl: white layers with shifting rainbow tints between them.
        q = warp(n, p, 0.4, 1.0)
        layer = 0.5 + 0.5 * math.sin(6.0 * n.fbm(q, 0.9, 3))
        tint = ramp(tints, (0.5 + 0.9 * n.fbm(q, 0.8, 2)) % 1.0)
        c = mix(white, tint, 0.1 + 0.5 * layer)
        return mix(c, grey, 0.45 * smoothstep(0.1, 0.9, n.fbm(p, 1.3, 3)))
    return colour


# Theme number = position in this list + 1; theme 1 is the default look.
THEMES = [
    ("ivory marble", theme_ivory_marble),
    ("dark wood", theme_dark_wood),
    ("granite", theme_granite),
    ("brushed steel", theme_brushed_steel),
    ("nebula", theme_nebula),
    ("ruby", theme_ruby),
    ("bone", theme_bone),
    ("flame", theme_flame),
    ("ice", theme_ice),
    ("teal and gold swirl", theme_teal_gold),
    ("jade", theme_jade),
    ("obsidian and gold", theme_obsidian),
    ("pastel candy", theme_candy),
    ("pearl", theme_pearl),
]


# ---------------------------------------------------------------- rendering

def render_face(colour, face):
    """SIZE x SIZE list of rows of (r, g, b, a) bytes, supersampled."""
    rows = []
    k = SUPERSAMPLE
    offsets = [(i + 0.5) / k for i in range(k)]
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            r = g = b = 0.0
            for oy in offsets:
                for ox in offsets:
                    c = colour(face_point(face, x + ox, y + oy))
                    r += c[0]
                    g += c[1]
                    b += c[2]
            inv = 1.0 / (k * k)
            row.append((to_byte(r * inv), to_byte(g * inv), to_byte(b * inv), 255))
        rows.append(row)
    return rows


def to_byte(v):
    return int(round(clamp01(v) * 255.0))


def png_bytes(rows):
    """Minimal PNG: 8-bit RGBA (colour type 6), one IDAT, no filtering."""
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in rows)

    def chunk(tag, data):
        crc = zlib.crc32(tag + data) & 0xFFFFFFFF
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", crc)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def render_theme(index, make_colour):
    colour = make_colour(Noise("zarmasa-theme-%d" % index))
    return {face: render_face(colour, face) for face in FACE_ORDER}


def theme_text(faces):
    return ",".join(base64.b64encode(png_bytes(faces[f])).decode("ascii") for f in FACE_ORDER)


# ---------------------------------------------------------------- preview sheet

_DIGITS = {  # 5 x 7 glyphs
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    "3": ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    "4": ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    "5": ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    "6": ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    "7": ["11111", "00001", "00010", "00100", "01000", "01000", "01000"],
    "8": ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    "9": ["01110", "10001", "10001", "01111", "00001", "00010", "01100"],
}


def draw_text(canvas, text, left, top, cell, colour):
    for i, ch in enumerate(text):
        for gy, line in enumerate(_DIGITS[ch]):
            for gx, bit in enumerate(line):
                if bit == "1":
                    for yy in range(cell):
                        for xx in range(cell):
                            canvas[top + gy * cell + yy][left + i * 6 * cell + gx * cell + xx] = colour


def write_preview(path, themes, zoom=4):
    """One row per theme: its number, the six faces in file order, then the +Z
    face with a black and a white "20" to judge digit contrast."""
    tile = SIZE * zoom
    gap, row_gap, label_w = 6, 18, 50
    cols = len(FACE_ORDER) + 2
    width = label_w + cols * tile + (cols - 1) * gap + 3 * gap + gap
    height = row_gap + len(themes) * (tile + row_gap)
    bg = (58, 60, 66, 255)
    canvas = [[bg] * width for _ in range(height)]
    for r, faces in enumerate(themes):
        top = row_gap + r * (tile + row_gap)
        draw_text(canvas, str(r + 1), 6, top + tile // 2 - 10, 3, (235, 235, 235, 255))
        tiles = [faces[f] for f in FACE_ORDER] + [faces["+Z"], faces["+Z"]]
        for c, img in enumerate(tiles):
            left = label_w + c * (tile + gap) + (3 * gap if c >= len(FACE_ORDER) else 0)
            for y in range(tile):
                src = img[y // zoom]
                dst = canvas[top + y]
                for x in range(tile):
                    dst[left + x] = src[x // zoom]
            if c >= len(FACE_ORDER):
                ink = (0, 0, 0, 255) if c == len(FACE_ORDER) else (255, 255, 255, 255)
                draw_text(canvas, "20", left + tile // 2 - 33, top + tile // 2 - 21, 6, ink)
    with open(path, "wb") as f:
        f.write(png_bytes(canvas))


# ---------------------------------------------------------------- checks

def check_mapping():
    """face_point must be the inverse of the GL lookup at every pixel centre."""
    for face in FACE_ORDER:
        for y in range(SIZE):
            for x in range(SIZE):
                f, s, t = direction_to_face(*face_point(face, x + 0.5, y + 0.5))
                px, py = (s + 1.0) * SIZE / 2.0 - 0.5, (t + 1.0) * SIZE / 2.0 - 0.5
                assert f == face and abs(px - x) < 1e-9 and abs(py - y) < 1e-9, (face, x, y)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "resources", "themes"))
    parser.add_argument("--preview", help="preview sheet path (default tools/theme_preview.png)")
    parser.add_argument("--only", type=int, default=0,
                        help="render just this theme number into a preview; writes no theme files")
    args = parser.parse_args()
    if not args.preview:
        args.preview = (os.path.join(tempfile.gettempdir(), "theme_%d_preview.png" % args.only)
                        if args.only else os.path.join(here, "theme_preview.png"))

    check_mapping()
    os.makedirs(args.out, exist_ok=True)
    rendered = []
    for i, (name, make_colour) in enumerate(THEMES, start=1):
        if args.only and i != args.only:
            continue
        faces = render_theme(i, make_colour)
        rendered.append(faces)
        if not args.only:
            with open(os.path.join(args.out, "%d.txt" % i), "w", newline="") as f:
                f.write(theme_text(faces))
        print("theme %2d: %s" % (i, name))
    write_preview(args.preview, rendered)
    print("preview:", os.path.relpath(args.preview))


if __name__ == "__main__":
    main()
