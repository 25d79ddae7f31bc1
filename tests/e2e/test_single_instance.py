# SPDX-License-Identifier: GPL-3.0-or-later
"""A second start of the program on the same history ends at once: the running copy goes on
alone, so a copy is counted once, and a start after it has ended works again."""

import os
import socket
import unittest

from harness import DEFAULT_TIMEOUT, Session, Snipwell


def replace_with_folder(path):
    path.mkdir()


def replace_with_dangling_link(path):
    path.symlink_to(path.parent / "gone")


def replace_with_fifo(path):
    os.mkfifo(path, 0o600)


def replace_with_socket(path):
    with socket.socket(socket.AF_UNIX) as server:
        server.bind(str(path))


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

    def test_a_start_is_refused_while_something_else_stands_in_the_lock_files_place(self):
        with Session() as s:
            s.app.start().wait_monitoring()
            lock = s.app.data_dir / "snipwell.lock"
            for replace in (replace_with_folder, replace_with_dangling_link, replace_with_fifo,
                            replace_with_socket):
                with self.subTest(replace.__name__):
                    if lock.is_dir() and not lock.is_symlink():
                        lock.rmdir()
                    else:
                        lock.unlink()
                    replace(lock)
                    second = Snipwell(s.x, s.home).start()
                    try:
                        self.assertEqual(second.process.wait(timeout=DEFAULT_TIMEOUT), 1)
                    finally:
                        second.stop()
                    line = second.wait_for_line("Not started")
                    self.assertTrue(line.startswith(
                        f"[SnipwellApp] ERROR: Not started: {lock} is not the lock file it "
                        "should be (it is "), line)
                    self.assertTrue(line.endswith("); remove it and start again."), line)
                    self.assertTrue(lock.is_symlink() or lock.exists(), "left as it was")
            # The running program went on alone.
            s.clipboard.copy("copied once")
            s.app.wait_for_rows("SELECT id FROM clipboard_items WHERE content = 'copied once'")
            self.assertEqual(s.app.entries("content, copy_count"),
                             [{"content": "copied once", "copy_count": 1}])


if __name__ == "__main__":
    unittest.main()
