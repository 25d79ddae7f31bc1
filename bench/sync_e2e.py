#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The sync through two real Syncthing instances on loopback, end to end: for each of COPIES
copies on A (default 20), the time until its record's segment stands whole in B's side of the
folder (Syncthing's own delivery) and until B's history has the row; then B's wakeups per
second at rest with the sync on over IDLE_SECONDS (default 30), and the resident memory of a
program with the sync on beside one with it off, after the same copies.

    python3 bench/sync_e2e.py [COPIES] [IDLE_SECONDS]
"""

import statistics
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "tests" / "sync_e2e"))
sys.path.insert(0, str(ROOT / "tests" / "e2e"))

import syncthing  # noqa: E402
from desktop import Desktop  # noqa: E402
from harness import Session, wait_for  # noqa: E402
from syncpair import Pair  # noqa: E402


def resident_kib(pid):
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1])
    return 0


def switches(pid):
    """Context switches so far of each thread of the process, by thread id."""
    counts = {}
    for status in Path(f"/proc/{pid}/task").glob("*/status"):
        try:
            counts[status.parent.name] = sum(
                int(line.split()[1]) for line in status.read_text().splitlines()
                if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")))
        except OSError:
            continue
    return counts


def segment_sizes(folder, device):
    return {path.name: path.stat().st_size for path in (folder / device).glob("*.seg")}


def has_row(app, text):
    return bool(app.query(f"SELECT id FROM clipboard_items WHERE content = '{text}'"))


def main():
    copies = int(sys.argv[1]) if len(sys.argv) > 1 else 20
    idle_seconds = int(sys.argv[2]) if len(sys.argv) > 2 else 30
    if not syncthing.available():
        print("Syncthing is not installed (Debian's syncthing); nothing measured")
        return
    home = Path(tempfile.mkdtemp(prefix="snipwell-sync-bench-"))
    with syncthing.SyncthingPair(home) as engines, \
            Pair(engines.a.folder, engines.b.folder) as pair, Session() as plain:
        pair.set_up_a()
        wait_for(lambda: (engines.b.folder / "snipwell.kdf").exists(), timeout=60,
                 what="snipwell.kdf on B's side")
        pair.set_up_b()
        pair.start()
        plain.app.start().wait_ready()
        a, b = pair.a, pair.b
        device = next(path.name for path in engines.a.folder.iterdir()
                      if path.is_dir() and len(path.name) == 32)
        delivered, shown = [], []
        for serial in range(copies):
            text = f"bench copy {serial} {time.time_ns()}"
            a.clipboard.copy(text)
            plain.clipboard.copy(text)
            wait_for(lambda: has_row(a.app, text), timeout=30, what="the copy on A")
            started = time.monotonic()
            target = segment_sizes(engines.a.folder, device)
            delivered_at = None
            while True:
                now = time.monotonic()
                if delivered_at is None and segment_sizes(engines.b.folder, device) == target:
                    delivered_at = now
                if has_row(b.app, text):
                    shown.append(now - started)
                    delivered.append((delivered_at or now) - started)
                    break
                if now - started > 60:
                    raise AssertionError(f"copy {serial} did not reach B")
                time.sleep(0.005)
        print(f"A copy -> segment whole on B's side (Syncthing's delivery), median of {copies}: "
              f"{statistics.median(delivered):.3f} s")
        print(f"A copy -> row in B's history, median of {copies}: "
              f"{statistics.median(shown):.3f} s (max {max(shown):.3f} s)")
        print("B's row after Syncthing's delivery, median: "
              f"{statistics.median(s - d for s, d in zip(shown, delivered)):.3f} s")
        # The strips hidden: a shown search field's cursor blinks.
        for session in (b, plain):
            desktop = Desktop(session)
            if desktop.history_visible():
                desktop.activate(desktop.history_window())
                desktop.key("Escape")
                desktop.wait_history_visible(False)
        time.sleep(3)
        before = {name: switches(app.process.pid) for name, app in (("on", b.app),
                                                                    ("off", plain.app))}
        time.sleep(idle_seconds)
        for name, app in (("on", b.app), ("off", plain.app)):
            after = switches(app.process.pid)
            woken = sum(count - before[name].get(thread, 0) for thread, count in after.items())
            print(f"wakeups at rest with the sync {name}: {woken / idle_seconds:.2f} per second "
                  f"over {idle_seconds} s")
        on, off = resident_kib(a.app.process.pid), resident_kib(plain.app.process.pid)
        print(f"resident memory after {copies} copies: sync on {on / 1024:.1f} MiB, "
              f"off {off / 1024:.1f} MiB ({(on - off) / 1024:+.1f} MiB)")


if __name__ == "__main__":
    main()
