# SPDX-License-Identifier: GPL-3.0-or-later
"""The history is private and touches nothing outside its folders, end to end with the real
program: modes under umask 022, planted links and rows, a name with a line feed, a database
that is not a database, the leftovers of a crash, the mark of a clean quit, and the check of the
whole file at idle that finds what rotted after it."""

import os
import sqlite3
import stat
import subprocess
import time
import unittest
from pathlib import Path
from urllib.parse import quote, unquote

from harness import Session, solid_png, wait_for


def png(width=4, height=3):
    return solid_png(width, height, (10, 120, 200))


def mode(path):
    return stat.S_IMODE(os.lstat(path).st_mode)


def rot_index_keeping_time(database, index):
    """Overwrites the first page of the index with bytes no page starts with, and gives the
    file back its time of change, as a disk's bit rot after a clean quit would."""
    with sqlite3.connect(f"file:{database}?immutable=1", uri=True) as reading:
        page = reading.execute("SELECT rootpage FROM sqlite_master WHERE name = ?",
                               (index,)).fetchone()[0]
        size = reading.execute("PRAGMA page_size").fetchone()[0]
    before = os.stat(database)
    with open(database, "r+b") as file:
        file.seek((page - 1) * size)
        file.write(b"\xff" * size)
    os.utime(database, ns=(before.st_atime_ns, before.st_mtime_ns))


class PrivateHistory(unittest.TestCase):
    def setUp(self):
        self.previous_mask = os.umask(0o022)

    def tearDown(self):
        os.umask(self.previous_mask)

    def test_folders_and_files_are_owner_only_and_an_older_versions_are_tightened(self):
        with Session() as s:
            # An older version's history, readable by every local user.
            images = s.app.data_dir / "images"
            images.mkdir(parents=True)
            (images / "old.png").write_bytes(png())
            for path, old_mode in ((s.app.data_dir, 0o755), (images, 0o755),
                                   (images / "old.png", 0o644)):
                os.chmod(path, old_mode)
            s.app.start().wait_ready()
            s.app.wait_monitoring()
            s.clipboard.copy(png(), "image/png")
            row = s.app.wait_for_rows(
                "SELECT content, thumbnail_path FROM clipboard_items WHERE content_type = 'image'")
            # The window shown at the start counts its showings in the settings file.
            wait_for(s.app.settings_file.exists, what="the settings file")
            folders = [s.app.data_dir, images, s.app.data_dir / "thumbnails",
                       s.app.settings_file.parent]
            files = [s.app.database, Path(row[0]["content"]), Path(row[0]["thumbnail_path"]),
                     images / "old.png", s.app.data_dir / "snipwell.lock", s.app.settings_file]
            for folder in folders:
                wait_for(folder.exists, what=f"{folder}")
                self.assertEqual(oct(mode(folder)), oct(0o700), folder)
            for file in files:
                self.assertEqual(oct(mode(file)), oct(0o600), file)
            for companion in ("-journal", "-wal", "-shm"):
                path = Path(str(s.app.database) + companion)
                if path.exists():
                    self.assertEqual(oct(mode(path)), oct(0o600), path)

    def test_planted_links_are_not_followed(self):
        with Session() as s:
            outside = Path(s.home) / "outside"
            outside.mkdir()
            target = outside / "important.doc"
            target.write_text("the user's own words")
            os.chmod(target, 0o644)
            picture = png(5, 5)
            s.app.start().wait_monitoring()
            s.clipboard.copy(picture, "image/png")
            stored = s.app.wait_for_rows(
                "SELECT content FROM clipboard_items WHERE content_type = 'image'")[0]["content"]
            # A link planted at the picture's name; the same picture copied again writes there.
            os.unlink(stored)
            os.symlink(target, stored)
            s.clipboard.copy(png(7, 7), "image/png")
            s.app.wait_for_rows("SELECT id FROM clipboard_items WHERE preview = 'Image 7\u00d77'")
            s.clipboard.copy(picture, "image/png")
            s.app.wait_for_line("Replacing the symbolic link " + stored)
            wait_for(lambda: not os.path.islink(stored), what="the link to be replaced")
            self.assertEqual(Path(stored).read_bytes()[:8], b"\x89PNG\r\n\x1a\n")
            self.assertEqual(target.read_text(), "the user's own words")
            self.assertEqual(oct(mode(target)), oct(0o644))

            # An images folder that is a link to another folder is not written into.
            images = Path(stored).parent
            s.app.stop()
            for path in images.iterdir():
                path.unlink()
            images.rmdir()
            images.symlink_to(outside, target_is_directory=True)
            s.app.start().wait_monitoring()
            s.clipboard.copy(png(8, 8), "image/png")
            s.app.wait_for_line(f"Cannot create {images}: it is a symbolic link")
            self.assertEqual(sorted(p.name for p in outside.iterdir()), ["important.doc"])
            self.assertEqual(oct(mode(outside)), oct(0o755))

    def test_a_planted_row_does_not_make_a_cleanup_delete_a_file_outside(self):
        with Session() as s:
            important = Path(s.home) / "important.doc"
            important.write_text("the user's own words")
            s.app.start().wait_monitoring()
            s.app.stop()
            sql = ("INSERT INTO clipboard_items (content, content_hash, preview, content_type, "
                   f"thumbnail_path, first_copied_at, last_copied_at) VALUES ('{important}', "
                   f"'planted', 'Image', 'image', '{important}', 0, 0)")
            subprocess.run(["sqlite3", str(s.app.database), sql], check=True)
            s.app.settings_file.parent.mkdir(parents=True, exist_ok=True)
            s.app.settings_file.write_text("[General]\nmaxItemCount=1\n")
            s.app.start().wait_monitoring()
            s.app.wait_for_line(f"Not deleting {important}: it is outside the image folders")
            self.assertFalse(s.app.query("SELECT id FROM clipboard_items WHERE "
                                         "content_hash = 'planted'"))
            self.assertEqual(important.read_text(), "the user's own words")

    def test_a_file_name_with_a_line_feed_is_copied_back_exactly(self):
        with Session() as s:
            folder = Path(s.home) / "files"
            secret = folder / "secret.txt"
            evil = f"{folder}/evil\n{secret}"
            two_lines = folder / "two\nlines.txt"
            os.makedirs(os.path.dirname(evil))
            folder.joinpath("secret.txt").write_text("not the copied file")
            Path(evil).write_text("the copied file")
            two_lines.write_text("two lines")
            s.app.start().wait_ready()
            for name in (evil, str(two_lines)):
                s.clipboard.copy("file://" + quote(name) + "\r\n", target="text/uri-list")
                s.app.wait_for_rows("SELECT id FROM clipboard_items WHERE content_type = 'file' "
                                    f"AND hex(content) = '{(name + chr(0)).encode().hex().upper()}'")
            # Newest first: the second name's card, then the first's.
            for name, card in ((str(two_lines), "ctrl+1"), (evil, "ctrl+2")):
                if not s.app.window_ids():
                    s.x.run(["xdotool", "key", "super+shift+v"])
                wait_for(lambda: s.x.run(["xdotool", "getactivewindow"], check=False)
                         .stdout.strip() in s.app.window_ids(),
                         what="the history window to take the keyboard")
                s.x.run(["xdotool", "key", card])
                wait_for(lambda: not s.app.window_ids(), what="the history window to hide")
                offered = wait_for(lambda: s.clipboard.paste("text/uri-list"),
                                   what="the copied-back file list")
                lines = [line for line in offered.decode().split("\r\n") if line]
                self.assertEqual([unquote(line[len("file://"):]) for line in lines], [name])

    def test_a_database_that_is_not_a_database_is_moved_aside_and_recording_goes_on(self):
        with Session() as s:
            s.app.data_dir.mkdir(parents=True)
            garbage = os.urandom(20000)
            s.app.database.write_bytes(garbage)
            s.app.start().wait_monitoring()
            line = s.app.wait_for_line("The database is damaged (file is not a database)")
            aside = line.split("moved it to ")[1].split(" and started")[0]
            self.assertRegex(aside, r"/snipwell\.sqlite3\.corrupt-\d{8}-\d{6}$")
            self.assertEqual(Path(aside).read_bytes(), garbage)
            for text in ("first copy after the move", "second copy after the move"):
                s.clipboard.copy(text)
                s.app.wait_for_rows(f"SELECT id FROM clipboard_items WHERE content = '{text}'")
            self.assertEqual(len([l for l in s.app.output() if "damaged" in l]), 1)

    def test_a_clean_quit_marks_the_history_closed_and_a_kill_leaves_no_mark(self):
        with Session() as s:
            mark = Path(str(s.app.database) + "-closed")
            s.app.start().wait_monitoring()
            s.clipboard.copy("kept across the quit")
            s.app.wait_for_rows("SELECT id FROM clipboard_items")
            self.assertFalse(mark.exists())
            s.app.stop()
            # Trusted at the next start: the mark names the file as it is, with no log beside it.
            self.assertEqual(mode(mark), 0o600)
            now = os.stat(s.app.database)
            self.assertEqual(mark.read_text(), f"{now.st_dev} {now.st_ino} {now.st_size} "
                             f"{now.st_mtime_ns // 10**9}.{now.st_mtime_ns % 10**9}\n")
            self.assertFalse(Path(str(s.app.database) + "-wal").exists())
            s.app.start().wait_monitoring()
            self.assertFalse(mark.exists(), "the start takes the mark away")
            s.clipboard.copy("copied before the kill")
            s.app.wait_for_rows("SELECT id FROM clipboard_items WHERE content = "
                                "'copied before the kill'")
            s.app.process.kill()
            s.app.process.wait()
            self.assertFalse(mark.exists())
            s.app.start().wait_monitoring()
            self.assertEqual(len(s.app.entries()), 2)
            self.assertFalse([l for l in s.app.output() if "damaged" in l])

    def test_rot_after_a_clean_quit_is_found_by_the_check_at_idle_and_the_file_moved_aside(self):
        with Session() as s:
            s.app.start().wait_monitoring()
            s.app.stop()
            with sqlite3.connect(s.app.database) as history:
                history.execute(
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)"
                    " INSERT INTO clipboard_items (content, content_hash, preview, "
                    "first_copied_at, last_copied_at) SELECT 'older entry ' || i, i, '', i, i "
                    "FROM n")
            history.close()
            # This start reads every page of the changed file; its clean quit marks it.
            s.app.start().wait_monitoring()
            s.app.stop()
            rot_index_keeping_time(s.app.database, "idx_last_copied_at")
            rotted = s.app.database.read_bytes()

            s.app.start(extra_env={"SNIPWELL_IDLE_CHECK_SECONDS": "0"})
            line = s.app.wait_for_line("The whole-file check at idle found the database damaged")
            aside = line.split("moved it to ")[1].split(" and started")[0]
            self.assertRegex(aside, r"/snipwell\.sqlite3\.corrupt-\d{8}-\d{6}$")
            self.assertEqual(Path(aside).read_bytes(), rotted)
            self.assertFalse([l for l in s.app.output() if "The database is damaged" in l],
                             "the start trusted the clean quit")
            s.app.wait_monitoring()
            s.clipboard.copy("copied into the new file")
            s.app.wait_for_rows("SELECT id FROM clipboard_items WHERE content = "
                                "'copied into the new file'")
            self.assertFalse(s.app.query("SELECT id FROM clipboard_items WHERE content LIKE "
                                         "'older entry %'"))

    def test_leftover_pictures_older_than_a_minute_are_removed_at_the_start(self):
        with Session() as s:
            s.app.start().wait_monitoring()
            s.clipboard.copy(png(), "image/png")
            row = s.app.wait_for_rows("SELECT content, thumbnail_path FROM clipboard_items "
                                      "WHERE content_type = 'image'")[0]
            s.app.stop()
            images = s.app.data_dir / "images"
            two_minutes_ago = time.time() - 120
            for name in ("orphan.png", ".orphan.png.Xy12Ab"):
                (images / name).write_bytes(png())
                os.utime(images / name, (two_minutes_ago, two_minutes_ago))
            (images / "young.png").write_bytes(png())
            s.app.start().wait_monitoring()
            s.app.wait_for_line("Removed 2 leftover image files")
            self.assertEqual(sorted(p.name for p in images.iterdir()),
                             sorted([Path(row["content"]).name, "young.png"]))
            self.assertTrue(Path(row["thumbnail_path"]).exists())

    def test_the_user_is_told_once_when_pictures_cannot_be_saved_and_again_when_they_can(self):
        with Session(tray=True) as s:
            s.app.start().wait_monitoring()
            images = s.app.data_dir / "images"
            images.rmdir()
            images.write_text("a file where the images folder belongs")
            for size in (3, 4):
                s.clipboard.copy(png(size, size), "image/png")
                s.app.wait_for_line(f"Cannot create {images}: it is not a folder")
                s.app.wait_monitoring()
            told = [line for line in s.app.output() if "Copies are not being saved" in line]
            self.assertEqual(told, ["[ClipboardStore] ERROR: Copies are not being saved: "
                                    "it is not a folder"])
            # A folder that went missing is made again, and saving works.
            images.unlink()
            s.clipboard.copy(png(5, 5), "image/png")
            s.app.wait_for_line("Copies are being saved again")
            s.app.wait_for_rows("SELECT id FROM clipboard_items WHERE preview = 'Image 5\u00d75'")
            self.assertEqual(oct(mode(images)), oct(0o700))


if __name__ == "__main__":
    unittest.main()
