#include "gui/app/App.h"
#include "gui/app/MenuBar1.h"
#include "gui/Startup.h"
#include "gui/app/WindowExtensions.h"
#include "gui/mainwindow/frame/Window1.h"
#include "gui/panels/TranslucentPanel.h"
#include "gui/panels/Window1h.h"
#include "support/MainWindowDriver.h"
#include "support/TestWindows.h"

#include <QAction>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSlider>

namespace {

// A panel of the rounded kind as the statistics and information panels use the frame: it
// records what the frame showed it while it opened.
class SamplePanel : public TranslucentPanel
{
public:
    static SamplePanel *instance(int startLevel)
    {
        return openedInstance(s_panel, [startLevel] { return new SamplePanel(startLevel); });
    }
    static bool exists() { return isOpen(s_panel); }

    mutable int levelWhenPlaced = -1;
    int levelWhenFilled = -1;
    float opacityWhenFilled = -1.0f;
    bool visibleWhenFilled = true;
    int fills = 0;

protected:
    QPoint placement() const override
    {
        levelWhenPlaced = Slider1->value();
        return overMainWindow(width(), 62);
    }

    void fillContent() override
    {
        levelWhenFilled = Slider1->value();
        opacityWhenFilled = WindowExtensions::opacity(this);
        visibleWhenFilled = isVisible();
        ++fills;
    }

private:
    explicit SamplePanel(int startLevel)
        : TranslucentPanel(
                  {QStringLiteral("SamplePanel"), QSize(360, 440), Kind::Rounded, startLevel, true})
    {}

    static QPointer<SamplePanel> s_panel;
};

QPointer<SamplePanel> SamplePanel::s_panel;

bool bringToFront(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

void closeAll()
{
    if (SamplePanel::exists()) {
        QPointer<SamplePanel> panel = SamplePanel::instance(80);
        panel->close();
        QTRY_VERIFY(panel.isNull());
    }
    if (Window1h::exists()) {
        QPointer<Window1h> notice = Window1h::instance();
        notice->close();
        QTRY_VERIFY(notice.isNull());
    }
}

} // namespace

class TestPanelFrame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        TestEnv::removeDataFolder();
        QVERIFY(Startup::start());
        QVERIFY(QTest::qWaitForWindowExposed(Window1::instance()));
    }

    void cleanupTestCase() { Startup::shutDown(); }

    void cleanup() { closeAll(); }

    void opacityOfLevel_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<float>("opacity");
        QTest::newRow("0") << 0 << 0.1f;
        QTest::newRow("1") << 1 << 0.1f;
        QTest::newRow("5") << 5 << 0.1f;
        QTest::newRow("10") << 10 << 0.1f;
        QTest::newRow("11") << 11 << 0.11f;
        QTest::newRow("50") << 50 << 0.5f;
        QTest::newRow("80") << 80 << 0.8f;
        QTest::newRow("85") << 85 << 0.85f;
        QTest::newRow("99") << 99 << 0.99f;
        QTest::newRow("100") << 100 << 1.0f;
    }

    // The level divided by the maximum in single precision, never below 0.1; the same
    // whether computed alone or applied to a panel through its hidden slider.
    void opacityOfLevel()
    {
        QFETCH(int, level);
        QFETCH(float, opacity);
        QCOMPARE(TranslucentPanel::opacityOfLevel(level, 100), opacity);

        SamplePanel *panel = SamplePanel::instance(80);
        panel->Slider1->setValue(level);
        QCOMPARE(WindowExtensions::opacity(panel), opacity);
        QVERIFY(WindowExtensions::opacity(panel) >= TranslucentPanel::kOpacityFloor);
    }

    void hiddenSlider()
    {
        SamplePanel *panel = SamplePanel::instance(80);
        QSlider *slider = panel->findChild<QSlider *>(QStringLiteral("Slider1"));
        QCOMPARE(slider, panel->Slider1);
        QVERIFY(!slider->isVisible());
        QCOMPARE(slider->minimum(), 0);
        QCOMPARE(slider->maximum(), 100);
        QCOMPARE(slider->singleStep(), 1);
        QCOMPARE(slider->pageStep(), 20);
        QVERIFY(!slider->hasTracking());
        QCOMPARE(slider->tickPosition(), QSlider::NoTicks);
        QCOMPARE(slider->size(), QSize(155, 16));

        QPushButton *update = panel->findChild<QPushButton *>(QStringLiteral("UpdateButton1"));
        QCOMPARE(update, panel->UpdateButton1);
        QVERIFY(!update->isVisible());
        QCOMPARE(update->text(), QStringLiteral("Update"));
        QCOMPARE(update->size(), QSize(66, 20));

        // Neither lies in the visible area.
        const QRect visible = panel->content()->rect();
        QVERIFY(!visible.intersects(slider->geometry()));
        QVERIFY(!visible.intersects(update->geometry()));
    }

    void startLevel_data()
    {
        QTest::addColumn<int>("startLevel");
        QTest::addColumn<float>("opacity");
        QTest::newRow("statistics and information") << 80 << 0.8f;
        QTest::newRow("full report") << 85 << 0.85f;
    }

    // The opening places the panel at level 100, pushes the start level, and only then
    // fills the content, before the panel shows.
    void startLevel()
    {
        QFETCH(int, startLevel);
        QFETCH(float, opacity);
        SamplePanel *panel = SamplePanel::instance(startLevel);
        QCOMPARE(panel->levelWhenPlaced, 100);
        QCOMPARE(panel->levelWhenFilled, startLevel);
        QCOMPARE(panel->opacityWhenFilled, opacity);
        QVERIFY(!panel->visibleWhenFilled);
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->Slider1->value(), startLevel);
        QCOMPARE(WindowExtensions::opacity(panel), opacity);
        // The window system keeps the opacity in steps of 1/255.
        QVERIFY(qAbs(panel->windowOpacity() - double(opacity)) <= 1.0 / 255.0);

        // The button is the one way to the start level, also when pushed again.
        panel->Slider1->setValue(30);
        panel->UpdateButton1->click();
        QCOMPARE(WindowExtensions::opacity(panel), opacity);
    }

    // The notice has no start level: it stays at 100 until its timer fires.
    void noticeHasNoStartLevel()
    {
        Window1h *notice = Window1h::instance();
        QVERIFY(!notice->UpdateButton1);
        QVERIFY(!notice->findChild<QPushButton *>(QStringLiteral("UpdateButton1")));
        QCOMPARE(notice->Slider1->value(), 100);
        QCOMPARE(WindowExtensions::opacity(notice), 1.0f);
    }

    void windowStyle_data()
    {
        QTest::addColumn<bool>("notice");
        QTest::addColumn<QSize>("size");
        QTest::newRow("rounded panel") << false << QSize(360, 440);
        QTest::newRow("trash notice") << true << QSize(260, 60);
    }

    void windowStyle()
    {
        QFETCH(bool, notice);
        QFETCH(QSize, size);
        TranslucentPanel *panel = notice ? static_cast<TranslucentPanel *>(Window1h::instance())
                                         : SamplePanel::instance(80);
        QCOMPARE(panel->windowTitle(), QStringLiteral("VidoriumX"));
        QCOMPARE(panel->windowTitle(), App::instance()->AppTitle);

        QWidget *content = panel->content();
        QCOMPARE(panel->centralWidget(), content);
        QCOMPARE(content->size(), size);
        QCOMPARE(content->minimumSize(), size);
        QCOMPARE(content->maximumSize(), QSize(1920, 1200));
        QVERIFY(content->autoFillBackground());
        QCOMPARE(content->palette().color(QPalette::Window), QColor(0x00, 0x00, 0x00));
        const QImage shot = content->grab().toImage();
        QCOMPARE(shot.pixelColor(shot.width() - 2, shot.height() - 2), QColor(0, 0, 0));

        QVERIFY(panel->menuBar());
        QCOMPARE(panel->menuBar()->objectName(), QStringLiteral("MenuBar1"));
        QVERIFY(panel->menuBar()->isVisible());

        const Qt::WindowFlags flags = panel->windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QCOMPARE(bool(flags & Qt::WindowMinimizeButtonHint), !notice);
        QCOMPARE(bool(flags & Qt::WindowMaximizeButtonHint), !notice);
        QCOMPARE(bool(flags & Qt::WindowStaysOnTopHint), notice);
        QVERIFY(panel->testAttribute(Qt::WA_DeleteOnClose));
        // Closing a panel never ends the application.
        QVERIFY(!panel->testAttribute(Qt::WA_QuitOnClose));

        // Resizable beyond its form's size, not below it.
        panel->resize(panel->size() + QSize(40, 30));
        QTRY_COMPARE(content->size(), size + QSize(40, 30));
    }

    void menuState_data()
    {
        QTest::addColumn<bool>("notice");
        QTest::newRow("rounded panel") << false;
        QTest::newRow("trash notice") << true;
    }

    // While a panel is in front its own bar has the profile menu hidden and Quit, Album >
    // Edit and Preferences disabled; File > Close follows whether the panel binds it.
    void menuState()
    {
        QFETCH(bool, notice);
        TranslucentPanel *panel = notice ? static_cast<TranslucentPanel *>(Window1h::instance())
                                         : SamplePanel::instance(80);
        QVERIFY(bringToFront(panel));

        QVERIFY(!MenuBar1::item(panel, QStringLiteral("MovieMenu2"))->isVisible());
        for (const char *name : {"FileQuit", "AlbumEdit", "HelpPrefs"})
            QVERIFY2(!MenuBar1::item(panel, QLatin1String(name))->isEnabled(), name);
        QCOMPARE(MenuBar1::isBound(panel, QStringLiteral("FileClose")), !notice);
        QCOMPARE(MenuBar1::item(panel, QStringLiteral("FileClose"))->isEnabled(), !notice);
        // Menus the panel leaves alone stay where they are.
        QVERIFY(MenuBar1::item(panel, QStringLiteral("MovieMenu"))->isVisible());
        QVERIFY(MenuBar1::item(panel, QStringLiteral("FileMenu"))->isVisible());

        // The main window's own bar is untouched by the panel's rule.
        const MainWindowDriver main;
        QVERIFY(bringToFront(main));
        QVERIFY(MenuBar1::item(main, QStringLiteral("FileQuit"))->isEnabled());
        QVERIFY(MenuBar1::item(main, QStringLiteral("HelpPrefs"))->isEnabled());
    }

    void fileClose()
    {
        QPointer<SamplePanel> panel = SamplePanel::instance(80);
        QVERIFY(bringToFront(panel));
        QAction *close = MenuBar1::item(panel, QStringLiteral("FileClose"));
        QCOMPARE(close->shortcut(), QKeySequence(QStringLiteral("Ctrl+W")));
        // The handler closes the panel and reports the command as not handled.
        QCOMPARE(panel->_FileClose_Action(), false);
        QTRY_VERIFY(panel.isNull());
        QVERIFY(!SamplePanel::exists());

        // A closed panel is never reused: the next use builds and opens a new one, at
        // level 100 while it is placed and then at its start level.
        SamplePanel *next = SamplePanel::instance(80);
        QCOMPARE(next->fills, 1);
        QCOMPARE(next->levelWhenPlaced, 100);
        QCOMPARE(next->Slider1->value(), 80);
    }

    void fileCloseByMenuAndKey_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("menu item") << false;
        QTest::newRow("Ctrl+W") << true;
    }

    void fileCloseByMenuAndKey()
    {
        QFETCH(bool, byKey);
        QPointer<SamplePanel> panel = SamplePanel::instance(80);
        QVERIFY(bringToFront(panel));
        if (byKey)
            QTest::keyClick(panel, Qt::Key_W, Qt::ControlModifier);
        else
            MenuBar1::item(panel, QStringLiteral("FileClose"))->trigger();
        QTRY_VERIFY(panel.isNull());
        QVERIFY(Window1::instance()->isVisible());
    }

    // The notice does not bind File > Close: neither the item nor its key closes it.
    void fileCloseLeavesTheNotice()
    {
        QPointer<Window1h> notice = Window1h::instance();
        QVERIFY(bringToFront(notice));
        MenuBar1::item(notice, QStringLiteral("FileClose"))->trigger();
        QTest::keyClick(notice, Qt::Key_W, Qt::ControlModifier);
        QCoreApplication::processEvents();
        QVERIFY(!notice.isNull());
        QVERIFY(Window1h::exists());
        QVERIFY(notice->isVisible());
    }

    // An open panel is only brought forward by a later request: its opening does not run
    // again and it is not placed again.
    void openOnce()
    {
        SamplePanel *panel = SamplePanel::instance(80);
        const QPoint at = panel->pos();
        panel->Slider1->setValue(40);
        Window1::instance()->move(Window1::instance()->pos() + QPoint(30, 20));
        QCOMPARE(SamplePanel::instance(80), panel);
        panel->bringForward();
        QCOMPARE(panel->fills, 1);
        QCOMPARE(panel->pos(), at);
        QCOMPARE(panel->Slider1->value(), 40);
    }
};

VX_TEST_MAIN(TestPanelFrame)
#include "tst_panelframe.moc"
