# SPDX-License-Identifier: GPL-3.0-or-later
"""Searches typed in one quick burst, so that each letter supersedes and interrupts the search
of the one before, over a history of 3,000 entries from before the search index (indexed at
the first start): every later search still answers from the history as it is now, with the
copy back first, a new copy found, a delete and a pin seen."""

import hashlib
import subprocess
import unittest

from harness import Session, wait_for

ENTRIES = 3000
WORD = "qorvex"
# The ids of the entries that hold the word, oldest first, each in another case.
MATCHES = dict(zip((150, 420, 800, 1250, 1700, 2100, 2600, 2950),
                   ("QORVEX", "Qorvex", "qOrVeX", "qorveX", "QorVex", "qORVEX", "QoRvEx",
                    "qorvex")))


def content(i):
    if i in MATCHES:
        return f"build {i}: {MATCHES[i]} passed on the second try"
    return f"entry number {i} with some text to show on its card"


def older_history(database):
    """The history as the store kept it before the search index: no index, no pins, no
    character counts; one entry a minute."""
    database.parent.mkdir(parents=True, exist_ok=True)
    rows = ",\n".join(
        "('{0}', '{1}', '{0}', {2}, {2})".format(
            content(i), hashlib.sha256(content(i).encode()).hexdigest(), 1700000000 + 60 * i)
        for i in range(1, ENTRIES + 1))
    sql = f"""CREATE TABLE clipboard_items ( id INTEGER PRIMARY KEY AUTOINCREMENT, content
        TEXT NOT NULL, content_hash TEXT NOT NULL UNIQUE, preview TEXT NOT NULL, content_type
        TEXT NOT NULL DEFAULT 'text', source_app TEXT NOT NULL DEFAULT '', thumbnail_path TEXT,
        copy_count INTEGER NOT NULL DEFAULT 1, first_copied_at INTEGER NOT NULL,
        last_copied_at INTEGER NOT NULL );
        CREATE INDEX idx_last_copied_at ON clipboard_items(last_copied_at);
        INSERT INTO clipboard_items (content, content_hash, preview, first_copied_at,
            last_copied_at) VALUES {rows};"""
    subprocess.run(["sqlite3", str(database)], input=sql, text=True, check=True)


class SearchAfterABurst(unittest.TestCase):
    def burst(self, s, *keys):
        """Ctrl+A, the word's letters and then `keys`, with no pause between any of them, into
        the strip that has the keyboard."""
        s.app.wait_keyboard()
        s.x.run(["xdotool", "key", "--delay", "0", "ctrl+a", *WORD, *keys])

    def pick(self, s, *keys):
        """Searches for the word in a burst, moves with `keys` and copies with Return; returns
        what the clipboard then holds."""
        self.burst(s, *keys, "Return")
        wait_for(lambda: not s.app.window_ids(), what="the strip to hide")
        return wait_for(s.clipboard.paste, what="the pick on the clipboard").decode()

    def show(self, s):
        s.x.run(["xdotool", "key", "super+shift+v"])

    def test_every_search_after_a_burst_answers_from_the_history_as_it_is_now(self):
        with Session() as s:
            older_history(s.app.database)
            s.app.start().wait_ready()
            # The oldest match, seven to the right of the first, is copied back...
            self.assertEqual(self.pick(s, *["Right"] * 7), content(150))
            # ...and is the first match now.
            self.show(s)
            self.assertEqual(self.pick(s), content(150), "the copy back is not first")

            # New copies, each the first match of the next burst: each burst is another chance
            # for an interrupt to land where it once left the search an old snapshot.
            for case in MATCHES.values():
                note = f"a new note about {case}"
                s.clipboard.copy(note)
                s.app.wait_for_rows(f"SELECT id FROM clipboard_items WHERE content = '{note}'")
                self.show(s)
                self.assertEqual(self.pick(s), note, "a new copy is not found")

            # Another program adds an entry, newer than every other.
            planted = f"written by another program: {WORD}"
            subprocess.run(["sqlite3", str(s.app.database),
                            "INSERT INTO clipboard_items (content, content_hash, preview, "
                            f"first_copied_at, last_copied_at) VALUES ('{planted}', 'planted', "
                            f"'{planted}', 4000000000, 4000000000)"], check=True)
            self.show(s)
            self.assertEqual(self.pick(s), planted, "another program's entry is not found")

            # A delete and a pin typed right after the word, the strip staying open: the first
            # match goes; after the eight notes and the copy back, the newest match of the old
            # history is pinned. The next search lists the deleted entry no more, the pinned one
            # where it was.
            self.show(s)
            self.burst(s, "Delete", *["Right"] * 9, "ctrl+p")
            wait_for(lambda: not s.app.query(
                f"SELECT id FROM clipboard_items WHERE content = '{planted}'"),
                what="the first match to be deleted")
            pinned = s.app.wait_for_rows("SELECT content FROM clipboard_items WHERE pinned = 1")
            self.assertEqual(pinned, [{"content": content(2950)}])
            self.assertEqual(self.pick(s, *["Right"] * 9), content(2950))
            self.assertFalse([line for line in s.app.output() if "Query failed" in line])


if __name__ == "__main__":
    unittest.main()
