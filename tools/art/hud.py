"""Session HUD art: health bar pieces, count-in pictures, and the interface icon set.

  hud/health_frame   640 x 64   the bar's frame (transparent inside)
  hud/health_back    620 x 44   the player's side, shown under the fill
  hud/health_fill    620 x 44   the opponent's side, filled horizontally from the left
  hud/count_3, count_2, count_1  300 x 300;  hud/count_go  440 x 300
  icons/<name>        96 x 96   white glyphs with the outline, for round buttons
"""

import math

from svgkit import (Svg, OUTLINE, WHITE, circle, path, poly, rect, group, lighten, darken, line,
                    star_points, ellipse, polyline)
from palette import LANES, HEALTH_OP, HEALTH_ME


def health_frame():
    s = Svg(640, 64)
    s.add(path("M32 4 H608 A28 28 0 0 1 608 60 H32 A28 28 0 0 1 32 4 Z "
               "M32 14 A18 18 0 0 0 32 50 H608 A18 18 0 0 0 608 14 Z",
               fill=OUTLINE),
          path("M32 8 H608", stroke=WHITE, sw=2, opacity=0.35))
    return s


def health_bar(colour):
    s = Svg(620, 44)
    g = s.linear(0, 0, 0, 44, [(0, lighten(colour, 0.35)), (0.5, colour), (1, darken(colour, 0.2))])
    s.add(rect(0, 0, 620, 44, rx=22, fill=g),
          rect(18, 7, 584, 7, rx=3.5, fill=WHITE, opacity=0.45))
    return s


# Count-in figures, drawn as thick strokes in a 300 box.
DIGITS = {
    "3": "M92 84 Q150 30 204 78 Q232 118 156 148 Q236 170 206 222 Q156 276 88 224",
    "2": "M88 100 Q106 48 160 52 Q216 58 208 112 Q198 156 92 244 L216 244",
    "1": "M112 92 L164 58 L164 246",
}


def count_figure(strokes, colour, w, h):
    s = Svg(w, h)
    for d in strokes:  # shadow, outline, body, shine, in layers over all strokes
        s.add(group([path(d, stroke=OUTLINE, sw=74)], transform="translate(0 8)", opacity=0.35))
    for d in strokes:
        s.add(path(d, stroke=OUTLINE, sw=74))
    for d in strokes:
        s.add(path(d, stroke=colour, sw=50))
    for d in strokes:
        s.add(group([path(d, stroke=lighten(colour, 0.55), sw=12)], transform="translate(-6 -8)", opacity=0.8))
    return s


def count_go():
    g_path = "M190 96 Q150 52 104 70 Q52 96 56 156 Q62 226 126 232 Q186 236 194 172 L140 172"
    o_path = "M330 66 Q386 66 390 150 Q386 234 330 234 Q274 234 270 150 Q274 66 330 66 Z"
    s = count_figure([g_path, o_path], LANES[3], 440, 300)
    for p in star_points(418, 44, 20, 8), star_points(26, 262, 14, 6):
        s.add(poly(p, fill=WHITE, stroke=OUTLINE, sw=4))
    return s


# ---------------------------------------------------------------- icons


def glyph(s, d, fill=WHITE):
    """A filled glyph with the outline drawn around it (outline first, fill on top)."""
    s.add(path(d, fill=OUTLINE, stroke=OUTLINE, sw=12))
    s.add(path(d, fill=fill))


def glyph_stroke(s, d, w=12, colour=WHITE):
    s.add(path(d, stroke=OUTLINE, sw=w + 12))
    s.add(path(d, stroke=colour, sw=w))


def icon(name):
    s = Svg(96, 96)
    if name == "pause":
        glyph(s, "M26 20 H40 V76 H26 Z M56 20 H70 V76 H56 Z")
    elif name == "play":
        glyph(s, "M32 18 L78 48 L32 78 Z")
    elif name == "home":
        glyph(s, "M48 14 L84 46 H74 V80 H56 V60 H40 V80 H22 V46 H12 Z")
    elif name == "retry":
        # a clockwise arc that ends at the top right, its head pointing on round
        glyph_stroke(s, "M70 64 A26 26 0 1 1 66 29", w=12)
        glyph(s, "M82 44 L76 14 L52 36 Z")
    elif name == "settings":
        teeth = []
        for i in range(8):
            a = math.radians(i * 45)
            ca, sa = math.cos(a), math.sin(a)
            px, py = -sa, ca
            pts = [(48 + ca * 26 + px * 8, 48 + sa * 26 + py * 8), (48 + ca * 38 + px * 6, 48 + sa * 38 + py * 6),
                   (48 + ca * 38 - px * 6, 48 + sa * 38 - py * 6), (48 + ca * 26 - px * 8, 48 + sa * 26 - py * 8)]
            teeth.append("M" + " L".join("%.1f %.1f" % p for p in pts) + " Z")
        d = " ".join(teeth) + " M48 20 A28 28 0 1 1 47.9 20 Z"
        glyph(s, d)
        s.add(circle(48, 48, 10, fill=OUTLINE))
    elif name in ("heart", "heart_empty"):
        d = "M48 82 C20 62 10 46 14 32 C18 18 38 14 48 30 C58 14 78 18 82 32 C86 46 76 62 48 82 Z"
        if name == "heart":
            glyph(s, d, fill="#ff4d6a")
            s.add(ellipse(30, 34, 7, 5, fill=WHITE, opacity=0.7))
        else:
            s.add(path(d, stroke=OUTLINE, sw=20))
            s.add(path(d, stroke=WHITE, sw=8))
    elif name == "lock":
        glyph_stroke(s, "M32 44 V34 A16 16 0 0 1 64 34 V44", w=10)
        glyph(s, "M22 42 H74 A4 4 0 0 1 78 46 V78 A4 4 0 0 1 74 82 H22 A4 4 0 0 1 18 78 V46 A4 4 0 0 1 22 42 Z",
              fill="#ffcc33")
        s.add(circle(48, 58, 7, fill=OUTLINE), rect(45, 60, 6, 12, fill=OUTLINE))
    elif name == "ad":
        # a screen with a play mark: watch a video
        glyph(s, "M14 22 H82 A6 6 0 0 1 88 28 V66 A6 6 0 0 1 82 72 H14 A6 6 0 0 1 8 66 V28 A6 6 0 0 1 14 22 Z")
        s.add(path("M40 34 L62 47 L40 60 Z", fill="#ff8a1f"))
        glyph(s, "M36 74 H60 L64 84 H32 Z")
    elif name == "search":
        glyph_stroke(s, "M40 16 A22 22 0 1 1 39.9 16 Z", w=10)
        glyph_stroke(s, "M57 57 L80 80", w=14)
    elif name == "back":
        glyph(s, "M14 48 L44 18 V36 H82 V60 H44 V78 Z")
    elif name == "close":
        glyph_stroke(s, "M24 24 L72 72 M72 24 L24 72", w=14)
    elif name == "music":
        glyph(s, "M36 22 L78 12 V62 A12 10 0 1 1 70 53 V30 L44 36 V70 A12 10 0 1 1 36 61 Z")
    elif name in ("sound", "sound_off"):
        glyph(s, "M12 36 H28 L50 16 V80 L28 60 H12 Z")
        if name == "sound":
            glyph_stroke(s, "M62 34 Q70 48 62 62", w=8)
            glyph_stroke(s, "M72 24 Q88 48 72 72", w=8)
        else:
            glyph_stroke(s, "M62 36 L84 60 M84 36 L62 60", w=9)
    elif name == "share":
        glyph_stroke(s, "M28 48 L68 26 M28 48 L68 70", w=8)
        for x, y in ((28, 48), (68, 26), (68, 70)):
            glyph(s, "M%d %d A12 12 0 1 1 %.1f %d Z" % (x, y - 12, x - 0.1, y - 12))
    elif name == "check":
        glyph_stroke(s, "M18 50 L40 70 L78 28", w=14)
    elif name == "diamond":
        glyph(s, "M28 18 H68 L84 38 L48 82 L12 38 Z", fill="#5ee0ff")
        s.add(path("M12 38 H84 M36 18 L48 38 L60 18 M48 38 L48 82", stroke=OUTLINE, sw=3, opacity=0.5))
        s.add(poly([(30, 22), (40, 22), (30, 34)], fill=WHITE, opacity=0.8))
    elif name == "trophy":
        glyph(s, "M28 14 H68 V40 A20 20 0 0 1 28 40 Z M42 58 H54 V70 H64 V82 H32 V70 H42 Z", fill="#ffcc33")
        glyph_stroke(s, "M28 22 H16 Q16 44 32 46 M68 22 H80 Q80 44 64 46", w=6, colour="#ffcc33")
    elif name == "swap":
        glyph(s, "M16 34 L36 16 V26 H76 V42 H36 V52 Z")
        glyph(s, "M80 62 L60 44 V54 H20 V70 H60 V80 Z")
    elif name == "star":
        glyph(s, _star_d(48, 50, 40, 17), fill="#ffcc33")
    elif name == "info":
        glyph(s, "M48 12 A10 10 0 1 1 47.9 12 Z M40 40 H56 V84 H40 Z")
    elif name == "user":
        # head and shoulders: the player's own name
        glyph(s, "M48 12 A17 17 0 1 1 47.9 12 Z")
        glyph(s, "M16 84 C16 62 30 52 48 52 C66 52 80 62 80 84 Z")
    elif name == "next":
        glyph(s, "M82 48 L52 18 V36 H14 V60 H52 V78 Z")
    elif name == "download":
        # an arrow down onto a tray: bring a song onto the device
        glyph(s, "M48 70 L22 42 H38 V14 H58 V42 H74 Z")
        glyph_stroke(s, "M16 80 H80", w=8)
    return s


def _star_d(cx, cy, ro, ri):
    pts = star_points(cx, cy, ro, ri)
    return "M" + " L".join("%.1f %.1f" % p for p in pts) + " Z"


ICONS = ["pause", "play", "home", "retry", "settings", "heart", "heart_empty", "lock", "ad", "search",
         "back", "close", "music", "sound", "sound_off", "share", "check", "diamond", "trophy", "swap",
         "star", "info", "next", "download", "user"]


def build(out):
    health_frame().save("%s/hud/health_frame.svg" % out)
    health_bar(HEALTH_ME).save("%s/hud/health_back.svg" % out)
    health_bar(HEALTH_OP).save("%s/hud/health_fill.svg" % out)
    for k, colour in (("3", LANES[0]), ("2", LANES[1]), ("1", LANES[2])):
        count_figure([DIGITS[k]], colour, 300, 300).save("%s/hud/count_%s.svg" % (out, k))
    count_go().save("%s/hud/count_go.svg" % out)
    for name in ICONS:
        icon(name).save("%s/icons/%s.svg" % (out, name))
