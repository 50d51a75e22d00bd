#!/usr/bin/env python3
"""The floor checker of src/ finds what breaks the floors, and only that."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))
import check_layers  # noqa: E402


def make_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as out:
            out.write(text)


class CheckLayersTest(unittest.TestCase):
    def problems_of(self, files):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, files)
            return check_layers.problems(root)

    def test_includes_of_own_and_lower_floors_pass(self):
        self.assertEqual([], self.problems_of({
            "app/main.cc": '#include "app/run_driver.h"\n#include "report/report.h"\n'
                           '#include "walk/area_walk.h"\n#include <cstdio>\n',
            "stats/statistics.h": '#include "bases/message_base.h"\n'
                                  '#include "common/dates.h"\n',
            "common/dates.cc": '#include "common/dates.h"\n',
        }))

    def test_each_break_is_named_with_file_line_and_include(self):
        cases = [
            ("upward", "bases/jam_base.cc", 'x\n#include "stats/statistics.h"\n',
             'bases/jam_base.cc:2: #include "stats/statistics.h" reaches stats/ '
             '(floor 4) from bases/ (floor 2), a higher floor'),
            ("sideways", "report/report.cc", '#include "walk/area_walk.h"\n',
             'report/report.cc:1: #include "walk/area_walk.h" reaches walk/ '
             '(floor 5) from report/ (floor 5), the same floor'),
            ("sideways on the ground's neighbour", "console/console.cc",
             '  #  include "bases/base_file.h"\n',
             'console/console.cc:1: #include "bases/base_file.h" reaches bases/ '
             '(floor 2) from console/ (floor 2), the same floor'),
            ("not from src/", "walk/area_walk.cc", '#include "area_walk.h"\n',
             'walk/area_walk.cc:1: #include "area_walk.h" is not written from src/ '
             '(folder/name.h)'),
            ("unknown target", "stats/classify.cc", '#include "run/dates.h"\n',
             'stats/classify.cc:1: #include "run/dates.h" reaches \'run\', '
             'which is not a floor'),
            ("unknown folder", "run/dates.cc", '#include "common/dates.h"\n',
             "run/dates.cc: folder 'run' is not in the table of floors"),
        ]
        for name, path, text, expected in cases:
            with self.subTest(name):
                self.assertEqual([expected], self.problems_of({path: text}))

    def test_exit_status_tells(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, {"common/flavor.h": '#include "common/dates.h"\n'})
            self.assertEqual(0, check_layers.main(["check_layers.py", root]))
            make_tree(root, {"common/flavor.cc": '#include "app/main.h"\n'})
            self.assertEqual(1, check_layers.main(["check_layers.py", root]))


if __name__ == "__main__":
    unittest.main()
