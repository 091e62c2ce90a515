#!/usr/bin/env python3
"""Writes the stage files content/maps/<song id>.json for every song of content/songs.json.

    python3 tools/art/make_maps.py            # into content/maps
    python3 tools/art/make_maps.py --out DIR

The format is described in content/maps/README.md. Stages of one week share their look; the
first song of each week (and the tutorial) opens with its conversation,
content/maps/<song id>Dialogue.txt, which is written by hand.
"""

import argparse
import json
import os
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))

BACK_PPU = 80        # stage pictures: 900 x 960 px -> 11.25 x 12 world units
FEET_Y = -0.25       # singers stand just in front of the floor's edge (world units)
SINGER_X = 1.6       # the player on the right, the opponent on the left
SINGER_SCALE = 1.15
THIRD_SCALE = 0.85
MISS_TINT = [85, 40, 193, 255]

OPPONENTS = {0: "papa", 1: "papa", 2: "papa", 3: "meo", 4: "meo", 5: "robo", 6: "robo", 7: "sao"}
NAMES = {"bim": "Bim", "papa": "Papa", "meo": "Meo", "robo": "Robo", "sao": "Sao", "na": "Na"}
CLEAR = {0: "#3d2430", 1: "#2a3150", 2: "#10132a", 3: "#160c2a", 4: "#241820", 5: "#24141c", 6: "#33224e",
         7: "#07061f"}
FRONTS = {2, 3, 5, 6, 7}
LANE_X = [-2.4, -0.8, 0.8, 2.4]

JUDGEMENT = {
    "position": [0, -1.3],  # over the floor, between the singers' feet and the tap line
    "order": 60,
    # Dark ink on the light badges: the words must read at a glance mid-song.
    "labels": {
        "PERFECT": {"badge": "art/judge/perfect", "color": "#3a1248"},
        "GOOD": {"badge": "art/judge/good", "color": "#0f3b22"},
        "COOL": {"badge": "art/judge/cool", "color": "#0b2f4a"},
        "BAD": {"badge": "art/judge/bad", "color": "#2b2838"},
    },
}


def character(cid, x, y, order, scale=1.0, offset=1.0, singer=True):
    c = {
        "name": NAMES[cid],
        "sheet": "art/characters/%s_sheet" % cid,
        "sprite": "idle_0",
        "controller": "anim/%s" % cid,
        "idleClip": "%s_idle" % cid,
        "idleSpeedScale": 1,
        "position": [x, y],
        "scale": [scale, scale],
        "foot": [0, 0],
        "order": order,
        "offsetShowCam": offset,
        "colorChangeWhenMiss": MISS_TINT,
    }
    if singer:
        c["icon"] = "art/characters/icon_%s" % cid
        c["iconDie"] = "art/characters/icon_%s_die" % cid
    return c


def part(name, sprite, position, order, ppu=100, scale=None, alpha=None):
    p = {"name": name, "sprite": sprite, "pixelsPerUnit": ppu, "position": position, "order": order}
    if scale:
        p["scale"] = scale
    if alpha is not None:
        p["alpha"] = alpha
    return p


def curtain_open():
    return {"kind": "animated", "name": "CurtainOpen", "controller": "anim/seq_curtain_open", "position": [0, 0],
            "order": 100, "parts": [
                part("Spot", "art/seq/spotlight", [0, 1.2], 101, ppu=80, alpha=0),
                part("Left", "art/seq/curtain_left", [-2.25, 0], 102, ppu=80),
                part("Right", "art/seq/curtain_right", [2.25, 0], 102, ppu=80),
                part("Top", "art/seq/curtain_top", [0, 5.15], 103, ppu=80),
            ]}


def win_confetti():
    parts = [part("Glow", "art/ui/glow", [0, 2.0], 101, scale=[0, 0], alpha=0)]
    for i in range(12):
        parts.append(part("Confetti%d" % i, "art/seq/confetti_%d" % (i % 4), [-3 + i * 0.55, 6.4], 102))
    return {"kind": "animated", "name": "WinConfetti", "controller": "anim/seq_win_confetti", "position": [0, 0],
            "order": 100, "parts": parts}


def lose_heart():
    return {"kind": "animated", "name": "LoseHeart", "controller": "anim/seq_lose_heart", "position": [0, 0],
            "order": 100, "parts": [
                part("Dim", "art/seq/dim", [0, 0], 101, scale=[24, 14], alpha=0),
                part("HeartL", "art/seq/heart_left", [-0.48, 1.6], 102, scale=[0, 0]),
                part("HeartR", "art/seq/heart_right", [0.48, 1.6], 102, scale=[0, 0]),
            ]}


def dialog(op):
    """The conversation box: UI pieces in reference pixels of a 540 x 960 canvas."""
    return {
        "kind": "dialog", "name": "Dialog", "isRandomText": False, "dialogTextId": "",
        "box": {"sprite": "art/ui/dialog_box", "anchor": [0.5, 0], "position": [0, 150], "size": [520, 220]},
        "text": {"anchor": [0.5, 0], "position": [0, 156], "size": [440, 150], "fontSize": 26,
                 "color": "#231942", "richText": True},
        "opPlayer": {"sprite": "art/characters/icon_%s" % op, "anchor": [0.5, 0], "position": [-150, 330],
                     "size": [180, 180],
                     "nameTag": {"sprite": "art/ui/name_tag_op", "text": NAMES[op], "position": [-150, 240],
                                 "size": [180, 52]}},
        "myPlayer": {"sprite": "art/characters/icon_bim", "anchor": [0.5, 0], "position": [150, 330],
                     "size": [180, 180],
                     "nameTag": {"sprite": "art/ui/name_tag_me", "text": NAMES["bim"], "position": [150, 240],
                                 "size": [180, 52]}},
    }


def tap_area(folder, lane_frames=6):
    return {
        "line": {"sprite": "art/tap/%stap_line" % folder, "position": [0, 0], "order": 5},
        "lanes": [{"x": LANE_X[lane], "y": 0, "order": 6, "timeChange": 0.04, "isLoop": False, "autoPlay": False,
                   "frames": ["art/tap/%stouch_%d_%d" % (folder, lane, k) for k in range(lane_frames)]}
                  for lane in range(4)],
    }


def tile_templates(folder):
    heads = ["art/notes/%shead_%d" % (folder, l) for l in range(4)]
    heads_op = ["art/notes/%shead_%d_op" % (folder, l) for l in range(4)]
    short = {"heads": heads, "headsOpponent": heads_op}
    long_ = {"heads": heads, "headsOpponent": heads_op,
             "bodies": ["art/notes/%shold_%d" % (folder, l) for l in range(4)],
             "bodiesOpponent": ["art/notes/%shold_%d_op" % (folder, l) for l in range(4)],
             "ends": ["art/notes/%shold_end_%d" % (folder, l) for l in range(4)],
             "endsOpponent": ["art/notes/%shold_end_%d_op" % (folder, l) for l in range(4)]}
    return short, long_


def stage(song, week, talks):
    op = OPPONENTS[week]
    back = [{"name": "Back", "sprite": "art/stages/week%d_back" % week, "pixelsPerUnit": BACK_PPU,
             "position": [0, 0], "scale": [1, 1], "order": -100}]
    if week in FRONTS:
        back.append({"name": "Front", "sprite": "art/stages/week%d_front" % week, "pixelsPerUnit": BACK_PPU,
                     "position": [0, 0], "scale": [1, 1], "order": 40})
    start = [curtain_open()]
    if talks:
        start.append(dialog(op))
    st = {
        "format": 1,
        "id": song["id"],
        "week": week,
        "root": {"position": [0, 0], "scale": [1, 1]},
        "clearColor": CLEAR[week],
        "background": back,
        "characters": {
            "myPlayer": character("bim", SINGER_X, FEET_Y, 21, scale=SINGER_SCALE, offset=1.0),
            "opPlayer": character(op, -SINGER_X, FEET_Y, 20, scale=SINGER_SCALE, offset=1.0),
            "girlFriendPlayer": character("na", 0, 0.15, 10, scale=THIRD_SCALE, offset=0, singer=False),
        },
        "judgement": JUDGEMENT,
        "startAnimation": start,
        "endAnimation": [win_confetti()],
        "loseAnimation": [lose_heart()],
    }
    if week == 6:  # the chip-tune week plays on pixel tiles
        st["tapArea"] = tap_area("pixel/")
        st["shortNote"], st["longNote"] = tile_templates("pixel/")
    return st


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.join(ROOT, "content", "maps"))
    args = ap.parse_args()
    with open(os.path.join(ROOT, "content", "songs.json"), encoding="utf-8") as f:
        songs = json.load(f)["songs"]
    seen_weeks = set()
    out_dir = args.out
    os.makedirs(out_dir, exist_ok=True)
    for song in songs:
        week = int(song.get("week", 1))
        first = week not in seen_weeks
        seen_weeks.add(week)
        st = stage(song, week, talks=first)
        with open(os.path.join(out_dir, song["id"] + ".json"), "w", encoding="utf-8") as f:
            f.write(json.dumps(st, indent=1, ensure_ascii=False) + "\n")
        talk = os.path.join(ROOT, "content", "maps", song["id"] + "Dialogue.txt")
        if first and not os.path.exists(talk):
            print("make_maps: %s opens week %d but has no conversation yet" % (song["id"], week), file=sys.stderr)


if __name__ == "__main__":
    main()
