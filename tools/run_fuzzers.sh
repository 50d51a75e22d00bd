#!/usr/bin/env bash
# Runs every fuzz target at once, each for the given number of seconds, and
# prints the executions and findings of each.
#
#   tools/run_fuzzers.sh SECONDS [BUILD_DIR [WORK_DIR]]
#
# BUILD_DIR (default build-fuzz) is configured and built with clang when it
# holds no targets yet. Each target starts from its seeds in fuzz/corpus/
# and grows a working corpus in WORK_DIR (default BUILD_DIR/fuzz-work);
# inputs that broke a rule land in WORK_DIR/artifacts/. The exit status is
# 1 when any target found something.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:?usage: tools/run_fuzzers.sh SECONDS [BUILD_DIR [WORK_DIR]]}
build=${2:-build-fuzz}
work=${3:-$build/fuzz-work}
targets=(fido hudson jam squish sdf atfile period packet arealist bundle)

if [ ! -x "$build/fuzz/fuzz_period" ]; then
  CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DARVELT_BUILD_FUZZERS=ON -DARVELT_SANITIZE=ON -DARVELT_BUILD_TESTS=OFF >/dev/null
  cmake --build "$build" -j"$(nproc)" >/dev/null
fi

mkdir -p "$work/artifacts" "$work/logs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
pids=()
for target in "${targets[@]}"; do
  mkdir -p "$work/corpus/$target"
  # Standard input is never the terminal: the run driver would poll it.
  "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=16384 -print_final_stats=1 -artifact_prefix="$work/artifacts/$target-" \
    "$work/corpus/$target" "fuzz/corpus/$target" \
    </dev/null >"$work/logs/$target.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  wait "${pids[$i]}" || status=1
done

printf '%-8s %12s %8s %s\n' target executions corpus findings
for target in "${targets[@]}"; do
  log="$work/logs/$target.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  corpus=$(find "$work/corpus/$target" -type f | wc -l)
  found=$(find "$work/artifacts" -name "$target-*" -type f | wc -l)
  printf '%-8s %12s %8s %s\n' "$target" "${runs:-?}" "$corpus" "$found"
  [ "$found" -eq 0 ] || status=1
done
exit $status
