# SPDX-License-Identifier: GPL-3.0-or-later
"""The hotkey in a native Wayland session (headless sway) whose desktop portal offers global
shortcuts but answers a request with "ended otherwise" (response 2), as KDE's portal does under
another desktop: the program falls back to what works without the portal, the hint naming
`snipwell --toggle` and the X11 grab, which a key press through XWayland then fires."""

import json
import os
import shutil
import subprocess
import sys
import unittest
from pathlib import Path

from sway import BUILD_DIR, USER_ID, SwaySession, as_user, wait_for

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "e2e"))
from harness import OutputLines  # noqa: E402

FAKE_PORTAL = Path(__file__).resolve().parents[1] / "e2e" / "tools" / "fake_portal.py"
GRAB_TOOL = BUILD_DIR / "tests" / "e2e" / "snipwell_grab_key"
# Debian's Python, which python3-dbus and python3-gi belong to.
SYSTEM_PYTHON = "/usr/bin/python3"
V_KEYCODE = 55  # X11 keycode of the key where V sits
SUPER_SHIFT = 0x41  # Mod4 | Shift


class WaylandPortalRefusalTest(unittest.TestCase):
    def start(self, refused):
        session = SwaySession().__enter__()
        self.addCleanup(session.stop)
        portal = subprocess.Popen([SYSTEM_PYTHON, str(FAKE_PORTAL), "--refuse", refused],
                                  env=dict(os.environ, **session.env), stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                                  bufsize=1)
        session.processes.append(portal)
        self.portal_output = OutputLines(portal.stdout)
        wait_for(lambda: "portal: ready" in self.portal_output(), what="the fake portal")
        shutil.copy2(GRAB_TOOL, session.bin / GRAB_TOOL.name)
        os.chown(session.bin / GRAB_TOOL.name, USER_ID, USER_ID)
        return session, session.app.start(args=["--background"])

    def grab_is_free(self, session):
        """True when another X client can grab Super+Shift+V: the program holds no grab."""
        holder = subprocess.Popen(as_user([str(session.bin / GRAB_TOOL.name), str(V_KEYCODE),
                                           str(SUPER_SHIFT)]), env=session.env,
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        try:
            return holder.stdout.readline().strip() == "grabbed"
        finally:
            holder.stdin.close()
            holder.wait(timeout=15)
            holder.stdout.close()

    def portal_calls(self, kind):
        return [event for event in (json.loads(line) for line in self.portal_output()
                                    if line.startswith("{")) if event["event"] == kind]

    def test_a_refused_session_or_binding_falls_back_to_the_hint_and_the_x11_grab(self):
        for refused, error in (("create", "opened no shortcut session (response 2)"),
                               ("bind", "bound no hotkey (response 2)")):
            with self.subTest(refused=refused):
                session, app = self.start(refused)
                wait_for(lambda: self.portal_calls(refused), what=f"the portal's {refused} call")
                app.wait_for_line(f"[GlobalShortcuts] ERROR: The desktop portal {error}")
                hint = app.wait_for_line('bind the command "snipwell --toggle" to a key')
                self.assertIn("[GlobalShortcuts]", hint)
                wait_for(lambda: not self.grab_is_free(session), what="the X11 grab")
                # A key press through XWayland reaches the grab and shows the strip.
                session.run(["xdotool", "key", "super+shift+v"])
                wait_for(app.windows, what="the strip shown by the hotkey")
                session.stop()


if __name__ == "__main__":
    unittest.main()
