# SPDX-License-Identifier: GPL-3.0-or-later
"""The undo of a delete and of a clear-all in the real program: the strip's notice offers it for
10 s (Ctrl+Z or its "撤销" button); what comes back has its id, its pin and its picture files,
which are removed only once the undo has expired."""

import unittest

from desktop import Desktop
from harness import Session, solid_png, wait_for

UNDO_SECONDS = 10


def files_in(folder):
    return sorted(p.name for p in folder.iterdir()) if folder.exists() else []


class Undo(unittest.TestCase):
    def test_a_delete_under_a_search_and_a_clear_all_come_back_with_pins_and_pictures(self):
        with Session() as s:
            s.app.start().wait_ready()
            desktop = Desktop(s)
            s.clipboard.copy("older text")
            s.app.wait_for_rows("SELECT id FROM clipboard_items WHERE content = 'older text'")
            s.clipboard.copy(solid_png(64, 48, (30, 140, 200)), "image/png")
            s.app.wait_for_rows("SELECT id FROM clipboard_items WHERE content_type = 'image'")
            s.clipboard.copy("newest text")
            s.app.wait_for_rows("SELECT id FROM clipboard_items WHERE content = 'newest text'")
            images, thumbnails = s.app.data_dir / "images", s.app.data_dir / "thumbnails"
            pictures = (files_in(images), files_in(thumbnails))
            self.assertEqual(len(pictures[0]), 1)

            def rows():
                return s.app.query("SELECT id, content, pinned, copy_count FROM clipboard_items "
                                   "ORDER BY id")

            # The strip selects the second newest, the picture, which Ctrl+P pins.
            strip = desktop.history_window()
            desktop.activate(strip)
            desktop.key("ctrl+p")
            s.app.wait_for_rows("SELECT id FROM clipboard_items WHERE content_type = 'image' "
                                "AND pinned = 1")
            before = rows()

            # Typed in the search field, "64" finds the picture; Delete at the end of the text
            # removes it, Ctrl+Z brings it back.
            desktop.key("6", "4")
            desktop.key("Delete")
            wait_for(lambda: len(rows()) == 2, what="the picture's entry to go")
            self.assertEqual((files_in(images), files_in(thumbnails)), pictures)
            desktop.key("ctrl+z")
            wait_for(lambda: rows() == before, what="the picture's entry to come back")
            self.assertEqual((files_in(images), files_in(thumbnails)), pictures)

            # Cleared with the pinned entry too (the second button), then brought back by the
            # notice's button at the right end of the status row.
            desktop.choose_and_answer_alert("清空所有历史", "shift+Tab", "space", menu="strip")
            wait_for(lambda: rows() == [], what="the history to be cleared")
            self.assertEqual((files_in(images), files_in(thumbnails)), pictures)
            desktop.activate(strip)
            geometry = desktop.geometry(strip)
            x = int(geometry["Absolute upper-left X"]) + int(geometry["Width"]) - 14 - 12
            y = int(geometry["Absolute upper-left Y"]) + int(geometry["Height"]) - 14
            s.x.run(["xdotool", "mousemove", str(x), str(y), "click", "1"])
            wait_for(lambda: rows() == before, what="the cleared entries to come back")
            self.assertEqual((files_in(images), files_in(thumbnails)), pictures)

            # Deleted again and left alone, the picture's files go when the undo expires.
            desktop.activate(strip)
            desktop.key("Delete")
            wait_for(lambda: len(rows()) == 2, what="the picture's entry to go again")
            self.assertEqual(len(files_in(images)), 1)
            wait_for(lambda: files_in(images) == [] and files_in(thumbnails) == [],
                     timeout=UNDO_SECONDS + 10, what="the pictures to go once the undo expired")
            desktop.key("ctrl+z")
            self.assertEqual(len(rows()), 2)
            self.assertTrue(s.app.is_running())


if __name__ == "__main__":
    unittest.main()
