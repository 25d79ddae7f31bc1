"""The strip under the desktop's colour scheme: light by default, dark when the desktop sets a
dark palette (qt6ct's "darker" scheme). Cards and backdrop follow the scheme, and the text on
the cards stands out from them."""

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


if __name__ == "__main__":
    unittest.main()
