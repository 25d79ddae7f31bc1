# SPDX-License-Identifier: GPL-3.0-or-later
"""The paste after a pick into real applications, with the default Shift+Insert while the mouse
selection (PRIMARY) holds other text: xterm pastes PRIMARY on Shift+Insert and a GTK editor
(l3afpad) the CLIPBOARD, and both receive the picked entry whole. The program offers the pick as
PRIMARY while it pastes, then gives the user's mouse selection back; with the mouse selection
recorded, its own offering is not recorded."""

import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

from harness import Session, wait_for

DECOY = "decoy under the mouse"
# Several lines, a tab, a long run and text beyond ASCII: what a pick of code or a log holds.
PICKED = "first line\n\tsecond line, indented\n" + "x" * 3000 + "\n最后一行 without a line feed"
NEWER = "newest entry"


class RealTargets(unittest.TestCase):
    def start(self, s, settings=""):
        s.app.settings_file.parent.mkdir(parents=True, exist_ok=True)
        s.app.settings_file.write_text("[General]\npasteAfterPick=1\n" + settings)
        s.app.start(args=["--background"])
        s.app.wait_monitoring()
        for text in (PICKED, NEWER):
            s.clipboard.copy(text)
            wait_for(lambda: text in self.contents(s), what="the copy to be recorded")
        s.clipboard.select(DECOY)
        self.folder = Path(tempfile.mkdtemp(prefix="snipwell-paste-"))
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)

    def contents(self, s):
        return [row["content"] for row in s.app.entries("content")]

    def primary(self, s):
        result = subprocess.run(["xclip", "-selection", "primary", "-o"], env=s.x.env,
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=10)
        return result.stdout.decode() if result.returncode == 0 else None

    def show_window(self, s, args, window_class):
        process = subprocess.Popen(args, env=s.x.env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        s.x.processes.append(process)
        window = wait_for(lambda: s.x.run(
            ["xdotool", "search", "--onlyvisible", "--class", window_class],
            check=False).stdout.split(), what=f"a window of class {window_class}")[0]
        s.x.run(["xdotool", "windowactivate", "--sync", window])
        wait_for(lambda: s.x.run(["xdotool", "getactivewindow"], check=False).stdout.strip()
                 == window, what=f"the {window_class} window to become active")
        return window

    def wait_equal(self, read, expected, what):
        try:
            wait_for(lambda: read() == expected, what=what)
        except AssertionError:
            self.assertEqual(read(), expected)

    def pick(self, s, keys):
        """Shows the strip over the active window and picks with keys (the second card, the
        newest but one, is selected at first)."""
        s.x.run(["xdotool", "key", "super+shift+v"])
        s.app.wait_keyboard()
        s.x.run(["xdotool", "key"] + keys)
        s.app.wait_for_line("Sent Shift+Insert to the previous window")

    def test_xterm_receives_the_pick_and_the_mouse_selection_comes_back(self):
        with Session() as s:
            self.start(s, "recordPrimarySelection=1\n")
            wait_for(lambda: DECOY in self.contents(s), what="the decoy to be recorded")
            received, ready = self.folder / "received", self.folder / "ready"
            # Raw mode: the bytes arrive as the terminal sends them, the last line too.
            self.show_window(s, ["xterm", "-u8", "-e", "sh", "-c",
                                 f"stty raw -echo; touch '{ready}'; exec cat > '{received}'"],
                             "XTerm")
            wait_for(ready.exists, what="the terminal's shell")

            # The newest entries are the decoy and NEWER: the pick is the third card.
            self.pick(s, ["Right", "Return"])
            # A terminal sends a line feed as a carriage return.
            expected = PICKED.replace("\n", "\r").encode()
            self.wait_equal(received.read_bytes, expected, "the whole pick in xterm")
            self.wait_equal(lambda: self.primary(s), DECOY, "the mouse selection to come back")

            # The offering was seen and left out: the history holds the pick once more (its
            # own copy back) and the decoy once.
            s.app.wait_for_line("[X11ClipboardSource] The mouse selection is the program's own "
                                "— not recorded.")
            rows = s.app.query("SELECT content, copy_count FROM clipboard_items WHERE content "
                               f"NOT LIKE '{s.app.SENTINEL_PREFIX}%' ORDER BY id")
            self.assertEqual([(row["content"], row["copy_count"]) for row in rows],
                             [(PICKED, 2), (NEWER, 1), (DECOY, 1)])

            # A second paste, while the program itself gives the old selection back: the same.
            self.pick(s, ["Right", "Return"])
            self.wait_equal(received.read_bytes, expected + NEWER.encode(), "the second pick")
            self.wait_equal(lambda: self.primary(s), DECOY, "the mouse selection to come back")

    def test_a_gtk_editor_receives_the_pick(self):
        with Session() as s:
            self.start(s)
            document = self.folder / "document.txt"
            document.write_text("")
            window = self.show_window(s, ["l3afpad", str(document)], "L3afpad")

            self.pick(s, ["Return"])
            # The title marks an edited document; then it is saved and read back.
            wait_for(lambda: s.x.run(["xdotool", "getwindowname", window]).stdout
                     .startswith("*"), what="the editor to show an edit")
            s.x.run(["xdotool", "key", "ctrl+s"])
            self.wait_equal(document.read_text, PICKED, "the whole pick in the editor")
            # Nothing read the pick as the mouse selection: it gives way after a while.
            self.wait_equal(lambda: self.primary(s), DECOY, "the mouse selection to come back")


if __name__ == "__main__":
    unittest.main()
