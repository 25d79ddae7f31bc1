#include "language/Translations.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

// Widget tests run on Qt's offscreen platform. Test discovery starts the binary without the
// per-test environment, so the platform is chosen here when the caller has not chosen one.
// They run in Chinese, whatever the machine's locale: the program's texts as written, Qt's
// Chinese translation and ICU's Chinese phrases.
int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const snipwell::Translations chinese(snipwell::Language::Chinese, {});
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
