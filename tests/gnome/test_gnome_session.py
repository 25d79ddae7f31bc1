# SPDX-License-Identifier: GPL-3.0-or-later
"""The program in a GNOME session (gnome-shell 43 nested in an Xvfb, gnome-settings-daemon's
media keys, dconf): once the user turns on "添加到 GNOME 快捷键", GNOME's custom shortcut runs
"snipwell --toggle" on a real Super+Shift+V; a hotkey recorded anew moves it, turning it off
removes it; with an X11 window in front, where the program's own X11 grab is live too, one
press toggles the strip once, on GNOME's Wayland and on GNOME on X11; copies of Wayland and X11
clients are recorded."""

import subprocess
import unittest

from gnome_shell import OURS, SHELL_START_TIMEOUT, GnomeSession, wait_for

from desktop import Desktop  # tests/e2e, on the path through gnome_shell
from harness import Clipboard, OutputLines

TOGGLE = "--toggle"
PROBE = "<Super><Shift>p"  # a shortcut of the user's own, which only notes that it ran
PRESSES = 4
HELD_PRESSES = 3
HELD_SECONDS = 1.5  # past the keyboard's repeat delay, 0.6 s


class GnomeCase(unittest.TestCase):
    """The session of each test, and what the tests do in it."""

    on_x11 = False

    def setUp(self):
        self.session = GnomeSession(on_x11=self.on_x11).__enter__()
        self.addCleanup(self.session.stop)
        self.app = self.session.app
        mark = self.session.mark()
        self.probe = self.session.add_user_shortcut("probe", "snipwell-probe", PROBE)
        # The plugin's first grabs come after its start, which a busy machine slows.
        self.session.wait_grabbed(PROBE, mark, timeout=SHELL_START_TIMEOUT)

    def toggles(self, ended=False):
        """How many `snipwell --toggle` GNOME has started (with ended: has seen end)."""
        return self.session.commands().count(f"done {TOGGLE}" if ended else TOGGLE)

    def press_then_probe(self, keys):
        """Presses keys, then the user's probe: GNOME runs shortcuts in the order of their
        presses, so once the probe has run, whatever the keys ran has run too. Returns the
        commands that ran."""
        before = len(self.session.commands())
        self.session.press(keys, "super+shift+p")
        wait_for(lambda: "probe " in self.session.commands()[before:], what="the probe to run")
        return self.session.commands()[before:]

    def press_toggles(self, desktop, keys):
        """A press of keys runs the command once, and the strip is flipped once when it has
        ended (had the program's own grab taken the press too, it would be back as it was)."""
        visible = self.strip_visible(desktop)
        before = self.toggles(ended=True)
        self.session.press(keys)
        wait_for(lambda: self.toggles(ended=True) == before + 1, what=f"{keys} to run")
        desktop.wait_history_visible(not visible)

    def strip_visible(self, desktop):
        """Whether the strip is on screen; it is made at its first showing."""
        return any(desktop.geometry(window).get("Width") == str(self.session.x.width)
                   and desktop.is_viewable(window)
                   for window in desktop.windows(only_visible=False))

    def hide_strip(self, desktop):
        """Hides the strip through the program's remote (not through GNOME), so that the
        presses start from a hidden strip: a press brings a strip that is not in front forward
        instead of hiding it."""
        self.app.command("--hide")
        wait_for(lambda: not self.strip_visible(desktop), what="the strip hidden")

    def preferences(self, desktop):
        """The preferences window, opened from the strip with Ctrl+, and given the keyboard."""
        history = desktop.history_window()
        if not desktop.history_visible():
            self.app.command(TOGGLE)
            desktop.wait_history_visible(True)
        desktop.activate(history)
        desktop.key("ctrl+comma")
        window = desktop.window_named("Snipwell 偏好设置")
        desktop.activate(window)
        wait_for(lambda: self.app.wait_keyboard() == window, what="the preferences' keyboard")

    def stored(self, line):
        wait_for(lambda: self.app.settings_file.exists()
                 and line in self.app.settings_file.read_text(), what=f"{line} stored")

    def presses_toggle_with_a_terminal_in_front(self, desktop):
        """Each of PRESSES presses of Super+Shift+V, from a hidden strip with an xterm in
        front, toggles the strip once through GNOME's command; returns the function that
        brings the xterm to the front."""
        to_front = self.terminal(desktop)
        for _ in range(PRESSES):
            self.hide_strip(desktop)
            to_front()
            self.press_toggles(desktop, "super+shift+v")
        self.assertEqual(self.toggles(), PRESSES)
        return to_front

    def terminal(self, desktop):
        """An xterm; returns a function that brings it to the front."""
        # It writes every key it gets to a file, at once.
        typed = self.session.folder / "typed"
        xterm = self.session.start_client(
            ["xterm", "-geometry", "80x20+100+100", "-e", "sh", "-c",
             f"stty -icanon -echo; exec cat > {typed}"])
        [terminal] = wait_for(lambda: self.session.run(
            ["xdotool", "search", "--onlyvisible", "--pid", str(xterm.pid)],
            check=False).stdout.split(), what="the xterm window")
        geometry = desktop.geometry(terminal)
        inside = (int(geometry["Absolute upper-left X"]) + 50,
                  int(geometry["Absolute upper-left Y"]) + 50)

        def to_front():
            """A click on the terminal, and real keys until one reaches it: the shell gives
            the keyboard to XWayland a moment after it makes the window active."""
            self.session.click(*inside)

            def takes_keys():
                before = typed.stat().st_size if typed.exists() else 0
                self.session.press("a")
                try:
                    wait_for(lambda: typed.exists() and typed.stat().st_size > before, 0.5)
                except AssertionError:
                    return False
                return True
            wait_for(takes_keys, what="the terminal to take the keys")
        return to_front

    def mapping_changes(self, window):
        """Watches window with xev; returns a function that lists its MapNotify and
        UnmapNotify since. The watch has begun when this returns: a property set on the
        window afterwards has been seen."""
        watch = subprocess.Popen(["xev", "-id", window, "-event", "structure", "-event",
                                  "property"], env=self.session.env, stdin=subprocess.DEVNULL,
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                                 bufsize=1)
        self.session.processes.append(watch)
        lines = OutputLines(watch.stdout)

        def seen(name):
            return [line.split()[0] for line in lines() if line.startswith(name)]

        def marked():
            self.session.run(["xprop", "-id", window, "-f", "SNIPWELL_TEST_MARK", "8s", "-set",
                              "SNIPWELL_TEST_MARK", "1"])
            return seen("PropertyNotify")
        wait_for(marked, what="xev to watch the window")
        return lambda: seen(("MapNotify", "UnmapNotify"))

    def start_consented(self):
        """The program, started in the background with the switch on; once GNOME has grabbed
        its key."""
        self.app.settings_file.parent.mkdir(parents=True, exist_ok=True)
        self.app.settings_file.write_text("[General]\ndesktopShortcut=1\n")
        mark = self.session.mark()
        self.app.start(args=["--background"])
        self.session.wait_grabbed("<Super><Shift>v", mark)


class GnomeSessionTest(GnomeCase):
    def test_after_consent_a_real_press_toggles_a_new_hotkey_moves_it_and_off_removes_it(self):
        self.app.start()
        desktop = Desktop(self.session)
        desktop.wait_history_visible(True)
        self.assertEqual(self.session.custom_shortcuts(), [self.probe])

        # Consent: the switch after the recorder in the preferences.
        self.preferences(desktop)
        mark = self.session.mark()
        desktop.key("Tab", "Tab", "Tab", "space", "Escape")
        self.stored("desktopShortcut=1")
        wait_for(lambda: self.session.custom_shortcuts() == [self.probe, OURS],
                 what="the program's entry listed after the user's")
        self.assertEqual(self.session.shortcut(OURS), {
            "name": "Snipwell", "command": "snipwell --toggle", "binding": "<Super><Shift>v"})
        self.session.wait_grabbed("<Super><Shift>v", mark)
        self.hide_strip(desktop)
        for _ in range(PRESSES):
            self.press_toggles(desktop, "super+shift+v")

        # A hotkey recorded in the program rewrites the entry; the old key runs nothing. The
        # preferences open again with the keyboard on the switch, where they were closed; the
        # recorder is before it, and lets the keyboard go once it has recorded.
        self.preferences(desktop)
        mark = self.session.mark()
        desktop.key("shift+Tab", "super+shift+b", "Escape")
        self.stored("hotkeyKeyCode=11")
        wait_for(lambda: self.session.shortcut(OURS)["binding"] == "<Super><Shift>b",
                 what="the entry's new binding")
        self.session.wait_grabbed("<Super><Shift>b", mark)
        self.hide_strip(desktop)
        for _ in range(PRESSES):
            self.press_toggles(desktop, "super+shift+b")
        self.assertNotIn(TOGGLE, self.press_then_probe("super+shift+v"))

        # Turned off, the entry is gone and GNOME runs nothing on the key. Opened without a
        # control with the keyboard, the window gives it to the page tabs; the switch is the
        # fourth control after them.
        self.preferences(desktop)
        mark = self.session.mark()
        desktop.key("Tab", "Tab", "Tab", "Tab", "space", "Escape")
        self.stored("desktopShortcut=0")
        wait_for(lambda: self.session.custom_shortcuts() == [self.probe],
                 what="the program's entry to be removed")
        self.session.wait_ungrabbed(mark)
        self.assertNotIn(TOGGLE, self.press_then_probe("super+shift+b"))

    def test_with_an_x11_window_in_front_one_press_toggles_the_strip_once(self):
        self.start_consented()
        desktop = Desktop(self.session)
        # Both the program's X11 grab and GNOME's shortcut are live: GNOME takes the press.
        to_front = self.presses_toggle_with_a_terminal_in_front(desktop)

        # The user deletes the entry in GNOME's settings: the grab alone takes the press.
        mark = self.session.mark()
        self.session.gsettings("set", "org.gnome.settings-daemon.plugins.media-keys",
                               "custom-keybindings", repr([self.probe]))
        self.session.wait_ungrabbed(mark)
        self.hide_strip(desktop)
        to_front()
        self.session.press("super+shift+v")
        desktop.wait_history_visible(True)
        self.assertEqual(self.toggles(), PRESSES)

    def rounds_with_the_grab_alone(self, rounds):
        """Starts the program with no GNOME shortcut, so that its X11 grab alone takes the key.
        Each round hides the strip and brings a terminal to the front, then yields the desktop
        and a function giving the strip's map and unmap events since."""
        self.app.start()
        desktop = Desktop(self.session)
        desktop.wait_history_visible(True)
        to_front = self.terminal(desktop)
        changes = self.mapping_changes(desktop.history_window())
        for _ in range(rounds):
            self.hide_strip(desktop)
            to_front()
            before = len(changes())
            yield desktop, lambda: changes()[before:]

    def test_with_the_grab_alone_two_quick_presses_show_the_strip_then_hide_it(self):
        # No GNOME shortcut: the program's X11 grab alone takes the key. Under XWayland the
        # key's release does not always reach the grab, and a second press a moment later is
        # the user's, not the key's repeat.
        for _, since in self.rounds_with_the_grab_alone(PRESSES):
            self.session.press("super+shift+v", "super+shift+v", delay_ms=200)
            wait_for(lambda: since() == ["MapNotify", "UnmapNotify"],
                     what="the strip shown, then hidden")
        self.assertEqual(self.toggles(), 0)

    def test_with_the_grab_alone_the_key_held_from_a_hidden_strip_leaves_it_shown(self):
        # Under XWayland the key's every repeat activates the grab again, which takes the
        # keyboard from the strip until the key comes up: no other window took it.
        for desktop, since in self.rounds_with_the_grab_alone(HELD_PRESSES):
            shown = self.session.hold("super+shift+v", HELD_SECONDS,
                                      lambda: since() in ([], ["MapNotify"]))
            wait_for(since, what="the strip shown")
            self.assertTrue(shown, f"while held: {since()}")
            self.assertEqual(since(), ["MapNotify"])
            self.assertTrue(self.strip_visible(desktop))
        self.assertEqual(self.toggles(), 0)

    def test_copies_of_a_wayland_client_and_of_an_x11_client_are_recorded(self):
        self.app.start(args=["--background"]).wait_monitoring()
        clipboard = Clipboard(self.session.x)
        for number in range(PRESSES):
            self.session.copy(f"wayland copy {number}")
            self.app.wait_for_rows(f"SELECT id FROM clipboard_items WHERE content = "
                                   f"'wayland copy {number}'")
            clipboard.copy(f"x11 copy {number}")
            self.app.wait_for_rows(f"SELECT id FROM clipboard_items WHERE content = "
                                   f"'x11 copy {number}'")
        self.assertEqual(len(self.app.entries()), 2 * PRESSES)


class GnomeOnX11Test(GnomeCase):
    on_x11 = True

    def test_the_programs_grab_and_gnomes_shortcut_are_both_taken_and_one_press_toggles_once(self):
        self.start_consented()
        desktop = Desktop(self.session)
        self.presses_toggle_with_a_terminal_in_front(desktop)
        # The program's grab was not refused: the shell's grab of the same key takes the press.
        self.assertFalse([line for line in self.app.output() if "HotKeyManager" in line])


if __name__ == "__main__":
    unittest.main()
