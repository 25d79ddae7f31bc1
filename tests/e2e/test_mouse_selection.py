# SPDX-License-Identifier: GPL-3.0-or-later
"""The mouse selection (X11's PRIMARY) in the real program: left alone while the
"recordPrimarySelection" setting is off, as it is by default; with it on, recorded once it
stops changing: a drag that takes the selection again at every move is one entry, the whole
text, and a held mouse button defers the entry until the button is released. Text selected and
then copied with Ctrl+C is one copy. The preferences' switch takes effect at once. A selection in
the program's own windows (its search field) is never recorded."""

import time
import unittest

from desktop import Desktop
from harness import Session, wait_for

WATCHING = "[X11ClipboardSource] Watching the mouse selection (PRIMARY)."
NO_LONGER_WATCHING = "[X11ClipboardSource] No longer watching the mouse selection (PRIMARY)."
OWN_SELECTION = "[X11ClipboardSource] The mouse selection is the program's own — not recorded."
# Over three times the time a selection must rest before it is read.
OBSERVED_SECONDS = 1.5


class MouseSelection(unittest.TestCase):
    def contents(self, s):
        return [row["content"] for row in s.app.entries("content")]

    def start(self, s, record_selection):
        if record_selection:
            s.app.settings_file.parent.mkdir(parents=True, exist_ok=True)
            s.app.settings_file.write_text("[General]\nrecordPrimarySelection=1\n")
        s.app.start(args=["--background"])
        s.app.wait_monitoring()
        if record_selection:
            s.app.wait_for_line(WATCHING)

    def assert_stays_unrecorded(self, s, text):
        until = time.monotonic() + OBSERVED_SECONDS
        while time.monotonic() < until:
            self.assertNotIn(text, self.contents(s))
            time.sleep(0.05)

    def wait_recorded(self, s, text):
        return s.app.wait_for_rows(
            f"SELECT content, copy_count FROM clipboard_items WHERE content = '{text}'")[0]

    def test_with_the_setting_off_a_selection_is_not_recorded_and_a_copy_is(self):
        with Session() as s:
            self.start(s, record_selection=False)
            s.clipboard.select("selected while off")
            s.clipboard.copy("copied while off")
            self.wait_recorded(s, "copied while off")
            self.assert_stays_unrecorded(s, "selected while off")
            self.assertFalse(any(WATCHING in line for line in s.app.output()))

    def test_with_the_setting_on_a_selection_is_recorded_and_selecting_then_copying_is_one_copy(
            self):
        with Session() as s:
            self.start(s, record_selection=True)
            s.clipboard.select("selected with the mouse")
            self.wait_recorded(s, "selected with the mouse")

            s.clipboard.select("selected, then copied")
            self.wait_recorded(s, "selected, then copied")
            s.clipboard.copy("selected, then copied")
            s.app.wait_for_line("A copy was not recorded again")
            self.assertEqual(self.wait_recorded(s, "selected, then copied")["copy_count"], 1)
            self.assertEqual(self.contents(s), ["selected with the mouse", "selected, then copied"])

    def test_the_preferences_switch_takes_effect_at_once_both_ways(self):
        with Session() as s:
            s.app.start().wait_ready()
            s.app.wait_monitoring()
            desktop = Desktop(s)
            desktop.activate(desktop.history_window())
            desktop.key("ctrl+comma")
            preferences = desktop.window_named("Snipwell 偏好设置")
            desktop.activate(preferences)
            # Focus starts in the first field; Ctrl+Tab opens the recording page with the focus
            # on its first control, the excluded applications (the interval's slider is greyed:
            # X11 reports each change), and Tab moves to the switch, which Space turns on.
            desktop.key("ctrl+Tab", "Tab", "space")
            s.app.wait_for_line(WATCHING)
            s.clipboard.select("selected once the switch is on")
            self.wait_recorded(s, "selected once the switch is on")

            desktop.activate(preferences)
            desktop.key("space")
            s.app.wait_for_line(NO_LONGER_WATCHING)
            s.clipboard.select("selected once the switch is off")
            self.assert_stays_unrecorded(s, "selected once the switch is off")

    def test_a_drag_that_takes_the_selection_again_at_every_move_is_one_entry(self):
        with Session() as s:
            self.start(s, record_selection=True)
            text = "a sentence selected by dragging across it"
            owner = s.clipboard.drag_select(text)
            self.wait_recorded(s, text)
            self.assertEqual(self.contents(s), [text])
            # Read once: TARGETS, then the text (Qt names it text/plain).
            self.assertEqual(owner.output().count("owner: served text/plain"), 1)

    def test_a_held_mouse_button_defers_the_entry_until_it_is_released(self):
        with Session() as s:
            self.start(s, record_selection=True)
            s.x.run(["xdotool", "mousemove", "20", "20"])
            s.x.run(["xdotool", "mousedown", "1"])
            try:
                s.clipboard.select("selected while the button is held")
                self.assert_stays_unrecorded(s, "selected while the button is held")
            finally:
                s.x.run(["xdotool", "mouseup", "1"])
            self.wait_recorded(s, "selected while the button is held")

    def test_a_selection_in_the_programs_own_search_field_is_not_recorded(self):
        with Session() as s:
            s.app.settings_file.parent.mkdir(parents=True, exist_ok=True)
            s.app.settings_file.write_text("[General]\nrecordPrimarySelection=1\n")
            # Shown at launch, with the caret in the search field.
            s.app.start().wait_ready()
            s.app.wait_for_line(WATCHING)
            s.app.wait_keyboard()
            query = "typed into the search field"
            s.x.run(["xdotool", "type", "--delay", "20", query])
            # Ctrl+A, then Shift+Home from the end: the field takes the mouse selection twice,
            # the second time for the part before the caret.
            s.x.run(["xdotool", "key", "--delay", "30", "ctrl+a", "End", "shift+Home"])

            def told_or_recorded():
                return (sum(OWN_SELECTION in line for line in s.app.output()) >= 1
                        or query in self.contents(s))
            wait_for(told_or_recorded, what="the program's own selection to be handled")
            s.x.run(["xdotool", "key", "Escape"])
            wait_for(lambda: not s.app.window_ids(), what="the strip to hide")
            self.assert_stays_unrecorded(s, query)

            # Another client's selection, made while the field still holds its own, is recorded.
            s.clipboard.select("selected in another client")
            self.wait_recorded(s, "selected in another client")
            self.assertEqual(self.contents(s), ["selected in another client"])


if __name__ == "__main__":
    unittest.main()
