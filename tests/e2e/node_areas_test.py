#!/usr/bin/env python3
"""The whole node in one run: a node of 22 areas (JAM and *.MSG) that
Debian's crashmail tossed from generated packets, reported by
`arvelt2 areas LIST`.

- The node's JSON document, area by area (EchoTag:), equals arvelt2 on that
  area alone; its summary is the sum of the areas'; "By area" agrees with
  each area's own summary; a user's counts are the sums over the areas.
- The tosser's configuration, an areas.bbs and a list of our own describing
  the same node give the same report.
- A missing area is marked and gives status 2 after the report of the
  others; a list that cannot be read gives status 2 and no report.
- A stat data file's "By area" (ByArea) agrees with a run per echo tag.

Every document validates against doc/arvelt-report.schema.json.

Usage: node_areas_test.py --bin-dir DIR --source DIR
Exits 77 (skipped) where crashmail is not installed, unless CI is set.
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import crashmail_node  # noqa: E402

try:
    import jsonschema
except ImportError:
    sys.exit("node_areas_test: python3-jsonschema is missing (apt-get install python3-jsonschema)")

AREA_COUNT = 22


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class Node:
    """A node tossed by crashmail into |root|: its areas and its lists."""

    def __init__(self, root, source):
        self.root = root
        self.areas = []  # (tag, word, path as arvelt2 takes it)
        # Unknown tags land in an area of their own, not in BAD.
        tossed = [crashmail_node.Area("DEFAULT_A", "JAM", os.path.join(root, "base", "%a"), False)]
        os.makedirs(os.path.join(root, "inbound"))
        for i in range(AREA_COUNT):
            # Dotted JAM names as tossers write them, and *.MSG directories.
            tag = "NODE.AREA.%02d" % i
            if i % 2 == 0:
                path = os.path.join(root, "base", tag)
                tossed.append(crashmail_node.Area(tag, "JAM", path))
                self.areas.append((tag, "jam", path + ".jhr"))
            else:
                path = os.path.join(root, "base", "msg%02d" % i)
                tossed.append(crashmail_node.Area(tag, "MSG", path))
                self.areas.append((tag, "fido", path))
            packet = os.path.join(root, "inbound", "6a1b%04x.pkt" % i)
            subprocess.run([sys.executable, os.path.join(source, "tools", "make_packet.py"),
                            packet, "--area", tag, "--messages", str(5 + 3 * i)], check=True)
        self.prefs = crashmail_node.set_up(root, tossed, netmail=False)
        try:
            crashmail_node.toss(root)
        except RuntimeError as error:
            raise Failure(str(error))
        self.areas_bbs = os.path.join(root, "areas.bbs")
        with open(self.areas_bbs, "w") as f:
            f.write("Test Node, Somewhere\n; JAM areas are marked with '!'\n")
            jam_paths = 0
            for tag, word, path in self.areas:
                marker = ""
                if word == "jam":
                    # A JAM base named as the tosser names it, or by any of
                    # its own files: the path as arvelt2 itself takes it.
                    marker = "!"
                    path = path[:-len(".jhr")] + ("", ".JDX", ".jdt")[jam_paths % 3]
                    jam_paths += 1
                f.write("%s%s %s 2:201/100\n" % (marker, path, tag))
        self.own_list = os.path.join(root, "node.lst")
        with open(self.own_list, "w") as f:
            f.write("; tag, base word, path\n")
            for tag, word, path in self.areas:
                f.write("%s %s %s\n" % (tag, word, path))


def run(bin_dir, *arguments, cwd=None):
    return subprocess.run([os.path.join(bin_dir, "arvelt2"), *arguments],
                          capture_output=True, cwd=cwd)


def document(bin_dir, schema, *arguments, status=0):
    result = run(bin_dir, *arguments, "Json")
    check(result.returncode == status,
          "%s: status %d, not %d\n%s" % (arguments, result.returncode, status,
                                         result.stderr.decode("utf-8", "replace")))
    doc = json.loads(result.stdout.decode("utf-8"))
    jsonschema.validate(doc, schema)
    return doc


def without_area(doc):
    return {key: value for key, value in doc.items() if key != "area"}


def check_node(bin_dir, schema, node):
    whole = document(bin_dir, schema, "areas", node.prefs)
    check(whole["area"] == {"type": "areas", "path": node.prefs}, whole["area"])
    by_area = whole["areas"]
    check([a["tag"] for a in by_area] == [a[0] for a in node.areas],
          "By area lists the areas in the order of the list")
    users = {}
    messages = 0
    for (tag, word, path), figures in zip(node.areas, by_area):
        alone = document(bin_dir, schema, word, path, "EchoTag:" + tag)
        picked = document(bin_dir, schema, "areas", node.prefs, "EchoTag:" + tag, "ByArea-")
        check(without_area(picked) == without_area(alone), tag + ": the area in the node run "
              "differs from its run alone")
        summary = alone["summary"]
        check(summary["messages"] > 0, tag + ": the tosser stored no message")
        expected = {"tag": tag, "opened": True, "sharePercent":
                    summary["messages"] * 100 // whole["summary"]["messages"]}
        for key in ("messages", "users", "days", "first", "last", "messagesPerDay"):
            expected[key] = summary[key]
        check(figures == expected, "%s: By area %s, the area's summary %s" %
              (tag, figures, expected))
        messages += summary["messages"]
        for user in alone["users"]:
            sums = users.setdefault(user["name"].lower(), [0, 0, 0, 0])
            for i, key in enumerate(("from", "to", "written", "quoted")):
                sums[i] += user[key]
    check(whole["summary"]["messages"] == messages,
          "the node's messages are not the sum of its areas'")
    node_users = {u["name"].lower(): [u["from"], u["to"], u["written"], u["quoted"]]
                  for u in whole["users"]}
    check(node_users == users, "a user's counts in the node are not the sums over its areas")
    check(whole["summary"]["users"] == len(users), "a user counted once per area")

    # The same node described three ways gives the same report.
    reports = [run(bin_dir, "areas", listed) for listed in
               (node.prefs, node.areas_bbs, node.own_list)]
    for result in reports:
        check(result.returncode == 0, result.stderr.decode("utf-8", "replace"))
    check(b" ---- By area." in reports[0].stdout, "no By area section in the text report")
    check(reports[0].stdout == reports[1].stdout, "areas.bbs gives another report")
    check(reports[0].stdout == reports[2].stdout, "our own list gives another report")


def check_faults(bin_dir, schema, node):
    broken = os.path.join(node.root, "broken.lst")
    with open(node.own_list) as original, open(broken, "w") as f:
        f.write(original.read())
        f.write("GONE.AREA jam %s\nGONE.MSG fido %s\n" %
                (os.path.join(node.root, "base", "gone"), os.path.join(node.root, "nowhere")))
    doc = document(bin_dir, schema, "areas", broken, status=2)
    check(doc["areas"][-2:] == [{"tag": "GONE.AREA", "opened": False},
                                {"tag": "GONE.MSG", "opened": False}], doc["areas"][-2:])
    whole = document(bin_dir, schema, "areas", node.own_list)
    check(doc["summary"] == whole["summary"], "a missing area changed the others' report")

    for listed, why in ((os.path.join(node.root, "no.lst"), b"No such file or directory"),
                        (node.root, b"not a regular file")):
        result = run(bin_dir, "areas", listed)
        check(result.returncode == 2 and result.stdout == b"", "%s: status %d" %
              (listed, result.returncode))
        check(why in result.stderr and b"Can't open area!" in result.stderr, result.stderr)
    bad = os.path.join(node.root, "bad.lst")
    with open(bad, "w") as f:
        f.write("ONE jam a\nTWO jmm b\n")
    result = run(bin_dir, "areas", bad)
    check(result.returncode == 2 and (bad + ':2: unknown base word "jmm"').encode()
          in result.stderr, result.stderr)
    result = run(bin_dir, "areas", node.own_list, "EchoTag:NO.SUCH")
    check(result.returncode == 2 and b"No area NO.SUCH in the list" in result.stderr,
          result.stderr)


def check_stat_data_file(bin_dir, schema, source):
    path = os.path.join(source, "examples", "sdf", "stat.sdf")
    whole = document(bin_dir, schema, "sdf", path, "ByArea")
    check(len(whole["areas"]) == 2, whole["areas"])
    plain = document(bin_dir, schema, "sdf", path)
    check("areas" not in plain, "a stat data file shows By area without ByArea")
    for figures in whole["areas"]:
        alone = document(bin_dir, schema, "sdf", path, "EchoTag:" + figures["tag"])
        for key in ("messages", "users", "days", "first", "last", "messagesPerDay"):
            check(figures[key] == alone["summary"][key], "%s: %s" % (figures["tag"], key))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin-dir", required=True)
    parser.add_argument("--source", required=True)
    args = parser.parse_args()
    with open(os.path.join(args.source, "doc", "arvelt-report.schema.json")) as f:
        schema = json.load(f)
    try:
        check_stat_data_file(args.bin_dir, schema, args.source)
        if shutil.which("crashmail") is None:
            if os.environ.get("CI"):
                raise Failure("crashmail is not installed")
            print("node_areas_test: crashmail is not installed; the node is skipped")
            return 77
        with tempfile.TemporaryDirectory(prefix="arvelt-node-") as root:
            node = Node(root, args.source)
            check_node(args.bin_dir, schema, node)
            check_faults(args.bin_dir, schema, node)
    except (Failure, jsonschema.ValidationError) as failure:
        print("node_areas_test: FAILED: %s" % failure)
        return 1
    print("node_areas_test: %d areas, all checks passed" % AREA_COUNT)
    return 0


if __name__ == "__main__":
    sys.exit(main())
