#!/usr/bin/env python3
"""The installed game, as a player gets it: installs the build into a temporary prefix
(`cmake --install`, no root needed), then plays the installed program headless from another
folder. It must find its assets in the installed tree, finish the song, keep its log in the
data folder it was given and write nothing in the home folder. The installed menu entry,
AppStream metadata, icons and manual page are checked too (with desktop-file-validate and
appstreamcli when they are installed), and so is the backend's part when the build has it.

    installed_game.py --build build/release [--bindir bin] [--app-id com.brindle.rhythm]
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

ICON_SIZES = (16, 24, 32, 48, 64, 128, 256, 512)


def check_backend(build, tmp):
    """The backend's install component, under a prefix of its own: the program, its systemd
    unit, its default options and its manual page, all inside the prefix."""
    if not os.path.exists(os.path.join(build, "bin", "brindle-backend")):
        return []
    prefix = os.path.join(tmp, "backend-prefix")
    subprocess.run(["cmake", "--install", build, "--prefix", prefix, "--component", "backend"],
                   check=True, stdout=subprocess.DEVNULL)
    problems = ["backend not installed: %s" % f for f in
                ("bin/brindle-backend", "lib/systemd/system/brindle-backend.service",
                 "etc/default/brindle-backend", "share/man/man8/brindle-backend.8.gz",
                 "share/doc/brindle-backend/copyright")
                if not os.path.isfile(os.path.join(prefix, f))]
    if not problems:
        usage = subprocess.run([os.path.join(prefix, "bin", "brindle-backend"), "--help"],
                               capture_output=True, text=True)
        if usage.returncode != 0 or "brindle-backend serve" not in usage.stderr:
            problems.append("the installed brindle-backend --help: exit %d, %r"
                            % (usage.returncode, usage.stderr))
    print("installed_game: the backend's install component checked")
    return problems


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True)
    ap.add_argument("--bindir", default="bin")
    ap.add_argument("--app-id", default="com.brindle.rhythm")
    args = ap.parse_args()
    problems = []
    started = time.monotonic()

    with tempfile.TemporaryDirectory(prefix="brindle-installed-") as tmp:
        prefix = os.path.join(tmp, "prefix")
        subprocess.run(["cmake", "--install", args.build, "--prefix", prefix, "--component", "game"],
                       check=True, stdout=subprocess.DEVNULL)
        installed = time.monotonic()

        # A clean environment: no overrides pointing back at the build, a home of its own.
        env = {k: v for k, v in os.environ.items()
               if not k.startswith("BRINDLE_") and not k.startswith("XDG_")}
        home = os.path.join(tmp, "home")
        elsewhere = os.path.join(tmp, "elsewhere")
        data = os.path.join(tmp, "data")
        for d in (home, elsewhere):
            os.makedirs(d)
        env.update(HOME=home, SDL_VIDEODRIVER="dummy", ALSOFT_DRIVERS="null")
        exe = os.path.join(prefix, args.bindir, "brindle")

        version = subprocess.run([exe, "--version"], cwd=elsewhere, env=env, capture_output=True,
                                 text=True)
        if version.returncode != 0 or not version.stdout.startswith("brindle "):
            problems.append("--version: %r (exit %d)" % (version.stdout, version.returncode))

        run = subprocess.run([exe, "--headless", "--bot", "--song", "tutorial", "--data-dir", data],
                             cwd=elsewhere, env=env, capture_output=True, text=True, timeout=240)
        result = [l for l in run.stdout.splitlines() if l.startswith("result: ")]
        if run.returncode != 0 or not result or " outcome=end " not in result[0] \
                or " song=tutorial " not in result[0]:
            problems.append("the installed game did not play the tutorial through (exit %d):\n%s\n%s"
                            % (run.returncode, run.stdout, run.stderr[-3000:]))
        else:
            print(result[0])
        log_file = os.path.join(data, "logs", "brindle.log")
        log = open(log_file, encoding="utf-8", errors="replace").read() \
            if os.path.exists(log_file) else ""
        assets = os.path.join(prefix, "share", "brindle")
        if "assets in %s" % assets not in log:
            problems.append("the log %s does not say the assets came from %s:\n%s"
                            % (log_file, assets, log[:2000]))
        written = [os.path.join(d, f) for d, _, fs in os.walk(home) for f in fs]
        if written:
            problems.append("a run given --data-dir wrote in the home folder: %s" % written)

        share = os.path.join(prefix, "share")
        desktop = os.path.join(share, "applications", args.app_id + ".desktop")
        metainfo = os.path.join(share, "metainfo", args.app_id + ".metainfo.xml")
        wanted = [desktop, metainfo, os.path.join(share, "man", "man6", "brindle.6.gz"),
                  os.path.join(share, "icons", "hicolor", "scalable", "apps", args.app_id + ".svg")]
        wanted += [os.path.join(share, "icons", "hicolor", "%dx%d" % (n, n), "apps", args.app_id + ".png")
                   for n in ICON_SIZES]
        problems += ["not installed: %s" % os.path.relpath(f, prefix) for f in wanted
                     if not os.path.isfile(f)]
        for tool, cmd in (("desktop-file-validate", ["desktop-file-validate", desktop]),
                          ("appstreamcli", ["appstreamcli", "validate", "--no-net", metainfo])):
            if not shutil.which(tool):
                print("installed_game: %s not found, %s not validated" % (tool, cmd[-1]))
                continue
            if os.path.isfile(cmd[-1]):
                v = subprocess.run(cmd, capture_output=True, text=True)
                if v.returncode != 0:
                    problems.append("%s: %s%s" % (" ".join(cmd[:-1]), v.stdout, v.stderr))

        problems += check_backend(args.build, tmp)

    for p in problems:
        print("installed_game: " + p)
    print("installed_game: install %.1f s, checks %.1f s"
          % (installed - started, time.monotonic() - installed))
    print("installed_game: %s" % ("%d problem(s)" % len(problems) if problems else "ok"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
