"""The mouse selection in a native Wayland session (headless sway): with "recordPrimarySelection"
on, the primary selection of native applications is recorded through data control once it has
stopped changing, so a burst of new selections is one entry, the last."""

import os
import subprocess
import unittest

from sway import DEFAULT_TIMEOUT, USER_ID, SwaySession, as_user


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


if __name__ == "__main__":
    unittest.main()
