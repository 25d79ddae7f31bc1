# SPDX-License-Identifier: GPL-3.0-or-later
"""A desktop portal that offers only global shortcuts, on the session bus it is started on, in
one of two forms:

- by default, the frontend itself: org.freedesktop.portal.Desktop with the
  org.freedesktop.portal.GlobalShortcuts interface (CreateSession and BindShortcuts answer
  through Request objects, sessions close through their Session object);
- with --backend, a backend for Debian's own frontend (xdg-desktop-portal): the name
  org.freedesktop.impl.portal.desktop.snipwelltest with org.freedesktop.impl.portal.GlobalShortcuts,
  which answers directly and whose sessions close through org.freedesktop.impl.portal.Session.

What a session registers, and so what BindShortcuts answers and which presses are delivered,
depends on --registers: "bind" (by default) the shortcuts BindShortcuts names; "create" only
those CreateSession's options name, as KDE Plasma 5.27's portal does, which answers
BindShortcuts without registering anything more; "nothing" none, answering success with an
empty list. With --keeps, the first trigger a session handle was bound to stays that handle's
in later sessions, and their answers say so, as KDE's portal keeps the key of the entry it
makes per handle token; with --no-trigger they name none (an empty trigger description), as a
desktop that binds the shortcut to no key does. Both offer a test interface to press a shortcut of a session (delivered only when
registered). With --refuse create (or --refuse bind), that call is answered with response 2,
as a portal without a shortcut session to offer answers (KDE's portal under another desktop).
Every call is reported on
standard output as one JSON line ({"event": "bind", ...}), and "portal: ready" once the name
is owned. Run with Debian's Python (python3-dbus, python3-gi).
"""

import json
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

PORTAL_NAME = "org.freedesktop.portal.Desktop"
PORTAL_PATH = "/org/freedesktop/portal/desktop"
SHORTCUTS = "org.freedesktop.portal.GlobalShortcuts"
BACKEND_NAME = "org.freedesktop.impl.portal.desktop.snipwelltest"
IMPL_SHORTCUTS = "org.freedesktop.impl.portal.GlobalShortcuts"
IMPL_SESSION = "org.freedesktop.impl.portal.Session"
REQUEST = "org.freedesktop.portal.Request"
SESSION = "org.freedesktop.portal.Session"
TEST = "app.snipwell.test.FakePortal"
REGISTERS = "bind"
# Session handle -> the trigger its first session was bound to (with --keeps).
KEPT = None
NO_TRIGGER = False


def report(event, **fields):
    print(json.dumps(dict(event=event, **fields), ensure_ascii=False), flush=True)


def sender_part(sender):
    return sender[1:].replace(".", "_")


def plain(value):
    """dbus-python values as JSON-ready Python values."""
    if isinstance(value, (dbus.Array, list, dbus.Struct, tuple)):
        return [plain(item) for item in value]
    if isinstance(value, (dbus.Dictionary, dict)):
        return {str(key): plain(item) for key, item in value.items()}
    if isinstance(value, (dbus.String, dbus.ObjectPath)):
        return str(value)
    return value


class Request(dbus.service.Object):
    def __init__(self, bus, path):
        super().__init__(bus, path)

    @dbus.service.method(REQUEST, in_signature="", out_signature="")
    def Close(self):
        self.remove_from_connection()

    @dbus.service.signal(REQUEST, signature="ua{sv}")
    def Response(self, response, results):
        pass

    def answer(self, response, results):
        # After the method's own reply, as a portal does once the user has answered.
        def emit():
            self.Response(dbus.UInt32(response), dbus.Dictionary(results, signature="sv"))
            self.remove_from_connection()
            return False
        GLib.idle_add(emit)


class Session(dbus.service.Object):
    def __init__(self, portal, bus, path):
        super().__init__(bus, path)
        self.portal, self.path, self.shortcuts = portal, path, None
        self.registered = []

    @dbus.service.method(SESSION, in_signature="", out_signature="")
    def Close(self):
        report("close", session=self.path)
        self.portal.sessions.pop(self.path, None)
        self.remove_from_connection()


class Portal(dbus.service.Object):
    def __init__(self, bus, refused=None):
        super().__init__(bus, PORTAL_PATH)
        self.bus = bus
        self.sessions = {}
        self.refused = refused

    def request(self, sender, options):
        token = str(options.get("handle_token", "t"))
        path = f"{PORTAL_PATH}/request/{sender_part(sender)}/{token}"
        return Request(self.bus, path)

    @dbus.service.method(SHORTCUTS, in_signature="a{sv}", out_signature="o",
                         sender_keyword="sender")
    def CreateSession(self, options, sender=None):
        request = self.request(sender, options)
        token = str(options.get("session_handle_token", "s"))
        path = f"{PORTAL_PATH}/session/{sender_part(sender)}/{token}"
        if self.refused == "create":
            report("create", session=path, shortcuts=None)
            request.answer(2, {})
            return request.__dbus_object_path__
        session = self.sessions[path] = Session(self, self.bus, path)
        created = created_shortcuts(session, options)
        report("create", session=path, shortcuts=created)
        results = {"session_handle": dbus.ObjectPath(path)}
        if created is not None:
            results["shortcuts"] = bound_shortcuts(session.registered, path)
        request.answer(0, results)
        return request.__dbus_object_path__

    @dbus.service.method(SHORTCUTS, in_signature="oa(sa{sv})sa{sv}", out_signature="o",
                         sender_keyword="sender")
    def BindShortcuts(self, session_path, shortcuts, parent_window, options, sender=None):
        request = self.request(sender, options)
        session = self.sessions.get(str(session_path))
        report("bind", session=str(session_path), shortcuts=plain(shortcuts),
               known=session is not None)
        if session is None or session.shortcuts is not None or self.refused == "bind":
            request.answer(2, {})
        else:
            bind_in(session, shortcuts)
            request.answer(0, {"shortcuts": bound_shortcuts(session.registered, session.path)})
        return request.__dbus_object_path__

    @dbus.service.signal(SHORTCUTS, signature="osta{sv}")
    def Activated(self, session_handle, shortcut_id, timestamp, options):
        pass

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        if interface == SHORTCUTS and name == "version":
            return dbus.UInt32(1)
        raise dbus.exceptions.DBusException("No such property",
                                            name="org.freedesktop.DBus.Error.InvalidArgs")

    @dbus.service.method(TEST, in_signature="os", out_signature="")
    def Activate(self, session_path, shortcut_id):
        """Presses a shortcut of a session as the desktop would report it: delivered when the
        session registered it."""
        report("activate", session=str(session_path), id=shortcut_id)
        if not is_registered(self.sessions.get(str(session_path)), shortcut_id):
            return
        self.Activated(dbus.ObjectPath(session_path), shortcut_id, dbus.UInt64(0),
                       dbus.Dictionary({}, signature="sv"))


def created_shortcuts(session, options):
    """Registers what CreateSession's options name where the portal registers there; returns
    them (None when the options name none)."""
    session.registered = []
    if "shortcuts" not in options:
        return None
    created = plain(options["shortcuts"])
    if REGISTERS == "create":
        session.registered = created
    return created


def bind_in(session, shortcuts):
    session.shortcuts = plain(shortcuts)
    if REGISTERS == "bind":
        session.registered = session.shortcuts


def is_registered(session, shortcut_id):
    return session is not None and any(id_ == shortcut_id for id_, _ in session.registered)


def bound_shortcuts(shortcuts, session_path):
    """BindShortcuts' results: each shortcut with the preferred trigger as the one bound (with
    --keeps, the one the handle's first session was bound to)."""
    def trigger(props):
        preferred = "" if NO_TRIGGER else props.get("preferred_trigger", "")
        return preferred if KEPT is None else KEPT.setdefault(session_path, preferred)
    return dbus.Array([dbus.Struct((id_, dbus.Dictionary(
        {"description": props.get("description", ""),
         "trigger_description": trigger(props)}, signature="sv")))
        for id_, props in shortcuts], signature="(sa{sv})")


class BackendSession(dbus.service.Object):
    def __init__(self, backend, bus, path):
        super().__init__(bus, path)
        self.backend, self.path, self.shortcuts = backend, path, None
        self.registered = []

    @dbus.service.method(IMPL_SESSION, in_signature="", out_signature="")
    def Close(self):
        report("close", session=self.path)
        self.backend.sessions.pop(self.path, None)
        self.remove_from_connection()


class Backend(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, PORTAL_PATH)
        self.bus = bus
        self.sessions = {}

    @dbus.service.method(IMPL_SHORTCUTS, in_signature="oosa{sv}", out_signature="ua{sv}")
    def CreateSession(self, handle, session_handle, app_id, options):
        path = str(session_handle)
        session = self.sessions[path] = BackendSession(self, self.bus, path)
        created = created_shortcuts(session, options)
        report("create", session=path, shortcuts=created)
        results = ({} if created is None
                   else {"shortcuts": bound_shortcuts(session.registered, path)})
        return dbus.UInt32(0), dbus.Dictionary(results, signature="sv")

    @dbus.service.method(IMPL_SHORTCUTS, in_signature="ooa(sa{sv})sa{sv}", out_signature="ua{sv}")
    def BindShortcuts(self, handle, session_handle, shortcuts, parent_window, options):
        session = self.sessions.get(str(session_handle))
        report("bind", session=str(session_handle), shortcuts=plain(shortcuts),
               known=session is not None)
        if session is None or session.shortcuts is not None:
            return dbus.UInt32(2), dbus.Dictionary({}, signature="sv")
        bind_in(session, shortcuts)
        return dbus.UInt32(0), dbus.Dictionary(
            {"shortcuts": bound_shortcuts(session.registered, session.path)}, signature="sv")

    @dbus.service.method(IMPL_SHORTCUTS, in_signature="oo", out_signature="ua{sv}")
    def ListShortcuts(self, handle, session_handle):
        session = self.sessions.get(str(session_handle))
        shortcuts = session.registered if session else []
        return dbus.UInt32(0), dbus.Dictionary(
            {"shortcuts": bound_shortcuts(shortcuts, str(session_handle))}, signature="sv")

    @dbus.service.signal(IMPL_SHORTCUTS, signature="osta{sv}")
    def Activated(self, session_handle, shortcut_id, timestamp, options):
        pass

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return dbus.UInt32(1)

    @dbus.service.method(TEST, in_signature="os", out_signature="")
    def Activate(self, session_path, shortcut_id):
        report("activate", session=str(session_path), id=shortcut_id)
        if not is_registered(self.sessions.get(str(session_path)), shortcut_id):
            return
        self.Activated(dbus.ObjectPath(session_path), shortcut_id, dbus.UInt64(0),
                       dbus.Dictionary({}, signature="sv"))


def main():
    global REGISTERS, KEPT, NO_TRIGGER
    NO_TRIGGER = "--no-trigger" in sys.argv
    arguments = sys.argv[1:]
    if "--registers" in arguments:
        REGISTERS = arguments[arguments.index("--registers") + 1]
    if "--keeps" in arguments:
        KEPT = {}
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    if "--backend" in arguments:
        portal = Backend(bus)
        name = dbus.service.BusName(BACKEND_NAME, bus, do_not_queue=True)
    else:
        refused = arguments[arguments.index("--refuse") + 1] if "--refuse" in arguments else None
        portal = Portal(bus, refused)
        name = dbus.service.BusName(PORTAL_NAME, bus, do_not_queue=True)
    print("portal: ready", flush=True)
    loop = GLib.MainLoop()
    GLib.io_add_watch(sys.stdin, GLib.IO_HUP, lambda *args: loop.quit())
    loop.run()
    del portal, name


if __name__ == "__main__":
    main()
