"""Interop of the table engine with independent DBF readers and writers.

The engine's tables are read back by dbfread and pgdbf, field by field, memos included;
tables written by python3-dbf and Perl's XBase are read by the engine.
Usage: interop.py path/to/dbf_tool
"""
import datetime
import json
import os
import subprocess
import sys
import tempfile

import dbf
import dbfread

TOOL = sys.argv[1]
failures = []


def check(what, got, expected):
    if got != expected:
        failures.append(f"{what}: got {got!r}, expected {expected!r}")


def engine_dump(path):
    out = subprocess.run([TOOL, "dump", path], capture_output=True, check=True)
    return [json.loads(line) for line in out.stdout.decode("utf-8").splitlines()]


def normalise(value):
    if isinstance(value, datetime.date):
        return value.isoformat()
    if isinstance(value, bytes):
        return value.decode("cp1252")
    if isinstance(value, str):
        return value.rstrip(" ")
    if isinstance(value, (int, float)) and not isinstance(value, bool):
        return float(value)
    return value


def compare_records(what, engine, other):
    check(what + " record count", len(engine), len(other))
    for n, (mine, theirs) in enumerate(zip(engine, other), start=1):
        for name, value in theirs.items():
            if value is None and isinstance(mine.get(name), str):
                value = ""  # dbfread's empty memo
            check(f"{what} record {n} field {name}", normalise(mine[name]), normalise(value))


def unescape_copy(text):
    if text == "\\N":
        return None
    out, i = [], 0
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            out.append({"n": "\n", "r": "\r", "t": "\t", "\\": "\\"}.get(text[i + 1], text[i + 1]))
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def pgdbf_records(dbf_path, fpt_path):
    out = subprocess.run(["pgdbf", "-m", fpt_path, "-s", "cp1252", dbf_path],
                         capture_output=True, check=True).stdout.decode("utf-8")
    lines = out.split("\n")
    start = next(i for i, l in enumerate(lines) if l.startswith("\\COPY")) + 1
    rows = []
    for line in lines[start:]:
        if line == "\\.":
            break
        rows.append([unescape_copy(cell) for cell in line.split("\t")])
    return rows


def written_by_engine(folder):
    path = os.path.join(folder, "engine.dbf")
    subprocess.run([TOOL, "write", path], check=True)
    mine = engine_dump(path)
    check("sample record count", len(mine), 12)

    theirs = [dict(r) for r in dbfread.DBF(path, encoding="cp1252", ignore_missing_memofile=False)]
    deleted = [dict(r) for r in dbfread.DBF(path, encoding="cp1252").deleted]
    compare_records("dbfread", [r for r in mine if not r["_deleted"]], theirs)
    compare_records("dbfread deleted", [r for r in mine if r["_deleted"]], deleted)

    rows = pgdbf_records(path, os.path.join(folder, "engine.fpt"))
    live = [r for r in mine if not r["_deleted"]]
    check("pgdbf record count", len(rows), len(live))
    for n, (record, row) in enumerate(zip(live, rows), start=1):
        for (name, value), cell in zip([(k, v) for k, v in record.items() if k != "_deleted"], row):
            if isinstance(value, bool):
                expected = "t" if value else "f"
            elif isinstance(value, (int, float)):
                check(f"pgdbf record {n} field {name}", float(cell), float(value))
                continue
            else:
                expected = value
            check(f"pgdbf record {n} field {name}", cell, expected)


SAMPLE = [
    ("M\u00fcller", 12.5, True, datetime.date(2024, 2, 29), "Eintrag\r\n\u00e4\u00f6\u00fc" * 40),
    ("Schulz", -3.25, False, None, ""),
    ("", 0.0, False, datetime.date(2006, 1, 1), "x"),
    ("Gro\u00df", 99999.99, True, datetime.date(2105, 12, 31), "y" * 5000),
]


def expected_sample():
    return [{"NAME": n, "BETRAG": b, "AKTIV": a, "TAG": t.isoformat() if t else None, "NOTIZ": m}
            for n, b, a, t, m in SAMPLE]


def written_by_python_dbf(folder, kind):
    path = os.path.join(folder, f"py_{kind}.dbf")
    table = dbf.Table(path, "NAME C(20); BETRAG N(8,2); AKTIV L; TAG D; NOTIZ M",
                      dbf_type=kind, codepage="cp1252")
    table.open(dbf.READ_WRITE)
    for name, amount, active, day, memo in SAMPLE:
        table.append({"name": name, "betrag": amount, "aktiv": active, "tag": day, "notiz": memo})
    table.close()
    compare_records(f"python3-dbf {kind}", engine_dump(path), expected_sample())


PERL = r'''
use XBase;
my ($path, @rows) = @ARGV;
my $t = XBase->create(name => $path, memofile => ($path =~ s/\.dbf$/.fpt/r),
    field_names => ["NAME", "BETRAG", "AKTIV", "TAG", "NOTIZ"],
    field_types => ["C", "N", "L", "D", "M"], field_lengths => [20, 8, 1, 8, 10],
    field_decimals => [0, 2, 0, 0, 0]) or die XBase->errstr;
my $n = 0;
while (@rows) {
    my @r = splice(@rows, 0, 5);
    $t->set_record($n++, @r) or die $t->errstr;
}
$t->close;
'''


def written_by_perl(folder):
    path = os.path.join(folder, "perl.dbf")
    args = []
    for name, amount, active, day, memo in SAMPLE:
        args += [name, f"{amount:.2f}", "1" if active else "0", day.strftime("%Y%m%d") if day else "", memo]
    subprocess.run(["perl", "-e", PERL, path] + [a.encode("cp1252") for a in args], check=True)
    compare_records("Perl XBase", engine_dump(path), expected_sample())


with tempfile.TemporaryDirectory() as folder:
    written_by_engine(folder)
    written_by_python_dbf(folder, "fp")
    written_by_python_dbf(folder, "vfp")
    written_by_perl(folder)

for failure in failures[:40]:
    print(failure)
print(f"{len(failures)} difference(s)")
sys.exit(1 if failures else 0)
