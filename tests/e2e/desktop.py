# SPDX-License-Identifier: GPL-3.0-or-later
"""Driving the program's windows, tray icon, tray menu and alerts from outside, as a user
would, through xdotool and xwininfo. Builds on harness.Session; every wait polls with a
deadline."""

import re
import struct
import subprocess

from harness import BUILD_DIR, wait_for

# A dark colour scheme the program takes from the desktop, as a user of qt6ct would set it.
DARK_SCHEME = "/usr/share/qt6ct/colors/darker.conf"


def dark_scheme(app):
    """Writes qt6ct's settings for the dark scheme into the program's config folder; returns
    the environment that makes Qt read them."""
    folder = app.config_home / "qt6ct"
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "qt6ct.conf").write_text(
        "[Appearance]\n"
        f"color_scheme_path={DARK_SCHEME}\n"
        "custom_palette=true\n"
        "style=Fusion\n")
    return {"QT_QPA_PLATFORMTHEME": "qt6ct"}


class Screenshot:
    """The whole screen as xwd dumps it (a TrueColor screen of 24 or 32 bits)."""

    def __init__(self, xserver):
        data = subprocess.run(["xwd", "-root", "-silent"], env=xserver.env, check=True,
                              stdout=subprocess.PIPE).stdout
        header = struct.unpack(">25I", data[:100])
        self.bytes_per_pixel = header[11] // 8
        self.bytes_per_line = header[12]
        self.order = "little" if header[7] == 0 else "big"
        self.pixels = data[header[0] + 12 * header[19]:]

    def pixel(self, x, y):
        """(red, green, blue) at a point of the screen."""
        start = y * self.bytes_per_line + self.bytes_per_pixel * x
        value = int.from_bytes(self.pixels[start:start + self.bytes_per_pixel], self.order)
        return (value >> 16) & 255, (value >> 8) & 255, value & 255


def lightness(rgb):
    return (max(rgb) + min(rgb)) / 2 / 255

GRAB_TOOL = BUILD_DIR / "tests" / "e2e" / "snipwell_grab_key"

# The tray menu's entries that can be chosen, in order (separators are skipped by the keys).
MENU_ENTRIES = ["显示历史", "暂停记录", "清空所有历史", "偏好设置...", "关于", "退出"]
# The entries of the strip's menu outside the cards, in order.
STRIP_MENU_ENTRIES = ["清空所有历史", "偏好设置...", "关于"]


class Desktop:
    def __init__(self, session):
        self.session = session
        self.x = session.x
        self.app = session.app
        self.menu = None

    # Windows -------------------------------------------------------------------------------

    def geometry(self, window):
        text = self.x.run(["xwininfo", "-id", window], check=False).stdout
        values = dict(re.findall(r"^\s*(Absolute upper-left X|Absolute upper-left Y|Width|"
                                 r"Height|Map State):\s*(\S+)", text, re.M))
        return values

    def is_viewable(self, window):
        return self.geometry(window).get("Map State") == "IsViewable"

    def name(self, window):
        return self.x.run(["xdotool", "getwindowname", window], check=False).stdout.strip()

    def window_type(self, window):
        return self.x.run(["xprop", "-id", window, "_NET_WM_WINDOW_TYPE"], check=False).stdout

    def windows(self, only_visible=True):
        return self.app.window_ids(only_visible=only_visible)

    def history_window(self):
        """The history strip: the program's window as wide as the screen."""
        def find():
            for window in self.windows(only_visible=False):
                if self.geometry(window).get("Width") == str(self.x.width):
                    return window
            return None
        return wait_for(find, what="the history window")

    def history_visible(self):
        return self.is_viewable(self.history_window())

    def wait_history_visible(self, visible=True):
        wait_for(lambda: self.history_visible() == visible,
                 what=f"the history window to be {'shown' if visible else 'hidden'}")

    def window_named(self, title):
        return wait_for(lambda: next((w for w in self.windows() if self.name(w) == title), None),
                        what=f"a window titled {title!r}")

    def new_window(self, known):
        """A visible window of the program that is not among known."""
        return wait_for(lambda: next((w for w in self.windows() if w not in known), None),
                        what="a new window of snipwell")

    def activate(self, window):
        self.x.run(["xdotool", "windowactivate", "--sync", window], check=False)
        wait_for(lambda: self.x.run(["xdotool", "getactivewindow"], check=False).stdout.strip()
                 == window, what=f"window {window} to become active")

    def key(self, *keys):
        self.x.run(["xdotool", "key", "--delay", "30", *keys])

    # Tray ----------------------------------------------------------------------------------

    def parent(self, window):
        text = self.x.run(["xwininfo", "-tree", "-id", window], check=False).stdout
        found = re.search(r"Parent window id: (0x[0-9a-f]+)", text)
        return str(int(found.group(1), 16)) if found and int(found.group(1), 16) else None

    def is_inside_tray_host(self, window):
        """True when one of the window's ancestors belongs to trayer (XEmbed)."""
        ancestor = self.parent(window)
        for _ in range(8):
            if not ancestor:
                return False
            wm_class = self.x.run(["xprop", "-id", ancestor, "WM_CLASS"], check=False).stdout
            if '"trayer"' in wm_class:
                return True
            ancestor = self.parent(ancestor)
        return False

    def tray_icon(self):
        """The program's icon window, embedded in trayer's panel."""
        def find():
            for window in self.windows():
                if int(self.geometry(window).get("Width", "0")) <= 64 and \
                        self.is_inside_tray_host(window):
                    return window
            return None
        return wait_for(find, what="the tray icon inside trayer")

    def open_tray_menu(self):
        """Right-clicks the tray icon until its menu is on screen; returns the menu's window.
        A previous opening must have ended first (its window may come back at the next one);
        a click that reaches the icon before it can take it is repeated."""
        icon = self.tray_icon()
        if self.menu is not None:
            wait_for(lambda: not self.is_viewable(self.menu), what="the previous menu to close")
        known = set(self.windows())

        def menu_shown():
            return next((window for window in self.windows() if window not in known), None)

        def click_and_wait():
            self.x.run(["xdotool", "mousemove", "--window", icon, "8", "8", "click", "3"])
            try:
                return wait_for(menu_shown, timeout=3, what="the tray menu")
            except AssertionError:
                return None

        self.menu = wait_for(click_and_wait, interval=0, what="the tray menu to open")
        return self.menu

    def choose_from_tray_menu(self, entry):
        """Opens the tray menu and chooses an entry with the keyboard."""
        menu = self.open_tray_menu()
        self.key(*(["Down"] * (MENU_ENTRIES.index(entry) + 1)), "Return")
        wait_for(lambda: not self.is_viewable(menu), what="the menu to close")
        return menu

    def choose_from_strip_menu(self, entry):
        """Shows the strip when hidden, right-clicks its status row and chooses an entry of the
        menu there with the keyboard."""
        strip = self.history_window()
        if not self.is_viewable(strip):
            self.choose_from_tray_menu("显示历史")
            self.wait_history_visible(True)
        self.activate(strip)
        known = set(self.windows())
        geometry = self.geometry(strip)
        x = int(geometry["Absolute upper-left X"]) + int(geometry["Width"]) // 2
        y = int(geometry["Absolute upper-left Y"]) + int(geometry["Height"]) - 14
        self.x.run(["xdotool", "mousemove", str(x), str(y), "click", "3"])
        menu = self.new_window(known)
        self.key(*(["Down"] * (STRIP_MENU_ENTRIES.index(entry) + 1)), "Return")
        wait_for(lambda: not self.is_viewable(menu), what="the menu to close")
        return menu

    # Alerts --------------------------------------------------------------------------------

    def choose_and_answer_alert(self, entry, *keys, menu="tray"):
        """Chooses an entry that runs an alert from the tray menu (or with menu="strip" from the
        strip's) and answers the alert with keys: Return for the default button, Escape for
        the cancel one, Tab to move between them, alt+F4 to close its window through the
        window manager."""
        known = set(self.windows())
        choose = self.choose_from_strip_menu if menu == "strip" else self.choose_from_tray_menu
        known.add(choose(entry))
        alert = self.new_window(known)
        self.activate(alert)
        self.key(*keys)
        wait_for(lambda: not self.is_viewable(alert), what="the alert to close")
        return alert
