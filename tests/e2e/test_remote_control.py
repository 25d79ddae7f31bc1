# SPDX-License-Identifier: GPL-3.0-or-later
"""The remote control of the running program on the session bus: `snipwell --toggle`, --show,
--hide and --quit, a second plain start that brings the running program's window, calls from
another user refused, the program started by the bus for a toggle when it does not run, and no
bus started where none exists."""

import os
import re
import shutil
import signal
import subprocess
import unittest
from pathlib import Path

from desktop import Desktop
from harness import BUILD_DIR, DEFAULT_TIMEOUT, OutputLines, Session, Snipwell, wait_for

FAKE_REMOTE = Path(__file__).resolve().parent / "tools" / "fake_remote.py"


def one_error_line(completed):
    lines = completed.stderr.splitlines()
    return len(lines) == 1 and lines[0].startswith("snipwell: ")


class RemoteOptions(unittest.TestCase):
    def test_the_options_drive_the_running_programs_window_and_quit_it(self):
        with Session(bus=True) as s:
            s.app.start().wait_ready()
            desktop = Desktop(s)
            desktop.wait_history_visible(True)
            # Each option waits for its command to be carried out, so the next one sees it.
            for option, visible in [("--hide", False), ("--hide", False), ("--show", True),
                                    ("--show", True), ("--toggle", False), ("--toggle", True)]:
                completed = s.app.command(option)
                self.assertEqual((completed.returncode, completed.stderr), (0, ""), option)
                desktop.wait_history_visible(visible)

            self.assertEqual(s.app.command("--quit").returncode, 0)
            self.assertEqual(s.app.process.wait(timeout=DEFAULT_TIMEOUT), 0)
            not_running = s.app.command("--toggle")
            self.assertEqual(not_running.returncode, 1)
            self.assertTrue(one_error_line(not_running), repr(not_running.stderr))

    def test_a_second_plain_start_shows_the_running_programs_window(self):
        with Session(bus=True) as s:
            s.app.start().wait_ready()
            desktop = Desktop(s)
            self.assertEqual(s.app.command("--hide").returncode, 0)
            desktop.wait_history_visible(False)

            # A start in the background (the autostart entry) leaves the window alone.
            background = Snipwell(s.x, s.home).start(args=["--background"])
            self.assertEqual(background.process.wait(timeout=DEFAULT_TIMEOUT), 0)
            background.wait_for_line("Already running; this start ends.")
            self.assertFalse(desktop.history_visible())

            second = Snipwell(s.x, s.home).start()
            self.assertEqual(second.process.wait(timeout=DEFAULT_TIMEOUT), 0)
            self.assertEqual(second.wait_for_line("Already running"),
                             "[SnipwellApp] Already running; its history window is shown.")
            desktop.wait_history_visible(True)
            self.assertTrue(s.app.is_running())

    def test_a_call_from_another_user_is_refused(self):
        with Session(bus="any user") as s:
            s.app.start().wait_ready()
            desktop = Desktop(s)
            call = ["dbus-send", "--session", "--print-reply", "--dest=app.snipwell.Snipwell",
                    "/app/snipwell/Snipwell", "app.snipwell.Snipwell.Hide"]
            env = {"PATH": "/usr/bin:/bin", "DBUS_SESSION_BUS_ADDRESS": s.bus.address}
            stranger = subprocess.run(
                ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", *call],
                env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                timeout=DEFAULT_TIMEOUT)
            self.assertNotEqual(stranger.returncode, 0)
            self.assertIn("org.freedesktop.DBus.Error.AccessDenied", stranger.stderr)
            s.app.wait_for_line("[RemoteControl] A call from another user was refused.")
            self.assertTrue(desktop.history_visible())
            # The same call from the user's own process is carried out.
            own = subprocess.run(call, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                 text=True, timeout=DEFAULT_TIMEOUT)
            self.assertEqual(own.returncode, 0, own.stderr)
            desktop.wait_history_visible(False)
            unknown = subprocess.run(call[:-1] + ["app.snipwell.Snipwell.Paste"], env=env,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                     timeout=DEFAULT_TIMEOUT)
            self.assertIn("org.freedesktop.DBus.Error.UnknownMethod", unknown.stderr)


class RemoteOfAnotherUser(unittest.TestCase):
    def test_a_remote_name_owned_by_another_user_gets_no_command_and_is_not_believed(self):
        with Session(bus="any user") as s:
            env = {"PATH": "/usr/bin:/bin", "DBUS_SESSION_BUS_ADDRESS": s.bus.address}
            stranger = subprocess.Popen(
                ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                 "/usr/bin/python3", str(FAKE_REMOTE)],
                env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                stderr=subprocess.STDOUT, text=True, bufsize=1)
            s.x.processes.append(stranger)
            answers = OutputLines(stranger.stdout)
            wait_for(lambda: "remote: ready" in answers(), what="the stranger to own the name")
            s.app.start().wait_ready()
            s.app.wait_for_line("[RemoteControl] ERROR: The name app.snipwell.Snipwell is taken")

            for option in ("--pause", "--quit"):
                completed = s.app.command(option)
                self.assertEqual(completed.returncode, 1, option)
                self.assertEqual(completed.stderr,
                                 "snipwell: 会话总线上的 app.snipwell.Snipwell 属于另一个用户，"
                                 "命令没有发出\n", option)
            self.assertEqual([line for line in answers() if "called" in line], [])
            # Recording goes on, as the command said.
            s.app.wait_monitoring()
            self.assertTrue(s.app.is_running())


class StartedByTheBus:
    """The program the bus started, in the place of harness.Snipwell's own child process."""

    def __init__(self, pid):
        self.pid = pid

    def poll(self):
        try:
            state = Path(f"/proc/{self.pid}/stat").read_text().rsplit(")", 1)[1].split()[0]
        except OSError:
            return 0
        return 0 if state == "Z" else None

    def send_signal(self, number):
        os.kill(self.pid, number)

    def wait(self, timeout=None):
        wait_for(lambda: self.poll() is not None, timeout or DEFAULT_TIMEOUT,
                 what=f"process {self.pid} to end")
        return 0

    def kill(self):
        self.send_signal(signal.SIGKILL)


class BusActivation(unittest.TestCase):
    """A service file like the installed one, naming the built program."""

    SERVICE = "app.snipwell.Snipwell"

    def offer_program(self, session, program=None):
        log = Path(session.home) / "started-by-the-bus.log"
        program = program or f"{BUILD_DIR / 'snipwell'} --background"
        keys = ("DISPLAY", "HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR",
                "QT_QPA_PLATFORM", "LANG", "PATH")
        environment = session.app.environment()
        session.bus.offer_service(self.SERVICE, f"/bin/sh -c 'exec {program} >{log} 2>&1'",
                                  {key: environment[key] for key in keys if key in environment})
        return log

    def adopt_started_program(self, session, log):
        """Makes session.app the program the bus started: its pid, its output."""
        reply = session.bus.call("org.freedesktop.DBus.GetConnectionUnixProcessID",
                                 f"string:{self.SERVICE}")
        session.app.process = StartedByTheBus(int(re.search(r"uint32 (\d+)", reply).group(1)))
        session.app.output = lambda: log.read_text().splitlines() if log.exists() else []

    def test_a_toggle_starts_the_program_which_shows_its_strip_and_answers_the_next_ones(self):
        with Session(bus=True) as s:
            log = self.offer_program(s)
            first = s.app.command("--toggle")
            self.assertEqual((first.returncode, first.stderr), (0, ""))
            # It returned once the started program owned the name and had carried the toggle
            # out: the program starts in the background, and the toggle showed its strip.
            self.assertIn(self.SERVICE, s.bus.call("org.freedesktop.DBus.ListNames"))
            self.adopt_started_program(s, log)
            desktop = Desktop(s)
            desktop.wait_history_visible(True)
            self.assertEqual(s.app.command("--toggle").returncode, 0)
            desktop.wait_history_visible(False)
            self.assertEqual(s.app.command("--quit").returncode, 0)
            s.app.process.wait()

    def test_the_other_commands_start_nothing(self):
        with Session(bus=True) as s:
            self.offer_program(s)
            for option in ("--hide", "--quit", "--pause"):
                completed = s.app.command(option)
                self.assertEqual(completed.returncode, 1, option)
                self.assertEqual(completed.stderr, "snipwell: Snipwell 没有在运行\n", option)
            self.assertNotIn(self.SERVICE, s.bus.call("org.freedesktop.DBus.ListNames"))

    def test_a_program_that_ends_without_taking_the_name_fails_the_toggle_in_one_line(self):
        with Session(bus=True) as s:
            self.offer_program(s, program="/bin/false")
            completed = s.app.command("--toggle")
            self.assertEqual(completed.returncode, 1)
            self.assertTrue(one_error_line(completed), repr(completed.stderr))
            self.assertIn("会话总线没能启动 Snipwell", completed.stderr)


def bus_processes_of(home):
    """dbus-daemon and dbus-launch processes started from a program with this HOME."""
    found = []
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            name = (entry / "comm").read_text().strip()
            environ = (entry / "environ").read_bytes().split(b"\0")
        except OSError:
            continue
        if name in ("dbus-daemon", "dbus-launch") and f"HOME={home}".encode() in environ:
            found.append(int(entry.name))
    return found


class WithoutSessionBus(unittest.TestCase):
    @unittest.skipUnless(shutil.which("dbus-launch"), "dbus-launch (dbus-x11) is not installed")
    def test_no_bus_is_started_and_the_options_say_so_in_one_line(self):
        with Session() as s:
            try:
                s.app.start().wait_ready()
                s.app.wait_for_line("[RemoteControl] No session bus; the remote control is off.")
                completed = s.app.command("--toggle")
                self.assertEqual(completed.returncode, 1)
                self.assertTrue(one_error_line(completed), repr(completed.stderr))
                self.assertTrue(Desktop(s).history_visible())
                s.app.stop()
                # An autolaunched bus registers itself in the home folder and outlives the
                # program for as long as the X server runs.
                self.assertFalse((Path(s.home) / ".dbus").exists())
                self.assertEqual(bus_processes_of(s.home), [])
            finally:
                for pid in bus_processes_of(s.home):
                    os.kill(pid, 15)


if __name__ == "__main__":
    unittest.main()
