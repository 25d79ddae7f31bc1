#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Peak memory of the real build/snipwell for one large text copy, under a private Xvfb +
openbox: xclip copies a text of MEGABYTES (default 200) MB, as another application would, and
the program's peak resident size (VmHWM in /proc/PID/status) is read once the entry is
committed.

    cmake --build build && python3 bench/capture_memory.py [MEGABYTES ...]

Prints, for each size: the resident size at rest before the copy and its peak until then (the
idle peak), the peak after the copy, the peak per MB copied and its growth over the idle peak
per MB copied. Each size runs in a fresh program, so that one peak does not hide
the next."""

import hashlib
import sqlite3
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "tests" / "e2e"))
from harness import Snipwell, XServer  # noqa: E402

MB = 1000 * 1000


def text_of(megabytes):
    """Lines of words, numbered, so that the text is new at every run."""
    line = b"the quick brown fox jumps over the lazy dog, 0123456789 " * 2 + b"\n"
    body = line * (megabytes * MB // len(line) + 1)
    header = f"large text {time.time_ns()}\n".encode()
    return (header + body)[:megabytes * MB]


def kilobytes(pid, field):
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith(field + ":"):
            return int(line.split()[1])
    raise AssertionError(f"no {field} for {pid}")


def committed(database, digest):
    try:
        connection = sqlite3.connect(f"file:{database}?mode=ro", uri=True, timeout=0.1)
        try:
            return connection.execute("SELECT 1 FROM clipboard_items WHERE content_hash = ?",
                                      (digest,)).fetchone() is not None
        finally:
            connection.close()
    except sqlite3.Error:
        return False


def measure(xserver, folder, megabytes):
    app = Snipwell(xserver, folder / f"home-{megabytes}")
    app.start(args=["--background"]).wait_monitoring()
    text = text_of(megabytes)
    path = folder / f"text-{megabytes}"
    path.write_bytes(text)
    digest = hashlib.sha256(text).hexdigest()
    del text
    pid = app.process.pid
    rest = kilobytes(pid, "VmRSS")
    idle_peak = kilobytes(pid, "VmHWM")
    start = time.monotonic()
    subprocess.run(["xclip", "-selection", "clipboard", "-t", "UTF8_STRING", "-i", str(path)],
                   env=xserver.env, check=True)
    deadline = start + 300
    while not committed(app.database, digest):
        if time.monotonic() > deadline or not app.is_running():
            print("\n".join(app.output()[-5:]))
            raise AssertionError(f"the {megabytes} MB text was not recorded")
        time.sleep(0.05)
    seconds = time.monotonic() - start
    peak = kilobytes(pid, "VmHWM")
    app.stop()
    print(f"{megabytes} MB text: at rest {rest / 1000:.0f} MB (idle peak {idle_peak / 1000:.0f} "
          f"MB), peak {peak / 1000:.0f} MB; {peak / 1000 / megabytes:.2f} MB of peak per MB "
          f"copied, {(peak - idle_peak) / 1000 / megabytes:.2f} over the idle peak "
          f"(copy -> committed {seconds:.1f} s)")


def main():
    sizes = [int(value) for value in sys.argv[1:]] or [200]
    xserver = XServer()
    try:
        with tempfile.TemporaryDirectory(prefix="snipwell-memory-bench-") as name:
            for megabytes in sizes:
                measure(xserver, Path(name), megabytes)
    finally:
        xserver.stop()


if __name__ == "__main__":
    main()
