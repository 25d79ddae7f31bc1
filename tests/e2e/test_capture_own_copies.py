# SPDX-License-Identifier: GPL-3.0-or-later
"""A copy made in one of the program's own text fields is recorded like any other copy, with the
program as its source; the program's own copy back of an entry is not (test_history_window)."""

import unittest

from harness import Session


class OwnCopies(unittest.TestCase):
    def test_text_copied_from_the_search_field_is_recorded(self):
        with Session() as s:
            s.app.start().wait_ready()
            s.app.wait_keyboard()
            s.x.run(["xdotool", "type", "--delay", "20", "zebra crossing"])
            s.x.run(["xdotool", "key", "ctrl+a", "ctrl+c"])
            rows = s.app.wait_for_rows(
                "SELECT content, source_app, copy_count FROM clipboard_items "
                "WHERE content = 'zebra crossing'")
            self.assertEqual(rows, [{"content": "zebra crossing", "source_app": "Snipwell",
                                     "copy_count": 1}])


if __name__ == "__main__":
    unittest.main()
