#!/usr/bin/env python3
"""Whole-program runs of arvelt-sdf: real packets and a real tosser, imports
of the sample areas, and the faults it must survive.

    arvelt_sdf_test.py --bin BUILD_DIR [unittest arguments, e.g. -k Faults]

The tosser tests need Debian's crashmail and crashwrite; without them they
are skipped (exit status 77 when nothing else ran).
"""

import argparse
import os
import random
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BIN = None

sys.path.insert(0, os.path.join(SOURCE, "tools"))
import crashmail_node  # noqa: E402

# Report sections the stat data file cannot match (it keeps no quotes) or
# that only it has.
OWN_SECTIONS = (b"Sorted by QPercent.", b"By receive time.")
BAR = 0xB3  # the CP437 vertical line between table cells
# The program's name and version under the last section.
TRAILER = re.compile(rb"^    \S+ ver\.")


def run(*arguments, **options):
    return subprocess.run(list(arguments), capture_output=True, **options)


def sdf(*arguments, **options):
    return run(os.path.join(BIN, "arvelt-sdf"), *arguments, **options)


def report(*arguments):
    result = run(os.path.join(BIN, "arvelt2"), *arguments, stdin=subprocess.DEVNULL)
    assert result.returncode == 0, result.stderr
    return result.stdout


def comparable(text):
    """The report without the sections the stat data file cannot match, and
    with the Quote and Q% cells of the user tables blanked."""
    lines = []
    skipping = False
    quote_table = False
    for line in text.split(b"\n"):
        if line.startswith(b" ---- ") or TRAILER.match(line):
            skipping = line[6:] in OWN_SECTIONS
            quote_table = False
        if skipping:
            continue
        if b"Quote" in line:
            quote_table = True
        bars = [i for i, byte in enumerate(line) if byte == BAR]
        if quote_table and len(bars) >= 3:
            line = line[:bars[-3] + 1] + b"#" * (bars[-1] - bars[-3] - 1) + line[bars[-1]:]
        lines.append(line)
    return b"\n".join(lines)


def records_of(data, start=0):
    """The records of stat data file bytes from |start|, read as the reader
    reads them: (tag, sender, addressee, subject, written, received,
    text size). Raises ValueError at a record cut short."""
    records = []
    at = start
    while at < len(data) and data[at] != 0:
        fields = []
        for maximum in (80, 36, 36, 72):
            window = data[at:at + maximum]
            nul = window.find(b"\0")
            if nul >= 0:
                fields.append(window[:nul])
                at += nul + 1
            elif len(window) == maximum:
                fields.append(window)
                at += maximum
            else:
                raise ValueError("record cut short at %d" % at)
        if len(data) - at < 16:
            raise ValueError("record cut short at %d" % at)
        fields.extend(struct.unpack_from("<IIi", data, at))
        at += 16
        records.append(tuple(fields))
    return records, at


def dupe_entries(data):
    """The number of entries of a duplicate index, each checked as the
    writer checks them; raises ValueError at any damage."""
    if data[:8] != b"ARVSDFD1" or (len(data) - 8) % 16:
        raise ValueError("not a whole duplicate index")
    mask = 2 ** 64 - 1
    for at in range(8, len(data), 16):
        fingerprint, received, check = struct.unpack_from("<QII", data, at)
        mixed = fingerprint ^ ((received + 1) * 0x9E3779B97F4A7C15 & mask)
        mixed ^= mixed >> 33
        mixed = mixed * 0xff51afd7ed558ccd & mask
        mixed ^= mixed >> 33
        if check != mixed >> 32:
            raise ValueError("entry at %d damaged" % at)
    return (len(data) - 8) // 16


def make_packet(path, area, messages=None):
    command = [sys.executable, os.path.join(SOURCE, "tools", "make_packet.py"), path,
               "--area", area]
    if messages is not None:
        command += ["--messages", str(messages)]
    subprocess.run(command, check=True)
    return path


class WorkDir(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="arvelt-sdf-")
        self.file = os.path.join(self.dir, "stat.sdf")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def path(self, name):
        return os.path.join(self.dir, name)

    def read(self, name="stat.sdf"):
        with open(self.path(name), "rb") as f:
            return f.read()


@unittest.skipUnless(shutil.which("crashmail") and shutil.which("crashwrite"),
                     "crashmail and crashwrite are not installed")
class TosserTest(WorkDir):
    """Packets added as a tosser's inbound hook would add them, then tossed
    by crashmail into JAM areas: the report of the stat data file with the
    area's echo tag equals the JAM area's report."""

    AREA = "TOSSER.TEST"
    OTHER = "OTHER.ECHO"

    def crashwrite(self, directory, area, subject, text, to="All"):
        text_file = self.path("text.txt")
        with open(text_file, "w", encoding="cp437") as f:
            f.write(text)
        command = ["crashwrite", "DIR", directory, "FROMNAME", "Sysop Writer",
                   "FROMADDR", "2:201/100", "TONAME", to, "TOADDR", "2:201/200",
                   "SUBJECT", subject, "TEXT", text_file, "ORIGIN", "Test origin"]
        if area:
            command += ["AREA", area]
        result = run(*command, env=dict(os.environ, TZ="UTC"))
        self.assertEqual(0, result.returncode, result.stdout + result.stderr)
        # crashwrite names its packet by the time; wait so the next differs.
        time.sleep(1.1)

    def toss(self):
        """Tosses the inbound; the bundles are unpacked by zip's packer."""
        base = self.path("base")
        crashmail_node.set_up(self.dir, [
            crashmail_node.Area(self.AREA, "JAM", os.path.join(base, "tosser"), False),
            crashmail_node.Area(self.OTHER, "JAM", os.path.join(base, "other"))], zip_packer=True)
        crashmail_node.toss(self.dir)
        return base

    def hook(self, inbound):
        """The README's inbound hook, as it stands there, up to the toss."""
        with open(os.path.join(SOURCE, "README.md")) as f:
            readme = f.read()
        script = readme[readme.index("    #!/bin/sh\n"):readme.index("    exec crashmail TOSS")]
        script = "\n".join(line[4:] for line in script.splitlines())
        script = script.replace("arvelt-sdf add", os.path.join(BIN, "arvelt-sdf") + " add")
        script = script.replace("/var/spool/ftn/inbound", inbound)
        script = script.replace("/var/spool/ftn/stat.sdf", self.file)
        return run("sh", "-c", script)

    def test_packets_report_as_the_area_they_were_tossed_into(self):
        inbound = self.path("inbound")
        os.makedirs(inbound)
        make_packet(os.path.join(inbound, "6a1b0000.pkt"), self.AREA, messages=700)
        # The same packet sent twice, as uplinks do now and then.
        shutil.copy(os.path.join(inbound, "6a1b0000.pkt"), os.path.join(inbound, "6a1b0001.pkt"))
        self.crashwrite(inbound, self.AREA, "Announcement", "Hello all,\n> quoted\nnew text\n")
        self.crashwrite(inbound, self.OTHER, "Elsewhere", "In another echo.\n")
        self.crashwrite(inbound, None, "Netmail", "Just for you.\n", to="Test Sysop")
        packets = sorted(os.path.join(inbound, name) for name in os.listdir(inbound))
        self.assertEqual(5, len(packets))
        bundles = reads_bundles() and shutil.which("zip") and shutil.which("unzip")
        if bundles:
            # And one bundle, made by zip, of a packet of its own.
            outside = self.path("bundled")
            os.makedirs(outside)
            self.crashwrite(outside, self.AREA, "Bundled", "From a bundle.\n> quote\n")
            bundled(os.path.join(inbound, "0000abcd.su0"),
                    *[os.path.join(outside, n) for n in os.listdir(outside)])

        result = self.hook(inbound)
        self.assertEqual(b"", result.stdout)
        self.assertIn(b"6a1b0001.pkt: 0 records added to %s, 700 duplicates left out"
                      % self.file.encode(), result.stderr)
        records, _ = records_of(self.read())
        tags = [r[0] for r in records]
        self.assertEqual(702 if bundles else 701, tags.count(self.AREA.encode()))
        self.assertEqual(1, tags.count(self.OTHER.encode()))
        self.assertEqual(1, tags.count(b"NETMAIL"))

        base = self.toss()
        for settings in ([], ["SubjesByName", "SubjesByTotal", "SortByQPercent"],
                         ["uCarl_Dahl"], ["m29.12.2024-2.1.2025"]):
            with self.subTest(settings=settings):
                # The echo tag is named in both, so that both summaries name
                # it; the JAM area has no tags to select by.
                echo = "EchoTag:" + self.AREA
                area = report("jam", os.path.join(base, "tosser"), echo, *settings)
                stat = report("sdf", self.file, echo, "ByRecTime", *settings)
                self.assertIn(b"Carl Dahl", area)
                self.assertEqual(comparable(area), comparable(stat))
                if "uCarl_Dahl" not in settings:
                    self.assertIn(b" ---- By receive time.", stat)
        # The other echo's one message, and without EchoTag every area.
        echo = "EchoTag:" + self.OTHER
        other = report("jam", os.path.join(base, "other"), echo)
        self.assertEqual(comparable(other), comparable(report("sdf", self.file, echo)))
        self.assertIn(b"Messages: %d" % (704 if bundles else 703), report("sdf", self.file))
        with open(self.path("crashmail.log"), "rb") as f:
            self.assertIn(b"700 dupes", f.read())


class ImportTest(WorkDir):
    """The report of a stat data file imported from each sample area equals
    the area's own report."""

    AREAS = [
        ("fido", ["fido", "examples/fido"]),
        ("squish", ["squish", "examples/squish/sysop"]),
        ("jam", ["jam", "examples/jam/sysop"]),
        ("hudson", ["hudson", "1", "examples/hudson"]),
    ]

    def test_each_sample_area(self):
        for name, base in self.AREAS:
            with self.subTest(area=name):
                target = self.path(name + ".sdf")
                result = sdf("import", target, "--tag", "SAMPLE." + name.upper(), *base,
                             cwd=SOURCE)
                self.assertEqual(0, result.returncode, result.stderr)
                self.assertIn(b"40 records added", result.stderr)
                for settings in ([], ["SubjesByName", "SubjesByTotal"]):
                    area = run(os.path.join(BIN, "arvelt2"), *base, *settings, cwd=SOURCE,
                               stdin=subprocess.DEVNULL).stdout
                    stat = report("sdf", target, *settings)
                    self.assertIn(b"Messages: 40", area)
                    self.assertEqual(comparable(area), comparable(stat))

    def test_missing_area_fails(self):
        for base in (["jam", "no/such/area"], ["hudson", "1", "no/such/dir"],
                     ["squish", "no/such/area"], ["fido", "no/such/dir"]):
            with self.subTest(base=base):
                result = sdf("import", self.file, "--tag", "T", *base, "jam",
                             "examples/jam/sysop", cwd=SOURCE)
                self.assertEqual(1, result.returncode, result.stderr)
                self.assertIn(b"no/such/", result.stderr)
                self.assertIn(b"cannot be opened: No such file or directory", result.stderr)
        # The sample area behind each missing one was added every time.
        records, _ = records_of(self.read())
        self.assertEqual(4 * 40, len(records))

    def test_dotted_base_names_as_tossers_write_them(self):
        for extension in ("jhr", "jdt", "jdx"):
            shutil.copy(os.path.join(SOURCE, "examples", "jam", "sysop." + extension),
                        self.path("fido.sysop." + extension))
        for name in ("fido.sysop", "fido.sysop.JHR", "fido.sysop.jdx"):
            with self.subTest(name=name):
                target = self.path(name + ".sdf")
                result = sdf("import", target, "--tag", "T", "jam", self.path(name))
                self.assertEqual(0, result.returncode, result.stderr)
                self.assertIn(b"40 records added", result.stderr)

    def test_several_areas_in_one_file(self):
        result = sdf("import", self.file, "--tag", "BOTH", "jam", "examples/jam/sysop",
                     "squish", "examples/squish/sysop", cwd=SOURCE)
        self.assertEqual(0, result.returncode, result.stderr)
        self.assertIn(b"Messages: 80", report("sdf", self.file))


class FaultsTest(WorkDir):
    def packet(self, name, area="FAULT.TEST", messages=None):
        return make_packet(self.path(name), area, messages)

    def test_usage_errors(self):
        for arguments in ([], ["frob"], ["add", self.file], ["add", "--mtime", self.file],
                          ["import", self.file, "--tag", "T", "jam"],
                          ["import", self.file, "--tag", "", "jam", "x"],
                          ["import", self.file, "jam", "x"],
                          ["import", self.file, "--tag", "T", "hudson", "x", "y"],
                          ["purge", self.file], ["purge", self.file, "--before", "2024-02-30"],
                          ["purge", self.file, "--before", "24-01-01"],
                          ["add", "--bogus", self.file, "p.pkt"], ["add", self.file, "-x"],
                          ["purge", self.file, "--before"],
                          ["import", self.file, "--tag", "T", "--frob", "jam", "x"],
                          ["import", self.file, "--tag", "T", "hudson", "65537", "x"],
                          ["import", self.file, "--tag", "T", "hudson", "256", "x"],
                          ["import", self.file, "--tag", "T", "hudson", "-1", "x"],
                          ["import", self.file, "--tag", "T", "hudson", "0", "x"],
                          ["import", self.file, "--tag", "T", "jam", "x", "squish"],
                          ["import", self.file, "--tag", "T", "jam", "squish", "x"],
                          # Base words of arvelt2 that name no area to import.
                          ["import", self.file, "--tag", "T", "sdf", "x"],
                          ["import", self.file, "--tag", "T", "areas", self.dir]):
            with self.subTest(arguments=arguments):
                result = sdf(*arguments)
                self.assertEqual(2, result.returncode, result.stderr)
                self.assertIn(b"usage: arvelt-sdf", result.stderr)
        self.assertFalse(os.path.exists(self.file))

    def test_damaged_packets_add_nothing_and_the_others_are_added(self):
        good = self.read_packet(self.packet("good.pkt"))
        damaged = {
            "cut.pkt": good[:len(good) // 2],
            "nozero.pkt": good[:-2],
            "version.pkt": good[:18] + b"\x03\x00" + good[20:],
            "short.pkt": good[:40],
        }
        for name, data in damaged.items():
            with open(self.path(name), "wb") as f:
                f.write(data)
        result = sdf("add", "--dupe-days", "0", self.file, self.path("good.pkt"))
        self.assertEqual(0, result.returncode, result.stderr)
        before = self.read()
        for name in damaged:
            with self.subTest(packet=name):
                result = sdf("add", "--dupe-days", "0", self.file, self.path(name))
                self.assertEqual(1, result.returncode)
                self.assertIn(self.path(name).encode() + b": ", result.stderr)
                self.assertIn(b"nothing added", result.stderr)
                self.assertEqual(before, self.read())
                self.assertFalse(os.path.exists(self.file + "-journal"))
        result = sdf("add", "--dupe-days", "0", self.file, self.path("cut.pkt"), self.path("good.pkt"),
                     self.path("missing.pkt"), self.path("good.pkt"))
        self.assertEqual(1, result.returncode)
        records, _ = records_of(self.read())
        self.assertEqual(90, len(records))

    def read_packet(self, path):
        with open(path, "rb") as f:
            return f.read()

    def test_file_size_limit(self):
        small = self.packet("small.pkt")
        big = self.packet("big.pkt", messages=3000)
        self.assertEqual(0, sdf("add", self.file, small).returncode)
        before = self.read()
        # Room for the journal and part of the big packet's records only.
        limit = len(before) + 20000
        result = run("prlimit", "--fsize=%d" % limit, os.path.join(BIN, "arvelt-sdf"), "add",
                     self.file, big)
        self.assertEqual(1, result.returncode, result.stderr)
        self.assertIn(b"File too large", result.stderr)
        self.assertIn(big.encode(), result.stderr)
        self.assertEqual(before, self.read())
        self.assertFalse(os.path.exists(self.file + "-journal"))

    def test_concurrent_adds(self):
        counts = [5, 40, 300, 1, 77, 1000, 12, 250]
        packets = [self.packet("p%d.pkt" % i, "AREA.%d" % i, n) for i, n in enumerate(counts)]
        runs = [subprocess.Popen([os.path.join(BIN, "arvelt-sdf"), "add", self.file, p],
                                 stderr=subprocess.PIPE) for p in packets]
        for process in runs:
            process.communicate()
            self.assertEqual(0, process.returncode)
        records, end = records_of(self.read())
        self.assertEqual(len(self.read()), end)
        self.assertEqual(sum(counts), len(records))
        # Each packet's records lie together, in the packet's order.
        tags = [r[0] for r in records]
        runs_of_tags = [t for i, t in enumerate(tags) if i == 0 or tags[i - 1] != t]
        self.assertEqual(sorted(runs_of_tags), sorted(("AREA.%d" % i).encode()
                                                      for i in range(len(counts))))

    def test_killed_adds(self):
        """Adds killed anywhere, the duplicate index written with them: the
        next add cuts back both, and the index holds one entry for every
        record of the file after each round."""
        BIG = 4000
        big = self.read_packet(self.packet("big.pkt", "KILLED.B0000", BIG))
        small = self.read_packet(self.packet("small.pkt", "KILLED.S0000", 3))
        program = os.path.join(BIN, "arvelt-sdf")
        rng = random.Random(13)

        def round_packet(name, data, tag):
            # Every round's messages are new to the index: an echo of its own.
            path = self.path(name)
            with open(path, "wb") as f:
                f.write(data.replace(data[data.index(b"AREA:") + 5:][:12], tag))
            return path

        # The kills fall anywhere within the time a whole add takes here.
        durations = []
        for _ in range(3):
            start = time.monotonic()
            subprocess.run([program, "add", self.path("timing.sdf"), self.path("big.pkt")],
                           capture_output=True)
            durations.append(time.monotonic() - start)
        whole_add = sorted(durations)[1]
        checked = 0  # the file's bytes up to here hold the expected records
        total = 0
        cuts = 0
        open(self.file, "wb").close()
        # At least 200 rounds, and more where none of them happened to kill
        # an add between its first record and its commit (a slow build).
        round_number = 0
        while round_number < 200 or (cuts == 0 and round_number < 2000):
            round_number += 1
            big_tag = b"KILLED.B%04d" % round_number
            small_tag = b"KILLED.S%04d" % round_number
            big_path = round_packet("round.pkt", big, big_tag)
            small_path = round_packet("small.pkt", small, small_tag)
            with self.subTest(round=round_number):
                before = os.path.getsize(self.file)
                killed = subprocess.Popen([program, "add", self.file, big_path],
                                          stderr=subprocess.DEVNULL)
                time.sleep(rng.uniform(0, whole_add))
                killed.send_signal(signal.SIGKILL)
                killed.wait()
                left = os.path.getsize(self.file)
                journal = os.path.exists(self.file + "-journal")
                finished = not journal and left > before
                result = subprocess.run([program, "add", self.file, small_path],
                                        capture_output=True)
                self.assertEqual(0, result.returncode, result.stderr)
                cut = journal and left > before
                self.assertEqual(cut, b"cut back" in result.stderr, result.stderr)
                cuts += cut
                data = self.read()
                records, end = records_of(data, checked)
                self.assertEqual(len(data), end)
                tags = [r[0] for r in records]
                expected = ([big_tag] * BIG if finished else []) + [small_tag] * 3
                self.assertEqual(expected, tags)
                total += len(records)
                self.assertEqual(total, dupe_entries(self.read("stat.sdf-dupes")))
                checked = end
        # The kills must have landed inside the appending now and then.
        self.assertGreater(cuts, 0)
        result = sdf("add", self.file, self.path("small.pkt"))
        self.assertIn(b"0 records added to %s, 3 duplicates left out" % self.file.encode(),
                      result.stderr)
        print("killed adds: %d of %d cut back" % (cuts, round_number), file=sys.stderr)

    def test_files_that_are_no_stat_data_file_are_left_as_they_are(self):
        packet = self.packet("a.pkt")
        other = self.packet("b.pkt")
        self.assertEqual(0, sdf("add", self.file, packet).returncode)
        whole = self.read()
        jam = os.path.join(SOURCE, "examples", "jam", "sysop")
        shutil.copy(jam + ".jhr", self.path("area.jhr"))
        shutil.copy(jam + ".jdt", self.path("area.jdt"))
        shutil.copy(jam + ".jdx", self.path("area.jdx"))
        with open(self.path("README.md"), "wb") as f:
            f.write(b"# A text file\n\nWith some lines of text in it.\n" * 20)
        cases = [
            # The FILE forgotten in a hook line: the first packet is taken
            # for it.
            ("a packet", "a.pkt", None, ["add", self.path("a.pkt"), other]),
            ("a text file purged", "README.md", None,
             ["purge", self.path("README.md"), "--before", "2024-01-01"]),
            ("a JAM data file", "area.jdt", None, ["add", self.path("area.jdt"), packet]),
            ("the JAM header being imported", "area.jhr", b"is also an input",
             ["import", self.path("area.jhr"), "--tag", "T", "jam", self.path("area")]),
            ("a packet added to itself", "a.pkt", b"is also an input",
             ["add", self.path("a.pkt"), self.path("a.pkt")]),
            ("records cut short", "cut.sdf", b"in a record cut short", None),
            ("records that stop early", "early.sdf", b"at a record without an area tag", None),
        ]
        with open(self.path("cut.sdf"), "wb") as f:
            f.write(whole + b"FAULT.TEST\0Half a rec")
        with open(self.path("early.sdf"), "wb") as f:
            f.write(whole + b"\0" + whole)
        for name, target, said, arguments in cases:
            for command in ([arguments] if arguments else
                            [["add", self.path(target), packet],
                             ["purge", self.path(target), "--before", "2024-01-01"]]):
                with self.subTest(case=name, command=command[0]):
                    before = self.read(target)
                    result = sdf(*command)
                    self.assertEqual(1, result.returncode, result.stderr)
                    self.assertIn(target.encode(), result.stderr)
                    if said:
                        self.assertIn(said, result.stderr)
                    self.assertNotIn(b"added to", result.stderr)
                    self.assertEqual(before, self.read(target))
                    self.assertFalse(os.path.exists(self.path(target) + "-journal"))

    def test_planted_journal_links_never_write_their_target(self):
        packets = [self.packet("p%02d.pkt" % i, "RACE.%d" % i) for i in range(50)]
        victim = self.path("victim")
        with open(victim, "wb") as f:
            f.write(b"precious\n")
        journal = self.file + "-journal"
        stop = []

        def plant():
            # From the first packet's commit on, between every two packets.
            while not stop and not (os.path.exists(self.file) and os.path.getsize(self.file)):
                pass
            while not stop:
                try:
                    os.symlink(victim, journal)
                except FileExistsError:
                    pass

        import threading
        planter = threading.Thread(target=plant)
        planter.start()
        try:
            result = sdf("add", self.file, *packets, timeout=120)
        finally:
            stop.append(True)
            planter.join()
        self.assertEqual(b"precious\n", self.read("victim"))
        # Every packet was added whole or not at all, and said so.
        records, end = records_of(self.read())
        self.assertEqual(len(self.read()), end)
        added = result.stderr.count(b"30 records added")
        self.assertEqual(30 * added, len(records))
        self.assertEqual(50, added + result.stderr.count(b"nothing added"))
        # A link standing at the name when a command starts is no journal.
        if not os.path.islink(journal):
            os.symlink(victim, journal)
        result = sdf("add", self.file, packets[0])
        self.assertEqual(1, result.returncode)
        self.assertIn(b"a symbolic link, not a journal; left alone", result.stderr)
        self.assertEqual(b"precious\n", self.read("victim"))

    def test_journal_fifo_and_a_fifo_for_file_fail_at_once(self):
        packet = self.packet("a.pkt")
        os.mkfifo(self.file + "-journal")
        os.mkfifo(self.path("fifo.sdf"))
        for target, said in ((self.file, b"-journal: not a regular file"),
                             (self.path("fifo.sdf"), b"fifo.sdf: not a regular file")):
            with self.subTest(target=target):
                result = sdf("add", target, packet, timeout=20)
                self.assertEqual(1, result.returncode)
                self.assertIn(said, result.stderr)
        # The lock was given back: the next add, the FIFO gone, works.
        os.unlink(self.file + "-journal")
        self.assertEqual(0, sdf("add", self.file, packet, timeout=20).returncode)

    def test_closed_standard_descriptors(self):
        packet = self.packet("a.pkt")
        # The packet's time gives the time received, the same in every run.
        self.assertEqual(0, sdf("add", "--mtime", "--dupe-days", "0", self.path("open.sdf"),
                                packet).returncode)
        for closed in ("2>&-", "<&- >&- 2>&-"):
            with self.subTest(closed=closed):
                if os.path.exists(self.file):
                    os.unlink(self.file)
                command = "'%s' add --mtime --dupe-days 0 '%s' '%s' %s" % (os.path.join(BIN, "arvelt-sdf"),
                                                    self.file, packet, closed)
                self.assertEqual(0, subprocess.run(command, shell=True).returncode)
                self.assertEqual(self.read("open.sdf"), self.read())

    def test_journal_belongs_to_the_file_not_the_name(self):
        big = self.packet("big.pkt", "LINKED.BIG", 20000)
        small = self.packet("small.pkt", "LINKED.SMALL", 3)
        # Received at the packets' times: the same bytes in every add.
        link = self.path("link.sdf")
        os.symlink("stat.sdf", link)
        # A link to no file is not followed into a new one.
        result = sdf("add", "--mtime", "--dupe-days", "0", link, small)
        self.assertEqual(1, result.returncode)
        self.assertIn(b"a symbolic link to no file", result.stderr)
        self.assertEqual(0, sdf("add", "--mtime", "--dupe-days", "0", self.file, small).returncode)
        self.assertTrue(os.path.islink(link))
        committed = self.read()
        journal = self.file + "-journal"
        # Killed while its journal stands, through the link.
        for _ in range(20):
            killed = subprocess.Popen([os.path.join(BIN, "arvelt-sdf"), "add", link, big],
                                      stderr=subprocess.DEVNULL)
            def written():
                try:
                    return os.path.getsize(journal) > 0
                except OSError:
                    return False
            while killed.poll() is None and not written():
                pass
            killed.send_signal(signal.SIGKILL)
            killed.wait()
            if written():
                break
            if killed.returncode == 0:
                # On a loaded machine the add can end before its journal is
                # seen: take off what it committed, and its index, so that
                # the next try starts from the same file.
                os.truncate(self.file, len(committed))
                os.unlink(self.file + "-dupes")
        self.assertTrue(os.path.exists(journal))
        self.assertFalse(os.path.exists(link + "-journal"))
        # A different file put under the name is not cut by that journal.
        with open(self.path("other.sdf"), "wb") as f:
            f.write(committed * 3)
        os.rename(self.file, self.path("killed.sdf"))
        os.rename(self.path("other.sdf"), self.file)
        result = sdf("add", "--mtime", "--dupe-days", "0", self.file, small)
        self.assertEqual(1, result.returncode)
        self.assertIn(b"not the journal of", result.stderr)
        self.assertEqual(committed * 3, self.read())
        self.assertTrue(os.path.exists(journal))
        # The killed file back in place: the real name rolls back what the
        # link began, and the link sees the same records.
        os.rename(self.path("killed.sdf"), self.file)
        result = sdf("add", "--mtime", "--dupe-days", "0", self.file, small)
        self.assertEqual(0, result.returncode, result.stderr)
        self.assertEqual(committed * 2, self.read())
        self.assertFalse(os.path.exists(journal))
        # A second name of the file could miss a journal beside the first.
        os.link(self.file, self.path("hard.sdf"))
        for name in (self.file, self.path("hard.sdf")):
            result = sdf("add", "--mtime", "--dupe-days", "0", name, small)
            self.assertEqual(1, result.returncode)
            self.assertIn(b"has 2 names", result.stderr)
        self.assertEqual(committed * 2, self.read())

    def test_purge_through_a_link_keeps_the_link_owner_and_mode(self):
        old = self.packet("old.pkt", messages=4)
        march_first = time.mktime((2024, 3, 1, 12, 0, 0, 0, 0, -1))
        os.utime(old, (march_first, march_first))
        self.assertEqual(0, sdf("add", "--mtime", self.file, old).returncode)
        self.assertEqual(0, sdf("add", self.file, self.packet("new.pkt", "FAULT.NEW", 6)).returncode)
        os.chmod(self.file, 0o640)
        if os.geteuid() == 0:
            os.chown(self.file, 1234, 5678)
        link = self.path("link.sdf")
        os.symlink(self.file, link)
        result = sdf("purge", link, "--before", "2024-03-02")
        self.assertEqual(0, result.returncode, result.stderr)
        self.assertIn(b"6 records kept, 4 dropped", result.stderr)
        self.assertTrue(os.path.islink(link))
        self.assertEqual(self.file, os.readlink(link))
        info = os.stat(self.file)
        self.assertEqual(0o640, info.st_mode & 0o7777)
        if os.geteuid() == 0:
            self.assertEqual((1234, 5678), (info.st_uid, info.st_gid))
        self.assertEqual(6, len(records_of(self.read())[0]))

    def test_report_waits_for_an_add_and_counts_whole_records(self):
        import fcntl
        self.assertEqual(0, sdf("add", self.file, self.packet("a.pkt")).returncode)
        whole = self.read()
        first = records_of(whole)[0][0]
        with open(self.file, "ab") as f:
            # An add halfway through its first record, under its lock.
            fcntl.flock(f, fcntl.LOCK_EX)
            f.write(whole[:40])
            f.flush()
            reader = subprocess.Popen([os.path.join(BIN, "arvelt2"), "sdf", self.file],
                                      stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                      stdin=subprocess.DEVNULL)
            time.sleep(0.5)
            self.assertIsNone(reader.poll())
            f.write(whole[40:])
            f.flush()
            fcntl.flock(f, fcntl.LOCK_UN)
            out, err = reader.communicate(timeout=20)
        self.assertIn(b"Messages: 60", out)
        self.assertNotIn(b"without its lock", err)
        # A writer that keeps its lock: read after ten seconds, saying so,
        # and a record cut short is not counted.
        with open(self.file, "ab") as f:
            fcntl.flock(f, fcntl.LOCK_EX)
            f.write(whole[:40])
            f.flush()
            start = time.monotonic()
            result = run(os.path.join(BIN, "arvelt2"), "sdf", self.file,
                         stdin=subprocess.DEVNULL, timeout=30)
            waited = time.monotonic() - start
        self.assertGreaterEqual(waited, 9.5)
        self.assertIn(b"read without its lock", result.stderr)
        self.assertIn(b"Messages: 60", result.stdout)
        self.assertNotIn(b"Messages: 61", result.stdout)
        self.assertTrue(first)

    def test_help_version_and_counts_in_english(self):
        for word in ("--help", "--version"):
            with self.subTest(word=word):
                result = sdf(word)
                self.assertEqual(0, result.returncode)
                self.assertEqual(b"", result.stderr)
                self.assertTrue(result.stdout.startswith(
                    b"usage: arvelt-sdf" if word == "--help" else b"arvelt-sdf 0.12a\n"))
        one = make_packet(self.path("one.pkt"), "ONE", messages=1)
        result = sdf("add", self.file, one, one.replace("one", "two"))
        self.assertEqual(1, result.returncode)
        self.assertIn(b"one.pkt: 1 record added", result.stderr)
        self.assertIn(b"two.pkt: cannot be opened: No such file or directory", result.stderr)
        # "--" ends the options: a FILE may start with "-".
        result = sdf("add", "--", "-dash.sdf", one, cwd=self.dir)
        self.assertEqual(0, result.returncode, result.stderr)
        self.assertTrue(os.path.exists(self.path("-dash.sdf")))
        result = sdf("purge", self.file, "--before", "2000-01-01")
        self.assertIn(b"1 record kept, 0 dropped", result.stderr)

    def test_purge_leftovers_and_a_missing_file(self):
        result = sdf("purge", self.file, "--before", "2024-01-01")
        self.assertEqual(1, result.returncode)
        self.assertIn(b"No such file", result.stderr)
        self.assertFalse(os.path.exists(self.file))
        self.assertEqual(0, sdf("add", self.file, self.packet("a.pkt")).returncode)
        # What a purge killed before its rename leaves beside the file.
        with open(self.file + ".purge-Ab12Cd", "wb") as f:
            f.write(b"half a new file")
        result = sdf("add", self.file, self.path("a.pkt"))
        self.assertEqual(0, result.returncode)
        self.assertIn(b"stat.sdf.purge-Ab12Cd: removed", result.stderr)
        self.assertEqual(["a.pkt", "stat.sdf", "stat.sdf-dupes"], sorted(os.listdir(self.dir)))

    def test_mtime_and_purge(self):
        day = 86400
        old = self.packet("old.pkt", messages=4)
        new = self.packet("new.pkt", "FAULT.NEW", 6)
        # 2024-03-01 and 2024-03-03 at noon, local time.
        march_first = time.mktime((2024, 3, 1, 12, 0, 0, 0, 0, -1))
        os.utime(old, (march_first, march_first))
        os.utime(new, (march_first + 2 * day, march_first + 2 * day))
        result = sdf("add", "--mtime", self.file, old, new)
        self.assertEqual(0, result.returncode, result.stderr)
        records, _ = records_of(self.read())
        received = sorted(set(r[5] for r in records))
        self.assertEqual(2, len(received))
        self.assertEqual(2 * day, received[1] - received[0])
        self.assertEqual(12 * 3600, received[0] % day)
        result = sdf("purge", self.file, "--before", "2024-03-02")
        self.assertEqual(0, result.returncode, result.stderr)
        self.assertIn(b"6 records kept, 4 dropped", result.stderr)
        records, _ = records_of(self.read())
        self.assertEqual(6, len(records))
        # The duplicate index is trimmed with the file.
        self.assertEqual(6, dupe_entries(self.read("stat.sdf-dupes")))
        # The new file took the old one's place; nothing else is left.
        self.assertEqual(["new.pkt", "old.pkt", "stat.sdf", "stat.sdf-dupes"], sorted(os.listdir(self.dir)))


class DupesTest(WorkDir):
    """A message added before, within the days the index keeps, adds no
    record, however the packet that brings it again is made up."""

    def packet_bytes(self, area, messages, msgids=True):
        with open(make_packet(self.path("made.pkt"), area, messages), "rb") as f:
            data = f.read()
        # Renamed, not removed, so that the packet stays whole.
        return data if msgids else data.replace(b"\x01MSGID:", b"\x01MSGXX:")

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)
        return self.path(name)

    def test_messages_seen_before_add_nothing(self):
        for msgids in (True, False):
            with self.subTest(msgids=msgids):
                for name in os.listdir(self.dir):
                    os.unlink(self.path(name))
                small = self.packet_bytes("DUPE.ECHO", 30, msgids)
                other = self.packet_bytes("DUPE.OTHER", 2000, msgids)
                self.write("small.pkt", small)
                # The same 30 messages behind 2000 others in one packet: they
                # lie elsewhere in the reader's buffer than before.
                self.write("big.pkt", other[:-2] + small[58:])
                result = sdf("add", self.file, self.path("small.pkt"), self.path("small.pkt"))
                self.assertEqual(0, result.returncode, result.stderr)
                self.assertIn(b"small.pkt: 30 records added", result.stderr)
                self.assertIn(b"small.pkt: 0 records added to %s, 30 duplicates left out"
                              % self.file.encode(), result.stderr)
                result = sdf("add", self.file, self.path("big.pkt"))
                self.assertIn(b"2000 records added to %s, 30 duplicates left out"
                              % self.file.encode(), result.stderr)
                records, _ = records_of(self.read())
                self.assertEqual(2030, len(records))
                self.assertEqual(2030, dupe_entries(self.read("stat.sdf-dupes")))
                # Without the index every message is added.
                result = sdf("add", "--dupe-days", "0", self.file, self.path("small.pkt"))
                self.assertIn(b"30 records added", result.stderr)

    def test_a_packet_not_added_leaves_its_messages_new(self):
        whole = self.packet_bytes("DUPE.ECHO", 30)
        self.write("cut.pkt", whole[:len(whole) * 2 // 3])
        packet = self.write("a.pkt", whole)
        result = sdf("add", self.file, self.path("cut.pkt"), packet)
        self.assertIn(b"cut.pkt: ", result.stderr)
        self.assertIn(b"a.pkt: 30 records added", result.stderr)
        self.assertEqual(30, dupe_entries(self.read("stat.sdf-dupes")))

    def test_the_days_kept(self):
        packet = self.write("a.pkt", self.packet_bytes("DUPE.ECHO", 30))
        long_ago = time.time() - 100 * 86400
        os.utime(packet, (long_ago, long_ago))
        self.assertEqual(0, sdf("add", "--mtime", self.file, packet).returncode)
        # Received a hundred days ago: past the 60 days looked at.
        result = sdf("add", self.file, packet)
        self.assertIn(b"30 records added", result.stderr)
        result = sdf("add", "--dupe-days", "101", self.file, packet)
        self.assertIn(b"0 records added to %s, 30 duplicates left out" % self.file.encode(),
                      result.stderr)

    def test_an_index_stored_by_an_earlier_version_finds_its_messages(self):
        """The index beside a file is kept from one version to the next:
        stored_index.sdf-dupes is the one arvelt-sdf 0.12a wrote for these
        two packets (added with --mtime, received 2026-12-01 12:00 UTC)."""
        with_msgids = self.write("m.pkt", self.packet_bytes("DUPE.ECHO", 30))
        without = self.write("t.pkt", self.packet_bytes("DUPE.ECHO", 30, msgids=False))
        open(self.file, "wb").close()
        shutil.copy(os.path.join(SOURCE, "tests", "sdf", "stored_index.sdf-dupes"),
                    self.file + "-dupes")
        result = sdf("add", "--dupe-days", "36500", self.file, with_msgids, without)
        self.assertEqual(0, result.returncode, result.stderr)
        for name in (b"m.pkt", b"t.pkt"):
            self.assertIn(name + b": 0 records added to %s, 30 duplicates left out"
                          % self.file.encode(), result.stderr)

    def test_a_damaged_index_is_rebuilt_not_trusted(self):
        packet = self.write("a.pkt", self.packet_bytes("DUPE.ECHO", 30))
        self.assertEqual(0, sdf("add", self.file, packet).returncode)
        index = self.read("stat.sdf-dupes")
        cases = [
            # One entry's fingerprint changed: that message is new again.
            ("entry", index[:8 + 16 * 5] + bytes([index[8 + 16 * 5] ^ 1]) + index[8 + 16 * 5 + 1:],
             b"rebuilt from its 29 sound entries", 1),
            ("cut short", index[:-5], b"rebuilt from its 29 sound entries", 1),
            ("header", b"XXXXXXXX" + index[8:], b"rebuilt from its 0 sound entries", 30),
        ]
        for name, damaged, said, added in cases:
            with self.subTest(case=name):
                self.write("stat.sdf-dupes", damaged)
                result = sdf("add", self.file, packet)
                self.assertEqual(0, result.returncode, result.stderr)
                self.assertIn(said, result.stderr)
                self.assertIn(b"%d record%s added" % (added, b"" if added == 1 else b"s"),
                              result.stderr)
                entries = dupe_entries(self.read("stat.sdf-dupes"))
                self.assertEqual(30, entries)
                self.write("stat.sdf-dupes", index)


def bundled(path, *packets):
    """A ZIP bundle of |packets| made by Info-ZIP's zip, as a mailer keeps
    one."""
    if os.path.exists(path):
        os.unlink(path)
    subprocess.run(["zip", "-q", "-j", path] + list(packets), check=True)
    return path


def reads_bundles():
    """Whether this arvelt-sdf was built with libarchive: it tells when it
    meets an empty ZIP archive."""
    with tempfile.TemporaryDirectory() as scratch:
        empty = os.path.join(scratch, "empty.zip")
        with open(empty, "wb") as f:
            f.write(b"PK\x05\x06" + b"\0" * 18)
        result = sdf("add", os.path.join(scratch, "probe.sdf"), empty)
    return b"without libarchive" not in result.stderr


@unittest.skipUnless(shutil.which("zip"), "zip is not installed")
class BundleTest(WorkDir):
    def test_every_packet_of_a_bundle_is_added(self):
        a = make_packet(self.path("a.pkt"), "BUNDLE.A")
        b = make_packet(self.path("b.pkt"), "BUNDLE.B", 5)
        # Any name: the content tells a bundle from a packet.
        for name in ("0000abcd.su0", "inbound.bin"):
            with self.subTest(name=name):
                bundle = bundled(self.path(name), a, b)
                target = self.path(name + ".sdf")
                result = sdf("add", target, bundle)
                if not reads_bundles():
                    self.assertEqual(1, result.returncode)
                    self.assertIn(b"built without libarchive", result.stderr)
                    continue
                self.assertEqual(0, result.returncode, result.stderr)
                self.assertIn(b": a.pkt: 30 records added", result.stderr)
                self.assertIn(b": b.pkt: 5 records added", result.stderr)
                with open(target, "rb") as f:
                    tags = [r[0] for r in records_of(f.read())[0]]
                self.assertEqual([b"BUNDLE.A"] * 30 + [b"BUNDLE.B"] * 5, tags)
                # The same packets again, bare: every message a duplicate.
                result = sdf("add", target, a, b)
                self.assertIn(b"a.pkt: 0 records added to %s, 30 duplicates" %
                              os.path.realpath(target).encode(), result.stderr)
        # Nothing was unpacked beside the bundles.
        self.assertEqual(sorted(["a.pkt", "b.pkt", "0000abcd.su0", "inbound.bin"] +
                                [n + s for n in ("0000abcd.su0", "inbound.bin")
                                 for s in (".sdf", ".sdf-dupes")]),
                         sorted(os.listdir(self.dir)))

    def test_damaged_bundles_and_packets_in_them(self):
        if not reads_bundles():
            self.skipTest("built without libarchive")
        good = make_packet(self.path("good.pkt"), "BUNDLE.GOOD")
        with open(good, "rb") as f:
            data = f.read()
        with open(self.path("cut.pkt"), "wb") as f:
            f.write(data[:len(data) // 2])
        bundle = bundled(self.path("mixed.mo1"), self.path("cut.pkt"), good)
        result = sdf("add", self.file, bundle)
        # The damaged packet adds nothing; the one behind it is added.
        self.assertEqual(1, result.returncode)
        self.assertIn(b"mixed.mo1: cut.pkt: ", result.stderr)
        self.assertIn(b"mixed.mo1: good.pkt: 30 records added", result.stderr)
        with open(bundle, "rb") as f:
            whole = f.read()
        with open(self.path("cut.we2"), "wb") as f:
            f.write(whole[:len(whole) - 40])
        before = self.read()
        result = sdf("add", "--dupe-days", "0", self.file, self.path("cut.we2"))
        self.assertEqual(1, result.returncode)
        self.assertIn(b"cut.we2: ", result.stderr)
        # What the damage left whole was added whole, or not at all.
        records, end = records_of(self.read())
        self.assertEqual(len(self.read()), end)
        self.assertIn(len(records) - len(records_of(before)[0]), (0, 30))


@unittest.skipUnless(shutil.which("strace"), "strace is not installed")
class WritesTest(WorkDir):
    """The files arvelt-sdf opens for writing, as the kernel sees them."""

    WRITING = re.compile(rb'open(?:at)?\((?:AT_FDCWD, )?"([^"]*)", ([A-Z_|]*)')

    def opened_for_writing(self, *arguments):
        trace = self.path("trace")
        # The leak checker cannot work under a tracer; it is off for this run.
        result = run("strace", "-f", "-qq", "-E", "ASAN_OPTIONS=detect_leaks=0",
                     "-e", "trace=open,openat,creat", "-o", trace,
                     os.path.join(BIN, "arvelt-sdf"), *arguments, cwd=self.dir)
        if result.returncode != 0 and b"ptrace" in result.stderr:
            self.skipTest("system calls cannot be traced here")
        with open(trace, "rb") as f:
            lines = f.read().splitlines()
        os.unlink(trace)
        written = set()
        for line in lines:
            match = self.WRITING.search(line)
            if match and re.search(rb"O_WRONLY|O_RDWR|O_CREAT|O_TRUNC", match.group(2)):
                if b"= -1" not in line:
                    written.add(os.path.basename(match.group(1)).decode())
        return result, written

    def test_only_the_file_its_journal_its_index_and_a_purge_file(self):
        packet = make_packet(self.path("a.pkt"), "WRITES.A")
        other = make_packet(self.path("b.pkt"), "WRITES.B")
        inputs = [packet]
        if shutil.which("zip") and reads_bundles():
            inputs.append(bundled(self.path("b.su0"), other))
        jam = os.path.join(SOURCE, "examples", "jam", "sysop")
        purge_file = re.compile(r"^stat\.sdf\.purge-\w{6}$")
        for arguments in (["add", "stat.sdf"] + inputs,
                          ["import", "stat.sdf", "--tag", "T", "jam", jam],
                          ["purge", "stat.sdf", "--before", "2030-01-01"]):
            with self.subTest(command=arguments[0]):
                result, written = self.opened_for_writing(*arguments)
                self.assertEqual(0, result.returncode, result.stderr)
                self.assertIn("stat.sdf", written)
                if arguments[0] != "purge":
                    self.assertIn("stat.sdf-journal", written)
                others = {name for name in written
                          if name not in ("stat.sdf", "stat.sdf-journal", "stat.sdf-dupes")}
                if arguments[0] == "purge":
                    self.assertEqual(1, len(others), written)
                    self.assertRegex(others.pop(), purge_file)
                else:
                    self.assertEqual(set(), others)


def main():
    global BIN
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    options, rest = parser.parse_known_args()
    BIN = os.path.abspath(options.bin)
    program = unittest.main(argv=[sys.argv[0]] + rest, exit=False)
    result = program.result
    if not result.wasSuccessful():
        return 1
    if result.testsRun == len(result.skipped):
        return 77
    return 0


if __name__ == "__main__":
    sys.exit(main())
