# SPDX-License-Identifier: GPL-3.0-or-later
"""What the program owns on the CLIPBOARD when it quits: handed to the desktop's clipboard
manager (the owner of CLIPBOARD_MANAGER) through SAVE_TARGETS, so that a paste after the quit
still gets the pick; without a manager, or with one that never answers, the program ends all
the same."""

import signal
import subprocess
import unittest

from harness import BUILD_DIR, DEFAULT_TIMEOUT, OutputLines, Session, wait_for

MANAGER_TOOL = BUILD_DIR / "tests" / "e2e" / "snipwell_clipboard_manager"


def start_manager(session, *args):
    """tests/e2e/tools/ClipboardManager.cpp, once it owns CLIPBOARD_MANAGER."""
    process = subprocess.Popen([str(MANAGER_TOOL), *args], env=session.x.env,
                               stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, text=True, bufsize=1)
    session.x.processes.append(process)
    output = OutputLines(process.stdout)
    wait_for(lambda: "manager: ready" in output(), what="the clipboard manager")
    return output


class ClipboardKeptAtQuit(unittest.TestCase):
    def pick_then_quit(self, s):
        """Two copies, the older one picked in the strip shown at launch, then SIGTERM; returns
        the program's exit status, waited for without killing it."""
        s.app.start().wait_ready()
        for text in ("older entry", "newer entry"):
            s.clipboard.copy(text)
            s.app.wait_for_rows(f"SELECT id FROM clipboard_items WHERE content = '{text}'")
        s.app.wait_keyboard()
        # Newest first, the older entry selected: Return picks it.
        s.x.run(["xdotool", "key", "Return"])
        wait_for(lambda: s.clipboard.paste() == b"older entry", what="the pick on the clipboard")
        s.app.process.send_signal(signal.SIGTERM)
        return s.app.process.wait(timeout=DEFAULT_TIMEOUT)

    def test_the_clipboard_manager_keeps_the_pick_after_the_program_quits(self):
        with Session() as s:
            manager = start_manager(s)
            self.assertEqual(self.pick_then_quit(s), 0)
            saved = wait_for(lambda: next((line for line in manager()
                                           if line.startswith("manager: saved")), None),
                             what="the manager to save the clipboard")
            self.assertIn("UTF8_STRING", saved.split())
            self.assertEqual(s.clipboard.paste(), b"older entry")
            self.assertEqual(s.clipboard.paste("UTF8_STRING"), b"older entry")

    def test_without_an_answer_from_the_manager_the_program_still_ends(self):
        with Session() as s:
            manager = start_manager(s, "--no-answer")
            self.assertEqual(self.pick_then_quit(s), 0)
            self.assertIn("manager: asked to save", manager())

    def test_without_a_clipboard_manager_the_program_ends_and_the_clipboard_is_empty(self):
        with Session() as s:
            self.assertEqual(self.pick_then_quit(s), 0)
            self.assertIsNone(s.clipboard.paste())


if __name__ == "__main__":
    unittest.main()
