#!/usr/bin/env python3
"""Writes every SVG of content/art/ (and the sprite sheets beside the character atlases).

    python3 tools/art/make_art.py            # into content/art
    python3 tools/art/make_art.py --out DIR  # somewhere else

Same input, same output: no randomness without a fixed seed.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import notes  # noqa: E402
import hud  # noqa: E402
import ui  # noqa: E402
import characters  # noqa: E402
import stages  # noqa: E402
import seq  # noqa: E402
import pixel_notes  # noqa: E402
import promo  # noqa: E402


def main():
    root = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.join(root, "content", "art"))
    args = ap.parse_args()
    notes.build(args.out)
    hud.build(args.out)
    ui.build(args.out)
    characters.build(args.out)
    stages.build(args.out)
    seq.build(args.out)
    pixel_notes.build(args.out)
    promo.build(args.out)


if __name__ == "__main__":
    main()
