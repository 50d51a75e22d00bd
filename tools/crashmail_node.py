#!/usr/bin/env python3
"""A node of Debian's crashmail set up in one directory, for the tests and
tools that need areas a real tosser wrote.

The node is 2:201/200 with one link, 2:201/100, that packets come from.
Every setup keeps its own inbound, outbound, dupe file and log, so the same
packet tossed into two setups is imported twice, not taken for a dupe.
Paths must be absolute (the tosser's own rule). IMPORTSEENBY keeps the
SEEN-BY lines; STRIPRE stays off so the subjects keep their "Re: ".

As a command, for shell scripts (the packets already in DIR/inbound):

    crashmail_node.py DIR TAG FORMAT PATH MESSAGES

sets DIR up with the one area TAG (FORMAT JAM or MSG, at PATH), tosses, and
fails unless MESSAGES messages were imported.
"""

import collections
import os
import re
import subprocess
import sys

# An area of the node; an exported one is also sent on to the link.
Area = collections.namedtuple("Area", "tag format path exported", defaults=(True,))


def set_up(directory, areas, netmail=True, zip_packer=False):
    """Makes the node's folders and writes its settings; |areas| come after
    the BAD area that takes what cannot be tossed, and after the NETMAIL
    area unless |netmail| is false (a settings file read as an area list
    then names only the echo areas). Returns the settings' path."""
    for sub in ("inbound", "outbound", "temp", "packets", "base"):
        os.makedirs(os.path.join(directory, sub), exist_ok=True)
    d = directory
    lines = [
        'SYSOP "Test Sysop"',
        f'LOGFILE "{d}/crashmail.log"',
        "LOGLEVEL 6",
        f'DUPEFILE "{d}/dupes" 10000',
        "DUPEMODE BAD",
        "DEFAULTZONE 2",
        f'INBOUND "{d}/inbound"',
        f'OUTBOUND "{d}/outbound"',
        f'TEMPDIR "{d}/temp"',
        f'CREATEPKTDIR "{d}/temp"',
        f'PACKETDIR "{d}/packets"',
        f'STATSFILE "{d}/stats"',
        "IMPORTSEENBY",
        "AKA 2:201/200.0",
        'DOMAIN "FidoNet"',
    ]
    if zip_packer:
        lines.append('PACKER "ZIP" "zip -j %a %f" "unzip -j -o %a" "PK"')
    lines.append('NODE 2:201/100.0 "%s" "" AUTOADD' % ("ZIP" if zip_packer else ""))
    if netmail:
        lines.append(f'NETMAIL "NETMAIL" 2:201/200.0 JAM "{d}/base/netmail"')
    lines.append(f'AREA "BAD" 2:201/200.0 JAM "{d}/base/bad"')
    for area in areas:
        lines.append(f'AREA "{area.tag}" 2:201/200.0 {area.format} "{area.path}"')
        if area.exported:
            lines.append("EXPORT %2:201/100.0")
    prefs = os.path.join(directory, "crashmail.prefs")
    with open(prefs, "w") as f:
        f.write("\n".join(lines) + "\n")
    return prefs


def toss(directory, messages=None):
    """Tosses the node's inbound and returns what crashmail printed; raises
    RuntimeError where it fails or, with |messages|, imports another
    number of messages."""
    # JAM keeps the written date as seconds; UTC keeps them equal to the
    # packet's wall-clock date.
    result = subprocess.run(["crashmail", "SETTINGS", os.path.join(directory, "crashmail.prefs"),
                             "TOSSDIR", os.path.join(directory, "inbound"), "NOSECURITY"],
                            capture_output=True, text=True, errors="replace",
                            env=dict(os.environ, TZ="UTC"))
    output = result.stdout + result.stderr
    if result.returncode != 0:
        raise RuntimeError("crashmail failed (status %d):\n%s" % (result.returncode, output))
    if messages is not None and not re.search(r"Imported messages: *%d " % messages, output):
        raise RuntimeError("crashmail did not import %d messages:\n%s" % (messages, output))
    return output


def main(arguments):
    if len(arguments) != 5:
        sys.exit("usage: crashmail_node.py DIR TAG FORMAT PATH MESSAGES")
    directory, tag, base_format, path, messages = arguments
    set_up(directory, [Area(tag, base_format, path)])
    try:
        toss(directory, int(messages))
    except RuntimeError as error:
        sys.exit("crashmail_node: %s: %s" % (base_format, error))


if __name__ == "__main__":
    main(sys.argv[1:])
