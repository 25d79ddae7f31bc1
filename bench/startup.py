#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Start-up benchmark: time from starting build/snipwell to its history window on screen,
and to its remote answering a call on a private session bus, with an empty history and with
100,000 entries (--entries ENTRIES for another count), under a private Xvfb + openbox; with
--older ENTRIES, also starts over a history of that many entries made before the search index
(build/bench/SearchBenchmark leaves one per size in $TMPDIR/snipwell-bench-cache; without it one
is made here), which the program indexes in the background. SNIPWELL_BUILD_DIR times another
build's program. With --cold, the page cache is dropped before every run (as root: `sync; echo
3 > /proc/sys/vm/drop_caches`; the runs are warm, and say so, where that is refused). With
--painted, the probe also reads the window's pixels to tell when it was first painted and when its
entries were shown. With --memory, the resident memory (VmRSS) of the program over the history of ENTRIES entries is read
too: at rest once it has settled, and after 20 searches typed into the strip (xdotool).

    cmake --build build && python3 bench/startup.py [RUNS] [--entries ENTRIES] [--older ENTRIES]
        [--cold] [--painted] [--memory]

Prints each run and the minimum and median of each case (build/bench/snipwell_startup_probe
times the window's mapping; the remote of a start with --background is timed here, polling with
dbus-send)."""

import os
import shutil
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import threading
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


def drop_page_cache():
    """True when the kernel dropped its page cache (only root may ask)."""
    subprocess.run(["sync"], check=False)
    try:
        Path("/proc/sys/vm/drop_caches").write_text("3\n")
        return True
    except OSError:
        return False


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


def time_remote(env, runs, cold=False):
    """Milliseconds from starting the program with --background to the first answer of its
    remote, per run."""
    bus = SessionBus()
    env = dict(env, DBUS_SESSION_BUS_ADDRESS=bus.address)
    times = []
    try:
        for run in range(runs):
            if cold:
                drop_page_cache()
            started = time.perf_counter()
            # Started in the background, as at login: no window paints meanwhile.
            process = subprocess.Popen([str(BUILD_DIR / "snipwell"), "--background"], env=env,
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


def time_window_cold(env, runs, painted):
    """The probe's runs one at a time, each after the page cache was dropped."""
    times = []
    for run in range(runs):
        drop_page_cache()
        out = subprocess.run([str(PROBE), str(BUILD_DIR / "snipwell"), "1", *painted], env=env,
                             check=True, stdout=subprocess.PIPE, text=True).stdout
        timed = next(line for line in out.splitlines() if line.startswith("run 1: "))
        print(f"run {run + 1}: {timed[len('run 1: '):]} (cold)")
        times.append(float(timed.split()[2].rstrip(",")))
    print(f"min {min(times):.1f} ms, median {statistics.median(times):.1f} ms over {runs} runs")


def measure(xserver, home, runs, label, cold=False, painted=False):
    env = environment(xserver, home)
    print(f"--- {label}" + (", cold page cache" if cold else ""))
    painted = ["--painted"] if painted else []
    if cold:
        time_window_cold(env, runs, painted)
    else:
        subprocess.run([str(PROBE), str(BUILD_DIR / "snipwell"), str(runs), *painted], env=env,
                       check=True)
    time_remote(env, runs, cold)


def kilobytes(pid, field):
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith(field + ":"):
            return int(line.split()[1])
    raise RuntimeError(f"no {field} for {pid}")


def processor_ticks(pid):
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def settle(pid, quiet=0.5, timeout=120):
    """Waits until the process has used no processor time for `quiet` seconds."""
    deadline = time.monotonic() + timeout
    last, since = processor_ticks(pid), time.monotonic()
    while time.monotonic() < deadline:
        time.sleep(0.05)
        ticks = processor_ticks(pid)
        if ticks != last:
            last, since = ticks, time.monotonic()
        elif time.monotonic() - since >= quiet:
            return
    print(f"(the program did not settle in {timeout} s)")


# Words of the generated entries and numbers among them: every search finds some.
SEARCHES = ["entry", "number 12", "some text", "card", "show", "with some", "number 99999",
            "text to", "entry number 5", "its card", "number 314159", "on its", "to show",
            "number 7", "some", "entry number 271828", "with", "number 42", "text", "card 1"]


def index_building(database):
    try:
        connection = sqlite3.connect(f"file:{database}?mode=ro", uri=True, timeout=1)
        try:
            return connection.execute("SELECT COUNT(*) FROM sqlite_master WHERE name = "
                                      "'clipboard_search_progress'").fetchone()[0] > 0
        finally:
            connection.close()
    except sqlite3.Error:
        return True


def finish_background_work(xserver, home, database):
    """Runs the program once over the history just filled until it has indexed it for the
    search (the filled rows were never indexed): a start timed meanwhile would race that work
    for the disk, which a history in use has long finished."""
    env = environment(xserver, home)
    process = subprocess.Popen([str(BUILD_DIR / "snipwell"), "--background"], env=env,
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    started = time.monotonic()
    time.sleep(1)
    while index_building(database) and time.monotonic() - started < 900:
        time.sleep(0.5)
    settle(process.pid)
    process.terminate()
    process.wait(timeout=60)
    print(f"(the program indexed the filled history in {time.monotonic() - started:.0f} s)")


def measure_idle_check(pid, lines):
    """The check of the whole file that a minute without copies starts: how long it took (from
    the processor time it used) and the memory after it."""
    ticks = processor_ticks(pid)
    deadline = time.monotonic() + 180
    while not any("whole-file check at idle" in line for _, line in lines):
        if time.monotonic() > deadline:
            print("the whole-file check at idle did not end within three minutes")
            return
        time.sleep(0.1)
    used = (processor_ticks(pid) - ticks) / os.sysconf("SC_CLK_TCK")
    said = next(line for _, line in lines if "whole-file check at idle" in line)
    settle(pid)
    print(f"whole-file check at idle: {said!r}, {used:.2f} s of processor time; VmRSS after it "
          f"{kilobytes(pid, 'VmRSS') / 1024:.1f} MiB (peak VmHWM {kilobytes(pid, 'VmHWM') / 1024:.1f}"
          " MiB)")


def measure_memory(xserver, home, entries):
    """VmRSS of the real program over the history: at rest, and after 20 searches."""
    bus = SessionBus()
    env = dict(environment(xserver, home), DBUS_SESSION_BUS_ADDRESS=bus.address)
    process = subprocess.Popen([str(BUILD_DIR / "snipwell"), "--background"], env=env,
                               stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, text=True, bufsize=1)
    # Each line of the program with the time it came.
    lines = []
    threading.Thread(target=lambda: lines.extend((time.monotonic(), line.rstrip())
                                                 for line in process.stdout),
                     daemon=True).start()
    try:
        pid = process.pid
        show = HIDE[:-1] + ["app.snipwell.Snipwell.Show"]
        deadline = time.monotonic() + 30
        while subprocess.run(HIDE, env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL).returncode != 0:
            if time.monotonic() > deadline:
                raise RuntimeError("the remote never answered")
        settle(pid)
        print(f"--- memory over {entries} entries")
        print(f"at rest in the background: VmRSS {kilobytes(pid, 'VmRSS') / 1024:.1f} MiB")
        subprocess.run(show, env=env, check=True, stdout=subprocess.DEVNULL)
        settle(pid)
        print(f"strip shown: VmRSS {kilobytes(pid, 'VmRSS') / 1024:.1f} MiB")
        focused = subprocess.run(["xdotool", "getwindowfocus", "getwindowpid"], env=env,
                                 stdout=subprocess.PIPE, text=True).stdout.strip()
        if focused != str(pid):
            raise RuntimeError(f"the strip has no keyboard focus (the focus is {focused!r})")
        ticks = processor_ticks(pid)
        for words in SEARCHES:
            subprocess.run(["xdotool", "key", "--clearmodifiers", "ctrl+a", "BackSpace"],
                           env=env, check=True)
            subprocess.run(["xdotool", "type", "--delay", "20", words], env=env, check=True)
            settle(pid, quiet=0.3)
        searching = (processor_ticks(pid) - ticks) / os.sysconf("SC_CLK_TCK")
        print(f"after {len(SEARCHES)} searches: VmRSS {kilobytes(pid, 'VmRSS') / 1024:.1f} MiB "
              f"(peak VmHWM {kilobytes(pid, 'VmHWM') / 1024:.1f} MiB; the searches took "
              f"{searching:.2f} s of processor time)")
        subprocess.run(HIDE, env=env, check=True, stdout=subprocess.DEVNULL)
        settle(pid)
        print(f"strip hidden again: VmRSS {kilobytes(pid, 'VmRSS') / 1024:.1f} MiB")
        measure_idle_check(pid, lines)
    finally:
        process.terminate()
        process.wait(timeout=30)
        bus.stop()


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
    cold = "--cold" in arguments
    memory = "--memory" in arguments
    painted = "--painted" in arguments
    arguments = [argument for argument in arguments
                 if argument not in ("--cold", "--memory", "--painted")]
    if cold and not drop_page_cache():
        print("the page cache cannot be dropped here (root only): every run is warm")
        cold = False
    runs = int(arguments[0]) if arguments else 15
    xserver = XServer()
    try:
        with tempfile.TemporaryDirectory(prefix="snipwell-bench-") as folder:
            home = Path(folder)
            app = Snipwell(xserver, home)
            # A first start creates the database (schema, folders); it is not timed.
            app.start().wait_ready()
            app.stop()
            measure(xserver, home, runs, "empty history", painted=painted)
            if cold:
                measure(xserver, home, runs, "empty history", cold=True, painted=painted)
            fill(app.database, entries)
            finish_background_work(xserver, home, app.database)
            measure(xserver, home, runs, f"{entries} entries", painted=painted)
            if cold:
                measure(xserver, home, runs, f"{entries} entries", cold=True, painted=painted)
            if memory:
                measure_memory(xserver, home, entries)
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
