# SPDX-License-Identifier: GPL-3.0-or-later
"""Image and file capture by the real program: a PNG becomes two files named by its hash and
one entry; a file list becomes one entry, also when its names come along as text."""

import hashlib
import struct
import unittest
import zlib
from pathlib import Path

from harness import Session


def png_bytes(width, height):
    """A screenshot-like RGB picture: bands of colour with a diagonal."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows += bytes(((x * 7) % 256, (y * 3) % 256, 255 if x == y else 40))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(bytes(rows))) + chunk(b"IEND", b""))


def png_size(path):
    data = Path(path).read_bytes()
    assert data.startswith(b"\x89PNG\r\n\x1a\n"), f"{path} is not a PNG file"
    return struct.unpack(">II", data[16:24])


def file_hash(content):
    return hashlib.sha256(("file|" + content).encode("utf-8")).hexdigest()


class FileAndImageCapture(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = Session().__enter__()
        cls.session.app.start().wait_monitoring()

    @classmethod
    def tearDownClass(cls):
        cls.session.__exit__(None, None, None)

    def setUp(self):
        self.s = self.session

    def test_png_is_stored_as_image_and_thumbnail_named_by_its_hash(self):
        self.s.clipboard.copy(png_bytes(640, 480), target="image/png")
        rows = self.s.app.wait_for_rows(
            "SELECT * FROM clipboard_items WHERE content_type = 'image'")
        self.assertEqual(len(rows), 1)
        row = rows[0]
        self.assertRegex(row["content_hash"], "^[0-9a-f]{64}$")
        self.assertEqual(row["preview"], "Image 640\u00d7480")
        images = self.s.app.data_dir / "images"
        thumbnails = self.s.app.data_dir / "thumbnails"
        self.assertEqual(row["content"], str(images / f"{row['content_hash']}.png"))
        self.assertEqual(row["thumbnail_path"], str(thumbnails / f"{row['content_hash']}.png"))
        self.assertEqual(png_size(row["content"]), (640, 480))
        self.assertEqual(png_size(row["thumbnail_path"]), (360, 270))
        self.assertEqual(sorted(p.name for p in images.iterdir()), [f"{row['content_hash']}.png"])

    def test_uri_list_of_three_files_records_one_file_entry(self):
        self.s.clipboard.copy("file:///home/user/Report%202024.pdf\r\n"
                              "# a comment line\r\n"
                              "file://localhost/home/user/b.txt\r\n"
                              "file:///home/user/photos/\r\n", target="text/uri-list")
        content = "/home/user/Report 2024.pdf\n/home/user/b.txt\n/home/user/photos/"
        rows = self.s.app.wait_for_rows(
            f"SELECT * FROM clipboard_items WHERE content_hash = '{file_hash(content)}'")
        self.assertEqual(rows[0]["content"], content)
        self.assertEqual(rows[0]["content_type"], "file")
        self.assertEqual(rows[0]["preview"], "Report 2024.pdf + 2 more")

    def test_files_offered_with_their_names_as_text_record_only_the_file_entry(self):
        before = len(self.s.app.entries())
        owner = self.s.clipboard.offer({
            "text/uri-list": "file:///srv/a.png\r\nfile:///srv/b.png\r\n",
            "x-special/gnome-copied-files": "copy\nfile:///srv/a.png\nfile:///srv/b.png",
            "text/plain": "a.png\nb.png",
        })
        rows = self.s.app.wait_for_rows(
            f"SELECT * FROM clipboard_items WHERE content_hash = "
            f"'{file_hash('/srv/a.png' + chr(10) + '/srv/b.png')}'")
        self.assertEqual(rows[0]["preview"], "a.png + 1 more")
        self.s.app.wait_monitoring()
        self.assertEqual(len(self.s.app.entries()), before + 1)
        self.assertNotIn("owner: served text/plain", owner.output())

    def test_gnome_copied_files_alone_are_read_as_files(self):
        self.s.clipboard.copy("cut\nfile:///tmp/moved%E2%80%93file.txt",
                              target="x-special/gnome-copied-files")
        content = "/tmp/moved\u2013file.txt"
        rows = self.s.app.wait_for_rows(
            f"SELECT * FROM clipboard_items WHERE content_hash = '{file_hash(content)}'")
        self.assertEqual(rows[0]["preview"], "moved\u2013file.txt")

    def test_uri_list_without_local_files_records_the_addresses_as_text(self):
        # xclip offers the list alone (a Qt program would add the URLs as text as well).
        self.s.clipboard.copy("https://example.org/a\r\nfile://otherhost/b\r\n",
                              target="text/uri-list")
        text = "https://example.org/a\nfile://otherhost/b"
        rows = self.s.app.wait_for_rows(
            f"SELECT * FROM clipboard_items WHERE content = '{text}'")
        self.assertEqual(rows[0]["content_type"], "text")

    def test_image_bytes_that_do_not_decode_fall_through_to_text(self):
        owner = self.s.clipboard.offer({"image/png": b"\x89PNG\r\n\x1a\nnot really",
                                        "text/plain": "caption of a broken picture"})
        rows = self.s.app.wait_for_rows(
            "SELECT * FROM clipboard_items WHERE content = 'caption of a broken picture'")
        self.assertEqual(rows[0]["content_type"], "text")
        self.assertTrue(self.s.app.is_running())


if __name__ == "__main__":
    unittest.main()
