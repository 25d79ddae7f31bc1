# SPDX-License-Identifier: GPL-3.0-or-later
"""The tray icon and its menu, end to end under a real tray host (trayer)."""

import unittest

from desktop import Desktop
from harness import Session, solid_png, wait_for


def png(width=3, height=2):
    return solid_png(width, height, (200, 30, 60))


# How long a clear-all can be undone.
UNDO_SECONDS = 10


def files_in(folder):
    return sorted(p.name for p in folder.iterdir()) if folder.exists() else []


class TrayTest(unittest.TestCase):
    def test_icon_is_embedded_and_show_history_shows_without_toggling(self):
        with Session(tray=True) as s:
            s.app.start().wait_ready()
            desktop = Desktop(s)
            desktop.tray_icon()
            desktop.wait_history_visible(True)

            desktop.choose_from_tray_menu("显示历史")
            # Still shown after the command has run: the menu closes first, then the entry acts.
            wait_for(lambda: len(desktop.windows()) == 2, what="the menu to close")
            self.assertTrue(desktop.history_visible())

            desktop.key("super+shift+v")
            desktop.wait_history_visible(False)
            desktop.choose_from_tray_menu("显示历史")
            desktop.wait_history_visible(True)

    def test_clear_all_asks_first_cancel_and_return_keep_everything_and_ok_empties_it(self):
        with Session(tray=True) as s:
            s.app.start().wait_ready()
            desktop = Desktop(s)
            s.clipboard.copy("first text")
            s.app.wait_for_rows("SELECT id FROM clipboard_items WHERE content = 'first text'")
            s.clipboard.copy(png(), "image/png")
            s.app.wait_for_rows("SELECT id FROM clipboard_items WHERE content_type = 'image'")
            images, thumbnails = s.app.data_dir / "images", s.app.data_dir / "thumbnails"
            self.assertEqual(len(files_in(images)), 1)
            self.assertEqual(len(files_in(thumbnails)), 1)

            # Escape and Return (the default button is "取消") both keep everything.
            for key in ("Escape", "Return"):
                desktop.choose_and_answer_alert("清空所有历史", key)
                self.assertTrue(s.app.is_running())
                self.assertEqual(len(s.app.query("SELECT id FROM clipboard_items")), 2, key)
                self.assertEqual(len(files_in(images)), 1)
                self.assertEqual(len(files_in(thumbnails)), 1)

            # "确定" comes first: the focus moves back to it, and Space presses it.
            desktop.choose_and_answer_alert("清空所有历史", "shift+Tab", "space")
            s.app.wait_for_rows("SELECT count(*) AS n FROM clipboard_items",
                                lambda rows: rows[0]["n"] == 0)
            # The pictures stay while the clear can be undone (10 s), then go.
            self.assertEqual(len(files_in(images)), 1)
            wait_for(lambda: files_in(images) == [] and files_in(thumbnails) == [],
                     timeout=UNDO_SECONDS + 10, what="the pictures to be deleted")
            self.assertTrue(s.app.is_running())

    def test_a_plain_clear_all_keeps_the_pinned_entry_and_the_second_choice_takes_it_too(self):
        with Session(tray=True) as s:
            s.app.start().wait_ready()
            desktop = Desktop(s)
            for text in ("pinned text", "newer text"):
                s.clipboard.copy(text)
                s.app.wait_for_rows(f"SELECT id FROM clipboard_items WHERE content = '{text}'")
            # The strip selects the second newest, which Ctrl+P pins.
            desktop.activate(desktop.history_window())
            desktop.key("ctrl+p")
            s.app.wait_for_rows("SELECT id FROM clipboard_items WHERE content = 'pinned text' "
                                "AND pinned = 1")

            def contents():
                return [row["content"] for row in s.app.query(
                    "SELECT content FROM clipboard_items ORDER BY id")]

            # The buttons: "清空" (keeps the pinned), "连同固定的一起清空", "取消" (the default).
            desktop.choose_and_answer_alert("清空所有历史", "shift+Tab", "shift+Tab", "space")
            wait_for(lambda: contents() == ["pinned text"], what="only the pinned entry left")
            desktop.choose_and_answer_alert("清空所有历史", "shift+Tab", "space")
            wait_for(lambda: contents() == [], what="the pinned entry to go too")

    def test_escape_return_and_closing_the_confirmation_with_a_pinned_entry_keep_every_entry(self):
        with Session(tray=True) as s:
            s.app.start().wait_ready()
            desktop = Desktop(s)
            for text in ("older text", "pinned text", "newest text"):
                s.clipboard.copy(text)
                s.app.wait_for_rows(f"SELECT id FROM clipboard_items WHERE content = '{text}'")
            desktop.activate(desktop.history_window())
            desktop.key("ctrl+p")
            s.app.wait_for_rows("SELECT id FROM clipboard_items WHERE content = 'pinned text' "
                                "AND pinned = 1")

            kept = 3
            # alt+F4 is openbox's Close: the window manager asks the alert's window to close.
            for menu in ("tray", "strip"):
                for key in ("Escape", "alt+F4", "Return"):
                    desktop.choose_and_answer_alert("清空所有历史", key, menu=menu)
                    # A copy made after the answer is stored after any clear that it started.
                    marker = f"after {key} from the {menu} menu"
                    s.clipboard.copy(marker)
                    s.app.wait_for_rows(
                        f"SELECT id FROM clipboard_items WHERE content = '{marker}'")
                    kept += 1
                    rows = s.app.query("SELECT count(*) AS n FROM clipboard_items")
                    self.assertEqual(rows[0]["n"], kept, f"{key} from the {menu} menu")

    def test_menu_opens_preferences_and_about_and_quits(self):
        with Session(tray=True) as s:
            s.app.start().wait_ready()
            desktop = Desktop(s)
            desktop.choose_from_tray_menu("偏好设置...")
            preferences = desktop.window_named("Snipwell 偏好设置")
            geometry = desktop.geometry(preferences)
            self.assertEqual(geometry["Width"], "680")
            self.assertGreaterEqual(int(geometry["Height"]), 460)
            # A tool window, like the strip: no taskbar entry of its own.
            kind = s.x.run(["xprop", "-id", preferences, "_NET_WM_WINDOW_TYPE"]).stdout
            self.assertIn("_NET_WM_WINDOW_TYPE_UTILITY", kind)

            desktop.choose_and_answer_alert("关于", "Return")
            self.assertTrue(s.app.is_running())

            desktop.choose_from_tray_menu("退出")
            self.assertEqual(s.app.process.wait(timeout=10), 0)


if __name__ == "__main__":
    unittest.main()
