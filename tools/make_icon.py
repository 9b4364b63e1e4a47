#!/usr/bin/env python3
"""Draws Zarmasa's application icon: a twenty-sided die on a felt tile.

One list of shapes is written twice: as a scalable SVG (packaging/icons/zarmasa.svg)
and rasterised to PNGs of 48, 64, 128, 256 and 512 pixels (resources/icons/zarmasa-N.png;
the window icon and the installed hicolor icons). Only the standard library is used;
each pixel's coverage comes from the shape's signed distance, so edges are antialiased
at every size, and the output is the same on every run.

    python3 tools/make_icon.py [--out-svg FILE] [--out-png DIR]
"""
import argparse
import math
import os
import struct
import zlib

CANVAS = 512.0
SIZES = (48, 64, 128, 256, 512)


def hex_rgb(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


# ---- shapes: each knows its signed distance (negative inside, in canvas units) and its SVG ----

class RoundRect:
    def __init__(self, x0, y0, x1, y1, radius, top, bottom):
        self.x0, self.y0, self.x1, self.y1, self.r = x0, y0, x1, y1, radius
        self.top, self.bottom = top, bottom  # a vertical gradient

    def bounds(self):
        return self.x0, self.y0, self.x1, self.y1

    def distance(self, x, y):
        cx, cy = (self.x0 + self.x1) / 2, (self.y0 + self.y1) / 2
        hx, hy = (self.x1 - self.x0) / 2 - self.r, (self.y1 - self.y0) / 2 - self.r
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - self.r

    def colour(self, x, y):
        t = min(max((y - self.y0) / (self.y1 - self.y0), 0.0), 1.0)
        a, b = hex_rgb(self.top), hex_rgb(self.bottom)
        return tuple(a[i] + (b[i] - a[i]) * t for i in range(3)), 1.0

    def svg(self, defs):
        defs.append(f'<linearGradient id="felt" x1="0" y1="{self.y0:g}" x2="0" y2="{self.y1:g}" '
                    f'gradientUnits="userSpaceOnUse"><stop offset="0" stop-color="{self.top}"/>'
                    f'<stop offset="1" stop-color="{self.bottom}"/></linearGradient>')
        return (f'<rect x="{self.x0:g}" y="{self.y0:g}" width="{self.x1 - self.x0:g}" '
                f'height="{self.y1 - self.y0:g}" rx="{self.r:g}" fill="url(#felt)"/>')


class Polygon:
    """A convex polygon, points in either winding."""

    def __init__(self, points, fill):
        self.points, self.fill = points, fill
        area = sum(a[0] * b[1] - b[0] * a[1] for a, b in zip(points, points[1:] + points[:1]))
        self.sign = 1.0 if area > 0 else -1.0

    def bounds(self):
        xs, ys = [p[0] for p in self.points], [p[1] for p in self.points]
        return min(xs), min(ys), max(xs), max(ys)

    def distance(self, x, y):
        # The largest signed distance to an edge line: exact along the edges,
        # which is all antialiasing needs.
        worst = -1e9
        for (ax, ay), (bx, by) in zip(self.points, self.points[1:] + self.points[:1]):
            ex, ey = bx - ax, by - ay
            length = math.hypot(ex, ey)
            worst = max(worst, self.sign * ((x - ax) * ey - (y - ay) * ex) / length)
        return worst

    def colour(self, x, y):
        return hex_rgb(self.fill), 1.0

    def svg(self, defs):
        pts = " ".join(f"{x:.2f},{y:.2f}" for x, y in self.points)
        return f'<polygon points="{pts}" fill="{self.fill}"/>'


def segment_distance(x, y, a, b):
    ex, ey = b[0] - a[0], b[1] - a[1]
    t = ((x - a[0]) * ex + (y - a[1]) * ey) / (ex * ex + ey * ey)
    t = min(max(t, 0.0), 1.0)
    return math.hypot(x - a[0] - ex * t, y - a[1] - ey * t)


class Stroke:
    """A polyline drawn with round caps and joins."""

    def __init__(self, points, width, colour, opacity=1.0, closed=False):
        self.points, self.width, self.stroke, self.opacity, self.closed = points, width, colour, opacity, closed

    def bounds(self):
        xs, ys = [p[0] for p in self.points], [p[1] for p in self.points]
        w = self.width / 2
        return min(xs) - w, min(ys) - w, max(xs) + w, max(ys) + w

    def segments(self):
        pts = self.points + (self.points[:1] if self.closed else [])
        return zip(pts, pts[1:])

    def distance(self, x, y):
        return min(segment_distance(x, y, a, b) for a, b in self.segments()) - self.width / 2

    def colour(self, x, y):
        return hex_rgb(self.stroke), self.opacity

    def svg(self, defs):
        pts = " ".join(f"{x:.2f},{y:.2f}" for x, y in self.points)
        tag = "polygon" if self.closed else "polyline"
        opacity = f' stroke-opacity="{self.opacity:g}"' if self.opacity < 1 else ""
        return (f'<{tag} points="{pts}" fill="none" stroke="{self.stroke}" stroke-width="{self.width:g}" '
                f'stroke-linecap="round" stroke-linejoin="round"{opacity}/>')


class Arc:
    """A circular arc stroked with round caps; angles in degrees, clockwise on screen from +x."""

    def __init__(self, cx, cy, radius, start, end, width, colour):
        self.cx, self.cy, self.r, self.a0, self.a1, self.width, self.stroke = cx, cy, radius, start, end, width, colour

    def point(self, degrees):
        a = math.radians(degrees)
        return self.cx + self.r * math.cos(a), self.cy + self.r * math.sin(a)

    def bounds(self):
        w = self.r + self.width / 2
        return self.cx - w, self.cy - w, self.cx + w, self.cy + w

    def distance(self, x, y):
        angle = math.degrees(math.atan2(y - self.cy, x - self.cx))
        while angle < self.a0:
            angle += 360
        if angle <= self.a1:
            d = abs(math.hypot(x - self.cx, y - self.cy) - self.r)
        else:
            d = min(math.dist((x, y), self.point(self.a0)), math.dist((x, y), self.point(self.a1)))
        return d - self.width / 2

    def colour(self, x, y):
        return hex_rgb(self.stroke), 1.0

    def svg(self, defs):
        (x0, y0), (x1, y1) = self.point(self.a0), self.point(self.a1)
        large = 1 if self.a1 - self.a0 > 180 else 0
        return (f'<path d="M{x0:.2f},{y0:.2f} A{self.r:g},{self.r:g} 0 {large} 1 {x1:.2f},{y1:.2f}" fill="none" '
                f'stroke="{self.stroke}" stroke-width="{self.width:g}" stroke-linecap="round"/>')


class Ellipse:
    def __init__(self, cx, cy, rx, ry, colour, opacity):
        self.cx, self.cy, self.rx, self.ry, self.fill, self.opacity = cx, cy, rx, ry, colour, opacity

    def bounds(self):
        return self.cx - self.rx, self.cy - self.ry, self.cx + self.rx, self.cy + self.ry

    def distance(self, x, y):
        k = math.hypot((x - self.cx) / self.rx, (y - self.cy) / self.ry)
        return (k - 1.0) * min(self.rx, self.ry)

    def colour(self, x, y):
        return hex_rgb(self.fill), self.opacity

    def svg(self, defs):
        return (f'<ellipse cx="{self.cx:g}" cy="{self.cy:g}" rx="{self.rx:g}" ry="{self.ry:g}" '
                f'fill="{self.fill}" fill-opacity="{self.opacity:g}"/>')


# ---- the picture ----

def icon_shapes():
    cx, cy, R = 256.0, 250.0, 178.0
    hexagon = [(cx + R * math.cos(math.radians(-90 + 60 * i)), cy + R * math.sin(math.radians(-90 + 60 * i)))
               for i in range(6)]
    r = 0.58 * R  # the front face, pointing up
    tri = [(cx + r * math.cos(math.radians(-90 + 120 * i)), cy + r * math.sin(math.radians(-90 + 120 * i)))
           for i in range(3)]
    h0, h1, h2, h3, h4, h5 = hexagon
    ta, tb, tc = tri
    # Light from the upper left: faces turned that way are paler.
    faces = [
        ([h5, h0, ta], "#fff4dc"), ([h0, h1, ta], "#f4dca8"), ([ta, h1, tb], "#eccb8a"),
        ([h1, h2, tb], "#d7a85c"), ([h2, h3, tb], "#c38f45"), ([tb, h3, tc], "#d9ad66"),
        ([h3, h4, tc], "#cf9f55"), ([h4, h5, tc], "#e8c27c"), ([tc, h5, ta], "#f6e2b5"),
        ([ta, tb, tc], "#fbebc6"),
    ]
    edge = "#7a5322"
    shapes = [
        RoundRect(24, 24, 488, 488, 92, "#2f7a52", "#17472f"),
        Ellipse(cx + 10, cy + R * 0.93, R * 0.86, R * 0.17, "#000000", 0.32),
    ]
    shapes += [Polygon(points, fill) for points, fill in faces]
    for a, b in ((ta, tb), (tb, tc), (tc, ta), (ta, h0), (ta, h1), (ta, h5), (tb, h1), (tb, h2), (tb, h3),
                 (tc, h3), (tc, h4), (tc, h5)):
        shapes.append(Stroke([a, b], 4.5, edge, 0.75))
    shapes.append(Stroke(hexagon, 9, edge, 1.0, closed=True))
    shapes += twenty(cx, cy + 0.12 * r, 46.0, "#5a3a12")
    return shapes


def twenty(cx, cy, height, colour):
    """The digits "20", centred at (cx, cy), drawn with round strokes."""
    width = 11.0
    half = height / 2
    dw = height * 0.58  # one digit's width
    gap = height * 0.2
    left = cx - gap / 2 - dw / 2
    right = cx + gap / 2 + dw / 2
    bowl = dw / 2
    two = [
        Arc(left, cy - half + bowl, bowl, 180, 360 + 30, width, colour),
        Stroke([(left + bowl * math.cos(math.radians(30)), cy - half + bowl + bowl * math.sin(math.radians(30))),
                (left - dw / 2, cy + half), (left + dw / 2, cy + half)], width, colour),
    ]
    zero = [Stroke([(right - dw / 2, cy - half + bowl), (right - dw / 2, cy + half - bowl)], width, colour),
            Stroke([(right + dw / 2, cy - half + bowl), (right + dw / 2, cy + half - bowl)], width, colour),
            Arc(right, cy - half + bowl, bowl, 180, 360, width, colour),
            Arc(right, cy + half - bowl, bowl, 0, 180, width, colour)]
    return two + zero


# ---- output ----

def svg_text(shapes):
    defs, body = [], []
    for shape in shapes:
        body.append(shape.svg(defs))
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!-- Zarmasa\'s icon, drawn by tools/make_icon.py -->',
             f'<svg xmlns="http://www.w3.org/2000/svg" width="{CANVAS:g}" height="{CANVAS:g}" '
             f'viewBox="0 0 {CANVAS:g} {CANVAS:g}">',
             "<defs>" + "".join(defs) + "</defs>"]
    lines += body
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def rasterise(shapes, size):
    scale = size / CANVAS
    pixels = [[0.0, 0.0, 0.0, 0.0] for _ in range(size * size)]  # premultiplied RGBA, 0..1
    for shape in shapes:
        x0, y0, x1, y1 = shape.bounds()
        px0, py0 = max(int(x0 * scale) - 1, 0), max(int(y0 * scale) - 1, 0)
        px1, py1 = min(int(x1 * scale) + 2, size), min(int(y1 * scale) + 2, size)
        for py in range(py0, py1):
            y = (py + 0.5) / scale
            for px in range(px0, px1):
                x = (px + 0.5) / scale
                coverage = min(max(0.5 - shape.distance(x, y) * scale, 0.0), 1.0)
                if coverage <= 0:
                    continue
                (r, g, b), opacity = shape.colour(x, y)
                a = coverage * opacity
                p = pixels[py * size + px]
                keep = 1.0 - a
                p[0] = r / 255 * a + p[0] * keep
                p[1] = g / 255 * a + p[1] * keep
                p[2] = b / 255 * a + p[2] * keep
                p[3] = a + p[3] * keep
    rows = bytearray()
    for py in range(size):
        rows.append(0)  # filter: none
        for px in range(size):
            r, g, b, a = pixels[py * size + px]
            if a <= 0:
                rows += b"\0\0\0\0"
                continue
            rows += bytes(min(255, round(c / a * 255)) for c in (r, g, b)) + bytes([round(a * 255)])
    return png_bytes(size, size, bytes(rows))


def png_bytes(width, height, raw_rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw_rows, 9)) +
            chunk(b"IEND", b""))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out-svg", default="packaging/icons/zarmasa.svg")
    parser.add_argument("--out-png", default="resources/icons")
    args = parser.parse_args()
    shapes = icon_shapes()
    os.makedirs(os.path.dirname(args.out_svg) or ".", exist_ok=True)
    with open(args.out_svg, "w", encoding="utf-8") as f:
        f.write(svg_text(shapes))
    print(args.out_svg)
    os.makedirs(args.out_png, exist_ok=True)
    for size in SIZES:
        path = os.path.join(args.out_png, f"zarmasa-{size}.png")
        with open(path, "wb") as f:
            f.write(rasterise(shapes, size))
        print(path)


if __name__ == "__main__":
    main()
