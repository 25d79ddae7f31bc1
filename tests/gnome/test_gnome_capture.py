# SPDX-License-Identifier: GPL-3.0-or-later
"""What the program records in a GNOME session (gnome-shell 43 nested in an Xvfb, the program an
X11 client of its XWayland, to which mutter hands every native selection): the mouse selections
of X11 and of native clients, each once; copies of an excluded X11 application are passed over
by its window class, while native copies, which XWayland sees owned by mutter, name no
application and are never taken for the X11 window in front; and a pick is still pasted after
the program has ended, however it ended."""

import signal
import unittest

from gnome_shell import GnomeSession, wait_for

from desktop import Desktop  # tests/e2e, on the path through gnome_shell
from harness import Clipboard

EXCLUDED = "SnipwellSecretApp"


class GnomeCaptureTest(unittest.TestCase):
    def setUp(self):
        self.session = GnomeSession().__enter__()
        self.addCleanup(self.session.stop)
        self.app = self.session.app
        self.clipboard = Clipboard(self.session)

    def start(self, settings):
        self.app.settings_file.parent.mkdir(parents=True, exist_ok=True)
        self.app.settings_file.write_text("[General]\n" + settings)
        self.app.start(args=["--background"]).wait_monitoring()

    def recorded(self, text):
        """The row of text, once it is recorded."""
        [row] = self.app.wait_for_rows("SELECT content, source_app, copy_count FROM "
                                       f"clipboard_items WHERE content = '{text}'")
        return row

    def test_mouse_selections_of_x11_and_native_clients_are_recorded_once_each(self):
        self.start("recordPrimarySelection=1\n")
        self.app.wait_for_line("[X11ClipboardSource] Watching the mouse selection (PRIMARY).")
        selections = ("dragged in an X11 window", "selected by an X11 client",
                      "selected in a native window")
        # A drag takes the selection again with each character; only its end is recorded.
        self.clipboard.drag_select(selections[0])
        self.recorded(selections[0])
        self.clipboard.select(selections[1])
        self.recorded(selections[1])
        # mutter takes a native mouse selection and hands it to XWayland's PRIMARY.
        self.session.copy(selections[2], primary=True)
        self.recorded(selections[2])
        self.assertEqual(self.app.entries("content, copy_count"),
                         [{"content": text, "copy_count": 1} for text in selections])

    def test_an_excluded_x11_class_is_passed_over_and_native_copies_name_no_application(self):
        self.start(f'excludedApplications="{EXCLUDED}"\n')
        secret = self.clipboard.offer({"text/plain": "from the excluded application"},
                                      window_class=EXCLUDED)
        self.app.wait_for_line(f"A copy from {EXCLUDED} was not recorded")
        # With the excluded window in front, a native copy, owned in XWayland by mutter's
        # window, is recorded and named after no application: neither mutter nor the window.
        secret.activate()
        self.session.copy("copied natively")
        self.assertEqual(self.recorded("copied natively")["source_app"], "")
        self.clipboard.offer({"text/plain": "from another application"},
                             window_class="SnipwellTestEditor")
        self.assertEqual(self.recorded("from another application")["source_app"],
                         "SnipwellTestEditor")
        self.assertEqual([row["content"] for row in self.app.entries("content")],
                         ["copied natively", "from another application"])

    def test_a_pick_is_pasted_after_the_program_ends_or_is_killed(self):
        # Only gsd-media-keys of the settings daemon runs: what keeps the pick is mutter's.
        for ending in (signal.SIGTERM, signal.SIGKILL):
            with self.subTest(ending=ending.name):
                self.start("")
                picked, newest = f"picked before {ending.name}", f"newest before {ending.name}"
                for text in (picked, newest):
                    self.session.copy(text)
                    self.recorded(text)
                # The strip selects the entry before the clipboard's; Return copies it back.
                self.app.command("--toggle")
                Desktop(self.session).wait_history_visible(True)
                self.app.wait_keyboard()
                self.session.run(["xdotool", "key", "Return"])
                wait_for(lambda: self.session.paste() == picked.encode(),
                         what="the pick readable by wl-paste")
                self.app.process.send_signal(ending)
                self.app.process.wait(timeout=10)
                self.assertEqual(self.session.paste(), picked.encode())
                self.assertEqual(self.clipboard.paste(), picked.encode())


if __name__ == "__main__":
    unittest.main()
