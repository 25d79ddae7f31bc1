# SPDX-License-Identifier: GPL-3.0-or-later
"""The preferences window on a small laptop screen: opened from the strip with Ctrl+comma, all
of it on the 1366 × 768 screen, title bar included, and closed again by Escape."""

import unittest

from desktop import Desktop
from harness import Session, wait_for

WIDTH, HEIGHT = 1366, 768


class PreferencesWindow(unittest.TestCase):
    def test_the_window_fits_a_small_screen_and_escape_closes_it(self):
        with Session(width=WIDTH, height=HEIGHT) as s:
            s.app.start().wait_ready()
            desktop = Desktop(s)
            desktop.activate(desktop.history_window())
            desktop.key("ctrl+comma")
            preferences = desktop.window_named("Snipwell 偏好设置")
            desktop.activate(preferences)
            frame = s.x.run(["xdotool", "getwindowgeometry", "--shell", desktop.parent(preferences)
                             or preferences], check=False).stdout
            values = dict(line.split("=", 1) for line in frame.split())
            top, height = int(values["Y"]), int(values["HEIGHT"])
            inner = int(desktop.geometry(preferences)["Height"])
            self.assertGreaterEqual(top, 0)
            self.assertLessEqual(top + height, HEIGHT, f"frame {height} high at {top}")
            self.assertLess(inner, HEIGHT - 100, "room for a panel and the title bar")

            desktop.key("Escape")
            wait_for(lambda: not desktop.is_viewable(preferences), what="the window to close")
            self.assertTrue(s.app.is_running())


if __name__ == "__main__":
    unittest.main()
