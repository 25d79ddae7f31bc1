# SPDX-License-Identifier: GPL-3.0-or-later
"""The Debian package, end to end: built by scripts/package from the build folder into a private
folder, checked by lintian, installed with apt-get, started as at login and by its launcher, its
launcher and metadata checked by the desktop's own validators, and purged again without leaving a
file behind; installed over an older package, it takes away that package's autostart entry for
every user.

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
    "session bus service": "/usr/share/dbus-1/services/app.snipwell.Snipwell.service",
    "icon": "/usr/share/icons/hicolor/scalable/apps/snipwell.svg",
    "manual page": "/usr/share/man/man1/snipwell.1.gz",
    "reader of the text in images": "/usr/libexec/snipwell/snipwell-read-text",
    "metadata": "/usr/share/metainfo/app.snipwell.Snipwell.metainfo.xml",
    "English translation": "/usr/share/snipwell/translations/snipwell_en.qm",
    "copyright": "/usr/share/doc/snipwell/copyright",
    "changelog": "/usr/share/doc/snipwell/changelog.gz",
}
ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256]
# The autostart entry for every user that packages up to 1.0.0 installed, as a configuration file.
SYSTEM_AUTOSTART_ENTRY = Path("/etc/xdg/autostart/snipwell.desktop")
# What the program cannot run without: the libraries it links (dpkg-shlibdeps), the SVG plugins
# among them, and the image-format plugins that Qt loads to encode TIFF. What scripts/packages.sh
# lists for the program to run (fonts, Qt's translations) is only recommended.
LINKED_PACKAGES = ["libqt6widgets6", "libqt6svg6", "libsqlite3-0", "libxcb1"]
PLUGIN_PACKAGES = ["qt6-image-formats-plugins"]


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


def build_older_package(folder, architecture):
    """A package like those up to 1.0.0, reduced to what matters here: snipwell, version 0.9.0,
    for the machine's architecture (as dpkg-maintscript-helper looks it up), with the autostart
    entry for every user as its one configuration file."""
    root = Path(folder) / "older"
    entry = root / SYSTEM_AUTOSTART_ENTRY.relative_to("/")
    entry.parent.mkdir(parents=True)
    entry.write_text("[Desktop Entry]\nType=Application\nName=Snipwell\n"
                     "Exec=/usr/bin/snipwell --background\n")
    (root / "DEBIAN").mkdir()
    (root / "DEBIAN/control").write_text(
        f"Package: snipwell\nVersion: 0.9.0\nArchitecture: {architecture}\n"
        "Maintainer: Snipwell <feedback@snipwell.app>\n"
        "Description: clipboard history for the Linux desktop (an older package)\n")
    (root / "DEBIAN/conffiles").write_text(f"{SYSTEM_AUTOSTART_ENTRY}\n")
    package = Path(folder) / f"snipwell_0.9.0_{architecture}.deb"
    run(["dpkg-deb", "--root-owner-group", "--build", str(root), str(package)])
    return package


def package_names(field):
    """The package names of a relation field ("a (>= 1), b | c" gives a, b, c), in order."""
    return [re.split(r"[ (]", item.strip())[0]
            for item in re.split(r"[,|]", field) if item.strip()]


def png_size(path):
    """The width and height of a PNG file, from its header."""
    header = Path(path).read_bytes()[:24]
    if header[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return int.from_bytes(header[16:20], "big"), int.from_bytes(header[20:24], "big")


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
        depends = package_names(fields["Depends"])
        recommends = package_names(fields.get("Recommends", ""))
        self.assertEqual(sorted(depends), sorted(set(depends)), "a package named twice")
        for name in LINKED_PACKAGES + PLUGIN_PACKAGES:
            self.assertIn(name, depends)
        self.assertTrue(runtime_packages())
        self.assertEqual(sorted(recommends), sorted(runtime_packages()))
        self.assertEqual(set(depends) & set(recommends), set())

    def check_lintian(self, package):
        """Debian's own checks pass without an error or a warning (the overrides the package
        brings aside), and without a note about missing hardening (lintian tells a binary
        without PIE, immediate binding or checked libc calls only as information); the other
        notes lintian prints are shown."""
        result = run(["lintian", "--fail-on", "error,warning", "--display-info", str(package)],
                     check=False)
        print(f"lintian {package.name}:\n{result.stdout or '(nothing)'}")
        problems = [line for line in result.stdout.splitlines()
                    if re.match(r"^[EW]: ", line) or re.match(r"^I: \S+ hardening-", line)]
        self.assertEqual((result.returncode, problems), (0, []), result.stdout)

    def check_contents(self, package):
        """Nothing starts for every user of the machine: the package brings no autostart entry
        (each user turns it on in the preferences) and nothing under /etc."""
        paths = [line.split("./", 1)[1] for line in run(["dpkg-deb", "-c", str(package)])
                 .stdout.splitlines() if "./" in line]
        self.assertEqual([path for path in paths if "autostart" in path or
                          path.startswith("etc/")], [])

    def check_installed_files(self):
        listed = set(run(["dpkg", "-L", "snipwell"]).stdout.split("\n"))
        for what, path in INSTALLED_FILES.items():
            self.assertIn(path, listed, what)
            self.assertTrue(os.path.isfile(path), what)
        for program in (INSTALLED_FILES["binary"], INSTALLED_FILES["reader of the text in images"]):
            self.assertTrue(os.access(program, os.X_OK), program)

        version = run(["/usr/bin/snipwell", "--version"], timeout=30)
        self.assertEqual(version.stdout, f"snipwell {self.version}\n")

        for size in ICON_SIZES:
            icon = f"/usr/share/icons/hicolor/{size}x{size}/apps/snipwell.png"
            self.assertIn(icon, listed)
            self.assertEqual(png_size(icon), (size, size), icon)

        self.assertEqual(desktop_entry(INSTALLED_FILES["launcher"])["Exec"], "/usr/bin/snipwell")
        self.assertEqual(desktop_entry(INSTALLED_FILES["session bus service"]),
                         {"Name": "app.snipwell.Snipwell", "Exec": "/usr/bin/snipwell --background"})
        result = run(["desktop-file-validate", INSTALLED_FILES["launcher"]], check=False)
        self.assertEqual((result.returncode, result.stdout), (0, ""))
        result = run(["appstreamcli", "validate", "--no-net", INSTALLED_FILES["metadata"]],
                     check=False)
        self.assertEqual(result.returncode, 0, result.stdout)
        # man-db's own reader of a page's NAME line (what whatis and apropos show).
        self.assertIn('"snipwell - ', run(["lexgrog", INSTALLED_FILES["manual page"]]).stdout)

    def check_installed_entries_start_the_program(self):
        """As at login and then a click on the launcher: the command of a user's autostart entry
        starts the installed program (its libraries and plugins found) in the background,
        recording copies; the launcher's command then brings its history window."""
        autostart = [INSTALLED_FILES["binary"], "--background"]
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
            self.check_contents(package)
            self.check_lintian(package)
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

    def test_an_upgrade_takes_away_the_autostart_entry_that_older_packages_installed(self):
        """Older packages started the program at every login of every user, from a
        configuration file that dpkg would keep through an upgrade and a remove; the upgrade
        removes it, and a purge leaves no trace of it."""
        with tempfile.TemporaryDirectory(prefix="snipwell-package-") as folder, machine_lock():
            package = self.build_package(folder)
            older = build_older_package(folder, self.architecture)
            if package_state():
                print("A snipwell package was installed before this test; it is purged first.")
                run(APT + ["purge", "snipwell"])
            try:
                result = run(APT + ["install", str(older)], check=False)
                self.assertEqual(result.returncode, 0, result.stdout)
                self.assertTrue(SYSTEM_AUTOSTART_ENTRY.is_file())
                result = run(APT + ["install", str(package)], check=False)
                self.assertEqual(result.returncode, 0, result.stdout)
                self.assertEqual(package_state(), "installed")
                # Neither the entry nor a copy that dpkg set aside stays behind.
                self.assertEqual(sorted(SYSTEM_AUTOSTART_ENTRY.parent.glob("snipwell.desktop*")),
                                 [])
                conffiles = run(["dpkg-query", "-W", "-f=${Conffiles}", "snipwell"]).stdout
                self.assertNotIn(str(SYSTEM_AUTOSTART_ENTRY), conffiles)
            finally:
                purge = run(APT + ["purge", "snipwell"], check=False)
            self.assertEqual(purge.returncode, 0, purge.stdout)
            self.assertEqual(package_state(), "")
            self.assertFalse(os.path.lexists(SYSTEM_AUTOSTART_ENTRY))


if __name__ == "__main__":
    if os.geteuid() != 0:
        print("SKIPPED: the package test installs into the machine and needs root "
              "(CI runs it as root); run ctest as root to include it.")
        sys.exit(SKIP_STATUS)
    unittest.main()
