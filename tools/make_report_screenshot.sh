#!/usr/bin/env bash
# Makes doc/report-page.png, the README's picture of the web page: the
# report of the sample area examples/fido with Html, three of its top
# tables left out so that the charts fit, as a headless Chromium shows it
# in a window of 800 by 1780 pixels. Run from anywhere after the Quick
# start build; CHROMIUM names the browser when it is not on PATH.
set -euo pipefail
cd "$(dirname "$0")/.."

chromium=${CHROMIUM:-$(command -v chromium || command -v chromium-browser || true)}
if [ -z "$chromium" ]; then
  echo "make_report_screenshot.sh: no chromium on PATH (set CHROMIUM)" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

./build/arvelt2 fido examples/fido Html SortByTo- SortByTotal- SortBySize- >"$work/page.html" 2>/dev/null
flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
  --disable-component-update --disable-sync --hide-scrollbars --user-data-dir="$work/profile"
  --window-size=800,1780 --screenshot="$work/page.png")
# Chromium's sandbox refuses to start as root.
[ "$(id -u)" -ne 0 ] || flags+=(--no-sandbox)
"$chromium" "${flags[@]}" "file://$work/page.html" >/dev/null 2>&1
cp "$work/page.png" doc/report-page.png
echo "doc/report-page.png: $(wc -c <doc/report-page.png) bytes"
