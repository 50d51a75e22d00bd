#!/usr/bin/env python3
"""Reference model of everything ARVELT shows: the report on standard output,
the console text on standard error and the exit status.

It was written from the product's documented behaviour alone, without looking
at the C++ sources, so that tools/differential_check.py can hold two
independent readings of that behaviour against each other.  Standard library
only.

Use as a program:  reference_model.py [--flavor arvelt2|arvelt386|arvelt] ARGS...
(--flavor is only recognised as the very first argument).  It reads the same
files the real program reads, relative to the current directory.
"""

import copy
import os
import sys
import time

M32 = 0xFFFFFFFF
INVALID_SECONDS = 0xFFFFFFFF
NO_LIMIT = -1

STAT_FROM = 1
STAT_TO = 2
STAT_TIME = 4
STAT_SUBJECT = 8

VERSION_TEXT = b" ver.0.12a"
NOTICE_TEXT = b"Reads Fido, Squish, JAM and Hudson areas; never writes to them.\n"
DESCRIPTION_TEXT = b"Message area statistics for FidoNet-style BBS\n"

FLAVOR_NAMES = {
    "arvelt2": b"ARVELT/2",
    "arvelt386": b"ARVELT/386",
    "arvelt": b"ARVELT",
}


# ---------------------------------------------------------------- integers


def s32(x):
    x &= M32
    return x - 0x100000000 if x & 0x80000000 else x


def s16(x):
    x &= 0xFFFF
    return x - 0x10000 if x & 0x8000 else x


def cdiv(a, b):
    """C division: truncates toward zero."""
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b >= 0) else -q


def cmod(a, b):
    return a - b * cdiv(a, b)


def u16le(b, o):
    return b[o] | (b[o + 1] << 8)


def u32le(b, o):
    return b[o] | (b[o + 1] << 8) | (b[o + 2] << 16) | (b[o + 3] << 24)


def cstr(b):
    """A stored field as the C string it is: up to its first NUL."""
    i = b.find(b"\0")
    return bytes(b if i < 0 else b[:i])


def fold(b):
    """Folds only the ASCII letters A to Z."""
    return bytes(c + 32 if 65 <= c <= 90 else c for c in b)


def compare_no_case(a, b):
    fa, fb = fold(a), fold(b)
    for x, y in zip(fa, fb):
        if x != y:
            return x - y
    if len(fa) == len(fb):
        return 0
    return -fb[len(fa)] if len(fa) < len(fb) else fa[len(fb)]


def atoi(b):
    i, n = 0, len(b)
    while i < n and b[i] in b" \t\n\v\f\r":
        i += 1
    neg = False
    if i < n and b[i] in b"+-":
        neg = b[i] == 0x2D
        i += 1
    v = 0
    while i < n and 48 <= b[i] <= 57:
        v = v * 10 + b[i] - 48
        i += 1
    v = -v if neg else v
    return s32(v)


def strtol(b, pos):
    """strtol with base 10 from pos; returns (value, end position)."""
    i, n = pos, len(b)
    while i < n and b[i] in b" \t\n\v\f\r":
        i += 1
    neg = False
    if i < n and b[i] in b"+-":
        neg = b[i] == 0x2D
        i += 1
    j = i
    v = 0
    while j < n and 48 <= b[j] <= 57:
        v = v * 10 + b[j] - 48
        j += 1
    if j == i:
        return 0, pos
    v = -v if neg else v
    v = max(-(1 << 63), min((1 << 63) - 1, v))
    return s32(v), j


# ---------------------------------------------------------------- dates

MONTH_START = [0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365]
MONTH_START_LEAP = [0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366]
MONTH_SUMS = {281: 0, 269: 1, 288: 2, 291: 3, 295: 4, 301: 5, 299: 6, 285: 7,
              296: 8, 294: 9, 307: 10, 268: 11}
WDAY3 = [b"Sun", b"Mon", b"Tue", b"Wed", b"Thu", b"Fri", b"Sat"]
WDAY2 = [b"Su", b"Mo", b"Tu", b"We", b"Th", b"Fr", b"Sa"]
MONTH3 = [b"Jan", b"Feb", b"Mar", b"Apr", b"May", b"Jun", b"Jul", b"Aug",
          b"Sep", b"Oct", b"Nov", b"Dec"]


class Tm:
    __slots__ = ("sec", "min", "hour", "mday", "mon", "year", "wday", "yday",
                 "isdst")

    def __init__(self, *fields):
        vals = fields if fields else (0,) * 9
        for name, v in zip(self.__slots__, vals):
            setattr(self, name, v)

    def copy(self):
        return Tm(*[getattr(self, n) for n in self.__slots__])

    def set_from(self, other):
        for n in self.__slots__:
            setattr(self, n, getattr(other, n))

    def __repr__(self):
        return "Tm(%s)" % ", ".join("%s=%d" % (n, getattr(self, n))
                                    for n in self.__slots__)


def days_before_year(y):
    return cdiv(y + 1, 4) + 365 * y


def time_to_seconds(t):
    day_seconds = s32(t.sec + 60 * t.min + 3600 * t.hour)
    if abs(t.mday) > 24800:
        return INVALID_SECONDS
    day_part = (t.mday - 1) * 86400
    if abs(cdiv(day_seconds, 2) + cdiv(day_part, 2)) > 0x3FFFFFFF:
        return INVALID_SECONDS
    s = day_seconds + day_part
    t.year = s32(t.year + cdiv(t.mon, 12))
    t.mon = cmod(t.mon, 12)
    # Times before 1970 and months still negative cannot be expressed.
    if t.year < 70 or t.mon < 0:
        return INVALID_SECONDS
    table = MONTH_START_LEAP if (t.year + 1900) % 4 == 0 else MONTH_START
    if t.year > 186:
        return INVALID_SECONDS
    d = ((days_before_year(t.year - 70) + table[t.mon]) * 86400) & M32
    if s < 0 and -s > d:
        return INVALID_SECONDS
    return (s + d) & M32


def seconds_to_time(s):
    s &= M32
    days, rest = divmod(s, 86400)
    t = Tm()
    t.hour = rest // 3600
    t.min = (rest % 3600) // 60
    t.sec = rest % 60
    t.wday = ((days % 7) + 4) % 7
    y = max(0, days // 366 - 1)
    while days_before_year(y) <= days:
        y += 1
    year = 1970 + (y - 1)
    doy = days - days_before_year(y - 1)
    table = MONTH_START_LEAP if year % 4 == 0 else MONTH_START
    m = 1
    while not doy < table[m]:
        m += 1
    t.mday = doy - table[m - 1] + 1
    t.mon = m - 1
    t.year = year - 1900
    t.yday = table[m - 1] + t.mday - 1
    t.isdst = 0
    return t


def normalize_time(t):
    if t.year < 0:
        return INVALID_SECONDS
    s = time_to_seconds(t)
    if s != INVALID_SECONDS:
        t.set_from(seconds_to_time(s))
    return s


def gm_time(s):
    """The standard library's UTC breakdown of an unsigned 32-bit count."""
    s &= M32
    days, rest = divmod(s, 86400)
    t = Tm()
    t.hour = rest // 3600
    t.min = (rest % 3600) // 60
    t.sec = rest % 60
    t.wday = (days + 4) % 7
    # civil from days
    z = days + 719468
    era = z // 146097
    doe = z - era * 146097
    yoe = (doe - doe // 1460 + doe // 36524 - doe // 146096) // 365
    y = yoe + era * 400
    doy = doe - (365 * yoe + yoe // 4 - yoe // 100)
    mp = (5 * doy + 2) // 153
    d = doy - (153 * mp + 2) // 5 + 1
    m = mp + 3 if mp < 10 else mp - 9
    if m <= 2:
        y += 1
    t.mday = d
    t.mon = m - 1
    t.year = y - 1900
    leap = (y % 4 == 0 and y % 100 != 0) or y % 400 == 0
    cum = [0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334]
    t.yday = cum[m - 1] + d - 1 + (1 if leap and m > 2 else 0)
    t.isdst = 0
    return t


# Tests may fix "today" here (a CalendarSeconds value).
NOW_OVERRIDE = None


def current_seconds():
    if NOW_OVERRIDE is not None:
        return NOW_OVERRIDE
    lt = time.localtime()
    table = MONTH_START_LEAP if lt.tm_year % 4 == 0 else MONTH_START
    return ((days_before_year(lt.tm_year - 1970) + table[lt.tm_mon - 1]
             + lt.tm_mday - 1) * 86400 + lt.tm_hour * 3600 + lt.tm_min * 60
            + lt.tm_sec) & M32


def two_digit_year(y):
    return y + 100 if 0 <= y <= 69 else y


def parse_fts_date(text, t):
    t.set_from(Tm())
    if len(text) != 19:
        return 0

    def raw(i):
        return 10 * (text[i] - 48) + (text[i + 1] - 48)

    def seadog(i):
        a = 0 if text[i] == 32 else text[i] - 48
        b = 0 if text[i + 1] == 32 else text[i + 1] - 48
        return 10 * a + b

    def is_letter(c):
        return 65 <= c <= 90 or 97 <= c <= 122

    if is_letter(text[0]) and is_letter(text[1]) and is_letter(text[2]) \
            and text[3] == 32:
        t.mday = seadog(4)
        month = text[7:10]
        t.year = two_digit_year(seadog(11))
        t.hour = seadog(14)
        t.min = seadog(17)
        t.sec = 0
    else:
        t.mday = raw(0)
        month = text[3:6]
        t.year = two_digit_year(raw(7))
        t.hour = raw(11)
        t.min = raw(14)
        t.sec = raw(17)
    t.mon = MONTH_SUMS.get(sum(month), 0)
    return normalize_time(t)


def asctime24(t):
    text = b"%.3s %.3s%3d %.2d:%.2d:%.2d %d\n" % (
        WDAY3[t.wday], MONTH3[t.mon], t.mday, t.hour, t.min, t.sec,
        1900 + t.year)
    return text[:24]


def hour_bucket(t):
    x = s32(t.hour * 60 + t.min + 30)
    q = cdiv(s32(x * 24), 1440)
    return q % 24


# ---------------------------------------------------------------- files


def split_dir(path):
    i = path.rfind(b"/")
    if i < 0:
        return b"", path
    return path[:i + 1], path[i + 1:]


def find_ignoring_case(path):
    """The exact name when it exists, else the first name in directory order
    that differs from it only in the case of ASCII letters."""
    if os.path.lexists(path):
        return path
    d, name = split_dir(path)
    try:
        entries = os.listdir(d if d else b".")
    except OSError:
        return path
    key = fold(name)
    for e in entries:
        if fold(e) == key:
            return d + e
    return path


def load_file(path):
    """Whole file contents, or None when it cannot be opened as a file."""
    try:
        if os.path.isdir(path):
            return None
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return None


JAM_EXTENSIONS = (b"jhr", b"jdt", b"jdx")
SQUISH_EXTENSIONS = (b"sqd", b"sqi")


def base_file_path(path, family, ext):
    """The file with |ext| of the base |path| names: an extension of the
    name is replaced when it is one of |family| (ASCII case ignored), any
    other name gets |ext| appended."""
    d, name = split_dir(path)
    i = name.rfind(b".")
    if i >= 0 and fold(name[i + 1:]) in family:
        name = name[:i]
    return d + name + b"." + ext


def join_path(d, name):
    if d and not d.endswith(b"/"):
        return d + b"/" + name
    return d + name


# ---------------------------------------------------------------- bases


class MessageInfo:
    def __init__(self):
        self.clear()

    def clear(self):
        self.areaTag = b""
        self.fromName = b""
        self.toName = b""
        self.subject = b""
        self.written = Tm()
        self.received = Tm()
        self.textSize = 0

    def clear_but_tag(self):
        tag = self.areaTag
        self.clear()
        self.areaTag = tag


def split_text_lines(text, size=80):
    """Lines of a text whose end is the end of `text` (CR ends a line)."""
    lines = []
    pos, n = 0, len(text)
    while True:
        buf = bytearray()
        ended = False
        while True:
            if pos >= n:
                ended = True
                break
            c = text[pos]
            if c == 13:
                pos += 1
                break
            buf.append(c)
            pos += 1
            if len(buf) == size:
                break
        if ended and not buf:
            return lines
        lines.append(bytes(buf))


def squish_text_lines(data, pos, control_length, size=80):
    lines = []
    offset = 0
    n = len(data)
    while True:
        buf = bytearray()
        ended = False
        while True:
            if pos >= n:
                ended = True
                break
            c = data[pos]
            if c == 0:
                if offset <= control_length:
                    pos += 1
                    offset += 1
                    break
                offset += 1
                ended = True
                break
            if c == 1 and buf and offset < control_length:
                break
            if c == 13:
                pos += 1
                offset += 1
                break
            buf.append(c)
            pos += 1
            offset += 1
            if len(buf) == size:
                break
        if ended:
            if buf:
                lines.append(bytes(buf))
            return lines
        lines.append(bytes(buf))


class FidoBase:
    def __init__(self, path):
        self.directory = path if (not path or path.endswith(b"/")) \
            else path + b"/"
        self.entries = []
        self.index = 0
        self.text = b""

    def open(self):
        try:
            listing = os.listdir(self.directory if self.directory else b".")
        except OSError:
            return -1
        self.entries = [e for e in listing
                        if len(e) >= 4 and fold(e[-4:]) == b".msg"]
        if not self.entries:
            return -1
        return 1

    def next_message(self, info):
        info.areaTag = b""
        if self.index >= len(self.entries):
            return 0
        name = self.entries[self.index]
        self.index += 1
        data = load_file(self.directory + name)
        if data is None or len(data) < 164:
            return 0
        info.clear()
        info.fromName = cstr(data[0:36])
        info.toName = cstr(data[36:72])
        info.subject = cstr(data[72:144])
        parse_fts_date(cstr(data[144:164]), info.written)
        self.text = cstr(data[190:])
        return 1

    def text_lines(self):
        return split_text_lines(self.text)


class HudsonBase:
    def __init__(self, path, board):
        self.path = path
        self.board = board & 0xFF
        self.idx = None
        self.hdr = None
        self.txt = None
        self.idx_pos = 0
        self.text_start = 0

    def open(self):
        self.hdr = load_file(find_ignoring_case(join_path(self.path,
                                                          b"msghdr.bbs")))
        self.idx = load_file(find_ignoring_case(join_path(self.path,
                                                          b"msgidx.bbs")))
        self.txt = load_file(find_ignoring_case(join_path(self.path,
                                                          b"msgtxt.bbs")))
        return 1 if self.hdr is not None and self.idx is not None else -1

    def next_message(self, info):
        info.areaTag = b""
        while True:
            if self.idx is None or self.idx_pos + 3 > len(self.idx):
                return 0
            number = u16le(self.idx, self.idx_pos)
            board = self.idx[self.idx_pos + 2]
            self.idx_pos += 3
            if number == 65535 or board != self.board:
                continue
            at = (number - 1) * 187
            if at < 0 or self.hdr is None:
                return 0
            h = self.hdr[at:at + 187]
            if len(h) < 187:
                return 0
            if h[24] & 1 or h[26] != self.board:
                continue
            break
        self.text_start = u16le(h, 8) * 256
        info.clear()
        info.fromName = cstr(h[79:79 + min(h[78], 36)])
        info.toName = cstr(h[43:43 + min(h[42], 36)])
        info.subject = cstr(h[115:115 + min(h[114], 72)])

        def pair(o):
            return (h[o] - 48) * 10 + (h[o + 1] - 48)

        t = info.written
        t.hour = pair(28)
        t.min = pair(31)
        t.mon = pair(34) - 1
        t.mday = pair(37)
        t.year = two_digit_year(pair(40))
        t.sec = 0
        normalize_time(t)
        return 1

    def text_lines(self):
        if self.txt is None:
            return []
        text = bytearray()
        pos = self.text_start
        while pos < len(self.txt):
            block = self.txt[pos:pos + 256]
            pos += 256
            body = block[1:]
            i = body.find(b"\0")
            if i >= 0:
                text += body[:i]
                break
            text += body
        return split_text_lines(bytes(text))


class JamBase:
    def __init__(self, path):
        self.path = path
        self.jhr = self.jdt = self.jdx = None
        self.idx_pos = 0
        self.text_offset = 0
        self.text_left = 0

    def open(self):
        def get(ext):
            return load_file(find_ignoring_case(
                base_file_path(self.path, JAM_EXTENSIONS, ext)))
        self.jhr = get(b"jhr")
        self.jdt = get(b"jdt")
        self.jdx = get(b"jdx")
        return 1 if self.jhr is not None and self.jdx is not None else -1

    def next_message(self, info):
        info.clear()
        while True:
            if self.jdx is None or self.idx_pos + 8 > len(self.jdx):
                return 0
            crc = u32le(self.jdx, self.idx_pos)
            offset = u32le(self.jdx, self.idx_pos + 4)
            self.idx_pos += 8
            if crc == 0xFFFFFFFF:
                continue
            break
        if self.jhr is None:
            return 0
        fixed = self.jhr[offset:offset + 76]
        if len(fixed) < 76:
            return 0
        remaining = s32(u32le(fixed, 8))
        pos = offset + 76
        while remaining > 0:
            head = self.jhr[pos:pos + 8]
            if len(head) < 8:
                break
            ident = u16le(head, 0)
            length = u32le(head, 4)
            data = self.jhr[pos + 8:pos + 8 + min(length, 1000)]
            pos += 8 + length
            remaining = s32(remaining - length - 8)
            if ident == 2:
                info.fromName = cstr(data)[:36]
            elif ident == 3:
                info.toName = cstr(data)[:36]
            elif ident == 6:
                info.subject = cstr(data)[:72]
        self.text_left = s32(u32le(fixed, 64))
        info.written = gm_time(u32le(fixed, 36))
        self.text_offset = u32le(fixed, 60)
        return 1

    def text_lines(self):
        if self.jdt is None or self.text_left <= 0:
            return []
        text = self.jdt[self.text_offset:self.text_offset + self.text_left]
        return split_text_lines(text)


class SquishBase:
    def __init__(self, path):
        self.path = path
        self.sqd = self.sqi = None
        self.idx_pos = 0
        self.text_pos = 0
        self.control_length = 0

    def open(self):
        self.sqd = load_file(find_ignoring_case(
            base_file_path(self.path, SQUISH_EXTENSIONS, b"sqd")))
        if self.sqd is None:
            return -1
        self.sqi = load_file(find_ignoring_case(
            base_file_path(self.path, SQUISH_EXTENSIONS, b"sqi")))
        if self.sqi is None:
            return -1
        return 1

    def next_message(self, info):
        info.areaTag = b""
        if self.idx_pos + 12 > len(self.sqi):
            return 0
        offset = u32le(self.sqi, self.idx_pos)
        self.idx_pos += 12
        frame = self.sqd[offset:offset + 28]
        if len(frame) < 28:
            return 0
        header = self.sqd[offset + 28:offset + 266]
        if len(header) < 238:
            return 0
        info.clear()
        info.fromName = cstr(header[4:40])
        info.toName = cstr(header[40:76])
        info.subject = cstr(header[76:148])
        parse_fts_date(cstr(header[218:238]), info.written)
        self.control_length = s32(u32le(frame, 20))
        self.text_pos = offset + 266
        return 1

    def text_lines(self):
        return squish_text_lines(self.sqd, self.text_pos, self.control_length)


class StatDataBase:
    def __init__(self, path):
        self.path = path
        self.data = None
        self.pos = 0

    def open(self):
        self.data = load_file(self.path)
        return -1 if self.data is None else 1

    def read(self, n):
        b = self.data[self.pos:self.pos + n]
        self.pos += len(b)
        return b

    def read_until(self, maximum):
        out = bytearray()
        while len(out) < maximum:
            b = self.read(1)
            if not b or b[0] == 0:
                break
            out += b
        return bytes(out)

    def read_u32(self):
        """A number, or None when the file ends before its fourth byte: a
        field the record lacks stays zero."""
        b = self.read(4)
        return u32le(b, 0) if len(b) == 4 else None

    def next_message(self, info):
        info.areaTag = b""
        tag = self.read_until(80)
        if not tag:
            return 0
        info.clear()
        info.areaTag = tag
        info.fromName = self.read_until(36)
        info.toName = self.read_until(36)
        info.subject = self.read_until(72)
        written = self.read_u32()
        if written is not None:
            info.written = gm_time(written)
        received = self.read_u32()
        if received is not None:
            info.received = gm_time(received)
        size = self.read_u32()
        if size is not None:
            info.textSize = s32(size)
        # A record the end of the file cuts short (its last number is
        # missing) is not counted.
        return 0 if self.read_u32() is None else 1

    def text_lines(self):
        return []


# ---------------------------------------------------------------- settings

SWITCHES = [
    # keyword, switch field, top field
    (b"Summary", "summary", None),
    (b"SortByName", "sortByName", None),
    (b"SortByFrom", "sortByFrom", "topByFrom"),
    (b"SortByTotal", "sortByTotal", "topByTotal"),
    (b"SortByTo", "sortByTo", "topByTo"),
    (b"SortBySize", "sortBySize", "topBySize"),
    (b"SortByQPercent", "sortByQPercent", "topByQPercent"),
    (b"SubjesByName", "subjesByName", None),
    (b"SubjesByTotal", "subjesByTotal", "topSubjesByTotal"),
    (b"ByDays", "byDays", None),
    (b"ByWDay", "byWDay", None),
    (b"ByTime", "byTime", None),
    (b"ByRecTime", "byRecTime", None),
]

TOP_FIELDS = ["topByFrom", "topByTo", "topByTotal", "topBySize",
              "topByQPercent", "topSubjesByTotal"]


class RunSettings:
    def __init__(self):
        self.quiet = False
        self.summary = True
        self.sortByName = True
        self.sortByFrom = True
        self.sortByTotal = True
        self.sortByTo = True
        self.sortBySize = True
        self.sortByQPercent = False
        self.subjesByName = False
        self.subjesByTotal = False
        self.byDays = True
        self.byWDay = True
        self.byTime = True
        self.byRecTime = False
        for f in TOP_FIELDS:
            setattr(self, f, NO_LIMIT)
        self.statMask = 0xFF
        self.userName = None
        self.periodSet = False
        self.periodStart = 0
        self.periodEnd = 0
        self.echoTag = None
        self.countText = None


def is_valid_date(t):
    c = t.copy()
    normalize_time(c)
    return c.mday == t.mday and c.mon == t.mon and c.year == t.year


def days_in_month(mon, year):
    for d in (31, 30, 29):
        t = Tm()
        t.mday, t.mon, t.year = d, mon, year
        if is_valid_date(t):
            return d
    return 28


def full_year(y):
    """Years of the range-of-dates form: 0-69 are 2000-2069, 1970-2086 are
    taken as written, everything else counts from 1900."""
    if 0 <= y <= 69:
        return y + 100
    if 1970 <= y <= 2086:
        return y - 1900
    return y


def parse_period(text):
    now = seconds_to_time(current_seconds())
    start = now.copy()
    end = now.copy()
    start.hour = start.min = start.sec = 0
    end.hour, end.min, end.sec = 23, 59, 59
    n = len(text)
    first, p = strtol(text, 0)
    if p == n:
        if first == -1:
            if now.mon == 0:
                start.mon = end.mon = 11
                start.year = end.year = now.year - 1
            else:
                start.mon = end.mon = now.mon - 1
        else:
            start.mon = end.mon = s32(first - 1)
        start.mday = 1
        end.mday = days_in_month(end.mon, end.year)
    elif text[p] == 0x2D:  # '-'
        v, p = strtol(text, 0)
        start.mon = s32(v - 1)
        v, p = strtol(text, p + 1)
        end.mon = s32(v - 1)
        if p != n:
            return None
        start.mday = 1
        end.mday = days_in_month(end.mon, end.year)
    elif text[p] == 0x2E:  # '.'
        _, q = strtol(text, p + 1)
        if q == n or text[q] == 0x2D:
            v, p = strtol(text, 0)
            start.mday = v
            v, p = strtol(text, p + 1)
            start.mon = s32(v - 1)
            if p == n:
                end.mday = start.mday
                end.mon = start.mon
            else:
                v, p = strtol(text, p + 1)
                end.mday = v
                if p >= n or text[p] != 0x2E:
                    return None
                v, p = strtol(text, p + 1)
                end.mon = s32(v - 1)
                if p != n:
                    return None
        elif text[q] == 0x2E:
            v, p = strtol(text, 0)
            start.mday = v
            v, p = strtol(text, p + 1)
            start.mon = s32(v - 1)
            v, p = strtol(text, p + 1)
            start.year = full_year(v)
            if p >= n or text[p] != 0x2D:
                return None
            v, p = strtol(text, p + 1)
            end.mday = v
            if p >= n or text[p] != 0x2E:
                return None
            v, p = strtol(text, p + 1)
            end.mon = s32(v - 1)
            if p >= n or text[p] != 0x2E:
                return None
            v, p = strtol(text, p + 1)
            end.year = full_year(v)
            if p != n:
                return None
        else:
            return None
    else:
        return None
    if not is_valid_date(start) or not is_valid_date(end):
        return None
    s = normalize_time(start)
    e = normalize_time(end)
    if s == INVALID_SECONDS or e == INVALID_SECONDS:
        return None
    return s, e


class Console:
    """Standard error. The terminal form keeps every escape sequence and
    progress update and resets the colour at the end; the plain form leaves
    the sequences and all progress updates but the last out, and the last
    without its carriage return. Quiet keeps only the errors; silent (the
    reading ahead for Quiet) keeps nothing."""

    def __init__(self, plain=False):
        self.out = bytearray()
        self.plain = plain
        self.quiet = False
        self.silent = False
        self.colored = False

    def print(self, text):
        if not (self.quiet or self.silent):
            self.out += text

    def error(self, text):
        if not self.silent:
            self.out += text

    def sequence(self, text):
        if not self.plain and not (self.quiet or self.silent):
            self.out += text
            self.colored = self.colored or text.endswith(b"m")

    def progress(self, text):
        if not self.plain:
            self.print(text)

    def final_progress(self, text):
        self.print(text[1:] if self.plain and text.startswith(b"\r") else text)

    def end(self):
        if self.colored:
            self.out += b"\033[0m"


def on_off(v):
    return b"On" if v else b"Off"


def apply_switch(con, settings, token, keyword, field, top_field):
    n = len(keyword)
    if len(token) < n or fold(token[:n]) != fold(keyword):
        return False
    ch = token[n] if len(token) > n else 0
    value = ch != 0x2D
    setattr(settings, field, value)
    con.print(b"%s: %s" % (keyword, on_off(value)))
    if top_field is not None and ch == 0x3A:
        v = atoi(token[n + 1:])
        setattr(settings, top_field, v)
        con.print(b" Top: %d" % v)
    con.print(b"\n")
    return True


def apply_keyword(con, settings, token):
    """False after an "Error:" line: the command line fails there."""
    for keyword, field, top_field in SWITCHES:
        if apply_switch(con, settings, token, keyword, field, top_field):
            return True
    if apply_switch(con, settings, token, b"Quiet", "quiet", None):
        return True
    if fold(token) == b"nosubjes":
        settings.statMask &= ~STAT_SUBJECT & 0xFF
        con.print(b"Subj list: off\n")
        return True
    if len(token) >= 7 and fold(token[:7]) == b"echotag":
        if len(token) < 8 or token[7] != 0x3A:
            con.error(b"Error: %s\n" % token)
            return False
        settings.echoTag = token[8:]
        con.print(b"EchoTag = %s\n" % settings.echoTag)
        return True
    first = token[0] if token else 0
    if 97 <= first <= 122:
        first -= 32
    value = token[1:]
    if first == 0x43:  # C
        if not value:
            con.error(b"Error: %s\n" % token)
            return False
        settings.countText = value.replace(b"_", b" ")
        con.print(b"Count = %s\n" % settings.countText)
    elif first == 0x4D:  # M
        bounds = parse_period(value)
        if bounds is None:
            con.error(b"Error: %s\n" % token)
            return False
        settings.periodStart, settings.periodEnd = bounds
        settings.periodSet = True
        con.print(b"Date: %.24s - " % asctime24(seconds_to_time(bounds[0])))
        con.print(b"%.24s\n" % asctime24(seconds_to_time(bounds[1])))
    elif first == 0x54:  # T
        v = atoi(value)
        if v == 0:
            con.error(b"Error: %s\n" % token)
            return False
        for f in TOP_FIELDS:
            setattr(settings, f, v)
        con.print(b"Top = %d\n" % v)
    elif first == 0x55:  # U
        if not value:
            con.error(b"Error: %s\n" % token)
            return False
        settings.userName = value.replace(b"_", b" ")
        con.print(b"User = %s\n" % settings.userName)
    else:
        con.print(b"Param \"%s\" ignored.\n" % token)
    return True


def read_at_file_lines(name):
    data = load_file(name)
    if data is None:
        return []
    lines = []
    i, n = 0, len(data)
    while i < n:
        j = i
        while j < n and data[j] not in (10, 13):
            j += 1
        line = data[i:j]
        if j < n:
            j += 1
        lines.append(cstr(line[:127]))
        i = j
    return lines


SEPARATORS = (9, 27, 32)


def strip_comment(line):
    i = line.find(b";")
    if i >= 0:
        line = line[:i]
    end = len(line)
    while end > 0 and line[end - 1] in SEPARATORS:
        end -= 1
    return line[:end]


def line_tokens(line):
    tokens = []
    i, n = 0, len(line)
    while i < n:
        while i < n and line[i] in SEPARATORS:
            i += 1
        j = i
        while j < n and line[j] not in SEPARATORS:
            j += 1
        if j > i:
            tokens.append(line[i:j])
        i = j + 1
    return tokens


class TokenReader:
    def __init__(self, args):
        self.args = args
        self.arg_index = 0
        self.pending = []   # tokens of the @-file line being cut
        self.lines = None   # remaining lines of the open @-file

    def next_token(self):
        while True:
            if self.lines is None:
                self.arg_index += 1
                if self.arg_index >= len(self.args):
                    return None
                arg = self.args[self.arg_index]
                if not arg.startswith(b"@"):
                    return arg
                self.lines = read_at_file_lines(arg[1:])
                self.pending = []
                continue
            if self.pending:
                return self.pending.pop(0)
            if not self.lines:
                self.lines = None
                continue
            self.pending = line_tokens(strip_comment(self.lines.pop(0)))


BASE_WORDS = {
    b"squish": b"M", b"s": b"M",
    b"jam": b"J", b"j": b"J",
    b"hudson": b"Q", b"h": b"Q",
    b"fido": b"O", b"f": b"O",
    b"sdf": b"S", b"d": b"S",
}


class BaseSelection:
    def __init__(self):
        self.baseType = None
        self.basePath = b""
        self.boardNumber = 0


def parse_command_line(con, settings, args, selection):
    reader = TokenReader(args)
    selection.baseType = None
    while True:
        token = reader.next_token()
        if token is None:
            return True
        key = fold(token)
        if key in BASE_WORDS:
            kind = BASE_WORDS[key]
            nxt = reader.next_token()
            if nxt is None:
                return False
            if kind == b"Q":
                board = atoi(nxt)
                if not 1 <= board <= 255:
                    return False
                nxt = reader.next_token()
                if nxt is None:
                    return False
                selection.boardNumber = board
            selection.baseType = kind
            selection.basePath = nxt
        elif key in (b"/?", b"/h"):
            return False
        elif not apply_keyword(con, settings, token):
            return False


# ---------------------------------------------------------------- banner

USAGE_LINES = [
    b"Usage:   STAT {{params} {@config.cfg}}\n",
    b"Param:\n",
    b"   Fido <path>   - FIDO/*.MSG-style     Hudson <no> <path> - Hudson-style\n",
    b"   Squish <path> - Squish-style         JAM <path>         - JAM-style\n",
    b"\n",
    b"   mMM,mM1-M2,mDD.MM,m-1,... - Set period\n",
    b"   uUser_Name or -u\"User Name\"  - About UserName\n",
    b"   tNNN            - Top NNN users in From/To/Total lists.\n",
    b"   NoSubjes        - Don't stat subjes.\n",
    b"   cAny_String     - Count \"Any String\"\n",
    b"\n     ... and more .... Look Q7731.CFG for detailed description.\n",
    b"\nExamples:\n",
    b"   STAT squish tarnbay.sqd -t10        - Squish base, top 10.\n",
    b"   STAT h 67 m:\\echomail\\ > tarnbay.st - print statistics to file\n",
    b"   STAT f f:\\mail uHollis_Marrow     - User: Hollis Marrow\n",
    b"   STAT m10 u\"Anton Krell\"          - User: Anton Krell. Month: Oct.\n",
]


def color(code):
    return b"\033[0;40;%dm" % code


def print_banner(con, name):
    con.sequence(b"\033[2J")
    con.sequence(color(33))
    con.print(name + VERSION_TEXT + b" \xf9 " + DESCRIPTION_TEXT)
    con.sequence(color(36))
    con.print(NOTICE_TEXT)
    con.sequence(color(37))
    con.print(b"\n\n")


# ---------------------------------------------------------------- statistics


class UserStat:
    __slots__ = ("name", "fromCount", "toCount", "total", "writtenBytes",
                 "quotedBytes", "quotePercent")

    def __init__(self, name):
        self.name = name
        self.fromCount = 0
        self.toCount = 0
        self.total = 0
        self.writtenBytes = 0
        self.quotedBytes = 0
        self.quotePercent = 0


class SubjectStat:
    __slots__ = ("subject", "count")

    def __init__(self, subject):
        self.subject = subject
        self.count = 0


class DayStat:
    __slots__ = ("date", "count")

    def __init__(self, t):
        self.date = t.copy()
        self.date.hour = self.date.min = self.date.sec = 0
        self.count = 0


class NameSet:
    """Records keyed by case-folded text, first spelling kept, in
    compareNoCase order when listed."""

    def __init__(self):
        self.by_key = {}

    def insert(self, text, make):
        key = fold(text)
        rec = self.by_key.get(key)
        if rec is None:
            rec = make(text)
            self.by_key[key] = rec
        return rec

    def ordered(self):
        return [self.by_key[k] for k in sorted(self.by_key)]

    def count(self):
        return len(self.by_key)


def compare_days(new, listed):
    sl = normalize_time(listed.date)
    sn = normalize_time(new.date)
    if sl < sn:
        return -1
    if sl > sn:
        return 1
    return 0


def insert_day(days, day):
    for i, listed in enumerate(days):
        c = compare_days(day, listed)
        if c == 0:
            return listed
        if c < 0:
            days.insert(i, day)
            return day
    days.append(day)
    return day


class RunTotals:
    def __init__(self, wide_counters):
        self.users = NameSet()
        self.subjects = NameSet()
        self.days = []
        self.weekdayCounts = [0] * 7
        self.writtenHourCounts = [0] * 24
        self.receivedHourCounts = [0] * 24
        self.messageCount = 0
        self.countHits = 0
        self.nameWidth = 0
        self.subjectWidth = 0
        self.wide = wide_counters
        self.usersByFrom = []
        self.usersByTo = []
        self.usersByTotal = []
        self.usersBySize = []
        self.usersByQPercent = []
        self.subjectsByTotal = []

    def bump(self, array, i):
        v = array[i] + 1
        array[i] = s32(v) if self.wide else s16(v)


def strip_reply_prefix(subject):
    if compare_no_case(subject[:3], b"RE:") != 0:
        return subject
    i = 3
    while i < len(subject) and subject[i] == 0x20:
        i += 1
    return subject[i:]


def classify_message(settings, info):
    if settings.periodSet:
        s = normalize_time(info.written)
        if s < settings.periodStart or s > settings.periodEnd:
            return 0
    if settings.echoTag is not None and info.areaTag \
            and compare_no_case(settings.echoTag, info.areaTag) != 0:
        return 0
    if settings.userName is not None:
        if compare_no_case(settings.userName, info.fromName) == 0:
            return STAT_TO | STAT_TIME
        if compare_no_case(settings.userName, info.toName) == 0:
            return STAT_FROM
        return 0
    return settings.statMask


def count_occurrences(line, text):
    hits = 0
    i = line.find(text)
    while i >= 0:
        hits += 1
        i = line.find(text, i + 1)
    return hits


# The final line after the walk names the message count, the date and the
# last mask; the documented layout shows no " Count: " part there.  Set to
# True to model a program that repeats the count on that line.
FINAL_LINE_SHOWS_COUNT = False


def shown_year(year):
    """A year since 1900 in a two-digit year field: from 2000 on, its last
    two digits; earlier ones (and nonsense below 0) as they stand."""
    return year % 100 if year >= 100 else year


def progress_line(t, number):
    return b"\rMsg %d  %02d.%02d.%02d %02d:%02d " % (
        number, t.mday, s32(t.mon + 1), shown_year(t.year), t.hour, t.min)


def run_statistics(con, out, settings, selection, flavor_name, wide):
    kind = selection.baseType
    path = selection.basePath
    con.print(b"Area: ")
    if kind == b"M":
        base = SquishBase(path)
        con.print(b"Squish %s" % path)
    elif kind == b"J":
        base = JamBase(path)
        con.print(b"JAM %s" % path)
    elif kind == b"Q":
        base = HudsonBase(path, selection.boardNumber)
        con.print(b"Hudson %s %d" % (path, selection.boardNumber))
    elif kind == b"O":
        base = FidoBase(path)
        con.print(b"Opus/Fido %s" % path)
    else:
        base = StatDataBase(path)
        con.print(b"Stat Data File %s" % path)
    con.print(b"\n")
    if base.open() == -1:
        con.error(b"Can't open area!\n")
        return 2

    totals = RunTotals(wide)
    info = MessageInfo()
    number = 1
    mask = 0
    # The final progress line names the last message read, whatever the
    # base leaves in the record after its end.
    last_written = Tm()
    while base.next_message(info):
        last_written = copy.copy(info.written)
        info.subject = strip_reply_prefix(info.subject)
        mask = classify_message(settings, info)
        if number % 7 == 0:
            line = progress_line(info.written, number)
            if settings.countText is not None:
                line += b" Count: %d " % s32(totals.countHits)
            con.progress(line + (b"Skipping  " if mask == 0 else b"Processing "))
        if mask:
            if mask & STAT_TIME:
                totals.bump(totals.weekdayCounts, info.written.wday)
                totals.bump(totals.writtenHourCounts,
                            hour_bucket(info.written))
                totals.messageCount += 1
                totals.bump(totals.receivedHourCounts,
                            hour_bucket(info.received))
                day = insert_day(totals.days, DayStat(info.written))
                day.count += 1
            if mask & STAT_TO:
                totals.users.insert(info.toName, UserStat).toCount += 1
            if mask & STAT_FROM:
                user = totals.users.insert(info.fromName, UserStat)
                user.fromCount += 1
                if kind == b"S":
                    user.writtenBytes = (user.writtenBytes
                                         + info.textSize) & M32
                else:
                    for line in base.text_lines():
                        line = cstr(line)
                        if line[:1] == b"\x01":
                            continue
                        if line[:8] == b"SEEN-BY:":
                            continue
                        q = line.find(b">")
                        if 0 <= q <= 6:
                            user.quotedBytes = (user.quotedBytes
                                                + len(line)) & M32
                        else:
                            user.writtenBytes = (user.writtenBytes
                                                 + len(line)) & M32
                        if settings.countText is not None:
                            totals.countHits = (totals.countHits
                                                + count_occurrences(
                                                    line, settings.countText)
                                                ) & M32
            if mask & STAT_SUBJECT:
                totals.subjects.insert(info.subject, SubjectStat).count += 1
        number += 1
    line = progress_line(last_written, number - 1)
    if FINAL_LINE_SHOWS_COUNT and settings.countText is not None:
        line += b" Count: %d " % s32(totals.countHits)
    con.final_progress(line + (b"Processing " if mask else b"Skipping  "))

    con.print(b"\nSorting users...\n")
    users = totals.users.ordered()
    for u in users:
        u.total = u.fromCount + u.toCount
        sum_bytes = (u.writtenBytes + u.quotedBytes) & M32
        u.quotePercent = 0 if sum_bytes == 0 else \
            ((u.quotedBytes * 100) & M32) // sum_bytes
        totals.nameWidth = max(totals.nameWidth, len(u.name))
    if settings.sortByFrom:
        totals.usersByFrom = sorted(users, key=lambda u: -u.fromCount)
    if settings.sortByTo:
        totals.usersByTo = sorted(users, key=lambda u: -u.toCount)
    if settings.sortByTotal:
        totals.usersByTotal = sorted(users, key=lambda u: -u.total)
    if settings.sortBySize:
        totals.usersBySize = sorted(users, key=lambda u: -u.writtenBytes)
    if settings.sortByQPercent:
        totals.usersByQPercent = sorted(users, key=lambda u: -u.quotePercent)
    con.print(b"Sorting subjes...\n")
    subjects = totals.subjects.ordered()
    for s in subjects:
        totals.subjectWidth = max(totals.subjectWidth, len(s.subject))
    if settings.subjesByTotal:
        totals.subjectsByTotal = sorted(subjects, key=lambda s: -s.count)
    if totals.subjectWidth > 60:
        totals.subjectWidth = 60
    con.print(b"Done...\n")
    print_report(out, totals, users, subjects, kind, settings, flavor_name)
    return 0


# ---------------------------------------------------------------- report

RULE = b"\xc4" * 80


def figure(value, width):
    """A table's count or size in its column: as it is when it fits (or
    is negative), else in thousands with k, then millions with M, rounded
    down."""
    text = b"%d" % value
    if value < 0 or len(text) <= width:
        return b"%*d" % (width, value)
    shown = b"%dk" % (value // 1000)
    if len(shown) > width:
        shown = b"%dM" % (value // 1000000)
    return shown.rjust(width)


def row_number(k):
    """The row number in its four places: "%3d." to 999, then the digits
    alone, whole from 10000 on."""
    return b"%3d." % k if k < 1000 else b"%4d" % k
PRINTABLE = bytes(b if 0x20 <= b != 0x7F else 0x3F for b in range(256))


def shown(text):
    """Text as the report prints it: control bytes become '?'."""
    return text.translate(PRINTABLE)


def cp(s):
    return s.encode("cp437")


def make_bar(width, value, scale):
    cells = 0 if scale == 0 else (width * value) // scale
    if cells == 0 and value != 0:
        return b"\xda"
    return b"\xdc" * cells


def print_top_table(out, rows, title, key, n, b, top):
    if top == NO_LIMIT:
        limit = 32767
    else:
        out += b"  Top %d." % (top & M32)
        limit = top
    out += cp("\n┌────┬─%.*s┬──────┬%.*s┐\n") % (n, RULE, b, RULE)
    out += cp("│  ⁿ │ %-*s│ %-5s│%-*s│\n") % (n, b"Name", title, b, b" -> ")
    out += cp("├────┼─%.*s┼──────┼%.*s┤\n") % (n, RULE, b, RULE)
    k = 1
    scale = 0
    for u in rows:
        if k > limit:
            break
        v = {b"F": u.fromCount, b"T": u.toCount, b"O": u.total,
             b"W": u.writtenBytes, b"Q": u.quotePercent}.get(key, 0)
        if k == 1:
            scale = v
        if v == 0:
            continue
        bar = make_bar(b, v & M32, scale & M32)
        out += cp("│%s│ %-*s│%s│%-*s│\n") % (row_number(k), n, shown(u.name),
                                           figure(v, 6), b, bar)
        k += 1
    out += cp("└────┴─%.*s┴──────┴%.*s┘\n") % (n, RULE, b, RULE)


def print_hour_histogram(out, counts, title):
    total = sum(counts)
    top = max([0] + counts)
    if total == 0:
        return
    percent = cdiv(top * 100, total)
    scaled = cdiv(percent + 3, 4) * 4
    full = cdiv(scaled * total + 99, 100)
    if full == 0:
        # Only wrapped 16-bit counters get here (a negative sum); there is no
        # chart to scale, so the section is left out like an empty one.
        return
    out += title
    for i in range(20, 0, -1):
        labelled = i % 5 == 0
        if labelled:
            out += b"%3d%%%c" % (cdiv(i * cdiv(full * 100, total), 20),
                                 0xC2 if i == 20 else 0xC5)
        else:
            out += b"    \xb3"
        for h in range(24):
            if cdiv(counts[h] * 20, full) >= i:
                out += b"\xde\xdb "
            elif labelled:
                out += b" \xfa "
            else:
                out += b"   "
        out += b"\n"
    out += b"    \xc0" + b"\xc4\xc2\xc4" * 24 + b">\n     "
    for h in range(24):
        out += b"%2d " % h
    out += b"\n"


def user_suffix(settings):
    if settings.userName is None:
        return b""
    return b"  User: %s" % shown(settings.userName)


def print_report(out, totals, users, subjects, kind, settings, flavor_name):
    days = totals.days
    if settings.summary and totals.messageCount != 0:
        out += b" ---- Summary."
        if settings.echoTag is not None:
            out += b"  Area: %s" % shown(settings.echoTag)
        out += user_suffix(settings)
        out += b"\n"
        if days:
            old, new = days[-1].date, days[0].date
            out += b"  Period: %02d.%02d.%02d - %02d.%02d.%02d\n" % (
                old.mday, old.mon + 1, shown_year(old.year), new.mday,
                new.mon + 1, shown_year(new.year))
        out += b"  Messages: %d\n" % totals.messageCount
        out += b"  Users: %d\n" % totals.users.count()
        if days:
            sn = normalize_time(days[0].date)
            so = normalize_time(days[-1].date)
            day_count = (((sn - so) & M32) // 86400 + 1) & M32
            out += b"  Days: %d\n" % s32(day_count)
            out += b"  Msg per day: %d\n" % cdiv(totals.messageCount,
                                                 day_count)
        if settings.countText is not None:
            out += b"  Count: %s - %d\n" % (shown(settings.countText),
                                           totals.countHits)

    if settings.sortByName and users:
        w = min(totals.nameWidth, 28)
        out += b"\n ---- Sorted by name.\n"
        out += cp("┌────┬─%.*s┬──────┬──────┬───────┬───────┬───────┬───┐\n") \
            % (w, RULE)
        out += cp("│  ⁿ │ %-*s│ From │  To  │ Total │ Write │ Quote │ Q%%│\n") \
            % (w, b"Name")
        mid = cp("├────┼─%.*s┼──────┼──────┼───────┼───────┼───────┼───┤\n") \
            % (w, RULE)
        out += mid
        from_sum = to_sum = 0
        for k, u in enumerate(users, 1):
            out += cp("│%s│ %-*.*s│%s│%s│%s│%s│%s│%s│\n") % (
                row_number(k), w, w, shown(u.name), figure(u.fromCount, 6),
                figure(u.toCount, 6), figure(u.total, 7),
                figure(u.writtenBytes, 7), figure(u.quotedBytes, 7),
                figure(u.quotePercent, 3))
            from_sum += u.fromCount
            to_sum += u.toCount
        out += mid
        out += cp("│    │ %-*s│%s│%s│       │       │       │   │\n") % (
            w, b"TOTAL:", figure(s32(from_sum), 6), figure(s32(to_sum), 6))
        out += cp("└────┴─%.*s┴──────┴──────┴───────┴───────┴───────┴───┘\n") \
            % (w, RULE)

    n = totals.nameWidth
    b = 62 - n
    user_to = b"" if settings.userName is None else \
        b"  To: %s." % shown(settings.userName)
    user_from = b"" if settings.userName is None else \
        b"  From: %s." % shown(settings.userName)
    if totals.usersByFrom:
        out += b"\n ---- Sorted by From." + user_to
        print_top_table(out, totals.usersByFrom, b"From", b"F", n, b,
                        settings.topByFrom)
    if settings.sortByTo and totals.usersByTo:
        out += b"\n ---- Sorted by To." + user_from
        print_top_table(out, totals.usersByTo, b" To", b"T", n, b,
                        settings.topByTo)
    if settings.sortByTotal and totals.usersByTotal:
        out += b"\n ---- Sorted by Total."
        print_top_table(out, totals.usersByTotal, b"Total", b"O", n, b,
                        settings.topByTotal)
    if settings.sortBySize and totals.usersBySize:
        out += b"\n ---- Sorted by Size." + user_to
        print_top_table(out, totals.usersBySize, b"Size", b"W", n, b,
                        settings.topBySize)
    if settings.sortByQPercent and totals.usersByQPercent:
        out += b"\n ---- Sorted by QPercent." + user_to
        print_top_table(out, totals.usersByQPercent, b" Q%", b"Q", n, b,
                        settings.topByQPercent)

    w = totals.subjectWidth
    subject_head = (
        cp("┌────┬─%.*s┬───────┐\n") % (w, RULE)
        + cp("│  ⁿ │ %-*s│ Total │\n") % (w, b"Name")
        + cp("├────┼─%.*s┼───────┤\n") % (w, RULE))
    subject_foot = cp("└────┴─%.*s┴───────┘\n") % (w, RULE)
    if settings.subjesByName and subjects:
        out += b"\n ---- Subjes by name.\n"
        out += subject_head
        for k, s in enumerate(subjects, 1):
            out += cp("│%s│ %-*.*s│%s│\n") % (row_number(k), w, w,
                                             shown(s.subject),
                                             figure(s.count, 7))
        out += subject_foot
    if settings.subjesByTotal and totals.subjectsByTotal:
        out += b"\n ---- Subjes by Total."
        top = settings.topSubjesByTotal
        if top == NO_LIMIT:
            limit = 32767
        else:
            out += b"  Top: %d." % (top & M32)
            limit = top
        out += b"\n"
        out += subject_head
        for k, s in enumerate(totals.subjectsByTotal, 1):
            if k > limit:
                break
            out += cp("│%s│ %-*.*s│%s│\n") % (row_number(k), w, w,
                                             shown(s.subject),
                                             figure(s.count, 7))
        out += subject_foot

    if settings.byDays and days:
        out += b"\n ---- By days." + user_suffix(settings) + b"\n"
        scale = max([0] + [d.count for d in days])
        for i in range(len(days) - 1, -1, -1):
            d = days[i]
            t = d.date
            out += cp(" %02d.%02d %2s %3d │%s\n") % (
                t.mday, t.mon + 1, WDAY2[t.wday], d.count,
                make_bar(60, d.count, scale))
            if i > 0:
                this_s = normalize_time(t)
                newer_s = normalize_time(days[i - 1].date)
                gap = ((newer_s - this_s) & M32) // 86400
                if gap == 1:
                    pass
                elif 2 <= gap <= 4:
                    s = this_s
                    for _ in range(gap - 1):
                        s = (s + 86400) & M32
                        f = seconds_to_time(s)
                        out += cp(" %02d.%02d %2s     │\n") % (
                            f.mday, f.mon + 1, WDAY2[f.wday])
                else:
                    out += b"              |\n"
        out += cp("              └─%.60s->\n") % RULE

    if settings.byWDay and max(totals.weekdayCounts) > 0:
        out += b"\n ---- By WDay." + user_suffix(settings) + b"\n"
        scale = max([0] + totals.weekdayCounts)
        for i in range(7):
            out += cp(" %-3s │%-60s\n") % (
                WDAY3[i], make_bar(60, totals.weekdayCounts[i] & M32,
                                   scale & M32))
        out += cp("     └─%.65s->\n") % RULE

    if settings.byTime:
        title = b"\n ---- By time."
        if settings.userName is not None:
            title += b"  User: " + shown(settings.userName)
        title += b"\n"
        print_hour_histogram(out, totals.writtenHourCounts, title)

    if settings.byRecTime and kind == b"S":
        print_hour_histogram(out, totals.receivedHourCounts,
                             b"\n ---- By receive time.\n")

    out += b"\n    " + flavor_name + VERSION_TEXT + b" " + NOTICE_TEXT


# ---------------------------------------------------------------- entry


def run(args, flavor="arvelt2", plain=False):
    """Runs the program on the argument vector (bytes, element 0 the program
    name), its console in the plain form or the terminal form.  Returns
    (stdout bytes, stderr bytes, exit status)."""
    name = FLAVOR_NAMES[flavor]
    con = Console(plain)
    # The tokens are read once in silence for the value Quiet ends with.
    ahead = Console(plain)
    ahead.silent = True
    ahead_settings = RunSettings()
    parse_command_line(ahead, ahead_settings, args, BaseSelection())
    con.quiet = ahead_settings.quiet
    out = bytearray()
    print_banner(con, name)
    settings = RunSettings()
    selection = BaseSelection()
    ok = parse_command_line(con, settings, args, selection)
    if not ok or selection.baseType is None:
        for line in USAGE_LINES:
            con.print(line)
        status = 1
    else:
        status = run_statistics(con, out, settings, selection, name,
                                flavor != "arvelt")
    con.end()
    return bytes(out), bytes(con.out), status


def main():
    args = [os.fsencode(a) for a in sys.argv]
    flavor = "arvelt2"
    if len(args) > 1 and args[1].startswith(b"--flavor"):
        if args[1] == b"--flavor" and len(args) > 2:
            flavor = args[2].decode()
            del args[1:3]
        else:
            flavor = args[1].split(b"=", 1)[1].decode()
            del args[1]
    plain = os.environ.get("CLICOLOR_FORCE", "") in ("", "0") and (
        not sys.stderr.isatty() or os.environ.get("NO_COLOR", "") != ""
        or os.environ.get("TERM") == "dumb")
    out, err, status = run(args, flavor, plain)
    sys.stdout.buffer.write(out)
    sys.stdout.buffer.flush()
    sys.stderr.buffer.write(err)
    sys.stderr.buffer.flush()
    return status


if __name__ == "__main__":
    sys.exit(main())
