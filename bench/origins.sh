#!/usr/bin/env bash
# Measures what the five origin tables (SortByNet, SortByNode, Programs,
# SortByQuoters, SortByOriginal) cost: the bench's Squish and JAM areas
# (made by bench/run.sh) read by one build without any of them and with all
# five, in turn, several rounds, on all processors and then on one
# (taskset). Prints the median CPU time of each and the ratio.
#
#   bench/origins.sh [ARVELT2] [ROUNDS]      (default build/arvelt2, 9)
set -euo pipefail
TOOL="$(realpath "${1:-build/arvelt2}")"
ROUNDS="${2:-9}"
CACHE="$(cd "$(dirname "$0")" && pwd)/cache"
[ -d "$CACHE/squish" ] || { echo "run bench/run.sh first: it makes the areas" >&2; exit 2; }
cd "$CACHE"
python3 - "$TOOL" "$ROUNDS" <<'PYTHON'
import os, resource, statistics, subprocess, sys
tool, rounds = sys.argv[1], int(sys.argv[2])
KEYWORDS = ["SortByNet", "SortByNode", "Programs", "SortByQuoters", "SortByOriginal"]

def cpu_seconds(command):
    """User and system time of one run of |command|, its output thrown away."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   stdin=subprocess.DEVNULL, check=True)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)

for label, prefix in (("all processors", []), ("one processor", ["taskset", "-c", "0"])):
    for area, arguments in (("squish", ["squish", "squish/area"]), ("jam", ["jam", "jam/area"])):
        times = {False: [], True: []}
        for _ in range(rounds):
            for on in (False, True):
                times[on].append(cpu_seconds(prefix + [tool] + arguments +
                                             (KEYWORDS if on else [])))
        off, on = statistics.median(times[False]), statistics.median(times[True])
        print("%-15s %-7s without %.3f s  with all five %.3f s  ratio %.2f"
              % (label, area, off, on, on / off))
PYTHON
