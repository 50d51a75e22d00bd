#!/usr/bin/env bash
# Remakes the areas of tests/e2e/areas/ that a real tosser wrote: the packet
# of tools/make_packet.py is tossed by CrashMail II (Debian package
# crashmail) once into a JAM area and once into a *.MSG area.
#
#   tools/make_tosser_areas.sh OUTPUT_DIR      (e.g. tests/e2e/areas)
#
# Writes OUTPUT_DIR/tosser_jam/ (tosser.jhr, .jdt, .jdx, .jlr) and
# OUTPUT_DIR/tosser_msg/ (2.msg to 31.msg; the tosser numbers from 2 and leaves
# 1.msg to a highwater mark), replacing what those two directories held. Installs
# crashmail with apt-get when it is missing and this runs as root.
#
# The texts and the fields a reader takes come out the same every time. The
# tosser stamps the JAM headers with the time of tossing, its JAM name and
# MSGID checksums vary from run to run, and it leaves stack bytes behind the
# NUL of the *.MSG name, subject and date fields: a remade area differs from
# the last one in those bytes only.
set -euo pipefail

output=${1:?usage: tools/make_tosser_areas.sh OUTPUT_DIR}
tools=$(cd "$(dirname "$0")" && pwd)
area_tag=TOSSER.TEST
messages=30

if ! command -v crashmail >/dev/null 2>&1; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "make_tosser_areas: crashmail is not installed (apt-get install crashmail)" >&2
    exit 1
  fi
  apt-get update >/dev/null
  DEBIAN_FRONTEND=noninteractive apt-get install -y crashmail >/dev/null
fi

work=$(mktemp -d /tmp/arvelt-tosser-XXXXXX)
trap 'rm -rf "$work"' EXIT

# One tosser setup per message base format (tools/crashmail_node.py), so
# the same packet is imported, not taken for a dupe.
toss() {
  local name=$1 format=$2
  local dir=$work/$name
  mkdir -p "$dir/inbound"
  # The tosser takes a file as a packet only by its name: eight hex digits
  # and ".pkt".
  python3 "$tools/make_packet.py" --area "$area_tag" "$dir/inbound/6a1b0000.pkt"
  python3 "$tools/crashmail_node.py" "$dir" "$area_tag" "$format" "$dir/base/tosser" "$messages"
}

toss jam JAM
toss msg MSG

mkdir -p "$output"
rm -rf "$output/tosser_jam" "$output/tosser_msg"
mkdir "$output/tosser_jam" "$output/tosser_msg"
cp "$work"/jam/base/tosser.* "$output/tosser_jam/"
cp "$work"/msg/base/tosser/*.msg "$output/tosser_msg/"
echo "make_tosser_areas: wrote $output/tosser_jam and $output/tosser_msg"
