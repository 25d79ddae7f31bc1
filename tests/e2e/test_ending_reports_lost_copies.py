# SPDX-License-Identifier: GPL-3.0-or-later
"""However the program ends (a signal, the X server going away, a logout through the session
manager, the Quit command) while another program still holds the database's write lock, one
line counts the copies kept meanwhile that are lost, and none of them is stored later."""

import unittest

from ending import LOST_LINE, WAYS_OF_ENDING, EndingTestCase
from harness import Session


class EndingReportsLostCopies(EndingTestCase):
    def test_a_copy_kept_under_a_lock_that_outlasts_the_program_is_reported_lost(self):
        for name, end, status in WAYS_OF_ENDING:
            with self.subTest(name), Session(bus=True) as s:
                lock = self.end_with_a_kept_copy(s, end, "kept, then lost")
                self.wait_end(s, status)
                lock.release()
                self.assertEqual([line for line in s.app.output() if "ERROR" in line],
                                 [LOST_LINE + "1"])
                self.assertEqual(self.stored(s, "kept, then lost"), [])


if __name__ == "__main__":
    unittest.main()
