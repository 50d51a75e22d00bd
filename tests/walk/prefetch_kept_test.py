#!/usr/bin/env python3
"""The walk's prefetches survive the compiler.

The walk asks the memory for the records of the messages it counts next.
GCC takes a function whose only effect is a prefetch for one without
effects and drops the calls of it, and nothing but the speed shows it: the
program's output stays the same. This disassembles the program and wants
prefetch instructions in the walk's own functions.

Usage: prefetch_kept_test.py PROGRAM. Skips (77) where objdump is missing
or the machine's prefetch instruction is not known here."""

import platform
import re
import shutil
import subprocess
import sys

PREFETCH = {"x86_64": re.compile(r"\sprefetch"), "aarch64": re.compile(r"\sprfm\s")}
WALK_FUNCTIONS = ("walkArea", "walkAlone", "countShards", "addDigests")


def walk_prefetches(disassembly, prefetch):
    """Prefetch instructions per walk function found in objdump's output."""
    found = {}
    name = None
    for line in disassembly.splitlines():
        header = re.match(r"^[0-9a-f]+ <(.*)>:$", line)
        if header:
            name = header.group(1)
            if any(f in name for f in WALK_FUNCTIONS):
                found.setdefault(name, 0)
            else:
                name = None
        elif name is not None and prefetch.search(line):
            found[name] += 1
    return found


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: prefetch_kept_test.py PROGRAM")
    prefetch = PREFETCH.get(platform.machine())
    if prefetch is None or shutil.which("objdump") is None:
        print("skipped: no objdump, or no known prefetch instruction on", platform.machine())
        return 77
    disassembly = subprocess.run(["objdump", "-d", "-C", "--no-show-raw-insn", sys.argv[1]],
                                 check=True, capture_output=True, text=True).stdout
    found = walk_prefetches(disassembly, prefetch)
    if not found:
        print("no walk function found in", sys.argv[1])
        return 1
    for name, count in sorted(found.items()):
        print(f"{count:4d} prefetches in {name}")
    if sum(found.values()) == 0:
        print("the walk's prefetches were dropped by the compiler")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
