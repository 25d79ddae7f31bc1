# SPDX-License-Identifier: GPL-3.0-or-later
"""The global hotkey, end to end: X11 grabs on the root window, changed through the recorder
in the preferences window, kept across a restart, and refused when another client holds it."""

import subprocess
import time
import unittest

from desktop import GRAB_TOOL, Desktop
from harness import Session, wait_for

V_KEYCODE = 55  # X11 keycode of the key where V sits
SUPER_SHIFT = 0x41  # Mod4 | Shift
CAPS_LOCK = 0x02  # Lock


class HotkeyTest(unittest.TestCase):
    def test_hotkey_hides_the_window_shown_at_launch_and_shows_it_again(self):
        with Session() as s:
            s.app.start().wait_ready()
            desktop = Desktop(s)
            desktop.wait_history_visible(True)
            desktop.key("super+shift+v")
            desktop.wait_history_visible(False)
            desktop.key("super+shift+v")
            desktop.wait_history_visible(True)
            # Num Lock on changes nothing.
            desktop.key("Num_Lock", "super+shift+v")
            desktop.wait_history_visible(False)

    def test_a_hotkey_held_down_toggles_once_from_a_shown_and_from_a_hidden_window(self):
        with Session() as s:
            s.app.start().wait_ready()
            desktop = Desktop(s)
            desktop.wait_history_visible(True)
            # Each hold flips the window once: shown at launch it hides, then it shows.
            for shown in (False, True):
                with self.subTest(shown_after=shown):
                    s.x.run(["xdotool", "keydown", "super+shift+v"])
                    try:
                        desktop.wait_history_visible(shown)
                        # Held past the keyboard's repeat delay, the key repeats; each repeat
                        # must not toggle the window again, nor take it away.
                        flipped_while_held = False
                        held_until = time.monotonic() + 1.5
                        while time.monotonic() < held_until and not flipped_while_held:
                            flipped_while_held = desktop.history_visible() != shown
                    finally:
                        s.x.run(["xdotool", "keyup", "super+shift+v"])
                    self.assertFalse(flipped_while_held)
            desktop.key("super+shift+v")
            desktop.wait_history_visible(False)

    def test_a_recorded_hotkey_replaces_the_old_one_and_survives_a_restart(self):
        with Session() as s:
            s.app.start().wait_ready()
            desktop = Desktop(s)
            history = desktop.history_window()
            desktop.activate(history)
            desktop.key("ctrl+comma")
            preferences = desktop.window_named("Snipwell 偏好设置")
            desktop.activate(preferences)
            # Focus starts in the first field of the first page; Tab moves through the second
            # field to the recorder, which records the next combination.
            desktop.key("Tab", "Tab", "super+shift+b")
            wait_for(lambda: "hotkeyKeyCode=11" in s.app.settings_file.read_text()
                     if s.app.settings_file.exists() else False, what="the stored key code")
            self.assertIn("hotkeyModifiers=768", s.app.settings_file.read_text())

            desktop.wait_history_visible(True)
            # The preferences window has the keyboard: the new combination brings the strip
            # forward, then hides it. The old one no longer toggles: had it done so, it would
            # have brought the strip forward first, and the second press would show it again.
            desktop.key("super+shift+v", "super+shift+b", "super+shift+b")
            desktop.wait_history_visible(False)
            desktop.key("super+shift+b")
            desktop.wait_history_visible(True)

            s.restart().wait_ready()
            desktop.wait_history_visible(True)
            desktop.key("super+shift+v", "super+shift+b")
            desktop.wait_history_visible(False)
            self.assertFalse([line for line in s.app.output() if "HotKeyManager" in line])

    def test_a_hotkey_held_by_another_client_is_logged_and_told_and_the_menu_still_works(self):
        with Session(tray=True) as s:
            holder = self.hold_grab(s, SUPER_SHIFT)
            self.assertEqual(holder.stdout.readline().strip(), "grabbed")

            s.app.start().wait_ready()
            s.app.wait_for_line("[HotKeyManager] ERROR: RegisterEventHotKey failed with status 10")
            s.app.wait_for_line(
                "[HotKeyManager] ERROR: Super+Shift+V is already taken by another program")
            desktop = Desktop(s)
            # The tray says so in a balloon beside its icon.
            wait_for(lambda: any("_NET_WM_WINDOW_TYPE_TOOLTIP" in desktop.window_type(w)
                                 for w in desktop.windows()), what="the tray's message")
            history = desktop.history_window()
            desktop.activate(history)
            desktop.key("Escape")
            desktop.wait_history_visible(False)
            desktop.choose_from_tray_menu("显示历史")
            desktop.wait_history_visible(True)
            self.assertTrue(s.app.is_running())

    def test_a_partly_refused_grab_leaves_no_variant_held(self):
        with Session() as s:
            # Another client holds only the Caps Lock variant of Super+Shift+V.
            caps_holder = self.hold_grab(s, SUPER_SHIFT | CAPS_LOCK)
            self.assertEqual(caps_holder.stdout.readline().strip(), "grabbed")
            s.app.start().wait_ready()
            s.app.wait_for_line("[HotKeyManager] ERROR: RegisterEventHotKey failed with status 10")
            # The variants the server had granted were given back: the plain one is free.
            plain_holder = self.hold_grab(s, SUPER_SHIFT)
            self.assertEqual(plain_holder.stdout.readline().strip(), "grabbed")

    @staticmethod
    def hold_grab(session, modifiers):
        holder = subprocess.Popen([str(GRAB_TOOL), str(V_KEYCODE), str(modifiers)],
                                  env=session.x.env, stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, text=True)
        session.x.processes.append(holder)
        return holder


if __name__ == "__main__":
    unittest.main()
