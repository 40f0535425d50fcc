#pragma once

#include "support/TestEnv.h"

#include <QApplication>
#include <QTest>

class PreviewCanvas;

// The environment of a test that opens windows: the core test environment, and once the
// application exists, dialogs answered through the dialog seam, desktop hand-offs
// recorded, and no update check reaching the maker's server.
namespace TestEnv {

// Called by VX_TEST_MAIN once the QApplication exists.
void prepareApplication();

// The row of the main window's album list that shows this album folder; -1 when none does.
int albumRow(const QString &name);

// The file names of the main window's grid items, in the grid's order ("?" for an item that
// is no file).
QStringList gridFiles();

// Draws the whole grid and waits until every cell in view shows its picture, which the grid's
// renderer makes on its own threads after the drawing; false when that takes over 20 s.
bool showGridPictures(PreviewCanvas *grid);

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
