#!/usr/bin/env python3
"""arvelt-site over a node that crashmail tossed (the node of
node_areas_test.py), and over a node of hostile tags.

- Every page passes `tidy -errors -quiet`; headless Chromium renders the
  index with one row and one working link per area; every JSON file
  validates (the area documents and the node's against the report's schema,
  index.json against doc/arvelt-site-index.schema.json).
- A second run while a reader loops over the site never shows a missing or
  half-written file, and leaves no old version behind.
- Hostile tags give safe, distinct file names and escaped text.
- A missing and a damaged area are marked (status 1), the others written; a
  list that cannot be read, and a full disk under OUTDIR (a small tmpfs,
  where the test may mount one), give status 2 and leave the old site as it
  was.

Usage: site_test.py --bin-dir DIR --source DIR
Exits 77 (skipped) without crashmail, tidy or Chromium, unless CI is set.
"""

import argparse
import html.parser
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import node_areas_test  # noqa: E402  (the node and its lists)

try:
    import jsonschema
except ImportError:
    sys.exit("site_test: python3-jsonschema is missing (apt-get install python3-jsonschema)")


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def site(bin_dir, out, listed, *keywords):
    return subprocess.run([os.path.join(bin_dir, "arvelt-site"), out, listed, *keywords],
                          capture_output=True)


class IndexRows(html.parser.HTMLParser):
    """The rows of the index's table of areas: (tag, link or None)."""

    def __init__(self):
        super().__init__()
        self.rows = []
        self.in_areas = False
        self.cell = 0
        self.link = None
        self.text = ""

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "section" and attrs.get("id") == "areas":
            self.in_areas = True
        if not self.in_areas:
            return
        if tag == "tr":
            self.cell, self.link, self.text = 0, None, ""
        elif tag == "td":
            self.cell += 1
        elif tag == "a" and self.cell == 1:
            self.link = attrs.get("href")

    def handle_endtag(self, tag):
        if tag == "section":
            self.in_areas = False
        if self.in_areas and tag == "tr" and self.cell > 0:
            self.rows.append((self.text, self.link))

    def handle_data(self, data):
        if self.in_areas and self.cell == 1:
            self.text += data


def chromium_dom(chromium, page):
    with tempfile.TemporaryDirectory() as profile:
        command = [chromium, "--headless", "--disable-gpu", "--no-first-run",
                   "--disable-background-networking", "--disable-component-update",
                   "--disable-sync", "--user-data-dir=" + profile, "--dump-dom",
                   "file://" + page]
        if os.geteuid() == 0:
            command.insert(1, "--no-sandbox")
        result = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True,
                                timeout=120)
        check(result.returncode == 0 and b"<html" in result.stdout,
              "chromium failed: " + result.stderr.decode("utf-8", "replace")[-1000:])
        return result.stdout.decode("utf-8")


def check_site(out, tags, report_schema, index_schema, tidy, chromium):
    files = sorted(os.listdir(out))
    for name in files:
        path = os.path.join(out, name)
        if name.endswith(".html"):
            result = subprocess.run([tidy, "-errors", "-quiet", path], capture_output=True)
            check(result.returncode == 0, "%s: tidy: %s" % (name, result.stderr[-500:]))
        elif name.endswith(".json"):
            with open(path, "rb") as f:
                doc = json.loads(f.read().decode("utf-8"))
            if name == "index.json":
                jsonschema.validate(doc, index_schema)
                jsonschema.validate(doc["node"], report_schema)
                index = doc
            else:
                jsonschema.validate(doc, report_schema)
    check([a["tag"] for a in index["areas"] if a["opened"]] ==
          [a["tag"] for a in index["areas"]][:len([a for a in index["areas"] if a["opened"]])],
          "unread areas are not last")
    messages = [a["messages"] for a in index["areas"] if a["opened"]]
    check(messages == sorted(messages, reverse=True), "the index is not busiest first")
    check(sorted(a["tag"] for a in index["areas"]) == sorted(tags), "index.json lacks areas")
    for area in index["areas"]:
        if area["opened"]:
            for key in ("page", "json", "text"):
                check(area[key] in files, "%s: %s is missing" % (area["tag"], area[key]))
    parser = IndexRows()
    dom = chromium_dom(chromium, os.path.join(out, "index.html"))
    parser.feed(dom)
    check(sorted(tag for tag, _ in parser.rows) == sorted(tags),
          "the rendered index shows %d rows for %d areas" % (len(parser.rows), len(tags)))
    opened = {a["tag"]: a for a in index["areas"] if a["opened"]}
    for tag, link in parser.rows:
        if tag in opened:
            check(link == opened[tag]["page"] and os.path.isfile(os.path.join(out, link)),
                  "%s: the link %s does not lead to its page" % (tag, link))
        else:
            check(link is None, "%s: an unread area has a link" % tag)
    return index


ORIGIN_TABLES = ("SortByNet", "SortByNode", "Programs", "SortByQuoters", "SortByOriginal")


def check_area_texts(bin_dir, root, node):
    """Each area's text report in the site is the one arvelt2 prints for it
    with the same keywords (the origin tables among them) and its tag."""
    out = os.path.join(root, "site-origins")
    result = site(bin_dir, out, node.prefs, *ORIGIN_TABLES)
    check(result.returncode == 0, result.stderr)
    with open(os.path.join(out, "index.json"), "rb") as f:
        index = json.loads(f.read().decode("utf-8"))
    paths = {tag: (word, path) for tag, word, path in node.areas}
    for area in index["areas"]:
        word, path = paths[area["tag"]]
        alone = subprocess.run([os.path.join(bin_dir, "arvelt2"), word, path, *ORIGIN_TABLES,
                                "EchoTag:" + area["tag"]], capture_output=True)
        with open(os.path.join(out, area["text"]), "rb") as f:
            check(f.read() == alone.stdout,
                  "%s: the site's text report is not arvelt2's" % area["tag"])


def check_swap_while_reading(bin_dir, root, listed):
    """A second run while a reader loops: every file the reader finds in
    the site is whole (the index names it and it parses)."""
    out = os.path.join(root, "site")
    problems = []
    stop = threading.Event()

    def reader():
        while not stop.is_set():
            try:
                with open(os.path.join(out, "index.json"), "rb") as f:
                    index = json.loads(f.read())
                for area in index["areas"]:
                    if not area["opened"]:
                        continue
                    with open(os.path.join(out, area["json"]), "rb") as f:
                        json.loads(f.read())
            except FileNotFoundError as error:
                # A page of the old version may go once the new one is in
                # place; the index of the version read must not.
                if error.filename and error.filename.endswith("index.json"):
                    problems.append("index.json missing")
            except ValueError as error:
                problems.append("a half-written file: %s" % error)

    thread = threading.Thread(target=reader)
    thread.start()
    try:
        for _ in range(3):
            result = site(bin_dir, out, listed)
            check(result.returncode == 0, result.stderr)
    finally:
        stop.set()
        thread.join()
    check(not problems, "; ".join(problems[:3]))
    versions = [n for n in os.listdir(root) if n.startswith(".site.site-")]
    check(len(versions) == 1 and os.readlink(out) == versions[0],
          "old versions left behind: %s" % versions)


def check_hostile(bin_dir, root, source, report_schema, index_schema, tidy, chromium):
    area = os.path.join(root, "hostile-area")
    subprocess.run([os.path.join(bin_dir, "make_area"), "fido", area, "--messages", "12",
                    "--seed", "3"], check=True, capture_output=True)
    tags = ["../x", "<b>bold</b>", "T" * 200, "Mixed.Case", "MIXED.CASE", "a&b'c"]
    listed = os.path.join(root, "hostile.lst")
    with open(listed, "w") as f:
        for tag in tags:
            f.write('"%s" fido %s\n' % (tag, area))
    out = os.path.join(root, "hostile-site")
    result = site(bin_dir, out, listed)
    check(result.returncode == 0, result.stderr)
    index = check_site(out, tags, report_schema, index_schema, tidy, chromium)
    pages = [a["page"] for a in index["areas"]]
    check(len(set(p.lower() for p in pages)) == len(tags), "names collide: %s" % pages)
    for page in pages:
        check("/" not in page and not page.startswith(".") and
              all(c.isalnum() or c in "._-" for c in page), "unsafe name %r" % page)
    with open(os.path.join(out, "index.html"), encoding="utf-8") as f:
        markup = f.read()
    check("<b>bold" not in markup and "&lt;b&gt;bold&lt;/b&gt;" in markup,
          "a tag became markup")


def check_faults(bin_dir, root, node):
    out = os.path.join(root, "fault-site")
    check(site(bin_dir, out, node.own_list).returncode == 0, "the first site")
    before = {n: open(os.path.join(out, n), "rb").read() for n in os.listdir(out)}

    # An unreadable list, and bad keywords: status 2, the old site as it was.
    for arguments in ((os.path.join(root, "no.lst"),), (node.own_list, "m99.99.99")):
        result = site(bin_dir, out, *arguments)
        check(result.returncode == 2, "%s: status %d" % (arguments, result.returncode))
        after = {n: open(os.path.join(out, n), "rb").read() for n in os.listdir(out)}
        check(after == before, "%s changed the old site" % (arguments,))

    # A missing area and a damaged one: marked, the others written.
    damaged = os.path.join(root, "damaged")
    os.makedirs(damaged)
    tag, word, path = node.areas[0]
    stem = path[:-len(".jhr")]
    for extension in ("jhr", "jdt", "jdx"):
        with open("%s.%s" % (stem, extension), "rb") as f:
            data = f.read()
        if extension == "jhr":
            data = data[:len(data) // 2]
        elif extension == "jdx":
            data = b"\xff" * 5 + data[5:]
        with open(os.path.join(damaged, "D." + extension), "wb") as f:
            f.write(data)
    listed = os.path.join(root, "faults.lst")
    with open(node.own_list) as original, open(listed, "w") as f:
        f.write(original.read())
        f.write("GONE jam %s\nDAMAGED jam %s\n" % (os.path.join(root, "gone"),
                                                    os.path.join(damaged, "D.jhr")))
    result = site(bin_dir, out, listed)
    check(result.returncode == 1, "missing area: status %d" % result.returncode)
    check(b"GONE: Can't open area!" in result.stderr, result.stderr)
    with open(os.path.join(out, "index.json")) as f:
        index = json.load(f)
    marks = {a["tag"]: a["opened"] for a in index["areas"]}
    check(marks["GONE"] is False and marks["DAMAGED"] is True and
          all(marks[t] for t, _, _ in node.areas), marks)


def check_full_disk(bin_dir, root, node):
    """OUTDIR on a small tmpfs (as root, where mounting is allowed): a site
    that no longer fits leaves the old one whole, with status 2."""
    mount = os.path.join(root, "small")
    os.makedirs(mount)
    if os.geteuid() != 0 or subprocess.run(["mount", "-t", "tmpfs", "-o", "size=400k", "tmpfs",
                                            mount], capture_output=True).returncode != 0:
        print("site_test: no tmpfs could be mounted; the full disk is not tried")
        return
    try:
        small = os.path.join(root, "small.lst")
        with open(small, "w") as f:
            f.write("%s %s %s\n" % node.areas[1])
        out = os.path.join(mount, "site")
        check(site(bin_dir, out, small).returncode == 0, "the small site does not fit")
        before = {n: open(os.path.join(out, n), "rb").read() for n in os.listdir(out)}
        result = site(bin_dir, out, node.own_list)
        check(result.returncode == 2 and b"No space left on device" in result.stderr,
              "full disk: status %d, %r" % (result.returncode, result.stderr[-300:]))
        after = {n: open(os.path.join(out, n), "rb").read() for n in os.listdir(out)}
        check(after == before, "the full disk changed the old site")
        check(len(os.listdir(mount)) == 3, "the new version was left behind: %s" %
              os.listdir(mount))
    finally:
        subprocess.run(["umount", mount])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin-dir", required=True)
    parser.add_argument("--source", required=True)
    args = parser.parse_args()
    tidy = shutil.which("tidy")
    chromium = next((shutil.which(n) for n in ("chromium", "chromium-browser", "google-chrome")
                     if shutil.which(n)), None)
    missing = [n for n, p in (("crashmail", shutil.which("crashmail")), ("tidy", tidy),
                              ("chromium", chromium)) if p is None]
    if missing:
        if os.environ.get("CI"):
            print("site_test: missing " + ", ".join(missing))
            return 1
        print("site_test: skipped, missing " + ", ".join(missing))
        return 77
    with open(os.path.join(args.source, "doc", "arvelt-report.schema.json")) as f:
        report_schema = json.load(f)
    with open(os.path.join(args.source, "doc", "arvelt-site-index.schema.json")) as f:
        index_schema = json.load(f)
    try:
        with tempfile.TemporaryDirectory(prefix="arvelt-site-") as root:
            node = node_areas_test.Node(os.path.join(root, "node"), args.source)
            out = os.path.join(root, "site")
            result = site(args.bin_dir, out, node.prefs)
            check(result.returncode == 0, result.stderr)
            check(result.stderr == b"", "a run with no terminal said %r" % result.stderr[:200])
            check_site(out, [a[0] for a in node.areas], report_schema, index_schema, tidy,
                       chromium)
            check_area_texts(args.bin_dir, root, node)
            check_swap_while_reading(args.bin_dir, root, node.prefs)
            check_hostile(args.bin_dir, root, args.source, report_schema, index_schema, tidy,
                          chromium)
            check_faults(args.bin_dir, root, node)
            check_full_disk(args.bin_dir, root, node)
    except (Failure, jsonschema.ValidationError, node_areas_test.Failure) as failure:
        print("site_test: FAILED: %s" % failure)
        return 1
    print("site_test: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
