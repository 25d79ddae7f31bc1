# SPDX-License-Identifier: GPL-3.0-or-later
"""The mouse selection in a native Wayland session (headless sway): with "recordPrimarySelection"
on, the primary selection of native applications is recorded through data control once it has
stopped changing, so a burst of new selections is one entry, the last; a selection made in the
program's own strip is not recorded."""

import os
import subprocess
import time
import unittest

from sway import DEFAULT_TIMEOUT, USER_ID, SwaySession, as_user, wait_for

# Over three times the time a selection must rest before it is read.
OBSERVED_SECONDS = 1.5


class WaylandMouseSelectionTest(unittest.TestCase):
    def setUp(self):
        self.session = SwaySession().__enter__()
        self.addCleanup(self.session.stop)
        settings = self.session.app.settings_file
        settings.parent.mkdir(parents=True, exist_ok=True)
        settings.write_text("[General]\nrecordPrimarySelection=1\n")
        for path in (settings.parent, settings):
            os.chown(path, USER_ID, USER_ID)
        self.app = self.session.app.start(args=["--background"])
        self.app.wait_for_line("Watching the mouse selection through data control.")

    def select(self, text):
        """wl-copy makes text the primary selection, as a native application's selection."""
        subprocess.run(as_user(["wl-copy", "--primary"]), env=self.session.env,
                       input=text.encode(), check=True, timeout=DEFAULT_TIMEOUT,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def contents(self):
        return [row["content"] for row in self.app.entries("content")]

    def test_a_native_selection_is_recorded_and_a_burst_of_them_is_one_entry(self):
        self.select("selected in a native application")
        self.app.wait_for_rows("SELECT id FROM clipboard_items WHERE content = "
                               "'selected in a native application'")
        for step in range(6):
            self.select(f"selection step {step}")
        self.app.wait_for_rows(
            "SELECT id FROM clipboard_items WHERE content = 'selection step 5'")
        self.assertEqual(self.contents(),
                         ["selected in a native application", "selection step 5"])

    def test_a_selection_in_the_programs_own_search_field_is_not_recorded(self):
        self.assertEqual(self.app.command("--toggle").returncode, 0)
        wait_for(lambda: self.app.windows() and self.app.windows()[0].get("focused"),
                 what="the strip focused")
        # Keys reach the X11 strip through XWayland; Ctrl+A makes the query the X11 mouse
        # selection, which sway hands on as the Wayland primary selection.
        query = "typed into the search field"
        self.session.run(["xdotool", "type", "--delay", "20", query])
        self.session.run(["xdotool", "key", "--delay", "30", "ctrl+a"])
        wait_for(lambda: self.session.run(["wl-paste", "--primary", "--no-newline"],
                                          check=False).stdout == query,
                 what="the query as the Wayland primary selection")
        until = time.monotonic() + OBSERVED_SECONDS
        while time.monotonic() < until:
            self.assertNotIn(query, self.contents())
            time.sleep(0.05)
        self.session.run(["xdotool", "key", "Escape"])
        wait_for(lambda: not self.app.windows(), what="the strip hidden")

        self.select("selected in a native application")
        self.app.wait_for_rows("SELECT id FROM clipboard_items WHERE content = "
                               "'selected in a native application'")
        self.assertEqual(self.contents(), ["selected in a native application"])


if __name__ == "__main__":
    unittest.main()
