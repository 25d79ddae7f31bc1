# SPDX-License-Identifier: GPL-3.0-or-later
"""A private X session for one end-to-end test: Xvfb, a window manager, optionally a tray
host, and the real snipwell binary with its own data and config folders.

Everything is started by the session and stopped when it ends; nothing outside the session's
temporary folder or display is touched. Waits poll with a deadline instead of sleeping.
"""

import json
import os
import re
import shutil
import signal
import struct
import subprocess
import tempfile
import threading
import time
import zlib
from pathlib import Path

BUILD_DIR = Path(os.environ.get("SNIPWELL_BUILD_DIR", Path(__file__).resolve().parents[2] / "build"))
DEFAULT_TIMEOUT = 15.0


def wait_for(predicate, timeout=DEFAULT_TIMEOUT, interval=0.05, what="condition"):
    """Polls predicate until it returns a true value, which is returned; fails at the deadline."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)



def solid_png(width, height, rgb):
    """A small opaque PNG of one colour, built by hand."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    rows = b"".join(b"\x00" + bytes(rgb) * width for _ in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows))
            + chunk(b"IEND", b""))

def start_xvfb(width, height, extra_args=()):
    """Xvfb on a display number it picks itself: its process and the display (":N")."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
         "-nolisten", "tcp", "-noreset", *extra_args],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        stop_processes([xvfb])
        raise RuntimeError("Xvfb did not start")
    return xvfb, f":{number}"


class Display:
    """An X display known by the environment its clients get (a nested session's Xvfb or its
    XWayland), as Snipwell and desktop.Desktop use an X server."""

    def __init__(self, env, width, height):
        self.env, self.width, self.height = env, width, height

    def run(self, args, check=True, input=None, timeout=DEFAULT_TIMEOUT):
        """Runs an X client (xclip, xdotool, xprop, xwininfo) on this display."""
        return subprocess.run(args, env=self.env, check=check, input=input, timeout=timeout,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              text=not isinstance(input, bytes))


class XServer(Display):
    """Xvfb on a display number it picks itself, with openbox and optionally trayer."""

    def __init__(self, width=1440, height=900, tray=False, xvfb_args=()):
        self.xvfb, self.display = start_xvfb(width, height, xvfb_args)
        env = dict(os.environ, DISPLAY=self.display)
        env.pop("WAYLAND_DISPLAY", None)
        super().__init__(env, width, height)
        self.processes = [self.xvfb]
        self._start_window_manager()
        if tray:
            self._start_tray()

    def _start_window_manager(self):
        self.processes.append(subprocess.Popen(
            ["openbox", "--sm-disable"], env=self.env,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        wait_for(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False).stdout,
            what="the window manager")

    def _start_tray(self):
        self.processes.append(subprocess.Popen(
            ["trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel",
             "--width", "200", "--height", "24", "--SetDockType", "true"],
            env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        wait_for(lambda: self.run(["xdotool", "search", "--classname", "trayer"],
                                  check=False).stdout.strip(), what="the tray host")

    def stop(self):
        stop_processes(self.processes)


def stop_processes(processes):
    """Ends the processes, the last started first: SIGTERM, and SIGKILL after 5 s."""
    for process in reversed(processes):
        if process.poll() is None:
            process.terminate()
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()


class OutputLines:
    """A process's standard output, collected line by line on a thread of its own."""

    def __init__(self, stream):
        self._lines = []
        self._lock = threading.Lock()
        self._reader = threading.Thread(target=self._read, args=(stream,), daemon=True)
        self._reader.start()

    def wait_closed(self, timeout=5.0):
        """Waits until the process's end of the stream is closed (it has ended), so that every
        line it wrote has been collected; a child that inherited the stream may keep it open."""
        self._reader.join(timeout)

    def _read(self, stream):
        with stream:
            for line in stream:
                with self._lock:
                    self._lines.append(line.rstrip("\n"))

    def __call__(self):
        with self._lock:
            return list(self._lines)


class SessionBus:
    """A private D-Bus session bus on a socket of its own folder. It starts by bus activation
    only the services of its own folder `services` (empty unless a test writes a service file
    there), so a test meets only the services it set up itself, whatever the machine has
    installed. With allow_other_users, processes of any user id may connect: for tests that
    check what the program does with a call from another user."""

    def __init__(self, allow_other_users=False):
        # Its own folder, outside the session's private home, which other users cannot enter.
        self.folder = Path(tempfile.mkdtemp(prefix="snipwell-bus-"))
        self.socket = self.folder / "bus"
        self.services = self.folder / "services"
        self.services.mkdir()
        users = "<allow user='*'/>" if allow_other_users else ""
        config = self.folder / "bus.conf"
        config.write_text(
            "<busconfig><type>session</type>"
            f"<listen>unix:path={self.socket}</listen><auth>EXTERNAL</auth>"
            f"<servicedir>{self.services}</servicedir>"
            f"<policy context='default'>{users}<allow send_destination='*' eavesdrop='true'/>"
            "<allow eavesdrop='true'/><allow own='*'/></policy></busconfig>")
        if allow_other_users:
            os.chmod(self.folder, 0o755)
        self.process = subprocess.Popen(
            ["dbus-daemon", "--nofork", "--print-address=1", f"--config-file={config}"],
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
            text=True)
        self.address = self.process.stdout.readline().strip()
        if not self.address:
            raise RuntimeError("dbus-daemon did not start")
        if allow_other_users:
            os.chmod(self.socket, 0o777)

    def offer_service(self, name, exec_line, environment):
        """Writes a service file that starts `exec_line` when `name` is called, and gives the
        services the bus starts `environment` (as a desktop's session does with DISPLAY)."""
        (self.services / f"{name}.service").write_text(
            f"[D-BUS Service]\nName={name}\nExec={exec_line}\n")
        self.call("org.freedesktop.DBus.ReloadConfig")
        pairs = ",".join(f"{key},{value}" for key, value in environment.items())
        self.call("org.freedesktop.DBus.UpdateActivationEnvironment",
                  f"dict:string:string:{pairs}")

    def call(self, method, *args):
        """A call to the bus daemon itself; returns dbus-send's printed reply."""
        return subprocess.run(
            ["dbus-send", f"--bus={self.address}", "--print-reply", "--dest=org.freedesktop.DBus",
             "/org/freedesktop/DBus", method, *args],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, check=True,
            timeout=DEFAULT_TIMEOUT).stdout

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=5)
        self.process.stdout.close()
        shutil.rmtree(self.folder, ignore_errors=True)


# Warnings of Qt about objects, timers and threads used from the wrong thread, or left running
# at their end ("QObject::killTimer: Timers cannot be stopped from another thread", "QThread:
# Destroyed while thread is still running"). The program's own lines start with "[Component]".
QT_THREAD_WARNING = re.compile(
    r"^(?:[\w.]+: )?(?:QObject|QTimer|QThread|QBasicTimer|QSocketNotifier|QMetaObject)\b")


def qt_thread_warnings(lines):
    """The lines of a program's output that are such warnings of Qt."""
    return [line for line in lines if QT_THREAD_WARNING.match(line)]


class Snipwell:
    """The real binary with private XDG folders, its standard output collected line by line.
    Qt's warnings about objects, timers and threads in its output fail the test when it is
    stopped."""

    def __init__(self, xserver, home):
        self.xserver = xserver
        self.home = Path(home)
        self.data_home = self.home / "data"
        self.config_home = self.home / "config"
        self.data_home.mkdir(parents=True, exist_ok=True)
        self.config_home.mkdir(parents=True, exist_ok=True)
        self.output = lambda: []
        self.process = None

    @property
    def data_dir(self):
        return self.data_home / "Snipwell"

    @property
    def database(self):
        return self.data_dir / "snipwell.sqlite3"

    @property
    def settings_file(self):
        return self.config_home / "Snipwell" / "Snipwell.conf"

    def environment(self, extra_env=None):
        env = dict(self.xserver.env, XDG_DATA_HOME=str(self.data_home),
                   XDG_CONFIG_HOME=str(self.config_home), HOME=str(self.home),
                   QT_QPA_PLATFORM="xcb")
        # A Chinese locale, in which the program shows its texts as written; a test of another
        # language passes its own variables.
        for name in ("LANGUAGE", "LC_ALL", "LC_MESSAGES"):
            env.pop(name, None)
        env["LANG"] = "zh_CN.UTF-8"
        env.update(extra_env or {})
        return env

    def start(self, extra_env=None, args=(), program=None):
        """Starts the built program (or `program`, e.g. an installed one) with args."""
        env = self.environment(extra_env)
        self.process = subprocess.Popen(
            [str(program or BUILD_DIR / "snipwell"), *args], env=env, stdin=subprocess.DEVNULL,
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, bufsize=1)
        # Its lines since this start.
        self.output = OutputLines(self.process.stdout)
        return self

    def wait_for_line(self, text, timeout=DEFAULT_TIMEOUT):
        """Waits for a line of standard output that contains text; returns it."""
        def find():
            return next((line for line in self.output() if text in line), None)
        return wait_for(find, timeout, what=f"a log line containing {text!r}")

    def window_ids(self, only_visible=True):
        args = ["xdotool", "search"]
        if only_visible:
            args.append("--onlyvisible")
        args += ["--pid", str(self.process.pid)]
        result = self.xserver.run(args, check=False)
        return [line for line in result.stdout.split() if line]

    def wait_keyboard(self, timeout=DEFAULT_TIMEOUT):
        """The id of the program's window that takes the keyboard: the active window, once X
        gives it the input focus as well (the window manager marks a window active a moment
        before, and keys typed meanwhile go nowhere)."""
        def focused():
            windows = self.window_ids()
            active = self.xserver.run(["xdotool", "getactivewindow"], check=False).stdout.strip()
            focus = self.xserver.run(["xdotool", "getwindowfocus"], check=False).stdout.strip()
            return active if active in windows and focus == active else None
        return wait_for(focused, timeout, what="a window of snipwell to take the keyboard")

    def wait_ready(self, timeout=DEFAULT_TIMEOUT):
        """The program has launched: its database exists and a window of it is on screen."""
        wait_for(self.database.exists, timeout, what="the database file")
        wait_for(lambda: self.window_ids(), timeout, what="a window of snipwell")
        return self

    SENTINEL_PREFIX = "snipwell-e2e-sentinel-"

    def wait_monitoring(self, timeout=DEFAULT_TIMEOUT):
        """The monitor polls: copies numbered sentinel texts until one is recorded. Works
        without any window of the program. Each later call also proves that every change made
        before it has been examined (ticks run one after another). Sentinel rows stay in the
        database; `entries()` leaves them out."""
        wait_for(self.database.exists, timeout, what="the database file")
        clipboard = Clipboard(self.xserver)
        deadline = time.monotonic() + timeout
        while True:
            self._sentinels = getattr(self, "_sentinels", 0) + 1
            text = f"{self.SENTINEL_PREFIX}{self._sentinels}"
            clipboard.copy(text)
            try:
                self.wait_for_rows(f"SELECT id FROM clipboard_items WHERE content = '{text}'",
                                   timeout=min(2.0, max(0.1, deadline - time.monotonic())))
                return self
            except AssertionError:
                if time.monotonic() > deadline:
                    raise AssertionError(f"timed out after {timeout:.0f} s waiting for the "
                                         "monitor to record a copy")

    def entries(self, columns="*"):
        """Recorded rows other than wait_monitoring()'s sentinels, oldest first."""
        return self.query(f"SELECT {columns} FROM clipboard_items WHERE content NOT LIKE "
                          f"'{self.SENTINEL_PREFIX}%' ORDER BY id")

    def query(self, sql):
        """Rows of a read-only query through the sqlite3 command-line shell, as dicts."""
        result = subprocess.run(["sqlite3", "-json", "-readonly", str(self.database), sql],
                                check=True, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                text=True, timeout=DEFAULT_TIMEOUT)
        text = result.stdout.strip()
        return json.loads(text) if text else []

    def wait_for_rows(self, sql, predicate=bool, timeout=DEFAULT_TIMEOUT):
        """Waits until the query's rows satisfy predicate (by default: any row); returns them."""
        def rows():
            try:
                found = self.query(sql)
            except subprocess.CalledProcessError:
                return None
            return found if predicate(found) else None
        return wait_for(rows, timeout, what=f"rows of {sql!r}")

    def command(self, *args, extra_env=None):
        """Runs `snipwell ARGS` beside the running program (--toggle and its kind) and waits
        for it to end; returns the completed process (text output)."""
        return subprocess.run([str(BUILD_DIR / "snipwell"), *args],
                              env=self.environment(extra_env), stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                              timeout=DEFAULT_TIMEOUT)

    def is_running(self):
        return self.process is not None and self.process.poll() is None

    def stop(self):
        """Ends the program (SIGTERM, SIGKILL after 5 s); fails when Qt warned in its output
        about an object, a timer or a thread."""
        if self.process is None:
            return
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.check_qt_warnings()

    def check_qt_warnings(self):
        """Fails when the output of the program's last run holds a warning of Qt about an
        object, a timer or a thread; call it once the program has ended."""
        if isinstance(self.output, OutputLines):
            self.output.wait_closed()
        warnings = qt_thread_warnings(self.output())
        if warnings:
            raise AssertionError("Qt warned in the program's output:\n" + "\n".join(warnings))


class Clipboard:
    """Copies as another application would: xclip owns the CLIPBOARD selection."""

    def __init__(self, xserver):
        self.xserver = xserver

    def copy(self, data, target="UTF8_STRING"):
        """Offers data (text or bytes) under one target; xclip serves it in the background."""
        payload = data.encode("utf-8") if isinstance(data, str) else data
        subprocess.run(["xclip", "-selection", "clipboard", "-t", target, "-i"],
                       env=self.xserver.env, input=payload, check=True, timeout=DEFAULT_TIMEOUT,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def select(self, text):
        """Makes text the mouse selection (PRIMARY), as xclip serves it in the background."""
        subprocess.run(["xclip", "-selection", "primary", "-i"], env=self.xserver.env,
                       input=text.encode("utf-8"), check=True, timeout=DEFAULT_TIMEOUT,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def drag_select(self, text):
        """Selects text as a drag does: the owner takes PRIMARY again every 40 ms with one
        more character; returns the owner once the whole text is offered."""
        return ClipboardOwner(self.xserver, targets={"text/plain": text}, primary="grow")

    def copy_and_wait_read(self, data, target, requests=1, timeout=DEFAULT_TIMEOUT):
        """Copies like copy(), then waits until xclip has handed the data out `requests` times
        (xclip does not count TARGETS requests): proof that the change was examined even when
        it leaves nothing behind."""
        payload = data.encode("utf-8") if isinstance(data, str) else data
        process = subprocess.Popen(
            ["xclip", "-verbose", "-selection", "clipboard", "-t", target, "-i"],
            env=self.xserver.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
            stderr=subprocess.STDOUT, text=False)
        self.xserver.processes.append(process)
        process.stdin.write(payload)
        process.stdin.close()
        served = threading.Event()
        wanted = f"request number {requests + 1}".encode()

        def watch():
            with process.stdout:
                for line in process.stdout:
                    if wanted in line:
                        served.set()

        threading.Thread(target=watch, daemon=True).start()
        if not served.wait(timeout):
            raise AssertionError(f"timed out after {timeout:.0f} s waiting for a reader of "
                                 f"{target}")

    def offer(self, targets, window_class=None, hang=False):
        """Offers several targets at once ({mime type: text or bytes}); returns the owner. With
        window_class the owner also shows a window of that WM_CLASS class, as an application
        copying from its window does; with hang it never answers a request for them."""
        return ClipboardOwner(self.xserver, targets=targets, window_class=window_class,
                              hang=hang)

    def offer_incrementally(self, total=None, pace=0.0):
        """Offers `total` bytes of "x" as UTF8_STRING in an incremental (INCR) transfer, each
        chunk of 64 KiB `pace` seconds after the reader took the one before; without total, in
        a transfer that never ends. Returns the owner."""
        return ClipboardOwner(self.xserver, incremental=(total, pace))

    def window(self, window_class):
        """Shows a window of that WM_CLASS class (standing for the copying application)."""
        return ClipboardOwner(self.xserver, window_class=window_class)

    def paste(self, target=None):
        """The clipboard's current content as bytes (of target, or its default text)."""
        args = ["xclip", "-selection", "clipboard", "-o"]
        if target:
            args += ["-t", target]
        result = subprocess.run(args, env=self.xserver.env, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, timeout=DEFAULT_TIMEOUT)
        return result.stdout if result.returncode == 0 else None

    def targets(self):
        data = self.paste("TARGETS")
        return data.decode().split() if data else []


OWNER_TOOL = BUILD_DIR / "tests" / "e2e" / "snipwell_clipboard_owner"


class ClipboardOwner:
    """tests/e2e/tools/ClipboardOwner.cpp: owns the CLIPBOARD selection with several targets at
    once and/or shows a window of a chosen WM_CLASS; reports each target a reader asks for. With
    primary=True it owns PRIMARY instead, with primary="grow" as a drag does; with
    incremental=(total, pace) it serves an INCR transfer (Clipboard.offer_incrementally)."""

    def __init__(self, xserver, targets=None, window_class=None, hang=False, primary=None,
                 incremental=None):
        self.xserver = xserver
        self.folder = Path(tempfile.mkdtemp(prefix="snipwell-owner-"))
        args = [str(OWNER_TOOL)]
        if window_class:
            args += ["--class", window_class, "--window"]
        if hang:
            args += ["--hang"]
        if primary:
            args += ["--primary"] + (["--grow"] if primary == "grow" else [])
        if incremental:
            total, pace = incremental
            args += ["--incr", "endless" if total is None else str(total),
                     str(round(pace * 1000))]
        for index, (target, data) in enumerate((targets or {}).items()):
            path = self.folder / f"target{index}"
            path.write_bytes(data.encode("utf-8") if isinstance(data, str) else data)
            args += [target, str(path)]
        self.process = subprocess.Popen(args, env=xserver.env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                        text=True, bufsize=1)
        xserver.processes.append(self.process)
        self.output = OutputLines(self.process.stdout)
        wait_for(lambda: "owner: ready" in self.output(), what="the clipboard owner")
        # The owner has read its targets into memory.
        shutil.rmtree(self.folder, ignore_errors=True)
        self.window_class = window_class

    def wait_served(self, target, timeout=DEFAULT_TIMEOUT):
        """Waits until a reader has asked for target (a MIME type as Qt names it)."""
        wait_for(lambda: f"owner: served {target}" in self.output(), timeout,
                 what=f"a request for {target}")

    def window_id(self):
        return wait_for(lambda: self.xserver.run(
            ["xdotool", "search", "--onlyvisible", "--class", self.window_class],
            check=False).stdout.split(), what=f"a window of class {self.window_class}")[0]

    def activate(self):
        """Makes the owner's window the active one (_NET_ACTIVE_WINDOW)."""
        window = self.window_id()
        self.xserver.run(["xdotool", "windowactivate", "--sync", window])
        wait_for(lambda: self.xserver.run(["xdotool", "getactivewindow"], check=False)
                 .stdout.strip() == window, what="the window to become active")
        return self

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=5)


class Session:
    """One test's X session and program: `with Session() as s: s.app.start().wait_ready()`.

    The session never reaches the caller's session bus: without `bus` there is none at all
    (and a runtime folder of its own, without a bus socket); with bus=True a private one runs,
    with bus="any user" one that processes of other users may connect to as well."""

    def __init__(self, width=1440, height=900, tray=False, bus=False, xvfb_args=()):
        """xvfb_args go to Xvfb, e.g. ("-extension", "XTEST") for a server without XTEST."""
        self.width, self.height, self.tray, self.bus_kind = width, height, tray, bus
        self.xvfb_args = xvfb_args
        self.bus = None

    def __enter__(self):
        self.home = tempfile.mkdtemp(prefix="snipwell-e2e-")
        self.x = XServer(self.width, self.height, self.tray, self.xvfb_args)
        runtime = Path(self.home) / "runtime"
        runtime.mkdir(mode=0o700)
        self.x.env["XDG_RUNTIME_DIR"] = str(runtime)
        self.x.env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        if self.bus_kind:
            self.bus = SessionBus(allow_other_users=self.bus_kind == "any user")
            self.x.env["DBUS_SESSION_BUS_ADDRESS"] = self.bus.address
        self.clipboard = Clipboard(self.x)
        self.app = Snipwell(self.x, self.home)
        return self

    def __exit__(self, *exc):
        failed = exc[0] is not None
        try:
            self.app.stop()
        except AssertionError:
            failed = True
            # The test's own failure, when it has one, is the one to report.
            if exc[0] is None:
                raise
        finally:
            self.x.stop()
            if self.bus:
                self.bus.stop()
            if failed:
                print("--- snipwell output ---")
                print("\n".join(self.app.output()))
            shutil.rmtree(self.home, ignore_errors=True)
        return False

    def restart(self):
        self.app.stop()
        self.app.start()
        return self.app

    def hold_database_lock(self, seconds):
        """The sqlite3 shell takes the database's write lock and holds it for `seconds`; returns
        the shell once it holds it (its own output is buffered, so a child `echo` tells)."""
        holder = subprocess.Popen(
            ["sqlite3", str(self.app.database), "BEGIN EXCLUSIVE;", ".shell echo locked",
             f".shell sleep {seconds}", "COMMIT;"],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        self.x.processes.append(holder)
        if holder.stdout.readline().strip() != "locked":
            raise AssertionError("the sqlite3 shell did not take the write lock")
        holder.stdout.close()
        return holder
