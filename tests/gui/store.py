#!/usr/bin/env python3
"""Reads and writes the game's save store the way a test needs to. The store
must exist: let the game make it first (a run of a frame or two).

usage: store.py FILE get KEY [DEFAULT]    prints the value (DEFAULT when absent)
       store.py FILE set KEY VALUE        an integer, or a float with a '.'
"""
import sqlite3
import sys


def main():
    if len(sys.argv) < 4 or sys.argv[2] not in ("get", "set"):
        print(__doc__)
        return 2
    path, op, key = sys.argv[1], sys.argv[2], sys.argv[3]
    db = sqlite3.connect(f"file:{path}?mode=rw", uri=True)
    if op == "get":
        row = db.execute("SELECT value FROM kv WHERE key = ?", (key,)).fetchone()
        if row is None:
            if len(sys.argv) < 5:
                print(f"store.py: no {key} in {path}", file=sys.stderr)
                return 1
            print(sys.argv[4])
        else:
            v = row[0]
            print(int(v) if isinstance(v, float) and v.is_integer() else v)
        return 0
    if len(sys.argv) < 5:
        print(__doc__)
        return 2
    text = sys.argv[4]
    value = float(text) if "." in text else int(text)
    with db:
        db.execute("INSERT OR REPLACE INTO kv(key, value) VALUES(?, ?)", (key, value))
    return 0


if __name__ == "__main__":
    sys.exit(main())
