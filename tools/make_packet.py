#!/usr/bin/env python3
"""Writes one FidoNet type-2+ packet of echomail for a tosser to toss.

The packet holds a fixed conversation of 30 messages in one echo, as an
uplink would send it: AREA: lines, ^A kludges (MSGID, REPLY, PID, TZUTC),
tear and origin lines, SEEN-BY and ^APATH.  The same command always writes
the same bytes, so the areas a tosser builds from it can be remade.

    make_packet.py OUTPUT.PKT [--area TAG] [--messages N]

With --messages the conversation is repeated until N messages are written
(the last round cut short); every message keeps a MSGID of its own, so that
a tosser takes none of them for a dupe.

With --origins the messages take their MSGID, PID, tear and Origin lines in
turn from ORIGIN_STYLES, the ways real editors and tossers write them, each
with the origin and the program a reader must find in it.

The packet comes from 2:201/100 (the uplink) and goes to 2:201/200 (the
system that tosses it), with no password.  Standard library only.
"""

import argparse
import struct
import sys

UPLINK = (2, 201, 100)
DOWNLINK = (2, 201, 200)
PRODUCT = "MakePacket 1.0"

MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun",
          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]

# The longest name a packed message can carry (36 bytes with its NUL) and a
# subject longer than the 60 columns of the subject tables.
LONG_NAME = "Maximiliane Josefine von Hohenstein"
LONG_SUBJECT = "Why my tosser drops every SEEN-BY line after the second hop here"

# Authors and the node each one writes from.
NODES = {
    "Anna Berg": 101,
    "Carl Dahl": 102,
    "Bo Ek": 103,
    "Dora Fisk": 104,
    LONG_NAME: 105,
    "Erik Gran": 106,
}

LONG_LINE = ("I have rewritten the whole routing table twice now and every time the "
             "nodelist compiler complains about a zone it does not know, which is odd "
             "because that zone has been in the list for years.")

# (from, to, subject, (year, month, day, hour, minute, second), reply to
# message number or None, body lines).  Message numbers count from 1.
MESSAGES = [
    ("Anna Berg", "All", "Welcome to the tosser test echo", (2024, 12, 28, 9, 15, 0), None,
     ["Hello everybody,", "", "this echo is for testing tossers and readers.",
      "Please keep it on topic and quote sparingly.", "", "Anna"]),
    ("Carl Dahl", "Anna Berg", "Re: Welcome to the tosser test echo", (2024, 12, 28, 10, 42, 10), 1,
     [" AB> this echo is for testing tossers and readers.", "",
      "Glad to be here. I will toss everything twice.", "", "Carl"]),
    ("Bo Ek", "Anna Berg", "Re: Welcome to the tosser test echo", (2024, 12, 28, 14, 5, 33), 1,
     [" AB> Please keep it on topic and quote sparingly.", "", "Will do."]),
    (LONG_NAME, "Carl Dahl", LONG_SUBJECT, (2024, 12, 28, 23, 40, 0), None,
     ["Carl,", "", "after my uplink changed its software the SEEN-BY lines stop",
      "after two hops. Has anybody seen this before?", "", "Maxi"]),
    ("Carl Dahl", LONG_NAME, "Re: " + LONG_SUBJECT, (2024, 12, 29, 0, 10, 0), 4,
     [" MJ> after my uplink changed its software the SEEN-BY lines stop",
      " MJ> after two hops. Has anybody seen this before?", "",
      "Yes, check the TINYSEENBY flag of that node.", "",
      "seen-by: lines in lower case are just text, by the way."]),
    ("Dora Fisk", "Carl Dahl", "Modem init strings", (2024, 12, 29, 8, 29, 59), None,
     ["Which init string do you use for the old 14k4 modem?", "",
      "Mine is AT&F&C1&D2 and it hangs up after a minute."]),
    ("Carl Dahl", "Dora Fisk", "RE: Modem init strings", (2024, 12, 29, 8, 30, 0), 6,
     [" DF> Mine is AT&F&C1&D2 and it hangs up after a minute.", "",
      "Try ATS10=50 at the end; the carrier loss delay is too short."]),
    ("Dora Fisk", "Carl Dahl", "Re: Modem init strings", (2024, 12, 29, 12, 0, 0), 7,
     [">> Mine is AT&F&C1&D2 and it hangs up after a minute.",
      " CD> Try ATS10=50 at the end; the carrier loss delay is too short.", "",
      "That did it, thank you!"]),
    ("Bo Ek", "Dora Fisk", "Re: Modem init strings", (2024, 12, 29, 19, 45, 0), 6,
     ["      > six blanks before this one", "       > seven blanks before this one",
      "The arrow -> in this line is no quote."]),
    ("Erik Gran", "Anna Berg", "Nodelist update", (2024, 12, 30, 7, 0, 0), None,
     ["The new nodelist is out.", LONG_LINE]),
    ("Anna Berg", "Erik Gran", "Re: Nodelist update", (2024, 12, 30, 7, 55, 12), 10,
     [" EG> The new nodelist is out.", "", "Thanks, compiled it already."]),
    (LONG_NAME, "Erik Gran", "Re: Nodelist update", (2024, 12, 30, 13, 13, 13), 10,
     [" EG> The new nodelist is out.", "", "Mine is still the old one.", "",
      "Maxi"]),
    ("Erik Gran", LONG_NAME, "Re: Nodelist update", (2024, 12, 30, 13, 59, 0), 12,
     [" MJ> Mine is still the old one.", "", "Then request it from the hub again."]),
    ("Bo Ek", "Carl Dahl", "Point setup", (2024, 12, 30, 21, 30, 0), None,
     ["How do I set up a point under my node?", "I have the number but no idea."]),
    ("Carl Dahl", "Bo Ek", "Re: Point setup", (2024, 12, 30, 22, 14, 0), 14,
     [" BE> How do I set up a point under my node?", "",
      "Give it an AKA with the point number and a session password."]),
    ("Anna Berg", "Carl Dahl", "Happy New Year", (2024, 12, 31, 23, 59, 59), None,
     ["Happy New Year to everybody in this echo!"]),
    ("Dora Fisk", "Anna Berg", "Re: Happy New Year", (2025, 1, 2, 0, 0, 1), 16,
     ["> Happy New Year to everybody in this echo!", "", "And to you, Anna!"]),
    ("Carl Dahl", "Anna Berg", "Re: Happy New Year", (2025, 1, 2, 9, 5, 0), 16,
     ["Same from here.", "", "Carl"]),
    ("Erik Gran", "Dora Fisk", "Crashed hard disk", (2025, 1, 2, 16, 20, 0), None,
     ["My hard disk crashed over the holidays.", "Lost the whole message base.",
      "", "Erik"]),
    ("Dora Fisk", "Erik Gran", "Re: Crashed hard disk", (2025, 1, 2, 17, 1, 0), 19,
     [" EG> Lost the whole message base.", "", "Ouch. Backups next time?"]),
    ("Bo Ek", "Erik Gran", "Re: Crashed hard disk", (2025, 1, 9, 10, 10, 10), 19,
     [" EG> My hard disk crashed over the holidays.",
      " EG> Lost the whole message base.", "", "Sorry to hear that.",
      "I can send you a rescan of this echo."]),
    ("Erik Gran", "Bo Ek", "Re: Crashed hard disk", (2025, 1, 9, 11, 30, 0), 21,
     [" BE> I can send you a rescan of this echo.", "", "Yes please!"]),
    ("Anna Berg", "Bo Ek", "Point setup", (2025, 1, 9, 12, 0, 0), None,
     ["Bo, did your point work out in the end?"]),
    ("Bo Ek", "Anna Berg", "Re: Point setup", (2025, 1, 9, 12, 29, 0), 23,
     ["> Bo, did your point work out in the end?", "", "It did, thanks to Carl."]),
    (LONG_NAME, "Anna Berg", "Re: Welcome to the tosser test echo", (2025, 1, 9, 18, 45, 0), 1,
     [" AB> Hello everybody,", "", "Late, but hello from me too.", "", "Maxi"]),
    ("Anna Berg", LONG_NAME, "Re: Welcome to the tosser test echo", (2025, 1, 10, 6, 30, 0), 25,
     [" MJ> Late, but hello from me too.", "", "Welcome, Maxi!"]),
    ("Carl Dahl", "Erik Gran", "Nodelist update", (2025, 1, 10, 8, 0, 0), None,
     ["The weekly nodelist diff is in the file echo."]),
    ("Dora Fisk", LONG_NAME, LONG_SUBJECT, (2025, 1, 10, 9, 9, 9), 4,
     ["Maxi, was it the TINYSEENBY flag in the end?"]),
    (LONG_NAME, "Dora Fisk", "Re: " + LONG_SUBJECT, (2025, 1, 10, 10, 31, 0), 28,
     [" DF> Maxi, was it the TINYSEENBY flag in the end?", "",
      "It was. Everything is fine now.", "", "Maxi"]),
    ("Erik Gran", "Carl Dahl", "Re: Nodelist update", (2025, 1, 10, 23, 29, 0), 27,
     [" CD> The weekly nodelist diff is in the file echo.", "", "Got it, thanks."]),
]


# The ways of ORIGIN_STYLES, message 1 the first. Each: the MSGID address
# ("{node}" the author's node, None: the plain address), the PID, the tear
# line, the Origin line (None: none), and what a reader finds: the origin
# ("header" where only the message header tells: net 201 and the author's
# node) and the program name and version (None: unknown).
ORIGIN_STYLES = [
    (None, "GoldED+ 1.1.5-b20070503", "--- GoldED+/LNX 1.1.5-b20070503",
     " * Origin: The usual point of view (2:201/{node})",
     "2:201/{node}", ("GoldED+", "1.1.5-b20070503")),
    (None, None, "--- hpt/lnx 1.9.0-cur",
     " * Origin: A point with its domain (2:201/{node}.7@fidonet)",
     "2:201/{node}", ("hpt/lnx", "1.9.0-cur")),
    (None, "MakePacket 1.0", "--- MakePacket 1.0",
     " * Origin: Stockholm (Sweden) (2:202/50)", "2:202/50", ("MakePacket", "1.0")),
    (None, None, "--- ", " * Origin: a system that gives no address",
     "2:201/{node}", None),
    (None, "golded+ 1.1.4", None,
     " * Origin: " + "An origin line that a reader must split because it runs on far "
     "beyond eighty characters (1:123/456)", "1:123/456", ("GoldED+", "1.1.4")),
    ("fidonet#2:201/{node}", None, "--- Crashmail II/Linux 1.7",
     " * Origin: Cut short (2:201/", "header", ("Crashmail II/Linux", "1.7")),
]


def origin_style(number):
    return ORIGIN_STYLES[(number - 1) % len(ORIGIN_STYLES)]


def fts_date(when):
    """The FTS-0001 date text: "DD Mon YY  HH:MM:SS"."""
    year, month, day, hour, minute, second = when
    return "%02d %s %02d  %02d:%02d:%02d" % (day, MONTHS[month - 1], year % 100,
                                            hour, minute, second)


def msgid(number):
    """A fixed serial number per message, as a reader's MSGID would carry."""
    return "%08x" % (0x6A1B0000 + number)


def address(node):
    return "%d:%d/%d" % (UPLINK[0], UPLINK[1], node)


def message_text(area, number, message, origins=False):
    author, _, _, _, reply, body = message
    # Replies point into the same round of the conversation.
    round_start = (number - 1) // len(MESSAGES) * len(MESSAGES)
    node = NODES[author]
    style_msgid, pid, tear, origin = PRODUCT, "--- " + PRODUCT, None, None
    if origins:
        style_msgid, pid, tear, origin, _, _ = origin_style(number)
    lines = ["AREA:" + area]
    msgid_address = style_msgid.format(node=node) if origins and style_msgid else address(node)
    lines.append("\x01MSGID: %s %s" % (msgid_address, msgid(number)))
    if reply is not None:
        replied = MESSAGES[reply - 1][0]
        lines.append("\x01REPLY: %s %s" % (address(NODES[replied]), msgid(round_start + reply)))
    if not origins:
        pid = PRODUCT
    if pid is not None:
        lines.append("\x01PID: " + pid)
    lines.append("\x01TZUTC: 0100")
    lines.extend(body)
    lines.append("")
    if not origins:
        lines.append("--- " + PRODUCT)
        lines.append(" * Origin: The %s point of view (%s)" % (author.split()[0], address(node)))
    else:
        if tear is not None:
            lines.append(tear)
        if origin is not None:
            lines.append(origin.format(node=node))
    # Seen by the author's node, the uplink, its other downlinks and us.
    seen = sorted({node, UPLINK[2], 101, 102, 103, 104, 105, 106, DOWNLINK[2]})
    lines.append("SEEN-BY: %d/%s" % (UPLINK[1], " ".join(str(n) for n in seen)))
    lines.append("\x01PATH: %d/%d %d" % (UPLINK[1], node, UPLINK[2]))
    return ("\r".join(lines) + "\r").encode("cp437")


def terminated(text, size):
    """The text and its NUL, in at most |size| bytes."""
    data = text.encode("cp437")
    if len(data) >= size:
        raise ValueError("%r does not fit %d bytes" % (text, size))
    return data + b"\0"


def packet_header():
    zone, net, node = UPLINK
    dzone, dnet, dnode = DOWNLINK
    year, month, day, hour, minute, second = (2025, 1, 11, 3, 0, 0)
    return struct.pack(
        "<12H2B8s4H2BH2H2HI",
        node, dnode, year, month - 1, day, hour, minute, second,
        0,            # baud
        2,            # packet type 2
        net, dnet,
        0xFE, 1,      # product code (low byte: none assigned), major revision
        b"",          # no password
        zone, dzone,  # zones as FSC-0048 places them
        0,            # auxiliary net
        0x0100,       # copy of the capability word, byte-swapped
        0, 0,         # product code high byte, minor revision
        0x0001,       # capability word: type 2+
        zone, dzone,
        0, 0,         # points
        0)            # product data


def packed_message(area, number, message, origins=False):
    author, recipient, subject, when, _, _ = message
    node = NODES[author]
    head = struct.pack("<7H", 2, node, DOWNLINK[2], UPLINK[1], DOWNLINK[1], 0, 0)
    return (head + terminated(fts_date(when), 20) + terminated(recipient, 36) +
            terminated(author, 36) + terminated(subject, 72) +
            message_text(area, number, message, origins) + b"\0")


def packet(area, messages, origins=False):
    parts = [packet_header()]
    for number in range(1, messages + 1):
        message = MESSAGES[(number - 1) % len(MESSAGES)]
        parts.append(packed_message(area, number, message, origins))
    parts.append(b"\0\0")
    return b"".join(parts)


def main():
    parser = argparse.ArgumentParser(description="Write a type-2+ packet of test echomail.")
    parser.add_argument("output", help="packet file to write")
    parser.add_argument("--area", default="TOSSER.TEST", help="echo tag (default TOSSER.TEST)")
    parser.add_argument("--messages", type=int, default=len(MESSAGES),
                        help="number of messages (default %d, one conversation)" % len(MESSAGES))
    parser.add_argument("--origins", action="store_true",
                        help="vary the MSGID, PID, tear and Origin lines (ORIGIN_STYLES)")
    options = parser.parse_args()
    if options.messages < 0:
        parser.error("--messages must not be negative")
    data = packet(options.area, options.messages, options.origins)
    with open(options.output, "wb") as out:
        out.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
