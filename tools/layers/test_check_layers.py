#!/usr/bin/env python3
"""The layering check on a small tree of its own: right arrows pass, wrong ones fail."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

LIBS = {
    "engine_core": {"name": "engine_core", "dir": "engine/core", "deps": []},
    "engine_testing": {"name": "engine_testing", "dir": "engine/testing", "deps": ["engine_core"]},
    "engine_ui": {"name": "engine_ui", "dir": "engine/ui", "deps": ["engine_core"]},
    "game_util": {"name": "game_util", "dir": "game/util", "deps": ["engine_ui"]},
    "game_session": {"name": "game_session", "dir": "game/session", "deps": ["game_util"]},
    "game_home": {"name": "game_home", "dir": "game/progress/home", "deps": ["game_session"]},
    "game_progress": {"name": "game_progress", "dir": "game/progress", "deps": ["game_util"]},
}


class LayeringTest(unittest.TestCase):
    def tree(self, files):
        root = tempfile.mkdtemp()
        for rel, text in files.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
        return root

    def errors(self, files):
        return check_layers.check(LIBS, self.tree(files))

    def test_arrows_along_the_dependencies_pass(self):
        self.assertEqual(self.errors({
            "engine/ui/A.h": '#include "engine/core/B.h"\n',
            "game/session/S.cpp": '#include "game/util/U.h"\n#include "engine/core/B.h"\n',
            "game/progress/home/H.cpp": '#include "game/session/S.h"\n',
        }), [])

    def test_wrong_arrows_fail(self):
        cases = {
            "engine/core/C.cpp": '#include "game/util/U.h"\n',        # engine reaching the game
            "engine/ui/T.h": '#include "engine/testing/Harness.h"\n',  # test seams in shipping code
            "game/util/U.cpp": '#include "game/session/S.h"\n',      # a lower subsystem upwards
            "game/progress/P.cpp": '#include "game/progress/home/H.h"\n',  # into a sub-library above
        }
        for rel, text in cases.items():
            with self.subTest(rel):
                errs = self.errors({rel: text})
                self.assertEqual(len(errs), 1, errs)
                self.assertIn(rel + ":1:", errs[0])


if __name__ == "__main__":
    unittest.main()
