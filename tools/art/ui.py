"""Interface pieces: buttons, panels, tabs, stars, glow, disc, balls, week banners, loading
overlay, toast, popup, dialogue box, toggles, bars, song cell, badges, home backdrop.

Every piece leaves its words to the game's text labels.
"""

import math

from svgkit import (Svg, OUTLINE, WHITE, circle, path, poly, rect, group, lighten, darken, mix, line, fmt,
                    star_points, ellipse, round_poly_path)
from palette import (LANES, LANE_ROT, UI_BG, UI_BG_LIGHT, UI_CREAM, UI_PRIMARY, UI_SECONDARY, UI_GOOD, UI_DANGER,
                     UI_GOLD, UI_GREY)

BUTTONS = {
    "primary": UI_PRIMARY,
    "secondary": UI_SECONDARY,
    "good": UI_GOOD,
    "danger": UI_DANGER,
    "disabled": UI_GREY,
}


def button(colour, w=360, h=120):
    """A chunky pill with a darker lip underneath: it reads as pressable."""
    s = Svg(w, h)
    r = (h - 22) / 2
    g = s.linear(0, 6, 0, h - 16, [(0, lighten(colour, 0.3)), (1, colour)])
    s.add(rect(4, 14, w - 8, h - 18, rx=r, fill=OUTLINE),
          rect(8, 16, w - 16, h - 24, rx=r - 3, fill=darken(colour, 0.3)),
          rect(4, 4, w - 8, h - 22, rx=r, fill=OUTLINE),
          rect(10, 9, w - 20, h - 32, rx=r - 5, fill=g),
          rect(28, 16, w - 56, 12, rx=6, fill=WHITE, opacity=0.45))
    return s


def round_button(colour, d=140):
    s = Svg(d, d)
    c = d / 2
    g = s.linear(0, 8, 0, d - 16, [(0, lighten(colour, 0.3)), (1, colour)])
    s.add(circle(c, c + 5, c - 4, fill=OUTLINE),
          circle(c, c + 4, c - 9, fill=darken(colour, 0.3)),
          circle(c, c - 3, c - 6, fill=OUTLINE),
          circle(c, c - 3, c - 12, fill=g),
          ellipse(c - c * 0.3, c - c * 0.5, c * 0.22, c * 0.12, fill=WHITE, opacity=0.55))
    return s


def panel(w, h, header=True, colour=UI_BG):
    s = Svg(w, h)
    s.add(rect(6, 14, w - 12, h - 18, rx=36, fill=OUTLINE, opacity=0.4),
          rect(4, 4, w - 8, h - 12, rx=36, fill=OUTLINE),
          rect(12, 12, w - 24, h - 28, rx=30, fill=colour),
          rect(22, 22, w - 44, h - 48, rx=24, stroke=lighten(colour, 0.18), sw=4))
    if header:
        g = s.linear(0, 12, 0, 110, [(0, lighten(UI_PRIMARY, 0.25)), (1, UI_PRIMARY)])
        s.add(path("M42 12 H%d A30 30 0 0 1 %d 42 V96 H12 V42 A30 30 0 0 1 42 12 Z" % (w - 42, w - 12), fill=g),
              rect(12, 96, w - 24, 8, fill=darken(UI_PRIMARY, 0.3)),
              rect(40, 22, w - 80, 10, rx=5, fill=WHITE, opacity=0.4))
    return s


def tab(active, w=240, h=90):
    s = Svg(w, h)
    colour = UI_PRIMARY if active else UI_BG_LIGHT
    g = s.linear(0, 0, 0, h, [(0, lighten(colour, 0.25)), (1, colour)])
    d = "M4 %d V30 A26 26 0 0 1 30 4 H%d A26 26 0 0 1 %d 30 V%d Z" % (h, w - 30, w - 4, h)
    s.add(path(d, fill=g, stroke=OUTLINE, sw=6))
    if active:
        s.add(rect(28, 14, w - 56, 10, rx=5, fill=WHITE, opacity=0.45))
    else:
        s.add(rect(4, h - 10, w - 8, 10, fill=OUTLINE, opacity=0.35))
    return s


MAIN_COLOUR = "#a0ddff"  # GameConfig.mainColor: the song list's active tab label


def list_tab(active, w=240, h=90):
    """A song list tab: dark with a light-blue rim when chosen, so its light-blue label reads."""
    s = Svg(w, h)
    d = "M4 %d V30 A26 26 0 0 1 30 4 H%d A26 26 0 0 1 %d 30 V%d Z" % (h, w - 30, w - 4, h)
    if active:
        s.add(path(d, fill=UI_BG, stroke=MAIN_COLOUR, sw=6),
              rect(26, 14, w - 52, 8, rx=4, fill=MAIN_COLOUR, opacity=0.5))
    else:
        g = s.linear(0, 0, 0, h, [(0, lighten(UI_BG_LIGHT, 0.1)), (1, UI_BG_LIGHT)])
        s.add(path(d, fill=g, stroke=OUTLINE, sw=6), rect(4, h - 10, w - 8, 10, fill=OUTLINE, opacity=0.35))
    return s


def star(on, d=120):
    s = Svg(d, d)
    c = d / 2
    pts = star_points(c, c + 4, c - 8, c * 0.42)
    if on:
        g = s.linear(0, 10, 0, d - 10, [(0, "#fff27a"), (1, "#ffb319")])
        s.add(path(round_poly_path(pts, 6), fill=g, stroke=OUTLINE, sw=8),
              path(round_poly_path(star_points(c, c + 6, c * 0.5, c * 0.22), 4), fill=WHITE, opacity=0.35),
              ellipse(c - 14, c - 14, 8, 5, fill=WHITE, opacity=0.85))
    else:
        s.add(path(round_poly_path(pts, 6), fill="#4a4170", stroke=OUTLINE, sw=8),
              path(round_poly_path(star_points(c, c + 6, c * 0.5, c * 0.22), 4), fill="#5d5488"))
    return s


def glow(d=300, colour="#fff2a8"):
    """A soft halo: many faint rings (no blur filter) plus rays."""
    s = Svg(d, d)
    c = d / 2
    for i in range(12):
        a = math.radians(i * 30)
        b = math.radians(i * 30 + 9)
        s.add(poly([(c, c), (c + c * math.cos(a), c + c * math.sin(a)), (c + c * math.cos(b), c + c * math.sin(b))],
                   fill=colour, opacity=0.25))
    for k in range(10):
        r = c * (1 - k * 0.085)
        s.add(circle(c, c, r, fill=colour, opacity=0.09))
    s.add(circle(c, c, c * 0.18, fill=WHITE, opacity=0.6))
    return s


# The song list's discs: the label's two lane colours, one pair per disc.
DISC_LABELS = [(0, 3), (1, 2), (2, 0), (3, 1)]


def disc(d=240, label=(0, 3)):
    """A record, for the song list and the now-playing spin."""
    s = Svg(d, d)
    c = d / 2
    s.add(circle(c, c, c - 4, fill="#1b1530", stroke=OUTLINE, sw=6))
    for r in (0.85, 0.72, 0.6):
        s.add(circle(c, c, c * r, stroke="#3a3160", sw=3))
    s.add(path("M%d %d A%d %d 0 0 1 %d %d" % (c - c * 0.7, c - c * 0.35, c * 0.78, c * 0.78, c + c * 0.1, c - c * 0.78),
               stroke=WHITE, sw=6, opacity=0.25))
    g = s.linear(c - 40, c - 40, c + 40, c + 40, [(0, LANES[label[0]]), (1, LANES[label[1]])])
    s.add(circle(c, c, c * 0.34, fill=g, stroke=OUTLINE, sw=4),
          circle(c, c, c * 0.07, fill=UI_CREAM, stroke=OUTLINE, sw=3))
    return s


# Ball skins are light, so the store's tint gives their colour (the sprite is multiplied).
BALL_SKINS = ["plain", "stripe", "star", "beach", "dots", "planet", "smile", "heart", "check", "gem"]


def ball(kind, d=120):
    s = Svg(d, d)
    c = d / 2
    r = c - 8
    base = "#f4f2fa"
    shade = "#c9c4de"
    ink = "#6a6390"
    g = s.linear(c - r, c - r, c + r, c + r, [(0, WHITE), (0.6, base), (1, shade)])
    s.add(ellipse(c, d - 8, r * 0.7, 6, fill=OUTLINE, opacity=0.25))
    s.add(circle(c, c - 2, r, fill=g, stroke=OUTLINE, sw=6))
    cy = c - 2
    if kind == "stripe":
        s.add(path("M%d %d Q%d %d %d %d" % (c - r + 6, cy - 18, c, cy - 30, c + r - 6, cy - 18), stroke=ink, sw=8),
              path("M%d %d Q%d %d %d %d" % (c - r + 2, cy + 8, c, cy - 4, c + r - 2, cy + 8), stroke=ink, sw=8))
    elif kind == "star":
        s.add(poly(star_points(c, cy + 2, r * 0.55, r * 0.24), fill=ink, stroke=OUTLINE, sw=3))
    elif kind == "beach":
        for i in range(3):
            a0 = math.radians(-90 + i * 120)
            a1 = math.radians(-30 + i * 120)
            s.add(path("M%s %s L%s %s A%s %s 0 0 1 %s %s Z" % (
                c, cy, c + r * math.cos(a0), cy + r * math.sin(a0), r, r, c + r * math.cos(a1), cy + r * math.sin(a1)),
                fill=shade))
        s.add(circle(c, cy, r, stroke=OUTLINE, sw=6), circle(c, cy, 8, fill=WHITE, stroke=OUTLINE, sw=3))
    elif kind == "dots":
        for x, y, rr in ((-18, -16, 9), (16, -20, 7), (20, 12, 10), (-14, 18, 8), (0, 0, 6)):
            s.add(circle(c + x, cy + y, rr, fill=ink))
    elif kind == "planet":
        s.add(ellipse(c, cy, r + 14, 12, stroke=OUTLINE, sw=10),
              ellipse(c, cy, r + 14, 12, stroke=ink, sw=5),
              path("M%d %d A%d %d 0 0 0 %d %d" % (c - r + 2, cy - 4, r, r, c + r - 2, cy - 4), fill=g),
              path("M%d %d A%d %d 0 0 0 %d %d" % (c - r, cy - 4, r, r, c + r, cy - 4), stroke=OUTLINE, sw=6))
    elif kind == "smile":
        s.add(ellipse(c - 14, cy - 10, 6, 9, fill=OUTLINE), ellipse(c + 14, cy - 10, 6, 9, fill=OUTLINE),
              path("M%d %d Q%d %d %d %d" % (c - 22, cy + 10, c, cy + 34, c + 22, cy + 10), stroke=OUTLINE, sw=6))
    elif kind == "heart":
        s.add(path("M%d %d C%d %d %d %d %d %d C%d %d %d %d %d %d Z" % (
            c, cy + 24, c - 34, cy + 2, c - 20, cy - 30, c, cy - 10, c + 20, cy - 30, c + 34, cy + 2, c, cy + 24),
            fill=ink, stroke=OUTLINE, sw=3))
    elif kind == "check":
        step = 2 * r / 5
        for i in range(5):
            for j in range(5):
                if (i + j) % 2:
                    x = c - r + i * step
                    y = cy - r + j * step
                    if math.hypot(x + step / 2 - c, y + step / 2 - cy) < r - 8:
                        s.add(rect(x, y, step, step, fill=ink, opacity=0.8))
        s.add(circle(c, cy, r, stroke=OUTLINE, sw=6))
    elif kind == "gem":
        pts = [(c + r * 0.8 * math.cos(math.radians(a)), cy + r * 0.8 * math.sin(math.radians(a)))
               for a in range(-90, 270, 60)]
        s.add(poly(pts, fill=shade, stroke=ink, sw=4),
              poly([(c, cy - r * 0.4), (c + r * 0.35, cy), (c, cy + r * 0.4), (c - r * 0.35, cy)], fill=WHITE,
                   stroke=ink, sw=3))
    s.add(ellipse(c - r * 0.42, cy - r * 0.45, r * 0.22, r * 0.13, fill=WHITE, opacity=0.9))
    return s


# Week palettes: (sky top, sky bottom, accent) — the stages use the same ones.
WEEK_COLOURS = [
    ("#ffb347", "#ff7a59", "#fff3c4"),   # 0 tutorial: warm studio
    ("#ff8a5c", "#ffd36e", "#5b2a86"),   # 1 rooftop dusk
    ("#3b1f6e", "#c2408f", "#ffd23f"),   # 2 lantern street
    ("#0d1b4c", "#1e7bd6", "#19f0ff"),   # 3 neon city
    ("#2ec4b6", "#ffe08a", "#ff6b6b"),   # 4 beach
    ("#12263a", "#2f6b5e", "#c3f584"),   # 5 misty forest
    ("#9fd8ff", "#e8f6ff", "#2f5fa8"),   # 6 snow peaks
    ("#5a0f2e", "#c2185b", "#ffcc33"),   # 7 palace hall
]


def week_banner(week, w=600, h=180):
    """A ribbon with folded ends in the week's colours; the week's title is laid over it."""
    a, b, acc = WEEK_COLOURS[week]
    s = Svg(w, h)
    g = s.linear(0, 30, 0, 150, [(0, lighten(a, 0.15)), (1, b)])
    tail = darken(b, 0.3)
    s.add(poly([(6, 70), (90, 70), (90, 160), (6, 160), (36, 115)], fill=tail, stroke=OUTLINE, sw=6),
          poly([(w - 6, 70), (w - 90, 70), (w - 90, 160), (w - 6, 160), (w - 36, 115)], fill=tail, stroke=OUTLINE,
               sw=6),
          poly([(60, 150), (90, 160), (90, 140)], fill=OUTLINE),
          poly([(w - 60, 150), (w - 90, 160), (w - 90, 140)], fill=OUTLINE),
          rect(56, 24, w - 112, 126, rx=22, fill=g, stroke=OUTLINE, sw=7),
          rect(76, 36, w - 152, 14, rx=7, fill=WHITE, opacity=0.4),
          rect(72, 118, w - 144, 20, rx=10, fill=OUTLINE, opacity=0.15))
    # the week's mark: a row of dots, one per week up to this one (the tutorial shows a single ring)
    if week == 0:
        s.add(circle(w / 2, 14, 10, fill=acc, stroke=OUTLINE, sw=4))
    else:
        gap = 26
        x0 = w / 2 - gap * (week - 1) / 2
        for i in range(week):
            s.add(poly(star_points(x0 + i * gap, 16, 13, 6), fill=acc, stroke=OUTLINE, sw=3))
    return s


def loading_bg(w=540, h=960):
    s = Svg(w, h)
    g = s.linear(0, 0, 0, h, [(0, "#2a2150"), (1, "#5b2a86")])
    s.add(rect(0, 0, w, h, fill=g))
    # diagonal bands of faint lane colours
    for i, c in enumerate(LANES * 2):
        x = -300 + i * 130
        s.add(poly([(x, h), (x + 60, h), (x + 60 + h * 0.6, 0), (x + h * 0.6, 0)], fill=c, opacity=0.07))
    for x, y, r in ((80, 160, 5), (450, 260, 4), (120, 780, 6), (420, 700, 5), (270, 90, 3), (60, 520, 3),
                    (490, 500, 4)):
        s.add(circle(x, y, r, fill=WHITE, opacity=0.5))
    return s


def loading_spinner(d=160):
    """Four lane-coloured dots on a ring; the game turns it."""
    s = Svg(d, d)
    c = d / 2
    s.add(circle(c, c, c - 18, stroke=OUTLINE, sw=14, opacity=0.5))
    for i, col in enumerate(LANES):
        a = math.radians(-90 + i * 90)
        s.add(circle(c + (c - 18) * math.cos(a), c + (c - 18) * math.sin(a), 14 - i * 1.5, fill=col, stroke=OUTLINE,
                     sw=4))
    return s


def bar(kind, w=400, h=40):
    s = Svg(w, h)
    if kind == "frame":
        s.add(rect(2, 2, w - 4, h - 4, rx=(h - 4) / 2, fill=OUTLINE),
              rect(8, 8, w - 16, h - 16, rx=(h - 16) / 2, fill="#4a4170"))
    else:
        g = s.linear(0, 0, w, 0, [(0, LANES[0]), (0.5, LANES[1]), (1, LANES[2])])
        s.add(rect(0, 0, w, h, rx=h / 2, fill=g), rect(10, 5, w - 20, 6, rx=3, fill=WHITE, opacity=0.5))
    return s


def toast(w=520, h=96):
    s = Svg(w, h)
    s.add(rect(4, 10, w - 8, h - 12, rx=(h - 12) / 2, fill=OUTLINE, opacity=0.35),
          rect(4, 4, w - 8, h - 12, rx=(h - 12) / 2, fill="#1d1733", opacity=0.92),
          rect(10, 10, w - 20, h - 24, rx=(h - 24) / 2, stroke=UI_GOLD, sw=3, opacity=0.8),
          circle(46, (h - 8) / 2, 18, fill=UI_GOLD, stroke=OUTLINE, sw=4),
          rect(43, (h - 8) / 2 - 11, 6, 14, rx=3, fill=OUTLINE),
          circle(46, (h - 8) / 2 + 9, 3.5, fill=OUTLINE))
    return s


def dialog_box(w=520, h=220):
    """The conversation box: a cream card with an ink border and a corner flourish."""
    s = Svg(w, h)
    s.add(rect(8, 16, w - 12, h - 18, rx=28, fill=OUTLINE, opacity=0.35),
          rect(4, 4, w - 10, h - 14, rx=28, fill=OUTLINE),
          rect(12, 12, w - 26, h - 30, rx=22, fill=UI_CREAM),
          rect(24, 24, w - 50, h - 54, rx=14, stroke="#e9d9b8", sw=3))
    for i, c in enumerate(LANES):  # four lane dots on the bottom rim
        s.add(circle(w - 110 + i * 22, h - 18, 7, fill=c, stroke=OUTLINE, sw=3))
    s.add(poly([(w - 60, h - 70), (w - 40, h - 80), (w - 52, h - 58)], fill=UI_PRIMARY, stroke=OUTLINE, sw=3))
    return s


def name_tag(colour, w=220, h=64):
    s = Svg(w, h)
    s.add(rect(4, 4, w - 8, h - 8, rx=(h - 8) / 2, fill=colour, stroke=OUTLINE, sw=6),
          rect(20, 12, w - 40, 8, rx=4, fill=WHITE, opacity=0.4))
    return s


def toggle(on, w=120, h=64):
    s = Svg(w, h)
    c = UI_GOOD if on else "#4a4170"
    s.add(rect(4, 4, w - 8, h - 8, rx=(h - 8) / 2, fill=c, stroke=OUTLINE, sw=6))
    kx = w - h / 2 if on else h / 2
    s.add(circle(kx, h / 2, h / 2 - 10, fill=WHITE, stroke=OUTLINE, sw=5))
    return s


def slider_knob(d=64):
    s = Svg(d, d)
    s.add(circle(d / 2, d / 2, d / 2 - 5, fill=UI_CREAM, stroke=OUTLINE, sw=6),
          circle(d / 2, d / 2, d / 2 - 18, fill=UI_PRIMARY))
    return s


def dot(d=64):
    # A plain white disc, tinted by the code: the calibration's clicks, the hit graph's taps.
    s = Svg(d, d)
    s.add(circle(d / 2, d / 2, d / 2 - 2, fill=WHITE))
    return s


def song_cell(w=640, h=140):
    s = Svg(w, h)
    g = s.linear(0, 0, 0, h, [(0, "#3d3170"), (1, "#2a2150")])
    s.add(rect(6, 12, w - 12, h - 14, rx=24, fill=OUTLINE, opacity=0.35),
          rect(4, 4, w - 8, h - 14, rx=24, fill=OUTLINE),
          rect(10, 10, w - 20, h - 26, rx=19, fill=g),
          rect(24, 16, w - 48, 8, rx=4, fill=WHITE, opacity=0.12),
          circle(68, (h - 8) / 2, 44, fill="#1b1530", stroke="#4a4170", sw=4))
    return s


def badge_new(d=120):
    s = Svg(d, d)
    c = d / 2
    pts = star_points(c, c, c - 4, c - 16, n=12)
    s.add(poly(pts, fill=UI_DANGER, stroke=OUTLINE, sw=5), circle(c, c, c - 24, fill=lighten(UI_DANGER, 0.15)))
    return s


def difficulty(colour, w=260, h=84):
    s = Svg(w, h)
    g = s.linear(0, 0, 0, h, [(0, lighten(colour, 0.25)), (1, colour)])
    s.add(path("M30 6 H%d L%d %d L%d %d H30 L6 %d Z" % (w - 30, w - 6, h / 2, w - 30, h - 6, h / 2),
               fill=g, stroke=OUTLINE, sw=6),
          rect(40, 14, w - 80, 8, rx=4, fill=WHITE, opacity=0.45))
    return s


def timer_ring(d=200, back=False):
    """The revival timer: a ring filled radially by the game; the back ring is its track."""
    s = Svg(d, d)
    c = d / 2
    if back:
        s.add(circle(c, c, c - 14, stroke=OUTLINE, sw=28), circle(c, c, c - 14, stroke="#4a4170", sw=16))
    else:
        s.add(circle(c, c, c - 14, stroke=UI_GOLD, sw=16))
    return s


def home_bg(w=540, h=960):
    """The home screen backdrop: a spotlit stage front with big lane-coloured rays."""
    s = Svg(w, h)
    g = s.linear(0, 0, 0, h, [(0, "#1a1240"), (0.6, "#4a1d6e"), (1, "#ff6b8b")])
    s.add(rect(0, 0, w, h, fill=g))
    cx, cy = w / 2, h * 0.42
    for i in range(16):
        a0 = math.radians(i * 22.5)
        a1 = math.radians(i * 22.5 + 10)
        R = 900
        s.add(poly([(cx, cy), (cx + R * math.cos(a0), cy + R * math.sin(a0)), (cx + R * math.cos(a1), cy + R * math.sin(a1))],
                   fill=LANES[i % 4], opacity=0.12))
    s.add(circle(cx, cy, 150, fill=WHITE, opacity=0.06), circle(cx, cy, 100, fill=WHITE, opacity=0.06))
    # stage front
    s.add(path("M0 %d Q%d %d %d %d V%d H0 Z" % (h - 190, w / 2, h - 250, w, h - 190, h), fill="#2a1640"),
          path("M0 %d Q%d %d %d %d" % (h - 190, w / 2, h - 250, w, h - 190), stroke=UI_GOLD, sw=6))
    for i in range(9):
        x = 30 + i * 60
        s.add(circle(x, h - 120 + (i % 2) * 20, 8, fill=UI_GOLD, opacity=0.7))
    return s


def microphone(s, cx, cy, k=1.0):
    """The singers' microphone around (cx, cy): a capsule head with its grille, stem and foot,
    about 100 x 200 pixels at k = 1."""
    g = s.linear(0, cy - 90 * k, 0, cy + 40 * k, [(0, "#fff6e4"), (1, "#c9c4de")])
    out = [rect(cx - 10 * k, cy + 30 * k, 20 * k, 70 * k, rx=8 * k, fill="#5b5480", stroke=OUTLINE, sw=6 * k),
           rect(cx - 44 * k, cy + 92 * k, 88 * k, 18 * k, rx=9 * k, fill="#5b5480", stroke=OUTLINE, sw=6 * k),
           path("M%s %s A%s %s 0 0 1 %s %s V%s A%s %s 0 0 1 %s %s Z" % tuple(
               fmt(float(v)) for v in (cx - 50 * k, cy - 40 * k, 50 * k, 50 * k, cx + 50 * k, cy - 40 * k,
                                       cy, 50 * k, 50 * k, cx - 50 * k, cy)),
               fill=g, stroke=OUTLINE, sw=8 * k)]
    for i in range(3):
        y = cy + (-46 + i * 16) * k
        out.append(line(cx - 30 * k, y, cx + 30 * k, y, "#8f86b3", 5 * k))
    out.append(ellipse(cx - 22 * k, cy - 62 * k, 9 * k, 6 * k, fill=WHITE, opacity=0.9))
    return out


def logo_emblem(w=420, h=300):
    """The title emblem: a microphone inside four lane arrows (the name is the game's text)."""
    s = Svg(w, h)
    cx, cy = w / 2, h / 2
    from notes import arrow  # the same arrows as the tiles
    for i, (dx, dy, rot) in enumerate(((-138, -8, -90), (-84, 84, 180), (84, -84, 0), (138, -8, 90))):
        s.add(arrow(s, LANES[i], cx + dx, cy + dy, rot, scale=0.62))
    s.add(*microphone(s, cx, cy))
    return s


def app_icon(d=512, small=False):
    """The program's icon (desktop menus, the window, the package): the microphone inside the
    four lane arrows, each pointing its own way, on the home screen's evening sky.
    small: the drawing for 16 to 32 pixels, where detail turns to mud: bigger plain arrows
    around a pale dot, a thinner frame."""
    s = Svg(d, d)
    k = d / 512
    c = d / 2
    from notes import arrow, arrow_path
    sky = s.linear(0, 0, 0, d, [(0, "#1a1240"), (0.6, "#4a1d6e"), (1, "#ff6b8b")])
    frame = (12 if small else 20) * k
    s.add(rect(frame / 2, frame / 2, d - frame, d - frame, rx=(96 if small else 110) * k, fill=sky,
               stroke=OUTLINE, sw=frame))
    if not small:
        s.add(circle(c, c, 150 * k, fill=WHITE, opacity=0.08))
    for i, (dx, dy) in enumerate(((-1, 0), (0, 1), (0, -1), (1, 0))):
        x, y = c + dx * (150 if small else 158) * k, c + dy * (150 if small else 158) * k
        if small:
            s.add(group([path(arrow_path(1.2 * k, x, y, radius=10), fill=lighten(LANES[i], 0.1))],
                        transform="rotate(%d %s %s)" % (LANE_ROT[i], fmt(float(x)), fmt(float(y)))))
        else:
            s.add(arrow(s, LANES[i], x, y, LANE_ROT[i], scale=0.9 * k))
    if small:
        s.add(circle(c, c, 48 * k, fill="#fff6e4"))
    else:
        s.add(*microphone(s, c, c - 12 * k, 0.72 * k))
    return s


def build(out):
    for name, colour in BUTTONS.items():
        button(colour).save("%s/ui/button_%s.svg" % (out, name))
        round_button(colour).save("%s/ui/button_round_%s.svg" % (out, name))
    panel(600, 800).save("%s/ui/panel.svg" % out)
    panel(600, 440).save("%s/ui/popup.svg" % out)
    panel(560, 360, header=False).save("%s/ui/panel_plain.svg" % out)
    tab(True).save("%s/ui/tab_on.svg" % out)
    tab(False).save("%s/ui/tab_off.svg" % out)
    list_tab(True).save("%s/ui/list_tab_on.svg" % out)
    list_tab(False).save("%s/ui/list_tab_off.svg" % out)
    star(True).save("%s/ui/star_on.svg" % out)
    star(False).save("%s/ui/star_off.svg" % out)
    glow().save("%s/ui/glow.svg" % out)
    disc().save("%s/ui/disc.svg" % out)
    for i, label in enumerate(DISC_LABELS):
        disc(label=label).save("%s/ui/disc_%d.svg" % (out, i))
    for i, kind in enumerate(BALL_SKINS):
        ball(kind).save("%s/balls/ball_%d.svg" % (out, i))
    for w in range(len(WEEK_COLOURS)):
        week_banner(w).save("%s/weeks/week_%d.svg" % (out, w))
    loading_bg().save("%s/ui/loading_bg.svg" % out)
    loading_spinner().save("%s/ui/loading_spinner.svg" % out)
    bar("frame").save("%s/ui/bar_frame.svg" % out)
    bar("fill").save("%s/ui/bar_fill.svg" % out)
    toast().save("%s/ui/toast.svg" % out)
    dialog_box().save("%s/ui/dialog_box.svg" % out)
    name_tag("#ff4d6a").save("%s/ui/name_tag_op.svg" % out)
    name_tag("#29b6f6").save("%s/ui/name_tag_me.svg" % out)
    toggle(True).save("%s/ui/toggle_on.svg" % out)
    toggle(False).save("%s/ui/toggle_off.svg" % out)
    slider_knob().save("%s/ui/slider_knob.svg" % out)
    dot().save("%s/ui/dot.svg" % out)
    song_cell().save("%s/ui/song_cell.svg" % out)
    badge_new().save("%s/ui/badge_new.svg" % out)
    for name, colour in (("easy", UI_GOOD), ("normal", UI_GOLD), ("hard", UI_DANGER)):
        difficulty(colour).save("%s/ui/difficulty_%s.svg" % (out, name))
    timer_ring().save("%s/ui/timer_ring.svg" % out)
    timer_ring(back=True).save("%s/ui/timer_ring_back.svg" % out)
    home_bg().save("%s/ui/home_bg.svg" % out)
    logo_emblem().save("%s/ui/logo_emblem.svg" % out)
    app_icon().save("%s/ui/app_icon.svg" % out)
    app_icon(small=True).save("%s/ui/app_icon_small.svg" % out)
