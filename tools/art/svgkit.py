"""Small helpers for writing the game's SVG art by code.

Only what the game's rasteriser draws is used: paths, rects (rounded), circles, ellipses,
polygons, groups with transforms, fills, strokes, opacity and linear gradients in user-space
units. No filters, clip paths, masks, <use> or <text>: shadows are shapes, words are the game's.
"""

import math
import os

OUTLINE = "#231942"  # the one outline colour of every piece of art
WHITE = "#ffffff"


def hex_to_rgb(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def rgb_to_hex(r, g, b):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(v)))) for v in (r, g, b))


def mix(a, b, t):
    """Colour a..b at t (0 gives a)."""
    ra, ga, ba = hex_to_rgb(a)
    rb, gb, bb = hex_to_rgb(b)
    return rgb_to_hex(ra + (rb - ra) * t, ga + (gb - ga) * t, ba + (bb - ba) * t)


def darken(c, t=0.25):
    return mix(c, "#000000", t)


def lighten(c, t=0.35):
    return mix(c, "#ffffff", t)


def fmt(v):
    if isinstance(v, float):
        s = "%.2f" % v
        s = s.rstrip("0").rstrip(".")
        return "0" if s in ("-0", "") else s
    return str(v)


def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("_", "-")
        out.append('%s="%s"' % (k, fmt(v)))
    return " ".join(out)


def paint(fill=None, stroke=None, sw=None, opacity=None, join="round", cap="round"):
    kw = {"fill": fill if fill is not None else "none"}
    if stroke:
        kw.update(stroke=stroke, stroke_width=sw if sw is not None else 6,
                  stroke_linejoin=join, stroke_linecap=cap)
    if opacity is not None and opacity < 1:
        kw["opacity"] = opacity
    return attrs(**kw)


def rect(x, y, w, h, rx=0, **p):
    return '<rect %s %s/>' % (attrs(x=x, y=y, width=w, height=h, rx=rx or None, ry=rx or None), paint(**p))


def circle(cx, cy, r, **p):
    return '<circle %s %s/>' % (attrs(cx=cx, cy=cy, r=r), paint(**p))


def ellipse(cx, cy, rx, ry, **p):
    return '<ellipse %s %s/>' % (attrs(cx=cx, cy=cy, rx=rx, ry=ry), paint(**p))


def path(d, **p):
    return '<path d="%s" %s/>' % (d, paint(**p))


def poly(points, **p):
    pts = " ".join("%s,%s" % (fmt(float(x)), fmt(float(y))) for x, y in points)
    return '<polygon points="%s" %s/>' % (pts, paint(**p))


def polyline(points, **p):
    pts = " ".join("%s,%s" % (fmt(float(x)), fmt(float(y))) for x, y in points)
    return '<polyline points="%s" %s/>' % (pts, paint(**p))


def line(x1, y1, x2, y2, stroke, sw, cap="round", opacity=None):
    return '<line %s %s/>' % (attrs(x1=x1, y1=y1, x2=x2, y2=y2),
                              paint(stroke=stroke, sw=sw, cap=cap, opacity=opacity))


def group(children, transform=None, opacity=None, id=None):
    a = attrs(id=id, transform=transform, opacity=opacity if opacity is not None and opacity < 1 else None)
    return "<g%s>%s</g>" % ((" " + a) if a else "", "".join(children))


def tr(x=0, y=0, rot=0, sx=1, sy=None):
    """translate, then rotate (degrees), then scale."""
    sy = sx if sy is None else sy
    parts = []
    if x or y:
        parts.append("translate(%s %s)" % (fmt(float(x)), fmt(float(y))))
    if rot:
        parts.append("rotate(%s)" % fmt(float(rot)))
    if sx != 1 or sy != 1:
        parts.append("scale(%s %s)" % (fmt(float(sx)), fmt(float(sy))))
    return " ".join(parts) or None


def outlined(shape_fn, *args, fill, width=6, **kw):
    """A shape drawn as a fill with the common outline."""
    return shape_fn(*args, fill=fill, stroke=OUTLINE, sw=width, **kw)


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def round_poly_path(points, radius):
    """A closed path through the points with every corner rounded by `radius` pixels."""
    n = len(points)
    d = []
    for i in range(n):
        p0 = points[i - 1]
        p1 = points[i]
        p2 = points[(i + 1) % n]
        v1 = (p0[0] - p1[0], p0[1] - p1[1])
        v2 = (p2[0] - p1[0], p2[1] - p1[1])
        l1 = math.hypot(*v1)
        l2 = math.hypot(*v2)
        r = min(radius, l1 / 2, l2 / 2)
        a = (p1[0] + v1[0] / l1 * r, p1[1] + v1[1] / l1 * r)
        b = (p1[0] + v2[0] / l2 * r, p1[1] + v2[1] / l2 * r)
        d.append(("M" if i == 0 else "L") + "%s %s" % (fmt(a[0]), fmt(a[1])))
        d.append("Q%s %s %s %s" % (fmt(float(p1[0])), fmt(float(p1[1])), fmt(b[0]), fmt(b[1])))
    return " ".join(d) + " Z"


class Svg:
    def __init__(self, w, h):
        self.w = w
        self.h = h
        self.defs = []
        self.body = []
        self._ids = 0

    def add(self, *els):
        for e in els:
            if isinstance(e, (list, tuple)):
                self.add(*e)
            elif e:
                self.body.append(e)
        return self

    def linear(self, x1, y1, x2, y2, stops, name=None):
        """A user-space linear gradient; returns the fill value."""
        self._ids += 1
        gid = name or "g%d" % self._ids
        st = "".join('<stop offset="%s" stop-color="%s"%s/>' % (
            fmt(float(o)), c, (' stop-opacity="%s"' % fmt(float(a))) if a is not None else "")
            for o, c, a in ((s + (None,))[:3] for s in stops))
        self.defs.append('<linearGradient id="%s" gradientUnits="userSpaceOnUse" %s>%s</linearGradient>' % (
            gid, attrs(x1=x1, y1=y1, x2=x2, y2=y2), st))
        return "url(#%s)" % gid

    def text(self):
        head = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
                % (self.w, self.h, self.w, self.h))
        defs = "<defs>%s</defs>" % "".join(self.defs) if self.defs else ""
        return head + "\n" + defs + ("\n" if defs else "") + "\n".join(self.body) + "\n</svg>\n"

    def save(self, path_):
        os.makedirs(os.path.dirname(path_), exist_ok=True)
        with open(path_, "w", encoding="utf-8") as f:
            f.write(self.text())
