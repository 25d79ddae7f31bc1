# SPDX-License-Identifier: GPL-3.0-or-later
"""The language the real program speaks: the session's locale, overridden by the preferences'
choice, read once at start."""

import unittest

from harness import Session


class LanguageTest(unittest.TestCase):
    def start_and_read_language(self, session, env):
        session.app.start(env).wait_ready()
        line = session.app.wait_for_line("[AppDelegate] Language: ")
        session.app.stop()
        return line

    def test_the_locale_decides_unless_the_preferences_chose_a_language(self):
        with Session() as s:
            cases = [
                ({"LANG": "en_US.UTF-8"}, "English"),
                ({"LANG": "zh_TW.UTF-8"}, "Chinese"),
                # A locale without a translation speaks English; LANGUAGE's list comes first.
                ({"LANG": "de_DE.UTF-8"}, "English"),
                ({"LANG": "de_DE.UTF-8", "LANGUAGE": "fr:zh_CN"}, "Chinese"),
                ({"LANG": "zh_CN.UTF-8", "LC_MESSAGES": "en_GB.UTF-8"}, "English"),
            ]
            for env, language in cases:
                self.assertEqual(self.start_and_read_language(s, env),
                                 "[AppDelegate] Language: " + language, env)

            s.app.settings_file.parent.mkdir(parents=True, exist_ok=True)
            s.app.settings_file.write_text("[General]\nlanguage=en\n")
            self.assertEqual(self.start_and_read_language(s, {"LANG": "zh_CN.UTF-8"}),
                             "[AppDelegate] Language: English")
            s.app.settings_file.write_text("[General]\nlanguage=zh\n")
            self.assertEqual(self.start_and_read_language(s, {"LANG": "en_US.UTF-8"}),
                             "[AppDelegate] Language: Chinese")


if __name__ == "__main__":
    unittest.main()
