# SPDX-License-Identifier: GPL-3.0-or-later
"""The history window of the real program: shown at launch as a strip along the bottom of the
screen, on every desktop; Down then Return copies the selected entry back and hides it;
Escape hides it."""

import re
import unittest

from desktop import Desktop
from harness import Session, wait_for

WIDTH, HEIGHT = 1440, 900
# The strip is the smaller of 0.42 × the usable height and 440 high; openbox reserves nothing.
STRIP_HEIGHT = round(min(0.42 * HEIGHT, 440))


class HistoryWindow(unittest.TestCase):
    def window_geometry(self, s, window):
        info = s.x.run(["xwininfo", "-id", window]).stdout
        fields = {}
        for key, label in (("x", "Absolute upper-left X"), ("y", "Absolute upper-left Y"),
                           ("width", "Width"), ("height", "Height")):
            fields[key] = int(re.search(rf"{label}:\s+(-?\d+)", info).group(1))
        return fields

    def wait_active(self, s):
        return s.app.wait_keyboard()

    def wait_hidden(self, s):
        wait_for(lambda: not s.app.window_ids(), what="the history window to hide")

    def test_strip_at_launch_and_copy_back_of_the_selected_entry(self):
        with Session(width=WIDTH, height=HEIGHT) as s:
            s.app.start().wait_ready()
            window = self.wait_active(s)
            self.assertEqual(self.window_geometry(s, window),
                             {"x": 0, "y": HEIGHT - STRIP_HEIGHT, "width": WIDTH,
                              "height": STRIP_HEIGHT})
            state = s.x.run(["xprop", "-id", window, "_NET_WM_STATE", "_NET_WM_DESKTOP"]).stdout
            # Openbox shows a window on all desktops by the desktop number alone.
            self.assertRegex(state, r"_NET_WM_DESKTOP\(CARDINAL\) = 4294967295")
            self.assertIn("_NET_WM_STATE_SKIP_TASKBAR", state)

            # Oldest first; the window lists the newest first and selects the second.
            wanted = "first entry\twith a tab, ünïcode and a trailing line\n"
            for text in (wanted, "second entry", "third entry"):
                s.clipboard.copy(text)
                s.app.wait_for_rows(
                    "SELECT id FROM clipboard_items WHERE content = '"
                    + text.replace("'", "''") + "'")
            before = s.app.entries("id, content, copy_count")
            self.assertEqual(len(before), 3)

            self.wait_active(s)
            s.x.run(["xdotool", "key", "Down", "Return"])
            self.wait_hidden(s)
            self.assertEqual(wait_for(s.clipboard.paste, what="the clipboard"),
                             wanted.encode("utf-8"))

            # A copy made afterwards is recorded, so the copy back had its tick: no new row,
            # and the entry's count rose once.
            s.app.wait_monitoring()
            after = {row["content"]: row for row in s.app.entries("id, content, copy_count")}
            self.assertEqual(len(after), 3)
            self.assertEqual(after[wanted]["copy_count"], 2)
            self.assertEqual(after["second entry"]["copy_count"], 1)

    def test_ctrl_or_super_with_a_digit_copies_that_card(self):
        with Session(width=WIDTH, height=HEIGHT) as s:
            s.app.start().wait_ready()
            for text in ("oldest", "middle", "newest"):
                s.clipboard.copy(text)
                s.app.wait_for_rows(f"SELECT id FROM clipboard_items WHERE content = '{text}'")
            self.wait_active(s)
            # The digits go by their place on the keyboard, whatever the layout.
            s.x.run(["xdotool", "key", "ctrl+3"])
            self.wait_hidden(s)
            self.assertEqual(wait_for(s.clipboard.paste, what="the clipboard"), b"oldest")

            # The copy back moved "oldest" to the front, even within the second of the capture
            # of "newest".
            first = s.app.query("SELECT content FROM clipboard_items "
                                "ORDER BY last_copied_at DESC, copy_seq DESC LIMIT 1")[0]["content"]
            self.assertEqual(first, "oldest")
            s.restart().wait_ready()
            self.wait_active(s)
            s.x.run(["xdotool", "key", "super+1"])
            self.wait_hidden(s)
            self.assertEqual(wait_for(s.clipboard.paste, what="the clipboard"), first.encode())

    def test_shown_again_typing_searches_and_return_copies_the_first_match(self):
        with Session(width=WIDTH, height=HEIGHT) as s:
            s.app.start().wait_ready()
            for text in ("apple pie", "banana bread", "cherry tart"):
                s.clipboard.copy(text)
                s.app.wait_for_rows(f"SELECT id FROM clipboard_items WHERE content = '{text}'")
            self.wait_active(s)
            s.x.run(["xdotool", "key", "Escape"])
            self.wait_hidden(s)
            # The global hotkey shows the window again, with the caret in the search field.
            s.x.run(["xdotool", "key", "super+shift+v"])
            self.wait_active(s)
            s.x.run(["xdotool", "type", "--delay", "20", "nana"])
            s.x.run(["xdotool", "key", "Return"])
            self.wait_hidden(s)
            self.assertEqual(wait_for(s.clipboard.paste, what="the clipboard"), b"banana bread")

    def test_preferences_opened_from_the_strip_come_in_front_of_it(self):
        # On a 1080-line screen the centred preferences window reaches down into the strip.
        with Session(width=1920, height=1080) as s:
            s.app.start().wait_ready()
            history = self.wait_active(s)
            s.x.run(["xdotool", "key", "ctrl+comma"])

            def stacking():
                text = s.x.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"]).stdout
                return [str(int(w, 16)) for w in re.findall(r"0x[0-9a-f]+", text)]

            def preferences():
                windows = [w for w in s.app.window_ids() if w != history]
                return windows[0] if windows and windows[0] in stacking() else None

            window = wait_for(preferences, what="the preferences window")
            order = wait_for(lambda: stacking() if history in stacking() else None,
                             what="the stacking order")
            self.assertGreater(order.index(window), order.index(history),
                               "the preferences window lies under the strip")

    def test_hides_for_another_application_and_the_hotkey_brings_it_forward(self):
        with Session(width=WIDTH, height=HEIGHT) as s:
            s.app.start().wait_ready()
            strip = self.wait_active(s)
            # Another application takes the keyboard: the strip goes, as a popup would.
            other = s.clipboard.window("OtherApplication")
            other.activate()
            self.wait_hidden(s)
            # One press of the hotkey brings it back with the keyboard.
            s.x.run(["xdotool", "key", "super+shift+v"])
            self.assertEqual(self.wait_active(s), strip)

            # The program's own preferences window does not count as another application...
            s.x.run(["xdotool", "key", "ctrl+comma"])
            preferences = wait_for(lambda: next(
                (w for w in s.app.window_ids() if w != strip and s.x.run(
                    ["xdotool", "getactivewindow"], check=False).stdout.strip() == w), None),
                what="the preferences window to take the keyboard")
            self.assertIn(strip, s.app.window_ids())
            # ...and the hotkey on the strip behind it brings the strip forward, not away.
            s.x.run(["xdotool", "key", "super+shift+v"])
            self.assertEqual(self.wait_active(s), strip)
            self.assertIn(preferences, s.app.window_ids())
            s.x.run(["xdotool", "key", "super+shift+v"])
            wait_for(lambda: strip not in s.app.window_ids(), what="the strip to hide")

    def test_after_a_dialog_another_application_taking_the_keyboard_hides_the_strip(self):
        # However the program's own window ends (closed, or left for another application),
        # the strip never stays on screen without the keyboard, and one press of the hotkey
        # brings it back.
        def active():
            return s.x.run(["xdotool", "getactivewindow"], check=False).stdout.strip()

        for ending in ("close the preferences", "leave the preferences", "escape an alert"):
            with self.subTest(ending), Session(width=WIDTH, height=HEIGHT) as s:
                other = s.clipboard.window("OtherApplication")
                s.app.start().wait_ready()
                strip = self.wait_active(s)
                if ending == "escape an alert":
                    desktop = Desktop(s)
                    desktop.choose_and_answer_alert("清空所有历史", "Escape", menu="strip")
                    self.assertEqual(self.wait_active(s), strip)
                else:
                    s.x.run(["xdotool", "key", "ctrl+comma"])
                    preferences = wait_for(lambda: next(
                        (w for w in s.app.window_ids() if w != strip and active() == w), None),
                        what="the preferences window to take the keyboard")
                if ending == "close the preferences":
                    s.x.run(["xdotool", "key", "alt+F4"])
                    wait_for(lambda: preferences not in s.app.window_ids(),
                             what="the preferences window to close")
                    # The keyboard is the strip's again.
                    self.assertEqual(self.wait_active(s), strip)
                other.activate()
                wait_for(lambda: strip not in s.app.window_ids(), what="the strip to hide")
                s.x.run(["xdotool", "key", "super+shift+v"])
                self.assertEqual(self.wait_active(s), strip)

    def test_an_alert_opened_from_the_strip_does_not_hide_it(self):
        with Session(width=WIDTH, height=HEIGHT) as s:
            s.app.start().wait_ready()
            strip = self.wait_active(s)
            known = set(s.app.window_ids())
            # The strip's context menu: "清空所有历史", "偏好设置...", "关于".
            s.x.run(["xdotool", "mousemove", str(WIDTH // 2), str(HEIGHT - 14), "click", "3"])
            menu = wait_for(lambda: next((w for w in s.app.window_ids() if w not in known),
                                         None), what="the context menu")
            s.x.run(["xdotool", "key", "--delay", "30", "Down", "Down", "Down", "Return"])
            known.add(menu)
            about = wait_for(lambda: next((w for w in s.app.window_ids() if w not in known),
                                          None), what="the about panel")
            s.x.run(["xdotool", "windowactivate", "--sync", about])
            self.assertIn(strip, s.app.window_ids())
            s.x.run(["xdotool", "key", "Return"])
            wait_for(lambda: about not in s.app.window_ids(), what="the about panel to close")
            self.assertIn(strip, s.app.window_ids())

    def test_escape_hides_the_window(self):
        with Session(width=WIDTH, height=HEIGHT) as s:
            s.app.start().wait_ready()
            self.wait_active(s)
            s.x.run(["xdotool", "key", "Escape"])
            self.wait_hidden(s)
            self.assertTrue(s.app.is_running())


if __name__ == "__main__":
    unittest.main()
