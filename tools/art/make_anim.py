#!/usr/bin/env python3
"""Writes the animator controllers of content/anim/: one per character, one per stage sequence.

    python3 tools/art/make_anim.py            # into content/anim
    python3 tools/art/make_anim.py --out DIR

Singers ("bim", "papa", "meo", "robo", "sao") answer the session's triggers:
  "Idle" (every beat; restarts the bob) with the float "IdleSpeed" as the idle state's speed,
  "Sing0".."Sing3", "SingLongStart0".."SingLongStart3", "SingLongEnd0".."SingLongEnd3",
  "MissNote0".."MissNote3".
The speaker girl ("na") has only "Idle" and "IdleSpeed".
Sequence controllers ("seq_*") have one state whose clip is the controller's first clip, so the
session shows the object for exactly that clip's length.
"""

import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import characters  # noqa: E402

DIRS = range(4)
IDLE_FPS = 8           # 4 idle frames = 0.5 s; the session scales it to one beat
SING_LENGTH = 0.45     # s a sing pose shows before the bob comes back
SETTLE = 0.08          # s until a pose settles into its second frame
MISS_LENGTH = 0.5
LONG_WOBBLE = 0.16     # s per wobble cycle while a hold is held
LONG_END_LENGTH = 0.2


def sheet_of(cid):
    return "art/characters/%s_sheet" % cid


def keys(sheet, frames):
    return {"sheet": sheet, "keys": [{"time": t, "sprite": f} for t, f in frames]}


def trigger_any(param, to):
    return {"from": "*", "to": to, "conditions": [{"parameter": param, "mode": "if"}]}


def singer_controller(cid):
    sh = sheet_of(cid)
    params = [{"name": "Idle", "type": "trigger"}, {"name": "IdleSpeed", "type": "float", "default": 1}]
    for prefix in ("Sing", "SingLongStart", "SingLongEnd", "MissNote"):
        params += [{"name": "%s%d" % (prefix, d), "type": "trigger"} for d in DIRS]
    clips = [{"name": "%s_idle" % cid, "loop": True, "frameRate": IDLE_FPS,
              "sprites": {"sheet": sh, "frames": ["idle_%d" % i for i in range(4)]}}]
    states = [{"name": "Idle", "clip": "%s_idle" % cid, "speedParameter": "IdleSpeed", "loop": True}]
    transitions = []
    for d in DIRS:
        clips += [
            {"name": "%s_sing_%d" % (cid, d), "length": SING_LENGTH,
             "sprites": keys(sh, [(0, "sing_%d" % d), (SETTLE, "sing_%d_b" % d)])},
            {"name": "%s_long_%d" % (cid, d), "loop": True, "length": LONG_WOBBLE,
             "sprites": keys(sh, [(0, "sing_%d" % d), (LONG_WOBBLE / 2, "sing_%d_b" % d)])},
            {"name": "%s_long_end_%d" % (cid, d), "length": LONG_END_LENGTH,
             "sprites": keys(sh, [(0, "sing_%d_b" % d), (LONG_END_LENGTH / 2, "idle_0")])},
            {"name": "%s_miss_%d" % (cid, d), "length": MISS_LENGTH,
             "sprites": keys(sh, [(0, "miss_%d" % d)])},
        ]
        states += [
            {"name": "Sing%d" % d, "clip": "%s_sing_%d" % (cid, d)},
            {"name": "SingLong%d" % d, "clip": "%s_long_%d" % (cid, d), "loop": True},
            {"name": "SingLongEnd%d" % d, "clip": "%s_long_end_%d" % (cid, d)},
            {"name": "Miss%d" % d, "clip": "%s_miss_%d" % (cid, d)},
        ]
    # Any-state transitions are checked first, in this order: a miss wins over a release, a
    # release over a new hold, a hold over a tap.
    for d in DIRS:
        transitions.append(trigger_any("MissNote%d" % d, "Miss%d" % d))
    for d in DIRS:
        transitions.append(trigger_any("SingLongEnd%d" % d, "SingLongEnd%d" % d))
    for d in DIRS:
        transitions.append(trigger_any("SingLongStart%d" % d, "SingLong%d" % d))
    for d in DIRS:
        transitions.append(trigger_any("Sing%d" % d, "Sing%d" % d))
    # The beat restarts the bob only while bobbing: a pose finishes before the bob returns,
    # and a held note keeps its pose until it is released.
    transitions.append({"from": "Idle", "to": "Idle", "conditions": [{"parameter": "Idle", "mode": "if"}]})
    for d in DIRS:
        for st in ("Sing%d", "SingLongEnd%d", "Miss%d"):
            transitions.append({"from": st % d, "to": "Idle", "hasExitTime": True, "exitTime": 1})
    return {"name": cid, "parameters": params, "defaultState": "Idle", "clips": clips, "states": states,
            "transitions": transitions}


def bobber_controller(cid):
    sh = sheet_of(cid)
    return {
        "name": cid,
        "parameters": [{"name": "Idle", "type": "trigger"}, {"name": "IdleSpeed", "type": "float", "default": 1}],
        "defaultState": "Idle",
        "clips": [{"name": "%s_idle" % cid, "loop": True, "frameRate": IDLE_FPS,
                   "sprites": {"sheet": sh, "frames": ["idle_%d" % i for i in range(4)]}}],
        "states": [{"name": "Idle", "clip": "%s_idle" % cid, "speedParameter": "IdleSpeed", "loop": True}],
        "transitions": [{"from": "Idle", "to": "Idle", "conditions": [{"parameter": "Idle", "mode": "if"}]}],
    }


def track(path, prop, kv, interpolation=None):
    t = {"path": path, "property": prop, "keys": [{"time": k, "value": v} for k, v in kv]}
    if interpolation:
        t["interpolation"] = interpolation
    return t


def one_shot(name, clip):
    """A sequence controller: one state playing its clip once."""
    return {"name": name, "parameters": [], "defaultState": "Play", "clips": [clip],
            "states": [{"name": "Play", "clip": clip["name"]}], "transitions": []}


# Parts named below are the children the stage file gives each sequence object (content/maps).

def curtain_open():
    # curtain halves are 4.5 units wide; closed they meet in the middle, open they leave an
    # 8-unit-wide screen.
    return one_shot("seq_curtain_open", {
        "name": "seq_curtain_open", "length": 1.6,
        "tracks": [
            track("Left", "position", [(0, [-2.25, 0]), (0.4, [-2.25, 0]), (1.3, [-6.9, 0])]),
            track("Right", "position", [(0, [2.25, 0]), (0.4, [2.25, 0]), (1.3, [6.9, 0])]),
            track("Top", "position", [(0, [0, 5.15]), (1.2, [0, 5.15]), (1.6, [0, 7.2])]),
            track("Spot", "alpha", [(0, 0), (0.3, 0.85), (1.1, 0.85), (1.6, 0)]),
            track("Spot", "scale", [(0, [0.6, 1]), (0.4, [1, 1]), (1.6, [1.3, 1])]),
        ]})


def win_confetti():
    tracks = [track("Glow", "scale", [(0, [0, 0]), (0.3, [1.4, 1.4]), (1.6, [1.8, 1.8]), (2.2, [0.4, 0.4])]),
              track("Glow", "alpha", [(0, 0), (0.3, 1), (1.6, 0.8), (2.2, 0)]),
              track("Glow", "rotation", [(0, 0), (2.2, 90)])]
    for i in range(12):
        x = -3 + i * 0.55
        sway = 0.5 if i % 2 else -0.5
        delay = (i * 7 % 5) * 0.08
        tracks.append(track("Confetti%d" % i, "position",
                            [(0, [x, 6.4]), (delay, [x, 6.4]), (delay + 0.9, [x + sway, 1.5]),
                             (delay + 1.8, [x - sway, -3.5])]))
        tracks.append(track("Confetti%d" % i, "rotation", [(0, i * 30), (delay + 1.8, i * 30 + (360 if i % 2 else -360))]))
    return one_shot("seq_win_confetti", {"name": "seq_win_confetti", "length": 2.2, "tracks": tracks})


def lose_heart():
    return one_shot("seq_lose_heart", {
        "name": "seq_lose_heart", "length": 1.8,
        "tracks": [
            track("Dim", "alpha", [(0, 0), (0.4, 0.6), (1.8, 0.7)]),
            track("HeartL", "scale", [(0, [0, 0]), (0.25, [1.15, 1.15]), (0.35, [1, 1])]),
            track("HeartR", "scale", [(0, [0, 0]), (0.25, [1.15, 1.15]), (0.35, [1, 1])]),
            track("HeartL", "position", [(0, [-0.48, 1.6]), (0.7, [-0.48, 1.6]), (1.0, [-0.9, 1.4]),
                                         (1.8, [-1.2, -0.6])]),
            track("HeartR", "position", [(0, [0.48, 1.6]), (0.7, [0.48, 1.6]), (1.0, [0.9, 1.4]),
                                         (1.8, [1.2, -0.6])]),
            track("HeartL", "rotation", [(0, 0), (0.7, 0), (1.0, 18), (1.8, 40)]),
            track("HeartR", "rotation", [(0, 0), (0.7, 0), (1.0, -18), (1.8, -40)]),
            track("HeartL", "alpha", [(0, 1), (1.2, 1), (1.8, 0)]),
            track("HeartR", "alpha", [(0, 1), (1.2, 1), (1.8, 0)]),
        ]})


def dump(obj, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(json.dumps(obj, indent=1, ensure_ascii=False) + "\n")


def main():
    root = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.join(root, "content", "anim"))
    args = ap.parse_args()
    for cid in characters.SINGERS:
        dump(singer_controller(cid), os.path.join(args.out, "%s.controller.json" % cid))
    dump(bobber_controller("na"), os.path.join(args.out, "na.controller.json"))
    for c in (curtain_open(), win_confetti(), lose_heart()):
        dump(c, os.path.join(args.out, "%s.controller.json" % c["name"]))


if __name__ == "__main__":
    main()
