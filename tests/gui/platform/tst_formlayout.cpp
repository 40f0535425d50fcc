// The rule that keeps a secondary window whole on the screen that holds the main window,
// on the test platform's 1600 x 1200 screen.

#include "gui/platform/FormLayout.h"
#include "support/TestWindows.h"

#include <QScreen>
#include <QWidget>

class TestFormLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keepOnMainScreen_data()
    {
        QTest::addColumn<QPoint>("place");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QPoint>("kept");
        // On the 1600 x 1200 screen, the largest top-left that keeps this panel whole is (1600 -
        // 364, 1200 - 468) = (1236, 732).
        const QSize panel(364, 468);
        QTest::newRow("whole where it is") << QPoint(922, 244) << panel << QPoint(922, 244);
        QTest::newRow("touching the corner") << QPoint(1236, 732) << panel << QPoint(1236, 732);
        // Only x is out: 1302 is clamped to 1236, and y stays at 304.
        QTest::newRow("off the right edge") << QPoint(1302, 304) << panel << QPoint(1236, 304);
        QTest::newRow("off the bottom") << QPoint(1236, 790) << panel << QPoint(1236, 732);
        QTest::newRow("off both") << QPoint(1500, 1100) << panel << QPoint(1236, 732);
        // Negative coordinates are raised to the screen's left and top edges.
        QTest::newRow("off the left and top") << QPoint(-40, -62) << panel << QPoint(0, 0);
        // The frame is bigger than the screen, so it cannot fit whole. The top-left goes to (0, 0)
        // rather than to a negative point.
        QTest::newRow("larger than the screen keeps its top-left on it")
                << QPoint(300, 200) << QSize(1700, 1300) << QPoint(0, 0);
    }

    void keepOnMainScreen()
    {
        QFETCH(QPoint, place);
        QFETCH(QSize, frame);
        QFETCH(QPoint, kept);
        QWidget main;
        main.resize(816, 630);
        main.move(480, 360);
        main.show();
        FormLayout::setMainWindow(&main);
        // Checks the screen assumption that every expected point above rests on.
        QCOMPARE(main.screen()->availableGeometry(), QRect(0, 0, 1600, 1200));
        QCOMPARE(FormLayout::keepOnMainScreen(place, frame), kept);
        // main is a local and is destroyed on return, so it is unset first.
        FormLayout::setMainWindow(nullptr);
    }
};

VX_TEST_MAIN(TestFormLayout)
#include "tst_formlayout.moc"
