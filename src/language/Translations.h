// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "language/LanguageChoice.h"

#include <QLocale>
#include <QStringList>
#include <QTranslator>

#include <string>

namespace snipwell {

// Where the program's translations (.qm) are looked for, in order: "translations" beside the
// executable (the build tree) and share/snipwell/translations beside its bin folder (an
// installation).
QStringList programTranslationFolders();

// One language's translations, installed on the running application while this object lives:
// the program's own (none for Chinese, the language its texts are written in) and Qt's, so
// that its menus and buttons match. The language also becomes the default locale of Qt's and
// ICU's texts, until this object ends. Create it before the first widget; a missing file is
// logged and leaves those texts as they are written.
class Translations final {
public:
    explicit Translations(Language language,
                          const QStringList& folders = programTranslationFolders());
    ~Translations();

    Translations(const Translations&) = delete;
    Translations& operator=(const Translations&) = delete;

private:
    void loadProgram(const QStringList& folders);
    void loadQt(const QLocale& locale);

    QTranslator program;
    QTranslator qt;
    QLocale previousLocale;
    std::string previousIcuLocale;
};

} // namespace snipwell
