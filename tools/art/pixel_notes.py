"""The pixel-art set of tiles and receptors used by the chip-tune week's stages (their own tile
templates and tap area). Same sizes as the regular set (see notes.py)."""

from svgkit import Svg, OUTLINE, WHITE, rect, group, lighten, darken, mix
from palette import LANES, LANE_ROT, opponent, REST

ARROW = [
    "....##....",
    "...####...",
    "..######..",
    ".########.",
    "##########",
    "...####...",
    "...####...",
    "...####...",
    "...####...",
]
U = 13  # pixel size: 12 x 12 grid with the outline = 156 px


def cells():
    out = set()
    for y, row in enumerate(ARROW):
        for x, ch in enumerate(row):
            if ch == "#":
                out.add((x + 1, y + 2))
    return out


def pixel_arrow(size, cx, cy, colour, rot, outline_only=False, light=None, scale=1.0):
    filled = cells()
    ring = {(x + dx, y + dy) for x, y in filled for dx in (-1, 0, 1) for dy in (-1, 0, 1)}
    u = U * scale
    x0 = cx - 6 * u
    y0 = cy - 6 * u
    els = []
    for x, y in sorted(ring):
        els.append(rect(x0 + x * u, y0 + y * u, u + 0.5, u + 0.5, fill=OUTLINE))
    light = light or lighten(colour, 0.45)
    for x, y in sorted(filled):
        if outline_only:
            edge = any((x + dx, y + dy) not in filled for dx in (-1, 0, 1) for dy in (-1, 0, 1))
            c = colour if edge else REST
        else:
            c = light if (x == 5 or (y <= 4 and x == 5 - (y - 2) + 1)) else colour
            if y >= 9 and not outline_only:
                c = darken(colour, 0.15)
        els.append(rect(x0 + x * u, y0 + y * u, u + 0.5, u + 0.5, fill=c))
    if not outline_only:
        els.append(rect(x0 + 5 * u, y0 + 3 * u, u, u, fill=WHITE))
    return group(els, transform="rotate(%d %d %d)" % (rot, cx, cy))


def head(lane, opp):
    s = Svg(160, 160)
    c = opponent(LANES[lane]) if opp else LANES[lane]
    s.add(pixel_arrow(160, 80, 82, c, LANE_ROT[lane]))
    return s


def hold_body(lane, opp):
    s = Svg(60, 100)
    c = opponent(LANES[lane]) if opp else LANES[lane]
    cols = [(6, 6, OUTLINE), (12, 6, darken(c, 0.2)), (18, 6, lighten(c, 0.4)), (24, 18, c), (42, 6, darken(c, 0.2)),
            (48, 6, OUTLINE)]
    for x, w, col in cols:
        s.add(rect(x, 0, w, 100, fill=col))
    return s


def hold_end(lane, opp):
    s = Svg(60, 40)
    c = opponent(LANES[lane]) if opp else LANES[lane]
    steps = [(40 - 6, 6, 48), (28, 6, 48), (22, 12, 36), (16, 18, 24)]
    s.add(rect(6, 22, 48, 18, fill=OUTLINE), rect(12, 16, 36, 6, fill=OUTLINE), rect(18, 10, 24, 6, fill=OUTLINE))
    s.add(rect(12, 22, 36, 18, fill=c), rect(18, 16, 24, 6, fill=c), rect(18, 22, 6, 18, fill=lighten(c, 0.4)))
    return s


def tap_line():
    s = Svg(640, 60)
    s.add(rect(0, 18, 640, 24, fill=OUTLINE, opacity=0.5))
    for i in range(32):
        s.add(rect(i * 20, 26, 14, 8, fill=LANES[i // 8]))
    return s


FRAMES = 6


def touch_frame(lane, k):
    s = Svg(200, 200)
    c = LANES[lane]
    rot = LANE_ROT[lane]
    if k == FRAMES - 1:
        s.add(pixel_arrow(200, 100, 100, c, rot, outline_only=True))
        return s
    scale = [0.85, 1.05, 1.0, 1.0, 1.0][k]
    fade = [0.0, 0.0, 0.2, 0.5, 0.8][k]
    ring = [0, 84, 90, 94, 97][k]
    if ring:  # a square burst, pixel style
        w = [0, 10, 8, 6, 4][k]
        o = [0, 0.9, 0.6, 0.35, 0.15][k]
        for side in (0, 1):
            s.add(rect(100 - ring, 100 - ring + side * (2 * ring - w), 2 * ring, w, fill=lighten(c, 0.3), opacity=o))
            s.add(rect(100 - ring + side * (2 * ring - w), 100 - ring, w, 2 * ring, fill=lighten(c, 0.3), opacity=o))
    s.add(pixel_arrow(200, 100, 100, mix(lighten(c, 0.2 if k == 1 else 0), REST, fade), rot, scale=scale))
    return s


def build(out):
    for lane in range(4):
        for opp in (False, True):
            sfx = "_op" if opp else ""
            head(lane, opp).save("%s/notes/pixel/head_%d%s.svg" % (out, lane, sfx))
            hold_body(lane, opp).save("%s/notes/pixel/hold_%d%s.svg" % (out, lane, sfx))
            hold_end(lane, opp).save("%s/notes/pixel/hold_end_%d%s.svg" % (out, lane, sfx))
        for k in range(FRAMES):
            touch_frame(lane, k).save("%s/tap/pixel/touch_%d_%d.svg" % (out, lane, k))
    tap_line().save("%s/tap/pixel/tap_line.svg" % out)
