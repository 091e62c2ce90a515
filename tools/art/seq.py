"""Pieces of the stage's start, end and lose sequences (animated by clips in content/anim/).

  seq/curtain_left, curtain_right   360 x 960  velvet halves that slide apart at the start
  seq/curtain_top                   900 x 140  the pelmet that stays over the stage
  seq/spotlight                     320 x 640  a light cone, faded in and out
  seq/confetti_0..3                  48 x 28   pieces that fall when a song is won
  seq/dim                           100 x 100  a dark square, stretched over the screen
  seq/heart_left, heart_right       100 x 180  the halves of a heart that breaks on a loss
"""

from svgkit import Svg, OUTLINE, WHITE, rect, path, poly, ellipse, lighten, darken, group, tr
from palette import LANES

VELVET = "#c2185b"


def curtain(side):
    s = Svg(360, 960)
    g = s.linear(0, 0, 360, 0, [(0, darken(VELVET, 0.3)), (0.5, VELVET), (1, darken(VELVET, 0.3))])
    s.add(rect(0, 0, 360, 960, fill=g))
    for i in range(6):  # folds
        x = 30 + i * 60
        s.add(rect(x, 0, 14, 960, fill=lighten(VELVET, 0.2), opacity=0.5),
              rect(x + 26, 0, 10, 960, fill=darken(VELVET, 0.4), opacity=0.5))
    edge = 352 if side == "left" else 0
    s.add(rect(edge, 0, 8, 960, fill="#ffcc33"))
    s.add(rect(0, 900, 360, 60, fill="#ffcc33", opacity=0.85), rect(0, 912, 360, 10, fill=darken("#ffcc33", 0.3)))
    return s


def curtain_top():
    s = Svg(900, 140)
    d = "M0 0 H900 V96 " + " ".join("Q%d 150 %d 96" % (x + 45, x) for x in range(810, -1, -90)) + " Z"
    s.add(path(d, fill=VELVET, stroke=OUTLINE, sw=5),
          rect(0, 0, 900, 26, fill="#ffcc33", stroke=OUTLINE, sw=4))
    for x in range(45, 900, 90):
        s.add(ellipse(x, 130, 10, 8, fill="#ffcc33", stroke=OUTLINE, sw=3))
    return s


def spotlight():
    s = Svg(320, 640)
    g = s.linear(0, 0, 0, 640, [(0, "#fff6c4", 0.7), (1, "#fff6c4", 0.1)])
    s.add(poly([(130, 0), (190, 0), (320, 600), (0, 600)], fill=g), ellipse(160, 600, 160, 36, fill="#fff6c4",
                                                                          opacity=0.35))
    return s


def confetti(k):
    s = Svg(48, 28)
    c = LANES[k]
    if k % 2:
        s.add(rect(4, 4, 40, 20, rx=4, fill=c, stroke=OUTLINE, sw=3))
    else:
        s.add(path("M9 19 Q16 5 24 14 Q32 23 39 9", stroke=OUTLINE, sw=11),
              path("M9 19 Q16 5 24 14 Q32 23 39 9", stroke=c, sw=6))
    return s


def dim():
    s = Svg(100, 100)
    s.add(rect(0, 0, 100, 100, fill="#120c24"))
    return s


def heart_half(side):
    """One half of a heart with a cracked inner edge, in a 100 x 180 box."""
    s = Svg(100, 180)
    if side == "left":
        d = "M96 170 C40 130 4 96 8 56 C12 18 62 6 96 50 L82 80 L98 104 L84 130 Z"
        shine = 34
    else:
        d = "M4 170 C60 130 96 96 92 56 C88 18 38 6 4 50 L18 80 L2 104 L16 130 Z"
        shine = 62
    s.add(path(d, fill="#ff4d6a", stroke=OUTLINE, sw=7), ellipse(shine, 50, 12, 8, fill=WHITE, opacity=0.6))
    return s


def build(out):
    curtain("left").save("%s/seq/curtain_left.svg" % out)
    curtain("right").save("%s/seq/curtain_right.svg" % out)
    curtain_top().save("%s/seq/curtain_top.svg" % out)
    spotlight().save("%s/seq/spotlight.svg" % out)
    for k in range(4):
        confetti(k).save("%s/seq/confetti_%d.svg" % (out, k))
    dim().save("%s/seq/dim.svg" % out)
    heart_half("left").save("%s/seq/heart_left.svg" % out)
    heart_half("right").save("%s/seq/heart_right.svg" % out)
