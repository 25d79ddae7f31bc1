# SPDX-License-Identifier: GPL-3.0-or-later
"""The paste after a pick, with the real program and a window of the tests that pastes like a
terminal: the strip shown over it by the hotkey, a pick hides the strip, the window comes back
to the front and receives the paste key, and asks for the clipboard; it gets the picked entry.
Off by default: then a pick only copies."""

import subprocess
import unittest

from harness import BUILD_DIR, OutputLines, Session, wait_for

TARGET_TOOL = BUILD_DIR / "tests" / "e2e" / "snipwell_paste_target"


class PasteTarget:
    """tests/e2e/tools/PasteTarget.cpp: a window of class PasteTarget that pastes the CLIPBOARD
    on Shift+Insert or Ctrl+V and prints the key and what it received. Without focus_on_map
    it asks the window manager not to hand it the keyboard when it shows (_NET_WM_USER_TIME
    0), as an application started in the background does."""

    def __init__(self, xserver, focus_on_map=True):
        self.xserver = xserver
        args = [str(TARGET_TOOL)] + ([] if focus_on_map else ["--no-focus"])
        self.process = subprocess.Popen(args, env=xserver.env,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, text=True, bufsize=1)
        xserver.processes.append(self.process)
        self.output = OutputLines(self.process.stdout)
        wait_for(lambda: "target: ready" in self.output(), what="the paste target")
        self.window = wait_for(lambda: xserver.run(
            ["xdotool", "search", "--onlyvisible", "--class", "PasteTarget"],
            check=False).stdout.split(), what="the paste target's window")[0]

    def pasted(self):
        return [line[len("target: pasted "):] for line in self.output()
                if line.startswith("target: pasted ")]

    def keys(self):
        return [line[len("target: key "):] for line in self.output()
                if line.startswith("target: key ")]

    def wait_pasted(self, count):
        return wait_for(lambda: self.pasted() if len(self.pasted()) >= count else None,
                        what=f"{count} paste(s) in the target")

    def activate(self):
        self.xserver.run(["xdotool", "windowactivate", "--sync", self.window])
        wait_for(lambda: self.xserver.run(["xdotool", "getactivewindow"], check=False)
                 .stdout.strip() == self.window, what="the paste target to become active")

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=5)


class PasteAfterPick(unittest.TestCase):
    def start(self, s, settings=""):
        if settings:
            s.app.settings_file.parent.mkdir(parents=True, exist_ok=True)
            s.app.settings_file.write_text("[General]\n" + settings)
        s.app.start().wait_ready()
        for text in ("older entry", "newer entry"):
            s.clipboard.copy(text)
            s.app.wait_for_rows(f"SELECT id FROM clipboard_items WHERE content = '{text}'")
        # The strip shown at launch goes; the target is the window the user works in.
        self.wait_strip_active(s)
        s.x.run(["xdotool", "key", "Escape"])
        self.wait_strip_hidden(s)
        target = PasteTarget(s.x)
        target.activate()
        return target

    def wait_strip_active(self, s):
        def active():
            current = s.x.run(["xdotool", "getactivewindow"], check=False).stdout.strip()
            return current in s.app.window_ids()
        wait_for(active, what="the strip to take the keyboard")

    def wait_strip_hidden(self, s):
        wait_for(lambda: not s.app.window_ids(), what="the strip to hide")

    def card(self, s, position):
        """The entry on the card at position (0 first), once the last pick is stored: the
        pick moves its entry to the front."""
        s.app.wait_for_rows("SELECT id FROM clipboard_items WHERE copy_count > 1")
        return s.app.query("SELECT content FROM clipboard_items WHERE content NOT LIKE "
                           f"'{s.app.SENTINEL_PREFIX}%' ORDER BY last_copied_at DESC, copy_seq DESC "
                           f"LIMIT 1 OFFSET {position}")[0]["content"]

    def open_strip(self, s):
        s.x.run(["xdotool", "key", "super+shift+v"])
        self.wait_strip_active(s)

    def test_a_pick_is_pasted_with_shift_insert_even_while_ctrl_is_held(self):
        with Session() as s:
            target = self.start(s, "pasteAfterPick=1\n")
            # Newest first, the older entry selected: Return picks it.
            self.open_strip(s)
            s.x.run(["xdotool", "key", "Return"])
            self.assertEqual(target.wait_pasted(1), ["older entry"])
            self.assertEqual(target.keys(), ["Shift+Insert state 1"])
            s.app.wait_for_line("Sent Shift+Insert to the previous window")
            # Nothing was selected before: the pick does not stay the mouse selection.
            wait_for(lambda: subprocess.run(
                ["xclip", "-selection", "primary", "-o"], env=s.x.env, capture_output=True,
                timeout=10).returncode != 0, what="the mouse selection to be empty again")

            # Ctrl+2 with Ctrl kept down: the program releases it rather than send
            # Ctrl+Shift+Insert.
            second = self.card(s, 1)
            target.activate()
            self.open_strip(s)
            s.x.run(["xdotool", "keydown", "ctrl", "key", "2"])
            try:
                self.assertEqual(target.wait_pasted(2), ["older entry", second])
            finally:
                s.x.run(["xdotool", "keyup", "ctrl"])
            self.assertEqual(target.keys(), ["Shift+Insert state 1"] * 2)
            s.app.wait_for_line("Modifier keys still held — released them before the paste key.")
            self.assertEqual(len([line for line in s.app.output() if "Sent " in line]), 2)

    def test_ctrl_v_when_chosen_and_a_closed_window_gets_nothing(self):
        with Session() as s:
            target = self.start(s, "pasteAfterPick=1\npasteKey=ctrl+v\n")
            self.open_strip(s)
            s.x.run(["xdotool", "key", "Right", "Return"])
            self.assertEqual(target.wait_pasted(1), ["older entry"])
            self.assertEqual(target.keys(), ["Ctrl+V state 4"])

            # The window closes while the strip is over it: the pick only copies.
            second = self.card(s, 1)
            target.activate()
            self.open_strip(s)
            target.stop()
            s.x.run(["xdotool", "key", "Return"])
            s.app.wait_for_line("The previous window is gone — nothing pasted.")
            self.assertEqual(wait_for(s.clipboard.paste, what="the clipboard"), second.encode())

    def test_a_new_window_with_the_closed_windows_id_gets_nothing(self):
        with Session() as s:
            target = self.start(s, "pasteAfterPick=1\n")
            self.open_strip(s)
            # The target quits under the strip; a new application takes its place in the
            # server, and its window the same id.
            target.stop()
            wait_for(lambda: not s.x.run(["xdotool", "search", "--class", "PasteTarget"],
                                         check=False).stdout.split(), what="the target to close")
            newcomer = PasteTarget(s.x, focus_on_map=False)
            self.assertEqual(newcomer.window, target.window)
            s.app.wait_keyboard()
            s.x.run(["xdotool", "key", "Return"])
            s.app.wait_for_line("The previous window is gone — nothing pasted.")
            self.assertEqual(wait_for(s.clipboard.paste, what="the clipboard"), b"older entry")
            self.assertEqual(newcomer.keys(), [])

    def test_off_by_default_a_pick_only_copies(self):
        with Session() as s:
            target = self.start(s)
            self.open_strip(s)
            s.x.run(["xdotool", "key", "Return"])
            self.wait_strip_hidden(s)
            self.assertEqual(wait_for(s.clipboard.paste, what="the clipboard"), b"older entry")
            # A paste of the user's own comes through alone.
            target.activate()
            s.x.run(["xdotool", "key", "ctrl+v"])
            self.assertEqual(target.wait_pasted(1), ["older entry"])
            self.assertEqual(target.keys(), ["Ctrl+V state 4"])
            self.assertFalse([line for line in s.app.output() if "PasteAfterPick" in line])

    def test_the_strip_shown_at_launch_over_no_window_pastes_nowhere(self):
        with Session() as s:
            s.app.settings_file.parent.mkdir(parents=True, exist_ok=True)
            s.app.settings_file.write_text("[General]\npasteAfterPick=1\n")
            s.app.start().wait_ready()
            s.clipboard.copy("only entry")
            s.app.wait_for_rows("SELECT id FROM clipboard_items WHERE content = 'only entry'")
            self.wait_strip_active(s)
            s.x.run(["xdotool", "key", "Return"])
            s.app.wait_for_line("No other window was active when the strip showed — nothing "
                                "pasted.")

    def test_without_xtest_the_log_says_the_option_is_off(self):
        with Session(xvfb_args=("-extension", "XTEST")) as s:
            s.app.settings_file.parent.mkdir(parents=True, exist_ok=True)
            s.app.settings_file.write_text("[General]\npasteAfterPick=1\n")
            s.app.start().wait_ready()
            s.app.wait_for_line("The X server has no XTEST extension — paste after a pick is off.")


if __name__ == "__main__":
    unittest.main()
