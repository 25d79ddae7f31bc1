# SPDX-License-Identifier: GPL-3.0-or-later
"""The history database removed while the program runs: the next copy notices it, goes into a
new database at the same path, says so in the log, and the strip and the search list the new
history."""

import shutil
import stat
import unittest
from pathlib import Path

from harness import Session, solid_png, wait_for

REMOVED_LINE = ("[ClipboardStore] The history database was removed while the program ran; a new "
                "one is made at {}.")


def mode(path):
    return stat.S_IMODE(path.stat().st_mode)


class DatabaseRemoved(unittest.TestCase):
    def wait_hidden(self, s):
        wait_for(lambda: not s.app.window_ids(), what="the history window to hide")

    def wait_copy_count(self, s, text, count):
        s.app.wait_for_rows(f"SELECT copy_count FROM clipboard_items WHERE content = '{text}'",
                            lambda rows: rows and rows[0]["copy_count"] == count)

    def pick_search_match(self, s, typed, wanted):
        """Shows the strip, types into its search field and picks the first match."""
        s.x.run(["xdotool", "key", "super+shift+v"])
        s.app.wait_keyboard()
        s.x.run(["xdotool", "type", "--delay", "20", typed])
        s.x.run(["xdotool", "key", "Return"])
        self.wait_hidden(s)
        self.assertEqual(wait_for(s.clipboard.paste, what="the clipboard"), wanted)

    def test_copies_after_the_removal_go_to_a_new_database_that_the_strip_and_search_list(self):
        with Session() as s:
            s.app.start(args=("--background",))
            s.app.wait_monitoring()
            for text in ("old one", "old two"):
                s.clipboard.copy(text)
                s.app.wait_for_rows(f"SELECT id FROM clipboard_items WHERE content = '{text}'")
            # The search's connection has read the old history.
            self.pick_search_match(s, "two", b"old two")
            self.wait_copy_count(s, "old two", 2)
            for suffix in ("", "-wal", "-shm"):
                Path(str(s.app.database) + suffix).unlink(missing_ok=True)

            for text in ("new one", "new two"):
                s.clipboard.copy(text)
                s.app.wait_for_rows(f"SELECT id FROM clipboard_items WHERE content = '{text}'")
            s.app.wait_for_line(REMOVED_LINE.format(s.app.database))
            self.assertEqual([row["content"] for row in s.app.entries("content")],
                             ["new one", "new two"])
            self.assertEqual(mode(s.app.database), 0o600)
            self.assertEqual(mode(s.app.data_dir), 0o700)

            # The search lists the new history, and picking its match counts there.
            self.pick_search_match(s, "two", b"new two")
            self.wait_copy_count(s, "new two", 2)

            # So does the strip: its second card is the first copy since, and picking it counts
            # in the new database under the new entry's id.
            s.x.run(["xdotool", "key", "super+shift+v"])
            s.app.wait_keyboard()
            s.x.run(["xdotool", "key", "ctrl+2"])
            self.wait_hidden(s)
            self.assertEqual(wait_for(s.clipboard.paste, what="the clipboard"), b"new one")
            self.wait_copy_count(s, "new one", 2)
            self.assertEqual(sum(REMOVED_LINE.format(s.app.database) in line
                                 for line in s.app.output()), 1)

    def test_an_image_copied_after_the_whole_data_folder_went_is_stored_in_new_private_folders(
            self):
        with Session() as s:
            s.app.start(args=("--background",))
            s.app.wait_monitoring()
            shutil.rmtree(s.app.data_dir)

            s.clipboard.copy(solid_png(4, 3, (10, 120, 200)), "image/png")
            rows = s.app.wait_for_rows(
                "SELECT content, thumbnail_path FROM clipboard_items WHERE content_type = "
                "'image'")
            s.app.wait_for_line(REMOVED_LINE.format(s.app.database))
            self.assertTrue(Path(rows[0]["content"]).is_file())
            self.assertTrue(Path(rows[0]["thumbnail_path"]).is_file())
            for folder in (s.app.data_dir, s.app.data_dir / "images",
                           s.app.data_dir / "thumbnails"):
                self.assertEqual(mode(folder), 0o700, folder)
            self.assertEqual(mode(s.app.database), 0o600)


if __name__ == "__main__":
    unittest.main()
