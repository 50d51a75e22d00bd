#!/usr/bin/env bash
# Records what a build of the tool prints over the benchmark areas (made by
# bench/run.sh) with several settings: report, console and exit status of
# each run, one file each, so that two builds can be compared byte for byte
# after a change made for speed:
#
#   bench/outputs.sh build-old/arvelt2 /tmp/before
#   bench/outputs.sh build/arvelt2 /tmp/after && diff -r /tmp/before /tmp/after
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: bench/outputs.sh ARVELT2 OUTPUT-DIRECTORY" >&2
  exit 2
fi
TOOL="$(realpath "$1")"
OUT="$(realpath -m "$2")"
CACHE="$(cd "$(dirname "$0")" && pwd)/cache"
[ -d "$CACHE/squish" ] || { echo "run bench/run.sh first: it makes the areas" >&2; exit 2; }
mkdir -p "$OUT"
ALL="SortByQPercent SubjesByName SubjesByTotal ByRecTime"

# name, then the arguments; paths are relative to bench/cache.
RUNS=(
  "squish squish squish/area"
  "squish-all squish squish/area $ALL cmodem"
  "squish-period squish squish/area m1.6.2024-31.8.2024 SubjesByTotal:20 cthe_modem"
  "squish-user squish squish/area uAlex_Abend SubjesByName"
  "squish-top squish squish/area t10 NoSubjes SortByQPercent:3 ByRecTime"
  "squish-echotag squish squish/area EchoTag:OTHER.AREA"
  "jam jam jam/area"
  "jam-all jam jam/area $ALL cmodem"
  "jam-user jam jam/area uBoris_Falk cdupes"
  "hudson hudson 1 hudson"
  "hudson-all hudson 1 hudson $ALL cuplink"
  "hudson-other-board hudson 2 hudson"
  "fido fido fido"
  "fido-all fido fido $ALL cAREA:"
  "sdf sdf sdf/area.sdf"
  "sdf-all sdf sdf/area.sdf $ALL cmodem"
  "sdf-echotag sdf sdf/area.sdf EchoTag:ARVELT.SAMPLE m1.1.2024-31.3.2024"
  "many-names squish many-names/area $ALL cmodem"
  "many-names-top squish many-names/area t25 SubjesByTotal:40"
)
cd "$CACHE"
for run in "${RUNS[@]}"; do
  read -r name arguments <<<"$run"
  # shellcheck disable=SC2086  # the arguments are split on purpose
  set +e
  "$TOOL" $arguments </dev/null >"$OUT/$name.stdout" 2>"$OUT/$name.stderr"
  echo $? >"$OUT/$name.status"
  set -e
done
# The build with 16-bit weekday and hour counters.
SHORT="$(dirname "$TOOL")/arvelt"
if [ -x "$SHORT" ]; then
  "$SHORT" squish squish/area $ALL </dev/null >"$OUT/arvelt-squish.stdout" 2>"$OUT/arvelt-squish.stderr" || true
fi
echo "wrote $(ls "$OUT" | wc -l) files to $OUT"
