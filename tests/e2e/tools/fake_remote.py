# SPDX-License-Identifier: GPL-3.0-or-later
"""Another program that owns the remote control's name (app.snipwell.Snipwell) on the session
bus it is started on and answers every command of its interface as carried out. Reports
"remote: ready" once the name is owned and "remote: called NAME" for each call, on standard
output. Run with Debian's Python (python3-dbus, python3-gi)."""

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NAME = "app.snipwell.Snipwell"
PATH = "/app/snipwell/Snipwell"
INTERFACE = "app.snipwell.Snipwell"
COMMANDS = ("Toggle", "Show", "Hide", "Quit", "Pause", "Resume")


def answering(command):
    def method(self):
        print(f"remote: called {command}", flush=True)
    method.__name__ = command
    return dbus.service.method(INTERFACE, in_signature="", out_signature="")(method)


# dbus-python reads the methods when the class is made.
Remote = type("Remote", (dbus.service.Object,), {name: answering(name) for name in COMMANDS})


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    Remote(bus, PATH)
    name = dbus.service.BusName(NAME, bus, do_not_queue=True)
    print("remote: ready", flush=True)
    GLib.MainLoop().run()
    del name


if __name__ == "__main__":
    main()
