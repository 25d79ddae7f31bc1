// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace snipwell {

// The languages the program speaks. Its texts are written in Chinese; English comes from a
// translation.
enum class Language { Chinese, English };

// The preferences' choice of language, stored under "language" as "system", "zh" or "en".
enum class LanguageChoice { System, Chinese, English };

// The environment variables that name the language of messages, each empty when unset.
struct LocaleVariables {
    std::string language;   // LANGUAGE: a colon-separated list of preferred languages
    std::string lcAll;      // LC_ALL
    std::string lcMessages; // LC_MESSAGES
    std::string lang;       // LANG
};

// The variables as the running process sees them.
LocaleVariables localeVariables();

// The language of the system locale, by gettext's rule: the messages locale is the first set of
// LC_ALL, LC_MESSAGES and LANG; unless it is C or POSIX, the entries of LANGUAGE come before it.
// The first entry that names Chinese (zh…) or English (en…) decides. Every other locale, and C,
// gets English: a reader of a language without a translation is far likelier to read English
// than Chinese, and English is what Linux programs speak in the C locale.
Language systemLanguage(const LocaleVariables& variables);

// The language the program speaks: the preferences' choice, or the system's when it follows it.
Language effectiveLanguage(LanguageChoice choice, const LocaleVariables& variables);

// The stored choice; a missing or unknown value follows the system.
LanguageChoice languageChoice(const std::optional<std::string>& stored);
std::string_view storedValue(LanguageChoice choice);

// The locale that goes with the language: Qt's translations, ICU's phrases and number formats
// are taken from it ("zh_CN", "en_US").
std::string localeName(Language language);

// ICU's default locale, which its phrases (the cards' relative times) speak, and its change.
std::string icuDefaultLocale();
void useIcuLocale(const std::string& name);

} // namespace snipwell
