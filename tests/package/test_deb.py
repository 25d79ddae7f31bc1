"""The Debian package, end to end: built by scripts/package from the build folder into a private
folder, installed with apt-get, started by its autostart entry and its launcher, its launcher and
metadata checked by the desktop's own validators, and purged again without leaving a file behind.

It changes the machine's installed packages, so it needs root (CI runs as root on a throw-away
machine) and skips without it. One such test runs at a time on the machine (a lock file), and
apt and dpkg wait for their own lock while other programs install packages."""

import fcntl
import os
import re
import shlex
import subprocess
import sys
import tempfile
import time
import unittest
from contextlib import contextmanager
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "e2e"))
from desktop import Desktop  # noqa: E402
from harness import BUILD_DIR, DEFAULT_TIMEOUT, Session, Snipwell  # noqa: E402

SOURCE_DIR = Path(os.environ.get("SNIPWELL_SOURCE_DIR", Path(__file__).resolve().parents[2]))
SKIP_STATUS = 77
MACHINE_LOCK = Path("/tmp/snipwell-package-test.lock")
APT = ["apt-get", "-o", "DPkg::Lock::Timeout=300", "-y", "-q"]
LONG = 900

# Every file the package must bring, by where it is installed.
INSTALLED_FILES = {
    "binary": "/usr/bin/snipwell",
    "launcher": "/usr/share/applications/snipwell.desktop",
    "icon": "/usr/share/icons/hicolor/scalable/apps/snipwell.svg",
    "autostart entry": "/etc/xdg/autostart/snipwell.desktop",
    "manual page": "/usr/share/man/man1/snipwell.1.gz",
    "metadata": "/usr/share/metainfo/app.snipwell.Snipwell.metainfo.xml",
    "English translation": "/usr/share/snipwell/translations/snipwell_en.qm",
}
# What Qt loads at run time, which dpkg-shlibdeps cannot see in the binary: the plugins, and
# whatever scripts/packages.sh installs for the program to run (fonts, Qt's translations).
PLUGIN_PACKAGES = ["libqt6svg6", "qt6-image-formats-plugins"]


def run(args, timeout=LONG, check=True):
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    return subprocess.run(args, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True, timeout=timeout, check=check)


def project_version():
    cache = (BUILD_DIR / "CMakeCache.txt").read_text()
    return re.search(r"^CMAKE_PROJECT_VERSION:STATIC=(\S+)$", cache, re.M).group(1)


def runtime_packages():
    """SNIPWELL_RUNTIME_PACKAGES of scripts/packages.sh."""
    script = f'source "{SOURCE_DIR}/scripts/packages.sh"; echo "${{SNIPWELL_RUNTIME_PACKAGES[@]}}"'
    return run(["bash", "-c", script]).stdout.split()


def package_state():
    """dpkg's state of snipwell: "installed", "config-files", or "" when dpkg knows none."""
    result = run(["dpkg-query", "-W", "-f=${db:Status-Status}", "snipwell"], check=False)
    return result.stdout.strip() if result.returncode == 0 else ""


@contextmanager
def machine_lock(timeout=LONG):
    """Waits (polling, with a deadline) until no other copy of this test runs on the machine."""
    with open(MACHINE_LOCK, "w") as lock:
        deadline = time.monotonic() + timeout
        while True:
            try:
                fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
                break
            except BlockingIOError:
                if time.monotonic() > deadline:
                    raise AssertionError(f"another package test held {MACHINE_LOCK} too long")
                time.sleep(1)
        yield


def desktop_entry(path):
    """The key=value lines of a desktop entry's main group."""
    text = Path(path).read_text(encoding="utf-8")
    return dict(re.findall(r"^([A-Za-z-]+)=(.*)$", text, re.M))


class DebianPackage(unittest.TestCase):
    def setUp(self):
        self.version = project_version()
        self.architecture = run(["dpkg", "--print-architecture"]).stdout.strip()

    def build_package(self, folder):
        result = run([str(SOURCE_DIR / "scripts/package"), "--from-build", str(BUILD_DIR),
                      "--output", folder], check=False)
        self.assertEqual(result.returncode, 0, result.stdout)
        package = Path(result.stdout.splitlines()[-1])
        self.assertEqual(package, Path(folder) / f"snipwell_{self.version}_{self.architecture}.deb")
        return package

    def check_control_fields(self, package):
        fields = dict(re.findall(r"^ ?([A-Za-z-]+): (.*)$",
                                 run(["dpkg-deb", "--field", str(package)]).stdout, re.M))
        self.assertEqual((fields["Package"], fields["Version"], fields["Architecture"]),
                         ("snipwell", self.version, self.architecture))
        self.assertRegex(fields["Maintainer"], r"^\S.* <[^@\s]+@[^@\s]+>$")
        self.assertTrue(fields["Description"].strip())
        depends = {re.split(r"[ (]", item.strip())[0] for item in fields["Depends"].split(",")}
        # From the binary (dpkg-shlibdeps) and the ones Qt needs at run time.
        wanted = ["libqt6widgets6", "libsqlite3-0", "libxcb1"] + PLUGIN_PACKAGES
        self.assertTrue(runtime_packages())
        for name in wanted + runtime_packages():
            self.assertIn(name, depends)

    def check_installed_files(self):
        listed = set(run(["dpkg", "-L", "snipwell"]).stdout.split("\n"))
        for what, path in INSTALLED_FILES.items():
            self.assertIn(path, listed, what)
            self.assertTrue(os.path.isfile(path), what)
        self.assertTrue(os.access(INSTALLED_FILES["binary"], os.X_OK))

        version = run(["/usr/bin/snipwell", "--version"], timeout=30)
        self.assertEqual(version.stdout, f"snipwell {self.version}\n")

        self.assertEqual(desktop_entry(INSTALLED_FILES["launcher"])["Exec"], "/usr/bin/snipwell")
        self.assertEqual(desktop_entry(INSTALLED_FILES["autostart entry"])["Exec"],
                         "/usr/bin/snipwell --background")
        for entry in (INSTALLED_FILES["launcher"], INSTALLED_FILES["autostart entry"]):
            result = run(["desktop-file-validate", entry], check=False)
            self.assertEqual((result.returncode, result.stdout), (0, ""), entry)
        result = run(["appstreamcli", "validate", "--no-net", INSTALLED_FILES["metadata"]],
                     check=False)
        self.assertEqual(result.returncode, 0, result.stdout)
        # man-db's own reader of a page's NAME line (what whatis and apropos show).
        self.assertIn('"snipwell - ', run(["lexgrog", INSTALLED_FILES["manual page"]]).stdout)

    def check_installed_entries_start_the_program(self):
        """As at login and then a click on the launcher: the autostart entry's command starts
        the installed program (its libraries and plugins found) in the background, recording
        copies; the launcher's command then brings its history window."""
        autostart = shlex.split(desktop_entry(INSTALLED_FILES["autostart entry"])["Exec"])
        launcher = shlex.split(desktop_entry(INSTALLED_FILES["launcher"])["Exec"])
        with Session(bus=True) as s:
            s.app.start(program=autostart[0], args=autostart[1:]).wait_monitoring()
            s.clipboard.copy("from the installed package")
            s.app.wait_for_rows(
                "SELECT id FROM clipboard_items WHERE content = 'from the installed package'")
            self.assertEqual(s.app.window_ids(), [])
            click = Snipwell(s.x, s.home).start(program=launcher[0], args=launcher[1:])
            try:
                self.assertEqual(click.process.wait(timeout=DEFAULT_TIMEOUT), 0)
            finally:
                click.stop()
            Desktop(s).wait_history_visible(True)

    def test_install_run_validate_and_purge_leave_nothing_behind(self):
        with tempfile.TemporaryDirectory(prefix="snipwell-package-") as folder, machine_lock():
            package = self.build_package(folder)
            self.check_control_fields(package)
            if package_state():
                print("A snipwell package was installed before this test; it is purged first.")
                run(APT + ["purge", "snipwell"])
            # Of the package's paths, the ones that exist before it is installed (shared
            # folders such as /usr/bin) are the only ones allowed to remain after the purge.
            paths = {"/" + line.split("./", 1)[1].rstrip("/")
                     for line in run(["dpkg-deb", "-c", str(package)]).stdout.splitlines()
                     if "./" in line and line.split("./", 1)[1].rstrip("/")}
            existing_before = {path for path in paths if os.path.lexists(path)}
            try:
                result = run(APT + ["install", str(package)], check=False)
                self.assertEqual(result.returncode, 0, result.stdout)
                self.assertEqual(package_state(), "installed")
                self.check_installed_files()
                self.check_installed_entries_start_the_program()
            finally:
                purge = run(APT + ["purge", "snipwell"], check=False)
            self.assertEqual(purge.returncode, 0, purge.stdout)
            self.assertEqual(package_state(), "")
            left = sorted(path for path in paths - existing_before if os.path.lexists(path))
            self.assertEqual(left, [])


if __name__ == "__main__":
    if os.geteuid() != 0:
        print("SKIPPED: the package test installs into the machine and needs root "
              "(CI runs it as root); run ctest as root to include it.")
        sys.exit(SKIP_STATUS)
    unittest.main()
