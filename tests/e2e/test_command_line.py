# SPDX-License-Identifier: GPL-3.0-or-later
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

    def run_program(self, home, *args, language="en_US.UTF-8"):
        # No display and no session bus: these answers must not need one.
        env = {key: value for key, value in os.environ.items()
               if key not in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS",
                              "LANGUAGE", "LC_ALL", "LC_MESSAGES")}
        env.update(XDG_DATA_HOME=str(home / "data"), XDG_CONFIG_HOME=str(home / "config"),
                   HOME=str(home), LANG=language)
        return subprocess.run([str(PROGRAM), *args], env=env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                              timeout=DEFAULT_TIMEOUT)

    # The locale, a line of --help, and the one line of each mistake, in that language.
    LANGUAGES = (
        ("en_US.UTF-8", "-h, --help +Show this help and exit",
         "snipwell: Unknown option: --bogus\n", "snipwell: Unexpected argument: stray\n"),
        ("zh_CN.UTF-8", "-h, --help +显示本帮助并退出",
         "snipwell: 未知选项：--bogus\n", "snipwell: 多余的参数：stray\n"),
    )

    def test_help_version_and_unknown_options_beside_a_running_copy(self):
        with Session() as s:
            # A start by hand shows the strip; it holds the lock of this history.
            s.app.start().wait_ready()
            home = s.app.home

            version = self.run_program(home, "--version")
            self.assertEqual((version.returncode, version.stdout, version.stderr),
                             (0, f"snipwell {project_version()}\n", ""))

            for language, help_line, unknown, stray in self.LANGUAGES:
                usage = self.run_program(home, "--help", language=language)
                self.assertEqual(usage.returncode, 0, language)
                # The names are padded to the longest one's width.
                self.assertRegex(usage.stdout, rf"\n  {help_line}\n")
                for option in ("--version", "--background"):
                    self.assertRegex(usage.stdout, rf"(?m)^  .*{option}\s+\S", option)
                self.assertNotIn("Already running", usage.stdout + usage.stderr)

                for args, line in ((["--bogus"], unknown), (["--background", "stray"], stray)):
                    wrong = self.run_program(home, *args, language=language)
                    self.assertEqual((wrong.returncode, wrong.stdout, wrong.stderr),
                                     (2, "", line), (language, args))
            self.assertTrue(s.app.is_running())

    def test_the_manual_page_documents_exactly_the_options_of_help(self):
        usage = subprocess.run([str(PROGRAM), "--help"], stdout=subprocess.PIPE, text=True,
                               timeout=DEFAULT_TIMEOUT, check=True).stdout
        option_lines = re.findall(r"(?m)^  +(-.*?)  ", usage)
        listed = {name for line in option_lines for name in re.findall(r"--?[\w-]+", line)}
        self.assertLessEqual({"-h", "--help", "-v", "--version", "--background"}, listed)
        page = gzip.decompress((BUILD_DIR / "man" / "snipwell.1.gz").read_bytes()).decode()
        # A term of the OPTIONS list is the line before an indented description (.RS).
        terms = re.findall(r"(?m)^(.*)\n\.RS ", page.split(".SH OPTIONS", 1)[1].split(".SH ")[0])
        documented = {name for term in terms for name in re.findall(r"\\fB(-[\w-]+)", term)}
        self.assertEqual(listed, documented)

if __name__ == "__main__":
    unittest.main()
