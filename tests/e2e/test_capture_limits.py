# SPDX-License-Identifier: GPL-3.0-or-later
"""The bounds of a clipboard read in the real program: a text larger than the largest the
history records is refused with a line that says so, and one at the bound is recorded; an owner
whose incremental (INCR) transfer never ends is cut off at the bound, and a copy made while such
an owner still sends is recorded at once. SNIPWELL_LARGEST_TEXT lowers the bound to 1 MiB, so
that the transfers stay small."""

import time
import unittest
from pathlib import Path

from harness import Session, wait_for

BOUND = 1 << 20
LOWERED = {"SNIPWELL_LARGEST_TEXT": str(BOUND)}
REFUSED = ("[X11ClipboardSource] ERROR: The clipboard owner offered more than 1 MiB as "
           "UTF8_STRING, the largest text the history records; nothing of this copy is recorded.")
OVERTAKEN = ("[X11ClipboardSource] A newer copy came while the clipboard's UTF8_STRING was "
             "read; this copy is not recorded.")
# The program at rest is some 40 MB; a read that ignored the bound grows by gigabytes.
PEAK_LIMIT_MB = 200


def peak_mb(pid):
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmHWM:"):
            return int(line.split()[1]) / 1000
    raise AssertionError(f"no VmHWM for {pid}")


class LargestText(unittest.TestCase):
    def start(self, s, env=None):
        s.app.start(extra_env=env, args=["--background"])
        s.app.wait_monitoring()

    def refusals(self, s):
        return [line for line in s.app.output() if line.endswith(REFUSED)]

    def test_a_text_over_the_bound_is_refused_with_a_true_line_and_one_at_the_bound_is_kept(self):
        # (how the owner hands the text out, its size in bytes, whether it is recorded)
        cases = [
            ("one property (xclip)", BOUND, True),
            ("one property (xclip)", BOUND + 1, False),
            ("incremental", BOUND, True),
            ("incremental", BOUND + 1, False),
        ]
        with Session() as s:
            self.start(s, LOWERED)
            for index, (how, size, recorded) in enumerate(cases):
                with self.subTest(how=how, size=size):
                    refused_before = len(self.refusals(s))
                    if how == "incremental":
                        owner = s.clipboard.offer_incrementally(size)
                        sql = (f"SELECT id FROM clipboard_items WHERE length(content) = {size} "
                               "AND content NOT LIKE '%y%'")
                    else:
                        prefix = f"case {index} "
                        s.clipboard.copy(prefix + "y" * (size - len(prefix)))
                        sql = (f"SELECT id FROM clipboard_items WHERE length(content) = {size} "
                               f"AND content LIKE '{prefix}%'")
                    if recorded:
                        s.app.wait_for_rows(sql)
                    else:
                        wait_for(lambda: len(self.refusals(s)) > refused_before,
                                 what="the refusal")
                        s.app.wait_monitoring()
                        self.assertEqual(s.app.query(sql), [])
                    if how == "incremental":
                        owner.stop()
            self.assertEqual(len(self.refusals(s)), 2)
            self.assertEqual([line for line in s.app.output() if "locked" in line], [])

    def test_a_transfer_that_never_ends_is_cut_off_at_the_bound(self):
        with Session() as s:
            self.start(s, LOWERED)
            before = s.app.entries()
            owner = s.clipboard.offer_incrementally()
            s.app.wait_for_line(REFUSED)
            s.clipboard.copy("after the endless transfer")
            s.app.wait_for_rows(
                "SELECT id FROM clipboard_items WHERE content = 'after the endless transfer'")
            self.assertEqual([row["content"] for row in s.app.entries()],
                             [row["content"] for row in before] + ["after the endless transfer"])
            self.assertLess(peak_mb(s.app.process.pid), PEAK_LIMIT_MB)
            owner.stop()

    def test_a_copy_made_while_an_owner_sends_without_end_is_recorded_at_once(self):
        with Session() as s:
            # At the full bound: this owner would take minutes to reach it.
            self.start(s)
            owner = s.clipboard.offer_incrementally(pace=0.05)
            wait_for(lambda: "owner: sending" in owner.output(), what="the transfer to begin")
            s.clipboard.copy("copied while the transfer goes on")
            s.app.wait_for_rows(
                "SELECT id FROM clipboard_items WHERE content = 'copied while the transfer goes on'")
            s.app.wait_for_line(OVERTAKEN)
            self.assertEqual([line for line in s.app.output() if "ERROR" in line], [])
            owner.stop()


if __name__ == "__main__":
    unittest.main()
