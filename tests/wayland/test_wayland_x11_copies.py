# SPDX-License-Identifier: GPL-3.0-or-later
"""Copies by X11 applications in a native Wayland session (headless sway with XWayland): sway
hands an X11 copy to the Wayland clipboard only while an X11 window has the focus, so the
program also watches the X11 clipboard of the session's XWayland. A copy by an X11 client
whose window has no focus is recorded, a copy seen through both clipboards is one copy, and a
native copy that sway hands to X11 is passed over there."""

import subprocess
import unittest

from sway import DEFAULT_TIMEOUT, SwaySession, as_user, wait_for


class WaylandX11CopiesTest(unittest.TestCase):
    def setUp(self):
        self.session = SwaySession().__enter__()
        self.addCleanup(self.session.stop)
        self.app = self.session.app.start(args=["--background"])
        self.app.wait_for_line("Watching the Wayland clipboard through data control.")

    def x11_copy(self, text):
        """xclip takes the X11 clipboard of XWayland; no X11 window has the focus."""
        subprocess.run(as_user(["xclip", "-selection", "clipboard", "-i"]), env=self.session.env,
                       input=text.encode(), check=True, timeout=DEFAULT_TIMEOUT,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def contents(self):
        return [row["content"] for row in self.app.entries("content")]

    def test_x11_copies_without_focus_are_recorded_once_beside_native_copies(self):
        self.x11_copy("copied by an X11 client")
        self.app.wait_for_rows("SELECT id FROM clipboard_items WHERE content = "
                               "'copied by an X11 client'")
        self.session.copy("copied natively")
        self.app.wait_for_rows("SELECT id FROM clipboard_items WHERE content = 'copied natively'")
        self.x11_copy("copied by an X11 client again")
        self.app.wait_for_rows("SELECT id FROM clipboard_items WHERE content = "
                               "'copied by an X11 client again'")

        # The strip, an X11 window, takes the focus: sway hands the X11 clipboard over to
        # Wayland (and Wayland's to X11), which data control then reports.
        self.assertEqual(self.app.command("--toggle").returncode, 0)
        wait_for(lambda: self.app.windows() and self.app.windows()[0].get("focused"),
                 what="the strip focused")
        self.x11_copy("copied while an X11 window has the focus")
        wait_for(lambda: self.session.paste() == b"copied while an X11 window has the focus",
                 what="the X11 copy on the Wayland clipboard")
        self.app.wait_for_rows("SELECT id FROM clipboard_items WHERE content = "
                               "'copied while an X11 window has the focus'")
        self.app.wait_for_line("[ClipboardMonitor] A copy was not recorded again: the other "
                               "clipboard of the session just brought the same")
        self.session.copy("a native copy handed to X11")
        self.app.wait_for_rows("SELECT id FROM clipboard_items WHERE content = "
                               "'a native copy handed to X11'")
        wait_for(lambda: self.session.run(["xclip", "-selection", "clipboard", "-o"],
                                          check=False).stdout == "a native copy handed to X11",
                 what="the native copy on the X11 clipboard")
        # A sentinel copy after both: each earlier change has been handled when it is recorded.
        self.session.copy("the last copy")
        self.app.wait_for_rows("SELECT id FROM clipboard_items WHERE content = 'the last copy'")
        wait_for(lambda: self.session.run(["xclip", "-selection", "clipboard", "-o"],
                                          check=False).stdout == "the last copy",
                 what="the sentinel on the X11 clipboard")
        # The native copies sway handed to X11 are passed over there, not taken for echoes: the
        # one echo is the X11 copy's.
        echoes = [line for line in self.app.output()
                  if "the other clipboard of the session just brought the same" in line]
        self.assertEqual(len(echoes), 1, echoes)
        self.assertEqual(self.contents(), [
            "copied by an X11 client", "copied natively", "copied by an X11 client again",
            "copied while an X11 window has the focus", "a native copy handed to X11",
            "the last copy"])
        counts = self.app.query("SELECT content, copy_count FROM clipboard_items")
        self.assertEqual({row["copy_count"] for row in counts}, {1}, counts)


if __name__ == "__main__":
    unittest.main()
