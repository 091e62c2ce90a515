#!/usr/bin/env python3
"""Fails when the committed art, controllers or stages differ from what the scripts write now:
someone changed a script and forgot to run it (or edited a generated file by hand).

    python3 tools/art/check_generated.py
"""

import filecmp
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
# (script, committed folder, files of that folder that are written by hand)
JOBS = [("make_art.py", "content/art", ()),
        ("make_anim.py", "content/anim", ("README.md",)),
        ("make_maps.py", "content/maps", ("README.md", "Dialogue.txt"))]


def files(top, hand):
    out = set()
    for d, _, names in os.walk(top):
        for n in names:
            if "__pycache__" in d or any(n.endswith(h) for h in hand):
                continue
            out.add(os.path.relpath(os.path.join(d, n), top))
    return out


def main():
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        for script, folder, hand in JOBS:
            out = os.path.join(tmp, folder)
            subprocess.run([sys.executable, os.path.join(HERE, script), "--out", out], check=True)
            want, have = files(out, hand), files(os.path.join(ROOT, folder), hand)
            problems += ["%s/%s: not committed" % (folder, f) for f in sorted(want - have)]
            problems += ["%s/%s: no script writes it" % (folder, f) for f in sorted(have - want)]
            for f in sorted(want & have):
                if not filecmp.cmp(os.path.join(out, f), os.path.join(ROOT, folder, f), shallow=False):
                    problems.append("%s/%s: differs from what %s writes" % (folder, f, script))
    for p in problems:
        print(p)
    print("check_generated: %s" % ("%d problem(s)" % len(problems) if problems else "up to date"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
