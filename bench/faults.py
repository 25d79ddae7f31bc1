#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Fault runs against the real program, printing figures rather than passing or failing:

  kill storm  kill -9 at random moments while texts and pictures are copied; after each kill the
              database's integrity, the copies lost (confirmed stored before the kill, gone
              after) and the entries at risk (picture files no row names, rows whose files are
              missing) are counted; a restart with the leftovers aged past a minute shows what
              the start-up sweep removes.
  disk full   the data home on a small tmpfs (needs root): pictures are copied until the disk is
              full, then space is freed; counts the copies lost, the log lines per cause and the
              reasons logged.
  busy        the sqlite3 shell holds the write lock for 10 s while texts are copied a second
              apart; counts the copies stored afterwards, in order or not, and how long the
              last one waited.

  python3 bench/faults.py [KILLS]      (SNIPWELL_BUILD_DIR names the build, default build/)
"""

import os
import random
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests" / "e2e"))
from harness import Session, wait_for  # noqa: E402
from test_private_history import png  # noqa: E402

# The same kill moments at every run, so that runs compare.
moments = random.Random(12)


def noisy_png(width, height):
    """A picture of random pixels: it does not compress, so it takes its full size on disk."""
    import struct
    import zlib

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    rows = b"".join(b"\x00" + os.urandom(width * 3) for _ in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows))
            + chunk(b"IEND", b""))


def picture_names(app):
    names = set()
    for folder in ("images", "thumbnails"):
        path = app.data_dir / folder
        if path.is_dir():
            names |= {f"{folder}/{p.name}" for p in path.iterdir()}
    return names


def named_files(app):
    rows = app.query("SELECT content, thumbnail_path FROM clipboard_items "
                     "WHERE content_type = 'image'")
    names = set()
    for row in rows:
        for key, folder in (("content", "images"), ("thumbnail_path", "thumbnails")):
            if row[key]:
                names.add(f"{folder}/{Path(row[key]).name}")
    return names


def kill_storm(kills):
    survived = lost = orphans_seen = missing_files = 0
    confirmed = []
    with Session() as s:
        for kill in range(kills):
            s.app.start().wait_monitoring()
            for index in range(moments.randint(1, 6)):
                if moments.random() < 0.5:
                    s.clipboard.copy(png(20 + kill, 10 + index), "image/png")
                else:
                    s.clipboard.copy(f"storm {kill}.{index}")
                time.sleep(moments.uniform(0, 0.3))
            confirmed += [row["content"] for row in s.app.query(
                "SELECT content FROM clipboard_items WHERE content LIKE 'storm %'")]
            s.app.process.kill()
            s.app.process.wait()
            check = subprocess.run(["sqlite3", str(s.app.database), "PRAGMA integrity_check"],
                                   capture_output=True, text=True).stdout.strip()
            stored = {row["content"] for row in s.app.query("SELECT content FROM clipboard_items")}
            lost += len([c for c in set(confirmed) if c not in stored])
            files, named = picture_names(s.app), named_files(s.app)
            orphans_seen += len(files - named)
            missing_files += len(named - files)
            survived += check == "ok"
        # The leftovers age past a minute; the next start removes them.
        for folder in ("images", "thumbnails"):
            for path in (s.app.data_dir / folder).iterdir():
                os.utime(path, (time.time() - 120, time.time() - 120))
        s.app.start().wait_monitoring()
        left = len(picture_names(s.app) - named_files(s.app))
        s.app.stop()
    print(f"kill storm: {kills} kills, integrity ok after {survived}, copies lost {lost}, "
          f"leftover picture files seen {orphans_seen} (left after the next start: {left}), "
          f"rows whose files were missing {missing_files}")


def disk_full():
    if os.geteuid() != 0:
        print("disk full: skipped (mounting a tmpfs needs root)")
        return
    with Session() as s:
        s.app.data_home.mkdir(parents=True, exist_ok=True)
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=256k", "tmpfs",
                                  str(s.app.data_home)], capture_output=True)
        if mounted.returncode != 0:
            print("disk full: skipped (mount failed: " + mounted.stderr.decode().strip() + ")")
            return
        try:
            s.app.start().wait_monitoring()
            copies, stored = 40, 0
            for index in range(copies):
                s.clipboard.copy(noisy_png(48, 48), "image/png")
                # Longer than a polling interval, so the picture is looked at before the next.
                time.sleep(1.0)
            stored = len(s.app.query("SELECT id FROM clipboard_items WHERE content_type = 'image'"))
            told = [l for l in s.app.output() if "Copies are not being saved" in l]
            reasons = sorted({l.split("error: ")[1] for l in s.app.output() if "  error: " in l})
            # Space is freed: the pictures go by hand, the rows stay.
            for folder in ("images", "thumbnails"):
                for path in (s.app.data_dir / folder).iterdir():
                    path.unlink()
            s.clipboard.copy(png(8, 8), "image/png")
            time.sleep(1.5)
            again = any("saved again" in l for l in s.app.output())
            print(f"disk full: {copies} pictures copied into 256 kB, {stored} stored, "
                  f"{copies - stored} lost to the full disk; told {len(told)} time(s) "
                  f"({told[0].split('saved: ')[1] if told else '-'}); reasons logged {reasons}; "
                  f"told that saving works again: {bool(again)}")
        finally:
            s.app.stop()
            subprocess.run(["umount", "-l", str(s.app.data_home)])


def busy_database(seconds=10, copies=5):
    with Session() as s:
        s.app.start().wait_ready()
        s.app.wait_monitoring()
        holder = s.hold_database_lock(seconds)
        texts = [f"busy copy {index}" for index in range(copies)]
        for text in texts:
            s.clipboard.copy(text)
            time.sleep(1.0)
        holder.wait(timeout=seconds + 30)
        released = time.monotonic()
        quoted = ", ".join(f"'{text}'" for text in texts)

        def stored():
            return [row["content"] for row in s.app.query(
                f"SELECT content FROM clipboard_items WHERE content IN ({quoted}) ORDER BY id")]
        try:
            wait_for(lambda: len(stored()) == copies, timeout=15)
        except AssertionError:
            pass
        found = stored()
        late = (f"all stored {time.monotonic() - released:.1f} s after the lock went"
                if len(found) == copies else "not all stored 15 s after the lock went")
        print(f"busy: {copies} texts copied during a {seconds} s write lock, {len(found)} "
              f"stored, {copies - len(found)} lost, in order: {found == texts[:len(found)]}; "
              + late)


if __name__ == "__main__":
    kill_storm(int(sys.argv[1]) if len(sys.argv) > 1 else 40)
    disk_full()
    busy_database()
