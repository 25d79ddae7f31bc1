# SPDX-License-Identifier: GPL-3.0-or-later
"""The ways the program ends, for the tests of what becomes of the copies it keeps while another
program holds the database's write lock; each test starts the program, has it keep a copy and
ends it one way."""

import signal
import sqlite3
import subprocess
import unittest

from harness import BUILD_DIR, OutputLines, wait_for

KEPT_LINE = ("[CaptureWorker] The database is locked by another program; copies are kept until "
             "it is free.")
LOST_LINE = ("[CaptureWorker] ERROR: The database is still locked by another program; copies "
             "and changes kept meanwhile and lost: ")


def by_signal(number):
    return lambda s: s.app.process.send_signal(number)


def x_server_gone(s):
    s.x.xvfb.kill()


class SessionManager:
    """tests/e2e/tools/SessionManager.cpp: the desktop's session manager, which a logout asks
    each client to save itself and then to die."""

    def __init__(self, xserver):
        self.process = subprocess.Popen(
            [str(BUILD_DIR / "tests" / "e2e" / "snipwell_session_manager")], env=xserver.env,
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
            bufsize=1)
        xserver.processes.append(self.process)
        self.output = OutputLines(self.process.stdout)
        line = wait_for(lambda: next((line for line in self.output()
                                      if line.startswith("manager: SESSION_MANAGER=")), None),
                        what="the session manager")
        self.address = line.split("=", 1)[1]

    def logout(self):
        self.process.stdin.write("logout\n")
        self.process.stdin.flush()


def logout(s):
    s.session_manager.logout()


def quit_command(s):
    s.app.command("--quit")


# Each way the program ends, and its exit status.
WAYS_OF_ENDING = [
    ("SIGTERM", by_signal(signal.SIGTERM), 0),
    ("SIGINT", by_signal(signal.SIGINT), 0),
    ("SIGHUP", by_signal(signal.SIGHUP), 0),
    ("the X server going away", x_server_gone, 1),
    ("a logout", logout, 0),
    # The tray menu's Quit runs the same command.
    ("snipwell --quit", quit_command, 0),
]


class DatabaseLock:
    """Another program's write lock on the history, held by this process until released."""

    def __init__(self, database):
        self.connection = sqlite3.connect(str(database), isolation_level=None)
        self.connection.execute("BEGIN EXCLUSIVE")

    def release(self):
        self.connection.close()


class EndingTestCase(unittest.TestCase):
    def end_with_a_kept_copy(self, s, end, text):
        """Starts the program, copies text under another program's lock until the program keeps
        it, then ends the program that way; returns the lock, still held."""
        s.session_manager = SessionManager(s.x)
        s.app.start(extra_env={"SESSION_MANAGER": s.session_manager.address},
                    args=["--background"]).wait_monitoring()
        wait_for(lambda: "manager: registered" in s.session_manager.output(),
                 what="the program to join the session")
        lock = DatabaseLock(s.app.database)
        s.clipboard.copy(text)
        s.app.wait_for_line(KEPT_LINE)
        end(s)
        return lock

    def wait_end(self, s, status):
        wait_for(lambda: not s.app.is_running(), what="the program to end")
        self.assertEqual(s.app.process.returncode, status)

    def stored(self, s, text):
        return s.app.query(f"SELECT content FROM clipboard_items WHERE content = '{text}'")
