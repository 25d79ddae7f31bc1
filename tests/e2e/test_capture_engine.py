# SPDX-License-Identifier: GPL-3.0-or-later
"""The capture engine of the real program: every change is read as soon as X11 reports it, in
copy order, on a thread of its own, so that an owner that never answers cannot freeze the
program; the source is the application that owns the copy."""

import subprocess
import time
import unittest

from desktop import Desktop
from harness import Session, wait_for

HUNG_OWNER_LINE = ("[X11ClipboardSource] ERROR: The clipboard owner did not answer for TARGETS "
                   "within 2000 ms; nothing of this copy is recorded.")


def paced_copies(clipboard, texts, gap):
    """Copies each text with xclip, `gap` seconds after the previous copy began: the spacing is
    the stimulus under test, not a wait for a result."""
    start = time.monotonic()
    for index, text in enumerate(texts):
        delay = start + index * gap - time.monotonic()
        if delay > 0:
            time.sleep(delay)
        clipboard.copy(text)


class CaptureEngine(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = Session().__enter__()
        cls.session.app.start().wait_ready()
        cls.session.app.wait_monitoring()

    @classmethod
    def tearDownClass(cls):
        cls.session.__exit__(None, None, None)

    def setUp(self):
        self.s = self.session

    def rows_of(self, texts):
        quoted = ", ".join(f"'{text}'" for text in texts)
        return self.s.app.query(
            f"SELECT id, content FROM clipboard_items WHERE content IN ({quoted}) ORDER BY id")

    def test_two_copies_50_ms_apart_are_both_recorded(self):
        texts = ["first of a pair", "second of a pair"]
        paced_copies(self.s.clipboard, texts, 0.05)
        rows = wait_for(lambda: (lambda found: found if len(found) == 2 else None)(
            self.rows_of(texts)), what="both copies")
        self.assertEqual([row["content"] for row in rows], texts)

    def test_a_burst_is_recorded_in_copy_order(self):
        texts = [f"burst copy {index}" for index in range(12)]
        paced_copies(self.s.clipboard, texts, 0.05)
        self.s.app.wait_monitoring()
        recorded = [row["content"] for row in self.rows_of(texts)]
        # Ordered by row id, the entries follow the copies.
        self.assertEqual(recorded, [text for text in texts if text in recorded])
        self.assertEqual(recorded, texts)

    def test_a_script_copying_while_the_history_window_is_active_is_not_labelled_snipwell(self):
        desktop = Desktop(self.s)
        history = desktop.history_window()
        desktop.activate(history)
        self.s.clipboard.copy("copied by a script")
        rows = self.s.app.wait_for_rows(
            "SELECT source_app FROM clipboard_items WHERE content = 'copied by a script'")
        # xclip shows no window, so its application cannot be told.
        self.assertEqual(rows, [{"source_app": ""}])

    def test_an_svg_offer_is_recorded_as_an_image_at_its_natural_size(self):
        svg = ("<svg xmlns='http://www.w3.org/2000/svg' width='120' height='80'>"
               "<circle cx='60' cy='40' r='30' fill='orange'/></svg>")
        self.s.clipboard.copy(svg, target="image/svg+xml")
        rows = self.s.app.wait_for_rows(
            "SELECT content_type, preview FROM clipboard_items WHERE preview = 'Image 120\u00d780'")
        self.assertEqual(rows, [{"content_type": "image", "preview": "Image 120\u00d780"}])


class HungOwner(unittest.TestCase):
    def test_an_owner_that_never_answers_leaves_the_program_responsive_and_records_nothing(self):
        with Session() as s:
            s.app.start().wait_ready()
            s.app.wait_monitoring()
            desktop = Desktop(s)
            desktop.wait_history_visible(True)
            before = s.app.entries()

            owner = s.clipboard.offer({"text/plain": "never handed out"}, hang=True)
            # While the capture thread waits for the owner, the hotkey still works.
            desktop.key("super+shift+v")
            desktop.wait_history_visible(False)
            desktop.key("super+shift+v")
            desktop.wait_history_visible(True)

            s.app.wait_for_line(HUNG_OWNER_LINE)
            s.clipboard.copy("after the hung owner")
            s.app.wait_for_rows(
                "SELECT id FROM clipboard_items WHERE content = 'after the hung owner'")
            contents = [row["content"] for row in s.app.entries()]
            self.assertEqual(contents, [row["content"] for row in before] +
                             ["after the hung owner"])
            self.assertEqual([line for line in s.app.output() if "did not answer" in line],
                             [HUNG_OWNER_LINE])
            owner.stop()


class LockedDatabase(unittest.TestCase):
    def test_copies_made_while_another_program_holds_the_lock_are_kept_and_stored_in_order(self):
        with Session() as s:
            s.app.start().wait_ready()
            s.app.wait_monitoring()
            # Far longer than the store waits for a lock.
            holder = s.hold_database_lock(5)
            texts = ["copied while locked 1", "copied while locked 2", "copied while locked 3"]
            paced_copies(s.clipboard, texts, 0.3)
            s.app.wait_for_line("[CaptureWorker] The database is locked by another program; "
                                "copies are kept until it is free.")
            self.assertIsNone(holder.poll(), "the lock was held while the copies were made")
            holder.wait(timeout=30)
            quoted = ", ".join(f"'{text}'" for text in texts)
            rows = s.app.wait_for_rows(
                f"SELECT content FROM clipboard_items WHERE content IN ({quoted}) ORDER BY id",
                lambda found: len(found) == 3)
            self.assertEqual([row["content"] for row in rows], texts)
            s.app.wait_for_line("[CaptureWorker] The database is free again; the copies kept "
                                "meanwhile are stored.")
            self.assertFalse([line for line in s.app.output() if "ERROR" in line])


if __name__ == "__main__":
    unittest.main()
