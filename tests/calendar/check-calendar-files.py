#!/usr/bin/env python3
"""Reads the calendar files that `lumarind calendar` writes with a second iCalendar reader
(Debian's python3-icalendar) and checks every field against the note file they came from.

Usage: check-calendar-files.py LUMARIND
"""
import base64
import datetime
import json
import os
import subprocess
import sys
import tempfile

try:
    import icalendar
except ImportError:
    sys.exit("python3-icalendar is missing: run scripts/setup (Debian package python3-icalendar)")

LUMARIND = sys.argv[1]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def run(*args):
    result = subprocess.run([LUMARIND, *args], capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"lumarind {' '.join(args)} failed ({result.returncode}): {result.stderr}")
    return result.stdout


def entries(paths, kind):
    """The one task or appointment of each file, with its calendar."""
    found = []
    for path in paths:
        with open(path, "rb") as f:
            data = f.read()
        check(data.endswith(b"\r\n") and b"\n" not in data.replace(b"\r\n", b""), f"{path}: lines end in CR LF")
        calendar = icalendar.Calendar.from_ical(data)
        check(str(calendar.get("VERSION")) == "2.0", f"{path}: VERSION 2.0")
        check(calendar.get("PRODID") is not None, f"{path}: PRODID")
        components = [c for c in calendar.subcomponents]
        check(len(components) == 1 and components[0].name == kind, f"{path}: one {kind}")
        entry = components[0]
        check(os.path.basename(path) == str(entry.get("UID")) + ".ics", f"{path}: named after its UID")
        check(isinstance(entry.decoded("DTSTAMP"), datetime.datetime), f"{path}: DTSTAMP")
        found.append(entry)
    return found


def document(note_kind, items):
    return {"format": "lumarind-json", "formatVersion": 1, "noteKind": note_kind, "items": items}


with tempfile.TemporaryDirectory() as work:
    # A plain document: an item with every field the calendar takes and more it does not,
    # and one with a name only.
    plain = os.path.join(work, "plain.lrx")
    with open(os.path.join(work, "plain.json"), "w", encoding="utf-8") as f:
        json.dump(document("plain", [
            {"name": "Zoë's Grüße — 会議; a\\b", "category": "Büro", "priority": 2, "percentComplete": 30,
             "statusType": 2, "durationText": "3", "dueDate": [2026, 3, 6, 14, 9, 5, 0, 0],
             "note": base64.b64encode("Zeile eins\r\nZeile zwei: ½\x00".encode("utf-16-le")).decode(),
             "links": ["https://example.org/"]},
            {"name": "Ohne Datum"},
        ]), f, ensure_ascii=False)
    run("build", os.path.join(work, "plain.json"), "-o", plain)

    for kind, component, date_field in (("task", "VTODO", "DUE"), ("appointment", "VEVENT", "DTSTART")):
        folder = os.path.join(work, kind)
        full = run("calendar", kind, plain, "1", "--folder", folder).splitlines()
        bare = run("calendar", kind, plain, "2", "--folder", folder).splitlines()
        check(len(full) == 1 and len(bare) == 1, f"{kind}: one path printed per file")
        (entry,) = entries(full, component)
        check(str(entry.get("SUMMARY")) == "Zoë's Grüße — 会議; a\\b", f"{kind}: SUMMARY")
        check(entry.decoded(date_field) == datetime.datetime(2026, 3, 14, 9, 5, 0), f"{kind}: {date_field}")
        check(entry.decoded(date_field).tzinfo is None, f"{kind}: {date_field} in local (floating) time")
        check([str(c) for c in entry.get("CATEGORIES").cats] == ["Büro"], f"{kind}: CATEGORIES")
        check(str(entry.get("DESCRIPTION")) == "Zeile eins\nZeile zwei: ½", f"{kind}: DESCRIPTION")
        for absent in ("PRIORITY", "PERCENT-COMPLETE", "STATUS", "DURATION", "URL", "ATTACH", "DTEND",
                       "DTSTART" if date_field == "DUE" else "DUE"):
            check(absent not in entry, f"{kind}: no {absent}")
        (entry,) = entries(bare, component)
        check(str(entry.get("SUMMARY")) == "Ohne Datum", f"{kind}: SUMMARY of the item without a date")
        for absent in ("DUE", "DTSTART", "CATEGORIES", "DESCRIPTION"):
            check(absent not in entry, f"{kind} without a date: no {absent}")

    # A rich note: its text, and its stream whole as the attachment.
    rich = os.path.join(work, "rich.lrx")
    with open(os.path.join(work, "rich.json"), "w", encoding="utf-8") as f:
        json.dump(document("rich", [{"name": "Reich", "children": [{"name": "Kind eins"},
                                                                  {"name": "Kind zwei"},
                                                                  {"name": "Kind drei"}]}]), f)
    run("build", os.path.join(work, "rich.json"), "-o", rich)
    note = os.path.join(work, "note.txt")
    with open(note, "wb") as f:
        f.write(b"\xff\xfe" + "Café au lait\r\nZweite Zeile".encode("utf-16-le"))
    run("note", "import", rich, "1", note)
    stream = base64.b64decode(json.loads(run("dump", rich))["items"][0]["note"])
    (entry,) = entries(run("calendar", "appointment", rich, "1", "--folder", os.path.join(work, "rich"))
                       .splitlines(), "VEVENT")
    check(str(entry.get("DESCRIPTION")) == "Café au lait\nZweite Zeile", "rich: DESCRIPTION is the note's text")
    attach = entry.get("ATTACH")
    check(attach is not None and attach.params.get("FMTTYPE") == "application/x-lumarind-ink-note",
          "rich: ATTACH media type")
    check(attach is not None and attach.params.get("ENCODING") == "BASE64", "rich: ATTACH in base64")
    # This reader leaves a binary value as its base64 text.
    check(attach is not None and base64.b64decode(str(attach)) == stream, "rich: ATTACH gives back the stream")

    # Each direct child: three tasks, none for the parent.
    children = run("calendar", "task", rich, "1", "--children", "--folder", os.path.join(work, "children"))
    summaries = [str(e.get("SUMMARY")) for e in entries(children.splitlines(), "VTODO")]
    check(summaries == ["Kind eins", "Kind zwei", "Kind drei"], f"children: {summaries}")
    check(len(os.listdir(os.path.join(work, "children"))) == 3, "children: three files")

if failures:
    print("\n".join("FAILED: " + f for f in failures))
    sys.exit(1)
print("all calendar files read back as written")
