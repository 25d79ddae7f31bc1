# SPDX-License-Identifier: GPL-3.0-or-later
"""GNOME's custom shortcut, end to end: in a GNOME session whose settings (GIO's keyfile backend,
in the program's private configuration folder) have the media-keys schemas, the program writes
its entry for the stored hotkey at start once the user has consented, beside the user's own
entries; an entry of its own already there is left as the user may have changed it, until a
hotkey is recorded in the program; without the consent, or outside GNOME, it writes nothing."""

import subprocess
import unittest

from desktop import Desktop
from harness import Session, wait_for

LIST_SCHEMA = "org.gnome.settings-daemon.plugins.media-keys"
ENTRY_SCHEMA = "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding"
OURS = "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/snipwell/"
USERS = "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/custom0/"
GNOME = {"GSETTINGS_BACKEND": "keyfile", "XDG_CURRENT_DESKTOP": "GNOME"}
C_KEY = 8  # the key where C sits
CTRL_ALT = 0x1800


def gsettings(app, *args):
    result = subprocess.run(["gsettings", *args], env=app.environment(GNOME),
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                            check=True, timeout=20)
    return result.stdout.strip()


def schemas_installed():
    try:
        listed = subprocess.run(["gsettings", "list-schemas"], stdout=subprocess.PIPE,
                                text=True, timeout=20).stdout.split()
    except FileNotFoundError:
        return False
    return LIST_SCHEMA in listed


@unittest.skipUnless(schemas_installed(),
                     "gsettings or GNOME's media-keys schemas (gnome-settings-daemon-common) "
                     "are not installed")
class GnomeShortcutTest(unittest.TestCase):
    def start_with(self, s, stored, env):
        s.app.settings_file.parent.mkdir(parents=True, exist_ok=True)
        s.app.settings_file.write_text("[General]\n" + stored)
        # The user's own shortcut, there before the program starts.
        gsettings(s.app, "set", LIST_SCHEMA, "custom-keybindings", f"['{USERS}']")
        gsettings(s.app, "set", f"{ENTRY_SCHEMA}:{USERS}", "command", "xterm")
        s.app.start(extra_env=env, args=["--background"]).wait_monitoring()

    def test_with_consent_the_stored_hotkey_is_written_beside_the_users_shortcut(self):
        with Session() as s:
            self.start_with(s, f"desktopShortcut=1\nhotkeyKeyCode={C_KEY}\n"
                               f"hotkeyModifiers={CTRL_ALT}\n", GNOME)
            s.app.wait_for_line('[DesktopShortcut] The desktop\'s custom shortcut runs '
                                '"snipwell --toggle" on <Control><Alt>c')
            self.assertEqual(gsettings(s.app, "get", LIST_SCHEMA, "custom-keybindings"),
                             f"['{USERS}', '{OURS}']")
            entry = f"{ENTRY_SCHEMA}:{OURS}"
            self.assertEqual(gsettings(s.app, "get", entry, "name"), "'Snipwell'")
            self.assertEqual(gsettings(s.app, "get", entry, "command"), "'snipwell --toggle'")
            self.assertEqual(gsettings(s.app, "get", entry, "binding"), "'<Control><Alt>c'")
            self.assertEqual(gsettings(s.app, "get", f"{ENTRY_SCHEMA}:{USERS}", "command"),
                             "'xterm'")

    def test_an_entry_there_at_start_is_kept_until_a_hotkey_is_recorded_in_the_program(self):
        with Session() as s:
            entry = f"{ENTRY_SCHEMA}:{OURS}"
            # A start before wrote the entry; the user then gave it another key in GNOME.
            gsettings(s.app, "set", entry, "name", "Snipwell")
            gsettings(s.app, "set", entry, "command", "snipwell --toggle")
            gsettings(s.app, "set", entry, "binding", "<Control><Alt>h")
            s.app.settings_file.parent.mkdir(parents=True, exist_ok=True)
            s.app.settings_file.write_text("[General]\ndesktopShortcut=1\n")
            gsettings(s.app, "set", LIST_SCHEMA, "custom-keybindings", f"['{USERS}', '{OURS}']")
            s.app.start(extra_env=GNOME).wait_ready()
            s.app.wait_for_line("[DesktopShortcut] The desktop's custom shortcut is there "
                                "already; it is left as it is")
            self.assertEqual(gsettings(s.app, "get", entry, "binding"), "'<Control><Alt>h'")
            self.assertEqual(gsettings(s.app, "get", LIST_SCHEMA, "custom-keybindings"),
                             f"['{USERS}', '{OURS}']")

            # The recorder in the preferences: the first field, the second, then the recorder.
            desktop = Desktop(s)
            desktop.activate(desktop.history_window())
            desktop.key("ctrl+comma")
            desktop.activate(desktop.window_named("Snipwell 偏好设置"))
            desktop.key("Tab", "Tab", "super+shift+b")
            s.app.wait_for_line('[DesktopShortcut] The desktop\'s custom shortcut runs '
                                '"snipwell --toggle" on <Super><Shift>b')
            wait_for(lambda: gsettings(s.app, "get", entry, "binding") == "'<Super><Shift>b'",
                     what="the recorded hotkey in GNOME's entry")
            self.assertEqual(gsettings(s.app, "get", LIST_SCHEMA, "custom-keybindings"),
                             f"['{USERS}', '{OURS}']")

    def test_without_consent_or_outside_gnome_nothing_is_written(self):
        for stored, env in (("", GNOME),
                            ("desktopShortcut=1\n", dict(GNOME, XDG_CURRENT_DESKTOP="KDE"))):
            with self.subTest(stored=stored, desktop=env["XDG_CURRENT_DESKTOP"]), Session() as s:
                self.start_with(s, stored, env)
                self.assertEqual(gsettings(s.app, "get", LIST_SCHEMA, "custom-keybindings"),
                                 f"['{USERS}']")
                self.assertFalse(any("[DesktopShortcut]" in line for line in s.app.output()))


if __name__ == "__main__":
    unittest.main()
