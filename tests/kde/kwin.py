# SPDX-License-Identifier: GPL-3.0-or-later
"""A private KDE session for one end-to-end test: KWin nested in an Xvfb of its own (so that
xdotool's keys on the Xvfb are real key presses inside KWin), its XWayland, a private session
bus on which Debian's xdg-desktop-portal and xdg-desktop-portal-kde start by activation, and
the real snipwell inside it, reading the clipboard through KWin's data control.

KWin carries a file capability that a container may not grant, so the session runs a copy of
the binary without it (under its own name, which KWin needs). Everything is stopped when the
session ends; waits poll with a deadline.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "e2e"))
import harness  # noqa: E402
from harness import DEFAULT_TIMEOUT, wait_for  # noqa: E402

WIDTH, HEIGHT = 1920, 1080
KWIN = Path("/usr/bin/kwin_wayland")
FRONTEND = Path("/usr/libexec/xdg-desktop-portal")
KDE_BACKEND = Path("/usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde")
KDE_PORTAL_FILE = Path("/usr/share/xdg-desktop-portal/portals/kde.portal")
NEEDED = (KWIN, FRONTEND, KDE_BACKEND, KDE_PORTAL_FILE, Path("/usr/bin/Xvfb"),
          Path("/usr/bin/Xwayland"), Path("/usr/bin/xdotool"), Path("/usr/bin/wl-copy"),
          Path("/usr/bin/xclip"), Path("/usr/bin/xterm"))


def skip_reason():
    """Why the tier cannot run here, or None."""
    if os.geteuid() != 0:
        return "the KDE tier runs KWin as root, as the Wayland tier does: run it as root"
    missing = [str(path) for path in NEEDED if not path.exists()]
    if missing:
        return ("the KDE tier needs kwin-wayland, xdg-desktop-portal(-kde), xvfb, xwayland, "
                "xdotool, wl-clipboard, xclip and xterm; missing: " + ", ".join(missing))
    return None


class KWinSession:
    """`with KWinSession() as s: s.app.start()`; s.x is KWin's XWayland, s.outer the Xvfb that
    KWin's output sits in, s.run(...) runs a client inside the session."""

    def __enter__(self):
        reason = skip_reason()
        if reason:
            raise unittest.SkipTest(reason)
        self.processes = []
        self.folder = Path(tempfile.mkdtemp(prefix="snipwell-kwin-"))
        self.home = self.folder / "home"
        self.runtime = self.folder / "runtime"
        for folder in (self.home, self.runtime, self.folder / "bin", self.folder / "portals"):
            folder.mkdir()
        os.chmod(self.runtime, 0o700)
        try:
            self._start_xvfb()
            self._start_bus()
            self._start_kwin()
            self._offer_portal()
        except BaseException:
            self.stop()
            raise
        self.app = harness.Snipwell(self.x, self.home / "app")
        return self

    def __exit__(self, *exc):
        self.stop()

    def _start_xvfb(self):
        xvfb, display = harness.start_xvfb(WIDTH, HEIGHT)
        self.processes.append(xvfb)
        env = {"PATH": "/usr/bin:/bin", "HOME": str(self.home), "DISPLAY": display}
        self.outer = harness.Display(env, WIDTH, HEIGHT)

    def _start_bus(self):
        self.bus = harness.SessionBus()
        self.env = {"PATH": "/usr/bin:/bin", "HOME": str(self.home),
                    "XDG_RUNTIME_DIR": str(self.runtime),
                    "DBUS_SESSION_BUS_ADDRESS": self.bus.address,
                    "XDG_SESSION_TYPE": "wayland", "XDG_CURRENT_DESKTOP": "KDE"}

    def _start_kwin(self):
        kwin = self.folder / "bin" / "kwin_wayland"
        shutil.copy(KWIN, kwin)  # the file, not its capability
        self.kwin_log = open(self.folder / "kwin.log", "w")
        env = dict(self.env, DISPLAY=self.outer.env["DISPLAY"])
        self.kwin = subprocess.Popen(
            [str(kwin), "--x11-display", self.outer.env["DISPLAY"], "--xwayland", "--width",
             str(WIDTH), "--height", str(HEIGHT), "--socket", "wayland-kwin", "--no-lockscreen"],
            env=env, stdin=subprocess.DEVNULL, stdout=self.kwin_log, stderr=subprocess.STDOUT)
        self.processes.append(self.kwin)
        try:
            wait_for(lambda: (self.runtime / "wayland-kwin").exists() or self.kwin.poll(),
                     what="KWin's Wayland socket")
            display = wait_for(self._xwayland_display, what="KWin's XWayland")
        except AssertionError:
            self.kwin_log.flush()
            raise unittest.SkipTest("KWin does not start here: " + self._kwin_log_tail())
        if self.kwin.poll() is not None:
            raise unittest.SkipTest("KWin does not start here: " + self._kwin_log_tail())
        self.env.update(WAYLAND_DISPLAY="wayland-kwin", DISPLAY=display)
        self.x = harness.Display(self.env, WIDTH, HEIGHT)
        wait_for(lambda: self.run(["xprop", "-root", "-len", "0"], check=False).returncode == 0,
                 what="XWayland to accept clients")

    def _kwin_log_tail(self):
        lines = (self.folder / "kwin.log").read_text(errors="replace").strip().splitlines()
        return " / ".join(lines[-3:]) or f"it ended with status {self.kwin.poll()}"

    def _xwayland_display(self):
        """The display of the XWayland that KWin started, from its command line."""
        children = Path(f"/proc/{self.kwin.pid}/task/{self.kwin.pid}/children")
        for pid in children.read_text().split() if children.exists() else []:
            try:
                arguments = Path(f"/proc/{pid}/cmdline").read_bytes().split(b"\0")
            except OSError:
                continue
            if arguments and arguments[0].endswith(b"Xwayland"):
                found = re.fullmatch(rb":\d+", arguments[1]) if len(arguments) > 1 else None
                if found:
                    return found.group(0).decode()
        return None

    def _offer_portal(self):
        """Debian's portal frontend with KDE's backend only, both started by the bus."""
        portals = self.folder / "portals"
        shutil.copy(KDE_PORTAL_FILE, portals / KDE_PORTAL_FILE.name)
        environment = {key: self.env[key] for key in (
            "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "XDG_SESSION_TYPE",
            "XDG_CURRENT_DESKTOP", "HOME")}
        environment["XDG_DESKTOP_PORTAL_DIR"] = str(portals)
        self.bus.offer_service("org.freedesktop.impl.portal.desktop.kde",
                               f"/usr/bin/env QT_QPA_PLATFORM=wayland {KDE_BACKEND}", environment)
        self.bus.offer_service("org.freedesktop.portal.Desktop", str(FRONTEND), environment)

    def run(self, args, check=True, input=None, timeout=DEFAULT_TIMEOUT):
        """Runs a client (wl-copy, wl-paste, dbus-send, xdotool) inside the session."""
        return self.x.run(args, check=check, input=input, timeout=timeout)

    def copy(self, data, mime_type=None):
        """wl-copy offers data (text or bytes) as a native Wayland application."""
        args = ["wl-copy"] + (["--type", mime_type] if mime_type else [])
        payload = data.encode() if isinstance(data, str) else data
        subprocess.run(args, env=self.env, input=payload, check=True, timeout=DEFAULT_TIMEOUT,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def paste(self, mime_type=None):
        args = ["wl-paste", "--no-newline"] + (["--type", mime_type] if mime_type else [])
        result = subprocess.run(args, env=self.env, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, timeout=DEFAULT_TIMEOUT)
        return result.stdout if result.returncode == 0 else None

    def press(self, *keys):
        """Real key presses: keys typed on the Xvfb reach KWin's own keyboard. The pointer
        is put inside KWin's output first, which takes the keys then."""
        self.outer.run(["xdotool", "mousemove", str(WIDTH // 2), str(HEIGHT // 2 + 160),
                        "key", "--delay", "30", *keys])

    def click(self, x, y):
        """A real click at (x, y) of KWin's output."""
        self.outer.run(["xdotool", "mousemove", str(x), str(y), "click", "1"])

    def global_shortcuts(self):
        """{component path: [shortcut names]} that kglobalaccel (inside KWin) has registered."""
        def call(path, method):
            return self.run(["dbus-send", "--session", "--print-reply",
                             "--dest=org.kde.kglobalaccel", path, method], check=False).stdout
        components = re.findall(r'object path "(/component/[^"]+)"',
                                call("/kglobalaccel", "org.kde.KGlobalAccel.allComponents"))
        return {component: re.findall(r'string "([^"]*)"', call(
            component, "org.kde.kglobalaccel.Component.shortcutNames"))
            for component in components}

    def kglobalaccel(self, method, *args):
        """Calls a method of kglobalaccel's main object; the reply as dbus-send prints it."""
        return self.run(["dbus-send", "--session", "--print-reply", "--dest=org.kde.kglobalaccel",
                         "/kglobalaccel", f"org.kde.KGlobalAccel.{method}", *args]).stdout

    def shortcut_keys(self, component, name):
        """The keys (Qt's key codes) kglobalaccel binds to a shortcut of a component, each a
        sequence of four of which the first is the key (the others 0)."""
        codes = [int(code) for code in re.findall(r"int32 (-?\d+)", self.kglobalaccel(
            "shortcutKeys", f"array:string:{component},{name},{component},{name}"))]
        return [code for code in codes[::4] if code]

    def leave_entry(self, component, name, key):
        """An entry of kglobalaccel whose program has gone, keeping a key (Qt's key code), as
        KDE's portal leaves one when a session closes."""
        action = f"array:string:{component},{name},{component},{name}"
        self.kglobalaccel("doRegister", action)
        self.kglobalaccel("setShortcut", action, f"array:int32:{key}", "uint32:4")  # NoAutoloading
        self.kglobalaccel("setInactive", action)

    def change_shortcut(self, component, name, key):
        """Gives a shortcut of another program a key (Qt's key code), as System Settings does."""
        self.kglobalaccel("setForeignShortcut",
                          f"array:string:{component},{name},{component},{name}",
                          f"array:int32:{key}")

    def actions_on_key(self, key):
        """[component, shortcut, ...] of what kglobalaccel binds to a key (Qt's key code)."""
        return re.findall(r'string "([^"]*)"', self.kglobalaccel("action", f"int32:{key}"))

    def stop(self):
        try:
            if getattr(self, "app", None) and self.app.process:
                self.app.stop()
        finally:
            harness.stop_processes(self.processes)
            if getattr(self, "kwin_log", None):
                self.kwin_log.close()
            if getattr(self, "bus", None):
                self.bus.stop()
            shutil.rmtree(self.folder, ignore_errors=True)
