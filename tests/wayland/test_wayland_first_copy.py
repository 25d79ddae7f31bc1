# SPDX-License-Identifier: GPL-3.0-or-later
"""The first copy after a start in a native Wayland session (headless sway): whether the
clipboard was empty or held a text when the program started, what it held then is not
recorded, and the first copy made right after the start is."""

import os
import unittest

from sway import USER_ID, SwaySession


class WaylandFirstCopyTest(unittest.TestCase):
    def test_the_first_copy_after_a_start_is_recorded_and_the_start_state_is_not(self):
        for held in (None, "held when the program started"):
            with self.subTest(held=held), SwaySession() as session:
                if held:
                    session.copy(held)
                self.assertEqual(session.paste(), held.encode() if held else None)
                app = session.app.start(args=["--background"])
                app.wait_for_line("Watching the Wayland clipboard through data control.")
                session.copy("the first copy")
                app.wait_for_rows("SELECT id FROM clipboard_items WHERE content = "
                                  "'the first copy'")
                self.assertEqual([row["content"] for row in app.entries("content")],
                                 ["the first copy"])


if __name__ == "__main__":
    unittest.main()
