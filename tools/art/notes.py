"""Tile heads, hold bodies and caps, the tap line, lane touch frames and judgement badges.

Sizes (100 px = 1 world unit, a short tile is 1.6 high):
  heads         160 x 160, arrow centred
  hold body      60 x 100, stretched along y by the tile height; pivot at its bottom
  hold end cap   60 x  40, sits on top of the body
  tap line      640 x  60, one lane is 160 wide
  touch frames  200 x 200 per frame, the same arrow as the heads, centred
  badges        360 x 120
"""

import math

from svgkit import (Svg, OUTLINE, WHITE, circle, path, poly, rect, group, lighten, darken, mix,
                    round_poly_path, star_points, ellipse)
from palette import LANES, LANE_ROT, opponent, REST, UI_GREY

# The arrow pointing up, in a 160 box around (80, 80).
ARROW = [(80, 12), (148, 82), (108, 82), (108, 146), (52, 146), (52, 82), (12, 82)]


def arrow_path(scale=1.0, cx=80, cy=80, radius=14):
    pts = [(cx + (x - 80) * scale, cy + (y - 80) * scale) for x, y in ARROW]
    return round_poly_path(pts, radius * scale)


def arrow(svg, colour, cx, cy, rot, scale=1.0, shine=True, opp=False):
    """A lane arrow: outline, body, a lighter inner arrow and a shine."""
    body = colour
    top = lighten(colour, 0.3 if not opp else 0.12)
    # The gradient runs along the arrow (tip light, stem deep) in the arrow's own frame.
    g = svg.linear(0, cy - 70 * scale, 0, cy + 66 * scale,
                   [(0, top), (1, darken(body, 0.12))])
    inner = lighten(colour, 0.55) if not opp else mix(colour, "#c9c4de", 0.35)
    shadow = group([path(arrow_path(scale, cx, cy), fill=OUTLINE, stroke=OUTLINE, sw=10 * scale)],
                   transform="translate(0 %s) rotate(%d %d %d)" % (6 * scale, rot, cx, cy), opacity=0.3)
    els = [
        path(arrow_path(scale, cx, cy), fill=g, stroke=OUTLINE, sw=10 * scale),
        path(arrow_path(scale * 0.5, cx, cy + 6 * scale, radius=10), fill=inner,
             opacity=0.9 if not opp else 0.6),
    ]
    if shine:
        els.append(ellipse(cx - 14 * scale, cy - 30 * scale, 9 * scale, 5 * scale, fill=WHITE, opacity=0.8))
    return shadow + group(els, transform="rotate(%d %d %d)" % (rot, cx, cy))


def head(lane, opp):
    s = Svg(160, 160)
    c = opponent(LANES[lane]) if opp else LANES[lane]
    s.add(arrow(s, c, 80, 80, LANE_ROT[lane], shine=not opp, opp=opp))
    return s


def hold_body(lane, opp):
    """A bar that looks the same however far it is stretched vertically."""
    s = Svg(60, 100)
    c = opponent(LANES[lane]) if opp else LANES[lane]
    g = s.linear(10, 0, 50, 0, [(0, darken(c, 0.15)), (0.35, lighten(c, 0.25)), (0.6, c), (1, darken(c, 0.25))])
    s.add(rect(6, 0, 48, 100, fill=OUTLINE),
          rect(12, 0, 36, 100, fill=g),
          rect(20, 0, 6, 100, fill=WHITE, opacity=0.45 if not opp else 0.2))
    return s


def hold_end(lane, opp):
    """The rounded top end of a hold, 60 x 40; its flat bottom meets the body."""
    s = Svg(60, 40)
    c = opponent(LANES[lane]) if opp else LANES[lane]
    g = s.linear(10, 0, 50, 0, [(0, darken(c, 0.15)), (0.35, lighten(c, 0.25)), (0.6, c), (1, darken(c, 0.25))])
    s.add(path("M6 40 L6 24 A24 24 0 0 1 54 24 L54 40 Z", fill=OUTLINE),
          path("M12 40 L12 25 A18 18 0 0 1 48 25 L48 40 Z", fill=g),
          path("M20 40 L20 22 A10 10 0 0 1 26 14 L26 40 Z", fill=WHITE, opacity=0.45 if not opp else 0.2))
    return s


def tap_line():
    s = Svg(640, 60)
    g = s.linear(0, 0, 640, 0, [(0, LANES[0]), (0.33, LANES[1]), (0.66, LANES[2]), (1, LANES[3])])
    s.add(rect(0, 14, 640, 32, rx=16, fill=OUTLINE, opacity=0.45),
          rect(8, 25, 624, 10, rx=5, fill=g),
          rect(8, 27, 624, 3, rx=1.5, fill=WHITE, opacity=0.7))
    for i in range(1, 4):  # lane separators
        s.add(circle(160 * i, 30, 7, fill=WHITE, stroke=OUTLINE, sw=3))
    return s


TOUCH_FRAMES = 6  # the last one is the resting receptor


def touch_frame(lane, k):
    """Frame k of a lane's touch animation; frame TOUCH_FRAMES - 1 is the receptor at rest."""
    s = Svg(200, 200)
    c = LANES[lane]
    rot = LANE_ROT[lane]
    if k == TOUCH_FRAMES - 1:
        pts = [(100 + (x - 80), 100 + (y - 80)) for x, y in ARROW]
        s.add(group([
            path(round_poly_path(pts, 14), fill=REST, stroke=OUTLINE, sw=10, opacity=0.85),
            path(round_poly_path([(100 + (x - 80) * 0.8, 100 + (y - 80) * 0.8) for x, y in ARROW], 11),
                 stroke=c, sw=5, opacity=0.9),
        ], transform="rotate(%d 100 100)" % rot))
        return s
    # press (0), flash (1) and fade back (2..4)
    scale = [0.86, 1.08, 1.03, 1.0, 1.0][k]
    fade = [0.0, 0.0, 0.15, 0.45, 0.75][k]
    ring_r = [0, 72, 84, 92, 97][k]
    ring_w = [0, 12, 9, 6, 3][k]
    ring_o = [0, 0.85, 0.6, 0.35, 0.15][k]
    fill = mix(lighten(c, 0.2 if k == 1 else 0.0), REST, fade)
    if ring_r:
        s.add(circle(100, 100, ring_r, stroke=lighten(c, 0.3), sw=ring_w, opacity=ring_o))
    if k in (1, 2):  # sparks thrown off the arrow
        for i in range(8):
            a = math.radians(i * 45 + 22.5)
            r = 70 + 12 * k
            s.add(circle(100 + r * math.cos(a), 100 + r * math.sin(a), 7 - 2 * k, fill=WHITE, opacity=0.9))
    s.add(arrow(s, fill, 100, 100, rot, scale=scale, shine=k < 3))
    if k == 0:
        s.add(group([path(arrow_path(0.86 * 0.55, 100, 104, radius=10), fill=WHITE, opacity=0.75)],
                    transform="rotate(%d 100 100)" % rot))
    return s


BADGES = {
    # judgement: (main colour, second colour)
    "perfect": ("#ffd23f", "#ff7ab6"),
    "good": ("#42d77d", "#b4f56a"),
    "cool": ("#19c3ff", "#8c7bff"),
    "bad": ("#8f86b3", "#5b5480"),
}


def badge(kind):
    s = Svg(360, 120)
    a, b = BADGES[kind]
    g = s.linear(0, 20, 0, 100, [(0, lighten(a, 0.25)), (1, b)])
    if kind == "perfect":
        # a ribbon with swallow-tail ends and a star at each end
        s.add(poly([(4, 40), (44, 40), (44, 96), (4, 96), (22, 68)], fill=darken(b, 0.2), stroke=OUTLINE, sw=6),
              poly([(356, 40), (316, 40), (316, 96), (356, 96), (338, 68)], fill=darken(b, 0.2), stroke=OUTLINE, sw=6),
              rect(30, 22, 300, 76, rx=20, fill=g, stroke=OUTLINE, sw=7),
              rect(44, 30, 272, 14, rx=7, fill=WHITE, opacity=0.45),
              poly(star_points(48, 60, 24, 11), fill=WHITE, stroke=OUTLINE, sw=5),
              poly(star_points(312, 60, 24, 11), fill=WHITE, stroke=OUTLINE, sw=5),
              poly(star_points(180, 14, 12, 5), fill=WHITE, stroke=OUTLINE, sw=3))
    elif kind == "good":
        s.add(rect(30, 24, 300, 72, rx=36, fill=g, stroke=OUTLINE, sw=7),
              rect(50, 32, 260, 12, rx=6, fill=WHITE, opacity=0.45))
        for x, d in ((54, -1), (306, 1)):  # chevrons pointing outwards
            s.add(path("M%d 44 L%d 60 L%d 76" % (x - 6 * d, x + 10 * d, x - 6 * d), stroke=WHITE, sw=8))
    elif kind == "cool":
        s.add(path("M40 24 L320 24 L340 60 L320 96 L40 96 L20 60 Z", fill=g, stroke=OUTLINE, sw=7),
              rect(52, 32, 256, 12, rx=6, fill=WHITE, opacity=0.4),
              poly([(20, 14), (28, 26), (20, 38), (12, 26)], fill=WHITE, stroke=OUTLINE, sw=3),
              poly([(340, 82), (348, 94), (340, 106), (332, 94)], fill=WHITE, stroke=OUTLINE, sw=3))
    else:
        # a dull slab with a chipped, cracked edge
        s.add(path("M36 28 L150 28 L160 38 L172 26 L324 28 L334 60 L326 94 L210 94 L198 84 L186 96 "
                   "L40 94 L28 62 Z", fill=g, stroke=OUTLINE, sw=7),
              path("M160 38 L166 52 L158 62", stroke=OUTLINE, sw=4),
              path("M198 84 L204 72", stroke=OUTLINE, sw=4))
    return s


def build(out):
    for lane in range(4):
        for opp in (False, True):
            suffix = "_op" if opp else ""
            head(lane, opp).save("%s/notes/head_%d%s.svg" % (out, lane, suffix))
            hold_body(lane, opp).save("%s/notes/hold_%d%s.svg" % (out, lane, suffix))
            hold_end(lane, opp).save("%s/notes/hold_end_%d%s.svg" % (out, lane, suffix))
        for k in range(TOUCH_FRAMES):
            touch_frame(lane, k).save("%s/tap/touch_%d_%d.svg" % (out, lane, k))
    tap_line().save("%s/tap/tap_line.svg" % out)
    for kind in BADGES:
        badge(kind).save("%s/judge/%s.svg" % (out, kind))
