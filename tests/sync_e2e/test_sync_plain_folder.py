# SPDX-License-Identifier: GPL-3.0-or-later
"""Two programs that sync through one plain folder (no sync engine between them): copies,
images, pins, deletes and clear-alls travel both ways; a second device with another passphrase
takes in nothing and says why; a reader killed while records arrive loses and doubles nothing."""

import os
import signal
import sqlite3
import sys
import tempfile
import unittest
from pathlib import Path

from syncpair import Pair, row, wait_row

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "e2e"))

from desktop import Desktop  # noqa: E402
from harness import solid_png, wait_for  # noqa: E402


class PlainFolderSync(unittest.TestCase):
    def setUp(self):
        self.folder = Path(tempfile.mkdtemp(prefix="snipwell-sync-folder-"))

    def copy(self, session, text):
        session.clipboard.copy(text)
        session.app.wait_for_rows(f"SELECT id FROM clipboard_items WHERE content = '{text}'")

    def test_copies_images_pins_deletes_and_clear_all_travel_both_ways(self):
        with Pair(self.folder, self.folder) as pair:
            self.assertEqual([result.returncode for result in pair.set_up()], [0, 0])
            pair.start()
            a, b = pair.a, pair.b

            self.copy(a, "hello from A")
            wait_row(b.app, "hello from A")
            image = solid_png(40, 30, (200, 30, 90))
            a.clipboard.copy(image, target="image/png")
            shown = b.app.wait_for_rows("SELECT content FROM clipboard_items WHERE "
                                        "content_type = 'image'", timeout=20)
            at_a = a.app.query("SELECT content FROM clipboard_items WHERE content_type = 'image'")
            self.assertEqual(Path(shown[0]["content"]).read_bytes(),
                             Path(at_a[0]["content"]).read_bytes())

            # B pins A's text: the third card, after B's own text and the image.
            self.copy(b, "from B")
            wait_row(a.app, "from B")
            desktop = Desktop(b)
            desktop.activate(desktop.history_window())
            desktop.key("Left", "Left", "Left", "Right", "Right", "ctrl+p")
            wait_row(b.app, "hello from A", lambda found: found and found["pinned"] == 1,
                     "the pin on B")
            wait_row(a.app, "hello from A", lambda found: found and found["pinned"] == 1,
                     "the pin on A")

            # A deletes B's text, its newest card: it goes on B too.
            desktop_a = Desktop(a)
            desktop_a.activate(desktop_a.history_window())
            desktop_a.key("Left", "Left", "Left", "Delete")
            wait_row(a.app, "from B", lambda found: found is None, "the delete on A")
            wait_row(b.app, "from B", lambda found: found is None, "the delete on B")

            # B clears all but the pinned entry; A keeps only it too.
            desktop.choose_and_answer_alert("清空所有历史", "shift+Tab", "shift+Tab", "space")
            for side in (a, b):
                wait_for(lambda: [r["pinned"] for r in side.app.query(
                    "SELECT pinned FROM clipboard_items WHERE content NOT LIKE "
                    "'snipwell-e2e-sentinel-%'")] == [1], what="only the pinned entry left")
            # Nothing is read twice: every entry is one row with the count of its copies.
            self.assertEqual(row(a.app, "hello from A")["copy_count"], 1)
            status = b.app.command("--sync-status")
            self.assertIn("状态：同步已开启。", status.stdout)
            self.assertRegex(status.stdout, r"设备：\S+（[0-9a-f]{32}），最后记录：\d{4}-")

    def test_the_same_text_copied_on_both_at_once_is_one_entry_on_each(self):
        with Pair(self.folder, self.folder) as pair:
            pair.set_up()
            pair.start()
            for side in (pair.a, pair.b):
                side.clipboard.copy("copied on both")
            for side in (pair.a, pair.b):
                wait_row(side.app, "copied on both",
                         lambda found: found and found["copy_count"] == 2,
                         "both copies counted in one entry")
                self.assertEqual(len(side.app.query(
                    "SELECT id FROM clipboard_items WHERE content = 'copied on both'")), 1)

    def test_another_passphrase_is_refused_and_nothing_is_taken_in(self):
        with Pair(self.folder, self.folder, passphrase_b="a different one") as pair:
            result_a, result_b = pair.set_up()
            self.assertEqual(result_a.returncode, 0)
            self.assertEqual(result_b.returncode, 1)
            self.assertIn("同步密码与该文件夹设立时的密码不同。", result_b.stderr)
            pair.start()
            self.copy(pair.a, "secret of A")
            pair.b.app.wait_for_line("The sync is off")
            status = pair.b.app.command("--sync-status")
            self.assertIn("未同步", status.stdout)
            self.assertIsNone(row(pair.b.app, "secret of A"))
            # Nothing in the folder gives the text away.
            for path in self.folder.rglob("*"):
                if path.is_file():
                    self.assertNotIn(b"secret of A", path.read_bytes(), path)

    def test_a_reader_killed_while_records_arrive_loses_and_doubles_nothing(self):
        with Pair(self.folder, self.folder) as pair:
            pair.set_up()
            pair.start()
            a, b = pair.a, pair.b
            texts = [f"burst copy {n}" for n in range(30)]
            for number, text in enumerate(texts):
                self.copy(a, text)
                if number == 10:
                    wait_row(b.app, texts[5])
                    b.app.process.send_signal(signal.SIGKILL)
                    b.app.process.wait()
            b.app.start()
            wait_row(b.app, texts[-1])
            rows = b.app.query("SELECT content, copy_count FROM clipboard_items WHERE content "
                               "LIKE 'burst copy %'")
            self.assertEqual(sorted(r["content"] for r in rows), sorted(texts))
            self.assertEqual({r["copy_count"] for r in rows}, {1})


if __name__ == "__main__":
    unittest.main()
