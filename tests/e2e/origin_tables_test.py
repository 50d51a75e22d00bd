#!/usr/bin/env python3
"""The origin tables over areas a real tosser wrote.

tools/make_packet.py --origins writes a packet whose messages take their
MSGID, PID, tear and Origin lines from ORIGIN_STYLES, each style with the
origin and the program a reader must find in it. Debian's crashmail tosses
it once into a JAM base and once into a *.MSG directory (crashmail writes
no Squish bases); the nets, nodes, programs, quoters and own-text tables of
the text report, the web page and the JSON document must each hold what
the packet holds, message for message and byte for byte.

Usage: origin_tables_test.py --bin-dir DIR --source DIR
Exits with 77 (skipped) where crashmail is not installed, except under CI.
"""

import argparse
import collections
import html.parser
import importlib.util
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import crashmail_node  # noqa: E402

KEYWORDS = ["SortByNet", "SortByNode", "Programs", "SortByQuoters", "SortByOriginal"]
AREA_TAG = "ORIGINS.TEST"
MESSAGES = 30


def load_packet_writer(source):
    module_source = importlib.util.spec_from_file_location(
        "make_packet", os.path.join(source, "tools", "make_packet.py"))
    module = importlib.util.module_from_spec(module_source)
    module_source.loader.exec_module(module)
    return module


def toss(packet_writer, work, base_format):
    """The path of the area crashmail tosses the packet into."""
    d = os.path.join(work, base_format)
    path = os.path.join(d, "base", "origins")
    crashmail_node.set_up(d, [crashmail_node.Area(AREA_TAG, base_format, path)])
    with open(os.path.join(d, "inbound", "6a1c0000.pkt"), "wb") as out:
        out.write(packet_writer.packet(AREA_TAG, MESSAGES, origins=True))
    try:
        crashmail_node.toss(d, MESSAGES)
    except RuntimeError as error:
        sys.exit(str(error))
    return path


def written_and_quoted(lines):
    """Own and quoted bytes of text lines as a reader measures them."""
    written = quoted = 0
    for line in lines:
        if line.startswith("\x01") or line.startswith("SEEN-BY:"):
            continue
        if ">" in line[:7]:
            quoted += len(line)
        else:
            written += len(line)
    return written, quoted


def expected_tables(packet_writer):
    """What the packet holds, worked out from the messages themselves."""
    nets = collections.defaultdict(lambda: [0, 0, set()])
    nodes = collections.defaultdict(lambda: [0, 0])
    programs = collections.defaultdict(collections.Counter)
    authors = collections.defaultdict(lambda: [0, 0, 0])  # messages, written, quoted
    unknown_origin = unknown_program = 0
    for number in range(1, MESSAGES + 1):
        author, _, _, _, _, body = packet_writer.MESSAGES[(number - 1) % len(packet_writer.MESSAGES)]
        node = packet_writer.NODES[author]
        _, _, tear, origin_line, origin, program = packet_writer.origin_style(number)
        text = list(body) + [""]
        if tear is not None:
            text.append(tear)
        if origin_line is not None:
            text.append(origin_line.format(node=node))
        written, quoted = written_and_quoted(text)
        entry = authors[author]
        entry[0] += 1
        entry[1] += written
        entry[2] += quoted
        # crashmail leaves the origin fields of the headers it writes empty.
        if origin == "header":
            unknown_origin += 1
        else:
            address = origin.format(node=node)
            net = address.split("/")[0]
            nets[net][0] += 1
            nets[net][1] += written
            nets[net][2].add(address)
            nodes[address][0] += 1
            nodes[address][1] += written
        if program is None:
            unknown_program += 1
        else:
            programs[program[0].casefold()][program[1]] += 1
    return {
        "nets": ({net: (m, b, len(n)) for net, (m, b, n) in nets.items()}, unknown_origin),
        "nodes": ({node: (m, b) for node, (m, b) in nodes.items()}, unknown_origin),
        "programs": ({name: (sum(v.values()), sum(v.values()) * 100 // MESSAGES, dict(v))
                      for name, v in programs.items()}, unknown_program),
        "quoters": {name: (q * 100 // (w + q) if w + q else 0, m)
                    for name, (m, w, q) in authors.items() if m >= 3},
        "original": {name: (w // m, m) for name, (m, w, q) in authors.items()},
    }


def run(bin_dir, args):
    result = subprocess.run([os.path.join(bin_dir, "arvelt2")] + args, capture_output=True,
                            stdin=subprocess.DEVNULL, timeout=60)
    if result.returncode != 0:
        sys.exit("arvelt2 %s ended with %d" % (" ".join(args), result.returncode))
    return result.stdout


def json_tables(document):
    """The document's tables in the form of expected_tables."""
    def listed(key, label, figures):
        return {row[label]: tuple(row[f] for f in figures) for row in document[key]["list"]}
    programs = {row["name"].casefold(): (row["messages"], row["percent"],
                                         {v["version"]: v["messages"] for v in row["versions"]})
                for row in document["programs"]["list"]}
    lists = {key: [(None, [row["messages"]]) for row in document[key]["list"]]
             for key in ("nets", "nodes", "programs")}
    lists["quoters"] = [(None, [row["quotePercent"]]) for row in document["quoters"]]
    lists["original"] = [(None, [row["writtenPerMessage"]]) for row in document["original"]]
    return {
        "ranked": ranked(lists),
        "nets": (listed("nets", "net", ("messages", "bytes", "nodes")),
                 document["nets"]["unknown"]),
        "nodes": (listed("nodes", "node", ("messages", "bytes")), document["nodes"]["unknown"]),
        "programs": (programs, document["programs"]["unknown"]),
        "quoters": {row["name"]: (row["quotePercent"], row["from"]) for row in document["quoters"]},
        "original": {row["name"]: (row["writtenPerMessage"], row["from"])
                     for row in document["original"]},
    }


TITLES = {"Sorted by Net": "nets", "Sorted by Node": "nodes", "Programs": "programs",
          "Sorted by Quoters": "quoters", "Sorted by Original": "original"}


def shown_tables(rows_of, unknown_of):
    """Tables of rows (label and figures) in the form of expected_tables,
    without the versions, which the text report does not show."""
    def figures(key):
        return {label: tuple(int(f) for f in values) for label, values in rows_of[key]}
    return {
        "nets": (figures("nets"), unknown_of.get("nets", 0)),
        "nodes": (figures("nodes"), unknown_of.get("nodes", 0)),
        "programs": ({label.casefold(): tuple(int(f) for f in values)
                      for label, values in rows_of["programs"]}, unknown_of.get("programs", 0)),
        "quoters": figures("quoters"),
        "original": figures("original"),
    }


def ranked(rows_of):
    """Whether every table lists its rows by their first figure, largest first."""
    for rows in rows_of.values():
        firsts = [int(figures[0]) for _, figures in rows]
        if firsts != sorted(firsts, reverse=True):
            return False
    return True


def text_tables(report):
    rows_of = collections.defaultdict(list)
    unknown_of = {}
    current = None
    for line in report.split("\n"):
        title = re.match(r" ---- (.+?)\.", line)
        if title:
            current = TITLES.get(title.group(1))
            continue
        if current is None:
            continue
        cells = line.split("│")
        if re.match(r"│ *\d+\.│", line):
            rows_of[current].append((cells[2].strip(), [c.strip() for c in cells[3:-2]]))
        unknown = re.match(r"  Unknown (?:origin|program): (\d+)$", line)
        if unknown:
            unknown_of[current] = int(unknown.group(1))
    tables = shown_tables(rows_of, unknown_of)
    tables["ranked"] = ranked(rows_of)
    return tables


class PageTables(html.parser.HTMLParser):
    """The rows of the origin sections of a page: label, figures, versions.
    The page leaves the cells and rows of its tables open (the next one
    ends them), numbers the rows by its style sheet, draws a bar only in
    the shown rows and writes thin spaces between thousands."""

    def __init__(self):
        super().__init__()
        self.section = None
        self.rows = collections.defaultdict(list)
        self.unknown = {}
        self.cell = None
        self.row = None
        self.in_versions = False
        self.note = False

    def end_cell(self):
        if self.cell is not None and self.row is not None:
            self.row.append(self.cell.replace("\u2009", "").strip())
        self.cell = None

    def end_row(self):
        self.end_cell()
        if self.row:
            figures = [c for c in self.row[1:] if c]
            self.rows[self.section].append((self.row[0], figures))
        self.row = None

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "section":
            self.section = {"sorted-by-net": "nets", "sorted-by-node": "nodes",
                            "programs": "programs", "sorted-by-quoters": "quoters",
                            "sorted-by-original": "original"}.get(attrs.get("id"))
        elif self.section and tag == "tr":
            self.end_row()
            self.row = []
        elif self.section and tag == "td" and self.row is not None:
            self.end_cell()
            self.cell = ""
        elif tag == "ul":
            self.in_versions = True
        elif self.section and tag == "p" and attrs.get("class") == "note":
            self.note = ""

    def handle_endtag(self, tag):
        if tag == "td":
            self.end_cell()
        elif tag in ("tr", "tbody", "thead", "table") and self.section:
            self.end_row()
        elif tag == "ul":
            self.in_versions = False
        elif tag == "p" and self.note:
            self.unknown[self.section] = int(self.note.replace("\u2009", "").rsplit(":", 1)[1])
            self.note = False
        elif tag == "section":
            self.section = None

    def handle_data(self, data):
        if self.cell is not None and not self.in_versions:
            self.cell += data
        if self.note is not False:
            self.note += data


def page_tables(page):
    parser = PageTables()
    parser.feed(page)
    tables = shown_tables(parser.rows, parser.unknown)
    tables["ranked"] = ranked(parser.rows)
    return tables


def without_versions(tables):
    copy = dict(tables, ranked=True)
    names, unknown = tables["programs"]
    copy["programs"] = ({name: figures[:2] for name, figures in names.items()}, unknown)
    return copy


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin-dir", required=True)
    parser.add_argument("--source", required=True)
    options = parser.parse_args()
    if shutil.which("crashmail") is None:
        if os.environ.get("CI"):
            sys.exit("origin_tables_test: crashmail is missing under CI")
        print("origin_tables_test: crashmail is not installed; skipped")
        return 77
    try:
        import jsonschema
    except ImportError:
        jsonschema = None
    packet_writer = load_packet_writer(options.source)
    expected = dict(expected_tables(packet_writer), ranked=True)
    failures = []
    with tempfile.TemporaryDirectory() as work:
        for word, base_format in (("jam", "JAM"), ("fido", "MSG")):
            area = toss(packet_writer, work, base_format)
            args = [word, area] + KEYWORDS
            document = json.loads(run(options.bin_dir, args + ["Json"]))
            if jsonschema is not None:
                with open(os.path.join(options.source, "doc", "arvelt-report.schema.json")) as f:
                    jsonschema.validate(document, json.load(f))
            for form, tables, wanted in (
                    ("json", json_tables(document), expected),
                    ("text", text_tables(run(options.bin_dir, args + ["Utf8"]).decode("utf-8")),
                     without_versions(expected)),
                    ("html", page_tables(run(options.bin_dir, args + ["Html"]).decode("utf-8")),
                     without_versions(expected))):
                for key in wanted:
                    if tables[key] != wanted[key]:
                        failures.append("%s %s %s:\n  got      %r\n  expected %r"
                                        % (word, form, key, tables[key], wanted[key]))
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
