# SPDX-License-Identifier: GPL-3.0-or-later
"""The program in a native Wayland session (headless sway with XWayland): copies in native
applications are recorded through data control, a pick reaches them (many readers at once, while
one of them stalls), the remote commands and a second start reach the running program, and the
strip sits at the bottom of the output."""

import base64
import os
import subprocess
import tempfile
import unittest

from sway import HEIGHT, USER_ID, WIDTH, SwaySession, as_user, wait_for

# A 2×1 PNG, red and blue.
PNG = base64.b64decode(
    "iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAIAAAB7QOjdAAAADUlEQVR4nGP4z8AARAAI/gH/xp559wAAAABJRU5ErkJggg==")


class WaylandSessionTest(unittest.TestCase):
    def setUp(self):
        self.session = SwaySession().__enter__()
        self.addCleanup(self.session.stop)
        # The paste after a pick on, as an X11 desktop may have left it: here a pick only copies.
        settings = self.session.app.settings_file
        settings.parent.mkdir(parents=True, exist_ok=True)
        settings.write_text("[General]\npasteAfterPick=1\n")
        for path in (settings.parent, settings):
            os.chown(path, USER_ID, USER_ID)
        self.app = self.session.app.start(args=["--background"])
        self.app.wait_for_line("Watching the Wayland clipboard through data control.")

    def recorded(self, sql):
        return self.app.wait_for_rows(sql)

    def test_native_copies_are_recorded_and_secrets_are_not(self):
        self.session.copy("copied in a native application")
        self.recorded("SELECT id FROM clipboard_items WHERE content = "
                      "'copied in a native application' AND content_type = 'text'")
        self.session.copy(PNG, "image/png")
        rows = self.recorded("SELECT content FROM clipboard_items WHERE content_type = 'image'")
        self.assertEqual(len(rows), 1)

        self.session.offer({"text/plain;charset=utf-8": "hunter2",
                            "x-kde-passwordManagerHint": "secret"})
        # A later copy is recorded, so the secret's change was examined before it.
        self.session.copy("after the secret")
        self.recorded("SELECT id FROM clipboard_items WHERE content = 'after the secret'")
        self.assertEqual(self.app.query(
            "SELECT id FROM clipboard_items WHERE content LIKE '%hunter2%'"), [])

    def test_remote_toggle_second_start_placement_and_a_pick_pasted_natively(self):
        self.session.copy("older entry")
        self.recorded("SELECT id FROM clipboard_items WHERE content = 'older entry'")
        self.session.copy("newest entry")
        self.recorded("SELECT id FROM clipboard_items WHERE content = 'newest entry'")
        self.session.copy("something else on the clipboard")
        self.recorded("SELECT id FROM clipboard_items WHERE content = "
                      "'something else on the clipboard'")

        self.assertEqual(self.app.command("--toggle").returncode, 0)
        wait_for(self.app.windows, what="the strip in sway's tree")
        # sway would centre it; the program asks sway itself for the bottom of the output.
        wait_for(lambda: self.app.windows() and
                 self.app.windows()[0]["rect"]["y"] + self.app.windows()[0]["rect"]["height"]
                 == HEIGHT, what="the strip at the bottom of the output")
        strip = self.app.windows()[0]["rect"]
        self.assertEqual((strip["x"], strip["width"]), (0, WIDTH))
        wait_for(lambda: self.app.windows()[0].get("focused"), what="the strip focused")

        self.assertEqual(self.app.command("--toggle").returncode, 0)
        wait_for(lambda: not self.app.windows(), what="the strip hidden")

        # A plain second start shows the running program's strip and ends.
        self.assertEqual(self.app.command().returncode, 0)
        wait_for(self.app.windows, what="the strip shown by a second start")
        wait_for(lambda: self.app.windows()[0].get("focused"), what="the strip focused")

        # The strip selects the entry before the one the clipboard holds; Return copies it
        # back. Keys reach the X11 strip through XWayland (wtype would bring a keymap of its own).
        self.session.run(["xdotool", "key", "Return"])
        wait_for(lambda: self.session.paste() == b"newest entry",
                 what="the pick readable by wl-paste")
        wait_for(lambda: not self.app.windows(), what="the strip hidden after the pick")
        self.app.wait_for_line("No standard way to send keys to another application in a "
                               "Wayland session — nothing pasted.")

    def test_a_pick_reaches_many_readers_at_once_while_one_of_them_stalls(self):
        # Far more than the pipes between the program and a reader hold.
        text = "".join(f"line {number} of a long entry\n" for number in range(40000))
        self.session.copy(text)
        self.recorded(f"SELECT id FROM clipboard_items WHERE length(content) = {len(text)}")
        self.session.copy("on the clipboard before the pick")
        self.recorded("SELECT id FROM clipboard_items WHERE content = "
                      "'on the clipboard before the pick'")
        self.assertEqual(self.app.command("--toggle").returncode, 0)
        wait_for(lambda: self.app.windows() and self.app.windows()[0].get("focused"),
                 what="the strip focused")
        self.session.run(["xdotool", "key", "Return"])
        wait_for(lambda: self.session.paste() == text.encode(), what="the pick readable")

        def start_reader(stdout):
            process = subprocess.Popen(as_user(["wl-paste", "--no-newline"]), env=self.session.env,
                                       stdin=subprocess.DEVNULL, stdout=stdout,
                                       stderr=subprocess.DEVNULL)
            self.session.processes.append(process)
            return process

        # Nobody reads this reader's output, so it soon stops reading what the program writes.
        stalled = start_reader(subprocess.PIPE)
        outputs = [tempfile.TemporaryFile() for _ in range(8)]
        readers = [start_reader(output) for output in outputs]
        for reader, output in zip(readers, outputs):
            self.assertEqual(reader.wait(timeout=15), 0)
            output.seek(0)
            self.assertEqual(output.read(), text.encode())
            output.close()
        self.app.wait_for_line("A reader of the clipboard took nothing of ")
        self.assertIsNone(stalled.poll())


if __name__ == "__main__":
    unittest.main()
