# SPDX-License-Identifier: GPL-3.0-or-later
"""`cmake --install` puts the program, its launcher, the session bus's service file, its icons,
the manual page, the AppStream metadata, the copyright and the changelog in place, and no
autostart entry for every user; the launcher and the service file name the program where this
install put it, whatever prefix the build was configured with. The manual page carries the release's day and reads without a warning in the C locale."""

import configparser
import gzip
import os
import re
import subprocess
import tempfile
import unittest
from pathlib import Path
from xml.etree import ElementTree

from harness import BUILD_DIR

SOURCE_DIR = Path(__file__).resolve().parents[2]
# Not the prefix the build folder was configured with (/usr/local by default).
PREFIX = "/opt/snipwell"
ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256]


def project_version():
    cache = (BUILD_DIR / "CMakeCache.txt").read_text()
    return re.search(r"^CMAKE_PROJECT_VERSION:STATIC=(\S+)$", cache, re.M).group(1)


def release_day():
    """The day of the newest entry of debian/changelog (its trailer line), as YYYY-MM-DD."""
    trailer = re.search(r"(?m)^ -- .+ <.+>  (.+)$", (SOURCE_DIR / "debian/changelog").read_text())
    return subprocess.run(["date", "-u", "-d", trailer.group(1), "+%F"], stdout=subprocess.PIPE,
                          text=True, check=True).stdout.strip()


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return int.from_bytes(data[16:20], "big"), int.from_bytes(data[20:24], "big")


class InstallTest(unittest.TestCase):
    def check_metainfo(self, component):
        self.assertEqual(component.findtext("id"), "app.snipwell.Snipwell")
        self.assertEqual(component.find("releases/release").get("version"), project_version())
        # Every screenshot is one of docs/, as the website serves that folder.
        images = [image.text for image in component.iter("image")]
        self.assertTrue(images)
        for url in images:
            self.assertRegex(url, r"^https://[^/]+/docs/[\w.-]+\.png$")
            self.assertTrue((SOURCE_DIR / "docs" / url.rsplit("/", 1)[1]).is_file(), url)

    def test_install_places_every_file_for_the_prefix_of_the_install(self):
        with tempfile.TemporaryDirectory(prefix="snipwell-install-") as root:
            subprocess.run(["cmake", "--install", str(BUILD_DIR), "--prefix", PREFIX],
                           env=dict(os.environ, DESTDIR=root), check=True,
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=60)
            root = Path(root)
            prefix = root / PREFIX.lstrip("/")
            self.assertTrue(os.access(prefix / "bin/snipwell", os.X_OK))
            icon = prefix / "share/icons/hicolor/scalable/apps/snipwell.svg"
            self.assertIn(b"<svg", icon.read_bytes())
            for size in ICON_SIZES:
                icon = prefix / f"share/icons/hicolor/{size}x{size}/apps/snipwell.png"
                self.assertEqual(png_size(icon.read_bytes()), (size, size), icon)
            self.assertIn("License: GPL-3.0-or-later",
                          (prefix / "share/doc/snipwell/copyright").read_text())
            changelog = gzip.decompress((prefix / "share/doc/snipwell/changelog.gz").read_bytes())
            self.assertTrue(changelog.startswith(f"snipwell ({project_version()}) ".encode()))
            translation = prefix / "share/snipwell/translations/snipwell_en.qm"
            self.assertTrue(translation.read_bytes().startswith(b"\x3c\xb8\x64\x18"))
            page = gzip.decompress((prefix / "share/man/man1/snipwell.1.gz").read_bytes())
            self.assertIn(b".TH \"snipwell\" \"1\"", page)
            metainfo = prefix / "share/metainfo/app.snipwell.Snipwell.metainfo.xml"
            self.check_metainfo(ElementTree.parse(metainfo).getroot())
            desktop = configparser.ConfigParser(interpolation=None)
            desktop.read(prefix / "share/applications/snipwell.desktop", encoding="utf-8")
            section = desktop["Desktop Entry"]
            self.assertEqual(section["Type"], "Application")
            self.assertEqual(section["Exec"], f"{PREFIX}/bin/snipwell")
            self.assertEqual(section["Icon"], "snipwell")
            # The session bus starts it in the background for `snipwell --toggle`.
            service = configparser.ConfigParser(interpolation=None)
            service.read(prefix / "share/dbus-1/services/app.snipwell.Snipwell.service")
            self.assertEqual(dict(service["D-BUS Service"]),
                             {"name": "app.snipwell.Snipwell",
                              "exec": f"{PREFIX}/bin/snipwell --background"})
            # Starting at login is each user's own choice: nothing outside the prefix.
            self.assertEqual(sorted(path.name for path in root.iterdir()), ["opt"])

    def test_the_manual_page_carries_the_release_day_and_reads_without_warnings(self):
        page_file = BUILD_DIR / "man" / "snipwell.1.gz"
        page = gzip.decompress(page_file.read_bytes()).decode()
        self.assertRegex(page, rf'(?m)^\.TH "snipwell" "1" "{release_day()}"')
        # In the C locale groff knows no Chinese glyphs and warns about each.
        shown = subprocess.run(["man", "--warnings", "-l", str(page_file)],
                               env=dict(os.environ, LC_ALL="C", MANPAGER="cat", PAGER="cat"),
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                               timeout=60)
        self.assertEqual((shown.returncode, shown.stderr), (0, ""))
        self.assertIn("snipwell - clipboard history", shown.stdout)

if __name__ == "__main__":
    unittest.main()
