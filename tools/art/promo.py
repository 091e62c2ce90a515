"""The game's own cross-promotion pictures (the promotion panel's local rotation): a stage with
two singers for the story weeks, a cloud of records for the online songs, a heart and a chat
bubble for the game's page. Wide cards, 960 x 540; the names and descriptions are the panel's
text labels, not art.
"""

import math

from svgkit import Svg, OUTLINE, WHITE, circle, path, poly, rect, ellipse, lighten, darken, star_points
from palette import LANES, UI_BG, UI_GOLD, UI_PRIMARY, UI_SECONDARY, UI_GOOD, UI_DANGER

W, H = 960, 540


def card(top, bottom):
    s = Svg(W, H)
    g = s.linear(0, 0, 0, H, [(0, top), (1, bottom)])
    s.add(rect(0, 0, W, H, rx=40, fill=g))
    for i in range(10):  # the lane-coloured rays every screen of the game has
        a0, a1 = math.radians(200 + i * 14), math.radians(206 + i * 14)
        cx, cy, R = W / 2, H + 60, 1100
        s.add(poly([(cx, cy), (cx + R * math.cos(a0), cy + R * math.sin(a0)),
                    (cx + R * math.cos(a1), cy + R * math.sin(a1))], fill=LANES[i % 4], opacity=0.13))
    return s


def note(s, x, y, colour, k=1.0):
    s.add(ellipse(x, y, 26 * k, 19 * k, fill=colour, stroke=OUTLINE, sw=6),
          rect(x + 18 * k, y - 96 * k, 10 * k, 96 * k, fill=OUTLINE),
          path("M%d %d q%d %d %d %d" % (x + 23 * k, y - 96 * k, 40 * k, 12 * k, 34 * k, 56 * k),
               stroke=OUTLINE, sw=9 * k))


def singer(s, x, base, colour, facing):
    s.add(ellipse(x, base + 4, 110, 18, fill=OUTLINE, opacity=0.3),
          path("M%d %d Q%d %d %d %d L%d %d Q%d %d %d %d Z" %
               (x - 80, base, x - 80, base - 170, x, base - 180, x, base - 180, x + 80, base - 170,
                x + 80, base), fill=colour, stroke=OUTLINE, sw=8),
          circle(x, base - 240, 62, fill=lighten(colour, 0.45), stroke=OUTLINE, sw=8),
          circle(x + 22 * facing, base - 250, 9, fill=OUTLINE),
          path("M%d %d q%d %d %d 0" % (x + 8 * facing, base - 214, 14 * facing, 14, 28 * facing),
               stroke=OUTLINE, sw=7))
    # the microphone in the near hand
    mx = x + 70 * facing
    s.add(rect(mx - 7, base - 170, 14, 70, rx=7, fill=OUTLINE),
          circle(mx, base - 182, 22, fill="#c9c3e6", stroke=OUTLINE, sw=6))


def story():
    s = card("#3b1f6e", "#c2408f")
    s.add(path("M0 %d Q%d %d %d %d V%d H0 Z" % (H - 90, W / 2, H - 130, W, H - 90, H), fill="#2a1640"),
          path("M0 %d Q%d %d %d %d" % (H - 90, W / 2, H - 130, W, H - 90), stroke=UI_GOLD, sw=8))
    singer(s, 300, H - 100, UI_PRIMARY, 1)
    singer(s, 660, H - 100, UI_SECONDARY, -1)
    note(s, 430, 200, LANES[0], 0.9)
    note(s, 540, 150, LANES[2], 0.9)
    for i, (x, y) in enumerate(((90, 90), (870, 110), (480, 60), (150, 300), (820, 320))):
        s.add(poly(star_points(x, y, 22, 10), fill=UI_GOLD if i % 2 else WHITE, stroke=OUTLINE, sw=4))
    return s


def record(s, x, y, r, label):
    s.add(circle(x, y + 6, r, fill=OUTLINE, opacity=0.35),
          circle(x, y, r, fill="#231942", stroke=OUTLINE, sw=7),
          circle(x, y, r * 0.78, stroke="#4b3f7a", sw=4),
          circle(x, y, r * 0.58, stroke="#4b3f7a", sw=4),
          circle(x, y, r * 0.36, fill=label, stroke=OUTLINE, sw=6),
          circle(x, y, r * 0.08, fill=OUTLINE),
          ellipse(x - r * 0.4, y - r * 0.45, r * 0.2, r * 0.1, fill=WHITE, opacity=0.35))


def online():
    s = card("#0d1b4c", "#1e7bd6")
    cx, cy = W / 2, 205
    s.add(path("M%d %d a70 70 0 0 1 40 -130 a110 110 0 0 1 210 -30 a90 90 0 0 1 150 60 a70 70 0 0 1 -10 100 Z"
               % (cx - 210, cy + 60), fill=WHITE, stroke=OUTLINE, sw=9),
          rect(cx - 22, cy - 40, 44, 100, rx=10, fill=UI_GOOD, stroke=OUTLINE, sw=6),
          poly([(cx - 62, cy + 40), (cx + 62, cy + 40), (cx, cy + 110)], fill=UI_GOOD, stroke=OUTLINE, sw=6))
    record(s, 210, 400, 105, LANES[0])
    record(s, 480, 420, 95, LANES[3])
    record(s, 750, 400, 105, LANES[1])
    return s


def page():
    s = card("#5a0f2e", "#ff6b8b")
    # a chat bubble with a heart in it, and small hearts rising
    s.add(path("M210 110 H750 a50 50 0 0 1 50 50 V360 a50 50 0 0 1 -50 50 H430 L330 480 L350 410 H210 "
               "a50 50 0 0 1 -50 -50 V160 a50 50 0 0 1 50 -50 Z", fill=WHITE, stroke=OUTLINE, sw=10))
    hx, hy, k = 480, 250, 1.6
    s.add(path("M%d %d c%d %d %d %d %d %d c%d %d %d %d %d %d Z" %
               (hx, hy + 70 * k, -90 * k, -60 * k, -90 * k, -130 * k, -35 * k, -130 * k,
                55 * k, 0, 35 * k, 50 * k, 35 * k, 50 * k) +
               " M%d %d c%d %d %d %d %d %d c%d %d %d %d %d %d Z" %
               (hx, hy + 70 * k, 90 * k, -60 * k, 90 * k, -130 * k, 35 * k, -130 * k,
                -55 * k, 0, -35 * k, 50 * k, -35 * k, 50 * k),
               fill=UI_DANGER, stroke=OUTLINE, sw=8))
    s.add(ellipse(hx - 50, hy - 10, 22, 12, fill=WHITE, opacity=0.5))
    for x, y, r, c in ((850, 140, 26, UI_GOLD), (880, 300, 18, WHITE), (90, 420, 22, UI_GOLD), (110, 200, 16, WHITE)):
        s.add(circle(x, y, r, fill=c, stroke=OUTLINE, sw=5))
    return s


def build(out):
    story().save("%s/promo/promo_story.svg" % out)
    online().save("%s/promo/promo_online.svg" % out)
    page().save("%s/promo/promo_page.svg" % out)
