#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

// Widget tests run on Qt's offscreen platform. Test discovery starts the binary without the
// per-test environment, so the platform is chosen here when the caller has not chosen one.
int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
