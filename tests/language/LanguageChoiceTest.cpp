// SPDX-License-Identifier: GPL-3.0-or-later
#include "language/LanguageChoice.h"

#include <gtest/gtest.h>

using namespace snipwell;

namespace {

// Checks how the interface language is chosen from the stored setting and the locale.
// systemLanguage turns the four locale variables into Chinese or English. languageChoice reads the
// stored setting, and effectiveLanguage lets a definite choice win over what the variables say. In
// this table a row lists LANGUAGE, LC_ALL, LC_MESSAGES and LANG, in that order, followed by the
// language they must give.
struct Case {
    LocaleVariables variables;
    Language expected;
};

} // namespace

// An entry counts by its whole language code: "zh@latin" is Chinese once its modifier is cut off,
// while "zhx_XX" merely starts with the same letters. In "de:en_GB:zh" the German entry is skipped
// and en_GB ends the search, so zh is not reached. When LANGUAGE holds just "de", the locale from
// LANG decides.
TEST(LanguageChoiceTest, SystemLanguageFollowsGettextsOrderOfVariables) {
    const Case cases[] = {
        {{"", "", "", "zh_CN.UTF-8"}, Language::Chinese},
        {{"", "", "", "zh_TW.UTF-8"}, Language::Chinese},
        {{"", "", "", "en_GB.UTF-8"}, Language::English},
        // LC_ALL before LC_MESSAGES before LANG.
        {{"", "", "zh_CN.UTF-8", "en_US.UTF-8"}, Language::Chinese},
        {{"", "en_US.UTF-8", "zh_CN.UTF-8", "zh_CN.UTF-8"}, Language::English},
        // LANGUAGE comes first, its entries in order, and an entry without a translation is
        // passed over.
        {{"zh_CN:en", "", "", "en_US.UTF-8"}, Language::Chinese},
        {{"de:fr:zh", "", "", "de_DE.UTF-8"}, Language::Chinese},
        {{"de:en_GB:zh", "", "", "zh_CN.UTF-8"}, Language::English},
        {{"de", "", "", "zh_CN.UTF-8"}, Language::Chinese},
        // In the C locale LANGUAGE is not read, as gettext does.
        {{"zh_CN", "", "", ""}, Language::English},
        {{"zh_CN", "C.UTF-8", "", "zh_CN.UTF-8"}, Language::English},
        {{"zh_CN", "", "POSIX", ""}, Language::English},
        // A locale without a translation speaks English.
        {{"", "", "", "de_DE.UTF-8"}, Language::English},
        {{"", "", "", "ja_JP"}, Language::English},
        {{"", "", "", "zh@latin"}, Language::Chinese},
        {{"", "", "", "zhx_XX"}, Language::English},
    };
    for (const auto& [variables, expected] : cases) {
        EXPECT_EQ(systemLanguage(variables), expected)
            << "LANGUAGE=" << variables.language << " LC_ALL=" << variables.lcAll
            << " LC_MESSAGES=" << variables.lcMessages << " LANG=" << variables.lang;
    }
}

TEST(LanguageChoiceTest, StoredChoiceOverridesTheLocaleAndUnknownValuesFollowIt) {
    const LocaleVariables chinese{"", "", "", "zh_CN.UTF-8"};
    const LocaleVariables german{"", "", "", "de_DE.UTF-8"};
    EXPECT_EQ(effectiveLanguage(languageChoice("en"), chinese), Language::English);
    EXPECT_EQ(effectiveLanguage(languageChoice("zh"), german), Language::Chinese);
    EXPECT_EQ(effectiveLanguage(languageChoice("system"), chinese), Language::Chinese);
    EXPECT_EQ(effectiveLanguage(languageChoice(std::nullopt), chinese), Language::Chinese);
    // An unknown value acts like "system", and so does "EN", as the match is case-sensitive. The
    // Chinese locale makes a wrong match with English show.
    EXPECT_EQ(effectiveLanguage(languageChoice("fr"), chinese), Language::Chinese);
    EXPECT_EQ(effectiveLanguage(languageChoice("EN"), chinese), Language::Chinese);
    // storedValue and languageChoice must stay inverses, or a saved choice would come back as
    // another one.
    for (const auto choice :
         {LanguageChoice::System, LanguageChoice::Chinese, LanguageChoice::English})
        EXPECT_EQ(languageChoice(std::string(storedValue(choice))), choice);
}
