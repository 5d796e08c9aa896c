#!/usr/bin/env python3
"""Writes the version 410 and 500 note files of the notefile fuzz corpus, field by field as
docs/note-file-format.md lays them out: outlines of a dozen items with sparse record numbers
in no particular order, item links forward, backward and to a record that is gone, file and
web links, categories, dates, progress, and notes (plain in the 410 file, ink note streams in
the 500 file). Run it from anywhere; it rewrites fuzz/corpus/notefile/v410-* and v500-*."""

import os
import struct

CORPUS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "notefile")


def u16(v):
    return struct.pack("<H", v)


def u32(v):
    return struct.pack("<I", v)


def utf16(text):
    return text.encode("utf-16-le")


def string(text):
    data = utf16(text)
    return u32(len(data) // 2) + data


def fixed(text, units):
    data = utf16(text)
    assert len(data) // 2 <= units, text
    return data + b"\0" * (2 * units - len(data))


def time(year=0, month=0, day_of_week=0, day=0, hour=0, minute=0, second=0, ms=0):
    return struct.pack("<8H", year, month, day_of_week, day, hour, minute, second, ms)


NO_DATE = time()


def plain_note(text):
    return utf16(text) + b"\0\0"


def ink_chunk(kind, payload):
    return kind + u32(len(payload)) + payload


def ink_stream(rtf=None, drawing_anchor=None, voice_anchor=None):
    chunks = b""
    if rtf is not None:
        chunks += ink_chunk(b"TEXT", rtf.encode("ascii"))
    if drawing_anchor is not None:
        # two strokes: a red tick of three points and a blue dot
        stroke1 = u32(0xCC0000) + u16(2) + u32(3) + struct.pack("<6i", 4, 10, 8, 16, 20, 2)
        stroke2 = u32(0x0000FF) + u16(5) + u32(1) + struct.pack("<2i", 30, 30)
        chunks += ink_chunk(b"DRAW", u32(drawing_anchor) + u32(2) + stroke1 + stroke2)
    if voice_anchor is not None:
        mime = b"audio/ogg"
        audio = b"OggS\0\x02" + bytes(range(10))
        chunks += ink_chunk(b"VOIC", u32(voice_anchor) + u32(2300) + u16(len(mime)) + mime + u32(len(audio)) + audio)
    return b"LRIK" + u16(1) + u16(0) + chunks + ink_chunk(b"END ", b"")


# ---- version 410 -------------------------------------------------------------------------

# record flags; the status kind is two bits: neither a check box, the first alone no status,
# both a progress bar
V410_COMPLETED, V410_EXPANDED, V410_CURRENT, V410_CHECKBOX, V410_NO_STATUS, V410_PROGRESS, V410_AUTO = (
    0x001, 0x004, 0x010, 0x000, 0x080, 0x180, 0x200)


def v410_item(level, record, name, flags=0, icon=16, priority=0, category="", due=NO_DATE, duration="",
              unit=0, colour=0, created=time(2003, 3, 2, 9, 14, 5, 11, 0), percent=0, links=(), note=b""):
    record_bytes = (u32(flags) + fixed(name, 96) + u16(icon) + u16(priority) + fixed(category, 64) + due +
                    fixed(duration, 8) + u16(unit) + u16(colour) + created + u32(level) + u32(record) +
                    u32(percent))
    assert len(record_bytes) == 392
    out = record_bytes + u32(len(links))
    for link in links:
        out += fixed(link, 260)
    return out + u32(len(note)) + note


def v410_file():
    # hide completed, show due date, plain-text notes, show statistics
    flags = 0x1 | 0x4 | 0x200 | 0x400
    out = u32(410) + fixed("", 16) + u32(flags) + u32(1) + u32(2) + fixed("Household 2003", 96)
    out += v410_item(1, 596, "Garden", V410_EXPANDED | V410_PROGRESS | V410_AUTO, icon=20, percent=50,
                     category="Outdoor", links=("!4289", "C:\\My Documents\\garden plan.txt"))
    out += v410_item(2, 294, "Sow beans", V410_COMPLETED | V410_CHECKBOX, priority=2, category="Outdoor",
                     due=time(2003, 4, 4, 18, 0, 0, 0, 0), duration="2", unit=2, colour=4, percent=100,
                     note=plain_note("Runner beans along the south fence.\r\nSoak overnight first."))
    out += v410_item(2, 4289, "Prune roses", V410_CHECKBOX | V410_CURRENT, priority=4, category="Outdoor",
                     due=time(2003, 2, 6, 28, 10, 30, 0, 0), links=("!596", "!77777"))
    out += v410_item(3, 1193, "Buy secateurs", V410_CHECKBOX, priority=9, category="Shopping", colour=12,
                     links=("http://www.example.com/tools.html",))
    out += v410_item(1, 7, "Kitchen", V410_EXPANDED | V410_NO_STATUS, icon=33, category="Indoor")
    out += v410_item(2, 3001, "Fix the tap", V410_PROGRESS, percent=25, duration="45", unit=1, priority=0,
                     note=plain_note("Washer size 1/2\"."))
    out += v410_item(2, 12, "Paint the ceiling", V410_CHECKBOX, category="Indoor", colour=27,
                     note=plain_note("White, matt.\r\n\r\nTwo coats."))
    out += v410_item(3, 2048, "Caf\u00e9 au lait colour?", V410_NO_STATUS, icon=0xFFFF, links=("!3001", "!7"))
    out += v410_item(1, 95, "Accounts", V410_NO_STATUS, icon=40, category="Money", priority=19,
                     due=time(2003, 12, 3, 31, 23, 59, 59, 999))
    out += v410_item(2, 4999, "Tax return", V410_CHECKBOX, category="Money", priority=1,
                     links=("\\\\server\\share\\tax 2003.xls", "!95"),
                     note=plain_note("Deadline 31 January.\r\nKeep receipts in the blue folder."))
    return out


# ---- version 500 -------------------------------------------------------------------------

def base(icon, name, depth, node_flags, key):
    return u16(icon) + string(name) + u32(depth) + u32(node_flags) + u16(key)


def v500_item(level, record, name, icon=801, node_flags=0x2, key=5, duration="", colour=0,
              created=time(2009, 11, 1, 8, 16, 42, 3, 120), percent=0, status=1, item_flags=0x1,
              category="", priority=10, due=NO_DATE, note=b"", links=()):
    out = u32(level) + u32(record) + base(icon, name, level, node_flags, key)
    out += string(duration) + u16(colour) + created + u16(percent) + u16(status) + u32(item_flags)
    out += string(category) + u16(priority) + due + u32(len(note)) + note + u32(len(links))
    for link in links:
        out += string(link)
    return out


def v500_file():
    # note window shown, show due date, ascending headings, rich notes
    flags = 0x002 | 0x004 | 0x080 | 0x100
    out = u32(500) + string("") + u32(flags) + u16(1) + u16(2) + u32(32) + u32(1)
    out += base(0, "Projects", 0, 0x1 | 0x2, 5)
    out += v500_item(1, 4, "Website", node_flags=0x1 | 0x2, status=2, item_flags=0x1 | 0x2, percent=33,
                     category="Work", priority=3, links=("!1", "https://example.org/site"),
                     note=ink_stream(r"{\rtf1\ansi {\b Goals}\par Faster pages\par Fewer \i images\i0\par}"))
    out += v500_item(2, 1, "Draft the layout", status=1, percent=100, category="Work", colour=5,
                     due=time(2010, 1, 5, 15, 17, 0, 0, 0), duration="3",
                     note=ink_stream(r"{\rtf1\ansi Sketch:\par}", drawing_anchor=9))
    out += v500_item(2, 360, "Write the texts", status=2, percent=0, category="Work", key=0, node_flags=0x1,
                     links=("!9", "notes\\texts.rtf"))
    out += v500_item(3, 9, "Stra\u00dfe \u65e5\u672c \U0001F600", item_flags=0x1 | 0x4, category="\u00c9crits",
                     note=ink_stream(r"{\rtf1\ansi Call about the \u228? text\par}", voice_anchor=4))
    out += v500_item(3, 65000, "Review", icon=65535, status=0, item_flags=0x0, links=("!12345",))
    out += v500_item(1, 77, "Holiday", key=4, category="Home", priority=20,
                     due=time(2010, 7, 4, 1, 0, 0, 0, 0), note=ink_stream())
    out += v500_item(2, 78, "Passports", status=1, category="Home", priority=1, links=("!4",),
                     note=ink_stream(None, drawing_anchor=0))
    return out


def main():
    os.makedirs(CORPUS, exist_ok=True)
    for name, data in (("v410-household", v410_file()), ("v500-projects", v500_file())):
        with open(os.path.join(CORPUS, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
