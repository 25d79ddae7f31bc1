// SPDX-License-Identifier: GPL-3.0-or-later
#include "language/Translations.h"

#include "Utils/Log.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

namespace snipwell {

namespace {

// Installs the translators for one language on the application and switches the default locales of
// Qt and ICU to it; destruction undoes both. The previous locales are captured as the members are
// initialized, before the constructor body changes them. The translators are members because Qt
// keeps only pointers to installed ones.
constexpr Log log("Translations");

} // namespace

QStringList programTranslationFolders() {
    // The path is known only once the application object exists, so that has to be created first.
    const QString binFolder = QCoreApplication::applicationDirPath();
    return {binFolder + QStringLiteral("/translations"),
            binFolder + QStringLiteral("/../share/snipwell/translations")};
}

Translations::Translations(Language language, const QStringList& folders)
    : previousIcuLocale(icuDefaultLocale()) {
    const QLocale locale(QString::fromStdString(localeName(language)));
    QLocale::setDefault(locale);
    useIcuLocale(localeName(language));
    if (language == Language::English)
        loadProgram(folders);
    // Installed after the program's own translator, so Qt asks this one first.
    loadQt(locale);
}

Translations::~Translations() {
    // Removing a translator that was never installed does nothing, so no record of what loaded is
    // needed.
    QCoreApplication::removeTranslator(&program);
    QCoreApplication::removeTranslator(&qt);
    QLocale::setDefault(previousLocale);
    useIcuLocale(previousIcuLocale);
}

void Translations::loadProgram(const QStringList& folders) {
    for (const QString& folder : folders) {
        // The first folder with a loadable file wins; later folders are not tried.
        if (program.load(QStringLiteral("snipwell_en"), folder)) {
            QCoreApplication::installTranslator(&program);
            return;
        }
    }
    log.info("No English translation (snipwell_en.qm) in " +
             folders.join(QStringLiteral(", ")).toStdString() + "; the texts stay Chinese.");
}

void Translations::loadQt(const QLocale& locale) {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Looks for names such as "qtbase_zh_CN", falling back to less specific ones such as
    // "qtbase_zh".
    if (qt.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        QCoreApplication::installTranslator(&qt);
        return;
    }
    log.info("No Qt translation for " + locale.name().toStdString() + " in " +
             folder.toStdString() + "; Qt's own texts stay English.");
}

} // namespace snipwell
