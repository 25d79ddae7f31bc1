# SPDX-License-Identifier: GPL-3.0-or-later
"""A native Wayland window (GTK 3 with GDK_BACKEND=wayland) holding one line of text in an
entry; selecting it there (a click, then Ctrl+A) makes it the window's mouse selection, which
GTK sets through the compositor's primary selection protocol. Prints "entry: shown" once the
window is up; runs until it is terminated.

    /usr/bin/python3 native_entry.py TEXT
"""

import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import Gtk  # noqa: E402


def main():
    window = Gtk.Window(title="native entry")
    window.set_default_size(600, 200)
    entry = Gtk.Entry()
    entry.set_text(sys.argv[1])
    window.add(entry)
    window.connect("destroy", Gtk.main_quit)
    window.show_all()
    print("entry: shown", flush=True)
    Gtk.main()


if __name__ == "__main__":
    main()
