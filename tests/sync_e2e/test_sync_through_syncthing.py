# SPDX-License-Identifier: GPL-3.0-or-later
"""Two programs whose sync folders two real Syncthing instances on loopback keep equal: a text
and an image copied on A appear on B (the image's bytes equal), a pin and a delete travel back,
and an A that was offline for a while is caught up on once it is back."""

import sys
import tempfile
import unittest
from pathlib import Path

import syncthing
from syncpair import Pair, row, wait_row

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "e2e"))

from desktop import Desktop  # noqa: E402
from harness import solid_png, wait_for  # noqa: E402

# Syncthing's watcher waits a second before it sends a change, and the other side then takes a
# moment to pull it.
ARRIVAL = 30


@unittest.skipUnless(syncthing.available(), "Syncthing is not installed (Debian's syncthing)")
class SyncThroughSyncthing(unittest.TestCase):
    def copy(self, session, text):
        session.clipboard.copy(text)
        session.app.wait_for_rows(f"SELECT id FROM clipboard_items WHERE content = '{text}'")

    def test_copies_pins_and_deletes_travel_and_an_offline_device_is_caught_up_on(self):
        home = Path(tempfile.mkdtemp(prefix="snipwell-syncthing-"))
        with syncthing.SyncthingPair(home) as engines, \
                Pair(engines.a.folder, engines.b.folder) as pair:
            result = pair.set_up_a()
            self.assertEqual(result.returncode, 0, result.stderr)
            # B joins once the folder's key parameters have come over.
            wait_for(lambda: (engines.b.folder / "snipwell.kdf").exists(), timeout=ARRIVAL,
                     what="snipwell.kdf on B's side")
            result = pair.set_up_b()
            self.assertEqual(result.returncode, 0, result.stderr)
            pair.start()
            a, b = pair.a, pair.b

            self.copy(a, "over syncthing")
            wait_row(b.app, "over syncthing", timeout=ARRIVAL)
            a.clipboard.copy(solid_png(32, 24, (20, 160, 220)), target="image/png")
            shown = b.app.wait_for_rows("SELECT content FROM clipboard_items WHERE "
                                        "content_type = 'image'", timeout=ARRIVAL)
            at_a = a.app.query("SELECT content FROM clipboard_items WHERE content_type = 'image'")
            self.assertEqual(Path(shown[0]["content"]).read_bytes(),
                             Path(at_a[0]["content"]).read_bytes())

            # B pins the text (after the image), and deletes the image; both reach A.
            desktop = Desktop(b)
            desktop.activate(desktop.history_window())
            desktop.key("Left", "Left", "Right", "ctrl+p")
            wait_row(a.app, "over syncthing", lambda found: found and found["pinned"] == 1,
                     "the pin on A", timeout=ARRIVAL)
            desktop.activate(desktop.history_window())
            desktop.key("Left", "Left", "Delete")
            wait_for(lambda: not a.app.query("SELECT id FROM clipboard_items WHERE "
                                             "content_type = 'image'"),
                     timeout=ARRIVAL, what="the delete on A")

            # A's Syncthing goes away for a while; what A copies meanwhile reaches B after.
            engines.a.stop()
            for text in ("while offline 1", "while offline 2"):
                self.copy(a, text)
            engines.a.start()
            engines.wait_connected()
            for text in ("while offline 1", "while offline 2"):
                wait_row(b.app, text, timeout=ARRIVAL)
            self.assertEqual(row(b.app, "while offline 2")["copy_count"], 1)


if __name__ == "__main__":
    unittest.main()
