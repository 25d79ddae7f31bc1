# SPDX-License-Identifier: GPL-3.0-or-later
"""Single entries in the real program: Delete on the selected card removes exactly that entry and
its picture files; an entry pinned with Ctrl+P outlives the count and age limits."""

import subprocess
import sys
import unittest
from pathlib import Path

from harness import Session, wait_for

sys.path.insert(0, str(Path(__file__).parent))
from test_capture_files_images import png_bytes  # noqa: E402


class SingleEntries(unittest.TestCase):
    def wait_active(self, s):
        return s.app.wait_keyboard()

    def wait_gone(self, s, condition):
        def gone():
            try:
                return not s.app.query(f"SELECT id FROM clipboard_items WHERE {condition}")
            except subprocess.CalledProcessError:
                return False  # the program was writing just then
        wait_for(gone, what=f"no entry with {condition}")

    def test_delete_removes_exactly_the_selected_entry_and_its_files(self):
        with Session() as s:
            s.app.start().wait_ready()
            s.clipboard.copy("older text")
            s.app.wait_for_rows("SELECT id FROM clipboard_items WHERE content = 'older text'")
            s.clipboard.copy(png_bytes(64, 48), target="image/png")
            image = s.app.wait_for_rows(
                "SELECT id, content, thumbnail_path FROM clipboard_items "
                "WHERE content_type = 'image'")[0]
            s.clipboard.copy("newest text")
            s.app.wait_for_rows("SELECT id FROM clipboard_items WHERE content = 'newest text'")
            picture, thumbnail = Path(image["content"]), Path(image["thumbnail_path"])
            self.assertTrue(picture.exists() and thumbnail.exists())

            # The strip lists the newest first and selects the second: the picture.
            self.wait_active(s)
            s.x.run(["xdotool", "key", "Delete"])
            self.wait_gone(s, f"id = {image['id']}")
            self.assertEqual([row["content"] for row in s.app.entries("content")],
                             ["older text", "newest text"])
            wait_for(lambda: not picture.exists() and not thumbnail.exists(),
                     what="the picture files to go")
            self.assertTrue(s.app.window_ids(), "the strip stays open")

            # The selection moved on to the older text, which the next Delete takes.
            s.x.run(["xdotool", "key", "Delete"])
            self.wait_gone(s, "content = 'older text'")
            self.assertEqual([row["content"] for row in s.app.entries("content")],
                             ["newest text"])

    def test_a_delete_and_a_copy_back_under_another_programs_lock_are_made_when_it_goes(self):
        with Session() as s:
            s.app.start().wait_ready()
            for text in ("oldest", "deleted under the lock", "copied back under the lock"):
                s.clipboard.copy(text)
                s.app.wait_for_rows(f"SELECT id FROM clipboard_items WHERE content = '{text}'")
            self.wait_active(s)
            holder = s.hold_database_lock(4)
            # The strip selects the second newest; Delete takes it and the selection moves to
            # the oldest, so the newest is picked with Up and Return.
            s.x.run(["xdotool", "key", "Delete", "Up", "Return"])
            wait_for(lambda: not s.app.window_ids(), what="the strip to hide after the pick")
            self.assertIsNone(holder.poll(), "the lock was held meanwhile")
            holder.wait(timeout=30)
            self.wait_gone(s, "content = 'deleted under the lock'")
            s.app.wait_for_rows("SELECT id FROM clipboard_items WHERE content = "
                                "'copied back under the lock' AND copy_count = 2")
            self.assertFalse([line for line in s.app.output() if "ERROR" in line])

    def test_a_pinned_entry_outlives_the_count_and_age_limits(self):
        with Session() as s:
            s.app.start().wait_ready()
            for text in ("keep me", "newer"):
                s.clipboard.copy(text)
                s.app.wait_for_rows(f"SELECT id FROM clipboard_items WHERE content = '{text}'")
            # The strip selects the second newest: "keep me".
            self.wait_active(s)
            s.x.run(["xdotool", "key", "ctrl+p"])
            s.app.wait_for_rows("SELECT id FROM clipboard_items WHERE content = 'keep me' "
                                "AND pinned = 1")
            s.app.stop()

            # Ten days old, under a limit of one entry and one day.
            subprocess.run(["sqlite3", str(s.app.database),
                            "UPDATE clipboard_items SET last_copied_at = last_copied_at - 864000"],
                           check=True, timeout=15)
            s.app.settings_file.write_text(
                s.app.settings_file.read_text() + "maxItemCount=1\nmaxRetentionDays=1\n"
                if s.app.settings_file.exists() else
                "[General]\nmaxItemCount=1\nmaxRetentionDays=1\n")
            s.app.start(args=["--background"])
            s.app.wait_monitoring()
            s.clipboard.copy("fresh")
            s.app.wait_for_rows("SELECT id FROM clipboard_items WHERE content = 'fresh'")
            self.assertEqual([row["content"] for row in s.app.entries("content")],
                             ["keep me", "fresh"])


if __name__ == "__main__":
    unittest.main()
