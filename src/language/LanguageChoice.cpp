// SPDX-License-Identifier: GPL-3.0-or-later
#include "language/LanguageChoice.h"

#include <unicode/locid.h>

#include <cstdlib>
#include <optional>
#include <vector>

namespace snipwell {

namespace {

// Works out which language the program speaks, from the stored choice or the locale variables, and
// names the matching locale for Qt and ICU. A fixed choice wins at once; otherwise the variables,
// read here with unset ones as empty strings, go through systemLanguage(), which tries candidates
// in order and ends at English. The string views made on the way point into the variables passed
// in, so these must outlive them.
std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The language part of a locale name: "zh_CN.UTF-8" and "zh@latin" give "zh".
std::string_view languageCode(std::string_view locale) {
    // Without a separator the search gives npos, and the whole name is kept.
    return locale.substr(0, locale.find_first_of("_.@"));
}

bool isCLocale(std::string_view locale) {
    const std::string_view code = languageCode(locale);
    // "C.UTF-8" counts as C too, since its code is "C"; a name with nothing before its separator
    // counts as unset.
    return code.empty() || code == "C" || code == "POSIX";
}

std::optional<Language> languageOf(std::string_view locale) {
    const std::string_view code = languageCode(locale);
    if (code == "zh")
        return Language::Chinese;
    if (code == "en")
        return Language::English;
    return std::nullopt;
}

std::vector<std::string_view> entries(std::string_view list) {
    std::vector<std::string_view> pieces;
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        // "zh_CN:en" gives "zh_CN" and "en". An empty piece between two colons is kept, and
        // languageOf() finds no language in it; a colon at the end adds no piece.
        pieces.push_back(list.substr(0, colon));
        if (colon == std::string_view::npos)
            break;
        list.remove_prefix(colon + 1);
    }
    return pieces;
}

} // namespace

LocaleVariables localeVariables() {
    return {variable("LANGUAGE"), variable("LC_ALL"), variable("LC_MESSAGES"), variable("LANG")};
}

Language systemLanguage(const LocaleVariables& variables) {
    std::string_view messages = variables.lcAll;
    if (messages.empty())
        messages = variables.lcMessages;
    if (messages.empty())
        messages = variables.lang;
    // gettext reads LANGUAGE only when a real locale is chosen.
    if (isCLocale(messages))
        return Language::English;
    std::vector<std::string_view> candidates = entries(variables.language);
    // Last, so that LANGUAGE is asked first: with LANGUAGE "fr:zh_CN" and LANG "en_US.UTF-8", "fr"
    // is passed over and "zh_CN" decides for Chinese.
    candidates.push_back(messages);
    for (const std::string_view candidate : candidates) {
        if (const auto language = languageOf(candidate))
            return *language;
    }
    return Language::English;
}

Language effectiveLanguage(LanguageChoice choice, const LocaleVariables& variables) {
    switch (choice) {
    case LanguageChoice::Chinese:
        return Language::Chinese;
    case LanguageChoice::English:
        return Language::English;
    case LanguageChoice::System:
        break;
    }
    return systemLanguage(variables);
}

LanguageChoice languageChoice(const std::optional<std::string>& stored) {
    // An empty optional equals neither text, so a missing value falls through to System. The
    // comparison is exact: "ZH" or "zh_CN" follows the system as well.
    if (stored == storedValue(LanguageChoice::Chinese))
        return LanguageChoice::Chinese;
    if (stored == storedValue(LanguageChoice::English))
        return LanguageChoice::English;
    return LanguageChoice::System;
}

std::string_view storedValue(LanguageChoice choice) {
    switch (choice) {
    case LanguageChoice::Chinese:
        return "zh";
    case LanguageChoice::English:
        return "en";
    case LanguageChoice::System:
        break;
    }
    return "system";
}

std::string localeName(Language language) {
    return language == Language::Chinese ? "zh_CN" : "en_US";
}

std::string icuDefaultLocale() {
    return icu::Locale::getDefault().getName();
}

void useIcuLocale(const std::string& name) {
    // ICU functions return without acting when the status passed in already holds an error, so it
    // has to start at zero.
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale(name.c_str()), status);
}

} // namespace snipwell
