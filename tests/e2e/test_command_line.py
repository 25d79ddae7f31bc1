"""The command line of the real binary: --background starts without the history window (the
hotkey still brings it), --help and --version answer without a display even while another
copy holds the instance lock, an unknown option ends the start with one line, and the manual
page documents every option that --help lists."""

import gzip
import os
import re
import subprocess
import unittest

from desktop import Desktop
from harness import BUILD_DIR, DEFAULT_TIMEOUT, Session

PROGRAM = BUILD_DIR / "snipwell"


def project_version():
    cache = (BUILD_DIR / "CMakeCache.txt").read_text()
    return re.search(r"^CMAKE_PROJECT_VERSION:STATIC=(\S+)$", cache, re.M).group(1)


class CommandLine(unittest.TestCase):
    def test_background_start_shows_no_window_until_the_hotkey(self):
        with Session() as s:
            s.app.start(args=["--background"]).wait_monitoring()
            desktop = Desktop(s)
            # Launched and recording; no strip-wide window exists, mapped or not.
            self.assertEqual(s.app.window_ids(), [])
            self.assertEqual([w for w in desktop.windows(only_visible=False)
                              if desktop.geometry(w).get("Width") == str(s.x.width)], [])
            desktop.key("super+shift+v")
            desktop.wait_history_visible(True)

    def run_program(self, home, *args):
        # No display and no session bus: these answers must not need one.
        env = {key: value for key, value in os.environ.items()
               if key not in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS")}
        env.update(XDG_DATA_HOME=str(home / "data"), XDG_CONFIG_HOME=str(home / "config"),
                   HOME=str(home))
        return subprocess.run([str(PROGRAM), *args], env=env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                              timeout=DEFAULT_TIMEOUT)

    def test_help_version_and_unknown_options_beside_a_running_copy(self):
        with Session() as s:
            # A start by hand shows the strip; it holds the lock of this history.
            s.app.start().wait_ready()
            home = s.app.home

            version = self.run_program(home, "--version")
            self.assertEqual((version.returncode, version.stdout, version.stderr),
                             (0, f"snipwell {project_version()}\n", ""))

            usage = self.run_program(home, "--help")
            self.assertEqual(usage.returncode, 0)
            for option in ("--help", "--version", "--background"):
                self.assertRegex(usage.stdout, rf"(?m)^  .*{option}\s+\S", option)
            self.assertNotIn("Already running", usage.stdout)

            for args, named in ((["--bogus"], "--bogus"), (["--background", "stray"], "stray")):
                wrong = self.run_program(home, *args)
                self.assertEqual(wrong.returncode, 2, args)
                self.assertEqual(wrong.stdout, "", args)
                self.assertEqual(len(wrong.stderr.splitlines()), 1, wrong.stderr)
                self.assertRegex(wrong.stderr, rf"^snipwell: .*{named}\n$")
            self.assertTrue(s.app.is_running())

    def test_the_manual_page_documents_every_option_of_help(self):
        usage = subprocess.run([str(PROGRAM), "--help"], stdout=subprocess.PIPE, text=True,
                               timeout=DEFAULT_TIMEOUT, check=True).stdout
        listed = set(re.findall(r"(?m)^  (?:-\w, )?\s*(--[\w-]+)", usage))
        self.assertIn("--background", listed)
        page = gzip.decompress((BUILD_DIR / "man" / "snipwell.1.gz").read_bytes()).decode()
        # A term of the OPTIONS list is the line before an indented description (.RS).
        terms = re.findall(r"(?m)^(.*)\n\.RS ", page.split(".SH OPTIONS", 1)[1].split(".SH ")[0])
        documented = {name for term in terms for name in re.findall(r"\\fB(-[\w-]+)", term)}
        self.assertLessEqual(listed, documented)


if __name__ == "__main__":
    unittest.main()
