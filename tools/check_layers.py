#!/usr/bin/env python3
"""Checks that every #include "..." under src/ keeps to the floors.

The folders of src/ are floors: a file includes headers of its own folder
and of folders on lower floors only, never of a folder above it or beside
it on the same floor. FLOORS below is the one table of them; the README's
Layout section describes the same picture in words.

Usage: check_layers.py [SRC_DIR]   (default: the src/ beside tools/)
Prints one line per include that breaks the rule, naming the file, the
line and the include, and exits with 1; exits with 0 when all keep to it.
"""

import os
import re
import sys

# Folder of src/ -> its floor. Lower floors know nothing of higher ones.
FLOORS = {
    "common": 1,  # calendar, letter case, program flavour, text sink
    "console": 2,  # the operator's terminal
    "bases": 2,  # the message base interface and the readers
    "measure": 3,  # the text measure: bytes written and quoted, count hits
    "settings": 3,  # run settings, keywords, command line, periods, banner
    "stats": 4,  # records, sorted list, index, classification, counting
    "sdf": 4,  # the stat data file's writer: records, journal, lock, purge, dupes, bundles
    "walk": 5,  # the area walk, reader threads, progress line
    "report": 5,  # the text, HTML and JSON reports
    "app": 6,  # the programs' mains and the run driver
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]*)"')


def problems_of_file(src_dir, path):
    """Yields a message for every include of |path| that breaks the rule."""
    relative = os.path.relpath(path, src_dir)
    folder = relative.split(os.sep)[0]
    if folder not in FLOORS:
        yield f"{relative}: folder '{folder}' is not in the table of floors"
        return
    with open(path, encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1)
            parts = target.split("/")
            if len(parts) < 2:
                yield (f"{relative}:{number}: #include \"{target}\" "
                       f"is not written from src/ (folder/name.h)")
                continue
            target_folder = parts[0]
            if target_folder == folder:
                continue
            if target_folder not in FLOORS:
                yield (f"{relative}:{number}: #include \"{target}\" "
                       f"reaches '{target_folder}', which is not a floor")
                continue
            if FLOORS[target_folder] >= FLOORS[folder]:
                where = ("the same floor" if FLOORS[target_folder] == FLOORS[folder]
                         else "a higher floor")
                yield (f"{relative}:{number}: #include \"{target}\" reaches "
                       f"{target_folder}/ (floor {FLOORS[target_folder]}) from "
                       f"{folder}/ (floor {FLOORS[folder]}), {where}")


def problems(src_dir):
    found = []
    for root, _, files in sorted(os.walk(src_dir)):
        for name in sorted(files):
            if name.endswith((".h", ".cc")):
                found.extend(problems_of_file(src_dir, os.path.join(root, name)))
    return found


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    src_dir = argv[1] if len(argv) > 1 else os.path.join(here, "..", "src")
    found = problems(src_dir)
    for problem in found:
        print(problem)
    if found:
        print(f"{len(found)} include(s) break the floors of src/")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
