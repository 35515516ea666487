"""Times a full read of a plan table with dbfread: every record with both memos.

Usage: dbfread_time.py TABLE REPEATS; prints the best time in milliseconds."""
import sys
import time

from dbfread import DBF


def read_all(path):
    table = DBF(path, encoding="cp1252", char_decode_errors="replace")
    count = 0
    for record in table:
        count += len(record["DATEN"] or "") + len(record["URLAUB"] or "")
    return count


def main():
    path, repeats = sys.argv[1], int(sys.argv[2])
    best = None
    for _ in range(repeats):
        start = time.perf_counter()
        read_all(path)
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    print(f"{best * 1000:.3f}")


if __name__ == "__main__":
    main()
