"""Installs the program folder into a temporary prefix and reads the delivered holiday table
with independent readers (dbfread, pgdbf)."""
import os
import subprocess
import sys
import tempfile

import dbfread

ALL = set(range(1, 17))
BW, BY, BE, BB, HB, HH, HE, MV, NI, NW, RP, SL, SN, ST, SH, TH = range(1, 17)
# Holiday id order; the states that observe each holiday state-wide.
EXPECTED = [
    ("Neujahr", ALL),
    ("Heilige drei Könige", {BW, BY, ST}),
    ("Maifeiertag (Tag der Arbeit)", ALL),
    ("Mariä Himmelfahrt", {SL}),
    ("Tag der deutschen Einheit", ALL),
    ("Reformationstag", {BB, HB, HH, MV, NI, SN, ST, SH, TH}),
    ("Allerheiligen", {BW, BY, NW, RP, SL}),
    ("Heiligabend", set()),
    ("1. Weihnachtstag", ALL),
    ("2. Weihnachtstag", ALL),
    ("Sylvester", set()),
    ("Karfreitag", ALL),
    ("Ostersonntag", {BB, HE}),
    ("Ostermontag", ALL),
    ("Christi Himmelfahrt", ALL),
    ("Pfingstsonntag", {BB, HE}),
    ("Pfingstmontag", ALL),
    ("Fronleichnam", {BW, BY, HE, NW, RP, SL}),
    ("Buß- und Bettag", {SN}),
]


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def check_dbfread(path):
    table = dbfread.DBF(path, encoding="cp1252", char_decode_errors="strict")
    names = [f.name for f in table.fields]
    if names != ["FEIERTAG"] + [f"BLAND{k}" for k in range(1, 17)]:
        fail(f"fields {names}")
    width = table.fields[0].length
    if width < max(len(n) for n, _ in EXPECTED):
        fail(f"FEIERTAG only {width} wide")
    records = list(table)
    if len(records) != 19:
        fail(f"{len(records)} records")
    for n, (record, (name, states)) in enumerate(zip(records, EXPECTED), 1):
        if record["FEIERTAG"] != name:
            fail(f"record {n}: {record['FEIERTAG']!r} instead of {name!r}")
        got = {k for k in range(1, 17) if record[f"BLAND{k}"] is True}
        if got != states:
            fail(f"record {n} ({name}): states {sorted(got)} instead of {sorted(states)}")


def check_pgdbf(path):
    out = subprocess.run(["pgdbf", "-s", "cp1252", path], capture_output=True, check=True,
                         text=True).stdout
    copied = False
    rows = []
    for line in out.splitlines():
        if line.lstrip("\\").startswith("COPY "):
            copied = True
        elif copied and line == "\\.":
            break
        elif copied:
            rows.append(line.split("\t"))
    if len(rows) != 19:
        fail(f"pgdbf: {len(rows)} rows")
    for row, (name, states) in zip(rows, EXPECTED):
        flags = {k for k in range(1, 17) if row[k] == "t"}
        if row[0].rstrip() != name or flags != states:
            fail(f"pgdbf: {row}")


def main():
    build_dir = sys.argv[1]
    with tempfile.TemporaryDirectory() as prefix:
        subprocess.run(["cmake", "--install", build_dir, "--prefix", prefix], check=True,
                       stdout=subprocess.DEVNULL)
        table = os.path.join(prefix, "m1", "Feiertage.dbf")
        if not os.path.isfile(table):
            fail("m1/Feiertage.dbf not installed")
        plans = os.path.join(prefix, "Dateien")
        if not os.path.isdir(plans) or os.listdir(plans):
            fail("Dateien/ missing or not empty")
        check_dbfread(table)
        check_pgdbf(table)
    print("delivered program folder ok")


main()
