"""The cast: posed puppets drawn into atlas SVGs, with their sprite sheets and icons.

Every frame is a cell of its character's size (at most 360 x 384, 100 px = 1 world unit) with
the feet at its bottom middle, 20 px above the edge: the sheet's pivot (0.5, 20 / height) puts
the sprite's origin on the feet. Cells are 16 px apart and a pose must not reach its cell's edge
(the content test checks it; `contact_sheet --bounds` prints how much room each pose takes).

Singers have these unique poses, laid out in a 4-column grid:
  idle_0..3     a one-beat bob (down, bottom, up again)
  sing_D        the hit pose of direction D (0 left, 1 down, 2 up, 3 right)
  sing_D_b      the same pose settled a little: the second frame of a sing, the hold wobble
  miss_D        the flinch of direction D (the game also tints it purple)
The third character (on the speaker) has only idle_0..3.

Sheet frames reuse the cells: "sing_0" and "sing_0_b" are cells, and the animation clips list
which frames each state shows (content/anim/<id>.controller.json).
"""

import json
import math
import os
from dataclasses import dataclass, field, replace

from svgkit import (Svg, OUTLINE, WHITE, circle, path, poly, rect, group, lighten, darken, mix, line,
                    ellipse, polyline, star_points, fmt, tr)

CELL_W, CELL_H = 360, 384   # the largest cell; each design trims its own (Singer.cell)
FEET_MARGIN = 20            # px from the feet to the bottom of a cell
FEET_Y = CELL_H - FEET_MARGIN
COLS = 4
GUTTER = 16  # empty pixels around every cell: a pose that spills over shows up in the check

D2R = math.pi / 180


def vec(angle, length):
    """Angle in degrees in the body's frame: 0 points down, 90 to screen right, 180 up."""
    return (math.sin(angle * D2R) * length, math.cos(angle * D2R) * length)


def add(p, q):
    return (p[0] + q[0], p[1] + q[1])


@dataclass
class Pose:
    bob: float = 0          # hips moved down (px)
    shift: float = 0        # hips moved right (px)
    lean: float = 0         # torso rotation (deg, clockwise)
    squash: float = 1       # torso height factor
    head_tilt: float = 0    # deg, clockwise
    head_dy: float = 0
    free: tuple = (-12, -8)   # the screen-left arm: upper and lower angle
    mic: object = "chin"      # the screen-right arm with the microphone: "mouth", "chin" or two angles
    mouth: str = "smile"
    eyes: str = "open"
    look: tuple = (0, 0)
    sweat: bool = False
    notes: bool = False      # little music notes around the head
    speaker_pulse: float = 0  # third character: how far the speaker cones push out (0..1)


@dataclass
class Rig:
    """Proportions and colours of a singer (px)."""
    hip_y: float = 84          # hips above the feet
    torso: float = 70          # hips to shoulders
    shoulder: float = 26       # half the shoulder width
    neck: float = 10
    head_r: float = 46
    upper: float = 34
    lower: float = 32
    arm_w: float = 15
    thigh: float = 44
    shin: float = 44
    leg_w: float = 17
    foot_dx: float = 24
    skin: str = "#ffcf9e"
    shirt: str = "#ff4d6a"
    sleeve: str = None
    pants: str = "#2f5fa8"
    shoe: str = "#fff6e4"
    look_side: float = -1    # which way the eyes turn at rest (-1 left, +1 right)
    mic_colour: str = "#5b5480"


# ---------------------------------------------------------------- shared drawing


def limb(p0, a1, a2, l1, l2, w, c_upper, c_lower, hand=None, hand_r=None):
    e = add(p0, vec(a1, l1))
    h = add(e, vec(a2, l2))
    pts = [p0, e, h]
    els = [polyline(pts, stroke=OUTLINE, sw=w + 9)]
    els.append(polyline([p0, e], stroke=c_upper, sw=w))
    els.append(polyline([e, h], stroke=c_lower, sw=w))
    if c_upper != c_lower:
        els.append(circle(e[0], e[1], w / 2, fill=c_upper))
    if hand:
        els.append(circle(h[0], h[1], hand_r or w * 0.72, fill=hand, stroke=OUTLINE, sw=4.5))
    return els, e, h


def ik(root, target, l1, l2, bend):
    """The middle joint of a two-bone limb reaching from root towards target; `bend` (-1/+1)
    picks the side (+1 bends to screen right for a limb pointing down)."""
    dx, dy = target[0] - root[0], target[1] - root[1]
    d = max(1e-3, min(math.hypot(dx, dy), l1 + l2 - 0.01))
    a = math.atan2(dy, dx)
    cos_k = (l1 * l1 + d * d - l2 * l2) / (2 * l1 * d)
    k = math.acos(max(-1, min(1, cos_k)))
    ang = a - k * bend
    return (root[0] + math.cos(ang) * l1, root[1] + math.sin(ang) * l1)


def angle_of(p, q):
    """The body-frame angle (0 down, 90 right) of the direction p -> q."""
    return math.degrees(math.atan2(q[0] - p[0], q[1] - p[1]))


def leg(hip, foot, l1, l2, w, colour, shoe, bend):
    """Two-bone leg from hip to a fixed foot; the knee bends to the `bend` side (-1/+1)."""
    knee = ik(hip, foot, l1, l2, bend)
    els = [polyline([hip, knee, foot], stroke=OUTLINE, sw=w + 9),
           polyline([hip, knee, foot], stroke=colour, sw=w)]
    fx = foot[0] + bend * 6
    els.append(path("M%s %s Q%s %s %s %s Q%s %s %s %s Z" % (
        fmt(fx - 16), fmt(foot[1] + 2), fmt(fx - 14), fmt(foot[1] - 16), fmt(fx + 2), fmt(foot[1] - 14),
        fmt(fx + 20), fmt(foot[1] - 10), fmt(fx + 18), fmt(foot[1] + 2)), fill=shoe, stroke=OUTLINE, sw=5))
    return els


def eyes(kind, ex, ey, r, look, iris=OUTLINE):
    """Two eyes at (+-ex, ey) around the head centre."""
    els = []
    lx, ly = look
    for side in (-1, 1):
        x = side * ex
        if kind in ("open", "wide"):
            rr = r * (1.2 if kind == "wide" else 1)
            els.append(ellipse(x, ey, rr * 0.8, rr, fill=WHITE, stroke=OUTLINE, sw=3.5))
            els.append(ellipse(x + lx * rr * 0.35, ey + ly * rr * 0.35, rr * 0.45, rr * 0.55, fill=iris))
            els.append(circle(x + lx * rr * 0.35 - rr * 0.15, ey + ly * rr * 0.35 - rr * 0.22, rr * 0.16, fill=WHITE))
        elif kind == "happy":
            els.append(path("M%s %s Q%s %s %s %s" % (fmt(x - r * 0.7), fmt(ey + r * 0.2), fmt(x), fmt(ey - r * 0.9),
                                                      fmt(x + r * 0.7), fmt(ey + r * 0.2)), stroke=OUTLINE, sw=5))
        elif kind == "closed":
            els.append(path("M%s %s Q%s %s %s %s" % (fmt(x - r * 0.7), fmt(ey - r * 0.1), fmt(x), fmt(ey + r * 0.7),
                                                      fmt(x + r * 0.7), fmt(ey - r * 0.1)), stroke=OUTLINE, sw=5))
        elif kind == "wince":
            s = side
            els.append(polyline([(x - s * r * 0.6, ey - r * 0.6), (x + s * r * 0.5, ey), (x - s * r * 0.6, ey + r * 0.6)],
                                stroke=OUTLINE, sw=5))
        elif kind == "x":
            els.append(path("M%s %s L%s %s M%s %s L%s %s" % (
                fmt(x - r * 0.6), fmt(ey - r * 0.6), fmt(x + r * 0.6), fmt(ey + r * 0.6),
                fmt(x + r * 0.6), fmt(ey - r * 0.6), fmt(x - r * 0.6), fmt(ey + r * 0.6)), stroke=OUTLINE, sw=5))
    return els


def mouth(kind, my, w, tongue="#ff6b8b"):
    if kind == "smile":
        return [path("M%s %s Q0 %s %s %s" % (fmt(-w * 0.5), fmt(my), fmt(my + w * 0.5), fmt(w * 0.5), fmt(my)),
                     stroke=OUTLINE, sw=4.5)]
    if kind == "flat":
        return [line(-w * 0.4, my + 2, w * 0.4, my, OUTLINE, 4.5)]
    if kind == "open":
        return [path("M%s %s Q0 %s %s %s Z" % (fmt(-w * 0.5), fmt(my - 2), fmt(my + w * 0.9), fmt(w * 0.5), fmt(my - 2)),
                     fill=OUTLINE, stroke=OUTLINE, sw=3.5),
                ellipse(0, my + w * 0.3, w * 0.22, w * 0.12, fill=tongue)]
    if kind == "wide":
        return [ellipse(0, my + w * 0.25, w * 0.45, w * 0.5, fill=OUTLINE),
                ellipse(0, my + w * 0.5, w * 0.25, w * 0.17, fill=tongue),
                rect(-w * 0.3, my - w * 0.22, w * 0.6, w * 0.14, rx=3, fill=WHITE)]
    if kind == "o":
        return [ellipse(0, my + w * 0.18, w * 0.22, w * 0.3, fill=OUTLINE)]
    if kind == "grim":
        return [rect(-w * 0.45, my - 2, w * 0.9, w * 0.42, rx=6, fill=WHITE, stroke=OUTLINE, sw=4),
                line(-w * 0.45, my + w * 0.19, w * 0.45, my + w * 0.19, OUTLINE, 3),
                line(-w * 0.15, my - 2, -w * 0.15, my + w * 0.4, OUTLINE, 2.5),
                line(w * 0.15, my - 2, w * 0.15, my + w * 0.4, OUTLINE, 2.5)]
    return []


def microphone(hand, angle, colour):
    """A hand mic whose head points along `angle` from the hand."""
    tip = add(hand, vec(angle, 30))
    butt = add(hand, vec(angle, -12))
    return [polyline([butt, tip], stroke=OUTLINE, sw=15), polyline([butt, tip], stroke=colour, sw=8),
            circle(tip[0], tip[1], 11, fill="#e8e4f4", stroke=OUTLINE, sw=4.5),
            circle(tip[0] - 3, tip[1] - 3, 3.5, fill=WHITE)]


def sweat_drop(x, y):
    return [path("M%s %s Q%s %s %s %s Q%s %s %s %s Z" % (
        fmt(x), fmt(y - 14), fmt(x + 10), fmt(y), fmt(x), fmt(y + 6), fmt(x - 10), fmt(y), fmt(x), fmt(y - 14)),
        fill="#7fd3ff", stroke=OUTLINE, sw=3.5)]


def music_notes(x, y, colour):
    return [group([path("M0 0 V-20 L12 -24 V-6", stroke=OUTLINE, sw=8),
                   path("M0 0 V-20 L12 -24 V-6", stroke=colour, sw=4),
                   ellipse(-4, 0, 6, 5, fill=colour, stroke=OUTLINE, sw=3),
                   ellipse(8, -6, 6, 5, fill=colour, stroke=OUTLINE, sw=3)], transform=tr(x, y, 12))]


# ---------------------------------------------------------------- a singer


class Singer:
    id = "singer"
    rig = Rig()
    cell = (CELL_W, CELL_H)  # trimmed to the design's widest and tallest pose, keeping a margin

    # hooks each design fills in; coordinates are around the head centre / the hips
    def head_back(self, p):
        return []

    def head_shape(self, p):
        r = self.rig.head_r
        return [circle(0, 0, r, fill=self.rig.skin, stroke=OUTLINE, sw=6)]

    def face(self, p):
        r = self.rig.head_r
        look = p.look if p.look != (0, 0) else (self.rig.look_side, 0)
        els = eyes(p.eyes, r * 0.38, -r * 0.05, r * 0.22, look)
        els += mouth(p.mouth, r * 0.42, r * 0.5)
        # cheeks
        els.append(ellipse(-r * 0.62, r * 0.3, r * 0.14, r * 0.08, fill="#ff8aa8", opacity=0.6))
        els.append(ellipse(r * 0.62, r * 0.3, r * 0.14, r * 0.08, fill="#ff8aa8", opacity=0.6))
        return els

    def head_front(self, p):
        return []

    def torso_shape(self, p):
        g = self.rig
        sh = g.torso
        return [path("M%s 0 L%s %s Q0 %s %s %s L%s 0 Q0 10 %s 0 Z" % (
            fmt(-g.shoulder + 4), fmt(-g.shoulder - 2), fmt(-sh), fmt(-sh - 10), fmt(g.shoulder + 2), fmt(-sh),
            fmt(g.shoulder - 4), fmt(-g.shoulder + 4)), fill=g.shirt, stroke=OUTLINE, sw=6)]

    def back_parts(self, p):
        """Drawn behind everything (tails, capes), around the hips."""
        return []

    def accessories(self, p):
        """Drawn over the torso (belts, badges), around the hips."""
        return []

    def head(self, p):
        return self.head_back(p) + self.head_shape(p) + self.face(p) + self.head_front(p)

    def draw(self, p):
        g = self.rig
        hip = (p.shift, -g.hip_y + p.bob)
        els = [ellipse(0, 0, 70, 12, fill=OUTLINE, opacity=0.22)]
        els += [group(self.back_parts(p), transform=tr(hip[0], hip[1], p.lean))]
        els += self.legs(p, hip)
        sh = g.torso * p.squash
        body = []
        body += [group(self.torso_shape(p), transform=tr(0, 0, 0, 1, p.squash))]
        body += [group(self.accessories(p), transform=tr(0, 0, 0, 1, p.squash))]
        sleeve = g.sleeve or g.shirt
        free, _, free_hand = limb((-g.shoulder + 2, -sh + 6), p.free[0], p.free[1], g.upper, g.lower, g.arm_w,
                                  sleeve, g.skin, hand=g.skin)
        raised = abs(p.free[0]) > 120  # an arm thrown up is drawn over the head
        if not raised:
            body += free
        head_y = -sh - g.neck - g.head_r * 0.8 + p.head_dy
        body += [group(self.head(p), transform=tr(0, head_y, p.head_tilt))]
        if raised:
            body += free
        shoulder = (g.shoulder - 2, -sh + 6)
        if isinstance(p.mic, str):
            # the mic's head held beside the mouth ("mouth") or under the chin ("chin")
            r = g.head_r
            tip = (r * 0.86, head_y + r * 0.55) if p.mic == "mouth" else (r * 0.8, head_y + r * 1.05)
            mic_angle = -168
            hand = add(tip, vec(mic_angle, -30))
            elbow = ik(shoulder, hand, g.upper, g.lower, -1)
            mic_arm = (angle_of(shoulder, elbow), angle_of(elbow, hand))
        else:
            mic_arm = p.mic
            mic_angle = p.mic[1]
        mic_els, _, mic_hand = limb(shoulder, mic_arm[0], mic_arm[1], g.upper, g.lower, g.arm_w, sleeve, g.skin)
        body += mic_els
        body += microphone(mic_hand, mic_angle, g.mic_colour)
        body += [circle(mic_hand[0], mic_hand[1], g.arm_w * 0.75, fill=g.skin, stroke=OUTLINE, sw=4.5)]
        if p.sweat:
            body += sweat_drop(g.head_r * 0.9, head_y - g.head_r * 0.6)
        if p.notes:
            body += music_notes(-g.head_r - 26, head_y - g.head_r * 0.4, "#ffcc33")
        els += [group(body, transform=tr(hip[0], hip[1], p.lean))]
        return els

    def legs(self, p, hip):
        g = self.rig
        els = []
        for side in (-1, 1):
            els += leg((hip[0] + side * 10, hip[1]), (side * g.foot_dx, 0), g.thigh, g.shin, g.leg_w, g.pants,
                       g.shoe, side)
        return els

    # ---- poses

    def poses(self):
        """Every unique cell of this singer, by frame name, in atlas order."""
        out = {}
        base = Pose()
        bobs = [(0, 1.0, 0, -12, -8), (7, 0.98, 3, -16, -4), (12, 0.96, 5, -20, 0), (5, 0.99, 2, -14, -6)]
        for i, (b, sq, tilt, a1, a2) in enumerate(bobs):
            out["idle_%d" % i] = replace(base, bob=b, squash=sq, head_tilt=tilt, free=(a1, a2), mic="chin")
        sing = {
            0: Pose(lean=-8, shift=-6, free=(-118, -138), mic="mouth", head_tilt=-12, mouth="open",
                    look=(-1, 0), bob=6),
            1: Pose(bob=26, squash=0.9, free=(-38, -18), mic="mouth", head_tilt=0, head_dy=6, mouth="o",
                    look=(0, 1), eyes="open"),
            2: Pose(bob=-6, squash=1.05, free=(-125, -165), mic="mouth", head_tilt=-6, mouth="wide",
                    look=(0, -1)),
            3: Pose(lean=8, shift=6, free=(-24, 24), mic=(50, 125), head_tilt=12, mouth="open", look=(1, 0),
                    bob=6),
        }
        for d in range(4):
            a = sing[d]
            out["sing_%d" % d] = a
            out["sing_%d_b" % d] = replace(a, bob=a.bob + 4, squash=a.squash * 0.985,
                                           mouth={"open": "o", "o": "open", "wide": "open"}.get(a.mouth, a.mouth),
                                           free=(a.free[0] + 4, a.free[1] + 4), notes=True)
        miss = {
            0: Pose(lean=7, shift=6, bob=10, free=(-62, -30), mic=(8, -12), head_tilt=14, eyes="wince",
                    mouth="grim", sweat=True),
            1: Pose(bob=18, squash=0.93, free=(-150, 100), mic=(10, -8), head_tilt=8, head_dy=8, eyes="wince",
                    mouth="grim", sweat=True),
            2: Pose(bob=4, lean=-4, free=(-132, -160), mic=(128, 160), head_tilt=-6, eyes="wince", mouth="o",
                    sweat=True),
            3: Pose(lean=-7, shift=-6, bob=10, free=(-18, -40), mic=(62, 30), head_tilt=-14, eyes="wince",
                    mouth="grim", sweat=True),
        }
        for d in range(4):
            out["miss_%d" % d] = miss[d]
        return out

    def icon_pose(self, defeated):
        if defeated:
            return Pose(eyes="wince", mouth="grim", sweat=True, head_tilt=-8)
        return Pose(eyes="open", mouth="smile")


# ---------------------------------------------------------------- the cast


class Bim(Singer):
    """The player: a small singer with a big swoop of teal hair and a backwards cap."""
    id = "bim"
    cell = (276, 336)
    rig = Rig(hip_y=80, torso=66, shoulder=25, head_r=48, thigh=41, shin=41, skin="#ffcf9e", shirt="#ff4d6a", sleeve="#ff4d6a",
              pants="#2f5fa8", shoe="#fff6e4", look_side=-1)
    hair = "#19c3ff"

    def head_back(self, p):
        r = self.rig.head_r
        h = self.hair
        return [path("M%s %s Q%s %s %s %s L%s %s Q%s %s %s %s L%s %s Q%s %s %s %s Z" % (
            fmt(-r * 1.05), fmt(r * 0.1), fmt(-r * 1.3), fmt(-r * 1.2), fmt(-r * 0.2), fmt(-r * 1.45),
            fmt(r * 0.3), fmt(-r * 1.75), fmt(r * 0.6), fmt(-r * 1.3), fmt(r * 1.25), fmt(-r * 1.35),
            fmt(r * 1.0), fmt(-r * 0.6), fmt(r * 1.35), fmt(-r * 0.1), fmt(r * 1.05), fmt(r * 0.1)),
            fill=h, stroke=OUTLINE, sw=6)]

    def head_front(self, p):
        r = self.rig.head_r
        return [
            # cap, worn backwards: dome with the peak sticking out on the right
            path("M%s %s A%s %s 0 0 1 %s %s Z" % (fmt(-r * 0.95), fmt(-r * 0.35), fmt(r * 0.95), fmt(r * 0.8),
                                                  fmt(r * 0.95), fmt(-r * 0.35)), fill="#ffcc33", stroke=OUTLINE, sw=6),
            path("M%s %s Q%s %s %s %s L%s %s Z" % (fmt(r * 0.7), fmt(-r * 0.5), fmt(r * 1.5), fmt(-r * 0.55),
                                                   fmt(r * 1.55), fmt(-r * 0.3), fmt(r * 0.9), fmt(-r * 0.3)),
                 fill="#ff8a1f", stroke=OUTLINE, sw=5),
            rect(-r * 0.95, -r * 0.42, r * 1.9, r * 0.14, rx=3, fill="#ff8a1f"),
            circle(0, -r * 1.14, 5, fill="#ff8a1f", stroke=OUTLINE, sw=3),
            # fringe under the cap
            path("M%s %s L%s %s L%s %s L%s %s L%s %s Z" % (fmt(-r * 0.9), fmt(-r * 0.3), fmt(-r * 0.55), fmt(-r * 0.02),
                                                           fmt(-r * 0.35), fmt(-r * 0.3), fmt(-r * 0.1), fmt(-r * 0.05),
                                                           fmt(r * 0.05), fmt(-r * 0.3)),
                 fill=self.hair, stroke=OUTLINE, sw=4),
        ]

    def accessories(self, p):
        g = self.rig
        return [path("M-10 %s L0 %s L10 %s" % (fmt(-g.torso + 4), fmt(-g.torso + 18), fmt(-g.torso + 4)),
                     stroke=WHITE, sw=4),
                rect(-g.shoulder + 4, -12, 2 * g.shoulder - 8, 10, rx=4, fill=darken(g.shirt, 0.25)),
                poly(star_points(0, -g.torso * 0.5, 11, 5), fill="#ffcc33", stroke=OUTLINE, sw=3)]


class Papa(Singer):
    """Weeks 1-2: the big neighbourhood rocker with a moustache and dark glasses."""
    id = "papa"
    rig = Rig(hip_y=118, torso=96, shoulder=44, neck=8, head_r=42, upper=44, lower=40, arm_w=20, thigh=60,
              shin=60, foot_dx=30, skin="#e8a67a", shirt="#2a2150", sleeve="#e8a67a",
              pants="#5b5480", shoe="#1b1530", look_side=1, mic_colour="#ffcc33", leg_w=26)

    def torso_shape(self, p):
        g = self.rig
        sh = g.torso
        return [
            # a barrel chest in a vest over a vivid shirt
            path("M-34 0 Q-56 %s %s %s Q0 %s %s %s Q56 %s 34 0 Q0 14 -34 0 Z" % (
                fmt(-sh * 0.5), fmt(-g.shoulder), fmt(-sh), fmt(-sh - 14), fmt(g.shoulder), fmt(-sh),
                fmt(-sh * 0.5)), fill="#ff8a1f", stroke=OUTLINE, sw=6),
            path("M-34 0 Q-56 %s %s %s L-10 %s L-6 0 Q-20 6 -34 0 Z" % (
                fmt(-sh * 0.5), fmt(-g.shoulder), fmt(-sh), fmt(-sh + 4)), fill=g.shirt, stroke=OUTLINE, sw=5),
            path("M34 0 Q56 %s %s %s L10 %s L6 0 Q20 6 34 0 Z" % (
                fmt(-sh * 0.5), fmt(g.shoulder), fmt(-sh), fmt(-sh + 4)), fill=g.shirt, stroke=OUTLINE, sw=5),
            rect(-32, -16, 64, 14, rx=5, fill="#1b1530"),
            rect(-9, -17, 18, 16, rx=3, fill="#ffcc33", stroke=OUTLINE, sw=3),
        ]

    def head_back(self, p):
        r = self.rig.head_r
        return [path("M%s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Z" % (
            fmt(-r * 0.95), fmt(-r * 0.2), fmt(-r * 1.1), fmt(-r * 1.2), fmt(-r * 0.1), fmt(-r * 1.25),
            fmt(r * 1.6), fmt(-r * 1.9), fmt(r * 1.25), fmt(-r * 0.9), fmt(r * 1.1), fmt(-r * 0.4), fmt(r * 0.95),
            fmt(-r * 0.2)), fill="#1b1530", stroke=OUTLINE, sw=6)]

    def head_shape(self, p):
        r = self.rig.head_r
        g = self.rig
        return [ellipse(-r * 0.98, r * 0.05, r * 0.18, r * 0.26, fill=g.skin, stroke=OUTLINE, sw=5),
                ellipse(r * 0.98, r * 0.05, r * 0.18, r * 0.26, fill=g.skin, stroke=OUTLINE, sw=5),
                path("M%s %s Q%s %s 0 %s Q%s %s %s %s Q%s %s 0 %s Q%s %s %s %s Z" % (
                    fmt(-r), fmt(0), fmt(-r), fmt(r * 1.15), fmt(r * 1.15), fmt(r), fmt(r * 1.15), fmt(r), fmt(0),
                    fmt(r), fmt(-r * 1.15), fmt(-r * 1.15), fmt(-r), fmt(-r * 1.15), fmt(-r), fmt(0)),
                     fill=g.skin, stroke=OUTLINE, sw=6)]

    def face(self, p):
        r = self.rig.head_r
        els = []
        if p.eyes in ("open", "wide"):
            # dark glasses, with a glint that follows the look
            for side in (-1, 1):
                els.append(rect(side * r * 0.42 - r * 0.34, -r * 0.3, r * 0.68, r * 0.42, rx=8, fill="#1b1530",
                                stroke=OUTLINE, sw=4))
                els.append(rect(side * r * 0.42 - r * 0.22, -r * 0.24, r * 0.18, r * 0.08, rx=2, fill=WHITE,
                                opacity=0.8))
            els.append(line(-r * 0.1, -r * 0.14, r * 0.1, -r * 0.14, OUTLINE, 4))
        else:
            # glasses pushed down the nose: the eyes show
            els += eyes(p.eyes, r * 0.42, -r * 0.22, r * 0.2, (0, 0))
            for side in (-1, 1):
                els.append(rect(side * r * 0.42 - r * 0.3, r * 0.0, r * 0.6, r * 0.24, rx=6, fill="#1b1530",
                                stroke=OUTLINE, sw=3))
        els += mouth(p.mouth, r * 0.62, r * 0.46)
        # moustache
        els.append(path("M0 %s Q%s %s %s %s Q%s %s 0 %s Q%s %s %s %s Q%s %s 0 %s Z" % (
            fmt(r * 0.36), fmt(-r * 0.3), fmt(r * 0.2), fmt(-r * 0.72), fmt(r * 0.62), fmt(-r * 0.3), fmt(r * 0.5),
            fmt(r * 0.52), fmt(r * 0.3), fmt(r * 0.5), fmt(r * 0.72), fmt(r * 0.62), fmt(r * 0.3), fmt(r * 0.2),
            fmt(r * 0.36)), fill="#1b1530", stroke=OUTLINE, sw=3))
        return els


class Meo(Singer):
    """Weeks 3-4: a tall tabby cat in a hoodie with big headphones; her tail swings behind."""
    id = "meo"
    cell = (304, 348)
    rig = Rig(hip_y=98, torso=80, shoulder=30, neck=6, head_r=50, upper=38, lower=36, arm_w=16, thigh=52,
              shin=52, leg_w=18, foot_dx=26, skin="#ffb35c", shirt="#8c7bff", sleeve="#8c7bff",
              pants="#2a2150", shoe="#ff4d6a", look_side=1, mic_colour="#19c3ff")
    fur = "#ffb35c"
    stripe = "#d9782e"

    def back_parts(self, p):
        sway = (p.bob - 6) * 2.5 + p.lean * 1.5
        return [path("M-8 -8 Q-70 %s %s %s" % (fmt(-10 - sway * 0.5), fmt(-60 - sway), fmt(-80 - sway * 0.3)),
                     stroke=OUTLINE, sw=26),
                path("M-8 -8 Q-70 %s %s %s" % (fmt(-10 - sway * 0.5), fmt(-60 - sway), fmt(-80 - sway * 0.3)),
                     stroke=self.fur, sw=15),
                circle(-60 - sway, -80 - sway * 0.3, 9, fill=self.stripe)]

    def head_back(self, p):
        r = self.rig.head_r
        els = []
        for side in (-1, 1):
            els.append(poly([(side * r * 0.95, -r * 0.2), (side * r * 0.85, -r * 1.45), (side * r * 0.2, -r * 0.82)],
                            fill=self.fur, stroke=OUTLINE, sw=6))
            els.append(poly([(side * r * 0.78, -r * 0.45), (side * r * 0.78, -r * 1.15), (side * r * 0.4, -r * 0.8)],
                            fill="#ff9ab8"))
        return els

    def head_shape(self, p):
        r = self.rig.head_r
        return [ellipse(0, 0, r * 1.08, r * 0.95, fill=self.fur, stroke=OUTLINE, sw=6),
                path("M%s %s L%s %s L%s %s" % (fmt(-r * 0.15), fmt(-r * 0.92), fmt(0), fmt(-r * 0.6), fmt(r * 0.15),
                                               fmt(-r * 0.92)), stroke=self.stripe, sw=6),
                line(-r * 0.45, -r * 0.85, -r * 0.38, -r * 0.6, self.stripe, 6),
                line(r * 0.45, -r * 0.85, r * 0.38, -r * 0.6, self.stripe, 6),
                ellipse(0, r * 0.45, r * 0.55, r * 0.38, fill="#fff0dc")]

    def face(self, p):
        r = self.rig.head_r
        look = p.look if p.look != (0, 0) else (self.rig.look_side, 0)
        els = eyes(p.eyes, r * 0.42, -r * 0.1, r * 0.24, look, iris="#2e8b57")
        els.append(poly([(-r * 0.1, r * 0.22), (r * 0.1, r * 0.22), (0, r * 0.34)], fill="#ff6b8b", stroke=OUTLINE,
                        sw=3))
        els += mouth(p.mouth, r * 0.45, r * 0.42)
        for side in (-1, 1):  # whiskers
            for k in (-1, 1):
                els.append(line(side * r * 0.55, r * 0.35 + k * 5, side * r * 1.2, r * 0.28 + k * 12, OUTLINE, 2.5))
        return els

    def head_front(self, p):
        r = self.rig.head_r
        return [path("M%s %s A%s %s 0 0 1 %s %s" % (fmt(-r * 1.02), fmt(0), fmt(r * 1.02), fmt(r * 1.0), fmt(r * 1.02),
                                                   fmt(0)), stroke=OUTLINE, sw=16),
                path("M%s %s A%s %s 0 0 1 %s %s" % (fmt(-r * 1.02), fmt(0), fmt(r * 1.02), fmt(r * 1.0), fmt(r * 1.02),
                                                   fmt(0)), stroke="#2a2150", sw=8),
                rect(-r * 1.22, -r * 0.22, r * 0.34, r * 0.56, rx=10, fill="#19c3ff", stroke=OUTLINE, sw=5),
                rect(r * 0.88, -r * 0.22, r * 0.34, r * 0.56, rx=10, fill="#19c3ff", stroke=OUTLINE, sw=5)]

    def accessories(self, p):
        g = self.rig
        return [path("M-16 %s Q0 %s 16 %s" % (fmt(-g.torso + 2), fmt(-g.torso + 26), fmt(-g.torso + 2)),
                     stroke=OUTLINE, sw=4),
                rect(-20, -34, 40, 18, rx=6, fill=darken(g.shirt, 0.2), stroke=OUTLINE, sw=3),
                line(-6, -g.torso + 14, -8, -g.torso + 34, WHITE, 3),
                line(6, -g.torso + 14, 8, -g.torso + 34, WHITE, 3)]


class Robo(Singer):
    """Weeks 5-6: a boxy scrap-metal robot with a screen for a face and a spring antenna."""
    id = "robo"
    cell = (324, 370)
    rig = Rig(hip_y=100, torso=84, shoulder=40, neck=14, head_r=44, upper=38, lower=38, arm_w=16, thigh=50,
              shin=50, leg_w=16, foot_dx=30, skin="#b8c4d6", shirt="#8fa3bf", sleeve="#6c7f9c",
              pants="#6c7f9c", shoe="#3d4a63", look_side=1, mic_colour="#ff4d6a")

    def torso_shape(self, p):
        g = self.rig
        sh = g.torso
        return [rect(-g.shoulder, -sh, 2 * g.shoulder, sh, rx=14, fill=g.shirt, stroke=OUTLINE, sw=6),
                rect(-g.shoulder + 12, -sh + 14, 2 * g.shoulder - 24, sh * 0.5, rx=8, fill="#3d4a63", stroke=OUTLINE,
                     sw=4),
                circle(-12, -sh + 14 + sh * 0.25, 7, fill="#ff4d6a"),
                circle(8, -sh + 14 + sh * 0.25, 5, fill="#ffcc33"),
                circle(24, -sh + 14 + sh * 0.25, 4, fill="#42d77d"),
                circle(-g.shoulder + 8, -10, 3.5, fill=OUTLINE), circle(g.shoulder - 8, -10, 3.5, fill=OUTLINE),
                circle(-g.shoulder + 8, -sh + 8, 3.5, fill=OUTLINE), circle(g.shoulder - 8, -sh + 8, 3.5, fill=OUTLINE)]

    def head_back(self, p):
        r = self.rig.head_r
        wob = (p.bob - 6) * 1.5
        return [polyline([(0, -r), (-6, -r - 10), (6, -r - 18), (-6, -r - 26), (wob * 0.3, -r - 34)],
                         stroke=OUTLINE, sw=6, join="round"),
                circle(wob * 0.3, -r - 40, 9, fill="#ff4d6a", stroke=OUTLINE, sw=4),
                rect(-r * 1.2, -r * 0.3, r * 0.3, r * 0.6, rx=5, fill="#6c7f9c", stroke=OUTLINE, sw=5),
                rect(r * 0.9, -r * 0.3, r * 0.3, r * 0.6, rx=5, fill="#6c7f9c", stroke=OUTLINE, sw=5)]

    def head_shape(self, p):
        r = self.rig.head_r
        return [rect(-r, -r * 0.9, 2 * r, r * 1.8, rx=16, fill=self.rig.skin, stroke=OUTLINE, sw=6),
                rect(-r * 0.8, -r * 0.68, r * 1.6, r * 1.3, rx=10, fill="#14202e", stroke=OUTLINE, sw=4)]

    def face(self, p):
        """LED eyes and mouth on the screen."""
        r = self.rig.head_r
        led = "#5ef0ff"
        look = p.look if p.look != (0, 0) else (self.rig.look_side, 0)
        lx, ly = look[0] * 5, look[1] * 4
        els = []
        for side in (-1, 1):
            x = side * r * 0.38 + lx
            y = -r * 0.22 + ly
            if p.eyes in ("open", "wide"):
                s = 1.25 if p.eyes == "wide" else 1
                els.append(rect(x - 8 * s, y - 10 * s, 16 * s, 20 * s, rx=4, fill=led))
            elif p.eyes == "wince":
                els.append(polyline([(x - side * 9, y - 9), (x + side * 7, y), (x - side * 9, y + 9)], stroke="#ff4d6a",
                                    sw=5))
            elif p.eyes == "x":
                els.append(path("M%s %s l14 14 m0 -14 l-14 14" % (fmt(x - 7), fmt(y - 7)), stroke="#ff4d6a", sw=5))
            else:
                els.append(rect(x - 9, y - 2, 18, 5, rx=2, fill=led))
        my = r * 0.3
        m = p.mouth
        if m in ("open", "wide", "o"):
            h = {"open": 12, "wide": 18, "o": 10}[m]
            w = {"open": 30, "wide": 36, "o": 14}[m]
            els.append(rect(-w / 2, my - h / 2, w, h, rx=4, stroke=led, sw=4))
            els.append(line(-w / 2 + 6, my, w / 2 - 6, my, led, 3))
        elif m == "grim":
            els.append(polyline([(-18, my + 4), (-9, my - 4), (0, my + 4), (9, my - 4), (18, my + 4)], stroke="#ff4d6a",
                                sw=4))
        else:
            els.append(path("M-16 %s Q0 %s 16 %s" % (fmt(my - 2), fmt(my + 10), fmt(my - 2)), stroke=led, sw=4))
        els.append(rect(-r * 0.7, -r * 0.6, r * 0.5, r * 0.12, rx=3, fill=WHITE, opacity=0.18))
        return els

    def legs(self, p, hip):
        g = self.rig
        els = []
        for side in (-1, 1):
            els += leg((hip[0] + side * 16, hip[1]), (side * g.foot_dx, 0), g.thigh, g.shin, g.leg_w, g.pants,
                       g.shoe, side)
        return els


class Sao(Singer):
    """Week 7: a star-crowned space diva in a cape the colour of the night sky."""
    id = "sao"
    cell = (320, 376)
    rig = Rig(hip_y=122, torso=92, shoulder=30, neck=12, head_r=40, upper=42, lower=40, arm_w=14, thigh=62,
              shin=62, leg_w=16, foot_dx=22, skin="#c9b8ff", shirt="#19f0ff", sleeve="#6a2bd8",
              pants="#6a2bd8", shoe="#ffcc33", look_side=1, mic_colour="#ffcc33")

    def back_parts(self, p):
        g = self.rig
        flutter = (p.bob - 6) * 1.6
        d = "M-26 %s Q-90 %s %s 40 L%s 54 Q0 70 %s 54 L%s 40 Q90 %s 26 %s Z" % (
            fmt(-g.torso + 6), fmt(-g.torso * 0.4), fmt(-78 - flutter), fmt(-40 - flutter * 0.5),
            fmt(40 + flutter * 0.5), fmt(78 + flutter), fmt(-g.torso * 0.4), fmt(-g.torso + 6))
        els = [path(d, fill="#1b1454", stroke=OUTLINE, sw=6)]
        for x, y, r in ((-50, -20, 4), (-34, 20, 3), (44, -6, 4), (30, 34, 3), (-62, 30, 2.5), (58, 26, 2.5)):
            els.append(circle(x, y, r, fill="#fff27a"))
        return els

    def torso_shape(self, p):
        g = self.rig
        sh = g.torso
        return [path("M-20 0 L%s %s Q0 %s %s %s L20 0 Q0 8 -20 0 Z" % (
            fmt(-g.shoulder), fmt(-sh), fmt(-sh - 8), fmt(g.shoulder), fmt(-sh)), fill="#2a2150", stroke=OUTLINE, sw=6),
            path("M-14 %s L0 %s L14 %s L0 -10 Z" % (fmt(-sh + 6), fmt(-sh * 0.6), fmt(-sh + 6)), fill=g.shirt,
                 stroke=OUTLINE, sw=4),
            poly(star_points(0, -sh * 0.55, 12, 5), fill="#ffcc33", stroke=OUTLINE, sw=3)]

    def head_back(self, p):
        r = self.rig.head_r
        wave = (p.bob - 6) * 1.2
        return [path("M%s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Z" % (
            fmt(-r * 1.0), fmt(-r * 0.3), fmt(-r * 1.6), fmt(r * 0.6 + wave), fmt(-r * 1.2), fmt(r * 1.6 + wave),
            fmt(-r * 0.6), fmt(r * 0.7), fmt(0), fmt(r * 0.4), fmt(r * 0.6), fmt(r * 0.7), fmt(r * 1.2),
            fmt(r * 1.6 + wave), fmt(r * 1.6), fmt(r * 0.6 + wave), fmt(r * 1.0), fmt(-r * 0.3)),
            fill="#ff6bd6", stroke=OUTLINE, sw=6)]

    def head_front(self, p):
        r = self.rig.head_r
        els = [path("M%s %s Q0 %s %s %s Q%s %s 0 %s Q%s %s %s %s Z" % (
            fmt(-r * 1.02), fmt(-r * 0.1), fmt(-r * 1.5), fmt(r * 1.02), fmt(-r * 0.1), fmt(r * 0.6), fmt(-r * 0.7),
            fmt(-r * 0.5), fmt(-r * 0.6), fmt(-r * 0.7), fmt(-r * 1.02), fmt(-r * 0.1)), fill="#ff6bd6", stroke=OUTLINE,
            sw=5)]
        # the crown: three stars
        for x, y, s in ((-r * 0.55, -r * 1.15, 0.7), (0, -r * 1.45, 1.0), (r * 0.55, -r * 1.15, 0.7)):
            els.append(poly(star_points(x, y, 16 * s, 7 * s), fill="#ffcc33", stroke=OUTLINE, sw=4))
        return els

    def face(self, p):
        els = Singer.face(self, p)
        r = self.rig.head_r
        els.append(poly(star_points(r * 0.62, r * 0.05, 7, 3), fill="#fff27a", stroke=OUTLINE, sw=2))
        return els


class Na(Singer):
    """The third character: sits on a big speaker and bobs to the beat. Idle only."""
    id = "na"
    cell = (256, 348)
    rig = Rig(hip_y=150, torso=64, shoulder=24, neck=8, head_r=44, upper=32, lower=30, arm_w=14, thigh=36,
              shin=40, leg_w=15, skin="#ffd9b8", shirt="#42d77d", sleeve="#42d77d", pants="#42d77d",
              shoe="#ff4d6a", look_side=0)
    hair = "#7a3b2e"

    def speaker(self, p):
        k = 1 + 0.14 * p.speaker_pulse
        els = [rect(-86, -140, 172, 140, rx=14, fill="#2a2150", stroke=OUTLINE, sw=6),
               rect(-74, -128, 148, 116, rx=8, fill="#1b1530")]
        for cx in (-38, 38):
            els.append(group([circle(0, 0, 30, fill="#3d3170", stroke=OUTLINE, sw=5),
                              circle(0, 0, 19, fill="#5b5480", stroke=OUTLINE, sw=4),
                              circle(0, 0, 8, fill="#ffcc33", stroke=OUTLINE, sw=3)],
                             transform=tr(cx, -78, 0, k)))
        els.append(rect(-60, -128, 120, 12, rx=4, fill="#3d3170"))
        for i, c in enumerate(("#ff3d9a", "#19c3ff", "#7ee23a", "#ffb319")):
            els.append(circle(-27 + i * 18, -30, 5, fill=c if p.speaker_pulse > 0.5 or i % 2 == 0 else "#3d3170"))
        if p.speaker_pulse > 0.5:  # the beat thumps out of both sides
            for side in (-1, 1):
                for r, o in ((18, 0.9), (30, 0.5)):
                    els.append(path("M%s %s Q%s %s %s %s" % (
                        fmt(side * (92 + r * 0.3)), fmt(-110), fmt(side * (100 + r)), fmt(-78), fmt(side * (92 + r * 0.3)),
                        fmt(-46)), stroke="#ffcc33", sw=5, opacity=o))
        return els

    def head_back(self, p):
        r = self.rig.head_r
        return [circle(-r * 0.95, -r * 0.75, r * 0.42, fill=self.hair, stroke=OUTLINE, sw=5),
                circle(r * 0.95, -r * 0.75, r * 0.42, fill=self.hair, stroke=OUTLINE, sw=5),
                ellipse(0, -r * 0.1, r * 1.08, r * 1.05, fill=self.hair, stroke=OUTLINE, sw=6)]

    def head_front(self, p):
        r = self.rig.head_r
        return [path("M%s %s Q%s %s 0 %s Q%s %s %s %s Q0 %s %s %s Z" % (
            fmt(-r * 1.0), fmt(-r * 0.05), fmt(-r * 0.9), fmt(-r * 1.1), fmt(-r * 1.02), fmt(r * 0.9), fmt(-r * 1.1),
            fmt(r * 1.0), fmt(-r * 0.05), fmt(-r * 0.55), fmt(-r * 1.0), fmt(-r * 0.05)), fill=self.hair,
            stroke=OUTLINE, sw=5),
            circle(r * 0.8, -r * 0.8, 8, fill="#ff4d6a", stroke=OUTLINE, sw=3),
            circle(-r * 0.8, -r * 0.8, 8, fill="#ff4d6a", stroke=OUTLINE, sw=3)]

    def torso_shape(self, p):
        g = self.rig
        sh = g.torso
        return [path("M-34 4 L%s %s Q0 %s %s %s L34 4 Q0 14 -34 4 Z" % (
            fmt(-g.shoulder), fmt(-sh), fmt(-sh - 8), fmt(g.shoulder), fmt(-sh)), fill=g.shirt, stroke=OUTLINE, sw=6),
            path("M-10 %s L0 %s L10 %s" % (fmt(-sh + 2), fmt(-sh + 14), fmt(-sh + 2)), stroke=WHITE, sw=4),
            circle(0, -sh * 0.45, 4, fill=WHITE), circle(0, -sh * 0.25, 4, fill=WHITE)]

    def draw(self, p):
        g = self.rig
        els = [ellipse(0, 0, 96, 12, fill=OUTLINE, opacity=0.22)]
        els += self.speaker(p)
        hip = (0, -g.hip_y + p.bob)
        sh = g.torso * p.squash
        # legs dangle over the speaker's front, swinging with the beat
        swing = p.bob * 1.2
        for side in (-1, 1):
            knee = (side * 18, hip[1] + 6)
            foot = (side * 22 + side * swing * 0.3, hip[1] + 6 + g.shin)
            els += [polyline([(side * 12, hip[1]), knee, foot], stroke=OUTLINE, sw=g.leg_w + 9),
                    polyline([(side * 12, hip[1]), knee], stroke=g.shirt, sw=g.leg_w + 4),
                    polyline([knee, foot], stroke=g.skin, sw=g.leg_w)]
            els.append(ellipse(foot[0] + side * 4, foot[1] + 4, 13, 8, fill=g.shoe, stroke=OUTLINE, sw=4))
        body = [group(self.torso_shape(p), transform=tr(0, 0, 0, 1, p.squash))]
        # hands rest on the speaker's top edge, elbows out
        for side in (-1, 1):
            sh_pt = (side * (g.shoulder - 2), -sh + 6)
            hand = (side * 44, 12 - p.bob)  # in body coords: just above the speaker's edge
            elbow = (side * 40, (sh_pt[1] + hand[1]) / 2)
            body += [polyline([sh_pt, elbow, hand], stroke=OUTLINE, sw=g.arm_w + 9),
                     polyline([sh_pt, elbow], stroke=g.sleeve, sw=g.arm_w),
                     polyline([elbow, hand], stroke=g.skin, sw=g.arm_w),
                     circle(hand[0], hand[1], 9, fill=g.skin, stroke=OUTLINE, sw=4)]
        head_y = -sh - g.neck - g.head_r * 0.8
        body += [group(self.head(p), transform=tr(0, head_y, p.head_tilt))]
        els += [group(body, transform=tr(hip[0], hip[1]))]
        return els

    def poses(self):
        out = {}
        for i, (b, sq, tilt, pulse, e) in enumerate([(0, 1.0, -3, 0.0, "open"), (6, 0.97, 3, 1.0, "happy"),
                                                    (9, 0.95, 5, 0.7, "happy"), (3, 0.99, 0, 0.3, "open")]):
            out["idle_%d" % i] = Pose(bob=b, squash=sq, head_tilt=tilt, speaker_pulse=pulse, eyes=e,
                                      mouth="smile" if e == "open" else "open", look=(0, 0))
        return out


CAST = [Bim(), Papa(), Meo(), Robo(), Sao(), Na()]
SINGERS = [c.id for c in CAST if c.id != "na"]


# ---------------------------------------------------------------- atlases, sheets, icons


def atlas(character):
    poses = character.poses()
    names = list(poses.keys())
    rows = (len(names) + COLS - 1) // COLS
    cw, ch = character.cell
    s = Svg((cw + GUTTER) * COLS + GUTTER, (ch + GUTTER) * rows + GUTTER)
    frames = []
    for i, name in enumerate(names):
        cx = GUTTER + (i % COLS) * (cw + GUTTER)
        cy = GUTTER + (i // COLS) * (ch + GUTTER)
        # Each cell's group is named after its frame: the game rasterises a frame from its group
        # alone (a pose costs what it draws, not what the whole atlas draws).
        s.add(group(character.draw(poses[name]), transform=tr(cx + cw / 2, cy + ch - FEET_MARGIN), id=name))
        frames.append({"name": name, "x": cx, "y": cy, "w": cw, "h": ch})
    return s, frames


def icon(character, defeated):
    """The health-bar portrait: the head alone, fitted into 150 x 150."""
    s = Svg(150, 150)
    p = character.icon_pose(defeated)
    r = character.rig.head_r
    k = 46.0 / r
    els = character.head(p)
    if defeated:
        els = [group(els, transform=tr(0, 0, -10))]
    s.add(group(els, transform=tr(75, 86, 0, k)))
    return s


def build(out):
    for c in CAST:
        svg, frames = atlas(c)
        svg.save("%s/characters/%s_atlas.svg" % (out, c.id))
        pivot = [0.5, round(FEET_MARGIN / c.cell[1], 4)]
        sheet = {"image": "%s_atlas.svg" % c.id, "pixelsPerUnit": 100, "pivot": pivot, "frames": frames}
        with open("%s/characters/%s_sheet.json" % (out, c.id), "w", encoding="utf-8") as f:
            f.write(json.dumps(sheet, indent=1) + "\n")
        icon(c, False).save("%s/characters/icon_%s.svg" % (out, c.id))
        icon(c, True).save("%s/characters/icon_%s_die.svg" % (out, c.id))
