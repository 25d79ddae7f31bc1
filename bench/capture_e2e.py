#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Whole-process capture benchmark: the real build/snipwell under a private Xvfb + openbox,
copies made by xclip as another application would.

    cmake --build build && python3 bench/capture_e2e.py [COPIES] [IDLE_SECONDS]

Prints, median and p95 over COPIES copies (default 50): copy -> row committed for a short text,
a 1920x1080 and a 3840x2160 PNG (timed from the start of xclip, whose own start is included);
the hotkey -> history window shown time at rest and while 4K pictures are being captured (the
UI thread's delay); wakeups per second of the whole process at rest over IDLE_SECONDS (default
60; context switches of all its threads); and how many of 40 copies 10, 25 and 50 ms apart are
recorded."""

import sqlite3
import statistics
import struct
import subprocess
import sys
import tempfile
import time
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "tests" / "e2e"))
from harness import Clipboard, Snipwell, XServer, wait_for  # noqa: E402


def png(width, height, serial):
    """An opaque PNG with a gradient and a band that depends on serial, so every picture is new."""
    rows = bytearray()
    band = bytes((serial * 37 + i) % 256 for i in range(width * 3))
    for y in range(height):
        rows.append(0)
        if y < 16:
            rows += band
        else:
            value = (y * 255 // height) & 0xFF
            rows += bytes((value, (value * 3) & 0xFF, 255 - value)) * width

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(rows), 1)) + chunk(b"IEND", b""))


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(fraction * (len(ordered) - 1))))]


def report(label, seconds):
    ms = [value * 1000 for value in seconds]
    print(f"{label}: median {statistics.median(ms):.1f} ms, p95 {percentile(ms, 0.95):.1f} ms "
          f"(n={len(ms)})")


class Database:
    def __init__(self, path):
        self.connection = sqlite3.connect(f"file:{path}?mode=ro", uri=True, timeout=0.1)

    def count(self):
        return self.connection.execute("SELECT COUNT(*) FROM clipboard_items").fetchone()[0]

    def has_content(self, content):
        return self.connection.execute("SELECT 1 FROM clipboard_items WHERE content = ?",
                                       (content,)).fetchone() is not None


def wait_committed(predicate, timeout=30.0):
    deadline = time.monotonic() + timeout
    while not predicate():
        if time.monotonic() > deadline:
            raise AssertionError("not recorded in time")
        time.sleep(0.0005)


def copy_latencies(xserver, database, copies, folder):
    texts = []
    for index in range(copies):
        text = f"bench text {index} {time.time_ns()}"
        start = time.monotonic()
        Clipboard(xserver).copy(text)
        wait_committed(lambda: database.has_content(text))
        texts.append(time.monotonic() - start)
    report("short text, copy -> committed", texts)
    for width, height in ((1920, 1080), (3840, 2160)):
        files = []
        for index in range(copies):
            path = folder / f"picture-{width}-{index}.png"
            path.write_bytes(png(width, height, index))
            files.append(path)
        results = []
        for path in files:
            before = database.count()
            start = time.monotonic()
            subprocess.run(["xclip", "-selection", "clipboard", "-t", "image/png", "-i",
                            str(path)], env=xserver.env, check=True)
            wait_committed(lambda: database.count() > before)
            results.append(time.monotonic() - start)
        report(f"{width}x{height} PNG, copy -> committed", results)


def window_shown(xserver):
    result = xserver.run(["xdotool", "search", "--onlyvisible", "--class", "snipwell"],
                         check=False)
    return bool(result.stdout.split())


def hotkey_delay(xserver):
    """Hides the shown history window with the hotkey, then times the hotkey that shows it."""
    xserver.run(["xdotool", "key", "super+shift+v"])
    wait_for(lambda: not window_shown(xserver), what="the window to hide")
    start = time.monotonic()
    xserver.run(["xdotool", "key", "super+shift+v"])
    wait_for(lambda: window_shown(xserver), interval=0.001, what="the window to show")
    return time.monotonic() - start


def ui_delay(xserver, database, folder, rounds):
    rest = [hotkey_delay(xserver) for _ in range(rounds)]
    report("hotkey -> window shown, at rest", rest)
    pictures = [folder / f"busy-{index}.png" for index in range(rounds)]
    for index, path in enumerate(pictures):
        path.write_bytes(png(3840, 2160, 1000 + index))
    busy = []
    for path in pictures:
        before = database.count()
        subprocess.run(["xclip", "-selection", "clipboard", "-t", "image/png", "-i", str(path)],
                       env=xserver.env, check=True)
        busy.append(hotkey_delay(xserver))
        wait_committed(lambda: database.count() > before)
    report("hotkey -> window shown, right after a 4K copy", busy)


def switches(pid):
    """Context switches so far of each thread of the process, by thread id."""
    counts = {}
    for status in Path(f"/proc/{pid}/task").glob("*/status"):
        total = 0
        try:
            for line in status.read_text().splitlines():
                if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                    total += int(line.split()[1])
        except OSError:
            continue
        counts[status.parent.name] = total
    return counts


def idle_wakeups(pid, seconds, state):
    """Wakeups of the threads alive throughout, plus all of those of threads started meanwhile."""
    time.sleep(2)
    before = switches(pid)
    time.sleep(seconds)
    after = switches(pid)
    woken = sum(count - before.get(thread, 0) for thread, count in after.items())
    print(f"idle wakeups of the whole process, {state}: {woken / seconds:.2f} per second "
          f"over {seconds} s")


def bursts(xserver, database):
    for gap in (0.010, 0.025, 0.050):
        texts = [f"burst {gap} {index} {time.time_ns()}" for index in range(40)]
        start = time.monotonic()
        for index, text in enumerate(texts):
            delay = start + index * gap - time.monotonic()
            if delay > 0:
                time.sleep(delay)
            Clipboard(xserver).copy(text)
        spent = time.monotonic() - start
        time.sleep(3)
        recorded = sum(database.has_content(text) for text in texts)
        print(f"40 copies {gap * 1000:.0f} ms apart (xclip took {spent:.2f} s for them): "
              f"{recorded} recorded")


def main():
    copies = int(sys.argv[1]) if len(sys.argv) > 1 else 50
    idle_seconds = int(sys.argv[2]) if len(sys.argv) > 2 else 60
    xserver = XServer()
    try:
        with tempfile.TemporaryDirectory(prefix="snipwell-capture-bench-") as name:
            folder = Path(name)
            app = Snipwell(xserver, folder)
            app.start().wait_ready()
            app.wait_monitoring()
            database = Database(app.database)
            # On screen, the search field's cursor blinks; idle is the strip hidden.
            idle_wakeups(app.process.pid, idle_seconds, "history window shown")
            xserver.run(["xdotool", "key", "super+shift+v"])
            wait_for(lambda: not window_shown(xserver), what="the window to hide")
            idle_wakeups(app.process.pid, idle_seconds, "history window hidden")
            xserver.run(["xdotool", "key", "super+shift+v"])
            wait_for(lambda: window_shown(xserver), what="the window to show again")
            copy_latencies(xserver, database, copies, folder)
            ui_delay(xserver, database, folder, min(copies, 20))
            bursts(xserver, database)
            app.stop()
    finally:
        xserver.stop()


if __name__ == "__main__":
    main()
