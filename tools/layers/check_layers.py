#!/usr/bin/env python3
"""Checks that every include in engine/ and game/ follows the declared library dependencies.

The build writes layers.json: each library's folder and the libraries it links. A file belongs
to the library whose folder holds it most closely; it may include headers of its own library
and of the libraries it depends on, directly or through them. Anything else is a wrong arrow:
an engine file reaching the game, a shipping library reaching the test harness, a lower game
subsystem reaching a higher one.

usage: check_layers.py --layers build/layers.json --root SOURCE_DIR
"""
import argparse
import json
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]((?:engine|game|server|tests|tools)/[^">]+)[">]')
CHECKED_ROOTS = ("engine/", "game/")


def load(path):
    with open(path, encoding="utf-8") as f:
        libs = json.load(f)["libraries"]
    return {lib["name"]: lib for lib in libs}


def closure(libs, name):
    seen, todo = set(), [name]
    while todo:
        n = todo.pop()
        if n in seen or n not in libs:
            continue
        seen.add(n)
        todo.extend(libs[n]["deps"])
    return seen


def owner(libs, rel):
    best = None
    for name, lib in libs.items():
        d = lib["dir"].rstrip("/") + "/"
        if rel.startswith(d) and (best is None or len(d) > len(libs[best]["dir"]) + 1):
            best = name
    return best


def check(libs, root):
    errors = []
    allowed = {name: closure(libs, name) for name in libs}
    for top in CHECKED_ROOTS:
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            for fname in sorted(files):
                if not fname.endswith((".h", ".hpp", ".cpp", ".c", ".cc")):
                    continue
                path = os.path.join(dirpath, fname)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                mine = owner(libs, rel)
                if mine is None:
                    errors.append(f"{rel}: in no library's folder")
                    continue
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = m.group(1)
                        theirs = owner(libs, target)
                        if theirs is not None and theirs in allowed[mine]:
                            continue
                        what = theirs or "no library"
                        uses = ", ".join(sorted(allowed[mine] - {mine})) or "nothing"
                        errors.append(
                            f"{rel}:{number}: includes {target} ({what}), which {mine} may not "
                            f"use; {mine} may use: {uses}")
    return errors


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--layers", required=True)
    ap.add_argument("--root", required=True)
    args = ap.parse_args()
    errors = check(load(args.layers), args.root)
    for e in errors:
        print(e)
    if errors:
        print(f"layering: {len(errors)} include(s) against the declared dependencies")
        return 1
    print("layering: every include follows the declared dependencies")
    return 0


if __name__ == "__main__":
    sys.exit(main())
