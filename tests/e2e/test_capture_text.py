# SPDX-License-Identifier: GPL-3.0-or-later
"""Text capture by the real program: what is recorded, with which hash, preview and source
application, and what is passed over (white space, a password manager's secret)."""

import hashlib
import signal
import unittest

from harness import Session, wait_for

DESKTOP_ENTRY = """[Desktop Entry]
Type=Application
Name=Test Editor
Name[de]=Testeditor
Exec=true
StartupWMClass=SnipwellTestEditor

[Desktop Action New]
Name=Not this name
"""


def sha256(text):
    return hashlib.sha256(text.encode("utf-8")).hexdigest()


class TextCapture(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = Session().__enter__()
        s = cls.session
        applications = s.app.data_home / "applications"
        applications.mkdir(parents=True)
        (applications / "snipwell-test-editor.desktop").write_text(DESKTOP_ENTRY)
        s.clipboard.copy("copied before the start")
        s.app.start(extra_env={"LANG": "de_DE.UTF-8", "LC_ALL": "", "LC_MESSAGES": ""})
        s.app.wait_monitoring()

    @classmethod
    def tearDownClass(cls):
        cls.session.__exit__(None, None, None)

    def setUp(self):
        self.s = self.session

    def contents(self):
        return [row["content"] for row in self.s.app.entries("content")]

    def test_text_copied_before_the_start_is_not_recorded(self):
        self.s.app.wait_monitoring()
        self.assertNotIn("copied before the start", self.contents())

    def test_copy_is_recorded_with_hash_preview_and_the_copying_applications_name(self):
        text = "first line\nsecond line"
        editor = self.s.clipboard.offer({"text/plain": text}, window_class="SnipwellTestEditor")
        rows = self.s.app.wait_for_rows(
            f"SELECT * FROM clipboard_items WHERE content_hash = '{sha256(text)}'")
        self.assertEqual(rows[0]["content"], text)
        self.assertEqual(rows[0]["content_type"], "text")
        self.assertEqual(rows[0]["preview"], "first line second line")
        self.assertEqual(rows[0]["copy_count"], 1)
        # The desktop entry's name in the user's language (LANG=de_DE.UTF-8).
        self.assertEqual(rows[0]["source_app"], "Testeditor")
        editor.stop()

        # Copied again by an application without a desktop entry: its WM_CLASS class names it.
        tool = self.s.clipboard.offer({"text/plain": text}, window_class="PlainTool")
        rows = self.s.app.wait_for_rows(
            f"SELECT * FROM clipboard_items WHERE content_hash = '{sha256(text)}'",
            lambda found: found and found[0]["copy_count"] == 2)
        self.assertEqual(rows[0]["source_app"], "PlainTool")
        self.assertEqual(len(rows), 1)
        tool.stop()

    def test_white_space_alone_records_nothing_and_outer_spaces_are_kept(self):
        before = self.s.app.entries()
        owner = self.s.clipboard.offer({"text/plain": " \t\n  \r\n"})
        owner.wait_served("text/plain")
        self.s.app.wait_monitoring()
        self.assertEqual(self.s.app.entries(), before)

        self.s.clipboard.copy("  padded  ")
        rows = self.s.app.wait_for_rows(
            f"SELECT content FROM clipboard_items WHERE content_hash = '{sha256('  padded  ')}'")
        self.assertEqual(rows[0]["content"], "  padded  ")

    def test_text_marked_by_a_password_manager_records_nothing(self):
        # Letter case, a line feed and a C string's NUL after the word do not matter.
        for index, hint in enumerate([b"secret", b"Secret", b"SECRET", b"secret\x00",
                                      b"secret \n"]):
            with self.subTest(hint=hint):
                password = f"correct horse battery staple {index}"
                owner = self.s.clipboard.offer({"text/plain": password,
                                                "x-kde-passwordManagerHint": hint})
                owner.wait_served("x-kde-passwordManagerHint")
                self.s.app.wait_monitoring()
                self.assertNotIn(password, self.contents())
                self.assertNotIn("owner: served text/plain", owner.output())
                owner.stop()

    def test_malformed_text_is_recorded_and_the_program_keeps_running(self):
        # An invalid UTF-8 byte and a NUL byte: the text arrives decoded, the bad byte as
        # U+FFFD, the NUL kept.
        self.s.clipboard.copy(b"ab\xff\x00cd")
        expected = "ab\ufffd\x00cd".encode("utf-8").hex().upper()
        rows = self.s.app.wait_for_rows(
            f"SELECT hex(content) AS bytes, content_type FROM clipboard_items "
            f"WHERE hex(content) = '{expected}'")
        self.assertEqual(rows[0]["content_type"], "text")
        self.s.app.wait_monitoring()
        self.assertTrue(self.s.app.is_running())


class Termination(unittest.TestCase):
    def test_terminate_signal_ends_the_program_cleanly(self):
        for signal_number in (signal.SIGTERM, signal.SIGINT):
            with Session() as s:
                s.app.start().wait_monitoring()
                s.app.process.send_signal(signal_number)
                wait_for(lambda: not s.app.is_running(), what="the program to end")
                self.assertEqual(s.app.process.returncode, 0, s.app.output())


if __name__ == "__main__":
    unittest.main()
