#!/usr/bin/env bash
# Runs a built program over damaged areas made by make_damaged_areas, each
# with a time limit, and counts the runs that crashed, hung, reported a
# sanitizer finding or ended without the report's closing line.
#
#   fuzz/run_damaged_areas.sh PROGRAM DIRECTORY [SECONDS_EACH [JOBS]]
#
# The failing areas are listed in DIRECTORY/failures.txt; the exit status
# is 1 when there is any.
set -euo pipefail

program=$(realpath "${1:?usage: run_damaged_areas.sh PROGRAM DIRECTORY [SECONDS [JOBS]]}")
root=${2:?usage: run_damaged_areas.sh PROGRAM DIRECTORY [SECONDS [JOBS]]}
seconds=${3:-5}
jobs=${4:-$(nproc)}
export program seconds
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

check_one() {
  local args=$1 area=${1%.args}
  local -a arguments
  mapfile -t arguments <"$args"
  local status=0
  timeout "$seconds" "$program" "${arguments[@]}" </dev/null >"$area.out" 2>"$area.err" ||
    status=$?
  local verdict=ok
  if [ "$status" -eq 124 ]; then
    verdict=hang
  elif grep -q -e 'Sanitizer' -e 'runtime error' "$area.err"; then
    verdict=sanitizer
  elif [ "$status" -ne 0 ]; then
    verdict="status-$status"
  elif ! grep -q -e "Can't open area!" -e 'never writes to them\.' "$area.out" "$area.err"; then
    verdict=incomplete
  fi
  echo "$verdict $area"
  [ "$verdict" = ok ] && rm -f "$area.out" "$area.err"
  return 0
}
export -f check_one

find "$root" -maxdepth 1 -name '*.args' -print0 |
  xargs -0 -n 1 -P "$jobs" bash -c 'check_one "$0"' >"$root/verdicts.txt"
grep -v '^ok ' "$root/verdicts.txt" >"$root/failures.txt" || true
echo "runs: $(wc -l <"$root/verdicts.txt")"
cut -d' ' -f1 "$root/verdicts.txt" | sort | uniq -c
[ ! -s "$root/failures.txt" ]
