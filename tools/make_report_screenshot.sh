#!/usr/bin/env bash
# Makes the README's pictures of the web page, as a headless Chromium shows
# them:
#   doc/report-page.png     the sample area examples/fido, three of its top
#                           tables left out so that the charts fit (800 x 1780)
#   doc/page-area-1280.png  the top of the page of a realistic area (600
#   doc/page-area-360.png   users, 5,000 subjects, a year, 200,000 messages)
#                           on a desktop's and a phone's screen
#   doc/page-sdf-1280.png   the sample stat data file with ByRecTime, which
#   doc/page-sdf-360.png    keeps no quotes, on the same two screens
# Run from anywhere after the Quick start build; CHROMIUM names the browser
# when it is not on PATH.
set -euo pipefail
cd "$(dirname "$0")/.."

chromium=${CHROMIUM:-$(command -v chromium || command -v chromium-browser || true)}
if [ -z "$chromium" ]; then
  echo "make_report_screenshot.sh: no chromium on PATH (set CHROMIUM)" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shot PAGE WIDTH HEIGHT OUT: the first HEIGHT pixels of PAGE laid out WIDTH wide.
shot() {
  local flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
    --disable-component-update --disable-sync --hide-scrollbars --user-data-dir="$work/profile"
    --window-size="$2,$3" --screenshot="$work/shot.png")
  # Chromium's sandbox refuses to start as root.
  [ "$(id -u)" -ne 0 ] || flags+=(--no-sandbox)
  "$chromium" "${flags[@]}" "file://$1" >/dev/null 2>&1
  cp "$work/shot.png" "$4"
  echo "$4: $(wc -c <"$4") bytes"
}

./build/arvelt2 fido examples/fido Html SortByTo- SortByTotal- SortBySize- >"$work/fido.html" 2>/dev/null
shot "$work/fido.html" 800 1780 doc/report-page.png

./build/make_area jam "$work/area" --messages 200000 --users 600 --subjects 5000 --days 365 >/dev/null
./build/arvelt2 jam "$work/area" Html >"$work/area.html" 2>/dev/null
shot "$work/area.html" 1280 2000 doc/page-area-1280.png
shot "$work/area.html" 360 2400 doc/page-area-360.png

./build/arvelt2 sdf examples/sdf/stat.sdf ByRecTime Html >"$work/sdf.html" 2>/dev/null
shot "$work/sdf.html" 1280 2000 doc/page-sdf-1280.png
shot "$work/sdf.html" 360 2400 doc/page-sdf-360.png
