#include "gui/app/App.h"
#include "gui/app/MenuBar1.h"
#include "gui/Startup.h"
#include "gui/import/DropCanvas.h"
#include "gui/mainwindow/frame/Window1.h"
#include "gui/platform/Desktop.h"
#include "gui/platform/Dialogs.h"
#include "gui/platform/FormLayout.h"
#include "gui/preferences/WindowP.h"
#include "support/MainWindowDriver.h"
#include "support/TestWindows.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

#include <csignal>
#include <sys/resource.h>

namespace {

QString settingsPath()
{
    // The settings file has a fixed name inside the test data folder, the same folder that
    // removeDataFolder clears.
    return TestEnv::dataFolder() + QStringLiteral("/Preferences.txt");
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A QFile that failed to open reads as an empty array, so a missing file compares unequal to
    // any expected content instead of stopping the test.
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

void writeRaw(const QString &path, const QByteArray &bytes)
{
    // The folder is made first, so the write does not depend on whether the first run left it in
    // place; Truncate drops any longer old content.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
}

// A first run, then a start-up with these settings bytes (a null array: no settings file).
void startWithSettings(const QByteArray &bytes)
{
    TestEnv::removeDataFolder();
    QVERIFY(Startup::start());
    Startup::shutDown();
    // QByteArray() is null and removes the file, while QByteArray("") is empty but not null and
    // writes a zero-byte file; the two lead to different start-ups, as missingSettingsFile and the
    // empty-file row show.
    if (bytes.isNull())
        QFile::remove(settingsPath());
    else
        writeRaw(settingsPath(), bytes);
    // Cleared between the two starts, so the test sees only messages raised while the new bytes
    // were read.
    Dialogs::clearHistory();
    QVERIFY(Startup::start());
}

} // namespace

class TestPreferences : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        Dialogs::clearHistory();
        Desktop::clearRequests();
    }

    // Every test starts the application itself, so each one is shut down here, including tests
    // that already restarted it once.
    void cleanup() { Startup::shutDown(); }

    void reader_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QPoint>("mainAt");
        QTest::addColumn<QPoint>("prefsAt");
        QTest::addColumn<QStringList>(
                "fields"); // ExField1, ExField2, ExField3, EditFieldA, EditFieldD
        QTest::addColumn<QString>(
                "boxes"); // CheckBox1 to CheckBox4, then main "Auto shot" and "Auto info"

        // An empty file falls back to the default place 480,360, which both windows take and the
        // first two fields show; the third field stays empty and every switch is off.
        QTest::newRow("empty file") << QByteArray("") << QPoint(480, 360) << QPoint(480, 360)
                                    << QStringList{"480", "360", "", "0", "0"} << "000000";
        QTest::newRow("seven lines")
                << QByteArray("100\n200\n5\n1\n0\n1\n0\n") << QPoint(100, 200) << QPoint(220, 144)
                << QStringList{"100", "200", "5", "1", "0"} << "101001";
        // An empty x puts the main window at 0 across but leaves ExField1 empty.
        QTest::newRow("empty first line")
                << QByteArray("\n300\n0\n0\n1\n0\n1\n") << QPoint(0, 300) << QPoint(120, 244)
                << QStringList{"", "300", "0", "0", "1"} << "010110";
        // With an eighth line only the values from that line onward are used: x is 50, y and the
        // third field are empty, and every switch is off.
        QTest::newRow("eight lines")
                << QByteArray("100\n200\n5\n1\n1\n1\n1\n50\n") << QPoint(50, 0) << QPoint(170, -56)
                << QStringList{"50", "", "", "0", "0"} << "000000";
        // A blank eighth line leaves nothing to use, so this file reads just as the empty file
        // does.
        QTest::newRow("seven lines and an empty one")
                << QByteArray("100\n200\n5\n1\n1\n1\n1\n\n") << QPoint(480, 360) << QPoint(480, 360)
                << QStringList{"480", "360", "", "0", "0"} << "000000";
        // Blanks and tabs around a value are ignored, and 1.0 counts as 1, which gives 110110.
        QTest::newRow("flag with blanks")
                << QByteArray("10\n20\n0\n  1 \n\t1\n0\n1.0\n") << QPoint(10, 20)
                << QPoint(130, -36) << QStringList{"10", "20", "0", "1", "1"} << "110110";
        // Words read as nothing: left puts x at 0 with an empty field, soon empties the third
        // field, and yes, 2 and on each leave their switch off.
        QTest::newRow("words") << QByteArray("left\n200\nsoon\nyes\n2\n0\non\n") << QPoint(0, 200)
                               << QPoint(120, 144) << QStringList{"", "200", "", "0", "0"}
                               << "000000";
        // Lone carriage returns split lines just as line feeds do.
        QTest::newRow("lone CR line ends")
                << QByteArray("100\r200\r5\r1\r0\r1\r0\r") << QPoint(100, 200) << QPoint(220, 144)
                << QStringList{"100", "200", "5", "1", "0"} << "101001";
        QTest::newRow("a place beyond every screen")
                << QByteArray("1e308\n200\n0\n0\n0\n0\n0\n") << QPoint(480, 360) << QPoint(480, 360)
                << QStringList{"480", "360", "0", "0", "0"} << "000000";
        QTest::newRow("a place left of every screen")
                << QByteArray("-5000\n-5000\n0\n0\n0\n0\n0\n") << QPoint(480, 360)
                << QPoint(480, 360) << QStringList{"480", "360", "0", "0", "0"} << "000000";
        // CR LF line ends work too; the fields keep the fractions as text, while the window is
        // placed at the whole part toward zero, so -20.5 becomes -20.
        QTest::newRow("fractions and CR line ends")
                << QByteArray("100.7\r\n-20.5\r\n3\r\n0\r\n0\r\n0\r\n0\r\n") << QPoint(100, -20)
                << QPoint(220, -76) << QStringList{"100.7", "-20.5", "3", "0", "0"} << "000000";
    }

    void reader()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QPoint, mainAt);
        QFETCH(QPoint, prefsAt);
        QFETCH(QStringList, fields);
        QFETCH(QString, boxes);

        startWithSettings(settings);
        const MainWindowDriver main;
        // When a settings file is read at start-up, the preferences window already exists, hidden,
        // before instance() is first called.
        QVERIFY(WindowP::exists());
        WindowP *prefs = WindowP::instance();
        QCOMPARE(main->pos(), mainAt);
        QCOMPARE(prefs->pos(), prefsAt);
        QVERIFY(!prefs->isVisible());
        const QStringList shown{prefs->ExField1->text(),
                                prefs->ExField2->text(),
                                prefs->ExField3->text(),
                                prefs->EditFieldA->text(),
                                prefs->EditFieldD->text()};
        QCOMPARE(shown, fields);
        // One digit per box, each bool turned into 0 or 1, in the order given by the boxes column.
        const QString checked = QString::number(prefs->CheckBox1->isChecked()) +
                                QString::number(prefs->CheckBox2->isChecked()) +
                                QString::number(prefs->CheckBox3->isChecked()) +
                                QString::number(prefs->CheckBox4->isChecked()) +
                                QString::number(main.CheckBox1()->isChecked()) +
                                QString::number(main.CheckBox2()->isChecked());
        QCOMPARE(checked, boxes);
        // No row, however malformed, may raise a message.
        QVERIFY(Dialogs::messages().isEmpty());
    }

    void missingSettingsFile()
    {
        startWithSettings(QByteArray());
        // Without a settings file, start-up makes no preferences window; the first call to
        // instance() makes it.
        QVERIFY(!WindowP::exists());

        // The first touch creates the window hidden, from its form, placed on the main
        // window's frame as recorded at its opening.
        App *app = App::instance();
        WindowP *prefs = WindowP::instance();
        QVERIFY(!prefs->isVisible());
        QCOMPARE(prefs->TabPanel1->count(), 3);
        QCOMPARE(prefs->TabPanel1->tabText(0), QStringLiteral("Settings"));
        QCOMPARE(prefs->TabPanel1->tabText(1), QStringLiteral("URLs"));
        QCOMPARE(prefs->TabPanel1->tabText(2), QStringLiteral("System files"));
        QCOMPARE(prefs->TabPanel1->currentIndex(), 0);
        QCOMPARE(prefs->ExField1->text(), QString());
        QCOMPARE(prefs->ExField2->text(), QString());
        QCOMPARE(prefs->ExField3->text(), QStringLiteral("0"));
        for (QCheckBox *box :
             {prefs->CheckBox1, prefs->CheckBox2, prefs->CheckBox3, prefs->CheckBox4})
            QVERIFY(!box->isChecked());
        for (QLineEdit *mirror :
             {prefs->EditFieldA, prefs->EditFieldB, prefs->EditFieldC, prefs->EditFieldD}) {
            QVERIFY(mirror->text().isEmpty());
            QVERIFY(mirror->isHidden());
        }
        for (int k = 1; k <= 5; ++k)
            QVERIFY(prefs->labelField(k)->text().isEmpty());
        for (int k = 3; k <= 5; ++k)
            QCOMPARE(prefs->urlField(k)->text(), QStringLiteral("http://"));
        QCOMPARE(prefs->AddressField->text(), TestEnv::dataFolder());
        QCOMPARE(prefs->y(), app->AppTop - 56);
        // (AppWidth - 600) / 2 is C++ integer division, so a width of 601 and a width of 599 both
        // add 0.
        QCOMPARE(prefs->x(), app->AppLeft + (app->AppWidth - 600) / 2);
        QCOMPARE(FormLayout::contentOf(prefs)->size(), QSize(600, 430));
    }

    void closeWritesTheFile()
    {
        startWithSettings(QByteArray(""));
        WindowP *prefs = WindowP::instance();
        // Empty number fields are written as their defaults, 480, 360 and 0, and the window shows
        // those values again after Close.
        prefs->ExField1->clear();
        prefs->ExField2->clear();
        prefs->ExField3->clear();
        // The main window is hidden first, to show that Close brings it back.
        Window1::instance()->hide();
        prefs->show();
        QTest::mouseClick(prefs->CloseButton1, Qt::LeftButton);

        QCOMPARE(readFile(settingsPath()), QByteArray("480\n360\n0\n0\n0\n0\n0\n"));
        QCOMPARE(prefs->ExField1->text(), QStringLiteral("480"));
        QCOMPARE(prefs->ExField2->text(), QStringLiteral("360"));
        QCOMPARE(prefs->ExField3->text(), QStringLiteral("0"));
        QVERIFY(!prefs->isVisible());
        QVERIFY(Window1::instance()->isVisible());

        // A second close without changes writes the same file.
        prefs->CheckBox4->setChecked(true);
        // Called directly, as a click would call it; two closes in a row write the same file byte
        // for byte.
        prefs->CloseButton1_Action();
        const QByteArray once = readFile(settingsPath());
        QCOMPARE(once, QByteArray("480\n360\n0\n0\n0\n0\n1\n"));
        prefs->CloseButton1_Action();
        QCOMPARE(readFile(settingsPath()), once);
    }

    // Each switch has its own line: "Auto shot" is line 5 and "Auto info" line 6, and a
    // restart turns on exactly the switch that was ticked.
    void switchLinesSurviveARestart()
    {
        startWithSettings(QByteArray(""));
        WindowP *prefs = WindowP::instance();
        Window1::instance()->hide();
        prefs->show();
        QTest::mouseClick(prefs->CheckBox2, Qt::LeftButton, {}, QPoint(5, 10));
        QVERIFY(prefs->CheckBox2->isChecked());
        QTest::mouseClick(prefs->CloseButton1, Qt::LeftButton);

        // value(4) is the fifth line, Auto shot; value() returns an empty array instead of failing
        // if the file is shorter.
        const QList<QByteArray> lines = readFile(settingsPath()).split('\n');
        QCOMPARE(lines.value(4), QByteArray("1"));
        QCOMPARE(lines.value(5), QByteArray("0"));
        Startup::shutDown();

        // A real restart, not startWithSettings, so start-up reads the file just written; the main
        // window then shows DropCanvas1, the canvas that Auto shot brings forward.
        QVERIFY(Startup::start());
        prefs = WindowP::instance();
        const MainWindowDriver main;
        QVERIFY(prefs->CheckBox2->isChecked());
        QVERIFY(!prefs->CheckBox3->isChecked());
        QVERIFY(!prefs->CheckBox1->isChecked());
        QVERIFY(!prefs->CheckBox4->isChecked());
        QVERIFY(main.CheckBox1()->isChecked());
        QVERIFY(!main.CheckBox2()->isChecked());
        QVERIFY(main.DropCanvas1()->isVisible());
    }

    void failedWriteKeepsTheOldFile()
    {
        startWithSettings(QByteArray("100\n200\n5\n1\n0\n1\n0\n"));
        WindowP *prefs = WindowP::instance();
        prefs->ExField1->setText(QStringLiteral("123456789"));

        // A disk that takes no more bytes: the write fails part-way.
        struct rlimit old;
        getrlimit(RLIMIT_FSIZE, &old);
        struct rlimit tiny = old;
        // A four-byte limit lets the write begin but not finish the 24 bytes of the new file.
        tiny.rlim_cur = 4;
        // Writing past the limit raises SIGXFSZ, which would end the process; with the signal
        // ignored, the write just fails and returns an error.
        std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &tiny);
        prefs->CloseButton1_Action();
        // The old limit is put back at once, so the file read below and the later tests are not
        // limited.
        setrlimit(RLIMIT_FSIZE, &old);

        // The earlier file must still be whole, byte for byte, and exactly one message must have
        // been shown.
        QCOMPARE(readFile(settingsPath()), QByteArray("100\n200\n5\n1\n0\n1\n0\n"));
        QCOMPARE(Dialogs::messages(),
                 QStringList{QStringLiteral("An error has occured. Error - 0001")});
    }

    void favouritesSurviveARestart()
    {
        startWithSettings(QByteArray(""));
        WindowP *prefs = WindowP::instance();
        prefs->labelField(1)->setText(QStringLiteral("Trailers"));
        prefs->urlField(1)->setText(QStringLiteral("http://trailers.example.org/"));
        // Label 2 has no URL and label 5 skips 3 and 4, so gaps between favourites must survive
        // the restart too.
        prefs->labelField(2)->setText(QStringLiteral("Rock & Roll"));
        prefs->labelField(5)->setText(QStringLiteral("Reviews"));
        prefs->urlField(5)->setText(QStringLiteral("https://reviews.example.org/"));
        prefs->CloseButton1_Action();
        Startup::shutDown();

        QVERIFY(Startup::start());
        App *app = App::instance();
        QCOMPARE(app->MyLabel1, QStringLiteral("Trailers"));
        QCOMPARE(app->MyURL1, QStringLiteral("http://trailers.example.org/"));
        QCOMPARE(app->MyLabel5, QStringLiteral("Reviews"));
        // The reader empties the fields it has no favourite for.
        QCOMPARE(app->MyURL3, QString());
        prefs = WindowP::instance();
        QCOMPARE(prefs->labelField(1)->text(), QStringLiteral("Trailers"));
        QCOMPARE(prefs->urlField(5)->text(), QStringLiteral("https://reviews.example.org/"));
        // The menu items are named OpenURLOpen followed by the favourite's number, and item 1
        // shows its label.
        QCOMPARE(MenuBar1::item(Window1::instance(), QStringLiteral("OpenURLOpen1"))->text(),
                 QStringLiteral("Trailers"));
        // An ampersand in a label is shown, not taken as a mnemonic.
        QCOMPARE(MenuBar1::item(Window1::instance(), QStringLiteral("OpenURLOpen2"))->text(),
                 QStringLiteral("Rock && Roll"));
    }

    void autoShotMirrorsAtOnce()
    {
        startWithSettings(QByteArray("100\n200\n5\n0\n0\n0\n0\n"));
        WindowP *prefs = WindowP::instance();
        const MainWindowDriver main;
        // Before the switch, DropCanvas0 sits at 116,18 in the main window.
        QCOMPARE(FormLayout::windowRect(main.DropCanvas0()).topLeft(), QPoint(116, 18));

        prefs->show();
        // Ticking Auto shot changes the main window at once: DropCanvas1 takes the place at
        // 116,18, enabled and shown, and DropCanvas0 moves to -116,18, hidden and disabled.
        QTest::mouseClick(prefs->CheckBox2, Qt::LeftButton, {}, QPoint(5, 10));
        QVERIFY(prefs->CheckBox2->isChecked());
        QVERIFY(main.CheckBox1()->isChecked());
        QCOMPARE(FormLayout::windowRect(main.DropCanvas1()).topLeft(), QPoint(116, 18));
        QVERIFY(main.DropCanvas1()->isEnabled());
        QVERIFY(!main.DropCanvas1()->isHidden());
        QCOMPARE(FormLayout::windowRect(main.DropCanvas0()).topLeft(), QPoint(-116, 18));
        QVERIFY(main.DropCanvas0()->isHidden());
        QVERIFY(!main.DropCanvas0()->isEnabled());
        // "Auto info" and "Send Preview": the first mirrors at once, the second waits for Close.
        prefs->CheckBox3->setChecked(true);
        QVERIFY(main.CheckBox2()->isChecked());
        // Send Preview is copied into EditFieldD only on Close, and nothing is written before
        // then, so the file still holds the start-up bytes.
        prefs->CheckBox4->setChecked(true);
        QCOMPARE(prefs->EditFieldD->text(), QStringLiteral("0"));
        QCOMPARE(readFile(settingsPath()), QByteArray("100\n200\n5\n0\n0\n0\n0\n"));

        prefs->CloseButton1_Action();
        QCOMPARE(readFile(settingsPath()), QByteArray("100\n200\n5\n0\n1\n1\n1\n"));
    }

    void numberFields()
    {
        startWithSettings(QByteArray(""));
        WindowP *prefs = WindowP::instance();
        prefs->show();
        prefs->ExField1->clear();
        prefs->ExField1->setFocus();
        QTest::keyClicks(prefs->ExField1, QStringLiteral("4"));
        QCOMPARE(prefs->ExField1->text(), QStringLiteral("4"));
        // A letter after 4 can begin no number, so the whole text is wiped, not just the letter.
        QTest::keyClicks(prefs->ExField1, QStringLiteral("a"));
        QCOMPARE(prefs->ExField1->text(), QString());
        QTest::keyClicks(prefs->ExField1, QStringLiteral("480"));
        QCOMPARE(prefs->ExField1->text(), QStringLiteral("480"));
        // ExField3 keeps a fraction; setText goes through the same check as typing, so 12px in
        // ExField2 is wiped.
        prefs->ExField3->setText(QStringLiteral("2.5"));
        QCOMPARE(prefs->ExField3->text(), QStringLiteral("2.5"));
        prefs->ExField2->setText(QStringLiteral("12px"));
        QCOMPARE(prefs->ExField2->text(), QString());

        // "Default" fills in the default place and moves no window.
        const QPoint mainAt = Window1::instance()->pos();
        prefs->ExField1->setText(QStringLiteral("7"));
        // Default puts 480 and 360 back into the fields only; the main window stays where it was.
        QTest::mouseClick(prefs->PushButton1, Qt::LeftButton);
        QCOMPARE(prefs->ExField1->text(), QStringLiteral("480"));
        QCOMPARE(prefs->ExField2->text(), QStringLiteral("360"));
        QCOMPARE(Window1::instance()->pos(), mainAt);
    }

    // The introduction on the URLs tab keeps its line ends: the sentence, a blank line, and the
    // example on a line of its own, all within the label.
    // While a number is typed its beginning stays ("-" on the way to "-5", a window on a
    // screen left of the main one); a text that can begin no number is wiped whole at once,
    // and when the editing ends (Return, or the field losing focus) the whole text must be a
    // number.
    void typingANumber_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("whileTyping");
        QTest::addColumn<QString>("atTheEnd");
        QTest::newRow("negative") << "-5" << QStringList{"-", "-5"} << "-5";
        QTest::newRow("plus sign") << "+7" << QStringList{"+", "+7"} << "+7";
        QTest::newRow("point first") << ".5" << QStringList{".", ".5"} << ".5";
        QTest::newRow("sign and point") << "-.5" << QStringList{"-", "-.", "-.5"} << "-.5";
        QTest::newRow("exponent") << "1e-3" << QStringList{"1", "1e", "1e-", "1e-3"} << "1e-3";
        QTest::newRow("a lone sign") << "-" << QStringList{"-"} << "";
        QTest::newRow("an exponent without digits") << "2e" << QStringList{"2", "2e"} << "";
        QTest::newRow("two signs") << "--" << QStringList{"-", ""} << "";
        QTest::newRow("a letter") << "4a" << QStringList{"4", ""} << "";
        QTest::newRow("an exponent alone") << "e" << QStringList{""} << "";
    }

    void typingANumber()
    {
        QFETCH(QString, keys);
        QFETCH(QStringList, whileTyping);
        QFETCH(QString, atTheEnd);

        startWithSettings(QByteArray(""));
        WindowP *prefs = WindowP::instance();
        Window1::instance()->hide();
        prefs->show();
        prefs->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(prefs));
        // ExField1 and ExField3 get the same check; each is cleared and typed one key at a time,
        // so every text in between is recorded.
        for (QLineEdit *field : {prefs->ExField1, prefs->ExField3}) {
            field->clear();
            field->setFocus();
            QStringList seen;
            // For --, the first key leaves -, but the second makes a text that no number can begin
            // with, so the last recorded text is empty.
            for (const QChar key : keys) {
                QTest::keyClicks(field, QString(key));
                seen << field->text();
            }
            QCOMPARE(seen, whileTyping);
            // Return ends the editing: -5 stays, while a lone sign or 2e, which are only
            // beginnings of a number, is emptied.
            QTest::keyClick(field, Qt::Key_Return);
            QCOMPARE(field->text(), atTheEnd);
        }

        // Leaving the field judges it the same way.
        prefs->ExField2->clear();
        prefs->ExField2->setFocus();
        QTest::keyClicks(prefs->ExField2, keys);
        // Moving focus to ExField1 ends the editing of ExField2; QTRY_COMPARE lets the focus
        // change be handled by events first.
        prefs->ExField1->setFocus();
        QTRY_COMPARE(prefs->ExField2->text(), atTheEnd);
    }

    // "Close" takes no focus: a beginning still in a field is judged before it is written,
    // and an empty field gets its default.
    void closeJudgesTheWholeText()
    {
        startWithSettings(QByteArray(""));
        WindowP *prefs = WindowP::instance();
        Window1::instance()->hide();
        prefs->show();
        // setText keeps - because it can still begin a number.
        prefs->ExField1->setText(QStringLiteral("-"));
        prefs->ExField2->setText(QStringLiteral("-40"));
        prefs->ExField3->setText(QStringLiteral("3e"));
        QCOMPARE(prefs->ExField1->text(), QStringLiteral("-"));
        // On Close, - falls back to 480, -40 is a whole number and is kept, and 3e falls back to
        // 0, as the written file shows.
        QTest::mouseClick(prefs->CloseButton1, Qt::LeftButton);
        QCOMPARE(readFile(settingsPath()), QByteArray("480\n-40\n0\n0\n0\n0\n0\n"));
    }

    void urlsTabIntroduction()
    {
        startWithSettings(QByteArray(""));
        WindowP *prefs = WindowP::instance();
        prefs->show();
        prefs->TabPanel1->setCurrentIndex(1);
        QLabel *text = prefs->StaticText7;
        QVERIFY(text->isVisible());
        // The example must fit on one line of the 450-wide label even with word wrap on, and the
        // wrapped text must fit within the label's 60 rows.
        const QString example =
                QStringLiteral("Example: Apple Movie Trailers        http://trailers.apple.com/");
        QCOMPARE(text->text().split(QLatin1Char('\n')),
                 (QStringList{QStringLiteral("Label and then enter URLs to access your favorite "
                                             "websites to download movies and movie "
                                             "screenshots."),
                              QString(),
                              example}));
        QCOMPARE(text->size(), QSize(450, 60));
        QVERIFY(text->wordWrap());
        QVERIFY(text->fontMetrics().horizontalAdvance(example) <= text->width());
        QVERIFY(text->heightForWidth(text->width()) <= text->height());
    }

    // While the window is shown the main window is hidden: minimised, it would leave no
    // window at all. A minimise or zoom that a window manager makes anyway is undone.
    void minimiseAndZoomAreUndone()
    {
        startWithSettings(QByteArray(""));
        WindowP *prefs = WindowP::instance();
        QVERIFY(!(prefs->windowFlags() & Qt::WindowMinMaxButtonsHint));
        QVERIFY(!(prefs->windowFlags() & Qt::WindowCloseButtonHint));
        Window1::instance()->hide();
        prefs->show();
        QVERIFY(QTest::qWaitForWindowExposed(prefs));
        prefs->showMinimized();
        QTRY_COMPARE(prefs->windowState(), Qt::WindowNoState);
        QVERIFY(prefs->isVisible());
        prefs->showMaximized();
        QTRY_COMPARE(prefs->windowState(), Qt::WindowNoState);
        // Once the zoom is undone the window is back at its minimum size, so no larger frame is
        // left behind.
        QCOMPARE(prefs->size(), prefs->minimumSize());
    }

    void openShowsTheDataFolderOnly()
    {
        startWithSettings(QByteArray(""));
        WindowP *prefs = WindowP::instance();
        // Open asks the desktop to launch the data folder; once dFdr names a folder that is gone,
        // it asks for nothing.
        prefs->OpenButton_Action();
        QCOMPARE(Desktop::requests().size(), 1);
        QCOMPARE(Desktop::requests().at(0).kind, Desktop::Kind::Launch);
        QCOMPARE(Desktop::requests().at(0).target, TestEnv::dataFolder());

        Desktop::clearRequests();
        App::instance()->dFdr = TestEnv::dataFolder() + QStringLiteral("/gone");
        prefs->OpenButton_Action();
        QVERIFY(Desktop::requests().isEmpty());
    }

    void menusAndClosingFromTheWindowManager()
    {
        startWithSettings(QByteArray(""));
        WindowP *prefs = WindowP::instance();
        Window1::instance()->hide();
        prefs->show();
        // With the preferences window shown, updateMenus hides MovieMenu2 and disables FileQuit,
        // AlbumEdit and HelpPrefs.
        MenuBar1::updateMenus(prefs);
        QVERIFY(!MenuBar1::menu(prefs, QStringLiteral("MovieMenu2"))->menuAction()->isVisible());
        for (const char *name : {"FileQuit", "AlbumEdit", "HelpPrefs"})
            QVERIFY2(!MenuBar1::item(prefs, QString::fromLatin1(name))->isEnabled(), name);

        // close() sends a close event that the window refuses, so it returns false; yet the window
        // hides, stays in existence, shows the main window again and leaves a settings file, just
        // as Close would.
        QVERIFY(!prefs->close());
        QVERIFY(!prefs->isVisible());
        QVERIFY(WindowP::exists());
        QVERIFY(Window1::instance()->isVisible());
        QVERIFY(QFile::exists(settingsPath()));
    }

    void tabOrderOnTheURLsTab()
    {
        startWithSettings(QByteArray(""));
        WindowP *prefs = WindowP::instance();
        prefs->show();
        prefs->TabPanel1->setCurrentIndex(1);
        prefs->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(prefs));
        prefs->labelField(1)->setFocus();
        QList<QWidget *> visited;
        // Nine Tab presses starting from label 1 must visit URL 1, then the label and URL of
        // favourites 2 to 5 in pairs; each key goes to whichever widget holds focus at that
        // moment.
        for (int i = 0; i < 9; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited.append(QApplication::focusWidget());
        }
        const QList<QWidget *> expected{prefs->urlField(1),
                                        prefs->labelField(2),
                                        prefs->urlField(2),
                                        prefs->labelField(3),
                                        prefs->urlField(3),
                                        prefs->labelField(4),
                                        prefs->urlField(4),
                                        prefs->labelField(5),
                                        prefs->urlField(5)};
        QCOMPARE(visited, expected);
    }
};

VX_TEST_MAIN(TestPreferences)
#include "tst_preferences.moc"
