# SPDX-License-Identifier: GPL-3.0-or-later
"""However the program ends (a signal, the X server going away, a logout through the session
manager, the Quit command), a copy kept while another program held the database's write lock
gets one more try, which stores it once the lock has gone."""

import unittest

from ending import WAYS_OF_ENDING, EndingTestCase
from harness import Session


class EndingStoresKeptCopies(EndingTestCase):
    def test_a_copy_kept_under_the_lock_is_stored_when_the_lock_goes_as_the_program_ends(self):
        for name, end, status in WAYS_OF_ENDING:
            with self.subTest(name), Session(bus=True) as s:
                lock = self.end_with_a_kept_copy(s, end, "kept, then stored")
                # The last try waits for the lock as long as any write does.
                lock.release()
                self.wait_end(s, status)
                self.assertEqual(self.stored(s, "kept, then stored"),
                                 [{"content": "kept, then stored"}])
                self.assertFalse([line for line in s.app.output() if "ERROR" in line])


if __name__ == "__main__":
    unittest.main()
