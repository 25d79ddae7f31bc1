# SPDX-License-Identifier: GPL-3.0-or-later
"""The program in a KDE Plasma session (KWin 5.27 nested in an Xvfb, Debian's xdg-desktop-portal
with xdg-desktop-portal-kde): KDE's portal registers the hotkey in kglobalaccel and a real
Meta+Shift+V toggles the strip; a hotkey recorded in the preferences moves the key of the
program's one entry there at once; the first copy after a start with an empty clipboard is
recorded although KWin tells no selection at the start; native copies are recorded and a pick
is readable by native applications; the mouse selection and the copies of an X11 window that has
the focus reach the program through KWin's data control, and the copies of X11 clients while no
X11 window has the focus through the X11 clipboard of KWin's XWayland."""

import subprocess
import unittest
from pathlib import Path

from kwin import HEIGHT, WIDTH, KWinSession, wait_for

from desktop import Desktop  # tests/e2e, on the path through kwin
from harness import BUILD_DIR, DEFAULT_TIMEOUT, ClipboardOwner, OutputLines

# Qt's key codes, as kglobalaccel keeps them.
META_SHIFT = 0x10000000 | 0x02000000
META_SHIFT_V = META_SHIFT | ord("V")
META_SHIFT_B = META_SHIFT | ord("B")
META_C = 0x10000000 | ord("C")
SYSTEM_PYTHON = "/usr/bin/python3"
NATIVE_ENTRY = Path(__file__).resolve().parents[1] / "e2e" / "tools" / "native_entry.py"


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
        # The strip spans the screen's width at its bottom.
        strip = desktop.geometry(desktop.history_window())
        self.assertEqual(strip["Width"], str(WIDTH))
        self.assertEqual(int(strip["Absolute upper-left Y"]) + int(strip["Height"]), HEIGHT)

    def program_entries(self):
        """kglobalaccel's components that hold the program's shortcut."""
        return [component for component, names in self.session.global_shortcuts().items()
                if "toggle-history" in names]

    def record_hotkey_in_the_preferences(self, desktop, keys, tabs):
        """Opens the preferences from the strip and records `keys` with real key presses,
        after `tabs` Tabs to the recorder, then closes them."""
        desktop.activate(desktop.history_window())
        self.app.wait_keyboard()
        self.session.press("ctrl+comma")
        preferences = desktop.window_named("Snipwell 偏好设置")
        desktop.activate(preferences)
        wait_for(lambda: self.app.wait_keyboard() == preferences, what="the preferences' keyboard")
        self.session.press(*["Tab"] * tabs, keys)
        # Closed, so that the next opening starts from the first field again.
        self.session.press("Escape")
        wait_for(lambda: not desktop.is_viewable(preferences), what="the preferences closed")

    def test_recorded_hotkeys_move_the_key_of_the_one_entry_and_real_presses_toggle(self):
        # An earlier version named its entry after each session's handle token, and left the
        # entries of closed sessions behind with their keys; the program has them forgotten.
        self.session.leave_entry("snipwell_4", "toggle-history", META_SHIFT_B)
        self.assertEqual(self.session.actions_on_key(META_SHIFT_B)[:2],
                         ["snipwell_4", "toggle-history"])
        self.app.start()
        desktop = Desktop(self.session)
        self.app.wait_for_line("(preferred trigger SHIFT+LOGO+v, trigger Meta+Shift+V).")
        # To another key and back: the way back finds the first key free again. The first
        # opening of the preferences has the first field focused, a later one its page's tab.
        for keys, old_keys, tabs, code, preferred, bound, key, old_key in (
                ("super+shift+b", "super+shift+v", 2, 11, "SHIFT+LOGO+b", "Meta+Shift+B",
                 META_SHIFT_B, META_SHIFT_V),
                ("super+shift+v", "super+shift+b", 3, 9, "SHIFT+LOGO+v", "Meta+Shift+V",
                 META_SHIFT_V, META_SHIFT_B)):
            said = f"(preferred trigger {preferred}, trigger {bound})."
            before = len([line for line in self.app.output() if said in line])
            self.record_hotkey_in_the_preferences(desktop, keys, tabs)
            wait_for(lambda: f"hotkeyKeyCode={code}\n" in self.app.settings_file.read_text(),
                     what="the stored key code")
            # The program says the new key is bound, and the desktop binds it to the
            # program's one entry; the old key is left to nothing.
            wait_for(lambda: len([line for line in self.app.output() if said in line]) > before,
                     what=f"the program to say {bound} is bound")
            [entry] = self.program_entries()
            component = entry.rsplit("/", 1)[1]
            self.assertEqual(self.session.shortcut_keys(component, "toggle-history"), [key])
            self.assertEqual(self.session.actions_on_key(old_key), [])
            self.assert_real_presses_toggle(desktop, keys, old_keys)
        self.assertFalse([line for line in self.app.output() if "desktop keeps" in line])

    def test_a_key_changed_in_kdes_settings_is_believed_and_its_real_presses_toggle(self):
        self.app.start()
        desktop = Desktop(self.session)
        self.app.wait_for_line("(preferred trigger SHIFT+LOGO+v, trigger Meta+Shift+V).")
        self.session.change_shortcut("snipwell_1", "toggle-history", META_C)
        self.app.wait_for_line("[GlobalShortcuts] The desktop's shortcut for the history was "
                               "changed there; its trigger is Meta+C.")
        self.app.wait_for_line(
            "[GlobalShortcuts] The desktop keeps Meta+C for the history instead of the hotkey "
            "chosen; to change it, change the shortcut of \"snipwell_1\" in the desktop's "
            "keyboard settings.")
        self.assert_real_presses_toggle(desktop, "super+c", "super+shift+v")
        # Back to the stored hotkey there: nothing more to say.
        self.session.change_shortcut("snipwell_1", "toggle-history", META_SHIFT_V)
        self.app.wait_for_line("its trigger is Meta+Shift+V.")
        self.assertEqual(len([line for line in self.app.output() if "desktop keeps" in line]), 1)

    def assert_real_presses_toggle(self, desktop, keys, old_keys):
        desktop.wait_history_visible(True)
        desktop.activate(desktop.history_window())
        self.app.wait_keyboard()
        toggled = 0
        for press in range(10):
            self.session.press(keys)
            desktop.wait_history_visible(press % 2 == 1)
            toggled += 1
        print(f"real presses of {keys} that toggled the strip after the change: {toggled} of 10")
        # The old key toggles nothing: had it, the press of the new one after it would leave
        # the strip shown.
        self.session.press(old_keys, keys)
        desktop.wait_history_visible(False)
        self.session.press(keys)
        desktop.wait_history_visible(True)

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
        # Each once, although both the X11 clipboard and data control may tell of it.
        self.assertEqual(self.app.entries("content, copy_count"),
                         [{"content": "selected in xterm", "copy_count": 1},
                          {"content": "copied in xterm", "copy_count": 1}])

    def test_a_copy_of_an_excluded_x11_application_in_front_is_passed_over_on_both_channels(self):
        # With an X11 window focused KWin hands an X11 copy to data control, which names no
        # application; the X11 clipboard's report of the same copy names it.
        settings = self.app.settings_file
        settings.parent.mkdir(parents=True, exist_ok=True)
        settings.write_text('[General]\nexcludedApplications="SnipwellSecretApp"\n')
        self.app.start(args=["--background"]).wait_monitoring()
        window = ClipboardOwner(self.session, window_class="SnipwellSecretApp").window_id()

        def focused():
            self.session.run(["xdotool", "windowactivate", window], check=False)
            return self.session.run(["xdotool", "getwindowfocus"],
                                    check=False).stdout.strip() == window
        wait_for(focused, what="the excluded application's window focused")
        ClipboardOwner(self.session, targets={"text/plain": "from the excluded application"},
                       window_class="SnipwellSecretApp")
        self.app.wait_for_line("A copy from SnipwellSecretApp was not recorded")
        self.app.wait_for_line("A copy was not recorded again: the other clipboard of the "
                               "session just brought the same")
        self.session.copy("copied natively")
        self.recorded("SELECT id FROM clipboard_items WHERE content = 'copied natively'")
        self.assertEqual([row["content"] for row in self.app.entries("content")],
                         ["copied natively"])

    def test_copies_of_an_excluded_x11_application_made_as_its_window_appears_are_passed_over(self):
        # KWin lists an XWayland window among its clients only a moment after taking it into a
        # frame; the application is told by its process's window all the same.
        settings = self.app.settings_file
        settings.parent.mkdir(parents=True, exist_ok=True)
        settings.write_text('[General]\nexcludedApplications="SnipwellSecretApp"\n')
        self.app.start(args=["--background"]).wait_monitoring()
        said = "A copy from SnipwellSecretApp was not recorded"
        for number in range(3):
            text = f"from the excluded application {number}"
            owner = ClipboardOwner(self.session, window_class="SnipwellSecretApp",
                                   targets={"text/plain": text})
            wait_for(lambda: len([line for line in self.app.output() if said in line])
                     == number + 1, what=f"copy {number} passed over")
            owner.stop()
        self.session.copy("copied natively")
        self.recorded("SELECT id FROM clipboard_items WHERE content = 'copied natively'")
        self.assertEqual([row["content"] for row in self.app.entries("content")],
                         ["copied natively"])

    def test_the_mouse_selection_of_a_native_window_is_recorded_once(self):
        # wl-copy --primary is refused under KWin 5.27; a GTK window's selection is not.
        if subprocess.run([SYSTEM_PYTHON, "-c", "import gi; gi.require_version('Gtk', '3.0')"],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode:
            self.skipTest("a native window needs python3-gi and gir1.2-gtk-3.0")
        settings = self.app.settings_file
        settings.parent.mkdir(parents=True, exist_ok=True)
        settings.write_text("[General]\nrecordPrimarySelection=1\n")
        self.app.start(args=["--background"])
        self.app.wait_for_line("Watching the mouse selection through data control.")
        env = {key: value for key, value in self.session.env.items() if key != "DISPLAY"}
        entry = subprocess.Popen([SYSTEM_PYTHON, str(NATIVE_ENTRY), "selected natively"],
                                 env=dict(env, GDK_BACKEND="wayland"), stdin=subprocess.DEVNULL,
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                                 bufsize=1)
        self.session.processes.append(entry)
        shown = OutputLines(entry.stdout)
        wait_for(lambda: "entry: shown" in shown(), what="the native window")

        def selected():
            self.session.click(WIDTH // 2, HEIGHT // 2)
            self.session.press("ctrl+a")
            try:
                self.app.wait_for_rows("SELECT id FROM clipboard_items WHERE content = "
                                       "'selected natively'", timeout=2)
            except AssertionError:
                return False
            return True
        # The window may be up before KWin gives it the pointer and the keyboard.
        wait_for(selected, what="the native window's selection recorded")
        self.assertEqual(self.app.entries("content, copy_count"),
                         [{"content": "selected natively", "copy_count": 1}])

    def test_x11_copies_while_no_x11_window_has_the_focus_are_recorded_once(self):
        # KWin hands an X11 copy to Wayland only while an X11 window has the focus; the
        # program watches the X11 clipboard of its XWayland beside data control.
        self.app.start(args=["--background"])
        self.app.wait_for_line("Watching the Wayland clipboard through data control.")
        self.app.wait_for_line("[SessionClipboard] Watching the X11 clipboard of XWayland too, "
                               "for copies in X11 applications.")
        active = self.session.run(["xdotool", "getactivewindow"], check=False)
        self.assertNotEqual(active.returncode, 0, "no X11 window is active: " + active.stdout)
        copied = []
        for number in range(10):
            if number == 5:
                copied.append("copied natively")
                self.session.copy(copied[-1])
                self.recorded("SELECT id FROM clipboard_items WHERE content = 'copied natively'")
            copied.append(f"copied by an X11 client {number}")
            # xclip stays to serve the selection: no pipe of ours is left open in it.
            subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=copied[-1],
                           text=True, env=self.session.env, check=True,
                           timeout=DEFAULT_TIMEOUT, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
            self.recorded(f"SELECT id FROM clipboard_items WHERE content = '{copied[-1]}'")
        print("X11 copies recorded while no X11 window had the focus: 10 of 10")
        self.assertEqual([row["content"] for row in self.app.entries("content")], copied)
        counts = self.app.query("SELECT copy_count FROM clipboard_items")
        self.assertEqual({row["copy_count"] for row in counts}, {1}, counts)


if __name__ == "__main__":
    unittest.main()
