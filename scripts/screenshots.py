#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Takes the pictures in docs/ of the history strip, the preferences and the tray menu, in
Chinese and in English, and of the strip under a light and a dark colour scheme with text,
image and file cards and with a search that matches nothing: the real program
(build/snipwell) under Xvfb, openbox and trayer, as the end-to-end tests run it.
Usage: python3 scripts/screenshots.py [BUILD_DIR]"""

import os
import struct
import subprocess
import sys
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
if len(sys.argv) > 1:
    os.environ["SNIPWELL_BUILD_DIR"] = str(Path(sys.argv[1]).resolve())
sys.path.insert(0, str(ROOT / "tests" / "e2e"))

from desktop import Desktop, dark_scheme  # noqa: E402
from harness import Session, wait_for  # noqa: E402

LANGUAGES = {"zh": "zh_CN.UTF-8", "en": "en_US.UTF-8"}
ENTRIES = [
    "git commit -m 'Cards: one footer for every kind of entry'",
    "https://snipwell.app",
    "Clipboard history for the Linux desktop.\nEvery copy is kept; Super+Shift+V brings it back.",
    "剪贴板历史：记下复制的每一项，用热键取回。",
]


def png_from_xwd(data, box):
    """The box (x, y, width, height) of an XWD dump of a TrueColor screen, as PNG."""
    header = struct.unpack(">25I", data[:100])
    header_size, bits_per_pixel, bytes_per_line = header[0], header[11], header[12]
    byte_order, colours = header[7], header[19]
    if bits_per_pixel not in (24, 32):
        raise SystemExit(f"only 24- and 32-bit screens are supported, not {bits_per_pixel}")
    size = bits_per_pixel // 8
    pixels = data[header_size + 12 * colours:]
    x, y, width, height = box
    order = "little" if byte_order == 0 else "big"
    rows = []
    for row in range(y, y + height):
        start = row * bytes_per_line + size * x
        line = bytearray(b"\x00")
        for offset in range(start, start + size * width, size):
            value = int.from_bytes(pixels[offset:offset + size], order)
            line += bytes(((value >> 16) & 255, (value >> 8) & 255, value & 255))
        rows.append(bytes(line))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(
            ">I", zlib.crc32(kind + body))
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


def box_of(desktop, window, margin=0):
    geometry = desktop.geometry(window)
    x = max(0, int(geometry["Absolute upper-left X"]) - margin)
    y = max(0, int(geometry["Absolute upper-left Y"]) - margin)
    width = min(desktop.x.width - x, int(geometry["Width"]) + 2 * margin)
    height = min(desktop.x.height - y, int(geometry["Height"]) + 2 * margin)
    return x, y, width, height


def shoot(session, box, name):
    dump = subprocess.run(["xwd", "-root", "-silent"], env=session.x.env, check=True,
                          stdout=subprocess.PIPE).stdout
    (ROOT / "docs" / name).write_bytes(png_from_xwd(dump, box))
    print("wrote docs/" + name)


def take(language, locale):
    with Session(width=1280, height=800, tray=True) as s:
        s.app.start({"LANG": locale}).wait_ready()
        desktop = Desktop(s)
        for text in ENTRIES:
            s.clipboard.copy(text)
            s.app.wait_for_rows("SELECT id FROM clipboard_items WHERE content = ?".replace(
                "?", "'" + text.replace("'", "''") + "'"))
        desktop.wait_history_visible(True)
        strip = desktop.history_window()
        settle(s)
        shoot(s, box_of(desktop, strip), f"history-window-{language}.png")

        menu = desktop.open_tray_menu()
        settle(s)
        x, y, width, height = box_of(desktop, menu)
        shoot(s, (x, y, width, height), f"tray-menu-{language}.png")
        desktop.key("Escape")
        wait_for(lambda: not desktop.is_viewable(menu), what="the menu to close")

        desktop.choose_from_tray_menu("偏好设置...")
        preferences = desktop.window_named(
            "Snipwell 偏好设置" if language == "zh" else "Snipwell Preferences")
        settle(s)
        shoot(s, box_of(desktop, preferences), f"preferences-{language}.png")


def picture_png(width=480, height=320):
    """A landscape: sky above a hill, as a PNG."""
    rows = []
    for y in range(height):
        row = bytearray(b"\x00")
        for x in range(width):
            hill = height * 0.62 + 40 * ((x / width - 0.5) ** 2) * 4
            if y > hill:
                row += bytes((60, 140 + (y * 60 // height), 70))
            else:
                row += bytes((90 + y * 100 // height, 150 + y * 60 // height, 230))
        rows.append(bytes(row))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(
            ">I", zlib.crc32(kind + body))
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


def copy_every_kind(s):
    """Texts (emoji among them), a picture and a file list, so that the newest cards on the
    left show every kind."""
    for text in ENTRIES[:2] + ["发布啦 🎉👍🏽", ENTRIES[3]]:
        s.clipboard.copy(text)
        s.app.wait_for_rows("SELECT id FROM clipboard_items WHERE content = '"
                            + text.replace("'", "''") + "'")
    s.clipboard.copy(picture_png(), target="image/png")
    s.app.wait_for_rows("SELECT id FROM clipboard_items WHERE content_type = 'image'")
    folder = Path(s.home) / "Documents"
    folder.mkdir()
    names = ("季度报告.pdf", "会议纪要.docx")
    for name in names:
        (folder / name).write_bytes(b"%PDF-1.4\n")
    s.clipboard.copy("".join(f"file://{folder / name}\r\n" for name in names),
                     target="text/uri-list")
    s.app.wait_for_rows("SELECT id FROM clipboard_items WHERE content_type = 'file'")


def take_scheme(scheme):
    """The strip with every kind of card, then with a search that finds nothing."""
    with Session(width=1600, height=1080) as s:
        s.app.start(dark_scheme(s.app) if scheme == "dark" else {}).wait_ready()
        desktop = Desktop(s)
        copy_every_kind(s)
        desktop.wait_history_visible(True)
        strip = desktop.history_window()
        desktop.activate(strip)
        settle(s)
        shoot(s, box_of(desktop, strip), f"history-window-{scheme}.png")
        s.x.run(["xdotool", "type", "--delay", "20", "kubernetes"])
        settle(s)
        shoot(s, box_of(desktop, strip), f"history-window-no-match-{scheme}.png")


def settle(session):
    """Lets the program paint: two round trips through the X server after the last event."""
    for _ in range(2):
        session.x.run(["xdotool", "sleep", "0.4"], check=True)


def main():
    for language, locale in LANGUAGES.items():
        take(language, locale)
    for scheme in ("light", "dark"):
        take_scheme(scheme)


if __name__ == "__main__":
    main()
