# SPDX-License-Identifier: GPL-3.0-or-later
"""The hotkey in a Wayland session through the desktop portal's global shortcuts, against a
portal on a private session bus (tools/fake_portal.py, alone and as a backend behind Debian's
xdg-desktop-portal): the stored combination is bound as the preferred trigger, an activation
toggles the window, a changed hotkey is bound again in a new session of the same handle once
the old one is closed, also with a portal that registers only the shortcuts CreateSession names
(as KDE's); a portal that keeps the first key is believed and its key named; without the portal,
with one whose answer does not list the shortcut, or in an X11 session, the X11 grab stays."""

import json
import subprocess
import unittest
from pathlib import Path

from desktop import GRAB_TOOL, Desktop
from harness import DEFAULT_TIMEOUT, OutputLines, Session, wait_for

FAKE_PORTAL = Path(__file__).resolve().parent / "tools" / "fake_portal.py"
# Debian's Python, which python3-dbus and python3-gi belong to.
SYSTEM_PYTHON = "/usr/bin/python3"
WAYLAND = {"XDG_SESSION_TYPE": "wayland"}
V_KEYCODE = 55  # X11 keycode of the key where V sits
SUPER_SHIFT = 0x41  # Mod4 | Shift


# Debian's portal frontend, for the runs through it.
FRONTEND = Path("/usr/libexec/xdg-desktop-portal")
BACKEND_NAME = "org.freedesktop.impl.portal.desktop.snipwelltest"


class FakePortal:
    """tools/fake_portal.py on the session's bus: the portal itself, or (through_frontend) a
    backend behind Debian's own frontend, which the program then talks to."""

    def __init__(self, session, through_frontend=False, registers="bind", keeps=False,
                 no_trigger=False):
        self.env = session.x.env
        self.destination = BACKEND_NAME if through_frontend else "org.freedesktop.portal.Desktop"
        args = [SYSTEM_PYTHON, str(FAKE_PORTAL), "--registers", registers]
        args += ["--keeps"] if keeps else []
        args += ["--no-trigger"] if no_trigger else []
        args += ["--backend"] if through_frontend else []
        self.process = subprocess.Popen(args, env=self.env, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                        text=True, bufsize=1)
        session.x.processes.append(self.process)
        self.output = OutputLines(self.process.stdout)
        wait_for(lambda: "portal: ready" in self.output(), what="the fake portal")
        if through_frontend:
            self._start_frontend(session)

    def _start_frontend(self, session):
        portals = Path(session.home) / "portals"
        portals.mkdir()
        (portals / "snipwelltest.portal").write_text(
            f"[portal]\nDBusName={BACKEND_NAME}\n"
            "Interfaces=org.freedesktop.impl.portal.GlobalShortcuts\nUseIn=snipwelltest\n")
        env = dict(self.env, XDG_CURRENT_DESKTOP="snipwelltest",
                   XDG_DESKTOP_PORTAL_DIR=str(portals))
        session.x.processes.append(subprocess.Popen(
            [str(FRONTEND)], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL))
        wait_for(lambda: subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.portal.Desktop",
             "/org/freedesktop/portal/desktop", "org.freedesktop.DBus.Properties.Get",
             "string:org.freedesktop.portal.GlobalShortcuts", "string:version"],
            env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            timeout=DEFAULT_TIMEOUT).returncode == 0, what="the portal frontend")

    def events_in_order(self):
        return [json.loads(line) for line in self.output() if line.startswith("{")]

    def events(self, kind):
        return [event for event in self.events_in_order() if event["event"] == kind]

    def wait_binds(self, count):
        return wait_for(lambda: self.events("bind")[count - 1:] and self.events("bind"),
                        what=f"{count} BindShortcuts call(s)")

    def activate(self, session_path, shortcut_id="toggle-history"):
        subprocess.run(["dbus-send", "--session", "--print-reply", f"--dest={self.destination}",
                        "/org/freedesktop/portal/desktop", "app.snipwell.test.FakePortal.Activate",
                        f"objpath:{session_path}", f"string:{shortcut_id}"],
                       env=self.env, check=True, stdout=subprocess.DEVNULL,
                       timeout=DEFAULT_TIMEOUT)


def grab_is_free(session):
    """True when another client can grab Super+Shift+V, that is, the program holds no grab."""
    holder = subprocess.Popen([str(GRAB_TOOL), str(V_KEYCODE), str(SUPER_SHIFT)],
                              env=session.x.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              text=True)
    try:
        return holder.stdout.readline().strip() == "grabbed"
    finally:
        holder.stdin.close()
        holder.wait(timeout=DEFAULT_TIMEOUT)
        holder.stdout.close()


def change_hotkey_to_super_shift_b(session, desktop):
    """Records Super+Shift+B in the preferences window, as a user would."""
    desktop.activate(desktop.history_window())
    desktop.key("ctrl+comma")
    preferences = desktop.window_named("Snipwell 偏好设置")
    desktop.activate(preferences)
    # As in the X11 session: from the first field through the second to the recorder.
    desktop.key("Tab", "Tab", "super+shift+b")
    wait_for(lambda: session.app.settings_file.exists()
             and "hotkeyKeyCode=11" in session.app.settings_file.read_text(),
             what="the stored key code")


class PortalHotkey(unittest.TestCase):
    through_frontend = False
    # What the portal registers: the shortcuts BindShortcuts names ("bind"), or only those
    # CreateSession names ("create", as KDE's portal).
    registers = "bind"

    def start_portal(self, session, registers=None, keeps=False, no_trigger=False):
        return FakePortal(session, self.through_frontend, registers or self.registers, keeps,
                          no_trigger)

    def test_the_hotkey_is_bound_through_the_portal_and_toggles_the_window(self):
        with Session(bus=True) as s:
            portal = self.start_portal(s)
            s.app.start(extra_env=WAYLAND).wait_ready()
            desktop = Desktop(s)
            [bind] = portal.wait_binds(1)
            wanted = [["toggle-history", {
                "description": "显示剪贴板历史", "preferred_trigger": "SHIFT+LOGO+v"}]]
            self.assertEqual(bind["shortcuts"], wanted)
            self.assertTrue(bind["known"])
            self.assertEqual([create["shortcuts"] for create in portal.events("create")], [wanted])
            s.app.wait_for_line("[GlobalShortcuts] The hotkey is bound through the desktop "
                                "portal (preferred trigger SHIFT+LOGO+v, trigger SHIFT+LOGO+v).")
            # The portal has the hotkey alone: no X11 grab doubles it.
            self.assertTrue(grab_is_free(s))

            desktop.wait_history_visible(True)
            portal.activate(bind["session"])
            desktop.wait_history_visible(False)
            portal.activate(bind["session"])
            desktop.wait_history_visible(True)
            # Another shortcut id does nothing; had it toggled, the second press would show
            # the window again instead of hiding it.
            portal.activate(bind["session"], "another-shortcut")
            portal.activate(bind["session"])
            desktop.wait_history_visible(False)

    def test_a_changed_hotkey_is_bound_again_in_a_new_session_of_the_same_handle(self):
        with Session(bus=True) as s:
            portal = self.start_portal(s)
            s.app.start(extra_env=WAYLAND).wait_ready()
            desktop = Desktop(s)
            [first] = portal.wait_binds(1)

            # The recording changes the key alone (Super+Shift stay): one new session.
            change_hotkey_to_super_shift_b(s, desktop)
            [_, second] = portal.wait_binds(2)
            self.assertTrue(second["known"])
            self.assertEqual(second["shortcuts"][0][1]["preferred_trigger"], "SHIFT+LOGO+b")
            s.app.wait_for_line("(preferred trigger SHIFT+LOGO+b, trigger SHIFT+LOGO+b)")
            # Every session has the same handle, which a desktop that keeps an entry per handle
            # (KDE) needs; so the old one is closed before the new one is asked for.
            self.assertEqual(second["session"], first["session"])
            calls = [(event["event"], event["session"]) for event in portal.events_in_order()
                     if event["event"] in ("create", "bind", "close")]
            self.assertEqual([call for call, _ in calls],
                             ["create", "bind", "close", "create", "bind"])

            desktop.wait_history_visible(True)
            # The preferences window has the keyboard: the new shortcut brings the strip
            # forward, then hides it and shows it again.
            portal.activate(second["session"])
            portal.activate(second["session"])
            desktop.wait_history_visible(False)
            portal.activate(second["session"])
            desktop.wait_history_visible(True)
            self.assertNotIn("desktop keeps", "".join(s.app.output()))

    def test_a_portal_that_keeps_the_first_key_is_believed_and_its_key_named(self):
        with Session(bus=True) as s:
            portal = self.start_portal(s, keeps=True)
            s.app.start(extra_env=WAYLAND).wait_ready()
            desktop = Desktop(s)
            [first] = portal.wait_binds(1)
            change_hotkey_to_super_shift_b(s, desktop)
            portal.wait_binds(2)
            s.app.wait_for_line("(preferred trigger SHIFT+LOGO+b, trigger SHIFT+LOGO+v)")
            s.app.wait_for_line(
                "[GlobalShortcuts] The desktop keeps SHIFT+LOGO+v for the history instead of the "
                "hotkey chosen; to change it, change the shortcut of \"snipwell_1\" in the "
                "desktop's keyboard settings.")
            # The shortcut still toggles, by whatever key the desktop binds to it.
            desktop.wait_history_visible(True)
            portal.activate(first["session"])
            portal.activate(first["session"])
            desktop.wait_history_visible(False)

    def test_a_portal_that_names_no_key_is_believed_and_said_so(self):
        with Session(bus=True) as s:
            portal = self.start_portal(s, no_trigger=True)
            s.app.start(extra_env=WAYLAND).wait_ready()
            desktop = Desktop(s)
            [bind] = portal.wait_binds(1)
            s.app.wait_for_line("[GlobalShortcuts] The hotkey is bound through the desktop "
                                "portal (preferred trigger SHIFT+LOGO+v).")
            s.app.wait_for_line(
                "[GlobalShortcuts] The desktop names no key for the history: the hotkey chosen "
                "may be one of its other shortcuts. Record another, or give \"snipwell_1\" a key "
                "in the desktop's keyboard settings.")
            # The shortcut stays the portal's: no X11 grab, and an activation still toggles.
            self.assertTrue(grab_is_free(s))
            desktop.wait_history_visible(True)
            portal.activate(bind["session"])
            desktop.wait_history_visible(False)

    def test_without_the_portal_the_log_says_how_to_bind_a_shortcut_and_the_grab_stays(self):
        with Session(bus=True) as s:
            s.app.start(extra_env=WAYLAND).wait_ready()
            desktop = Desktop(s)
            line = s.app.wait_for_line("[GlobalShortcuts]")
            self.assertIn('bind the command "snipwell --toggle" to a key', line)
            wait_for(lambda: not grab_is_free(s), what="the X11 grab")
            desktop.wait_history_visible(True)
            desktop.key("super+shift+v")
            desktop.wait_history_visible(False)
            self.assertEqual(len([l for l in s.app.output() if "[GlobalShortcuts]" in l]), 1)

    def test_without_the_portal_a_grab_another_client_holds_is_told_as_in_an_x11_session(self):
        with Session(bus=True, tray=True) as s:
            holder = subprocess.Popen([str(GRAB_TOOL), str(V_KEYCODE), str(SUPER_SHIFT)],
                                      env=s.x.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                      text=True)
            s.x.processes.append(holder)
            self.assertEqual(holder.stdout.readline().strip(), "grabbed")
            s.app.start(extra_env=WAYLAND).wait_ready()
            s.app.wait_for_line(
                "[HotKeyManager] ERROR: Super+Shift+V is already taken by another program")
            desktop = Desktop(s)
            wait_for(lambda: any("_NET_WM_WINDOW_TYPE_TOOLTIP" in desktop.window_type(w)
                                 for w in desktop.windows()), what="the tray's message")
            self.assertEqual(len([line for line in s.app.output() if "status 10" in line]), 1)

    def test_a_portal_answer_without_the_shortcut_leaves_the_hint_and_the_x11_grab(self):
        with Session(bus=True) as s:
            portal = self.start_portal(s, registers="nothing")
            s.app.start(extra_env=WAYLAND).wait_ready()
            desktop = Desktop(s)
            [bind] = portal.wait_binds(1)
            line = s.app.wait_for_line("[GlobalShortcuts]")
            self.assertIn('The desktop portal did not bind the hotkey (its answer lists no '
                          'shortcut "toggle-history"); to open the history from any window, '
                          'bind the command "snipwell --toggle" to a key', line)
            wait_for(lambda: not grab_is_free(s), what="the X11 grab")
            wait_for(lambda: [close["session"] for close in portal.events("close")]
                     == [bind["session"]], what="the portal's session closed")
            desktop.wait_history_visible(True)
            desktop.key("super+shift+v")
            desktop.wait_history_visible(False)
            self.assertNotIn("bound through the desktop portal", "".join(s.app.output()))

    def test_an_x11_session_keeps_the_x11_grab_beside_a_portal(self):
        with Session(bus=True) as s:
            portal = self.start_portal(s)
            s.app.start(extra_env={"XDG_SESSION_TYPE": "x11"}).wait_ready()
            desktop = Desktop(s)
            desktop.wait_history_visible(True)
            desktop.key("super+shift+v")
            desktop.wait_history_visible(False)
            self.assertEqual(portal.events("create"), [])


@unittest.skipUnless(FRONTEND.exists(), "xdg-desktop-portal is not installed")
class PortalHotkeyThroughDebiansFrontend(PortalHotkey):
    """The same, with Debian's xdg-desktop-portal between the program and the portal."""
    through_frontend = True


@unittest.skipUnless(FRONTEND.exists(), "xdg-desktop-portal is not installed")
class PortalHotkeyAsKdesPortal(PortalHotkeyThroughDebiansFrontend):
    """The same through a portal that registers only the shortcuts CreateSession names."""
    registers = "create"
    # A portal that registers nothing behaves alike whatever it registers.
    test_a_portal_answer_without_the_shortcut_leaves_the_hint_and_the_x11_grab = None


if __name__ == "__main__":
    unittest.main()
