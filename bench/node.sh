#!/usr/bin/env bash
# The whole node: arvelt-site and arvelt2 areas over a node of 100 areas of
# 20,000 messages each (50 JAM, 50 Squish), against cat of all their base
# files, every run with the files dropped from the page cache first (the
# pages read back from disk, as bench/run.sh reads them).
#
#   bench/node.sh [--build DIR] [--areas N] [--cpu N]
#
# Generates the node once into bench/cache/node/ (about 2.4 GB), then prints
# the median of 3 rounds of: cat, arvelt-site on all processors, arvelt2
# areas, and on processor N (default 0): arvelt-site against the sum of the
# one-area runs; and arvelt-site's peak resident memory (/usr/bin/time).
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
areas=100
cpu=0
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$2; shift 2 ;;
    --areas) areas=$2; shift 2 ;;
    --cpu) cpu=$2; shift 2 ;;
    *) echo "usage: bench/node.sh [--build DIR] [--areas N] [--cpu N]" >&2; exit 2 ;;
  esac
done
cmake --build "$build" -j8 --target arvelt2 arvelt-site make_area >/dev/null
node=bench/cache/node
mkdir -p "$node"
list=$node/node.lst
: >"$list.new"
for i in $(seq 0 $((areas - 1))); do
  if [ $((i % 2)) -eq 0 ]; then word=jam; path=jam$i.jhr; else word=squish; path=sq$i.sqd; fi
  echo "AREA.$i $word $path" >>"$list.new"
  if [ ! -e "$node/$path" ]; then
    echo "$word $node/${path%.*} --messages 20000 --seed $((i + 1)) --users 500 --subjects 2000 --text-bytes 900 --days 365"
  fi
done | xargs -r -P 4 -L 1 "$build/make_area" >/dev/null
mv "$list.new" "$list"
files=$(ls "$node"/jam*.j?? "$node"/sq*.sq? | grep -v '\.jlr$')

drop() {
  python3 - $files <<'PY'
import os, sys
for name in sys.argv[1:]:
    fd = os.open(name, os.O_RDONLY)
    os.fsync(fd)
    os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
    os.close(fd)
PY
}

# Seconds of one run of "$@", the files read back from disk.
timed() {
  drop
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1 || [ $? -le 1 ]
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}

median() { sort -n | sed -n 2p; }

site_out=$(mktemp -d)/site
echo "node: $areas areas, $(du -shc $files | tail -1 | cut -f1)"
for what in cat site areas; do
  for round in 1 2 3; do
    case $what in
      cat) timed cat $files ;;
      site) timed "$build/arvelt-site" "$site_out" "$list" ;;
      areas) timed "$build/arvelt2" areas "$list" ;;
    esac
  done | median | sed "s/^/$what (all processors) s: /"
done
one_area_sum() {
  local sum=0 t
  while read -r tag word path; do
    t=$(timed taskset -c "$cpu" "$build/arvelt2" "$word" "$node/$path")
    sum=$(echo "$sum + $t" | bc)
  done <"$list"
  echo "$sum"
}
echo "one processor: site s: $(timed taskset -c "$cpu" "$build/arvelt-site" "$site_out" "$list")"
echo "one processor: sum of one-area runs s: $(one_area_sum)"
/usr/bin/time -f "site peak MiB: %M" "$build/arvelt-site" "$site_out" "$list" 2>&1 >/dev/null |
  awk -F': ' '/peak/ {printf "site peak MiB: %.1f\n", $2 / 1024}'
