# SPDX-License-Identifier: GPL-3.0-or-later
"""The strip under the desktop's colour scheme: light by default, dark when the desktop sets a
dark palette (qt6ct's "darker" scheme). Cards and backdrop follow the scheme, the text on the
cards stands out from them, and so do the selected card's ring (3:1 against the card and the
backdrop) and a pinned card's pin."""

import unittest

from desktop import Desktop, Screenshot, dark_scheme, lightness
from harness import Session, wait_for

WIDTH, HEIGHT = 1440, 900
STRIP_HEIGHT = round(min(0.42 * HEIGHT, 440))
# The first card, as the strip lays it out: the shelf takes what the search row (48), the
# status row (28) and their separators leave, up to 356; a lower shelf shortens the cards,
# which keep 6 above and below; the first card stands 28 in from the left.
SHELF_HEIGHT = min(STRIP_HEIGHT - 48 - 28 - 2, 356)
SHELF_TOP = HEIGHT - 28 - 1 - SHELF_HEIGHT
CARD_HEIGHT = min(320, SHELF_HEIGHT - 12)
CARD_LEFT, CARD_TOP, CARD_WIDTH = 28, SHELF_TOP + (SHELF_HEIGHT - CARD_HEIGHT) // 2, 320


def contrast(one, other):
    """The WCAG contrast ratio of two (red, green, blue) colours."""
    def luminance(rgb):
        def linear(value):
            c = value / 255
            return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
        red, green, blue = (linear(v) for v in rgb)
        return 0.2126 * red + 0.7152 * green + 0.0722 * blue
    a, b = luminance(one), luminance(other)
    return (max(a, b) + 0.05) / (min(a, b) + 0.05)


class ColourSchemes(unittest.TestCase):
    def strip_pixels(self, dark):
        with Session(width=WIDTH, height=HEIGHT) as s:
            env = dark_scheme(s.app) if dark else {}
            s.app.start(env).wait_ready()
            s.clipboard.copy("x" * 40 + "\n" + "y" * 40)
            s.app.wait_for_rows("SELECT id FROM clipboard_items WHERE content LIKE 'xxx%'")
            desktop = Desktop(s)
            desktop.wait_history_visible(True)
            # Painted once the card is on screen: the text body's first line is not blank.
            def shot():
                screen = Screenshot(s.x)
                body = [screen.pixel(x, y) for y in range(CARD_TOP + 44 + 8, CARD_TOP + 44 + 22)
                        for x in range(CARD_LEFT + 14, CARD_LEFT + 200, 3)]
                return (screen, body) if len(set(body)) > 1 else None
            screen, body = wait_for(shot, what="the first card to be painted")
            backdrop = screen.pixel(WIDTH - 10, SHELF_TOP + 100)
            card = screen.pixel(CARD_LEFT + CARD_WIDTH - 30, CARD_TOP + 44 + 120)
            return backdrop, card, body

    def test_light_and_dark_schemes_keep_the_text_readable(self):
        for dark in (False, True):
            with self.subTest(dark=dark):
                backdrop, card, body = self.strip_pixels(dark)
                if dark:
                    self.assertLess(lightness(backdrop), 0.3, backdrop)
                    self.assertLess(lightness(card), 0.35, card)
                else:
                    self.assertEqual(backdrop, (229, 229, 229))
                    self.assertEqual(card, (255, 255, 255))
                # The text's strokes differ from the card as much as light from dark.
                strongest = max(abs(lightness(p) - lightness(card)) for p in body)
                self.assertGreater(strongest, 0.5, (card, sorted(set(body))[:5]))


    def test_the_selection_ring_and_the_pin_stand_out_in_both_schemes(self):
        for dark in (False, True):
            with self.subTest(dark=dark), Session(width=WIDTH, height=HEIGHT) as s:
                env = dark_scheme(s.app) if dark else {}
                s.app.start(env).wait_ready()
                s.clipboard.copy("pinned words")
                s.app.wait_for_rows("SELECT id FROM clipboard_items WHERE content = 'pinned words'")
                desktop = Desktop(s)
                strip = desktop.history_window()
                desktop.activate(strip)
                # The only card is the selected one; Ctrl+P pins it.
                desktop.key("ctrl+p")
                s.app.wait_for_rows("SELECT id FROM clipboard_items WHERE pinned = 1")
                header = CARD_TOP + 22 - 2

                def shot():
                    screen = Screenshot(s.x)
                    card = screen.pixel(CARD_LEFT + CARD_WIDTH - 30, CARD_TOP + 44 + 120)
                    line = [screen.pixel(x, header) for x in range(CARD_LEFT + 14, CARD_LEFT + 260)]
                    # The badge is a pill of its colour (with white letters); past its last
                    # pixel of that colour, the first run of marked pixels is the pin.
                    marked = [x for x, p in enumerate(line) if contrast(p, card) > 1.3]
                    if not marked:
                        return None
                    badge = line[marked[0] + 2]
                    end = max(x for x, p in enumerate(line)
                              if sum(abs(a - b) for a, b in zip(p, badge)) < 30)
                    runs, inside = [], False
                    for pixel in line[end + 2:]:
                        mark = contrast(pixel, card) > 1.3
                        if mark and not inside:
                            runs.append([])
                        if mark:
                            runs[-1].append(pixel)
                        inside = mark
                    return (screen, card, [badge] + runs) if runs else None
                screen, card, runs = wait_for(shot, what="the pin to be painted")
                backdrop = screen.pixel(WIDTH - 10, SHELF_TOP + 100)
                pin = runs[1]  # runs[0] is the badge's colour
                self.assertGreaterEqual(len(pin), 7, "the pin's head is at least 7 px wide")
                self.assertGreaterEqual(max(contrast(p, card) for p in pin), 3, (pin, card))

                middle = CARD_TOP + CARD_HEIGHT // 2
                edge = [screen.pixel(x, middle) for x in range(CARD_LEFT - 2, CARD_LEFT + 5)]
                ring = max(edge, key=lambda p: contrast(p, card))
                self.assertGreaterEqual(contrast(ring, card), 3, (ring, card))
                self.assertGreaterEqual(contrast(ring, backdrop), 3, (ring, backdrop))


if __name__ == "__main__":
    unittest.main()
