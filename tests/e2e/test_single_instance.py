"""A second start of the program on the same history ends at once: the running copy goes on
alone, so a copy is counted once, and a start after it has ended works again."""

import unittest

from harness import DEFAULT_TIMEOUT, Session, Snipwell


class SingleInstance(unittest.TestCase):
    def test_second_start_ends_and_the_first_counts_each_copy_once(self):
        with Session() as s:
            s.app.start().wait_monitoring()
            second = Snipwell(s.x, s.home).start()
            try:
                self.assertEqual(second.process.wait(timeout=DEFAULT_TIMEOUT), 0)
            finally:
                second.stop()
            self.assertEqual(second.wait_for_line("Already running"),
                             "[SnipwellApp] Already running; this start ends.")

            s.clipboard.copy("copied once")
            s.app.wait_for_rows("SELECT id FROM clipboard_items WHERE content = 'copied once'")
            s.app.wait_monitoring()
            self.assertEqual(s.app.entries("content, copy_count"),
                             [{"content": "copied once", "copy_count": 1}])

            s.restart().wait_monitoring()
            self.assertTrue(s.app.is_running())


if __name__ == "__main__":
    unittest.main()
