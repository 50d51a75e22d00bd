#!/usr/bin/env bash
# Benchmarks arvelt2 on large areas of every format against `cat` of the
# same files: generates the areas once (cached in bench/cache/), then runs
# tool and cat in turn, warm cache, several rounds, and prints median times,
# the ratio tool/cat and the tool's peak memory, on all processors and then,
# under taskset, on one. See bench/README.md.
#
#   bench/run.sh [--rounds N] [--build DIR] [--cpu N] [--regenerate]
#                [--only AREA,...] [--against PROGRAM]
#
# DIR (default: build) is configured as a Release build and arvelt2 and
# make_area are built there first. --against runs another build of arvelt2
# in the same turns, so that a change is measured against the build before
# it on the same noise.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$ROOT/build"
ARGS=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build) BUILD="$(cd "$ROOT" && realpath -m "$2")"; shift 2 ;;
    *) ARGS+=("$1"); shift ;;
  esac
done
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target arvelt2 make_area >/dev/null
exec python3 - "$ROOT" "$BUILD" "${ARGS[@]+"${ARGS[@]}"}" <<'PYTHON'
import glob
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

root, build = sys.argv[1], sys.argv[2]
options = sys.argv[3:]
rounds = 11
regenerate = False
only = None     # the areas to measure; all when None
against = None  # another arvelt2 run in the same turns
cpu = "0"  # the processor of the one-processor rows
while options:
    option = options.pop(0)
    if option == "--rounds" and options:
        rounds = max(1, int(options.pop(0)))
    elif option == "--cpu" and options:
        cpu = str(int(options.pop(0)))
    elif option == "--regenerate":
        regenerate = True
    elif option == "--only" and options:
        only = options.pop(0).split(",")
    elif option == "--against" and options:
        against = os.path.realpath(options.pop(0))
    else:
        sys.exit("usage: bench/run.sh [--rounds N] [--build DIR] [--cpu N] [--regenerate]\n"
                 "                    [--only AREA,...] [--against PROGRAM]")

tool = os.path.join(build, "arvelt2")
make_area = os.path.join(build, "make_area")
cache = os.path.join(root, "bench", "cache")

# Realistic echomail: texts of about a kilobyte with quotes, kludges,
# SEEN-BY and PATH lines, thousands of users and subjects, a year of days.
CONTENT = ["--seed", "1", "--users", "5000", "--subjects", "20000", "--text-bytes", "900",
           "--days", "365"]
MANY = ["--seed", "2", "--users", "50000", "--subjects", "100000", "--every-name",
        "--days", "365"]
ALL_SECTIONS = ["SortByQPercent", "SubjesByName", "SubjesByTotal", "ByRecTime", "cmodem"]

# name: (make_area format and path inside the area's cache directory, options,
#        tool arguments with {} for the path, the files the tool reads)
AREAS = {
    "squish": ("squish", "area", ["--messages", "200000"] + CONTENT, ["squish", "{}"],
               ["area.sqd", "area.sqi"]),
    "jam": ("jam", "area", ["--messages", "200000"] + CONTENT, ["jam", "{}"],
            ["area.jhr", "area.jdt", "area.jdx"]),
    "hudson": ("hudson", ".", ["--messages", "200000"] + CONTENT, ["hudson", "1", "{}"],
               ["msgidx.bbs", "msghdr.bbs", "msgtxt.bbs"]),
    "fido": ("fido", ".", ["--messages", "20000"] + CONTENT, ["fido", "{}"], ["*.MSG"]),
    "sdf": ("sdf", "area.sdf", ["--messages", "1000000"] + CONTENT, ["sdf", "{}"], ["area.sdf"]),
    "squish-100k": ("squish", "area", ["--messages", "100000"] + CONTENT, ["squish", "{}"],
                    ["area.sqd", "area.sqi"]),
    "many-names": ("squish", "area", ["--messages", "100000"] + MANY,
                   ["squish", "{}"] + ALL_SECTIONS, ["area.sqd", "area.sqi"]),
}


def inside_cache(command):
    """|command| with the path of the cache, by whichever way it was reached, cut off."""
    return re.sub(r"\S*/bench/cache/", "", command)


def generate(name):
    form, inside, content, _, _ = AREAS[name]
    directory = os.path.join(cache, name)
    path = os.path.join(directory, inside)
    command = [form, path] + content
    stamp = os.path.join(directory, "made-with")
    # The command as it reads inside the cache: the cache may be reached by
    # another path (a work tree's link to a shared one), and is still the
    # same cache, not to be made again.
    wanted = inside_cache(" ".join(command)) + "\n"
    if not regenerate and os.path.exists(stamp) and inside_cache(open(stamp).read()) == wanted:
        return path
    subprocess.run(["rm", "-rf", directory], check=True)
    os.makedirs(directory)
    print(f"generating {name}: make_area {' '.join(command)}", file=sys.stderr, flush=True)
    subprocess.run([make_area] + command, check=True)
    with open(stamp, "w") as out:
        out.write(wanted)
    return path


def files_of(name):
    directory = os.path.join(cache, name)
    found = []
    for pattern in AREAS[name][4]:
        found += sorted(glob.glob(os.path.join(directory, pattern)))
    return found


def timed(command):
    """Wall time in seconds of one run, output to /dev/null."""
    with open(os.devnull, "wb") as null:
        start = time.perf_counter()
        status = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=null,
                                stderr=null).returncode
        elapsed = time.perf_counter() - start
    if status != 0:
        sys.exit(f"failed: {' '.join(command[:4])} ...")
    return elapsed


# Counters of the processor per row (perf stat), where the machine offers
# them: the branches guessed wrong tell a change of the kind the time alone
# hides in the noise. The events may be set in ARVELT_BENCH_EVENTS (comma
# separated); a virtual machine often offers none, and then the columns
# are left out.
EVENTS = os.environ.get("ARVELT_BENCH_EVENTS", "branch-misses,cycles").split(",")
COUNTED_RUNS = 3  # runs under perf stat per build and row, their median taken


def perf_counts(command):
    """The counts of EVENTS in one run of |command|, or None where perf stat
    cannot count every one of them."""
    with tempfile.NamedTemporaryFile("r") as report, open(os.devnull, "wb") as null:
        try:
            status = subprocess.run(["perf", "stat", "-x", ",", "-o", report.name,
                                     "-e", ",".join(EVENTS), "--"] + command,
                                    stdin=subprocess.DEVNULL, stdout=null,
                                    stderr=null).returncode
        except OSError:
            return None
        if status != 0:
            return None
        counts = {}
        for line in report.read().splitlines():
            fields = line.split(",")
            if len(fields) < 3 or line.startswith("#"):
                continue
            try:
                counts[fields[2]] = float(fields[0])
            except ValueError:
                return None  # <not supported>, <not counted>
    if any(event not in counts for event in EVENTS):
        return None
    return counts


COUNTERS = perf_counts(["true"]) is not None


def median_counts(command):
    runs = [perf_counts(command) for _ in range(COUNTED_RUNS)]
    if any(run is None for run in runs):
        return None
    return {event: statistics.median(run[event] for run in runs) for event in EVENTS}


def peak_memory(command):
    """Peak resident set size in MiB of one run, as /usr/bin/time reports it.

    (The rusage of a child forked straight from this script would count the
    script's own pages, which the child shares until it execs.)"""
    with tempfile.NamedTemporaryFile("r") as report, open(os.devnull, "wb") as null:
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name] + command,
                       stdin=subprocess.DEVNULL, stdout=null, stderr=null, check=True)
        return int(report.read().split()[-1]) / 1024


# How fast the kernel copies a file out of the page cache depends on how
# its pages came there: pages the generator wrote are copied out more
# slowly than pages read back from the disk, and a run would otherwise meet
# whichever of the two the machine's other work left. So each area is
# first put in one state: written back, dropped from the cache and read
# again (by the warming run of cat).
settled = set()


def settle_page_cache(name, files):
    if name in settled:
        return
    for path in files:
        fd = os.open(path, os.O_RDONLY)
        try:
            os.fsync(fd)
            os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
        finally:
            os.close(fd)
    settled.add(name)


def measure(name, pinned=None):
    """Medians of tool (and the --against build) and cat run in turn; under
    taskset -c |pinned| when given."""
    path = generate(name)
    files = files_of(name)
    arguments = [a.replace("{}", path) for a in AREAS[name][3]]
    prefix = ["taskset", "-c", pinned] if pinned is not None else []
    run_tool = prefix + [tool] + arguments
    run_other = prefix + [against] + arguments if against else None
    run_cat = prefix + ["cat"] + files
    settle_page_cache(name, files)
    timed(run_cat)  # warm the cache
    timed(run_tool)
    if run_other:
        timed(run_other)
    tool_times, other_times, cat_times = [], [], []
    for _ in range(rounds):
        tool_times.append(timed(run_tool))
        if run_other:
            other_times.append(timed(run_other))
        cat_times.append(timed(run_cat))
    size = sum(os.path.getsize(f) for f in files)
    counts = median_counts(run_tool) if COUNTERS else None
    other_counts = median_counts(run_other) if COUNTERS and run_other else None
    return {
        "counts": counts,
        "other_counts": other_counts,
        "name": name,
        "files": len(files),
        "megabytes": size / 1e6,
        "tool": statistics.median(tool_times),
        "cat": statistics.median(cat_times),
        "other": statistics.median(other_times) if other_times else None,
        "peak": max(peak_memory(run_tool) for _ in range(2)),
        "arguments": arguments,
    }


print(f"arvelt2 ({tool}), {rounds} rounds, warm cache (as read from disk), medians; "
      "report and console to /dev/null")
if against:
    print(f"against: {against}, in the same turns")
if COUNTERS:
    print(f"counters: {', '.join(EVENTS)} of the tool" + (" and of the build against" if against
                                                           else "") +
          f" (perf stat, millions, median of {COUNTED_RUNS} runs)")
else:
    print(f"counters: perf stat counts no {', '.join(EVENTS)} here; left out")


def short_event(event):
    return event.replace("branch-misses", "br-miss")[:9]


COUNTER_COLUMNS = ""
if COUNTERS:
    COUNTER_COLUMNS = "".join(f"{'M ' + short_event(e):>11} " for e in EVENTS)
    if against:
        COUNTER_COLUMNS += "".join(f"{'vs M ' + short_event(e):>14} " for e in EVENTS)
    COUNTER_COLUMNS += " "
header = f"{'area':<12} {'files':>6} {'MB':>8} {'tool s':>8} {'cat s':>8} {'tool/cat':>9} " \
         f"{'peak MiB':>9}  " + (f"{'against s':>9} {'tool/against':>12}  " if against else "") + \
         COUNTER_COLUMNS + "target"
# Targets: the most times cat, or (many-names) seconds. Peak memory is
# checked on the all-processor rows, where the reader threads add theirs.
ALL_PROCESSORS = {"squish": 1.4, "jam": 1.4, "fido": 1.5}
ONE_PROCESSOR = {"squish": 3.5, "jam": 3.5, "hudson": 2.5, "sdf": 11.0}
SECONDS = {"many-names": (1.0, 0.2)}  # all processors, one processor
PEAK_MIB = 16.0
LARGE = ("squish", "jam")  # the 200,000-message areas
failed = False


def table(title, names, pinned, ratios, seconds_of):
    global failed
    print()
    print(title)
    print(header)
    print("-" * len(header))
    results = {}
    for name in names:
        if only is not None and name not in only:
            continue
        r = measure(name, pinned)
        results[name] = r
        ratio = r["tool"] / r["cat"] if r["cat"] > 0 else float("inf")
        checks = []
        if name in ratios:
            ok = ratio <= ratios[name]
            checks.append(f"<= {ratios[name]}x {'ok' if ok else 'MISSED'}")
            failed |= not ok
        if name in SECONDS:
            limit = seconds_of(SECONDS[name])
            ok = r["tool"] <= limit
            checks.append(f"<= {limit} s {'ok' if ok else 'MISSED'}")
            failed |= not ok
        if pinned is None and name in LARGE:
            ok = r["peak"] <= PEAK_MIB
            checks.append(f"<= {PEAK_MIB:.0f} MiB {'ok' if ok else 'MISSED'}")
            failed |= not ok
        compared = ""
        if r["other"]:
            compared = f"{r['other']:>9.3f} {r['tool'] / r['other']:>11.2f}x  "
        counted = ""
        if COUNTERS:
            for key, width in (("counts", 11), ("other_counts", 14)):
                if key == "other_counts" and not against:
                    continue
                for event in EVENTS:
                    value = r[key][event] / 1e6 if r[key] else float("nan")
                    counted += f"{value:>{width}.2f} "
            counted += " "
        print(f"{name:<12} {r['files']:>6} {r['megabytes']:>8.1f} {r['tool']:>8.3f} "
              f"{r['cat']:>8.3f} {ratio:>8.2f}x {r['peak']:>9.1f}  {compared}{counted}"
              f"{', '.join(checks)}", flush=True)
    return results


results = table("on all processors", list(AREAS), None, ALL_PROCESSORS, lambda s: s[0])
table(f"on one processor (taskset -c {cpu})",
      ["squish", "jam", "hudson", "fido", "sdf", "many-names"], cpu, ONE_PROCESSOR,
      lambda s: s[1])

if "squish-100k" in results and "squish" in results:
    small, large = results["squish-100k"]["peak"], results["squish"]["peak"]
    growth = (large - small) / small
    ok = abs(growth) <= 0.10
    failed |= not ok
    print()
    print(f"peak memory, Squish, same users and subjects: 100,000 messages {small:.1f} MiB, "
          f"200,000 messages {large:.1f} MiB: {growth:+.1%} ({'ok' if ok else 'MISSED'}, "
          "within 10%)")
print()
for name, r in results.items():
    print(f"{name}: arvelt2 {' '.join(r['arguments'])}".replace(cache, "bench/cache"))
sys.exit(1 if failed else 0)
PYTHON
