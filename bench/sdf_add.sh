#!/usr/bin/env bash
# Measures `arvelt-sdf add` of packets of 200,000 messages against `cat` of
# the same packets, on one processor, warm cache, fsync included (the add
# flushes the stat data file before it ends). Prints the median wall times
# of several rounds and their ratio; exits 1 when the add takes more than
# ten times the cat.
#
#   bench/sdf_add.sh [--rounds N] [--cpu N] [--packets K] [--build DIR]
#                    [--against PROGRAM] [--index N]
#
# The 200,000 messages are written by tools/make_packet.py into K packets
# (default 1) in a scratch directory beside the stat data file; each round
# adds them all to a new file. DIR (default build) is configured as a
# Release build and arvelt-sdf built there first. With --against, each
# round also adds the packets with PROGRAM (another build's arvelt-sdf),
# in turn with this build's, and its median is shown beside. With --index,
# each add starts beside a duplicate index of N entries received within
# the last 50 days (random fingerprints), as after weeks of use.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$ROOT/build"
ROUNDS=7
CPU=0
PACKETS=1
AGAINST=
INDEX=0
MESSAGES=200000
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) ROUNDS="$2"; shift 2 ;;
    --cpu) CPU="$2"; shift 2 ;;
    --packets) PACKETS="$2"; shift 2 ;;
    --build) BUILD="$(cd "$ROOT" && realpath -m "$2")"; shift 2 ;;
    --against) AGAINST="$(realpath "$2")"; shift 2 ;;
    --index) INDEX="$2"; shift 2 ;;
    *) echo "usage: bench/sdf_add.sh [--rounds N] [--cpu N] [--packets K] [--build DIR]" \
            "[--against PROGRAM] [--index N]" >&2
       exit 2 ;;
  esac
done
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target arvelt-sdf >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/arvelt-sdf-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
packets=()
for ((i = 0; i < PACKETS; ++i)); do
  count=$((MESSAGES / PACKETS + (i < MESSAGES % PACKETS ? 1 : 0)))
  python3 "$ROOT/tools/make_packet.py" "$work/$i.pkt" --messages "$count"
  packets+=("$work/$i.pkt")
done

python3 - "$BUILD/arvelt-sdf" "$AGAINST" "$INDEX" "$work" "$CPU" "$ROUNDS" "${packets[@]}" \
  <<'PYTHON'
import os
import random
import shutil
import statistics
import struct
import subprocess
import sys
import time

program, against, index_entries, work, cpu = sys.argv[1:6]
index_entries = int(index_entries)
rounds = int(sys.argv[6])
packets = sys.argv[7:]
stat_file = os.path.join(work, "stat.sdf")
pinned = ["taskset", "-c", cpu]
index_copy = os.path.join(work, "index")


def entry_check(fingerprint, received):
    """The check of an index entry, as src/sdf/dupe_index.cc makes it."""
    mask = (1 << 64) - 1
    mixed = fingerprint ^ (((received + 1) * 0x9E3779B97F4A7C15) & mask)
    mixed ^= mixed >> 33
    mixed = (mixed * 0xff51afd7ed558ccd) & mask
    mixed ^= mixed >> 33
    return mixed >> 32


if index_entries > 0:
    rng = random.Random(1)
    now = int(time.time())
    with open(index_copy, "wb") as f:
        f.write(b"ARVSDFD1")
        for _ in range(index_entries):
            fingerprint = rng.getrandbits(64)
            received = now - rng.randrange(50 * 86400)
            f.write(struct.pack("<QII", fingerprint, received,
                                entry_check(fingerprint, received)))


def timed(command, **options):
    start = time.perf_counter()
    subprocess.run(command, check=True, **options)
    return time.perf_counter() - start


def add(adder=program):
    for path in (stat_file, stat_file + "-journal", stat_file + "-dupes"):
        if os.path.exists(path):
            os.unlink(path)
    if index_entries > 0:
        open(stat_file, "wb").close()
        shutil.copyfile(index_copy, stat_file + "-dupes")
    return timed(pinned + [adder, "add", stat_file] + packets, stderr=subprocess.DEVNULL)


def cat():
    return timed(pinned + ["cat"] + packets, stdout=subprocess.DEVNULL)


cat()
if against:
    add(against)
add()
adds, others, cats = [], [], []
for _ in range(rounds):
    if against:
        others.append(add(against))
    adds.append(add())
    cats.append(cat())
add_time = statistics.median(adds)
cat_time = statistics.median(cats)
size = sum(os.path.getsize(p) for p in packets)
print("packets: %d, %.1f MB; stat data file %.1f MB; index before each add: %d entries" %
      (len(packets), size / 1e6, os.path.getsize(stat_file) / 1e6, index_entries))
print("arvelt-sdf add  median %.4f s  (rounds: %s)" %
      (add_time, " ".join("%.4f" % t for t in adds)))
print("cat             median %.4f s  (rounds: %s)" %
      (cat_time, " ".join("%.4f" % t for t in cats)))
if against:
    other_time = statistics.median(others)
    print("against         median %.4f s  (%.1f times cat; rounds: %s)" %
          (other_time, other_time / cat_time, " ".join("%.4f" % t for t in others)))
ratio = add_time / cat_time
print("ratio add/cat   %.1f  (target: at most 10)" % ratio)
sys.exit(0 if ratio <= 10 else 1)
PYTHON
