"""Stage backgrounds, one per week (0 is the tutorial), and the overlays drawn over the singers.

  stages/week<N>_back.svg    900 x 960, shown at 80 px per world unit (11.25 x 12 units):
                             wider than a portrait screen (6.4 units) so the stage can slide
                             towards whoever sings. The floor's front edge is at y = 450 px, the
                             singers' feet stand on it (world y = +0.6 with the picture centred).
                             Below it the floor stays dark and calm: tiles fall over it.
  stages/week<N>_front.svg   900 x 960 overlays in front of the singers (rain, fireflies, dust,
                             snow-like pixels, sparkles), mostly transparent.
"""

import math
import random

from svgkit import (Svg, OUTLINE, WHITE, circle, path, poly, rect, group, lighten, darken, mix, line,
                    ellipse, star_points, tr, polyline)
from palette import LANES

W, H = 900, 960
FLOOR = 450


def sky(s, top, bottom, y1=FLOOR):
    g = s.linear(0, 0, 0, y1, [(0, top), (1, bottom)])
    s.add(rect(0, 0, W, y1 + 2, fill=g))


def floor(s, top, bottom, edge, lines=None):
    """The stage floor from the front edge down, with a bright rim and soft boards."""
    g = s.linear(0, FLOOR, 0, H, [(0, top), (1, bottom)])
    s.add(rect(0, FLOOR, W, H - FLOOR, fill=g))
    if lines:
        for i in range(1, 8):
            y = FLOOR + (H - FLOOR) * (i / 8.0) ** 1.4
            s.add(line(0, y, W, y, lines, 2, opacity=0.5))
        for i in range(-6, 7):
            s.add(line(W / 2 + i * 40, FLOOR, W / 2 + i * 160, H, lines, 2, opacity=0.35))
    s.add(rect(0, FLOOR - 6, W, 12, fill=edge), rect(0, FLOOR + 6, W, 5, fill=OUTLINE, opacity=0.35))


def houses(s, base_y, colour, roof, seed, count=7, win=None, height=(120, 200)):
    rnd = random.Random(seed)
    x = -20
    while x < W + 20:
        w = rnd.randint(90, 150)
        h = rnd.randint(*height)
        s.add(rect(x, base_y - h, w, h, fill=colour, stroke=OUTLINE, sw=4))
        # a curved tiled roof with lifted ends
        s.add(path("M%d %d Q%d %d %d %d L%d %d Q%d %d %d %d Z" % (
            x - 14, base_y - h - 4, x + w / 2, base_y - h - 44, x + w + 14, base_y - h - 4,
            x + w + 4, base_y - h + 8, x + w / 2, base_y - h - 26, x - 4, base_y - h + 8), fill=roof,
            stroke=OUTLINE, sw=4))
        if win:
            for k in range(rnd.randint(1, 3)):
                wx = x + 14 + k * 36
                if wx + 22 < x + w:
                    s.add(rect(wx, base_y - h + 30, 22, 28, rx=3, fill=win, stroke=OUTLINE, sw=3))
        x += w + rnd.randint(4, 30)


def stage_tutorial():
    """A warm practice studio: wood wall, sound panels, a clock-like metronome, big speakers."""
    s = Svg(W, H)
    sky(s, "#ffcf8a", "#ff9f68")
    for i in range(9):  # wall planks
        s.add(rect(i * 100, 0, 100, FLOOR, fill=mix("#e8915a", "#d9784a", (i % 2) * 0.6), stroke="#b85c3a", sw=3))
    for x, y in ((120, 90), (300, 60), (600, 60), (780, 90)):  # foam panels
        s.add(rect(x - 60, y, 120, 120, rx=10, fill="#5b2a86", stroke=OUTLINE, sw=5))
        for k in range(3):
            s.add(rect(x - 48, y + 12 + k * 36, 96, 22, rx=8, fill="#6f3aa0"))
    # the metronome on the back wall
    s.add(poly([(450, 70), (500, 250), (400, 250)], fill="#ffcc33", stroke=OUTLINE, sw=6),
          line(450, 230, 480, 110, OUTLINE, 6), circle(473, 140, 10, fill="#ff4d6a", stroke=OUTLINE, sw=4))
    # speakers
    for x in (70, 830):
        s.add(rect(x - 60, FLOOR - 260, 120, 262, rx=12, fill="#2a2150", stroke=OUTLINE, sw=6),
              circle(x, FLOOR - 190, 38, fill="#3d3170", stroke=OUTLINE, sw=5),
              circle(x, FLOOR - 190, 14, fill="#ffcc33", stroke=OUTLINE, sw=4),
              circle(x, FLOOR - 80, 48, fill="#3d3170", stroke=OUTLINE, sw=5),
              circle(x, FLOOR - 80, 18, fill="#ffcc33", stroke=OUTLINE, sw=4))
    # a lamp
    s.add(line(450, 0, 450, 30, OUTLINE, 5), path("M410 30 H490 L470 60 H430 Z", fill="#fff3c4", stroke=OUTLINE, sw=5))
    floor(s, "#7a4a3a", "#3d2430", "#ffcc33", lines="#6a3c30")
    # a practice rug
    s.add(ellipse(450, FLOOR + 60, 300, 40, fill="#ff7a59", opacity=0.5))
    return s


def stage_week1():
    """A sunny morning street corner: tiled roofs, a big sun, trees, a crossing."""
    s = Svg(W, H)
    sky(s, "#7fd3ff", "#fff1a8")
    s.add(circle(700, 120, 70, fill="#fff27a", stroke="#ffcc33", sw=8))
    for i in range(12):
        a = math.radians(i * 30)
        s.add(line(700 + 88 * math.cos(a), 120 + 88 * math.sin(a), 700 + 112 * math.cos(a), 120 + 112 * math.sin(a),
                   "#ffcc33", 8))
    for x, y, k in ((160, 90, 1), (430, 60, 0.8), (820, 240, 0.7)):  # clouds
        s.add(group([ellipse(0, 0, 60, 26, fill=WHITE), ellipse(-40, 8, 34, 20, fill=WHITE),
                     ellipse(42, 6, 38, 22, fill=WHITE)], transform=tr(x, y, 0, k)))
    houses(s, FLOOR - 40, "#fff0d4", "#ff7a59", seed=11, win="#7fd3ff")
    for x in (80, 380, 560, 850):  # trees
        s.add(rect(x - 8, FLOOR - 140, 16, 100, fill="#8a5a3a", stroke=OUTLINE, sw=4),
              circle(x, FLOOR - 170, 52, fill="#5ccf6a", stroke=OUTLINE, sw=5),
              circle(x - 20, FLOOR - 185, 18, fill="#8fe88f"))
    s.add(rect(0, FLOOR - 40, W, 40, fill="#c9c4de", stroke=OUTLINE, sw=4))  # pavement
    floor(s, "#5b6b8a", "#2a3150", "#fff6e4")
    for i in range(7):  # zebra crossing
        s.add(poly([(200 + i * 80, FLOOR + 30), (250 + i * 80, FLOOR + 30), (230 + i * 110, H),
                    (160 + i * 110, H)], fill=WHITE, opacity=0.12))
    return s


def stage_week2():
    """A rainy night lane: wet tiled roofs, one warm lamp at the end of the street."""
    s = Svg(W, H)
    sky(s, "#141a3a", "#3d4f8f")
    s.add(circle(180, 110, 40, fill="#c9d6ff", opacity=0.25))
    houses(s, FLOOR - 10, "#2a3568", "#1d2450", seed=22, win="#ffd23f", height=(160, 260))
    # the lamp post and its glow
    for k in range(6):
        s.add(circle(450, 170, 120 - k * 18, fill="#ffd23f", opacity=0.06))
    s.add(rect(444, 170, 12, FLOOR - 170, fill="#1b1530", stroke=OUTLINE, sw=3),
          path("M420 150 H480 L470 185 H430 Z", fill="#ffe08a", stroke=OUTLINE, sw=5),
          path("M414 150 L450 124 L486 150 Z", fill="#1b1530", stroke=OUTLINE, sw=4))
    floor(s, "#2a3060", "#10132a", "#ffd23f")
    # puddle reflections
    for x, w in ((200, 160), (450, 120), (720, 180)):
        s.add(ellipse(x, FLOOR + 70, w / 2, 14, fill="#4b5fa8", opacity=0.5),
              line(x - w / 4, FLOOR + 70, x + w / 4, FLOOR + 70, "#ffd23f", 3, opacity=0.4))
    return s


def stage_week3():
    """A moonlit garden party: a huge moon, paper lanterns on strings, a round dance floor."""
    s = Svg(W, H)
    sky(s, "#1c0f3e", "#7b3fa8")
    s.add(circle(450, 180, 130, fill="#fff3c4", opacity=0.15), circle(450, 180, 100, fill="#fff3c4"),
          circle(410, 160, 16, fill="#f0e0a8"), circle(490, 210, 22, fill="#f0e0a8"), circle(470, 140, 9, fill="#f0e0a8"))
    for x, h in ((60, 200), (190, 150), (720, 170), (850, 210)):  # bushes and trees
        s.add(ellipse(x, FLOOR - h / 2, 90, h / 2 + 20, fill="#2a5a4a", stroke=OUTLINE, sw=5))
    for row, y in enumerate((70, 140)):  # lantern strings
        pts = [(x, y + 40 * math.sin(x / W * math.pi)) for x in range(0, W + 1, 30)]
        s.add(polyline(pts, stroke=OUTLINE, sw=3))
        for i, x in enumerate(range(45 + row * 30, W, 110)):
            yy = y + 40 * math.sin(x / W * math.pi)
            c = LANES[(i + row) % 4]
            s.add(ellipse(x, yy + 22, 16, 20, fill=c, stroke=OUTLINE, sw=4),
                  rect(x - 8, yy + 2, 16, 6, fill=OUTLINE), ellipse(x - 5, yy + 16, 4, 6, fill=WHITE, opacity=0.6))
    floor(s, "#3a2a5c", "#160c2a", "#c3f584")
    s.add(ellipse(450, FLOOR + 90, 380, 70, stroke="#c3f584", sw=4, opacity=0.35))
    return s


def stage_week4():
    """A late-night café under the roof: a rainy window, a warm lamp, shelves, a coffee cup."""
    s = Svg(W, H)
    sky(s, "#4a3142", "#7a4a52")
    # the window
    s.add(rect(290, 40, 320, 260, rx=12, fill="#1d2a4a", stroke=OUTLINE, sw=8))
    for k in range(22):
        x = 300 + (k * 37) % 300
        y = 50 + (k * 53) % 230
        s.add(line(x, y, x - 6, y + 24, "#7fb3ff", 3, opacity=0.6))
    s.add(line(450, 40, 450, 300, OUTLINE, 7), line(290, 170, 610, 170, OUTLINE, 7))
    for i in range(5):
        s.add(circle(330 + i * 62, 250 - (i % 2) * 20, 6, fill="#ffd9a8", opacity=0.7))  # far city lights
    # shelves with books and plants
    for x0 in (40, 660):
        for k, y in enumerate((120, 230, 340)):
            s.add(rect(x0, y, 200, 12, fill="#8a5a3a", stroke=OUTLINE, sw=4))
            for b in range(5):
                bx = x0 + 10 + b * 36
                bh = 40 + (b * 13 + k * 7) % 30
                s.add(rect(bx, y - bh, 26, bh, rx=3, fill=LANES[(b + k) % 4], stroke=OUTLINE, sw=3, opacity=0.85))
    s.add(ellipse(150, 90, 40, 28, fill="#5ccf6a", stroke=OUTLINE, sw=4), rect(130, 96, 40, 24, rx=4, fill="#ff7a59",
                                                                              stroke=OUTLINE, sw=4))
    # the hanging lamp
    for k in range(5):
        s.add(circle(450, 360, 100 - k * 18, fill="#ffd9a8", opacity=0.07))
    s.add(line(450, 300, 450, 340, OUTLINE, 4), path("M420 340 H480 L500 372 H400 Z", fill="#ffd9a8", stroke=OUTLINE,
                                                     sw=5))
    floor(s, "#5a3a3a", "#241820", "#ffd9a8", lines="#4a2e30")
    # a steaming cup on the floor's front
    s.add(rect(800, FLOOR + 30, 60, 50, rx=10, fill="#fff6e4", stroke=OUTLINE, sw=5),
          path("M860 %d Q885 %d 860 %d" % (FLOOR + 42, FLOOR + 56, FLOOR + 70), stroke=OUTLINE, sw=5),
          path("M815 %d Q805 %d 820 %d" % (FLOOR + 20, FLOOR + 5, FLOOR - 12), stroke=WHITE, sw=4, opacity=0.6),
          path("M840 %d Q830 %d 845 %d" % (FLOOR + 20, FLOOR + 2, FLOOR - 18), stroke=WHITE, sw=4, opacity=0.6))
    return s


def stage_week5():
    """Storm over the red dunes: lightning, a long highway of lights, a rusty billboard frame."""
    s = Svg(W, H)
    sky(s, "#2a1f3d", "#e07a3a")
    for x, y, k in ((150, 80, 1.3), (500, 50, 1.6), (800, 110, 1.2)):
        s.add(group([ellipse(0, 0, 90, 34, fill="#4a3a5c"), ellipse(-60, 12, 54, 28, fill="#4a3a5c"),
                     ellipse(60, 10, 60, 30, fill="#4a3a5c")], transform=tr(x, y, 0, k)))
    s.add(poly([(560, 110), (520, 210), (560, 205), (510, 320), (600, 180), (560, 186), (600, 110)], fill="#fff27a",
               stroke=OUTLINE, sw=4))
    s.add(path("M0 %d Q200 %d 420 %d Q650 %d 900 %d V%d H0 Z" % (
        FLOOR - 90, FLOOR - 170, FLOOR - 110, FLOOR - 40, FLOOR - 130, FLOOR), fill="#b8502e", stroke=OUTLINE, sw=5))
    s.add(path("M0 %d Q300 %d 560 %d Q760 %d 900 %d V%d H0 Z" % (
        FLOOR - 40, FLOOR - 90, FLOOR - 50, FLOOR - 20, FLOOR - 60, FLOOR), fill="#d9683a", stroke=OUTLINE, sw=5))
    for i in range(12):  # highway lights
        x = 40 + i * 75
        s.add(circle(x, FLOOR - 24 - (i % 3) * 4, 5, fill="#fff27a"))
    s.add(rect(640, FLOOR - 250, 14, 220, fill="#6b4a3a", stroke=OUTLINE, sw=3),
          rect(760, FLOOR - 250, 14, 220, fill="#6b4a3a", stroke=OUTLINE, sw=3),
          rect(610, FLOOR - 330, 200, 100, rx=6, fill="#8a5a4a", stroke=OUTLINE, sw=5),
          rect(625, FLOOR - 316, 170, 72, rx=4, fill="#ff4d6a", opacity=0.6),
          poly(star_points(710, FLOOR - 280, 26, 11), fill="#fff27a", stroke=OUTLINE, sw=3))
    floor(s, "#6b3a3a", "#24141c", "#fff27a", lines="#5a2e30")
    return s


def pixel_rects(s, cells, size, colour, x0=0, y0=0, opacity=None):
    for cx, cy in cells:
        s.add(rect(x0 + cx * size, y0 + cy * size, size, size, fill=colour, opacity=opacity))


def stage_week6():
    """A pixel castle on green hills under blocky clouds: everything on a 30 px grid."""
    s = Svg(W, H)
    P = 30
    for i in range(FLOOR // P + 1):  # a banded sky, no gradient: pixel art
        s.add(rect(0, i * P, W, P, fill=mix("#5ec8ff", "#b8ecff", i / (FLOOR / P))))
    for cx, cy, n in ((3, 2, 5), (18, 1, 6), (25, 4, 4)):  # clouds
        cells = [(cx + i, cy) for i in range(n)] + [(cx + 1 + i, cy - 1) for i in range(n - 2)]
        pixel_rects(s, cells, P, WHITE)
    # hills
    for i in range(W // P + 1):
        h = int(4 + 2 * math.sin(i * 0.4) + (i % 5 == 0))
        for j in range(h):
            s.add(rect(i * P, FLOOR - (j + 1) * P, P, P, fill="#42d77d" if j < h - 1 else "#8cf08c"))
    # the castle
    cx0 = 10
    base = FLOOR // P - 4
    for i in range(10):
        for j in range(7):
            s.add(rect((cx0 + i) * P, (base - j) * P, P, P, fill="#c9c4de" if (i + j) % 2 else "#b8b2d2"))
    for t in (0, 8):  # towers
        for i in range(2):
            for j in range(7, 11):
                s.add(rect((cx0 + t + i) * P, (base - j) * P, P, P, fill="#c9c4de"))
        s.add(poly([((cx0 + t) * P - 10, (base - 10) * P), ((cx0 + t + 2) * P + 10, (base - 10) * P),
                    ((cx0 + t + 1) * P, (base - 14) * P)], fill="#ff4d6a"))
        s.add(rect((cx0 + t + 1) * P - 3, (base - 17) * P, 6, 3 * P, fill=OUTLINE),
              rect((cx0 + t + 1) * P + 3, (base - 17) * P, 36, 24, fill="#ffcc33"))
    for i in range(0, 10, 2):  # battlements
        s.add(rect((cx0 + i) * P, (base - 7) * P, P, P, fill="#b8b2d2"))
    s.add(rect((cx0 + 4) * P, (base - 2) * P, 2 * P, 3 * P, fill="#2a2150"),
          rect((cx0 + 2) * P, (base - 5) * P, P, P, fill="#2a2150"), rect((cx0 + 7) * P, (base - 5) * P, P, P,
                                                                          fill="#2a2150"))
    # coins and blocks
    for x, y in ((3, 8), (4, 8), (5, 8), (25, 7)):
        s.add(rect(x * P, y * P, P, P, fill="#ffcc33", stroke=OUTLINE, sw=3),
              rect(x * P + 10, y * P + 8, 10, 14, fill="#ff8a1f"))
    for i in range(W // P + 1):  # the ground: checker bricks
        for j in range((H - FLOOR) // P + 1):
            s.add(rect(i * P, FLOOR + j * P, P, P, fill="#3d2a5c" if (i + j) % 2 else "#33224e"))
    s.add(rect(0, FLOOR - 6, W, 12, fill="#ffcc33"))
    return s


def stage_week7():
    """A dance floor in space: stars, a ringed planet, a dawn glow on the horizon, neon grid."""
    s = Svg(W, H)
    sky(s, "#07061f", "#6a2bd8")
    rnd = random.Random(77)
    for _ in range(70):
        s.add(circle(rnd.randint(0, W), rnd.randint(0, FLOOR - 60), rnd.choice((1.5, 2, 2.5, 3)), fill=WHITE,
                     opacity=rnd.choice((0.5, 0.8, 1.0))))
    s.add(circle(700, 150, 70, fill="#ff6bd6", stroke=OUTLINE, sw=5),
          ellipse(700, 150, 120, 24, stroke="#19f0ff", sw=8), ellipse(680, 130, 20, 12, fill=WHITE, opacity=0.4))
    for x, y in ((160, 90), (300, 200)):  # meteors
        s.add(line(x, y, x - 90, y - 50, "#19f0ff", 6, opacity=0.5), circle(x, y, 8, fill=WHITE))
    for k in range(5):  # dawn on the horizon
        s.add(ellipse(450, FLOOR, 500 - k * 70, 90 - k * 14, fill="#ff8a5c", opacity=0.12))
    g = s.linear(0, FLOOR, 0, H, [(0, "#2a0f5c"), (1, "#07061f")])
    s.add(rect(0, FLOOR, W, H - FLOOR, fill=g))
    for i in range(1, 9):  # neon grid in perspective
        y = FLOOR + (H - FLOOR) * (i / 9.0) ** 1.6
        s.add(line(0, y, W, y, "#19f0ff", 2, opacity=0.35))
    for i in range(-9, 10):
        s.add(line(W / 2 + i * 30, FLOOR, W / 2 + i * 160, H, "#ff6bd6", 2, opacity=0.3))
    s.add(rect(0, FLOOR - 6, W, 12, fill="#19f0ff"), rect(0, FLOOR + 6, W, 5, fill=OUTLINE, opacity=0.35))
    return s


# ---------------------------------------------------------------- overlays in front


def front_rain():
    s = Svg(W, H)
    rnd = random.Random(2)
    for _ in range(90):
        x, y = rnd.randint(-40, W), rnd.randint(0, H)
        s.add(line(x, y, x - 8, y + 34, "#c9d6ff", 2.5, opacity=0.35))
    return s


def front_fireflies():
    s = Svg(W, H)
    rnd = random.Random(3)
    for _ in range(26):
        x, y = rnd.randint(0, W), rnd.randint(60, FLOOR + 200)
        s.add(circle(x, y, 9, fill="#c3f584", opacity=0.18), circle(x, y, 3.5, fill="#f4ffd0", opacity=0.9))
    return s


def front_dust():
    s = Svg(W, H)
    rnd = random.Random(5)
    for _ in range(40):
        x, y = rnd.randint(0, W), rnd.randint(200, H)
        s.add(line(x, y, x + 40, y - 6, "#ffd9a8", 3, opacity=0.45))
    return s


def front_pixels():
    s = Svg(W, H)
    rnd = random.Random(6)
    for _ in range(30):
        x, y = rnd.randint(0, W // 10) * 10, rnd.randint(0, FLOOR) // 10 * 10
        s.add(rect(x, y, 10, 10, fill=rnd.choice(LANES), opacity=0.55))
    return s


def front_sparkles():
    s = Svg(W, H)
    rnd = random.Random(7)
    for _ in range(24):
        x, y = rnd.randint(0, W), rnd.randint(0, FLOOR + 100)
        r = rnd.choice((6, 8, 10))
        s.add(poly(star_points(x, y, r, r * 0.35, n=4), fill=WHITE, opacity=0.7))
    return s


STAGES = [stage_tutorial, stage_week1, stage_week2, stage_week3, stage_week4, stage_week5, stage_week6, stage_week7]
FRONTS = {2: front_rain, 3: front_fireflies, 5: front_dust, 6: front_pixels, 7: front_sparkles}


def build(out):
    for week, fn in enumerate(STAGES):
        fn().save("%s/stages/week%d_back.svg" % (out, week))
        if week in FRONTS:
            FRONTS[week]().save("%s/stages/week%d_front.svg" % (out, week))
