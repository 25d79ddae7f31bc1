"""`cmake --install` puts the program, its launcher, its icon, the autostart entry, the manual
page and the AppStream metadata in place; the launcher and the autostart entry name the program
where this install put it, whatever prefix the build was configured with."""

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


def project_version():
    cache = (BUILD_DIR / "CMakeCache.txt").read_text()
    return re.search(r"^CMAKE_PROJECT_VERSION:STATIC=(\S+)$", cache, re.M).group(1)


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
            translation = prefix / "share/snipwell/translations/snipwell_en.qm"
            self.assertTrue(translation.read_bytes().startswith(b"\x3c\xb8\x64\x18"))
            page = gzip.decompress((prefix / "share/man/man1/snipwell.1.gz").read_bytes())
            self.assertIn(b".TH \"snipwell\" \"1\"", page)
            metainfo = prefix / "share/metainfo/app.snipwell.Snipwell.metainfo.xml"
            self.check_metainfo(ElementTree.parse(metainfo).getroot())
            # The autostart entry starts in the background: no window pops up at login.
            for entry, command in (
                    (prefix / "share/applications/snipwell.desktop", f"{PREFIX}/bin/snipwell"),
                    (root / "etc/xdg/autostart/snipwell.desktop",
                     f"{PREFIX}/bin/snipwell --background")):
                desktop = configparser.ConfigParser(interpolation=None)
                desktop.read(entry, encoding="utf-8")
                section = desktop["Desktop Entry"]
                self.assertEqual(section["Type"], "Application")
                self.assertEqual(section["Exec"], command)
                self.assertEqual(section["Icon"], "snipwell")


if __name__ == "__main__":
    unittest.main()
