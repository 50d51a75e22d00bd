#!/usr/bin/env python3
"""Differential check of the built program against tools/reference_model.py.

Generates many small random areas in all five formats (Fido *.MSG directory,
Hudson, JAM, Squish, stat data file), many of them damaged on purpose, and
random command lines with @-files, runs the program and the model on each,
and compares standard output, standard error and the exit status byte for
byte.  Every difference is kept as a directory holding the area, the @-files
and a file CMDLINE with the command to run again.

    differential_check.py --program build/arvelt2 [--runs N] [--seed S]
                          [--keep DIR] [--show N] [--self-test]

Exit status 0 when every run agreed, 1 otherwise.  Standard library only.
"""

import argparse
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import reference_model as model  # noqa: E402

# ---------------------------------------------------------------- pieces

NAMES = [
    b"Alpha Beta", b"ALPHA BETA", b"alpha beta", b"Gamma", b"gamma",
    b"Delta Epsilon", b"Zeta_Eta", b"", b"A", b"Ab", b"Sysop", b"All",
    b"Name With Trailing ", b"_under", b"Mixed\x81Nat", b"mixed\xa1nat",
    b"Esc\x1b[31mRed", b"Tab\tName", b"Del\x7fName",
    b"Thirty Character Name Exactly!",         # 30
    b"A Name Of Exactly Thirty-Six Chars..",   # 36
    b"Twenty-Eight Characters Nam",            # 27
    b"Twenty-Eight Characters Name",           # 28
    b"Twenty-Nine Characters Name.",           # 29 (+1 below)
    b"Percent %s %d Name",
]

SUBJECTS = [
    b"Hello", b"hello", b"Re: Hello", b"RE:hello", b"re:   HELLO",
    b"Re: Re: Hello", b"Re :x", b"Re:\tTab", b"", b"Re:", b"Re:   ",
    b"rE: Mixed", b"Linux", b"linux ", b"Subj\x01ctl", b"Esc\x1b[2J",
    b"A subject that is rather long and goes on past sixty characters ok",
    b"X" * 72, b"Re: " + b"Y" * 68, b"Z" * 61, b"W" * 60, b"Q",
    b"Caf\x82 CP437", b"_",
]

COUNT_TEXTS = [b"aa", b"a", b"Hello", b"x_y", b"AA", b"SEEN", b">"]

TEXT_LINES = [
    b"Hello all, this is a line of ordinary text.",
    b"aaaa", b"AAAA", b"a x y x y a", b"Hello Hello",
    b"> quoted at index zero",
    b" AB> quote with initials",
    b"      > six blanks then quote",
    b"       > seven blanks then quote",
    b"no quote mark here",
    b"text with > late quote mark at position twenty",
    b"SEEN-BY: 1/2 3/4", b"seen-by: lower case is text", b"SEEN-BY", b"SEEN-BY:",
    b"\x01PATH: 1/2", b"--- tearline", b" * Origin: somewhere (1:2/3)",
    b"", b"x" * 80, b"y" * 79, b"z" * 81, b"w" * 200, b"Soft\x8dCR inside",
    b"LF\ninside", b">", b"xx>yy", b"nul\0inside > after", b"\0> x",
    b"\x01 not first?", b"ctl\x01in the middle",
]

KLUDGES = [b"\x01MSGID: 1:2/3 12345678", b"\x01PID: Tosser 1.0",
           b"\x01TZUTC: 0100", b"\x01REPLY: 1:2/3 abc"]

MONTHS = [b"Jan", b"Feb", b"Mar", b"Apr", b"May", b"Jun", b"Jul", b"Aug",
          b"Sep", b"Oct", b"Nov", b"Dec"]
WDAYS = [b"Sun", b"Mon", b"Tue", b"Wed", b"Thu", b"Fri", b"Sat"]


def random_bytes(rng, n, low=1):
    """n random bytes; with low=1 no NUL, so a name keeps its length."""
    return bytes(rng.randrange(low, 256) for _ in range(n))


def field(b, size):
    return b[:size].ljust(size, b"\0")


def u16(v):
    return struct.pack("<H", v & 0xFFFF)


def u32(v):
    return struct.pack("<I", v & 0xFFFFFFFF)


class Message:
    """One generated message; each writer stores what it can of it."""

    def __init__(self, rng, day0, names, subjects):
        self.from_name = rng.choice(names)
        self.to_name = rng.choice(names)
        if rng.random() < 0.05:
            self.from_name = b"Forty Character Long Name Goes Right Here"
        self.subject = rng.choice(subjects)
        if rng.random() < 0.03:
            self.from_name = random_bytes(rng, rng.randrange(40))
        if rng.random() < 0.03:
            self.to_name = random_bytes(rng, rng.randrange(40))
        if rng.random() < 0.03:
            self.subject = random_bytes(rng, rng.randrange(80))
        # date: day0 plus a small day offset, so days repeat and gaps vary
        day = day0 + rng.choice([0, 0, 0, 1, 1, 2, 3, 4, 5, 6, 9, 20])
        hour = rng.choice([0, 0, 10, 10, 11, 23, 23, rng.randrange(24)])
        minute = rng.choice([0, 29, 30, 45, 59, rng.randrange(60)])
        second = rng.randrange(60)
        if rng.random() < 0.1:
            # the first and the last second of a day: period bounds
            hour, minute, second = rng.choice([(0, 0, 0), (23, 59, 59)])
        self.seconds = (day * 86400 + hour * 3600 + minute * 60 + second)
        self.date_style = rng.choices(
            ["plain", "seadog", "bad"], weights=[85, 10, 5])[0]
        self.lines = self.make_lines(rng)
        self.crlf = rng.random() < 0.15
        self.kludges = rng.sample(KLUDGES, rng.randrange(3))

    @staticmethod
    def make_lines(rng):
        lines = []
        for _ in range(rng.randrange(8)):
            if rng.random() < 0.05:
                lines.append(random_bytes(rng, rng.randrange(120), 0))
            else:
                lines.append(rng.choice(TEXT_LINES))
        return lines

    def body(self, with_kludges=True):
        end = b"\r\n" if self.crlf else b"\r"
        parts = (self.kludges if with_kludges else []) + self.lines
        return b"".join(p + end for p in parts)

    def tm(self):
        return model.gm_time(self.seconds)


def fts_date(rng, msg):
    t = msg.tm()
    yy = (t.year % 100)
    if msg.date_style == "seadog":
        return b"%s %2d %s %02d %02d:%02d" % (
            WDAYS[t.wday], t.mday, MONTHS[t.mon], yy, t.hour, t.min)
    if msg.date_style == "bad":
        choice = rng.randrange(7)
        if choice == 0:
            return b"%02d %s %02d %02d:%02d:%02d" % (
                t.mday, MONTHS[t.mon], yy, t.hour, t.min, t.sec)  # 18 chars
        if choice == 1:
            return b"%02d %s %02d   %02d:%02d:%02d" % (
                t.mday, MONTHS[t.mon], yy, t.hour, t.min, t.sec)  # 20 chars
        if choice == 2:
            return b"%02d %s %02d  %02d:%02d:%02d" % (
                t.mday, MONTHS[t.mon].upper(), yy, t.hour, t.min, t.sec)
        if choice == 3:
            return b"%2d %s %2d  %2d:%2d:%02d" % (
                t.mday, MONTHS[t.mon], yy % 10 + 70, t.hour, t.min, t.sec)
        if choice == 4:
            return b"45 %s %02d  25:70:99" % (MONTHS[t.mon], yy)
        if choice == 5:
            return b"00 Jan 00  00:00:00"
        return bytes(rng.randrange(32, 256) for _ in range(19))
    return b"%02d %s %02d  %02d:%02d:%02d" % (
        t.mday, MONTHS[t.mon], yy, t.hour, t.min, t.sec)


# ---------------------------------------------------------------- writers


def write_fido(rng, area, msgs):
    os.makedirs(area, exist_ok=True)
    names = []
    for i, m in enumerate(msgs, 1):
        ext = rng.choice([b".MSG", b".MSG", b".msg", b".Msg"])
        name = b"%d%s" % (i, ext)
        header = (field(m.from_name, 36) + field(m.to_name, 36)
                  + field(m.subject, 72) + field(fts_date(rng, m), 20)
                  + bytes(26))
        body = m.body()
        r = rng.random()
        if r < 0.05:
            body += b"after the end"           # no NUL at all
        elif r < 0.10:
            body = body[:len(body) // 2] + b"\0hidden > text\raaaa\r\0"
        else:
            body += b"\0"
        data = header + body
        r = rng.random()
        if r < 0.02:
            data = random_bytes(rng, rng.randrange(164, 400), 0)
        r = rng.random()
        if r < 0.03:
            data = data[:rng.randrange(164)]   # too short: ends the walk
        elif r < 0.06:
            data = data[:rng.randrange(164, 191)]
        with open(os.path.join(area, name), "wb") as f:
            f.write(data)
        names.append(name)
    if rng.random() < 0.2:
        with open(os.path.join(area, b"readme.txt"), "wb") as f:
            f.write(b"not a message")
    if rng.random() < 0.03:
        os.makedirs(os.path.join(area, b"99.MSG"), exist_ok=True)


def hudson_date(rng, m):
    t = m.tm()
    time_text = b"%02d:%02d" % (t.hour, t.min)
    date_text = b"%02d-%02d-%02d" % (t.mon + 1, t.mday, t.year % 100)
    if m.date_style == "bad":
        choice = rng.randrange(5)
        if choice == 0:
            date_text = b"00-%02d-%02d" % (t.mday, t.year % 100)
        elif choice == 1:
            date_text = b"13-45-%02d" % (t.year % 100)
        elif choice == 2:
            time_text = b"25:99"
        elif choice == 3:
            date_text = b" 1- 2-96"
        else:
            date_text = bytes(rng.randrange(256) for _ in range(8))
    return time_text, date_text


def write_hudson(rng, area, msgs, board):
    os.makedirs(area, exist_ok=True)
    idx = bytearray()
    hdr = bytearray()
    txt = bytearray()
    other = 7 if board != 7 else 5
    for number, m in enumerate(msgs, 1):
        idx_board = board if rng.random() < 0.8 else other
        hdr_board = idx_board if rng.random() < 0.9 else (
            other if idx_board == board else board)
        idx_number = number
        r = rng.random()
        if r < 0.05:
            idx_number = 65535
        elif r < 0.07:
            idx_number = 0 if rng.random() < 0.5 else len(msgs) + 50
        idx += u16(idx_number) + bytes([idx_board & 0xFF])
        attr = 1 if rng.random() < 0.05 else rng.choice([0, 2, 4])
        body = m.body()
        if rng.random() < 0.9:
            body += b"\0"
        first_block = len(txt) // 256
        if rng.random() < 0.04:
            first_block = rng.randrange(first_block + 3)
        chunks = [body[i:i + 255] for i in range(0, len(body), 255)] or [b""]
        for c in chunks:
            txt += bytes([len(c)]) + c.ljust(255, b"\0")
        time_text, date_text = hudson_date(rng, m)
        to_len = len(m.to_name[:35])
        from_len = len(m.from_name[:35])
        if rng.random() < 0.12:
            to_len = rng.choice([36, 40, 255])
        if rng.random() < 0.12:
            from_len = rng.choice([36, 50])
        subj_len = len(m.subject[:72])
        if rng.random() < 0.03:
            subj_len = 200
        if rng.random() < 0.03:
            time_text, date_text = random_bytes(rng, 5, 0), \
                random_bytes(rng, 8, 0)
        rec = (u16(number) + bytes(6) + u16(first_block) + u16(len(chunks))
               + bytes(12) + bytes([attr, 0, hdr_board & 0xFF])
               + bytes([5]) + time_text[:5].ljust(5, b"\0")
               + bytes([8]) + date_text[:8].ljust(8, b"\0")
               + bytes([to_len]) + field(m.to_name, 35)
               + bytes([from_len]) + field(m.from_name, 35)
               + bytes([subj_len]) + field(m.subject, 72))
        assert len(rec) == 187
        hdr += rec
    r = rng.random()
    if r < 0.05:
        hdr = hdr[:rng.randrange(len(hdr) + 1)]
    elif r < 0.10:
        txt = txt[:rng.randrange(len(txt) + 1)]
    elif r < 0.13:
        idx = idx[:rng.randrange(len(idx) + 1)]
    names = {
        b"msghdr.bbs": hdr, b"msgidx.bbs": idx, b"msgtxt.bbs": txt}
    upper = rng.random() < 0.3
    for name, data in names.items():
        if rng.random() < 0.03:
            continue                            # missing file
        on_disk = name.upper() if upper else name
        if rng.random() < 0.1:
            on_disk = name.capitalize()
        with open(os.path.join(area, on_disk), "wb") as f:
            f.write(data)


def jam_subfield(ident, data):
    return u16(ident) + u16(0) + u32(len(data)) + data


def write_jam(rng, msgs):
    jhr = bytearray(b"JAM\0" + bytes(1020))
    jdt = bytearray()
    jdx = bytearray()
    for m in msgs:
        subs = bytearray()
        if rng.random() < 0.95:
            subs += jam_subfield(2, m.from_name)
        if rng.random() < 0.1:
            subs += jam_subfield(2000, b"1/2 " * 750)        # 3000 bytes
        if rng.random() < 0.95:
            subs += jam_subfield(3, m.to_name)
        subs += jam_subfield(4, b"1:2/3 12345678")
        if rng.random() < 0.1:
            subs += jam_subfield(6, b"First subject")
        if rng.random() < 0.95:
            subs += jam_subfield(6, m.subject)
        if rng.random() < 0.05:
            subs += jam_subfield(2, b"L" * 1200)            # long sender
        if rng.random() < 0.05:
            subs += jam_subfield(3, b"Embedded\0Nul")
        if rng.random() < 0.05:
            subs += jam_subfield(3, b"T" * 40)
        sub_len = len(subs)
        r = rng.random()
        if r < 0.05:
            sub_len = rng.randrange(len(subs) + 1)
        elif r < 0.08:
            sub_len = len(subs) + rng.randrange(1, 200)
        elif r < 0.10:
            sub_len = rng.choice([0, 0x80000000, 0xFFFFFFFF])
        text = m.body()
        text_offset = len(jdt)
        jdt += text
        text_len = len(text)
        r = rng.random()
        if r < 0.05:
            text_len = rng.randrange(len(text) + 1)
        elif r < 0.10:
            text_len = len(text) + rng.randrange(1, 100)
        elif r < 0.16:
            text_len = rng.choice([0, 0xFFFFFFFF, 0x7FFFFFFF, 0x80000000])
        r = rng.random()
        if r < 0.03:
            text_offset = 0x7FFFFF00
        elif r < 0.06 and jdt:
            text_offset = rng.randrange(len(jdt))
        written = m.seconds
        r = rng.random()
        if r < 0.03:
            written = 0
        elif r < 0.06:
            written = rng.choice([0xFFFFFFFF, 3800000000, 4102444800])
        header_offset = len(jhr)
        fixed = (b"JAM\0" + u16(1) + u16(0) + u32(sub_len) + bytes(24)
                 + u32(written) + bytes(12) + u32(0) + u32(0)
                 + u32(text_offset) + u32(text_len) + bytes(8))
        assert len(fixed) == 76
        jhr += fixed + subs
        crc = 0x12345678
        if rng.random() < 0.07:
            crc = 0xFFFFFFFF
        r = rng.random()
        if r < 0.02:
            header_offset = len(jhr) + 100000       # past the end
        elif r < 0.05:
            header_offset = rng.randrange(len(jhr))  # anywhere
        jdx += u32(crc) + u32(header_offset)
    r = rng.random()
    if r < 0.05:
        jhr = jhr[:rng.randrange(len(jhr) + 1)]
    elif r < 0.10:
        jdt = jdt[:rng.randrange(len(jdt) + 1)]
    elif r < 0.13:
        jdx = jdx[:rng.randrange(len(jdx) + 1)]
    return {b"jhr": jhr, b"jdt": jdt, b"jdx": jdx}


def write_squish(rng, msgs):
    sqd = bytearray(bytes(256))
    sqi = bytearray()
    for n, m in enumerate(msgs, 1):
        control = b"".join(m.kludges)
        if rng.random() < 0.9:
            control += b"\0"
        text = b"".join(line + (b"\r\n" if m.crlf else b"\r")
                        for line in m.lines)
        if rng.random() < 0.1:
            text += b"\x01INTEXT: kludge after a CR\r mid\x01line\r"
        if rng.random() < 0.92:
            text += b"\0"
        clen = len(control)
        r = rng.random()
        if r < 0.1:
            clen += rng.choice([-2, -1, 1, 2, 10])
            clen = max(clen, 0)
        elif r < 0.13:
            clen = rng.choice([0, 0xFFFFFFFF, 1000])
        offset = len(sqd)
        mh = (u32(0) + field(m.from_name, 36) + field(m.to_name, 36)
              + field(m.subject, 72) + bytes(70)
              + field(fts_date(rng, m), 20))
        assert len(mh) == 238
        frame = (u32(0xAFAE4453) + u32(0) + u32(0)
                 + u32(238 + len(control) + len(text))
                 + u32(238 + len(control) + len(text)) + u32(clen)
                 + u16(0) + u16(0))
        sqd += frame + mh + control + text
        r = rng.random()
        if r < 0.03:
            offset = len(sqd) + 5000
        elif r < 0.06:
            offset = rng.randrange(len(sqd))          # into another frame
        sqi += u32(offset) + u32(n) + u32(0)
    r = rng.random()
    if r < 0.05:
        sqd = sqd[:rng.randrange(len(sqd) + 1)]
    elif r < 0.08:
        sqi = sqi[:rng.randrange(len(sqi) + 1)]
    return {b"sqd": sqd, b"sqi": sqi}


def write_base_files(rng, area, stem, files):
    """Writes name.ext files, sometimes in other letter cases."""
    os.makedirs(area, exist_ok=True)
    style = rng.choice(["lower", "lower", "upper", "mixed", "both"])
    for ext, data in files.items():
        if rng.random() < 0.03:
            continue                                 # missing file
        name = stem + b"." + ext
        if style == "upper":
            name = name.upper()
        elif style == "mixed":
            name = stem.capitalize() + b"." + ext.upper()
        elif style == "both":
            with open(os.path.join(area, name.upper()), "wb") as f:
                f.write(data[:len(data) // 2])
            name = stem.capitalize() + b"." + ext
            if rng.random() < 0.5:
                name = name.upper()
        with open(os.path.join(area, name), "wb") as f:
            f.write(data)


def cstr_field(text, size):
    """A stat data file text: the characters and a NUL, or exactly size
    characters without one."""
    text = text[:size]
    if len(text) == size:
        return text
    return text + b"\0"


def write_sdf(rng, path, msgs, tags):
    data = bytearray()
    for m in msgs:
        tag = rng.choice(tags)
        if rng.random() < 0.02:
            tag = b"T" * 80
        rec = cstr_field(tag, 80)
        name = m.from_name
        if rng.random() < 0.05:
            name = b"S" * 36                         # no NUL
        rec += cstr_field(name, 36)
        if rng.random() < 0.02:
            rec += b"\0"                             # out of step
        rec += cstr_field(m.to_name, 36)
        rec += cstr_field(m.subject, 72)
        written = m.seconds
        r = rng.random()
        if r < 0.03:
            written = 0
        elif r < 0.05:
            written = rng.choice([0xFFFFFFFF, 3800000000])
        received = written + rng.randrange(0, 90000)
        size = rng.choice([0, 10, 100, 1234, rng.randrange(5000), -5,
                           0x7FFFFFFF])
        rec += u32(written) + u32(received) + struct.pack("<i", size) + u32(7)
        data += rec
        if rng.random() < 0.01:
            data += b"\0" + b"X" * 20                # empty tag ends it
        if rng.random() < 0.02:
            data += random_bytes(rng, rng.randrange(200), 0)
    if rng.random() < 0.1:
        data = data[:rng.randrange(len(data) + 1)]
    with open(path, "wb") as f:
        f.write(data)


# ---------------------------------------------------------------- command line


def random_case(rng, word):
    r = rng.random()
    if r < 0.5:
        return word
    if r < 0.7:
        return word.upper()
    if r < 0.85:
        return word.lower()
    return bytes(c ^ 32 if 65 <= (c & ~32) <= 90 and rng.random() < 0.5
                 else c for c in word)


SWITCH_WORDS = [k for k, _, _ in model.SWITCHES]


def underscore(name):
    return name.replace(b" ", b"_")


def date_text(rng, seconds):
    t = model.gm_time(seconds)
    year = t.year + 1900
    form = rng.choice(["2", "4", "1900"])
    if form == "2":
        y = year % 100
    elif form == "4":
        y = year
    else:
        y = year - 1900
    return b"%d.%d.%d" % (t.mday, t.mon + 1, y)


def random_period(rng, msgs, day0):
    r = rng.random()
    if r < 0.75 or not msgs:
        secs = [m.seconds for m in msgs] or [day0 * 86400]
        lo = min(secs) + rng.choice([0, 0, 0, -2, -1, 1, 2, 3]) * 86400
        hi = max(secs) + rng.choice([0, 0, 0, -4, -2, -1, 1]) * 86400
        # a bound on the day of a message written in its first or last
        # second puts that message exactly on the bound
        firsts = [m.seconds for m in msgs if m.seconds % 86400 == 0]
        lasts = [m.seconds for m in msgs if m.seconds % 86400 == 86399]
        if firsts and rng.random() < 0.6:
            lo = rng.choice(firsts)
        if lasts and rng.random() < 0.6:
            hi = rng.choice(lasts)
        if rng.random() < 0.1:
            lo, hi = hi, lo
        return b"m" + date_text(rng, lo) + b"-" + date_text(rng, hi)
    return b"m" + rng.choice([
        b"10", b"2", b"-1", b"1-3", b"11-2", b"14.3", b"1.3-14.3", b"",
        b"0", b"13", b"-2", b"31.4", b"29.2.95-1.3.95", b"1.3.96",
        b"1.3-14", b"1-3x", b"x", b"1.1.2087-1.1.2088", b"1.1.-5-1.1.96",
        b"1.1.69-31.12.69", b"1.1.1969-31.12.1999", b"1.1.186-31.12.186",
        b" 1.1.96-31.12.96", b"1.1.96- 31.12.96", b"+1.+1.+96-1.1.97",
        b"1.1.96-31.12.96x", b"1.1.96.31.12.96", b"1.1.96-31.12",
        b"1.1.0-31.12.0", b"1.1.70-1.1.70", b"99999.1.96-1.1.97"])


def keyword_token(rng, msgs, day0, tags):
    r = rng.random()
    if r < 0.35:
        word = random_case(rng, rng.choice(SWITCH_WORDS))
        suffix = rng.choice([b"", b"", b"-", b"+", b":3", b":1", b":0",
                             b":-1", b":-4", b":x", b"-:5", b"XYZ", b":2"])
        return word + suffix
    if r < 0.42:
        return rng.choice([b"NoSubjes", b"nosubjes", b"NOSUBJES",
                           b"NoSubjes-"])
    if r < 0.55:
        return b"t" + rng.choice([b"1", b"2", b"3", b"10", b"0", b"x",
                                  b"-1", b"-3", b"+2", b" 4"])
    if r < 0.68:
        if rng.random() < 0.8 and msgs:
            m = rng.choice(msgs)
            name = m.from_name if rng.random() < 0.5 else m.to_name
            name = random_case(rng, name)
        else:
            name = rng.choice([b"Nobody", b"Alpha Beta ", b""])
        return b"u" + underscore(name)
    if r < 0.78:
        return random_period(rng, msgs, day0)
    if r < 0.86:
        if msgs and rng.random() < 0.4:
            line = rng.choice(rng.choice(msgs).lines or [b"aa"])
            line = line.split(b"\0")[0] or b"aa"
            i = rng.randrange(len(line))
            piece = line[i:i + rng.randrange(1, 5)]
            if b" " not in piece and b"\t" not in piece and \
                    b"\x1b" not in piece:
                return b"c" + piece
        return b"c" + rng.choice(COUNT_TEXTS + [b""])
    if r < 0.92:
        tag = rng.choice(tags + [b"", b"OTHER"])
        tag = random_case(rng, tag)
        return rng.choice([b"EchoTag:", b"echotag:", b"ECHOTAG:"]) + tag \
            if rng.random() < 0.9 else rng.choice([b"EchoTag", b"EchoTagX"])
    return rng.choice([b"x", b"-t10", b"/x", b"Param", b"@nested.cfg",
                       b"SortBy", b"By", b"%s%d%n", b"Sum", b"Quiet",
                       b"quiet-", b"QUIET+"])


def safe_token(tok):
    return not model.fold(tok).startswith(b"utf8")


def build_at_file(rng, tokens):
    """An @-file holding the tokens, with comments, odd line ends and
    separators; tokens that must arrive intact are never placed past the
    127th character of a line."""
    out = bytearray()
    ends = [b"\n", b"\r\n", b"\r", b"\n\n"]
    for tok in tokens:
        sep = rng.choice([b" ", b"\t", b"\x1b", b"  \t "])
        line = rng.choice([b"", sep]) + tok
        if rng.random() < 0.3:
            line += sep + b"; comment with words " + tok
        if rng.random() < 0.2:
            out += rng.choice([b"; whole-line comment", b"", b" \t ",
                               b"   ;"]) + rng.choice(ends)
        out += line + rng.choice(ends)
    if rng.random() < 0.3:
        # a long line: only what stands in its first 127 characters counts
        long_line = b"SortByQPercent " + b"Z" * 100 + b" Summary- " + \
            b"ByWDay- " * 10
        out += long_line + rng.choice(ends)
    if rng.random() < 0.2:
        # a line of exactly 127 and one of exactly 128 characters
        out += b"q" * 126 + b"1" + rng.choice(ends)
        out += b"r" * 127 + b"2" + rng.choice(ends)
    if rng.random() < 0.1:
        out += b"x\0ByDays- hidden after NUL" + rng.choice(ends)
    if out.endswith(b"\n") and rng.random() < 0.3:
        out = out.rstrip(b"\r\n")                   # last line without end
    return bytes(out)


def generate_case(rng, run_dir):
    """Writes an area into run_dir and returns (args, description)."""
    kind = rng.choice("OQJMS")
    count = rng.choice([0, 1, 2, 3, 5, 7, 8, 13, 14, 15, 20, 30, 40])
    count = rng.randrange(count + 1) if rng.random() < 0.3 else count
    r = rng.random()
    if r < 0.15:
        day0 = rng.randrange(9000, 12000)            # 1994 - 2002
    elif r < 0.3:
        day0 = int(model.current_seconds() // 86400) - rng.randrange(40)
    elif r < 0.4:
        # the edges of the two-digit years and of the supported range:
        # 1970, 1999/2000, 2069/2070, 2086/2087
        day0 = rng.choice([0, 10940, 36510, 42350]) + rng.randrange(-5, 20)
        day0 = max(day0, 0)
    else:
        day0 = rng.randrange(9000, 22000)            # 1994 - 2030
    names = rng.sample(NAMES, rng.randrange(2, 8))
    subjects = rng.sample(SUBJECTS, rng.randrange(1, 8))
    msgs = [Message(rng, day0, names, subjects) for _ in range(count)]
    tags = [b"AREA.ONE", b"area.two", b"Third_Area"][:rng.randrange(1, 4)]
    area = os.path.join(run_dir, b"area")
    board = rng.choice([5, 5, 7, 200])
    path = b"area"
    if kind == "O":
        write_fido(rng, area, msgs)
        path = rng.choice([b"area", b"area/", b"./area", b"area//"])
        if rng.random() < 0.03:
            path = b"nosuchdir"
    elif kind == "Q":
        write_hudson(rng, area, msgs, board)
        path = rng.choice([b"area", b"area/", b"./area"])
    elif kind in "JM":
        stem = rng.choice([b"echo", b"Echo", b"my.echo"])
        files = write_jam(rng, msgs) if kind == "J" else \
            write_squish(rng, msgs)
        write_base_files(rng, area, stem, files)
        ext = rng.choice([b"", b"", b".jhr" if kind == "J" else b".sqd",
                          b".XYZ", b".JDX", b".SQI", b"."])
        path = b"area/" + stem + ext
        if rng.random() < 0.05:
            path = b"area/" + stem.upper() + ext
        if rng.random() < 0.02:
            path = b"area/missing"
        if kind == "M" and rng.random() < 0.02:
            os.makedirs(os.path.join(area, b"dir.sqd"), exist_ok=True)
            path = b"area/dir"
    else:
        os.makedirs(area, exist_ok=True)
        write_sdf(rng, os.path.join(area, b"stat.dat"), msgs, tags)
        path = b"area/stat.dat"
        r = rng.random()
        if r < 0.02:
            path = b"area"
        elif r < 0.04:
            path = b"area/missing.dat"

    # base words
    word = {"O": [b"fido", b"f"], "Q": [b"hudson", b"h"],
            "J": [b"jam", b"j"], "M": [b"squish", b"s"],
            "S": [b"sdf", b"d"]}[kind]
    base_tokens = [random_case(rng, rng.choice(word))]
    if kind == "Q":
        board_token = rng.choice([b"%d" % board] * 6 + [
            b"%d" % (board + 256), b"+%d" % board, b" %d" % board,
            b"%dabc" % board, b"0", b"abc", b"-%d" % (256 - board)])
        base_tokens.append(board_token)
    base_tokens.append(path)

    keywords = [keyword_token(rng, msgs, day0, tags)
                for _ in range(rng.randrange(0, 7))]
    keywords = [k for k in keywords if safe_token(k)]
    if rng.random() < 0.15:
        keywords.append(b"SubjesByName")
    if rng.random() < 0.15:
        keywords.append(b"SubjesByTotal" + rng.choice([b"", b":2", b":0"]))
    if rng.random() < 0.1:
        keywords.append(b"SortByQPercent")
    if kind == "S" and rng.random() < 0.3:
        keywords.append(b"ByRecTime")

    stream = list(keywords)
    pos = rng.randrange(len(stream) + 1)
    if rng.random() < 0.97:
        stream[pos:pos] = [base_tokens]
    else:
        stream[pos:pos] = [base_tokens[:-1]]         # path missing
    if rng.random() < 0.02:
        stream.insert(rng.randrange(len(stream) + 1), [b"/?"])

    if rng.random() < 0.05:
        # an earlier base word is overridden by the later one
        stream.insert(0, [random_case(rng, rng.choice(
            [b"jam", b"s", b"fido", b"d"])), b"elsewhere/x"])
    tokens = []
    for item in stream:
        tokens.extend(item if isinstance(item, list) else [item])

    def fits_at_file(tok):
        return (tok and len(tok) < 100
                and not any(c in tok for c in b" \t\x1b;\r\n\0"))

    # cut the stream at random points; a piece may go into an @-file,
    # so a base word and its path can stand on both sides of an @
    args = []
    at_count = 0
    i = 0
    while i < len(tokens):
        j = i + rng.choice([1, 1, 1, 2, 3])
        piece = tokens[i:j]
        i = j
        if rng.random() < 0.25 and all(fits_at_file(t) for t in piece):
            at_count += 1
            name = b"cfg%d.cfg" % at_count
            with open(os.path.join(run_dir, name), "wb") as f:
                f.write(build_at_file(rng, piece))
            args.append(b"@" + name)
        else:
            args.extend(piece)
    if rng.random() < 0.05:
        args.insert(rng.randrange(len(args) + 1), b"@missing.cfg")
    if rng.random() < 0.03:
        args.insert(rng.randrange(len(args) + 1), b"@area")
    if rng.random() < 0.03:
        args.insert(rng.randrange(len(args) + 1), b"uLong_" + b"N" * 150)
    if rng.random() < 0.03:
        args.insert(rng.randrange(len(args) + 1), b"")
    if rng.random() < 0.03:
        args.insert(rng.randrange(len(args) + 1), b"uAlpha Beta")
    with open(os.path.join(run_dir, b"nested.cfg"), "wb") as f:
        f.write(b"Summary-\n")
    return args, kind, count


# ---------------------------------------------------------------- fixed cases


def sdf_record(tag, from_name, to_name, subject, written, received, size):
    return (tag + b"\0" + from_name + b"\0" + to_name + b"\0" + subject
            + b"\0" + u32(written) + u32(received)
            + struct.pack("<i", size) + u32(0))


def fixed_cases():
    """Areas that random small areas never reach: counters past 16 bits,
    more than 999 users, names and subjects that are all empty.  Each is
    (name, writer) where writer(run_dir) writes the area and returns the
    arguments."""

    def wrap(count):
        def write(run_dir):
            # every message on a Monday at 10:00, one author
            rec = sdf_record(b"AREA", b"Alpha", b"Beta", b"Subj",
                             833796000, 833796000, 10)
            with open(os.path.join(run_dir, b"big.dat"), "wb") as f:
                f.write(rec * count)
            return [b"d", b"big.dat", b"ByRecTime"]
        return write

    def many_users(run_dir):
        data = bytearray()
        for i in range(1200):
            data += sdf_record(b"AREA", b"User %04d" % i, b"Rcpt %d" % (i % 7),
                               b"Subject %d" % (i % 1100),
                               833796000 + i * 3000, 833796000, i * 1000)
        with open(os.path.join(run_dir, b"many.dat"), "wb") as f:
            f.write(data)
        return [b"d", b"many.dat", b"SubjesByName", b"SubjesByTotal:1050",
                b"SortByQPercent", b"ByRecTime", b"t1001"]

    def empty_names(run_dir):
        area = os.path.join(run_dir, b"area")
        os.makedirs(area)
        for i in range(1, 4):
            header = (bytes(36) + bytes(36) + bytes(72)
                      + field(b"0%d Jun 96  10:00:00" % i, 20) + bytes(26))
            with open(os.path.join(area, b"%d.MSG" % i), "wb") as f:
                f.write(header + b"text\r> quote\r\0")
        return [b"f", b"area", b"SubjesByName", b"SubjesByTotal",
                b"SortByQPercent"]

    return [("16-bit weekday and hour counters, 40000 messages", wrap(40000)),
            ("16-bit weekday and hour counters, 70000 messages", wrap(70000)),
            ("1200 users and 1100 subjects", many_users),
            ("all names and subjects empty", empty_names)]


# ---------------------------------------------------------------- running


def first_difference(a, b):
    n = min(len(a), len(b))
    for i in range(n):
        if a[i] != b[i]:
            return i
    return n if len(a) != len(b) else -1


def context(data, at):
    start = data.rfind(b"\n", 0, max(at, 0)) + 1
    end = data.find(b"\n", at)
    end = len(data) if end < 0 else end + 1
    return data[max(0, start - 200):end]


def describe(label, real, expected):
    at = first_difference(real, expected)
    if at < 0:
        return None
    return ("%s differs at byte %d (program %d bytes, model %d bytes)\n"
            "  program: %r\n  model:   %r" % (
                label, at, len(real), len(expected),
                context(real, at), context(expected, at)))


def shell_quote(arg):
    """Quotes one argument for bash; bytes that are not printable ASCII are
    written as $'\\xNN' escapes so that the line can be pasted."""
    if isinstance(arg, str):
        arg = os.fsencode(arg)
    if arg and all(33 <= c < 127 and c not in b"'\"$`!&;|<>()*?[]#~{}"
                   for c in arg):
        return arg.decode()
    if all(32 <= c < 127 and c != 0x27 for c in arg):
        return "'" + arg.decode() + "'"
    out = "$'"
    for c in arg:
        if 32 <= c < 127 and c not in (0x27, 0x5C):
            out += chr(c)
        else:
            out += "\\x%02x" % c
    return out + "'"


def copy_in_listing_order(src, dst):
    """Copies a run directory, creating the entries in the order the source
    lists them, so that the copy is likely to list them in that order too."""
    os.makedirs(dst)
    for name in os.listdir(src):
        s, d = os.path.join(src, name), os.path.join(dst, name)
        if os.path.isdir(s):
            copy_in_listing_order(s, d)
        else:
            shutil.copyfile(s, d)


def console_environment(plain):
    """The environment of a run whose console, written into a pipe, takes
    the plain form, or the terminal form that CLICOLOR_FORCE asks for."""
    env = dict(os.environ)
    env.pop("CLICOLOR_FORCE", None)
    if not plain:
        env["CLICOLOR_FORCE"] = "1"
    return env


def run_program(program, args, run_dir, plain=False):
    with open(os.devnull, "rb") as devnull:
        try:
            p = subprocess.run([program] + args, cwd=run_dir, stdin=devnull,
                               capture_output=True, timeout=20,
                               env=console_environment(plain))
            return p.stdout, p.stderr, p.returncode
        except subprocess.TimeoutExpired:
            return b"", b"<timeout>", -999


def run_model(args, run_dir, flavor, plain=False):
    old = os.getcwd()
    os.chdir(run_dir)
    try:
        return model.run([flavor.encode()] + args, flavor, plain)
    finally:
        os.chdir(old)


def self_test():
    """The model against worked examples of the documented behaviour."""
    failures = 0

    def check(what, got, want):
        nonlocal failures
        if got != want:
            failures += 1
            print("self-test FAILED: %s\n  got  %r\n  want %r" % (
                what, got, want))

    t = model.Tm()
    t.year, t.mon, t.mday, t.hour, t.min, t.sec = 96, 5, 3, 0, 24, 24
    check("timeToSeconds 1996-06-03", model.time_to_seconds(t), 833761464)
    t = model.Tm()
    check("parseFtsDate", model.parse_fts_date(b"03 Jun 96  00:24:24", t),
          833761464)
    check("weekday", t.wday, 1)
    t = model.Tm()
    check("SEAdog", model.parse_fts_date(b"Mon  3 Jun 96 00:24", t),
          833761440)
    saved = model.NOW_OVERRIDE
    t = model.Tm()
    t.year, t.mon, t.mday = 96, 2, 15
    model.NOW_OVERRIDE = model.time_to_seconds(t)
    con = model.Console()
    settings = model.RunSettings()
    for tok in [b"m10", b"m-1", b"m11-2", b"m13", b"SortByFrom:20",
                b"SortByQPercent:x", b"NoSubjes-", b"EchoTag:", b"t-1",
                b"uAlpha_Beta", b"-t10", b"m1.1.24-31.12.24"]:
        model.apply_keyword(con, settings, tok)
    model.NOW_OVERRIDE = saved
    check("keyword echoes", bytes(con.out),
          b"Date: Tue Oct  1 00:00:00 1996 - Thu Oct 31 23:59:59 1996\n"
          b"Date: Thu Feb  1 00:00:00 1996 - Thu Feb 29 23:59:59 1996\n"
          b"Date: Fri Nov  1 00:00:00 1996 - Thu Feb 29 23:59:59 1996\n"
          b"Error: m13\n"
          b"SortByFrom: On Top: 20\n"
          b"SortByQPercent: On Top: 0\n"
          b"Param \"NoSubjes-\" ignored.\n"
          b"EchoTag = \n"
          b"Top = -1\n"
          b"User = Alpha Beta\n"
          b"Param \"-t10\" ignored.\n"
          b"Date: Mon Jan  1 00:00:00 2024 - Tue Dec 31 23:59:59 2024\n")
    # hour chart worked example: 15 messages at 11, 5 at 10
    counts = [0] * 24
    counts[11], counts[10] = 15, 5
    out = bytearray()
    model.print_hour_histogram(out, counts, b"T\n")
    rows = bytes(out).split(b"\n")
    check("chart labels", [r[:5] for r in rows[1:21:5]],
          [b" 80%\xc2", b" 60%\xc5", b" 40%\xc5", b" 20%\xc5"])
    check("hour 11 height", sum(1 for r in rows[1:21]
                                 if r[5 + 11 * 3:5 + 11 * 3 + 2] ==
                                 b"\xde\xdb"), 18)
    check("hour 10 height", sum(1 for r in rows[1:21]
                                 if r[5 + 10 * 3:5 + 10 * 3 + 2] ==
                                 b"\xde\xdb"), 6)
    check("bar of 1 against 100", model.make_bar(60, 1, 100), b"\xda")
    check("full bar", model.make_bar(60, 100, 100), b"\xdc" * 60)
    return failures


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--program", help="path of the built arvelt2 "
                    "(or arvelt386, arvelt)")
    ap.add_argument("--runs", type=int, default=500)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--keep", default=None,
                    help="directory for the areas of differing runs "
                    "(default: a new temporary directory)")
    ap.add_argument("--show", type=int, default=5,
                    help="how many differences to print in full")
    ap.add_argument("--self-test", action="store_true",
                    help="check the model against worked examples first")
    ap.add_argument("--no-fixed", action="store_true",
                    help="skip the fixed large cases run before the random "
                    "ones")
    ap.add_argument("--final-count", action="store_true",
                    help="expect \" Count: N \" on the final progress line "
                    "too (an interpretation switch of the model)")
    opts = ap.parse_args()
    model.FINAL_LINE_SHOWS_COUNT = opts.final_count

    failures = self_test() if opts.self_test else 0
    if failures:
        return 1
    if not opts.program:
        if opts.self_test:
            print("self-test passed")
            return 0
        ap.error("--program is required")
    program = os.path.abspath(opts.program)
    flavor = os.path.basename(program)
    if flavor not in model.FLAVOR_NAMES:
        flavor = "arvelt2"
    keep = opts.keep or tempfile.mkdtemp(prefix="arvelt-diff-")
    os.makedirs(keep, exist_ok=True)
    work = tempfile.mkdtemp(prefix="arvelt-run-")
    rng = random.Random(opts.seed)
    differing = []
    by_kind = {}
    statuses = {}
    fixed = [] if opts.no_fixed else fixed_cases()
    total_runs = len(fixed) + opts.runs
    try:
        for i in range(total_runs):
            run_dir = os.path.join(work, "run%05d" % i).encode()
            os.makedirs(run_dir)
            if i < len(fixed):
                label, writer = fixed[i]
                args = writer(run_dir)
                kind, count = "fixed: " + label, 0
            else:
                case_seed = rng.randrange(1 << 30)
                case_rng = random.Random(case_seed)
                args, kind, count = generate_case(case_rng, run_dir)
            # Every fourth run with the console of a nightly job's log.
            plain = i % 4 == 3
            real = run_program(program, args, run_dir, plain)
            try:
                expected = run_model(args, run_dir, flavor, plain)
            except ZeroDivisionError:
                expected = (b"", b"<the model divides by zero here>", -998)
            by_kind[kind[0]] = by_kind.get(kind[0], 0) + 1
            statuses[expected[2]] = statuses.get(expected[2], 0) + 1
            problems = [p for p in (
                describe("stdout", real[0], expected[0]),
                describe("stderr", real[1], expected[1]),
                None if real[2] == expected[2] else
                "exit status: program %d, model %d" % (real[2], expected[2]))
                if p]
            if problems:
                target = os.path.join(keep, "case%05d" % i)
                if os.path.exists(target):
                    shutil.rmtree(target)
                copy_in_listing_order(run_dir, os.fsencode(target))
                cmd = "cd %s && %s%s %s </dev/null" % (
                    shell_quote(target), "" if plain else "CLICOLOR_FORCE=1 ",
                    shell_quote(program),
                    " ".join(shell_quote(a) for a in args))
                with open(os.path.join(target, "CMDLINE"), "w") as f:
                    f.write(cmd + "\n")
                model_cmd = "cd %s && python3 %s --flavor %s %s" % (
                    shell_quote(target),
                    shell_quote(os.path.abspath(model.__file__)), flavor,
                    " ".join(shell_quote(a) for a in args))
                with open(os.path.join(target, "MODEL_CMDLINE"), "w") as f:
                    f.write(model_cmd + "\n")
                differing.append((i, kind, count, cmd, problems))
            shutil.rmtree(run_dir)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    print("runs: %d  (by format, f = fixed cases: %s; model exit statuses: "
          "%s)" % (total_runs, ", ".join("%s=%d" % kv for kv in sorted(by_kind.items())),
        ", ".join("%d:%d" % kv for kv in sorted(statuses.items()))))
    print("agreeing: %d  differing: %d" % (total_runs - len(differing),
                                           len(differing)))
    for i, kind, count, cmd, problems in differing[:opts.show]:
        print("\n--- run %d (%s, %d messages generated)" % (
            i, kind if kind.startswith("fixed") else "format " + kind,
            count))
        print("reproduce: " + cmd)
        for p in problems:
            print(p)
    if differing:
        print("\nareas of the differing runs are kept in %s" % keep)
    elif not opts.keep:
        shutil.rmtree(keep)
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
