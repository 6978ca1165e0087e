#!/usr/bin/env python3
"""The include-floor check: the tree passes it, and a planted upward include fails it."""
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parent.parent
CHECK = ROOT / "scripts" / "check_floors.py"


def run_check(root):
    return subprocess.run([sys.executable, str(CHECK), str(root)], capture_output=True, text=True)


class CheckFloorsTest(unittest.TestCase):
    def test_the_tree_points_down(self):
        result = run_check(ROOT)
        self.assertEqual(result.returncode, 0, result.stdout)

    def test_planted_includes_fail(self):
        cases = [
            ("net/x.cpp", '#include "engine/settings.h"\n'),           # up a floor
            ("components/x.h", '#include "net/http_client.h"\n'),      # sideways
            ("base/x.h", '#include "ui/color.h"\n'),                   # base stands on nothing
            ("client/main_window.cpp", '#include "service/pellar_service.h"\n'),
        ]
        for path, text in cases:
            with self.subTest(path=path), tempfile.TemporaryDirectory() as tmp:
                tree = pathlib.Path(tmp)
                for folder in ("base", "ui", "net", "components", "engine", "service", "client"):
                    (tree / folder).mkdir()
                (tree / path).write_text(text)
                result = run_check(tree)
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(path + ":1:", result.stdout)

    def test_the_root_may_include_every_floor(self):
        with tempfile.TemporaryDirectory() as tmp:
            tree = pathlib.Path(tmp)
            (tree / "client").mkdir()
            (tree / "client" / "pellar_main.cpp").write_text('#include "service/pellar_service.h"\n')
            self.assertEqual(run_check(tree).returncode, 0)


if __name__ == "__main__":
    unittest.main()
