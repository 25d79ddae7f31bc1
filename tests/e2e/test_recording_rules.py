# SPDX-License-Identifier: GPL-3.0-or-later
"""What the real program leaves out of the history: copies made while recording is paused
(`snipwell --pause` until `--resume`, also across a restart) and copies from an application on
the excluded list."""

import unittest

from harness import DEFAULT_TIMEOUT, Session, wait_for

PAUSED_LINE = "A copy was not recorded: recording is paused"


class RecordingRules(unittest.TestCase):
    def contents(self, s):
        return [row["content"] for row in s.app.entries("content")]

    def passed_over(self, s, line, count, timeout=DEFAULT_TIMEOUT):
        wait_for(lambda: sum(line in text for text in s.app.output()) >= count, timeout,
                 what=f"{count} lines {line!r}")

    def test_paused_copies_are_not_recorded_until_resumed_also_after_a_restart(self):
        with Session(bus=True) as s:
            s.app.start(args=["--background"])
            s.app.wait_monitoring()
            completed = s.app.command("--pause")
            self.assertEqual((completed.returncode, completed.stderr), (0, ""))
            s.app.wait_for_line("Recording paused")
            s.clipboard.copy("copied while paused")
            self.passed_over(s, PAUSED_LINE, 1)

            # The pause is a setting: a new start is still paused. What the clipboard holds when
            # the capture begins is never reported, and a paused start logs nothing to wait for,
            # so the copy is made again until one is passed over.
            s.restart()
            s.app.wait_for_line("Language:")

            def copy_passed_over():
                s.clipboard.copy("copied after the restart")
                try:
                    self.passed_over(s, PAUSED_LINE, 1, timeout=1)
                    return True
                except AssertionError:
                    return False
            wait_for(copy_passed_over, what="a copy after the restart to be passed over")
            self.assertEqual(s.app.command("--resume").returncode, 0)
            s.app.wait_for_line("Recording resumed")
            s.clipboard.copy("copied after resuming")
            s.app.wait_for_rows(
                "SELECT id FROM clipboard_items WHERE content = 'copied after resuming'")
            self.assertEqual(self.contents(s), ["copied after resuming"])

    def test_copies_from_an_excluded_application_are_not_recorded(self):
        with Session() as s:
            s.app.settings_file.parent.mkdir(parents=True, exist_ok=True)
            s.app.settings_file.write_text(
                '[General]\nexcludedApplications="Other App\\n  SnipwellSecretApp "\n')
            s.app.start(args=["--background"])
            s.app.wait_monitoring()
            # The application that owns the copy is the one excluded.
            s.clipboard.offer({"text/plain": "from the excluded application"},
                              window_class="SnipwellSecretApp")
            s.app.wait_for_line("A copy from SnipwellSecretApp was not recorded")

            s.clipboard.offer({"text/plain": "from another application"},
                              window_class="SnipwellTestEditor")
            rows = s.app.wait_for_rows(
                "SELECT source_app FROM clipboard_items WHERE content = 'from another application'")
            self.assertEqual(rows[0]["source_app"], "SnipwellTestEditor")
            self.assertNotIn("from the excluded application", self.contents(s))


if __name__ == "__main__":
    unittest.main()
