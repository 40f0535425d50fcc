#pragma once

#include "support/TestEnv.h"

#include <QApplication>
#include <QTest>

// The environment of a test that opens windows: the core test environment, and once the
// application exists, dialogs answered through the dialog seam, desktop hand-offs
// recorded, and no update check reaching the maker's server.
namespace TestEnv {

// Called by VX_TEST_MAIN once the QApplication exists.
void prepareApplication();

} // namespace TestEnv

// The main of a test that opens windows.
#define VX_TEST_MAIN(TestObject)                                                                   \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        TestEnv::prepareProcess();                                                                 \
        QApplication app(argc, argv);                                                              \
        TestEnv::prepareApplication();                                                             \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        const int result = QTest::qExec(&tc, argc, argv);                                          \
        TestEnv::finishProcess();                                                                  \
        return result;                                                                             \
    }
