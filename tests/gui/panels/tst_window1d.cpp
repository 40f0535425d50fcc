// The album statistics panel, opened by the Statistics command on a real catalogue.

#include "core/catalogue/Catalog.h"
#include "gui/app/MenuBar1.h"
#include "gui/Startup.h"
#include "gui/app/WindowExtensions.h"
#include "gui/mainwindow/frame/Window1.h"
#include "gui/panels/Window1d.h"
#include "gui/platform/Dialogs.h"
#include "gui/platform/FormLayout.h"
#include "gui/platform/ListBox.h"
#include "support/MainWindowDriver.h"
#include "support/TestWindows.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSlider>

namespace {

// The one message both albumNotFound rows expect. It is compared word for word against
// Dialogs::messages(), so it must match the panel's text exactly.
const QString kNotFound = QStringLiteral("An error has occured: The movie cannot be found.");

// Creates the album's Screenshots folder and, unless withRow is false, its Albums row.
// albumNotFound passes false to get a folder the album list can show but no row the panel can look
// up.
void addAlbum(const QString &name, bool withRow = true)
{
    // QVERIFY inside a helper returns only from the helper; the failure is still recorded against
    // the running test.
    if (withRow)
        QVERIFY(Catalog::insertAlbum(name, QStringLiteral("12/12/26"), QStringLiteral("14:00:00")));
    QVERIFY(QDir().mkpath(TestEnv::dataFolder() + QStringLiteral("/Screenshots/") + name));
}

// A movie given as "name|width|height|size".
void addMovie(const QString &album, const QString &movie)
{
    // Precondition: four '|' separated fields, in the order name, width, height, size. f.at(3) is
    // read with no count check.
    const QStringList f = movie.split(QLatin1Char('|'));
    // Only name, width, height and size come from the string; every other field is fixed, so
    // movies differ only in what the statistics compare.
    Catalog::Profile p;
    p.aName = album;
    p.mName = f.at(0);
    // The address is built from the name alone, and no file is created at this path.
    p.mAddress = QStringLiteral("/movies/") + f.at(0);
    p.mOrder = QStringLiteral("1");
    p.mWidth = f.at(1);
    p.mHeight = f.at(2);
    p.mDuration = QStringLiteral("3s0ms");
    p.mFPS = QStringLiteral("25.000");
    p.sName = QStringLiteral("shot.jpg");
    p.mDuration2 = QStringLiteral("3");
    p.dSize = f.at(3);
    p.theDate = QStringLiteral("12/12/26");
    p.theTime = QStringLiteral("14:00:00");
    QVERIFY(Catalog::insertProfile(p));
}

// Pushes both update buttons so the main album list picks up the rows and folders just created.
// Every test calls it before selectAlbum, which reads that list.
void refresh()
{
    Window1::instance()->push(QStringLiteral("UpdateButton1"));
    Window1::instance()->push(QStringLiteral("UpdateButton2"));
}

// Selects the first row of the main album list whose first column equals folderName.
void selectAlbum(const QString &folderName)
{
    ListBox *albums = MainWindowDriver().Listbox1();
    for (int i = 0; i < albums->ListCount(); ++i) {
        if (albums->Cell(i, 0) == folderName) {
            albums->setListIndex(i);
            return;
        }
    }
    // Reached only when no row matched. QFAIL returns from this helper, so the calling test goes
    // on running after the failure is recorded.
    QFAIL("no such album row");
}

// Presses the Statistics button and returns the panel only if the command created one.
// emptyAlbumList relies on the null result.
Window1d *openStatistics()
{
    Window1::instance()->push(QStringLiteral("StatButton1"));
    return Window1d::exists() ? Window1d::instance() : nullptr;
}

// Reads the nine labels top to bottom, the same order used by every expected list in
// statistics_data and by kNoLines.
QStringList lines(const Window1d *panel)
{
    QStringList texts;
    for (const QLabel *line : {panel->StaticTextAlbum,
                               panel->StaticTextNum,
                               panel->StaticTextLength,
                               panel->StaticTextMaxWidth,
                               panel->StaticTextMaxHeight,
                               panel->StaticTextMinWidth,
                               panel->StaticTextMinHeight,
                               panel->StaticTextMaxSize,
                               panel->StaticTextMinSize})
        texts << line->text();
    return texts;
}

// Nine empty strings: what lines() returns when the panel opened but filled none of its labels.
const QStringList kNoLines(9, QString());

} // namespace

class TestWindow1d : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Removing the data folder before start means each test sees no albums or movies unless it
    // adds them. Clearing the dialog history after the window is exposed keeps anything shown
    // while starting out of Dialogs::messages().
    void init()
    {
        TestEnv::removeDataFolder();
        QVERIFY(Startup::start());
        QVERIFY(QTest::qWaitForWindowExposed(Window1::instance()));
        Dialogs::clearHistory();
    }

    void cleanup()
    {
        // The panel is closed before shutDown. QTRY_VERIFY keeps the event loop turning until the
        // QPointer is null, that is, until the panel object has been destroyed.
        if (Window1d::exists()) {
            QPointer<Window1d> panel = Window1d::instance();
            panel->close();
            QTRY_VERIFY(panel.isNull());
        }
        Startup::shutDown();
    }

    // The selected album "Shown" holds the given movies; "Other" holds `others` more.
    void statistics_data()
    {
        // album names both the folder and the album row. movies lists its movies in insertion
        // order. others is the number of extra movies in "Other". expected holds the nine label
        // texts.
        QTest::addColumn<QString>("album");
        QTest::addColumn<QStringList>("movies");
        QTest::addColumn<int>("others");
        QTest::addColumn<QStringList>("expected");

        // As text, "720" sorts after "1920" and "99000000" after "1200000000", so these rows only
        // pass when values are compared as numbers. Total: 99,000,000 + 1,200,000,000 +
        // 734,003,200 = 2,033,003,200 bytes; divided by 1,073,741,824 that is 1.893…, shown as
        // 1.89 GB. The 3 movies plus 2 others make 5 in total.
        QTest::newRow("widths, heights and sizes compared as numbers")
                << "Holidays"
                << QStringList{"Wide.mov|1920|1080|99000000",
                               "Small.mp4|720|576|1200000000",
                               "Mid.m4v|1280|720|734003200"}
                << 2
                << QStringList{"Album: Holidays",
                               "No. of movies: 3 out of 5 movies in total",
                               "Total data size in this album: 1.89 GB",
                               "Max width: 1920 px (Wide.mov)",
                               "Max height: 1080 px (Wide.mov)",
                               "Min width: 720 px (Small.mp4)",
                               "Min height: 576 px (Small.mp4)",
                               "Max size: 1,200,000,000 byes (Small.mp4)",
                               "Min size: 99,000,000 byes (Wide.mov)"};
        // With no movies the total reads 0 bytes and the six extreme lines stay empty. The 3 in
        // total are "Other"'s movies alone.
        QTest::newRow("empty album") << "Empty" << QStringList{} << 3
                                     << QStringList{"Album: Empty",
                                                    "No. of movies: 0 out of 3 movies in total",
                                                    "Total data size in this album: 0 bytes",
                                                    "",
                                                    "",
                                                    "",
                                                    "",
                                                    "",
                                                    ""};
        // The apostrophe in the album and movie names must reach the lookup and the labels
        // unchanged. 1536 / 1024 = 1.5, shown as 1.50 KB.
        QTest::newRow("a quote in the album's name, one movie")
                << "Bob's" << QStringList{"Bob's clip.mp4|320|240|1536"} << 0
                << QStringList{"Album: Bob's",
                               "No. of movies: 1 out of 1 movies in total",
                               "Total data size in this album: 1.50 KB",
                               "Max width: 320 px (Bob's clip.mp4)",
                               "Max height: 240 px (Bob's clip.mp4)",
                               "Min width: 320 px (Bob's clip.mp4)",
                               "Min height: 240 px (Bob's clip.mp4)",
                               "Max size: 1,536 byes (Bob's clip.mp4)",
                               "Min size: 1,536 byes (Bob's clip.mp4)"};
        // 1000 + 23 = 1023 bytes is the largest total still shown in bytes. With equal widths and
        // heights, both the max and min lines name a.mp4, the first stored.
        QTest::newRow("1023 bytes")
                << "Tiny" << QStringList{"a.mp4|320|240|1000", "b.mp4|320|240|23"} << 0
                << QStringList{"Album: Tiny",
                               "No. of movies: 2 out of 2 movies in total",
                               "Total data size in this album: 1023 bytes",
                               "Max width: 320 px (a.mp4)",
                               "Max height: 240 px (a.mp4)",
                               "Min width: 320 px (a.mp4)",
                               "Min height: 240 px (a.mp4)",
                               "Max size: 1,000 byes (a.mp4)",
                               "Min size: 23 byes (b.mp4)"};
        // 512 + 512 = 1024 is the smallest total shown in KB (1024 / 1024 = 1.00). Every value
        // ties, so each line names a.mp4.
        QTest::newRow("1024 bytes, ties to the first stored")
                << "Ties" << QStringList{"a.mp4|640|480|512", "b.mp4|640|480|512"} << 0
                << QStringList{"Album: Ties",
                               "No. of movies: 2 out of 2 movies in total",
                               "Total data size in this album: 1.00 KB",
                               "Max width: 640 px (a.mp4)",
                               "Max height: 480 px (a.mp4)",
                               "Min width: 640 px (a.mp4)",
                               "Min height: 480 px (a.mp4)",
                               "Max size: 512 byes (a.mp4)",
                               "Min size: 512 byes (a.mp4)"};
        // 3 × 1,073,741,824 = 3,221,225,472 bytes, past the signed 32-bit maximum of
        // 2,147,483,647, and exactly 3.00 GB. c.mov alone holds the maximum dimensions; for the
        // tied minimums and sizes, a.mov is named. The 9 others raise the total to 12.
        QTest::newRow("3 GB, beyond 32 bits")
                << "Big"
                << QStringList{"a.mov|1920|1080|1073741824",
                               "b.mov|1920|1080|1073741824",
                               "c.mov|3840|2160|1073741824"}
                << 9
                << QStringList{"Album: Big",
                               "No. of movies: 3 out of 12 movies in total",
                               "Total data size in this album: 3.00 GB",
                               "Max width: 3840 px (c.mov)",
                               "Max height: 2160 px (c.mov)",
                               "Min width: 1920 px (a.mov)",
                               "Min height: 1080 px (a.mov)",
                               "Max size: 1,073,741,824 byes (a.mov)",
                               "Min size: 1,073,741,824 byes (a.mov)"};
        // Sizes edited by hand past the 64-bit range: the total says it is beyond the
        // largest unit rather than wrapping round to a negative number.
        QTest::newRow("sizes past the 64-bit range")
                << "Edited"
                << QStringList{"a.mp4|320|240|9000000000000000000",
                               "b.mp4|320|240|9000000000000000000"}
                << 0
                << QStringList{"Album: Edited",
                               "No. of movies: 2 out of 2 movies in total",
                               "N/A",
                               "Max width: 320 px (a.mp4)",
                               "Max height: 240 px (a.mp4)",
                               "Min width: 320 px (a.mp4)",
                               "Min height: 240 px (a.mp4)",
                               "Max size: 9,000,000,000,000,000,000 byes (a.mp4)",
                               "Min size: 9,000,000,000,000,000,000 byes (a.mp4)"};
        // An album name shaped like an SQL condition. Only "1 out of 5" and q.mp4's own figures
        // pass, so the name must select this album alone.
        QTest::newRow("a name that would match every album")
                << "x' OR '1'='1" << QStringList{"q.mp4|100|50|10"} << 4
                << QStringList{"Album: x' OR '1'='1",
                               "No. of movies: 1 out of 5 movies in total",
                               "Total data size in this album: 10 bytes",
                               "Max width: 100 px (q.mp4)",
                               "Max height: 50 px (q.mp4)",
                               "Min width: 100 px (q.mp4)",
                               "Min height: 50 px (q.mp4)",
                               "Max size: 10 byes (q.mp4)",
                               "Min size: 10 byes (q.mp4)"};
    }

    // "Other"'s movies are 9999 px wide and tall, above every width and height in the rows. If
    // they leaked into the selected album's figures, the max lines would name one of them; they
    // should count only in the total.
    void statistics()
    {
        QFETCH(QString, album);
        QFETCH(QStringList, movies);
        QFETCH(int, others);
        QFETCH(QStringList, expected);

        addAlbum(album);
        addAlbum(QStringLiteral("Other"));
        for (const QString &movie : movies)
            addMovie(album, movie);
        for (int i = 0; i < others; ++i)
            addMovie(QStringLiteral("Other"), QStringLiteral("o%1.mp4|9999|9999|99999999").arg(i));
        refresh();
        selectAlbum(album);

        Window1d *panel = openStatistics();
        // QVERIFY returns on failure, so the dereferences below never see a null panel.
        QVERIFY(panel);
        QCOMPARE(lines(panel), expected);
        // A successful open shows no dialog at all.
        QVERIFY(Dialogs::messages().isEmpty());

        // The hidden lists: the album's movies in the order stored, and after the last
        // extreme value in ascending order of size.
        QCOMPARE(panel->Listbox2X->ListCount(), movies.size());
        // For the size-ordered list only the row count is compared here.
        QCOMPARE(panel->Listbox2X1->ListCount(), movies.size());
        // Column 0 of each row is the movie name, matched against the first field of the data
        // string in insertion order.
        for (int i = 0; i < movies.size(); ++i)
            QCOMPARE(panel->Listbox2X->Cell(i, 0), movies.at(i).section(QLatin1Char('|'), 0, 0));
    }

    // The album line names the folder as the album list shows it; the figures are those of
    // the album the folder's row names.
    void albumLineIsTheFolderName()
    {
        // The row is inserted directly so that aName and nkName differ. The folder and the list
        // show "Holidays", while the movies are stored under "Holiday pictures".
        QVERIFY(Catalog::run(QStringLiteral("INSERT INTO Albums (aName, nkName, aOrder, theDate, "
                                            "theTime) VALUES (?, ?, '', '', '')"),
                             {QStringLiteral("Holiday pictures"), QStringLiteral("Holidays")}));
        // Only a folder named after nkName is made.
        QVERIFY(QDir().mkpath(TestEnv::dataFolder() + QStringLiteral("/Screenshots/Holidays")));
        addMovie(QStringLiteral("Holiday pictures"), QStringLiteral("a.mp4|640|480|2048"));
        // A movie stored under the aName "Holidays", which no album row has. It counts in the
        // total of 2 but must not show in the figures.
        addMovie(QStringLiteral("Holidays"), QStringLiteral("not this.mp4|9|9|9"));
        refresh();
        selectAlbum(QStringLiteral("Holidays"));
        Window1d *panel = openStatistics();
        // 2048 / 1024 = 2.00 KB, and the only max width is a.mp4's 640. The figures therefore come
        // from "Holiday pictures".
        QCOMPARE(lines(panel).mid(0, 4),
                 QStringList({"Album: Holidays",
                              "No. of movies: 1 out of 2 movies in total",
                              "Total data size in this album: 2.00 KB",
                              "Max width: 640 px (a.mp4)"}));
    }

    // Whatever went wrong with the lookup, the panel opens with its frame and says so once;
    // no line is filled.
    void albumNotFound_data()
    {
        // withRow decides whether addAlbum writes the Albums row. selected decides whether
        // "Lonely" is chosen in the list or the selection is cleared.
        QTest::addColumn<bool>("withRow");
        QTest::addColumn<bool>("selected");
        QTest::newRow("no row is selected") << true << false;
        QTest::newRow("a folder without an album row") << false << true;
    }

    void albumNotFound()
    {
        QFETCH(bool, withRow);
        QFETCH(bool, selected);
        addAlbum(QStringLiteral("Lonely"), withRow);
        // The movie exists, so any failure here comes from the album lookup and not from an empty
        // album.
        addMovie(QStringLiteral("Lonely"), QStringLiteral("a.mp4|1|1|1"));
        refresh();
        // Index -1 leaves no row selected.
        if (selected)
            selectAlbum(QStringLiteral("Lonely"));
        else
            MainWindowDriver().Listbox1()->setListIndex(-1);
        // Drops messages raised while setting up, so only what the panel says on opening is
        // compared.
        Dialogs::clearHistory();

        Window1d *panel = openStatistics();
        QVERIFY(panel);
        // Exactly one message, shown once rather than once per unfilled line.
        QCOMPARE(Dialogs::messages(), QStringList{kNotFound});
        QCOMPARE(lines(panel), kNoLines);
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->windowTitle(), QStringLiteral("VidoriumX"));
        // The start opacity is 0.8: the slider's start level 80 divided by 100, as in
        // opacityFloor.
        QCOMPARE(WindowExtensions::opacity(panel), 0.8f);
        QCOMPARE(panel->Listbox2X->ListCount(), 0);
    }

    // With no album at all the command does nothing.
    void emptyAlbumList()
    {
        refresh();
        QCOMPARE(MainWindowDriver().Listbox1()->ListCount(), 0);
        QVERIFY(!openStatistics());
        QVERIFY(Dialogs::messages().isEmpty());
    }

    // A failing query is reported as the database's error, not shown as figures.
    void databaseError()
    {
        // The album exists and is selected, so the command reaches the query; the table is dropped
        // only afterwards.
        addAlbum(QStringLiteral("A"));
        refresh();
        selectAlbum(QStringLiteral("A"));
        QVERIFY(Catalog::run(QStringLiteral("DROP TABLE Movies")));
        Window1d *panel = openStatistics();
        QVERIFY(panel);
        QCOMPARE(Dialogs::messages().size(), 1);
        // Only the prefix is compared; the rest is the database's own error text.
        QVERIFY(Dialogs::messages().first().startsWith(QStringLiteral("Database Error: ")));
        QCOMPARE(lines(panel), kNoLines);
    }

    // While open, a second Statistics only brings the panel forward: its figures stay.
    void openOnce()
    {
        // B has no movies, so its lines would differ from A's in at least the album line.
        addAlbum(QStringLiteral("A"));
        addAlbum(QStringLiteral("B"));
        addMovie(QStringLiteral("A"), QStringLiteral("a.mp4|1|1|1"));
        refresh();
        selectAlbum(QStringLiteral("A"));
        Window1d *panel = openStatistics();
        const QStringList first = lines(panel);
        const QPoint at = panel->pos();

        selectAlbum(QStringLiteral("B"));
        // Moving the main window by (40, 30) would move any panel placed anew. The position saved
        // above must stay.
        Window1::instance()->move(Window1::instance()->pos() + QPoint(40, 30));
        QCOMPARE(openStatistics(), panel);
        QCOMPARE(lines(panel), first);
        QCOMPARE(panel->pos(), at);

        // Closed, it is built anew for the album then selected.
        QPointer<Window1d> closing = panel;
        // Closes through the panel's own File > Close item. The QPointer shows when the object has
        // been destroyed.
        MenuBar1::item(panel, QStringLiteral("FileClose"))->trigger();
        QTRY_VERIFY(closing.isNull());
        // A panel built anew reads the selection current at that moment, B.
        QCOMPARE(openStatistics()->StaticTextAlbum->text(), QStringLiteral("Album: B"));
    }

    void placement_data()
    {
        // The panel is expected at x + (width − 360) / 2 and y − 62, relative to the main window.
        QTest::addColumn<QPoint>("mainAt");
        QTest::addColumn<int>("mainWidth");
        QTest::addColumn<QPoint>("panelAt");
        // 100 + (816 − 360) / 2 = 328, and 300 − 62 = 238.
        QTest::newRow("example") << QPoint(100, 300) << 816 << QPoint(328, 238);
        // 480 + 228 = 708, and 360 − 62 = 298.
        QTest::newRow("settings' default place") << QPoint(480, 360) << 816 << QPoint(708, 298);
        // The half pixel of an odd difference is dropped.
        QTest::newRow("odd width") << QPoint(0, 100) << 817 << QPoint(228, 38);
    }

    // 62 pixels above the main window's top, centred on it, placed once when it opens.
    void placement()
    {
        QFETCH(QPoint, mainAt);
        QFETCH(int, mainWidth);
        QFETCH(QPoint, panelAt);
        addAlbum(QStringLiteral("A"));
        refresh();
        selectAlbum(QStringLiteral("A"));
        const MainWindowDriver main;
        // The window is resized before it is moved. QTRY_COMPARE waits until the new width has
        // taken effect, so the panel is placed from the final geometry.
        main->resize(mainWidth, main->height());
        main->move(mainAt);
        QTRY_COMPARE(main->width(), mainWidth);
        QCOMPARE(openStatistics()->pos(), panelAt);
    }

    void form()
    {
        addAlbum(QStringLiteral("A"));
        refresh();
        selectAlbum(QStringLiteral("A"));
        Window1d *panel = openStatistics();
        QCOMPARE(panel->objectName(), QStringLiteral("Window1d"));
        // The content area, without the window frame, is 360 × 440.
        QCOMPARE(panel->content()->size(), QSize(360, 440));
        QCOMPARE(WindowExtensions::opacity(panel), 0.8f);
        QCOMPARE(panel->Slider1->value(), 80);

        // Tops run 40, 70, … 280 in steps of 30. Each line is 300 wide at x 30, leaving 30 pixels
        // on both sides of the 360-wide content.
        int top = 40;
        for (const char *name : {"StaticTextAlbum",
                                 "StaticTextNum",
                                 "StaticTextLength",
                                 "StaticTextMaxWidth",
                                 "StaticTextMaxHeight",
                                 "StaticTextMinWidth",
                                 "StaticTextMinHeight",
                                 "StaticTextMaxSize",
                                 "StaticTextMinSize"}) {
            QLabel *line = panel->findChild<QLabel *>(QLatin1String(name));
            QVERIFY2(line, name);
            QCOMPARE(FormLayout::windowRect(line), QRect(30, top, 300, 20));
            QCOMPARE(line->palette().color(QPalette::WindowText), QColor(0xFF, 0xFF, 0xFF));
            QCOMPARE(line->font().pixelSize(), 10);
            // Qt::PlainText shows album and movie names as typed, with no rich-text
            // interpretation.
            QCOMPARE(line->textFormat(), Qt::PlainText);
            QVERIFY(line->isVisible());
            top += 30;
        }
        // Only the album line is underlined; the next line checks one that is not.
        QVERIFY(panel->StaticTextAlbum->font().underline());
        QVERIFY(!panel->StaticTextNum->font().underline());

        // The six hidden buttons, pushed by the opening only.
        const char *buttons[][2] = {{"MaxWidthButton1", "Max Width"},
                                    {"MaxHeightButton1", "Max Height"},
                                    {"MinWidthButton1", "Min Width"},
                                    {"MinHeightButton1", "Min Height"},
                                    {"MaxSizeButton1", "Max Data"},
                                    {"MinSizeButton1", "Min Data"}};
        // Each button exists with its caption but is never shown.
        for (const auto &button : buttons) {
            auto *b = panel->findChild<QPushButton *>(QLatin1String(button[0]));
            QVERIFY2(b, button[0]);
            QCOMPARE(b->text(), QLatin1String(button[1]));
            QVERIFY(!b->isVisible());
        }
        // Both hidden lists share one column layout; headings 0, 6 and 8 check its order.
        for (ListBox *list : {panel->Listbox2X, panel->Listbox2X1}) {
            QVERIFY(!list->isVisible());
            QCOMPARE(list->Heading(0), QStringLiteral("mName"));
            QCOMPARE(list->Heading(6), QStringLiteral("dSize"));
            QCOMPARE(list->Heading(8), QStringLiteral("theTime"));
        }
    }

    // Every line keeps 30 pixels from both sides as the panel's width changes.
    void linesFollowTheWidth()
    {
        addAlbum(QStringLiteral("A"));
        refresh();
        selectAlbum(QStringLiteral("A"));
        Window1d *panel = openStatistics();
        // With 500 px of content, each line gets 500 − 2 × 30 = 440.
        panel->resize(500, panel->height());
        QTRY_COMPARE(panel->content()->width(), 500);
        for (QLabel *line :
             {panel->StaticTextAlbum, panel->StaticTextLength, panel->StaticTextMinSize}) {
            QCOMPARE(line->width(), 440);
            QCOMPARE(line->x(), 30);
        }
        // Shrinking back to 360 returns the lines to 300.
        panel->resize(360, panel->height());
        QTRY_COMPARE(panel->StaticTextNum->width(), 300);
    }

    void opacityFloor_data()
    {
        // The slider level maps to opacity as level / 100, with a floor of 0.1: 0 and 10 both give
        // 0.1, and 11 gives 0.11.
        QTest::addColumn<int>("level");
        QTest::addColumn<float>("opacity");
        QTest::newRow("0") << 0 << 0.1f;
        QTest::newRow("10") << 10 << 0.1f;
        QTest::newRow("11") << 11 << 0.11f;
        QTest::newRow("80, the start level") << 80 << 0.8f;
        QTest::newRow("100") << 100 << 1.0f;
    }

    void opacityFloor()
    {
        QFETCH(int, level);
        QFETCH(float, opacity);
        addAlbum(QStringLiteral("A"));
        refresh();
        selectAlbum(QStringLiteral("A"));
        Window1d *panel = openStatistics();
        panel->Slider1->setValue(level);
        QCOMPARE(WindowExtensions::opacity(panel), opacity);
    }

    // In front, the panel's bar follows the panel rule and File > Close closes it.
    void menus()
    {
        addAlbum(QStringLiteral("A"));
        refresh();
        selectAlbum(QStringLiteral("A"));
        QPointer<Window1d> panel = openStatistics();
        // The window must be active first, since updateMenus is checked for the panel in front.
        QVERIFY(QTest::qWaitForWindowActive(panel));
        MenuBar1::updateMenus(panel);
        QVERIFY(!MenuBar1::item(panel, QStringLiteral("MovieMenu2"))->isVisible());
        for (const char *name : {"FileQuit", "AlbumEdit", "HelpPrefs"})
            QVERIFY2(!MenuBar1::item(panel, QLatin1String(name))->isEnabled(), name);
        QVERIFY(MenuBar1::item(panel, QStringLiteral("FileClose"))->isEnabled());
        // Ctrl+W must close the panel as File > Close does. The QPointer becomes null once it is
        // destroyed.
        QTest::keyClick(panel, Qt::Key_W, Qt::ControlModifier);
        QTRY_VERIFY(panel.isNull());
    }
};

VX_TEST_MAIN(TestWindow1d)
#include "tst_window1d.moc"
