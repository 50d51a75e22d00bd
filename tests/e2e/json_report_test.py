#!/usr/bin/env python3
"""Whole runs with Json over every sample area and the tosser areas.

Each document must be UTF-8 ending with a line feed, parse with a strict
parser (no duplicate key, no NaN or Infinity), validate against
doc/arvelt-report.schema.json with python3-jsonschema, and agree with the
text report of the same run with every section on: users, subjects, days,
weekdays, hours and the summary's counters.  The hostile names area must
give its names and subjects back byte for byte after decoding.

Usage: json_report_test.py --bin-dir DIR --source DIR
"""

import argparse
import copy
import json
import os
import re
import subprocess
import sys
import tempfile

try:
    import jsonschema
except ImportError:
    sys.exit("json_report_test: python3-jsonschema is missing "
             "(apt-get install python3-jsonschema); the documents cannot be checked")

ALL_SECTIONS = ["Summary", "SortByName", "SortByFrom", "SortByTotal", "SortByTo",
                "SortBySize", "SortByQPercent", "SubjesByName", "SubjesByTotal",
                "ByDays", "ByWDay", "ByTime", "ByRecTime",
                "SortByNet", "SortByNode", "Programs", "SortByQuoters", "SortByOriginal"]

AREAS = [
    ["fido", "examples/fido"],
    ["squish", "examples/squish/sysop"],
    ["jam", "examples/jam/sysop"],
    ["hudson", "1", "examples/hudson"],
    ["hudson", "3", "examples/hudson"],  # no message on that board: nothing counted
    ["sdf", "examples/sdf/stat.sdf"],
    ["fido", "tests/e2e/areas/tosser_msg"],
    ["jam", "tests/e2e/areas/tosser_jam/tosser"],
]

# Runs with the filters: the area, then the filter tokens.
FILTERED = [
    (["fido", "examples/fido"], ["m1.3.24-5.3.24"]),
    (["fido", "examples/fido"], ["uHanna_Rask"]),
    (["fido", "examples/fido"], ["cmodem"]),
    (["fido", "examples/fido"], ["NoSubjes"]),
    (["sdf", "examples/sdf/stat.sdf"], ["EchoTag:ARVELT.SAMPLE.2"]),
    (["jam", "tests/e2e/areas/tosser_jam/tosser"], ["m1.1.25-31.1.25", "cthe"]),
    (["fido", "tests/e2e/areas/tosser_msg"], ["uSysop"]),
]

TOP_TABLES = {"From": "from", "To": "to", "Total": "total", "Size": "written",
              "QPercent": "quotePercent"}


class Failure(Exception):
    pass


def expect(condition, message):
    if not condition:
        raise Failure(message)


def run(bin_dir, source, program, args):
    result = subprocess.run([os.path.join(bin_dir, program)] + args, cwd=source,
                            stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
    return result.returncode, result.stdout, result.stderr


def reject_duplicates(pairs):
    keys = [key for key, _ in pairs]
    if len(keys) != len(set(keys)):
        raise ValueError("duplicate key in %r" % keys)
    return dict(pairs)


def reject_constant(name):
    raise ValueError("not JSON: %s" % name)


def strict_load(data):
    """The document of |data|, checked as RFC 8259 text in UTF-8."""
    expect(data.endswith(b"\n"), "the document does not end with a line feed")
    text = data.decode("utf-8")  # strict: malformed UTF-8 raises
    return json.loads(text, object_pairs_hook=reject_duplicates,
                      parse_constant=reject_constant)


def validate(validator, document):
    errors = sorted(validator.iter_errors(document), key=lambda e: list(e.path))
    expect(not errors, "schema: " + "; ".join(
        "%s at %s" % (e.message, "/".join(map(str, e.path))) for e in errors[:5]))


def printable(text):
    """A name or subject as the text report prints it."""
    return "".join("?" if ord(c) < 0x20 or c == "\x7f" else c for c in text)


def sections(report):
    """The text report's sections by title word, each a list of lines."""
    found = {}
    current = None
    for line in report.split("\n"):
        match = re.match(r" ---- (.+?)\.", line)
        if match:
            current = match.group(1)
            found[current] = [line]
        elif current is not None:
            found[current].append(line)
    return found


def table_rows(lines):
    """The cells of each numbered row of a table."""
    rows = []
    for line in lines:
        if re.match(r"│ *\d+\.│", line):
            rows.append(line.split("│")[1:-1])
    return rows


def check_summary(doc, report_sections, closing):
    summary = doc["summary"]
    lines = report_sections.get("Summary")
    if summary["messages"] == 0:
        expect(lines is None, "the text report has a summary for no message")
    else:
        expect(lines is not None, "the text report has no summary")
        text = "\n".join(lines)

        def figure(label):
            match = re.search(r"^  %s: (\d+)$" % re.escape(label), text, re.M)
            return int(match.group(1)) if match else None

        expect(figure("Messages") == summary["messages"], "messages differ")
        expect(figure("Users") == summary["users"], "users differ")
        if summary["days"] == 0:
            expect(figure("Days") is None and summary["first"] is None, "days without a day")
        else:
            expect(figure("Days") == summary["days"], "days differ")
            expect(figure("Msg per day") == summary["messagesPerDay"], "messages per day differ")
            period = re.search(r"^  Period: (\d\d)\.(\d\d)\.(\d\d) - (\d\d)\.(\d\d)\.(\d\d)$",
                               text, re.M)
            expect(period is not None, "no period line")
            for iso, (day, month, year) in ((summary["first"], period.group(1, 2, 3)),
                                            (summary["last"], period.group(4, 5, 6))):
                expect(iso == "%04d-%s-%s" % (2000 + int(year) if int(year) < 70
                                              else 1900 + int(year), month, day),
                       "period %s against %s" % (period.group(0), iso))
        count = re.search(r"^  Count: .* - (\d+)$", text, re.M)
        if "count" in doc["settings"]:
            expect(count and int(count.group(1)) == summary["countHits"], "count hits differ")
    match = re.search(r"^    (\S+) ver\.(\S+) ", closing, re.M)
    expect(match and match.group(1) == doc["program"] and match.group(2) == doc["version"],
           "program or version differ from the closing line")


def check_users(doc, report_sections):
    users = doc["users"]
    lines = report_sections.get("Sorted by name")
    expect((lines is not None) == bool(users), "Sorted by name against %d users" % len(users))
    if not users:
        return
    width = min(max(len(u["name"]) for u in users), 28)
    rows = table_rows(lines)
    expect(len(rows) == len(users), "Sorted by name has %d rows, not %d" % (len(rows), len(users)))
    for row, user in zip(rows, users):
        name = printable(user["name"])[:width].ljust(width)
        figures = [int(cell) for cell in row[2:8]]
        expect(row[1] == " " + name, "name %r against %r" % (row[1], name))
        expect(figures == [user["from"], user["to"], user["total"], user["written"],
                           user["quoted"], user["quotePercent"]],
               "figures of %r: %r" % (user["name"], figures))
    for title, key in TOP_TABLES.items():
        lines = report_sections.get("Sorted by " + title)
        ranked = [u for u in sorted(users, key=lambda u: -u[key]) if u[key] != 0]
        # Every top table is printed while there are users, rows or not.
        expect(lines is not None, "Sorted by %s is missing" % title)
        rows = [(row[1][1:].rstrip(" "), int(row[2])) for row in table_rows(lines)]
        expect(rows == [(printable(u["name"]), u[key]) for u in ranked],
               "Sorted by %s differs: %r" % (title, rows[:3]))


def check_subjects(doc, report_sections):
    subjects = doc["subjects"]
    by_name = report_sections.get("Subjes by name")
    expect((by_name is not None) == bool(subjects), "Subjes by name against the subjects")
    if not subjects:
        return
    width = min(max(len(s["subject"]) for s in subjects), 60)

    def shown(subject):
        return " " + printable(subject["subject"])[:width].ljust(width)

    rows = [(row[1], int(row[2])) for row in table_rows(by_name)]
    expect(rows == [(shown(s), s["messages"]) for s in subjects], "Subjes by name differs")
    rows = [(row[1], int(row[2])) for row in table_rows(report_sections["Subjes by Total"])]
    ranked = sorted(subjects, key=lambda s: -s["messages"])
    expect(rows == [(shown(s), s["messages"]) for s in ranked], "Subjes by Total differs")


def bar_cells(bar):
    bar = bar.rstrip(" ")
    return 0 if bar in ("", "┌") else len(bar)


def check_days(doc, report_sections):
    days = doc["days"]
    lines = report_sections.get("By days")
    expect((lines is not None) == bool(days), "By days against the days")
    if not days:
        return
    rows = [m.groups() for m in (re.match(r" (\d\d)\.(\d\d) \w\w +(\d+) │", line)
                                 for line in lines) if m]
    expect(rows == [(d["date"][8:10], d["date"][5:7], str(d["messages"])) for d in days],
           "By days differs: %r" % rows[:3])


def check_weekdays(doc, report_sections):
    counts = doc["weekdays"]
    lines = report_sections.get("By WDay")
    expect((lines is not None) == (max(counts) > 0), "By WDay against the weekdays")
    if lines is None:
        return
    top = max(counts)
    bars = [line.split("│", 1)[1] for line in lines[1:8]]
    for count, bar in zip(counts, bars):
        cells = 60 * count // top
        expect(bar_cells(bar) == cells and (bar.startswith("┌") == (cells == 0 and count > 0)),
               "By WDay bar %r for %d of %d" % (bar.rstrip(), count, top))


def check_hours(counts, lines, title):
    if sum(counts) == 0:
        expect(lines is None, "%s for no message" % title)
        return
    expect(lines is not None, "%s is missing" % title)
    total = sum(counts)
    percent = max(counts) * 100 // total
    full = ((percent + 3) // 4 * 4 * total + 99) // 100
    rows = lines[1:21]
    for hour, count in enumerate(counts):
        height = sum(1 for row in rows if row[5 + 3 * hour:8 + 3 * hour] == "▐█ ")
        expect(height == min(20, count * 20 // full),
               "%s: hour %d rises %d rows for %d of %d" % (title, hour, height, count, total))
    expect(rows[0].startswith("%3d%%┬" % (20 * (full * 100 // total) // 20)),
           "%s: top label %r" % (title, rows[0][:5]))


def check_against_text(doc, report):
    text = report.decode("cp437")
    report_sections = sections(text)
    closing = text[text.rfind("\n    "):]
    check_summary(doc, report_sections, closing)
    check_users(doc, report_sections)
    check_subjects(doc, report_sections)
    check_days(doc, report_sections)
    check_weekdays(doc, report_sections)
    check_hours(doc["hours"], report_sections.get("By time"), "By time")
    if doc["area"]["type"] == "sdf":
        check_hours(doc["receivedHours"], report_sections.get("By receive time"),
                    "By receive time")


def check_area(doc, args):
    area = doc["area"]
    expect(area["type"] == args[0], "area type %r" % area["type"])
    expect(area["path"] == args[-1], "area path %r" % area["path"])
    if args[0] == "hudson":
        expect(area["board"] == int(args[1]), "board %r" % area.get("board"))


def check_filters(doc, filters):
    settings = doc["settings"]
    for token in filters:
        if token.startswith("m1.3.24-5.3.24"):
            expect(settings["period"] == {"start": "2024-03-01T00:00:00",
                                          "end": "2024-03-05T23:59:59"},
                   "period %r" % settings.get("period"))
            expect(doc["summary"]["first"] >= "2024-03-01"
                   and doc["summary"]["last"] <= "2024-03-05", "days outside the period")
        elif token.startswith("u"):
            expect(settings["user"] == token[1:].replace("_", " "), "user %r" % settings)
            expect(doc["subjects"] == [], "subjects counted for one user")
        elif token.startswith("c"):
            expect(settings["count"] == token[1:], "count %r" % settings)
            expect(doc["summary"]["countHits"] > 0, "no count hit for %r" % token)
        elif token == "NoSubjes":
            expect(doc["subjects"] == [], "subjects counted after NoSubjes")
        elif token.startswith("EchoTag:"):
            expect(doc["area"]["echoTag"] == token[8:], "echo tag %r" % doc["area"])


def check_run(context, args, filters=()):
    """A text run with every section on and the same run with Json."""
    bin_dir, source, validator = context
    command = list(args) + list(filters)
    status, report, _ = run(bin_dir, source, "arvelt2", ALL_SECTIONS + command)
    expect(status == 0, "the text run ended with %d" % status)
    status, data, err = run(bin_dir, source, "arvelt2", ALL_SECTIONS + command + ["Json"])
    expect(status == 0 and b"Json: On" in err, "the Json run ended with %d" % status)
    doc = strict_load(data)
    validate(validator, doc)
    check_area(doc, args)
    check_filters(doc, filters)
    check_against_text(doc, report)
    return doc


def check_switches_change_nothing(context):
    """Section switches and top counts do not change the document."""
    bin_dir, source, _ = context
    documents = []
    for extra in ([], ["Summary-", "SortByName-", "SortByFrom-", "ByDays-", "t2",
                       "SubjesByTotal:1", "Utf8"]):
        status, data, _ = run(bin_dir, source, "arvelt2",
                              ["fido", "examples/fido"] + extra + ["Json"])
        expect(status == 0, "run ended with %d" % status)
        documents.append(data)
    expect(documents[0] == documents[1], "the section switches changed the document")


def check_programs(context):
    bin_dir, source, validator = context
    for program, name in (("arvelt386", "ARVELT/386"), ("arvelt", "ARVELT")):
        status, data, _ = run(bin_dir, source, program, ["jam", "examples/jam/sysop", "Json"])
        doc = strict_load(data)
        validate(validator, doc)
        expect(status == 0 and doc["program"] == name, "%s calls itself %r" % (program,
                                                                             doc["program"]))


def check_empty_and_silent(context):
    """A run that counts nothing prints a document; no run, no document."""
    bin_dir, source, validator = context
    status, data, _ = run(bin_dir, source, "arvelt2", ["fido", "examples/fido", "m1.1.99-2.1.99",
                                                       "Json"])
    doc = strict_load(data)
    validate(validator, doc)
    summary = doc["summary"]
    expect(status == 0 and summary == {"messages": 0, "users": 0, "days": 0, "first": None,
                                       "last": None, "messagesPerDay": 0, "countHits": 0},
           "summary of an empty run: %r" % summary)
    expect(doc["users"] == doc["subjects"] == doc["days"] == [] and doc["hours"] == [0] * 24
           and doc["weekdays"] == [0] * 7, "lists of an empty run")
    for args, want in ((["Json"], 1), (["Json", "fido", "no/such/area"], 2),
                       (["Json", "fido"], 1)):
        status, data, err = run(bin_dir, source, "arvelt2", args)
        expect(status == want and data == b"", "%r printed %r (status %d)" % (args, data[:40],
                                                                             status))
    expect(b"Can't open area!" in run(bin_dir, source, "arvelt2",
                                      ["Json", "fido", "no/such/area"])[2],
           "a missing area was not reported on the console")


def stored_names(directory):
    """The sender, recipient and subject fields of each *.MSG file."""
    found = set()
    for name in os.listdir(directory):
        with open(os.path.join(directory, name), "rb") as message:
            header = message.read(144)
        for start, size in ((0, 36), (36, 36), (72, 72)):
            found.add(header[start:start + size].split(b"\0", 1)[0])
    return found


def check_hostile_names(context):
    """Markup, entities, escapes and CP437 letters come back as stored."""
    bin_dir, source, validator = context
    with tempfile.TemporaryDirectory() as work:
        area = os.path.join(work, "area")
        subprocess.run([os.path.join(bin_dir, "make_area"), "hostile", area], check=True)
        stored = stored_names(area)
        expect(any(b"\x1b" in n for n in stored) and any(b"<script>" in n for n in stored)
               and any(max(n) >= 0x80 for n in stored), "the area lacks its hostile names")
        for codepage, keyword in (("cp437", []), ("cp866", ["Utf8:866"])):
            status, data, _ = run(bin_dir, source, "arvelt2",
                                  ["fido", area, "Json"] + keyword)
            expect(status == 0, "the hostile run ended with %d" % status)
            for line in data.split(b"\n"):
                expect(b"\x1b" not in line and not any(b < 0x20 for b in line),
                       "a raw control byte in the document")
            doc = strict_load(data)
            validate(validator, doc)
            names = {u["name"].encode(codepage) for u in doc["users"]}
            subjects = {s["subject"].encode(codepage) for s in doc["subjects"]}
            expect(names == stored and subjects == stored,
                   "%s: %r" % (codepage, sorted(names ^ stored)[:3]))
            # The programs of the PID kludges, with their blanks around
            # them dropped as a program name's are.
            status, data, _ = run(bin_dir, source, "arvelt2",
                                  ["fido", area, "Programs", "SortByNode", "Json"] + keyword)
            doc = strict_load(data)
            validate(validator, doc)
            programs = {p["name"].encode(codepage) for p in doc["programs"]["list"]}
            expect(programs == {n.strip(b" \t") for n in stored},
                   "%s programs: %r" % (codepage, sorted(programs)[:3]))
            expect(len(doc["nodes"]["list"]) == len(stored) and doc["nodes"]["unknown"] == 0,
                   "the hostile Origin lines lost their addresses")


def check_schema_is_strict(validator):
    """The schema rejects what a sloppy writer would produce."""
    good = {"program": "ARVELT/2", "version": "0.12a",
            "area": {"type": "fido", "path": "x"}, "settings": {},
            "summary": {"messages": 1, "users": 1, "days": 1, "first": "2024-03-01",
                        "last": "2024-03-01", "messagesPerDay": 1, "countHits": 0},
            "users": [{"name": "A", "from": 1, "to": 0, "total": 1, "written": 5,
                       "quoted": 0, "quotePercent": 0}],
            "subjects": [{"subject": "S", "messages": 1}],
            "days": [{"date": "2024-03-01", "messages": 1}],
            "weekdays": [0] * 7, "hours": [0] * 24}
    validate(validator, good)
    mutations = [
        lambda d: d.update(extra=1),
        lambda d: d["users"][0].update(extra=1),
        lambda d: d["summary"].update(messages=1.5),
        lambda d: d["summary"].update(messages="1"),
        lambda d: d["summary"].pop("countHits"),
        lambda d: d["days"][0].update(date="01.03.24"),
        lambda d: d["days"][0].update(date="2024-13-01"),
        lambda d: d.update(weekdays=[0] * 6),
        lambda d: d.update(receivedHours=[0] * 24),
        lambda d: d["area"].update(type="hudson"),
        lambda d: d["settings"].update(period={"start": "2024-03-01 00:00:00",
                                               "end": "2024-03-01T23:59:59"}),
    ]
    for number, mutate in enumerate(mutations):
        bad = copy.deepcopy(good)
        mutate(bad)
        expect(not validator.is_valid(bad), "the schema accepts mutation %d" % number)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin-dir", required=True)
    parser.add_argument("--source", required=True)
    options = parser.parse_args()
    with open(os.path.join(options.source, "doc", "arvelt-report.schema.json")) as file:
        schema = json.load(file)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    context = (options.bin_dir, options.source, validator)

    checks = [("schema is strict", lambda: check_schema_is_strict(validator))]
    checks += [(" ".join(args), lambda a=args: check_run(context, a)) for args in AREAS]
    checks += [(" ".join(area + filters), lambda a=area, f=filters: check_run(context, a, f))
               for area, filters in FILTERED]
    checks += [("switches change nothing", lambda: check_switches_change_nothing(context)),
               ("program names", lambda: check_programs(context)),
               ("empty run and no run", lambda: check_empty_and_silent(context)),
               ("hostile names", lambda: check_hostile_names(context))]
    failed = 0
    for name, check in checks:
        try:
            check()
            print("ok      %s" % name)
        except (Failure, ValueError, KeyError, UnicodeError) as error:
            failed += 1
            print("FAILED  %s: %s" % (name, error))
    print("%d passed, %d failed" % (len(checks) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
