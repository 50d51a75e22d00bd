#!/usr/bin/env python3
"""The web page of whole runs, checked by the programs a sysop's readers use.

Every sample area, the tosser areas and the hostile-names area: the page
passes Debian's tidy with no error. A headless Chromium renders some of
them: the tables and the SVG charts of the rendered DOM have the rows and
bars that the text report of the same run shows, the hostile names make no
element of their own, and a screenshot of the page is not blank.

Usage: html_page_test.py --program ARVELT2 --make-area MAKE_AREA
                         --source-dir REPO [unittest options]
Chromium is looked for as ARVELT_CHROMIUM, then chromium, chromium-browser
and google-chrome on PATH. Without it or tidy the test exits with 77
(skipped), except under CI, where both must be there.
"""

import argparse
import html
import html.parser
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

ARGS = None

# Every section switched on that is off by default, so that each kind of
# table and chart is on the page.
ALL_SECTIONS = ["SubjesByName", "SubjesByTotal", "SortByQPercent", "ByRecTime",
                "SortByNet", "SortByNode", "Programs", "SortByQuoters", "SortByOriginal"]

# Area name -> the base word and path, from the source tree.
AREAS = {
    "fido": ["fido", "examples/fido"],
    "squish": ["squish", "examples/squish/sysop"],
    "jam": ["jam", "examples/jam/sysop"],
    "hudson": ["hudson", "1", "examples/hudson"],
    "sdf": ["sdf", "examples/sdf/stat.sdf"],
    "tosser_jam": ["jam", "tests/e2e/areas/tosser_jam/tosser"],
    "tosser_msg": ["fido", "tests/e2e/areas/tosser_msg"],
}

# The text report's section titles and the ids of the page's sections.
SECTION_IDS = {
    "Summary.": "summary",
    "Sorted by name.": "sorted-by-name",
    "Sorted by From.": "sorted-by-from",
    "Sorted by To.": "sorted-by-to",
    "Sorted by Total.": "sorted-by-total",
    "Sorted by Size.": "sorted-by-size",
    "Sorted by QPercent.": "sorted-by-qpercent",
    "Subjes by name.": "subjes-by-name",
    "Subjes by Total.": "subjes-by-total",
    "By days.": "by-days",
    "By WDay.": "by-wday",
    "By time.": "by-time",
    "By receive time.": "by-receive-time",
    "Sorted by Net.": "sorted-by-net",
    "Sorted by Node.": "sorted-by-node",
    "Programs.": "programs",
    "Sorted by Quoters.": "sorted-by-quoters",
    "Sorted by Original.": "sorted-by-original",
}
CHART_IDS = {"by-days", "by-wday", "by-time", "by-receive-time"}

# The elements the page is made of; anything else in a rendered DOM came
# from a text that should have been escaped.
PAGE_ELEMENTS = {
    "html", "head", "meta", "title", "style", "body", "header", "h1", "main",
    "section", "h2", "span", "div", "table", "thead", "tbody", "tfoot", "tr",
    "th", "td", "dl", "dt", "dd", "time", "p", "footer", "svg", "line",
    "text", "rect", "path", "nav", "ul", "li", "a", "details", "summary",
}

# The page's thousands separator, a thin space.
THIN = "\u2009"

TITLE_LINE = re.compile(rb"^ ---- (\S.*?\.)(?=  |$)")
TABLE_ROW = re.compile(rb"^\xb3 *\d+\.\xb3")
DAY_ROW = re.compile(rb"^ (\d\d)\.(\d\d) \S\S +(\d+) \xb3")


def run(arguments, html=False):
    """Standard output of arvelt2 with |arguments| from the source tree."""
    command = [ARGS.program] + arguments + (["Html"] if html else [])
    result = subprocess.run(command, cwd=ARGS.source_dir, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
    if result.returncode != 0:
        raise AssertionError(f"{command}: exit status {result.returncode}")
    return result.stdout


def text_report_figures(report, rows=None, days=None):
    """Section id -> the number of rows (tables) or bars (charts) the text
    report shows, in the order of the report; and the summary's lines.
    Fills |rows| (section id -> the figures of each table row, after the
    name) and |days| (the (month, count) of each day listed) when given."""
    figures = {}
    summary = {}
    current = None
    for line in report.split(b"\n"):
        title = TITLE_LINE.match(line)
        if title:
            current = SECTION_IDS[title.group(1).decode("ascii")]
            figures[current] = {"by-wday": 7, "by-time": 24, "by-receive-time": 24}.get(current, 0)
            continue
        if current == "summary" and b": " in line:
            key, value = line.strip().split(b": ", 1)
            summary[key.decode("ascii")] = value.decode("ascii")
        elif line.startswith(b"  The stat data file keeps no "):
            # A section the base cannot fill says so in place of its table.
            figures[current] = None
        elif current == "by-days" and DAY_ROW.match(line):
            figures[current] += 1
            if days is not None:
                day = DAY_ROW.match(line)
                days.append((int(day.group(2)), int(day.group(3))))
        elif current not in CHART_IDS and TABLE_ROW.match(line):
            figures[current] += 1
            if rows is not None:
                cells = [c.strip() for c in line.split(b"\xb3")[3:]]
                rows.setdefault(current, []).append(
                    [int(c) for c in cells if re.fullmatch(rb"-?\d+", c)])
    return figures, summary


def page_number(text):
    """A figure of the page as a number: its thin spaces taken out."""
    return int(text.strip().replace(THIN, ""))


def table_rows(test, counted):
    """The body rows of a section's tables as (name, figures after the
    name), one per rank: a row of equal counts in the rest of a table
    ("51–67", its names one a line, the count) stands for each of its
    names, and its ranks must be theirs."""
    rows = []
    tied_counts = []
    for cells, tied in zip(counted["cells"], counted["tied"]):
        if not tied:
            rows.append((cells[0], [page_number(c) for c in cells[1:] if c.strip()]))
            continue
        test.assertEqual(3, len(cells), cells)
        ranks, names, count = cells
        first, _, last = ranks.partition("\u2013")
        names = names.split("\n")
        test.assertEqual(len(rows) + 1, page_number(first), ranks)
        test.assertEqual(len(rows) + len(names), page_number(last or first), ranks)
        rows += [(name, [page_number(count)]) for name in names]
        tied_counts.append(page_number(count))
    # Equal counts share one row: each row's count is below the one before.
    test.assertEqual(sorted(set(tied_counts), reverse=True), tied_counts)
    return rows


class Dom(html.parser.HTMLParser):
    """What the checks read of a rendered page: per section the body rows
    of its tables and the bars of its charts, every element with its
    attributes, the cells' texts and the summary's terms and values."""

    def __init__(self, markup):
        super().__init__(convert_charrefs=True)
        self.sections = {}
        self.order = []
        self.elements = []
        self.cells = []
        self.summary = {}
        self._section = None
        self._in_body_rows = False
        self._tied = False
        self._text = None
        self._term = None
        self.feed(markup)
        self.close()

    def handle_starttag(self, tag, attrs):
        attributes = dict(attrs)
        self.elements.append((tag, attributes))
        if tag == "section":
            self._section = attributes.get("id")
            self.order.append(self._section)
            self.sections[self._section] = {"tables": 0, "rows": 0, "bars": 0, "details": 0,
                                            "cells": [], "tied": [], "paths": []}
        elif self._section is None:
            pass
        elif tag == "table":
            self.sections[self._section]["tables"] += 1
            self._tied = "ties" in attributes.get("class", "").split()
        elif tag == "tbody":
            self._in_body_rows = True
        elif tag == "tr" and self._in_body_rows:
            self.sections[self._section]["rows"] += 1
            self.sections[self._section]["cells"].append([])
            self.sections[self._section]["tied"].append(self._tied)
        elif tag == "rect" and attributes.get("class") == "bar":
            self.sections[self._section]["bars"] += 1
        elif tag == "path" and attributes.get("class") == "bar":
            self.sections[self._section]["paths"].append(attributes.get("d"))
        elif tag == "details":
            self.sections[self._section]["details"] += 1
        if tag in ("td", "dt", "dd"):
            self._text = ""

    def handle_endtag(self, tag):
        if tag == "section":
            self._section = None
        elif tag == "tbody":
            self._in_body_rows = False
        elif tag in ("td", "dt", "dd") and self._text is not None:
            if tag == "td":
                self.cells.append(self._text)
                if self._in_body_rows and self._section is not None:
                    self.sections[self._section]["cells"][-1].append(self._text)
            elif tag == "dt":
                self._term = self._text
            elif self._section == "summary":
                self.summary[self._term] = self._text
            self._text = None

    def handle_data(self, data):
        if self._text is not None:
            self._text += data


def find_program(names, variable=None):
    if variable and os.environ.get(variable):
        return os.environ[variable]
    for name in names:
        found = shutil.which(name)
        if found:
            return found
    return None


def chromium_command(profile):
    command = [ARGS.chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync",
               "--hide-scrollbars", f"--user-data-dir={profile}"]
    # Chromium's sandbox refuses to start as root; nowhere else is it left off.
    if os.geteuid() == 0:
        command.append("--no-sandbox")
    return command


def rendered_dom(markup):
    """The DOM Chromium builds from |markup|, serialised."""
    with tempfile.TemporaryDirectory() as work:
        page = os.path.join(work, "page.html")
        with open(page, "wb") as out:
            out.write(markup)
        result = subprocess.run(
            chromium_command(os.path.join(work, "profile")) + ["--dump-dom", "file://" + page],
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
            timeout=120)
        if result.returncode != 0 or b"<html" not in result.stdout:
            raise AssertionError("chromium --dump-dom failed: " + result.stderr.decode()[-2000:])
        return result.stdout.decode("utf-8")


def png_pixels(data):
    """Width, height and the rows of pixels (bytes) of an 8-bit RGB or RGBA
    PNG, its filters undone."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise AssertionError("not a PNG")
    at = 8
    idat = b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        raise AssertionError(f"unexpected PNG form: depth {depth}, colour {colour}")
    step = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * step
    rows = []
    previous = bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        row = bytearray(raw[start + 1:start + 1 + stride])
        if kind == 1:
            for i in range(step, stride):
                row[i] = (row[i] + row[i - step]) & 0xFF
        elif kind == 2:
            for i in range(stride):
                row[i] = (row[i] + previous[i]) & 0xFF
        elif kind == 3:
            for i in range(stride):
                left = row[i - step] if i >= step else 0
                row[i] = (row[i] + ((left + previous[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                a = row[i - step] if i >= step else 0
                b = previous[i]
                c = previous[i - step] if i >= step else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else b if pb <= pc else c
                row[i] = (row[i] + pred) & 0xFF
        rows.append(bytes(row))
        previous = row
    return width, height, step, rows


def assert_tidy(test, path, markup):
    """Writes |markup| to |path| and has tidy find no error in it."""
    with open(path, "wb") as out:
        out.write(markup)
    result = subprocess.run([ARGS.tidy, "-errors", "-quiet", path],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=60)
    # Status 2 is for errors; -errors prints nothing else.
    test.assertLess(result.returncode, 2, result.stdout.decode())
    test.assertEqual("", result.stdout.decode())


class TidyTest(unittest.TestCase):
    def test_every_page_passes_tidy(self):
        pages = {name: run(base + ALL_SECTIONS, html=True) for name, base in AREAS.items()}
        with tempfile.TemporaryDirectory() as work:
            pages["hostile"] = run(["fido", write_hostile_area(work)] + ALL_SECTIONS, html=True)
            for name, markup in pages.items():
                with self.subTest(area=name):
                    assert_tidy(self, os.path.join(work, name + ".html"), markup)


def write_hostile_area(work):
    """Writes the hostile-names area into |work|/hostile with make_area;
    returns its path. Keeps the names as stored, read back from the senders
    of its messages, in HOSTILE_NAMES."""
    directory = os.path.join(work, "hostile")
    subprocess.run([ARGS.make_area, "hostile", directory], stdout=subprocess.PIPE, check=True)
    names = []
    for name in sorted(os.listdir(directory)):
        with open(os.path.join(directory, name), "rb") as message:
            names.append(message.read(36).split(b"\0")[0])
    HOSTILE_NAMES[:] = names
    return directory


HOSTILE_NAMES = []


def path_columns(path):
    """The height of each day's column of the chart of a long period, in
    order: the path rises to minus the count ("V-529") and goes one day on
    ("h1"); "V0H..." crosses days without messages."""
    heights = []
    height = 0
    for command, value in re.findall(r"([MVHhz])\s*(-?\d*)", path):
        if command == "V":
            height = -int(value)
        elif command == "h":
            heights.append(height)
    return heights


class RenderedPageTest(unittest.TestCase):
    def check_against_text_report(self, arguments, stat_data=False):
        rows = {}
        days = []
        figures, summary = text_report_figures(run(arguments), rows, days)
        dom = Dom(rendered_dom(run(arguments, html=True)))
        # A stat data file keeps no quoted text, and its page has no table
        # of it and no Quote and Q% columns.
        shown = [s for s in figures if not (stat_data and s == "sorted-by-qpercent")]
        self.assertEqual(shown, dom.order)
        for section in shown:
            expected = figures[section]
            with self.subTest(section=section):
                counted = dom.sections[section]
                if expected is None:
                    self.assertEqual(0, counted["tables"])
                elif section == "by-days" and counted["paths"]:
                    # A long period: the columns have the text's counts,
                    # day by day, and the months their sums.
                    self.assertEqual([count for _, count in days],
                                     [h for h in path_columns(counted["paths"][0]) if h])
                    months = {}
                    for month, count in days:
                        months[month] = months.get(month, 0) + count
                    self.assertEqual(sorted(months.values()),
                                     sorted(page_number(r[1]) for r in counted["cells"]))
                elif section in CHART_IDS:
                    self.assertEqual(expected, counted["bars"])
                    self.assertEqual(0, counted["tables"])
                elif section != "summary":
                    named_rows = table_rows(self, counted)
                    self.assertEqual(expected, len(named_rows))
                    # Past 50 rows the rest is a second table, in a <details>.
                    self.assertEqual(1 if expected <= 50 else 2, counted["tables"])
                    self.assertEqual(0 if expected <= 50 else 1, counted["details"])
                    # Every figure of every row after its name, the rest's
                    # rows too (a bar is no figure in either).
                    page_rows = [figures for _, figures in named_rows]
                    text_rows = rows.get(section, [])
                    if section == "sorted-by-name" and stat_data:
                        text_rows = [r[:4] for r in text_rows]
                    self.assertEqual(text_rows, page_rows)
        for key in ("Messages", "Users", "Days", "Msg per day"):
            self.assertEqual(summary[key], dom.summary[key].replace(THIN, ""), key)
        return figures, dom

    def test_tables_and_charts_have_the_rows_and_bars_of_the_text_report(self):
        for name in ("fido", "sdf", "tosser_jam"):
            with self.subTest(area=name):
                figures, _ = self.check_against_text_report(AREAS[name] + ALL_SECTIONS,
                                                            stat_data=name == "sdf")
                # Every kind of section was compared, with something in it.
                expected = set(SECTION_IDS.values())
                if name != "sdf":
                    expected.discard("by-receive-time")
                self.assertEqual(expected, set(figures))
        # The sample fills every table and chart it has.
        figures, _ = text_report_figures(run(AREAS["fido"] + ALL_SECTIONS))
        self.assertEqual([], [s for s, count in figures.items() if s != "summary" and count == 0])

    def test_long_tables_and_a_long_period(self):
        # More than 50 rows in every table, and a period of 100 days, from a
        # JAM base and from a stat data file.
        with tempfile.TemporaryDirectory() as work:
            for base, path in (("jam", os.path.join(work, "long")),
                               ("sdf", os.path.join(work, "long.sdf"))):
                with self.subTest(base=base):
                    subprocess.run([ARGS.make_area, base, path, "--messages", "3000", "--users",
                                    "80", "--subjects", "120", "--days", "100"],
                                   stdout=subprocess.PIPE, check=True)
                    figures, dom = self.check_against_text_report([base, path] + ALL_SECTIONS,
                                                                  stat_data=base == "sdf")
                    self.assertGreater(figures["subjes-by-name"], 100)
                    # The rest of the ranked subjects shares rows among
                    # equal counts, and still names each subject once.
                    by_total = dom.sections["subjes-by-total"]
                    self.assertLess(len(by_total["cells"]), figures["subjes-by-total"])
                    self.assertEqual(
                        sorted(table_rows(self, dom.sections["subjes-by-name"])),
                        sorted(table_rows(self, by_total)))
                    self.assertEqual(1, len(dom.sections["by-days"]["paths"]))
                    self.assertEqual(0, dom.sections["by-days"]["bars"])

    def test_hour_labels_have_room_for_the_widest_count(self):
        # Each count of the hour chart written as the widest a counter can
        # hold: it still keeps clear of the hour before it.
        page = run(AREAS["fido"], html=True)
        start = page.index(b'<section id="by-time">')
        end = page.index(b"</section>", start)
        widest = "-2\u2009147\u2009483\u2009648".encode()
        chart = re.sub(rb'(text-anchor="end">)[^<]*(</text>)',
                       lambda m: m.group(1) + widest + m.group(2), page[start:end])
        self.assertGreater(chart.count(widest), 20)
        for width in (1280, 360):
            with self.subTest(width=width):
                layout = measured_layout(page[:start] + chart + page[end:], width)
                hours = [t for c in layout["charts"] if c["section"] == "by-time"
                         for t in c["texts"]]
                self.assertEqual([], overlapping(hours))

    def test_charts_of_a_short_period_on_a_phone(self):
        # A line per day, its date, count and bar, as in the sample area.
        layout = measured_layout(run(AREAS["fido"], html=True), 360)
        texts = {}
        for chart in layout["charts"]:
            texts.setdefault(chart["section"], []).extend(chart["texts"])
        self.assertEqual({"by-days", "by-wday", "by-time"}, set(texts))
        for section, labels in texts.items():
            self.assertEqual([], overlapping(labels), section)
            self.assertEqual([], [t["text"] for t in labels if t["pixels"] < 11], section)

    def test_user_and_top_counts(self):
        figures, _ = self.check_against_text_report(
            AREAS["fido"] + ["uHanna_Rask", "t3", "SubjesByTotal:2"])
        self.assertEqual(3, figures["sorted-by-from"])

    def test_hostile_names_make_no_element(self):
        with tempfile.TemporaryDirectory() as work:
            area = ["fido", write_hostile_area(work)] + ALL_SECTIONS
            figures, dom = self.check_against_text_report(area)
        tags = {tag for tag, _ in dom.elements}
        self.assertLessEqual(tags, PAGE_ELEMENTS)
        self.assertNotIn("script", tags)
        self.assertNotIn("img", tags)
        tables = sum(1 for tag, _ in dom.elements if tag == "table")
        self.assertEqual(sum(1 for s in figures if s not in CHART_IDS and s != "summary") +
                         sum(1 for tag, _ in dom.elements if tag == "details"), tables)
        for tag, attributes in dom.elements:
            self.assertFalse([a for a in attributes if a.startswith("on")], tag)
            if "href" in attributes:
                self.assertTrue(attributes["href"].startswith("#"), attributes["href"])
        # Each name and subject is the text of table cells, as stored but
        # for control bytes shown as '?'.
        self.assertEqual(7, len(HOSTILE_NAMES))
        for stored in HOSTILE_NAMES:
            shown = re.sub(rb"[\x00-\x1f\x7f]", b"?", stored).decode("cp437")
            with self.subTest(name=shown):
                self.assertGreaterEqual(dom.cells.count(shown), 2)

    def test_screenshot_is_not_blank(self):
        with tempfile.TemporaryDirectory() as work:
            page = os.path.join(work, "page.html")
            with open(page, "wb") as out:
                out.write(run(AREAS["fido"], html=True))
            shot = os.path.join(work, "page.png")
            subprocess.run(
                chromium_command(os.path.join(work, "profile")) +
                ["--window-size=480,640", "--screenshot=" + shot, "file://" + page],
                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                timeout=120, check=True)
            with open(shot, "rb") as png:
                width, height, step, rows = png_pixels(png.read())
        self.assertEqual((480, 640), (width, height))
        colours = {}
        for row in rows:
            for x in range(0, len(row), step):
                pixel = row[x:x + 3]
                colours[pixel] = colours.get(pixel, 0) + 1
        background, most = max(colours.items(), key=lambda item: item[1])
        self.assertEqual(b"\xff\xff\xff", background)
        # Text and bars: more than one colour, and a fair share of the
        # pixels not the background's.
        self.assertGreater(len(colours), 1)
        self.assertGreater(width * height - most, width * height // 50)


# Written into a copy of a page, this script measures it as Chromium laid
# it out and leaves the figures as JSON in an element of their own, which
# --dump-dom prints: the page's height, and for each chart the box and the
# size in CSS pixels of each of its texts.
MEASURE = b"""<script>
(function () {
  var charts = [];
  document.querySelectorAll("section svg").forEach(function (svg) {
    var scale = svg.getScreenCTM() ? svg.getScreenCTM().a : 1;
    var texts = [];
    svg.querySelectorAll("text").forEach(function (t) {
      var box = t.getBoundingClientRect();
      texts.push({text: t.textContent, left: box.left, right: box.right, top: box.top,
                  bottom: box.bottom,
                  pixels: parseFloat(getComputedStyle(t).fontSize) * scale});
    });
    charts.push({section: svg.closest("section").id, texts: texts});
  });
  var out = document.createElement("pre");
  out.id = "measured";
  out.textContent = JSON.stringify({height: document.documentElement.scrollHeight,
                                    charts: charts});
  document.body.appendChild(out);
})();
</script>
"""


def measured_layout(markup, width):
    """The page's height and its charts' texts, laid out |width| pixels
    wide."""
    page = markup.replace(b"</body>", MEASURE + b"</body>")
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "page.html")
        with open(path, "wb") as out:
            out.write(page)
        result = subprocess.run(
            chromium_command(os.path.join(work, "profile")) +
            [f"--window-size={width},900", "--dump-dom", "file://" + path],
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
            timeout=180)
    found = re.search(rb'<pre id="measured">(.*?)</pre>', result.stdout, re.S)
    if found is None:
        raise AssertionError("no layout measured: " + result.stderr.decode()[-2000:])
    return json.loads(html.unescape(found.group(1).decode("utf-8")))


def overlapping(texts):
    """The pairs of |texts| whose boxes share any area."""
    pairs = []
    for i, a in enumerate(texts):
        for b in texts[i + 1:]:
            if (a["left"] < b["right"] and b["left"] < a["right"] and
                    a["top"] < b["bottom"] and b["top"] < a["bottom"]):
                pairs.append((a["text"], b["text"]))
    return pairs


class RealisticAreaTest(unittest.TestCase):
    """The page of an area of 600 users, 5,000 subjects and a year of
    days, 200,000 messages in all: its size, its height on a desktop's and
    a phone's screen, and its charts' labels."""

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory()
        area = os.path.join(cls.work.name, "area")
        subprocess.run([ARGS.make_area, "jam", area, "--messages", "200000", "--users", "600",
                        "--subjects", "5000", "--days", "365"], stdout=subprocess.PIPE,
                       check=True, timeout=240)
        cls.defaults = run(["jam", area], html=True)
        # The sections the page must fit for such an area: the subjects
        # and QPercent beside the defaults.
        cls.every_section = run(["jam", area, "SubjesByName", "SubjesByTotal",
                                 "SortByQPercent"], html=True)

    @classmethod
    def tearDownClass(cls):
        cls.work.cleanup()

    def test_size_and_tidy(self):
        for name, markup in (("defaults", self.defaults), ("every section", self.every_section)):
            with self.subTest(page=name):
                assert_tidy(self, os.path.join(self.work.name, "page.html"), markup)
        self.assertLess(len(self.defaults), 150_000)
        # Two tables of 5,000 subjects are most of it: every row is kept.
        self.assertLess(len(self.every_section), 400_000)

    def test_height_and_charts_on_a_desktop_and_a_phone(self):
        for width in (1280, 360):
            with self.subTest(width=width):
                layout = measured_layout(self.defaults, width)
                self.assertLess(layout["height"], 20_000)
                texts = {}
                for chart in layout["charts"]:
                    texts.setdefault(chart["section"], []).extend(chart["texts"])
                self.assertEqual({"by-days", "by-wday", "by-time"}, set(texts))
                for section, labels in texts.items():
                    self.assertTrue(labels, section)
                    self.assertEqual([], overlapping(labels), section)
                    small = [t["text"] for t in labels if t["pixels"] < 11]
                    self.assertEqual([], small, section)
                # Every hour has its label and its count of four digits,
                # under the four percentages of the scale.
                self.assertEqual(4 + 24 + 24, len(texts["by-time"]))


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--make-area", required=True)
    parser.add_argument("--source-dir", required=True)
    ARGS, rest = parser.parse_known_args()
    ARGS.tidy = find_program(["tidy"])
    ARGS.chromium = find_program(["chromium", "chromium-browser", "google-chrome"],
                                 "ARVELT_CHROMIUM")
    missing = [name for name, path in (("tidy", ARGS.tidy), ("chromium", ARGS.chromium))
               if path is None]
    if missing:
        print("not found: " + ", ".join(missing))
        sys.exit(1 if os.environ.get("CI") else 77)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
