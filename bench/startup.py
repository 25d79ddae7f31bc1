#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Start-up benchmark: time from starting build/snipwell to its history window on screen,
and to its remote answering a call on a private session bus, with an empty history and with
100,000 entries (--entries ENTRIES for another count), under a private Xvfb + openbox; with
--older ENTRIES, also starts over a history of that many entries made before the search index
(build/bench/SearchBenchmark leaves one per size in $TMPDIR/snipwell-bench-cache; without it one
is made here), which the program indexes in the background. SNIPWELL_BUILD_DIR times another
build's program.

    cmake --build build && python3 bench/startup.py [RUNS] [--entries ENTRIES] [--older ENTRIES]

Prints each run and the minimum and median of each case (build/bench/snipwell_startup_probe
times the window's mapping; the remote is timed here, polling with dbus-send)."""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "tests" / "e2e"))
from harness import BUILD_DIR, SessionBus, Snipwell, XServer  # noqa: E402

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


def older_history(entries):
    """A database of that many entries as the store kept it before the search index."""
    cache = Path(os.environ.get("TMPDIR") or "/tmp") / "snipwell-bench-cache"
    cached = cache / f"older-{entries}.sqlite3"
    if not cached.exists():
        cache.mkdir(exist_ok=True)
        making = cached.with_suffix(".making")
        making.unlink(missing_ok=True)
        schema = """CREATE TABLE clipboard_items ( id INTEGER PRIMARY KEY AUTOINCREMENT, content
            TEXT NOT NULL, content_hash TEXT NOT NULL UNIQUE, preview TEXT NOT NULL, content_type
            TEXT NOT NULL DEFAULT 'text', source_app TEXT NOT NULL DEFAULT '', thumbnail_path TEXT,
            copy_count INTEGER NOT NULL DEFAULT 1, first_copied_at INTEGER NOT NULL,
            last_copied_at INTEGER NOT NULL );
            CREATE INDEX idx_last_copied_at ON clipboard_items(last_copied_at);"""
        subprocess.run(["sqlite3", str(making)], input=schema, text=True, check=True)
        fill(making, entries)
        making.rename(cached)
    return cached


def environment(xserver, home):
    runtime = home / "runtime"
    runtime.mkdir(mode=0o700, exist_ok=True)
    env = dict(xserver.env, XDG_DATA_HOME=str(home / "data"), XDG_CONFIG_HOME=str(home / "config"),
               HOME=str(home), QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=str(runtime))
    env.pop("DBUS_SESSION_BUS_ADDRESS", None)
    return env


# The remote's Hide, which the program answers from its main thread once its loop runs.
HIDE = ["dbus-send", "--session", "--print-reply", "--reply-timeout=5000",
        "--dest=app.snipwell.Snipwell", "/app/snipwell/Snipwell", "app.snipwell.Snipwell.Hide"]


def time_remote(env, runs):
    """Milliseconds from starting the program to the first answer of its remote, per run."""
    bus = SessionBus()
    env = dict(env, DBUS_SESSION_BUS_ADDRESS=bus.address)
    times = []
    try:
        for run in range(runs):
            started = time.perf_counter()
            process = subprocess.Popen([str(BUILD_DIR / "snipwell")], env=env,
                                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            answered = None
            while answered is None and time.perf_counter() - started < 30:
                if subprocess.run(HIDE, env=env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL).returncode == 0:
                    answered = (time.perf_counter() - started) * 1000
            process.terminate()
            process.wait(timeout=10)
            if answered is None:
                raise RuntimeError(f"run {run + 1}: the remote never answered")
            print(f"run {run + 1}: remote answered after {answered:.1f} ms")
            times.append(answered)
    finally:
        bus.stop()
    print(f"remote: min {min(times):.1f} ms, median {statistics.median(times):.1f} ms "
          f"over {runs} runs")


def measure(xserver, home, runs, label):
    env = environment(xserver, home)
    print(f"--- {label}")
    subprocess.run([str(PROBE), str(BUILD_DIR / "snipwell"), str(runs)], env=env, check=True)
    time_remote(env, runs)


def main():
    arguments = sys.argv[1:]
    older = None
    entries = ENTRIES
    if "--entries" in arguments:
        at = arguments.index("--entries")
        entries = int(arguments[at + 1])
        del arguments[at:at + 2]
    if "--older" in arguments:
        at = arguments.index("--older")
        older = int(arguments[at + 1])
        del arguments[at:at + 2]
    runs = int(arguments[0]) if arguments else 15
    xserver = XServer()
    try:
        with tempfile.TemporaryDirectory(prefix="snipwell-bench-") as folder:
            home = Path(folder)
            app = Snipwell(xserver, home)
            # A first start creates the database (schema, folders); it is not timed.
            app.start().wait_ready()
            app.stop()
            measure(xserver, home, runs, "empty history")
            fill(app.database, entries)
            measure(xserver, home, runs, f"{entries} entries")
            if older:
                for suffix in ("", "-wal", "-shm"):
                    Path(str(app.database) + suffix).unlink(missing_ok=True)
                shutil.copyfile(older_history(older), app.database)
                os.chmod(app.database, 0o600)
                # The first start makes the index and begins its build; the later ones go on.
                measure(xserver, home, runs, f"{older} entries from before the search index")
    finally:
        xserver.stop()


if __name__ == "__main__":
    main()
