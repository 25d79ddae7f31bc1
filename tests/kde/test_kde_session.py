# SPDX-License-Identifier: GPL-3.0-or-later
"""The program in a KDE Plasma session (KWin 5.27 nested in an Xvfb, Debian's xdg-desktop-portal
with xdg-desktop-portal-kde): KDE's portal registers the hotkey in kglobalaccel and a real
Meta+Shift+V toggles the strip; the first copy after a start with an empty clipboard is
recorded although KWin tells no selection at the start; native copies are recorded and a pick
is readable by native applications; the mouse selection and the copies of an X11 window that has
the focus reach the program through KWin's data control."""

import subprocess
import unittest

from kwin import WIDTH, KWinSession, wait_for

from desktop import Desktop  # tests/e2e, on the path through kwin
from harness import BUILD_DIR, DEFAULT_TIMEOUT


class KdeSession(unittest.TestCase):
    def setUp(self):
        self.session = KWinSession().__enter__()
        self.addCleanup(self.session.stop)
        self.app = self.session.app

    def recorded(self, sql):
        return self.app.wait_for_rows(sql)

    def test_kdes_portal_registers_the_hotkey_and_a_real_key_press_toggles_the_strip(self):
        self.app.start()
        desktop = Desktop(self.session)
        self.app.wait_for_line("[GlobalShortcuts] The hotkey is bound through the desktop portal "
                               "(preferred trigger SHIFT+LOGO+v, trigger Meta+Shift+V).")
        registered = wait_for(lambda: [names for names in self.session.global_shortcuts().values()
                                       if "toggle-history" in names],
                              what="the shortcut in kglobalaccel")
        self.assertEqual(len(registered), 1)

        desktop.wait_history_visible(True)
        self.session.press("super+shift+v")
        desktop.wait_history_visible(False)
        self.session.press("super+shift+v")
        desktop.wait_history_visible(True)
        self.assertEqual(desktop.geometry(desktop.history_window())["Width"], str(WIDTH))

    def test_the_first_copy_after_a_start_with_an_empty_clipboard_and_later_ones_are_recorded(self):
        self.app.start(args=["--background"])
        self.app.wait_for_line("Watching the Wayland clipboard through data control.")
        self.session.copy("the first copy after the start")
        self.recorded("SELECT id FROM clipboard_items WHERE content = "
                      "'the first copy after the start'")
        self.session.copy("newest entry")
        self.recorded("SELECT id FROM clipboard_items WHERE content = 'newest entry'")
        self.session.copy("on the clipboard before the pick")
        self.recorded("SELECT id FROM clipboard_items WHERE content = "
                      "'on the clipboard before the pick'")

        # The strip selects the entry before the one the clipboard holds; Return copies it
        # back, for native applications to paste.
        subprocess.run([str(BUILD_DIR / "snipwell"), "--toggle"], env=self.app.environment(),
                       check=True, timeout=DEFAULT_TIMEOUT, stdout=subprocess.DEVNULL)
        desktop = Desktop(self.session)
        desktop.wait_history_visible(True)
        self.app.wait_keyboard()
        self.session.run(["xdotool", "key", "Return"])
        wait_for(lambda: self.session.paste() == b"newest entry",
                 what="the pick readable by wl-paste")

    def test_the_mouse_selection_and_copies_of_a_focused_x11_window_are_recorded(self):
        # KWin's data control carries the mouse selection, although it tells none at binding.
        settings = self.app.settings_file
        settings.parent.mkdir(parents=True, exist_ok=True)
        settings.write_text("[General]\nrecordPrimarySelection=1\n")
        self.app.start(args=["--background"])
        self.app.wait_for_line("Watching the mouse selection through data control.")
        xterm = subprocess.Popen(["xterm", "-geometry", "80x20+100+100"], env=self.session.env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.session.processes.append(xterm)
        [window] = wait_for(lambda: self.session.run(
            ["xdotool", "search", "--onlyvisible", "--pid", str(xterm.pid)],
            check=False).stdout.split(), what="the xterm window")

        def focused():
            self.session.click(300, 200)
            return self.session.run(["xdotool", "getwindowfocus"],
                                    check=False).stdout.strip() == window
        wait_for(focused, what="the xterm window focused")

        # XWayland hands an X11 window's selections to the Wayland session while it has the focus.
        for selection, text in (("primary", "selected in xterm"), ("clipboard", "copied in xterm")):
            # xclip stays to serve the selection: no pipe of ours is left open in it.
            subprocess.run(["xclip", "-selection", selection, "-i"], input=text, text=True,
                           env=self.session.env, check=True, timeout=DEFAULT_TIMEOUT,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.recorded(f"SELECT id FROM clipboard_items WHERE content = '{text}'")


if __name__ == "__main__":
    unittest.main()
