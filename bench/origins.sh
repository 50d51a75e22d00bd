#!/usr/bin/env bash
# Measures what the five origin tables (SortByNet, SortByNode, Programs,
# SortByQuoters, SortByOriginal) cost: the bench's Squish and JAM areas
# (made by bench/run.sh) read without any of them and with all five, in
# turn, several rounds, on all processors and then on one (taskset).
# Prints the median wall time (what the sysop waits for) and the median
# CPU time (user and system) of each, and their ratios: of the medians,
# and the median of each round's ratio. Given a second build, each round
# runs both builds in turn, so that the load of a shared machine weighs on
# both alike.
#
#   bench/origins.sh [ARVELT2] [ROUNDS] [OTHER-ARVELT2]   (default build/arvelt2, 9)
set -euo pipefail
TOOL="$(realpath "${1:-build/arvelt2}")"
ROUNDS="${2:-9}"
OTHER="${3:+$(realpath "$3")}"
CACHE="$(cd "$(dirname "$0")" && pwd)/cache"
[ -d "$CACHE/squish" ] || { echo "run bench/run.sh first: it makes the areas" >&2; exit 2; }
cd "$CACHE"
python3 - "$ROUNDS" "$TOOL" ${OTHER:+"$OTHER"} <<'PYTHON'
import os, resource, statistics, subprocess, sys, time
rounds, tools = int(sys.argv[1]), sys.argv[2:]
KEYWORDS = ["SortByNet", "SortByNode", "Programs", "SortByQuoters", "SortByOriginal"]

def run_times(command):
    """Wall and CPU seconds of one run of |command|, its output thrown away."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   stdin=subprocess.DEVNULL, check=True)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return wall, (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)

for label, prefix in (("all processors", []), ("one processor", ["taskset", "-c", "0"])):
    for area, arguments in (("squish", ["squish", "squish/area"]), ("jam", ["jam", "jam/area"])):
        times = {(tool, on): [] for tool in tools for on in (False, True)}
        for _ in range(rounds):
            for tool in tools:
                for on in (False, True):
                    times[tool, on].append(run_times(prefix + [tool] + arguments +
                                                     (KEYWORDS if on else [])))
        for tool in tools:
            print("%-15s %-7s %s" % (label, area, tool if len(tools) > 1 else ""))
            for kind, index in (("wall", 0), ("cpu", 1)):
                off = statistics.median(t[index] for t in times[tool, False])
                on = statistics.median(t[index] for t in times[tool, True])
                # The two runs of a round ran one right after the other: the
                # median of their ratios moves less with the machine's load
                # than the ratio of the medians.
                paired = statistics.median(
                    with_[index] / without[index]
                    for without, with_ in zip(times[tool, False], times[tool, True]))
                print("  %-4s without %.4f s  with all five %.4f s  ratio %.2f  by round %.2f"
                      % (kind, off, on, on / off, paired))
PYTHON
