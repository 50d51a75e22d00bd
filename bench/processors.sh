#!/usr/bin/env bash
# Runs two builds of arvelt2 over the Squish, JAM and Hudson benchmark areas
# (made by bench/run.sh) under taskset with 1, 2, 4 and all processors, in
# turn with cat of the same files, and prints the medians:
#
#   bench/processors.sh OLD-ARVELT2 NEW-ARVELT2 [ROUNDS]
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: bench/processors.sh OLD-ARVELT2 NEW-ARVELT2 [ROUNDS]" >&2
  exit 2
fi
CACHE="$(cd "$(dirname "$0")" && pwd)/cache"
[ -d "$CACHE/squish" ] || { echo "run bench/run.sh first: it makes the areas" >&2; exit 2; }
exec python3 - "$(realpath "$1")" "$(realpath "$2")" "${3:-11}" "$CACHE" "$(nproc)" <<'PYTHON'
import statistics
import subprocess
import sys
import time

before, now, rounds, cache, processors = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], int(sys.argv[5])
areas = {
    "squish": (["squish", cache + "/squish/area"], ["squish/area.sqd", "squish/area.sqi"]),
    "jam": (["jam", cache + "/jam/area"], ["jam/area.jhr", "jam/area.jdt", "jam/area.jdx"]),
    "hudson": (["hudson", "1", cache + "/hudson/."],
               ["hudson/msghdr.bbs", "hudson/msgidx.bbs", "hudson/msgtxt.bbs"]),
}
sets = sorted({"0", "0-1", "0-3", "0-%d" % (processors - 1)}, key=lambda s: int(s.split("-")[-1]))


def timed(command):
    start = time.perf_counter()
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start


print("%-7s %-6s %8s %8s %8s %9s" % ("area", "cpus", "cat s", "before s", "now s", "now/cat"))
for name, (arguments, files) in areas.items():
    for cpus in sets:
        runs = {"before": [], "now": [], "cat": []}
        for _ in range(rounds):
            runs["before"].append(timed(["taskset", "-c", cpus, before] + arguments))
            runs["now"].append(timed(["taskset", "-c", cpus, now] + arguments))
            runs["cat"].append(timed(["taskset", "-c", cpus, "cat"] + [cache + "/" + f for f in files]))
        cat, new = statistics.median(runs["cat"]), statistics.median(runs["now"])
        print("%-7s %-6s %8.3f %8.3f %8.3f %8.2fx" % (name, cpus, cat, statistics.median(runs["before"]),
                                                       new, new / cat))
PYTHON
