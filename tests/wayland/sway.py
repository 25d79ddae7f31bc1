# SPDX-License-Identifier: GPL-3.0-or-later
"""A private headless sway session for one Wayland end-to-end test: sway with XWayland, a
session bus, and the real snipwell inside it, all under an unprivileged user.

sway refuses to run as root, and its XWayland accepts X clients only from sway's own user, so
the compositor, the program and every client of the test run as that user, with a runtime
folder, a home and copies of the binaries of their own. Everything is stopped when the session
ends; waits poll with a deadline.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "e2e"))
import harness  # noqa: E402
from harness import BUILD_DIR, DEFAULT_TIMEOUT, wait_for  # noqa: E402

USER_ID = 65534
WIDTH, HEIGHT = 1920, 1080
TOOL = BUILD_DIR / "tests" / "wayland" / "snipwell_data_control_tool"


def as_user(args):
    return ["setpriv", f"--reuid={USER_ID}", f"--regid={USER_ID}", "--clear-groups", *args]


class SwaySession:
    """`with SwaySession() as s: s.app.start().wait_ready()`; s.run(...) runs a client."""

    def __enter__(self):
        if os.geteuid() != 0:
            raise unittest.SkipTest("the Wayland tier starts sway as another user: run it as root")
        self.processes = []
        self.folder = Path(tempfile.mkdtemp(prefix="snipwell-sway-"))
        os.chmod(self.folder, 0o755)
        self.home = self.folder / "home"
        self.runtime = self.folder / "runtime"
        self.bin = self.folder / "bin"
        for folder in (self.home, self.runtime, self.bin):
            folder.mkdir()
        os.chmod(self.runtime, 0o700)
        # The build folder may sit where the unprivileged user cannot enter (/root).
        for binary in (BUILD_DIR / "snipwell", TOOL):
            shutil.copy2(binary, self.bin / binary.name)
        config = self.folder / "sway.conf"
        config.write_text(f"xwayland enable\noutput HEADLESS-1 mode {WIDTH}x{HEIGHT}\n"
                          "focus_follows_mouse no\n")
        for path in (self.home, self.runtime, self.bin, config):
            os.chown(path, USER_ID, USER_ID)
        for binary in self.bin.iterdir():
            os.chown(binary, USER_ID, USER_ID)
        self.env = {"PATH": "/usr/bin:/bin", "HOME": str(self.home),
                    "XDG_RUNTIME_DIR": str(self.runtime)}
        try:
            self._start_bus()
            self._start_sway(config)
        except BaseException:
            self.stop()
            raise
        self.app = WaylandSnipwell(self)
        return self

    def __exit__(self, *exc):
        self.stop()

    def _start_bus(self):
        # A private bus that starts no service by activation (no portal of the machine's).
        self.bus = harness.SessionBus(allow_other_users=True)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self.bus.address

    def _start_sway(self, config):
        env = dict(self.env, WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1",
                   WLR_RENDERER="pixman")
        self.sway_log = open(self.folder / "sway.log", "w")
        self.processes.append(subprocess.Popen(
            as_user(["sway", "-c", str(config)]), env=env, stdin=subprocess.DEVNULL,
            stdout=self.sway_log, stderr=subprocess.STDOUT))
        wait_for(lambda: (self.runtime / "wayland-1").exists()
                 and list(self.runtime.glob("sway-ipc.*.sock")), what="sway's sockets")
        self.env["WAYLAND_DISPLAY"] = "wayland-1"
        self.env["SWAYSOCK"] = str(next(self.runtime.glob("sway-ipc.*.sock")))
        self.env["XDG_SESSION_TYPE"] = "wayland"
        # sway hands its XWayland display to the programs it starts.
        marker = self.home / "display"
        self.swaymsg(f"exec printenv DISPLAY > {marker}")
        wait_for(lambda: marker.exists() and marker.read_text().strip(), what="XWayland")
        self.env["DISPLAY"] = marker.read_text().strip()
        wait_for(lambda: self.run(["xprop", "-root", "-len", "0"], check=False).returncode == 0,
                 what="XWayland to accept clients")

    def run(self, args, check=True, input=None, timeout=DEFAULT_TIMEOUT):
        """Runs a client (wl-copy, wl-paste, swaymsg, xdotool) as the session's user."""
        return subprocess.run(as_user(args), env=self.env, check=check, input=input,
                              timeout=timeout, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              text=not isinstance(input, bytes))

    def swaymsg(self, *args):
        return self.run(["swaymsg", *args])

    def tree(self):
        import json
        return json.loads(self.run(["swaymsg", "-t", "get_tree", "-r"]).stdout)

    def windows_of(self, pid):
        """The visible windows of a process in sway's tree, as tree nodes."""
        found = []

        def walk(node):
            if node.get("pid") == pid and node.get("visible"):
                found.append(node)
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)
        walk(self.tree())
        return found

    def copy(self, data, mime_type=None):
        """wl-copy offers data (text or bytes) as a native Wayland application."""
        args = ["wl-copy"] + (["--type", mime_type] if mime_type else [])
        payload = data.encode() if isinstance(data, str) else data
        subprocess.run(as_user(args), env=self.env, input=payload, check=True,
                       timeout=DEFAULT_TIMEOUT, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)

    def offer(self, targets, seconds=30):
        """Offers several types at once ({mime type: text}) through the tests' native client;
        returns its process, which serves them until it is replaced or its time is up."""
        args = [str(self.bin / TOOL.name), "offer", str(seconds)]
        for mime_type, text in targets.items():
            args += [mime_type, text]
        process = subprocess.Popen(as_user(args), env=self.env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(process)
        return process

    def paste(self, mime_type=None):
        args = ["wl-paste", "--no-newline"] + (["--type", mime_type] if mime_type else [])
        result = subprocess.run(as_user(args), env=self.env, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, timeout=DEFAULT_TIMEOUT)
        return result.stdout if result.returncode == 0 else None

    def stop(self):
        try:
            if getattr(self, "app", None):
                self.app.stop()
        finally:
            self._stop_session()

    def _stop_session(self):
        harness.stop_processes(self.processes)
        for process in self.processes:
            if process.stdout:
                process.stdout.close()
        if getattr(self, "sway_log", None):
            self.sway_log.close()
        if getattr(self, "bus", None):
            self.bus.stop()
        shutil.rmtree(self.folder, ignore_errors=True)


class WaylandSnipwell(harness.Snipwell):
    """The real binary inside the sway session, as the session's user."""

    class _Display:
        def __init__(self, session):
            self.session = session
            self.env = session.env

        def run(self, args, check=True, input=None, timeout=DEFAULT_TIMEOUT):
            return self.session.run(args, check=check, input=input, timeout=timeout)

    def __init__(self, session):
        super().__init__(self._Display(session), session.home)
        self.session = session
        for folder in (self.data_home, self.config_home):
            os.chown(folder, USER_ID, USER_ID)

    def environment(self, extra_env=None):
        env = super().environment(extra_env)
        env["PATH"] = "/usr/bin:/bin"
        return env

    def start(self, extra_env=None, args=(), program=None):
        env = self.environment(extra_env)
        self.process = subprocess.Popen(
            as_user([str(program or self.session.bin / "snipwell"), *args]), env=env,
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
            text=True, bufsize=1)
        self.output = harness.OutputLines(self.process.stdout)
        return self

    def command(self, *args, extra_env=None):
        return subprocess.run(as_user([str(self.session.bin / "snipwell"), *args]),
                              env=self.environment(extra_env), stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                              timeout=DEFAULT_TIMEOUT)

    def windows(self):
        return self.session.windows_of(self.process.pid)

    def wait_ready(self, timeout=DEFAULT_TIMEOUT):
        wait_for(self.database.exists, timeout, what="the database file")
        wait_for(self.windows, timeout, what="a window of snipwell in sway's tree")
        return self
