# SPDX-License-Identifier: GPL-3.0-or-later
"""The text in images, read by the real program through its reader beside it: a copied
screenshot is found by a word of its English and of its Chinese text, an image of an older
history that waited while recording was paused is read once it is resumed, and a strip on show
with a search typed lists an image that the search finds by the text read meanwhile."""

import subprocess
import unittest

from harness import BUILD_DIR, DEFAULT_TIMEOUT, Session, wait_for

TEXT_PNG = BUILD_DIR / "tests" / "e2e" / "snipwell_text_png"
# The reader runs at idle priority: on a busy machine it waits its turn.
READ_LONG = 240


def text_png(path, *lines):
    subprocess.run([str(TEXT_PNG), str(path), *lines], check=True, timeout=DEFAULT_TIMEOUT,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return path.read_bytes()


class TextInImages(unittest.TestCase):
    def test_a_copied_screenshot_is_found_by_a_word_of_each_language(self):
        with Session() as s:
            s.app.start(args=["--background"]).wait_monitoring()
            s.app.wait_for_line("[ImageText] The text in images is read in chi_sim+eng")
            png = text_png(s.app.home / "shot.png", "Build failed: cannot open config.yaml",
                           "会议纪要：下周一讨论预算")
            s.clipboard.copy(png, target="image/png")
            rows = s.app.wait_for_rows(
                "SELECT image_text FROM clipboard_items WHERE content_type = 'image' AND "
                "image_text_state = 1", timeout=READ_LONG)
            self.assertIn("config.yaml", rows[0]["image_text"])
            self.assertIn("会议纪要", rows[0]["image_text"])

    def test_an_image_that_waited_while_paused_is_read_once_resumed(self):
        with Session(bus=True) as s:
            s.app.start(args=["--background"]).wait_monitoring()
            # Another program of the user's adds an image to the history, which waits unread
            # until something wakes the reading: here the pause, which keeps it waiting.
            path = s.app.home / "older.png"
            text_png(path, "Quarterly report draft")
            subprocess.run(
                ["sqlite3", str(s.app.database),
                 "INSERT INTO clipboard_items (content, content_hash, preview, content_type, "
                 f"first_copied_at, last_copied_at) VALUES ('{path}', 'older', "
                 "'Image 1200×320', 'image', 1700000000, 1700000000)"],
                check=True, timeout=DEFAULT_TIMEOUT)
            self.assertEqual(s.app.command("--pause").returncode, 0)
            s.app.wait_for_line("Recording paused")
            self.assertEqual(s.app.query("SELECT image_text_state FROM clipboard_items WHERE "
                                         "content_hash = 'older'"), [{"image_text_state": 0}])
            self.assertEqual(s.app.command("--resume").returncode, 0)
            rows = s.app.wait_for_rows(
                "SELECT image_text FROM clipboard_items WHERE image_text LIKE '%Quarterly%'",
                timeout=READ_LONG)
            self.assertEqual(len(rows), 1)

    def test_the_strip_on_show_lists_an_image_its_search_finds_by_the_text_read_meanwhile(self):
        with Session() as s:
            s.app.start().wait_ready()
            s.app.wait_for_line("[ImageText] The text in images is read in chi_sim+eng")
            s.app.wait_keyboard()
            s.x.run(["xdotool", "type", "--delay", "0", "quarterly"])
            png = text_png(s.app.home / "report.png", "Quarterly report draft")
            s.clipboard.copy(png, target="image/png")
            s.app.wait_for_rows("SELECT id FROM clipboard_items WHERE image_text LIKE "
                                "'%Quarterly%'", timeout=READ_LONG)

            # The strip was not touched since the search was typed: once it lists the image, its
            # card is the one selected, and Return copies it back and hides the strip.
            def picked():
                if not s.app.window_ids():
                    return True
                s.x.run(["xdotool", "key", "Return"])
                return False
            wait_for(picked, what="the image's card to be listed and picked")
            rows = s.app.wait_for_rows(
                "SELECT copy_count FROM clipboard_items WHERE content_type = 'image'",
                predicate=lambda rows: rows and rows[0]["copy_count"] == 2)
            self.assertEqual(len(rows), 1)


if __name__ == "__main__":
    unittest.main()
