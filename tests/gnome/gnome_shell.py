# SPDX-License-Identifier: GPL-3.0-or-later
"""A private GNOME session for one end-to-end test: gnome-shell nested in an Xvfb of its own
(so that xdotool's keys on the Xvfb are real key presses inside the shell), its XWayland,
gnome-settings-daemon's media-keys plugin (which runs the custom shortcuts, asking the shell to
grab their keys), dconf's service on a private session bus, and the real snipwell inside.

The shell asks logind on the system bus for its session; a second private bus stands in for
the system bus, on which nobody answers. Every process the session starts, and every process
they leave behind, is ended when the session stops: the test process is made the reaper of
its orphans, and they are collected by their parent id. Waits poll with a deadline.
"""

import ctypes
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "e2e"))
import harness  # noqa: E402
from harness import BUILD_DIR, DEFAULT_TIMEOUT, wait_for  # noqa: E402

WIDTH, HEIGHT = 1920, 1080
# The shell's start on a machine of two busy cores: generous, and still bounded.
SHELL_START_TIMEOUT = 90.0
MEDIA_KEYS = Path("/usr/libexec/gsd-media-keys")
DCONF_SERVICE = Path("/usr/libexec/dconf-service")
NEEDED = (Path("/usr/bin/gnome-shell"), MEDIA_KEYS, DCONF_SERVICE, Path("/usr/bin/Xvfb"),
          Path("/usr/bin/Xwayland"), Path("/usr/bin/xdotool"), Path("/usr/bin/wl-copy"),
          Path("/usr/bin/xclip"), Path("/usr/bin/xterm"), Path("/usr/bin/gsettings"),
          Path("/usr/bin/dbus-monitor"), Path("/usr/bin/xev"))
LIST_SCHEMA = "org.gnome.settings-daemon.plugins.media-keys"
ENTRY_SCHEMA = "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding"
ENTRIES = "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/"
OURS = ENTRIES + "snipwell/"
PR_SET_CHILD_SUBREAPER = 36


def skip_reason():
    """Why the tier cannot run here, or None."""
    missing = [str(path) for path in NEEDED if not path.exists()]
    if missing:
        return ("the GNOME tier needs gnome-shell, gnome-settings-daemon, dconf-service, "
                "xvfb, xwayland, xdotool, wl-clipboard, xclip, xterm, x11-utils, "
                "libglib2.0-bin and dbus-bin; missing: " + ", ".join(missing))
    return None


class _BusWatch:
    """dbus-monitor on the session bus, collecting the shell's accelerator calls and their
    returns, so that a test knows when a key is grabbed before it presses it."""

    def __init__(self, address):
        self.process = subprocess.Popen(
            ["dbus-monitor", "--address", address, "type='method_call',interface='org.gnome.Shell'",
             "type='method_return'"],
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
            text=True, bufsize=1)
        self.lines = harness.OutputLines(self.process.stdout)

    def messages(self):
        """The monitored messages, each as the list of its lines."""
        found = []
        for line in self.lines():
            if re.match(r"^(method call|method return|signal|error) ", line):
                found.append([line])
            elif found:
                found[-1].append(line)
        return found

    def answered(self, member, text=None, after=0):
        """Whether the shell answered a call of member (holding text, when given) made after
        the first `after` messages."""
        serials = set()
        for message in self.messages()[after:]:
            head = message[0]
            if f"member={member}" in head and (text is None or any(text in line
                                                                   for line in message)):
                serials.add(re.search(r" serial=(\d+)", head).group(1))
            elif head.startswith("method return"):
                answered = re.search(r"reply_serial=(\d+)", head)
                if answered and answered.group(1) in serials:
                    return True
        return False


class GnomeSession:
    """`with GnomeSession() as s: s.app.start()`; s.x is the shell's XWayland, s.outer the
    Xvfb its output sits in, s.run(...) runs a client inside the session. s.commands() lists
    the commands that GNOME ran through the `snipwell` on its PATH, in order, and "done ..."
    when each ended. GnomeSession(on_x11=True) is GNOME on X11 instead: the shell is the
    window manager of the Xvfb, which is then s.x as well."""

    def __init__(self, on_x11=False):
        self.on_x11 = on_x11

    def __enter__(self):
        reason = skip_reason()
        if reason:
            raise unittest.SkipTest(reason)
        ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
        self.processes = []
        self.folder = Path(tempfile.mkdtemp(prefix="snipwell-gnome-"))
        self.home = self.folder / "home"
        self.runtime = self.folder / "runtime"
        self.bin = self.folder / "bin"
        self.command_log = self.folder / "commands"
        for folder in (self.home, self.runtime, self.bin):
            folder.mkdir()
        os.chmod(self.runtime, 0o700)
        self._write_commands()
        try:
            self._start_xvfb()
            self._start_buses()
            self._start_shell()
            self._start_media_keys()
        except BaseException:
            self.stop()
            raise
        self.app = harness.Snipwell(self.x, self.home)
        return self

    def __exit__(self, *exc):
        self.stop()

    def _write_commands(self):
        """`snipwell` as GNOME finds it: runs the built program, noting its arguments before
        and "done" after; `snipwell-probe` only notes that it ran."""
        (self.bin / "snipwell").write_text(
            f'#!/bin/sh\necho "$*" >> {self.command_log}\n{BUILD_DIR / "snipwell"} "$@"\n'
            f'status=$?\necho "done $*" >> {self.command_log}\nexit $status\n')
        (self.bin / "snipwell-probe").write_text(
            f'#!/bin/sh\necho "probe $*" >> {self.command_log}\n')
        for script in self.bin.iterdir():
            script.chmod(0o755)

    def _start_xvfb(self):
        xvfb, display = harness.start_xvfb(WIDTH, HEIGHT)
        self.processes.append(xvfb)
        self.outer = harness.Display({"PATH": "/usr/bin:/bin", "DISPLAY": display},
                                     WIDTH, HEIGHT)

    def _start_buses(self):
        self.bus = harness.SessionBus()
        self.system_bus = harness.SessionBus()
        self.env = {"PATH": f"{self.bin}:/usr/bin:/bin", "HOME": str(self.home),
                    "XDG_RUNTIME_DIR": str(self.runtime),
                    "XDG_CONFIG_HOME": str(self.home / "config"),
                    "XDG_DATA_HOME": str(self.home / "data"),
                    "XDG_CACHE_HOME": str(self.home / "cache"),
                    "DBUS_SESSION_BUS_ADDRESS": self.bus.address,
                    "DBUS_SYSTEM_BUS_ADDRESS": self.system_bus.address,
                    "XDG_SESSION_TYPE": "wayland", "XDG_CURRENT_DESKTOP": "GNOME",
                    "LANG": "C.UTF-8"}
        # dconf's service writes the settings the shell, the plugin and the program read.
        self.bus.offer_service("ca.desrt.dconf", str(DCONF_SERVICE), {
            key: self.env[key] for key in ("HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME")})
        self.watch = _BusWatch(self.bus.address)
        self.processes.append(self.watch.process)

    def _start_shell(self):
        self.shell_log = open(self.folder / "shell.log", "w")
        if self.on_x11:
            self.env.update(DISPLAY=self.outer.env["DISPLAY"], XDG_SESSION_TYPE="x11")
            arguments = ["--x11"]
        else:
            arguments = ["--nested", "--wayland", "--wayland-display=wayland-gnome"]
        env = dict(self.env, DISPLAY=self.outer.env["DISPLAY"],
                   MUTTER_DEBUG_DUMMY_MODE_SPECS=f"{WIDTH}x{HEIGHT}")
        self.shell = subprocess.Popen(
            ["gnome-shell", *arguments, "--sm-disable"], env=env, stdin=subprocess.DEVNULL,
            stdout=self.shell_log, stderr=subprocess.STDOUT)
        self.processes.append(self.shell)
        try:
            wait_for(lambda: "GNOME Shell started" in self._shell_log() or self.shell.poll()
                     is not None, timeout=SHELL_START_TIMEOUT, what="gnome-shell's start")
            xwayland = None if self.on_x11 else wait_for(
                self._xwayland, timeout=SHELL_START_TIMEOUT, what="the shell's XWayland")
        except AssertionError:
            raise unittest.SkipTest("gnome-shell does not start here: " + self._shell_log_tail())
        if self.shell.poll() is not None:
            raise unittest.SkipTest("gnome-shell does not start here: " + self._shell_log_tail())
        if xwayland:
            display, authority = xwayland
            self.env.update(WAYLAND_DISPLAY="wayland-gnome", DISPLAY=display,
                            XAUTHORITY=authority)
        self.x = harness.Display(self.env, WIDTH, HEIGHT)
        wait_for(lambda: self.run(["xprop", "-root", "-len", "0"], check=False).returncode == 0,
                 what="the X server to accept clients")
        # The shell opens on its overview; a session after a login is then at its desktop.
        self.shell_call("org.freedesktop.DBus.Properties.Set", "org.gnome.Shell",
                        "OverviewActive", "<false>")
        wait_for(lambda: "false" in self.shell_call("org.freedesktop.DBus.Properties.Get",
                                                    "org.gnome.Shell", "OverviewActive"),
                 what="the overview to close")

    def _shell_log(self):
        self.shell_log.flush()
        return (self.folder / "shell.log").read_text(errors="replace")

    def _shell_log_tail(self):
        lines = self._shell_log().strip().splitlines()
        return " / ".join(lines[-3:]) or f"it ended with status {self.shell.poll()}"

    def _xwayland(self):
        """The display and the authority file of the XWayland that the shell started, from its
        command line."""
        children = Path(f"/proc/{self.shell.pid}/task/{self.shell.pid}/children")
        for pid in children.read_text().split() if children.exists() else []:
            try:
                arguments = Path(f"/proc/{pid}/cmdline").read_bytes().decode().split("\0")
            except OSError:
                continue
            if arguments and arguments[0].endswith("Xwayland") and "-auth" in arguments:
                authority = arguments[arguments.index("-auth") + 1]
                if re.fullmatch(r":\d+", arguments[1]) and Path(authority).exists():
                    return arguments[1], authority
        return None

    def shell_call(self, method, *args):
        return self.run(["gdbus", "call", "--session", "--dest", "org.gnome.Shell",
                         "--object-path", "/org/gnome/Shell", "--method", method, *args]).stdout

    def _start_media_keys(self):
        self.media_keys_log = open(self.folder / "media-keys.log", "w")
        self.processes.append(subprocess.Popen(
            [str(MEDIA_KEYS)], env=self.env, stdin=subprocess.DEVNULL,
            stdout=self.media_keys_log, stderr=subprocess.STDOUT))
        wait_for(lambda: "org.gnome.SettingsDaemon.MediaKeys" in self.bus.call(
            "org.freedesktop.DBus.ListNames"), timeout=SHELL_START_TIMEOUT,
            what="gnome-settings-daemon's media keys")

    # Inside the session --------------------------------------------------------------------

    def run(self, args, check=True, input=None, timeout=DEFAULT_TIMEOUT):
        """Runs a client (gsettings, wl-copy, xdotool) inside the session."""
        return self.x.run(args, check=check, input=input, timeout=timeout)

    def gsettings(self, *args):
        return self.run(["gsettings", *args]).stdout.strip()

    def custom_shortcuts(self):
        """The listed paths of GNOME's custom shortcuts."""
        return re.findall(r"'([^']*)'", self.gsettings("get", LIST_SCHEMA, "custom-keybindings"))

    def shortcut(self, path):
        """{name, command, binding} of the custom shortcut at path."""
        return {key: self.gsettings("get", f"{ENTRY_SCHEMA}:{path}", key).strip("'")
                for key in ("name", "command", "binding")}

    def add_user_shortcut(self, name, command, binding):
        """A custom shortcut of the user's own, listed before the others; returns its path."""
        path = f"{ENTRIES}{name}/"
        for key, value in (("name", name), ("command", command), ("binding", binding)):
            self.gsettings("set", f"{ENTRY_SCHEMA}:{path}", key, value)
        listed = [path] + [p for p in self.custom_shortcuts() if p != path]
        self.gsettings("set", LIST_SCHEMA, "custom-keybindings", repr(listed))
        return path

    def mark(self):
        """A mark in the monitored bus messages, for wait_grabbed."""
        return len(self.watch.messages())

    def wait_grabbed(self, binding, mark=0, timeout=DEFAULT_TIMEOUT):
        """Waits until the shell has grabbed binding at the plugin's asking after mark."""
        wait_for(lambda: self.watch.answered("GrabAccelerator", f'"{binding}"', mark), timeout,
                 what=f"the shell to grab {binding}")

    def wait_ungrabbed(self, mark=0, timeout=DEFAULT_TIMEOUT):
        """Waits until the shell has let a key go at the plugin's asking after mark."""
        wait_for(lambda: self.watch.answered("UngrabAccelerator", None, mark), timeout,
                 what="the shell to let a key go")

    def commands(self):
        text = self.command_log.read_text() if self.command_log.exists() else ""
        return text.splitlines()

    def press(self, *keys, delay_ms=30):
        """Real key presses, delay_ms apart: keys typed on the Xvfb reach the shell's own
        keyboard. The pointer is put inside the shell's output first, which takes the keys
        then."""
        self.outer.run(["xdotool", "mousemove", str(WIDTH // 2), str(HEIGHT // 2 - 200),
                        "key", "--delay", str(delay_ms), *keys])

    def hold(self, keys, seconds, watch):
        """Holds keys down for seconds, past the keyboard's repeat delay, calling watch()
        meanwhile; returns whether every call returned true. The pointer is put inside the
        shell's output first."""
        self.outer.run(["xdotool", "mousemove", str(WIDTH // 2), str(HEIGHT // 2 - 200),
                        "keydown", keys])
        try:
            held_until = time.monotonic() + seconds
            kept = True
            while time.monotonic() < held_until:
                kept = watch() and kept
                time.sleep(0.05)
        finally:
            self.outer.run(["xdotool", "keyup", keys])
        return kept

    def click(self, x, y):
        """A real click at (x, y) of the shell's output."""
        self.outer.run(["xdotool", "mousemove", str(x), str(y), "click", "1"])

    def copy(self, text, primary=False):
        """wl-copy offers text as a native Wayland application (with primary, as its mouse
        selection)."""
        subprocess.run(["wl-copy", *(["--primary"] if primary else []), text], env=self.env,
                       check=True, timeout=DEFAULT_TIMEOUT, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def paste(self):
        """What a native Wayland application pastes (wl-paste), or None where it reads
        nothing within a few seconds."""
        try:
            result = subprocess.run(["wl-paste", "--no-newline"], env=self.env,
                                    stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                    stderr=subprocess.DEVNULL, timeout=5)
        except subprocess.TimeoutExpired:
            return None
        return result.stdout if result.returncode == 0 else None

    def start_client(self, args):
        """A client (an xterm, an xclip) that runs until the session stops."""
        process = subprocess.Popen(args, env=self.env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(process)
        return process

    # The end -------------------------------------------------------------------------------

    def stop(self):
        try:
            if getattr(self, "app", None) and self.app.process:
                self.app.stop()
        finally:
            harness.stop_processes(self.processes)
            for log in ("shell_log", "media_keys_log"):
                if getattr(self, log, None):
                    getattr(self, log).close()
            for bus in ("bus", "system_bus"):
                if getattr(self, bus, None):
                    getattr(self, bus).stop()
            self._end_orphans()
            shutil.rmtree(self.folder, ignore_errors=True)

    def _end_orphans(self, timeout=5.0):
        """Ends what the session's processes left behind (services a bus started, commands the
        plugin ran), which the test process reaps: SIGTERM, and SIGKILL after timeout."""
        deadline = time.monotonic() + timeout
        while True:
            orphans = _children()
            if not orphans:
                return
            for pid in orphans:
                try:
                    os.kill(pid, signal.SIGTERM if time.monotonic() < deadline else
                            signal.SIGKILL)
                except ProcessLookupError:
                    pass
            for pid in orphans:
                try:
                    os.waitpid(pid, os.WNOHANG)
                except ChildProcessError:
                    pass
            time.sleep(0.05)


def _children():
    """The ids of the test process's children, its orphaned grandchildren among them."""
    pids = []
    for task in Path(f"/proc/{os.getpid()}/task").iterdir():
        try:
            pids += [int(pid) for pid in (task / "children").read_text().split()]
        except OSError:
            continue
    return pids
