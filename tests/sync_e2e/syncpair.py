# SPDX-License-Identifier: GPL-3.0-or-later
"""Two instances of the real program, each with its own X session and home, set up to sync
through one folder: the plain folder the tests share, or each one's side of a Syncthing pair."""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "e2e"))

from harness import Session, wait_for  # noqa: E402

PASSPHRASE = "correct horse battery staple"


def set_up_sync(app, folder, passphrase=PASSPHRASE):
    """`snipwell --sync-folder FOLDER --passphrase-file FILE` in the app's home; the result."""
    secret = Path(app.home) / "passphrase"
    secret.write_text(passphrase + "\n")
    return app.command("--sync-folder", str(folder), "--passphrase-file", str(secret))


def row(app, content, columns="content, pinned, copy_count"):
    """The row of that content, as a dict, or None."""
    rows = app.query(f"SELECT {columns} FROM clipboard_items WHERE content = '{content}'")
    return rows[0] if rows else None


def wait_row(app, content, predicate=lambda found: found is not None, what=None, timeout=20):
    return wait_for(lambda: predicate(row(app, content)) and (row(app, content) or True),
                    timeout=timeout, what=what or f"{content!r} on the other side")


class Pair:
    """Sessions A and B with the program set up to sync through `folder_a` and `folder_b` (the
    same folder, or two that something else keeps equal)."""

    def __init__(self, folder_a, folder_b, passphrase_b=PASSPHRASE):
        self.folders = (folder_a, folder_b)
        self.passphrase_b = passphrase_b

    def __enter__(self):
        self.a = Session(tray=True).__enter__()
        self.b = Session(tray=True).__enter__()
        return self

    def set_up(self):
        """Returns the set-up results of A and B."""
        return self.set_up_a(), self.set_up_b()

    def set_up_a(self):
        return set_up_sync(self.a.app, self.folders[0])

    def set_up_b(self):
        return set_up_sync(self.b.app, self.folders[1], self.passphrase_b)

    def start(self):
        for session in (self.a, self.b):
            session.app.start().wait_ready()
            session.app.wait_for_line("[Sync] ")
        return self

    def __exit__(self, *exc):
        try:
            self.b.__exit__(*exc)
        finally:
            self.a.__exit__(*exc)
        return False
