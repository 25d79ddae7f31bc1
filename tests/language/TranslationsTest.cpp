// SPDX-License-Identifier: GPL-3.0-or-later
#include "language/Translations.h"
#include "app/AppAlerts.h"
#include "app/StatusMenu.h"
#include "fakes/InMemorySettingsStore.h"
#include "history/HistoryCardView.h"
#include "history/RelativeTime.h"
#include "hotkey/ShortcutRecorderView.h"
#include "preferences/PasteAfterPickControl.h"
#include "preferences/PreferencesView.h"
#include "support/QtWarnings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace snipwell {
namespace {

using namespace std::chrono_literals;

// The entries' titles, without the shortcuts after their tabs, joined by "|".
std::string titles(QMenu& menu) {
    // Qt puts a shortcut after a tab in the action's text, so "&Undo" followed by a tab and
    // "Ctrl+Z" is kept as "&Undo".
    QStringList texts;
    for (QAction* action : menu.actions()) {
        // A separator would otherwise add an empty title between two bars.
        if (!action->isSeparator())
            texts << action->text().section(QLatin1Char('\t'), 0, 0);
    }
    return texts.join(QLatin1Char('|')).toStdString();
}

// What the user sees of the program and of Qt around it: the preferences' language choice, a
// text field's edit menu, a standard button and a card's relative time.
struct Seen {
    // This text and the relative time come from the program's own translation, the edit menu and
    // the button from Qt's, so a test notices when just one of the two is loaded.
    QString followSystem;
    std::string editMenu;
    std::string cancelButton;
    std::string fiveMinutesAgo;
};

// Installs the language that the variables lead to, builds the widgets under it and copies their
// texts out. The translations must come before the widgets and stay alive until the returned value
// is built, which is why they are the first local.
Seen seenWith(const LocaleVariables& variables) {
    // With the choice left at System, the variables alone decide.
    const Translations translations(effectiveLanguage(LanguageChoice::System, variables),
                                    {QStringLiteral(SNIPWELL_TRANSLATIONS_BUILD_DIR)});
    // Declared before the view that refers to it, so it is destroyed after the view.
    testing::InMemorySettingsStore settings;
    PreferencesView preferences(settings, nullptr);
    QLineEdit field;
    // The caller owns the menu that Qt creates here. Being declared after the field, the menu is
    // deleted first.
    const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QDialogButtonBox buttons(QDialogButtonBox::Cancel);
    // A fixed instant keeps the relative time independent of the clock.
    const auto now = TimePoint(1'700'000'000s);
    // The values follow the order of Seen's fields. They are copies, so they outlast the widgets
    // they were read from.
    return {preferences.languageField()->itemText(0), titles(*menu),
            buttons.button(QDialogButtonBox::Cancel)->text().toStdString(),
            relativeTimeText(now - 5min, now)};
}

TEST(TranslationsTest, AnEnglishLocaleShowsTheEnglishTextsAndQtsEnglishButtons) {
    const Seen seen = seenWith({"", "", "", "en_US.UTF-8"});
    EXPECT_EQ(seen.followSystem, QStringLiteral("Follow the system"));
    EXPECT_EQ(seen.editMenu, "&Undo|&Redo|Cu&t|&Copy|&Paste|Delete|Select All");
    EXPECT_EQ(seen.cancelButton, "Cancel");
    EXPECT_EQ(seen.fiveMinutesAgo, "5 min. ago");
}

// Both LANGUAGE and LANG name Chinese here. Qt's Chinese texts carry the mnemonic in brackets at
// the end, as in "复制(&C)", so the expected strings keep it.
TEST(TranslationsTest, AChineseLocaleShowsTheChineseTextsAndQtsChineseButtons) {
    const Seen seen = seenWith({"zh_CN", "", "", "zh_CN.UTF-8"});
    EXPECT_EQ(seen.followSystem, QStringLiteral("跟随系统"));
    EXPECT_EQ(seen.editMenu, "撤消(&U)|重做(&R)|剪切(&T)|复制(&C)|粘贴(&P)|删除|全选");
    EXPECT_EQ(seen.cancelButton, "取消");
    EXPECT_EQ(seen.fiveMinutesAgo, "5分钟前");
}

// Covers texts made outside the preferences window. The language is given directly, so no locale
// variable plays a part.
TEST(TranslationsTest, InEnglishTheMenuCardsAlertsAndRecorderSpeakEnglish) {
    const Translations english(Language::English,
                               {QStringLiteral(SNIPWELL_TRANSLATIONS_BUILD_DIR)});
    // The menu is built from a default state, for which the second entry offers to pause the
    // recording rather than to resume it.
    QMenu menu;
    buildStatusMenu(menu, {});
    EXPECT_EQ(titles(menu),
              "Show History|Pause Recording|Clear All History|Preferences...|About|Quit");

    ClipboardItem files;
    files.contentType = ContentType::File;
    // A single path with an image extension is enough for the badge "Image File"; no such file has
    // to exist.
    files.content = "/a/one.png";
    files.copyCount = 1;
    ClipboardItem text;
    text.contentType = ContentType::Text;
    text.content = "abc";
    text.copyCount = 2;
    EXPECT_EQ(HistoryCardView::badgeTitle(files).toStdString(), "Image File");
    EXPECT_EQ(HistoryCardView::badgeTitle(text).toStdString(), "Text");
    ClipboardItem image;
    image.contentType = ContentType::Image;
    // The stored preview of an image is shown unchanged in English. The escape is the
    // multiplication sign between width and height.
    image.preview = "Image 720\u00D7480";
    EXPECT_EQ(HistoryCardView::shownPreview(image).toStdString(), "Image 720\u00D7480");
    ClipboardItem twoFiles = files;
    // A file item holds one path per line. The preview names the first file and counts the others:
    // two paths give "one.png + 1 more".
    twoFiles.content = "/a/one.png\n/a/two.png";
    EXPECT_EQ(HistoryCardView::shownPreview(twoFiles).toStdString(), "one.png + 1 more");
    // The lines below check singular and plural forms, which the translation has to supply even
    // for English: "1 file" and "1 copy", but "2 copies" and, for "abc", "3 characters".
    EXPECT_EQ(HistoryCardView::sizeText(files).toStdString(), "1 file");
    EXPECT_EQ(HistoryCardView::sizeText(text).toStdString(), "3 characters");
    EXPECT_EQ(HistoryCardView::copyCountText(files).toStdString(), "1 copy");
    EXPECT_EQ(HistoryCardView::copyCountText(text).toStdString(), "2 copies");
    // The argument is a position counted from zero, so 2 stands for the third card and its hint
    // names the key 3.
    EXPECT_EQ(HistoryCardView::hintText(2)->toStdString(), "Ctrl + 3 to copy");
    EXPECT_EQ(HistoryCardView::hintText(2, HistoryCardView::PickAction::Paste)->toStdString(),
              "Ctrl + 3 to paste");

    const Alert confirmation = clearAllConfirmationAlert();
    EXPECT_EQ(confirmation.messageText, "Clear History");
    EXPECT_EQ(confirmation.buttons, (std::vector<std::string>{"OK", "Cancel"}));
    EXPECT_EQ(
        aboutAlert(std::string("1.2.3"), "me@example.org", "https://example.org").informativeText,
        "\nA lightweight, completely free clipboard history tool for Linux that helps you "
        "record, search and reuse what you copy: the core productivity tool of "
        "copy-and-paste engineers.\n\n\nVersion: 1.2.3\nFeedback: me@example.org\n"
        "Website: https://example.org");

    ShortcutRecorderView recorder;
    // The shortcut is given as a key code and a modifier mask, and this pair must read as V with
    // Super and Shift.
    recorder.setShortcut(9, 768);
    EXPECT_EQ(recorder.displayedText().toStdString(), "Super+Shift+V") << "key names stay";

    testing::InMemorySettingsStore settings;
    // The session type is passed in, so the reason appears whatever session the test runs in.
    const PasteAfterPickControl paste(settings, PasteSupport::WaylandSession);
    EXPECT_EQ(paste.switchBox()->text().toStdString(), "Paste after a pick");
    EXPECT_EQ(paste.reasonLabel()->text().toStdString(),
              "Wayland has no standard way to send keys to another application without asking "
              "for consent.");
}

// LANGUAGE wins here: "de" has no translation and "zh" is next, so the result is Chinese although
// LC_MESSAGES alone would give English. The values stay set in the process afterwards; the other
// tests pass in their own variables or language.
TEST(TranslationsTest, TheProcessLocaleVariablesAreRead) {
    setenv("LANGUAGE", "de:zh", 1);
    // An empty LC_ALL counts as not set. Writing it replaces a value inherited from the shell,
    // such as C, which would keep LANGUAGE from being read.
    setenv("LC_ALL", "", 1);
    setenv("LC_MESSAGES", "en_GB.UTF-8", 1);
    setenv("LANG", "fr_FR.UTF-8", 1);
    const LocaleVariables variables = localeVariables();
    EXPECT_EQ(variables.language, "de:zh");
    EXPECT_EQ(variables.lcMessages, "en_GB.UTF-8");
    EXPECT_EQ(systemLanguage(variables), Language::Chinese);
}

// The texts in the source are Chinese, so when the folder has no English translation the program
// still shows readable texts instead of failing.
TEST(TranslationsTest, AMissingProgramTranslationLeavesTheChineseTexts) {
    const Translations translations(Language::English, {QStringLiteral("/nonexistent")});
    testing::InMemorySettingsStore settings;
    PreferencesView preferences(settings, nullptr);
    EXPECT_EQ(preferences.languageField()->itemText(0), QStringLiteral("跟随系统"));
}

} // namespace
} // namespace snipwell

// Without the Chinese translations that the other widget tests run in: each test here installs
// the language it checks.
int main(int argc, char** argv) {
    // The last argument 0 keeps a platform that the caller has already set. It has to be done
    // before QApplication is created, as that is when Qt picks its platform.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    snipwell::testing::failOnQtWarnings();
    // Declared outside the block so that the result outlives the application.
    int status = 0;
    {
        // The block destroys the application before the exit status is worked out, so warnings
        // from its teardown can still count.
        QApplication app(argc, argv);
        // Both QApplication and GoogleTest take the arguments they know out of argc and argv,
        // which leaves each with its own.
        testing::InitGoogleTest(&argc, argv);
        status = RUN_ALL_TESTS();
    }
    return snipwell::testing::exitStatusWithQtWarnings(status);
}
