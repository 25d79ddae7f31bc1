# SPDX-License-Identifier: GPL-3.0-or-later
"""Excluded applications in a native Wayland session (headless sway): data control does not
name a copy's application, so the program asks sway which window has the focus; a copy made
while a native window of an excluded application has it is not recorded, and a copy made while
another has it is recorded under that application's id."""

import os
import shutil
import subprocess
import sys
import unittest
from pathlib import Path

from sway import BUILD_DIR, USER_ID, SwaySession, as_user, wait_for

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "e2e"))
from harness import OutputLines  # noqa: E402

WINDOW_TOOL = BUILD_DIR / "tests" / "wayland" / "snipwell_native_window"
EXCLUDED = "org.example.SecretKeeper"


class WaylandExcludedApplicationsTest(unittest.TestCase):
    def setUp(self):
        self.session = SwaySession().__enter__()
        self.addCleanup(self.session.stop)
        shutil.copy2(WINDOW_TOOL, self.session.bin / WINDOW_TOOL.name)
        os.chown(self.session.bin / WINDOW_TOOL.name, USER_ID, USER_ID)
        settings = self.session.app.settings_file
        settings.parent.mkdir(parents=True, exist_ok=True)
        settings.write_text(f'[General]\nexcludedApplications="Other App\\n{EXCLUDED}"\n')
        for path in (settings.parent, settings):
            os.chown(path, USER_ID, USER_ID)
        self.app = self.session.app.start(args=["--background"])
        self.app.wait_for_line("Watching the Wayland clipboard through data control.")

    def show_native_window(self, app_id):
        """A native window of app_id, focused by sway as a newly mapped window is."""
        window = subprocess.Popen(as_user([str(self.session.bin / WINDOW_TOOL.name), app_id]),
                                  env=dict(self.session.env, QT_QPA_PLATFORM="wayland"),
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, text=True)
        self.session.processes.append(window)
        output = OutputLines(window.stdout)
        wait_for(lambda: "shown" in output(), what=f"the window of {app_id}")
        wait_for(lambda: any(node.get("app_id") == app_id and node.get("focused")
                             for node in self.session.windows_of(window.pid)),
                 what=f"the window of {app_id} focused")

    def test_a_copy_while_an_excluded_native_application_has_the_focus_is_not_recorded(self):
        self.show_native_window(EXCLUDED)
        self.session.copy("copied in the excluded application")
        self.app.wait_for_line(f"[ClipboardMonitor] A copy from {EXCLUDED} was not recorded: "
                               "the application is excluded")
        self.show_native_window("org.example.Editor")
        self.session.copy("copied in another application")
        [row] = self.app.wait_for_rows("SELECT content, source_app FROM clipboard_items WHERE "
                                       "content = 'copied in another application'")
        self.assertEqual(row["source_app"], "org.example.Editor")
        self.assertEqual([row["content"] for row in self.app.entries("content")],
                         ["copied in another application"])


if __name__ == "__main__":
    unittest.main()
