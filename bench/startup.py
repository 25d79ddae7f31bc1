#!/usr/bin/env python3
"""Start-up benchmark: time from starting build/snipwell to its history window on screen,
with an empty history and with 100,000 entries, under a private Xvfb + openbox.

    cmake --build build && python3 bench/startup.py [RUNS]

Prints each run and the minimum and median of each case (build/bench/snipwell_startup_probe
does the timing)."""

import os
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "tests" / "e2e"))
from harness import BUILD_DIR, Snipwell, XServer  # noqa: E402

PROBE = BUILD_DIR / "bench" / "snipwell_startup_probe"
ENTRIES = 100_000


def fill(database, count):
    """count text entries, one second apart, each with its own hash."""
    sql = f"""
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < {count})
        INSERT INTO clipboard_items (content, content_hash, preview, content_type, source_app,
                                     copy_count, first_copied_at, last_copied_at)
        SELECT 'entry number ' || i || ' with some text to show on its card',
               printf('%064x', i), 'entry number ' || i || ' with some text to show on its card',
               'text', 'Terminal', 1, 1700000000 + i, 1700000000 + i FROM n;"""
    subprocess.run(["sqlite3", str(database)], input=sql, text=True, check=True)


def measure(xserver, home, runs, label):
    runtime = home / "runtime"
    runtime.mkdir(mode=0o700, exist_ok=True)
    env = dict(xserver.env, XDG_DATA_HOME=str(home / "data"), XDG_CONFIG_HOME=str(home / "config"),
               HOME=str(home), QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=str(runtime))
    print(f"--- {label}")
    subprocess.run([str(PROBE), str(BUILD_DIR / "snipwell"), str(runs)], env=env, check=True)


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 15
    xserver = XServer()
    try:
        with tempfile.TemporaryDirectory(prefix="snipwell-bench-") as folder:
            home = Path(folder)
            app = Snipwell(xserver, home)
            # A first start creates the database (schema, folders); it is not timed.
            app.start().wait_ready()
            app.stop()
            measure(xserver, home, runs, "empty history")
            fill(app.database, ENTRIES)
            measure(xserver, home, runs, f"{ENTRIES} entries")
    finally:
        xserver.stop()


if __name__ == "__main__":
    main()
