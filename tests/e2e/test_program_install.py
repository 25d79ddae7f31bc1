"""`cmake --install` puts the program, its launcher, its icon and the autostart entry in place."""

import configparser
import os
import subprocess
import tempfile
import unittest
from pathlib import Path

from harness import BUILD_DIR


class InstallTest(unittest.TestCase):
    def test_install_places_binary_launcher_icon_and_autostart_entry(self):
        with tempfile.TemporaryDirectory(prefix="snipwell-install-") as root:
            subprocess.run(["cmake", "--install", str(BUILD_DIR), "--prefix", "/usr/local"],
                           env=dict(os.environ, DESTDIR=root), check=True,
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=60)
            root = Path(root)
            binary = root / "usr/local/bin/snipwell"
            self.assertTrue(os.access(binary, os.X_OK))
            icon = root / "usr/local/share/icons/hicolor/scalable/apps/snipwell.svg"
            self.assertIn(b"<svg", icon.read_bytes())
            translation = root / "usr/local/share/snipwell/translations/snipwell_en.qm"
            self.assertTrue(translation.read_bytes().startswith(b"\x3c\xb8\x64\x18"))
            # The autostart entry starts in the background: no window pops up at login.
            for entry, command in (
                    (root / "usr/local/share/applications/snipwell.desktop",
                     "/usr/local/bin/snipwell"),
                    (root / "etc/xdg/autostart/snipwell.desktop",
                     "/usr/local/bin/snipwell --background")):
                desktop = configparser.ConfigParser(interpolation=None)
                desktop.read(entry, encoding="utf-8")
                section = desktop["Desktop Entry"]
                self.assertEqual(section["Type"], "Application")
                self.assertEqual(section["Exec"], command)
                self.assertEqual(section["Icon"], "snipwell")


if __name__ == "__main__":
    unittest.main()
