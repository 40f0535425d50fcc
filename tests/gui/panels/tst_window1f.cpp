// The Info command, the movie information panel and the full report panel, on real movies
// made by ffmpeg and read by the real media-information tool.

#include "core/catalogue/Catalog.h"
#include "core/media/MediaInfo.h"
#include "core/platform/ToolRunner.h"
#include "core/text/TextLines.h"
#include "gui/app/MenuBar1.h"
#include "gui/Startup.h"
#include "gui/app/WindowExtensions.h"
#include "gui/mainwindow/frame/Window1.h"
#include "gui/panels/Window1f.h"
#include "gui/panels/Window1f1.h"
#include "gui/platform/Canvas.h"
#include "gui/platform/Dialogs.h"
#include "gui/platform/FormLayout.h"
#include "gui/platform/ListBox.h"
#include "gui/platform/Pictures.h"
#include "support/MainWindowDriver.h"
#include "support/TestWindows.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSlider>

namespace {

// The movies live under the scratch folder, not the data folder init removes. They are made once
// in initTestCase and reused by every test.
QString movieFolder()
{
    return TestEnv::scratch() + QStringLiteral("/info movies");
}

QString moviePath(const QString &name)
{
    return movieFolder() + QLatin1Char('/') + name;
}

// An album, so the album list is not empty, and a movie in the record.
void selectMovie(const QString &path, const QString &name = QString())
{
    // The Clips folder lets UpdateButton1 fill the album list, which Info's first guard requires
    // to be non-empty.
    QVERIFY(QDir().mkpath(TestEnv::dataFolder() + QStringLiteral("/Screenshots/Clips")));
    const MainWindowDriver main;
    main->push(QStringLiteral("UpdateButton1"));
    Catalog::Profile p;
    p.aName = QStringLiteral("Clips");
    // mName defaults to the file name. The panel's "Album: " line shows it, so information expects
    // "Album: " followed by the file name.
    p.mName = name.isEmpty() ? QFileInfo(path).fileName() : name;
    p.mAddress = path;
    // The stored size "1" matches no real file length, so dataSizeFollowsTheFile can tell the
    // stored size from the file's actual length.
    p.dSize = QStringLiteral("1");
    // Puts the profile into the main window's fields, where Info reads the movie's name and
    // address.
    main.showProfile(p);
}

// Presses Info and returns the panel, or null when a guard stopped the command before the panel
// was created.
Window1f *showInfo()
{
    Window1::instance()->push(QStringLiteral("InfoButton1"));
    return Window1f::exists() ? Window1f::instance() : nullptr;
}

// The eight labels in display order, matching the expected lists in missingFile and missingTool.
QStringList lines(const Window1f *panel)
{
    QStringList texts;
    for (const QLabel *line : {panel->StaticTextAlbum,
                               panel->DSizeText,
                               panel->DurationText,
                               panel->BitrateText,
                               panel->DimensionsText,
                               panel->FRateText,
                               panel->vTrackText,
                               panel->sTrackText})
        texts << line->text();
    return texts;
}

// Length / 1024 with two decimals; for example, 1536 bytes gives "Data size: 1.50 KB".
QString kilobytes(const QString &path)
{
    return QStringLiteral("Data size: %1 KB").arg(QFileInfo(path).size() / 1024.0, 0, 'f', 2);
}

// A null first picture never matches, even against another null picture, so a missing backdrop
// cannot pass.
bool samePicture(const QPixmap &a, const QPixmap &b)
{
    return !a.isNull() && a.toImage() == b.toImage();
}

// Every TranslucentPanel, the full report included, is gathered before any is closed. The
// QPointers skip any panel destroyed by closing another, then each is awaited until destroyed.
void closePanels()
{
    QList<QPointer<TranslucentPanel>> panels;
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        if (auto *panel = qobject_cast<TranslucentPanel *>(w))
            panels.append(panel);
    }
    for (const QPointer<TranslucentPanel> &panel : panels) {
        if (panel)
            panel->close();
    }
    for (const QPointer<TranslucentPanel> &panel : panels)
        QTRY_VERIFY(panel.isNull());
}

} // namespace

class TestWindow1f : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // If sound.mp4 is already there from an earlier run, all four movies are taken as present and
    // none is remade.
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(movieFolder()));
        if (QFile::exists(moviePath("sound.mp4")))
            return;
        // Each maker returns an empty string on success and its error text otherwise, which
        // QCOMPARE prints on failure.
        QCOMPARE(TestEnv::makeMovieWithSound(moviePath("sound.mp4"), 1), QString());
        QCOMPARE(TestEnv::makeMovie(moviePath("silent.mp4"), 1.0), QString());
        QCOMPARE(TestEnv::makeMovieWithSound(moviePath("two sounds.mov"), 2), QString());
        QCOMPARE(TestEnv::makeMovieWithSound(moviePath("clip.mkv"), 1), QString());
    }

    void init()
    {
        // Same start as every other test: no data folder, a fresh start and an empty dialog
        // history.
        TestEnv::removeDataFolder();
        QVERIFY(Startup::start());
        QVERIFY(QTest::qWaitForWindowExposed(Window1::instance()));
        Dialogs::clearHistory();
    }

    void cleanup()
    {
        // Panels are closed and awaited before shutDown, so none outlives the main window.
        closePanels();
        Startup::shutDown();
    }

    void information_data()
    {
        // Expected duration text, then the video and audio track counts as the panel shows them.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QString>("video");
        QTest::addColumn<QString>("audio");
        // The audio counts 1, 0 and 2 match the sound tracks each movie is made with in
        // initTestCase.
        QTest::newRow("MP4 with sound") << "sound.mp4"
                                        << "1s0ms"
                                        << "1"
                                        << "1";
        QTest::newRow("MP4 without sound") << "silent.mp4"
                                           << "1s0ms"
                                           << "1"
                                           << "0";
        QTest::newRow("MOV with two sound tracks") << "two sounds.mov"
                                                   << "1s0ms"
                                                   << "1"
                                                   << "2";
        // Its ending is on neither list: no count.
        QTest::newRow("MKV") << "clip.mkv"
                             << "1s23ms"
                             << "---"
                             << "---";
    }

    void information()
    {
        QFETCH(QString, file);
        QFETCH(QString, duration);
        QFETCH(QString, video);
        QFETCH(QString, audio);
        const QString path = moviePath(file);
        selectMovie(path);

        Window1f *panel = showInfo();
        QVERIFY(panel);
        QVERIFY(Dialogs::messages().isEmpty());
        const QStringList shown = lines(panel);
        QCOMPARE(shown.at(0), "Album: " + file);
        QCOMPARE(shown.at(1), kilobytes(path));
        QCOMPARE(shown.at(2), "Movie duration: " + duration);
        // The first bit rate the report gives, run together with its unit.
        const QString bitRate = MediaInfo::read(path).value(QStringLiteral("Bit rate"));
        QVERIFY(bitRate.isEmpty() || !bitRate.contains(QLatin1Char(' ')));
        QCOMPARE(shown.at(3), "Video bit rate: " + bitRate);
        // All four movies are made at 320 × 240 and 25 frames per second, whatever their
        // container.
        QCOMPARE(shown.at(4), QStringLiteral("Dimensions: 320 x 240 px"));
        QCOMPARE(shown.at(5), QStringLiteral("Frame rate: 25.000"));
        QCOMPARE(shown.at(6), "No. of video track(s): " + video);
        QCOMPARE(shown.at(7), "No. of audio track(s): " + audio);

        // The hidden working copy of the report: as printed, and one row per line.
        const QString report = panel->OutputField->toPlainText();
        QVERIFY(report.contains(QStringLiteral("Complete name")));
        // One list row per report line as split by textLines. The first line is the "General"
        // section heading.
        QCOMPARE(panel->OutputListbox->ListCount(), textLines(report).size());
        QCOMPARE(panel->OutputListbox->Cell(0, 0), QStringLiteral("General"));

        // The counts the command left in the main window, and the file it looked up.
        const MainWindowDriver main;
        // Where the panel shows "---", the main window's count is expected to hold 50. Otherwise
        // it holds the number shown.
        QCOMPARE(main.vTrackNum(), video == "---" ? 50 : video.toInt());
        QCOMPARE(main.sTrackNum(), audio == "---" ? 50 : audio.toInt());
        QCOMPARE(main.fMovie(), path);
    }

    // The data size is the file's length now, not the size stored at import.
    void dataSizeFollowsTheFile()
    {
        // grown.mp4 is rebuilt from silent.mp4 on each run, plus 2 MiB of zeros. Its size passes a
        // megabyte, so the label uses MB: length / 1024 / 1024 with two decimals.
        const QString path = moviePath("grown.mp4");
        QFile::remove(path);
        QVERIFY(QFile::copy(moviePath("silent.mp4"), path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        file.write(QByteArray(2 * 1024 * 1024, '\0'));
        file.close();
        selectMovie(path);
        // The stored size is still "1" when the panel opens.
        QCOMPARE(MainWindowDriver().dSizeField()->text(), QStringLiteral("1"));
        Window1f *panel = showInfo();
        QCOMPARE(panel->DSizeText->text(),
                 QStringLiteral("Data size: %1 MB")
                         .arg(QFileInfo(path).size() / 1024.0 / 1024.0, 0, 'f', 2));
    }

    // A movie file gone since its import: only the heading is filled, and both counts are
    // "no count".
    void missingFile()
    {
        const QString path = moviePath("gone.mp4");
        // Removing it first makes sure the file is absent even if an earlier run left one.
        QFile::remove(path);
        selectMovie(path, QStringLiteral("Gone"));
        Window1f *panel = showInfo();
        QVERIFY(panel);
        // Only the heading is filled; the seven other lines stay empty.
        QCOMPARE(Dialogs::messages(), QStringList{"The movie file cannot be found."});
        QCOMPARE(lines(panel), QStringList({"Album: Gone", "", "", "", "", "", "", ""}));
        QVERIFY(panel->isVisible());
        QCOMPARE(WindowExtensions::opacity(panel), 0.8f);
        QCOMPARE(MainWindowDriver().vTrackNum(), 50);
        QCOMPARE(MainWindowDriver().sTrackNum(), 50);
        // Unlike noFileObject, the looked-up path is still recorded for a missing file.
        QCOMPARE(MainWindowDriver().fMovie(), path);
    }

    // A path that names no file at all.
    void noFileObject()
    {
        // A relative path gives Error - 0001 and leaves fMovie empty.
        selectMovie(QStringLiteral("movies/relative.mp4"), QStringLiteral("Relative"));
        Window1f *panel = showInfo();
        QVERIFY(panel);
        QCOMPARE(Dialogs::messages(), QStringList{"An error has occured. Error - 0001"});
        QCOMPARE(panel->DSizeText->text(), QString());
        QCOMPARE(MainWindowDriver().fMovie(), QString());
        QCOMPARE(MainWindowDriver().vTrackNum(), 50);
    }

    // Info's guards: an empty album list ends silently, before the movie is looked at;
    // without a selected movie it says so. Neither counts tracks nor opens the panel.
    void guards_data()
    {
        QTest::addColumn<bool>("withAlbum");
        QTest::addColumn<bool>("withMovie");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("no album") << false << true << QStringList{};
        QTest::newRow("no album, no movie") << false << false << QStringList{};
        QTest::newRow("no movie") << true << false << QStringList{"Select a movie."};
    }

    void guards()
    {
        QFETCH(bool, withAlbum);
        QFETCH(bool, withMovie);
        QFETCH(QStringList, messages);
        const MainWindowDriver main;
        // Without selectMovie there is no Clips folder, so pushing UpdateButton1 leaves the album
        // list empty.
        if (withAlbum)
            selectMovie(moviePath("sound.mp4"));
        main->push(QStringLiteral("UpdateButton1"));
        // An empty movie name counts as no selected movie. The address is set in both cases, so
        // only the name decides.
        main.mNameField()->setText(withMovie ? QStringLiteral("sound.mp4") : QString());
        main.mAddressField()->setText(moviePath("sound.mp4"));
        // The markers 7 and "untouched" show whether Info wrote either count or the file.
        main.vTrackNum() = 7;
        main.sTrackNum() = 7;
        main.fMovie() = QStringLiteral("untouched");

        QVERIFY(!showInfo());
        QCOMPARE(Dialogs::messages(), messages);
        QCOMPARE(main.vTrackNum(), 7);
        QCOMPARE(main.sTrackNum(), 7);
        QCOMPARE(main.fMovie(), QStringLiteral("untouched"));
    }

    // Video tracks are counted before sound tracks, and both before the panel opens.
    void countsBeforeThePanel()
    {
        // two sounds.mov has one video track and two sound tracks.
        selectMovie(moviePath("two sounds.mov"));
        const MainWindowDriver main;
        main.vTrackNum() = 7;
        main.sTrackNum() = 7;
        QStringList seen;
        // At each button click, records the button, both counts, and whether the panel already
        // exists.
        const auto note = [&](const char *button) {
            seen << QStringLiteral("%1 v%2 s%3%4")
                            .arg(QLatin1String(button))
                            .arg(main.vTrackNum())
                            .arg(main.sTrackNum())
                            .arg(Window1f::exists() ? QStringLiteral(" panel") : QString());
        };
        // Qt calls slots in the order they were connected, so this lambda runs after any handler
        // connected to the button earlier.
        connect(main.button(QStringLiteral("VideoButton1")), &QPushButton::clicked, this, [&] {
            note("video");
        });
        connect(main.button(QStringLiteral("AudioButton1")), &QPushButton::clicked, this, [&] {
            note("audio");
        });
        QVERIFY(showInfo());
        // "video v1 s7": when VideoButton1 fires, the video count is 1 and the sound count still
        // holds the marker. "audio v1 s2": the sound count follows. Neither entry has " panel", so
        // both clicks happen before the panel exists.
        QCOMPARE(seen, QStringList({"video v1 s7", "audio v1 s2"}));
    }

    // A second Info while the panel is open recounts into the main window and brings the
    // panel forward; the panel keeps the movie it opened for.
    void openOnce()
    {
        selectMovie(moviePath("sound.mp4"));
        Window1f *panel = showInfo();
        const QStringList first = lines(panel);
        const QPoint at = panel->pos();

        selectMovie(moviePath("two sounds.mov"));
        // The main window is moved so that a panel placed anew would land elsewhere.
        Window1::instance()->move(Window1::instance()->pos() + QPoint(30, 20));
        QCOMPARE(showInfo(), panel);
        QCOMPARE(lines(panel), first);
        QCOMPARE(panel->pos(), at);
        // The second Info recounted from two sounds.mov into the main window, while the panel's
        // lines stayed.
        QCOMPARE(MainWindowDriver().sTrackNum(), 2);
    }

    // Where the panel fits on the 1600 x 1200 screen: 56 pixels above the main window's
    // top, 6 pixels right of its right edge; the full report 22 pixels below the information
    // panel's height, level with its left edge.
    void placement_data()
    {
        QTest::addColumn<QPoint>("mainAt");
        QTest::addColumn<int>("mainWidth");
        QTest::addColumn<QPoint>("panelAt");
        // 100 + 816 + 6 = 922, and 300 − 56 = 244.
        QTest::newRow("elsewhere") << QPoint(100, 300) << 816 << QPoint(922, 244);
        // 0 + 1000 + 6 = 1006, and 56 − 56 = 0.
        QTest::newRow("wider") << QPoint(0, 56) << 1000 << QPoint(1006, 0);
    }

    void placement()
    {
        QFETCH(QPoint, mainAt);
        QFETCH(int, mainWidth);
        QFETCH(QPoint, panelAt);
        selectMovie(moviePath("sound.mp4"));
        const MainWindowDriver main;
        main->resize(mainWidth, main->height());
        main->move(mainAt);
        QTRY_COMPARE(main->width(), mainWidth);
        Window1f *panel = showInfo();
        QCOMPARE(panel->pos(), panelAt);
        QCOMPARE(panel->windowTitle(), QStringLiteral("VidoriumX"));

        // The panel is moved to y 100 first. The report's y, 100 + panel height + 22, then shows
        // it is placed from the panel's current position.
        panel->move(panelAt.x(), 100);
        // Opens the full report under the panel, or returns the report already open.
        Window1f1 *report = Window1f1::showUnder(panel);
        QCOMPARE(report->pos(), QPoint(panelAt.x(), 100 + panel->height() + 22));
    }

    // With the main window at the settings' default place, 480,360, the information panel's
    // place would put its right edge, close box included, off the screen, and the report's
    // place below it its bottom: each is moved in just as far as it must to stand whole on
    // the screen, and no further.
    void placementMovedInToStandWhole()
    {
        selectMovie(moviePath("sound.mp4"));
        const MainWindowDriver main;
        main->resize(816, main->height());
        main->move(480, 360);
        QTRY_COMPARE(main->width(), 816);
        // Every expected place here assumes this screen; the comparison stops the test on any
        // other.
        const QRect screen = main->screen()->availableGeometry();
        QCOMPARE(screen, QRect(0, 0, 1600, 1200));

        Window1f *panel = showInfo();
        const QRect info = panel->frameGeometry();
        // 480 + 816 + 6 = 1302, and 360 − 56 = 304. At that place the frame would cross the
        // screen's right edge, so it keeps y 304 and moves left until its frame's right edge
        // equals the screen's.
        QVERIFY(QRect(QPoint(1302, 304), info.size()).right() > screen.right());
        QCOMPARE(info.topRight(), QPoint(screen.right(), 304));

        Window1f1 *report = Window1f1::showUnder(panel);
        const QRect full = report->frameGeometry();
        // The report's intended top, panel y + height + 22, would push its bottom past the screen.
        // It is raised until its bottom equals the screen's bottom, keeping the panel's x.
        QVERIFY(info.y() + panel->height() + 22 + full.height() - 1 > screen.bottom());
        QCOMPARE(full.bottomLeft(), QPoint(info.x(), screen.bottom()));
    }

    void form()
    {
        selectMovie(moviePath("sound.mp4"));
        Window1f *panel = showInfo();
        QCOMPARE(panel->objectName(), QStringLiteral("Window1f"));
        QCOMPARE(panel->content()->size(), QSize(360, 440));
        QCOMPARE(WindowExtensions::opacity(panel), 0.8f);
        // Tops run 40, then 100 to 220 in steps of 30, then 260 and 290. The gaps set the heading
        // apart from the figures and the figures from the track lines.
        const std::pair<const char *, int> labels[] = {{"StaticTextAlbum", 40},
                                                       {"DSizeText", 100},
                                                       {"DurationText", 130},
                                                       {"BitrateText", 160},
                                                       {"DimensionsText", 190},
                                                       {"FRateText", 220},
                                                       {"vTrackText", 260},
                                                       {"sTrackText", 290}};
        for (const auto &[name, top] : labels) {
            auto *label = panel->findChild<QLabel *>(QLatin1String(name));
            QVERIFY2(label, name);
            QCOMPARE(FormLayout::windowRect(label), QRect(30, top, 300, 20));
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0xFF, 0xFF, 0xFF));
            QCOMPARE(label->font().pixelSize(), 10);
            QVERIFY(label->isVisible());
        }
        QVERIFY(panel->StaticTextAlbum->font().underline());

        // The 24 × 24 canvas at (30, 360) is the only visible control, and it never takes keyboard
        // focus.
        QCOMPARE(FormLayout::windowRect(panel->Canvas1), QRect(30, 360, 24, 24));
        QCOMPARE(panel->Canvas1->toolTip(),
                 QStringLiteral("Click to get more complete information on this movie clip"));
        QCOMPARE(panel->Canvas1->focusPolicy(), Qt::NoFocus);
        QVERIFY(samePicture(panel->Canvas1->backdrop(),
                            Pictures::pixmap("Info.png", "Info_mask.jpg")));
        // The report's working copies stay hidden and disabled.
        QVERIFY(!panel->OutputField->isVisible());
        QVERIFY(!panel->OutputField->isEnabled());
        QVERIFY(!panel->OutputListbox->isVisible());
        QVERIFY(!panel->OutputListbox->isEnabled());
    }

    // The heading and the report's values follow the width; size and tracks keep 300.
    void resizing()
    {
        selectMovie(moviePath("sound.mp4"));
        Window1f *panel = showInfo();
        panel->resize(500, panel->height());
        QTRY_COMPARE(panel->content()->width(), 500);
        // These lines widen to 500 − 2 × 30 = 440.
        for (QLabel *label : {panel->StaticTextAlbum,
                              panel->DurationText,
                              panel->BitrateText,
                              panel->DimensionsText,
                              panel->FRateText})
            QCOMPARE(label->width(), 440);
        // These lines keep their 300 width.
        for (QLabel *label : {panel->DSizeText, panel->vTrackText, panel->sTrackText})
            QCOMPARE(label->width(), 300);
    }

    // Pressed, the button shows Info2; released, Info again and the full report opens,
    // also for a release outside the button. Leaving restores Info.
    void infoButton()
    {
        const QString path = moviePath("two sounds.mov");
        selectMovie(path);
        Window1f *panel = showInfo();
        Canvas *button = panel->Canvas1;
        const QPixmap normal = Pictures::pixmap("Info.png", "Info_mask.jpg");
        const QPixmap pressed = Pictures::pixmap("Info2.png", "Info_mask.jpg");

        // (12, 12) is the centre of the 24 × 24 canvas.
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(12, 12));
        QVERIFY(samePicture(button->backdrop(), pressed));
        // Pressing alone opens nothing; the report waits for the release.
        QVERIFY(!Window1f1::exists());
        // (80, 80) lies outside the canvas, yet the release still opens the report.
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(80, 80));
        QVERIFY(samePicture(button->backdrop(), normal));
        QVERIFY(Window1f1::exists());

        Window1f1 *report = Window1f1::showUnder(panel);
        // The report shows the tool's text unchanged, at opacity 0.85.
        QCOMPARE(report->OutputArea->toPlainText(), MediaInfo::read(path).text);
        QCOMPARE(WindowExtensions::opacity(report), 0.85f);

        // A second click only brings it forward: what the user typed stays.
        report->OutputArea->appendPlainText(QStringLiteral("my note"));
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(12, 12));
        QCOMPARE(Window1f1::showUnder(panel), report);
        QVERIFY(report->OutputArea->toPlainText().endsWith(QStringLiteral("my note")));

        // These calls invoke the handlers directly. Pressing and then leaving restores the normal
        // picture with no release.
        panel->Canvas1_MouseDown(1, 1);
        panel->Canvas1_MouseExit();
        QVERIFY(samePicture(button->backdrop(), normal));
    }

    // The full report is of the movie selected now, read when the panel opens.
    void fullReportOfTheSelectedMovie()
    {
        selectMovie(moviePath("sound.mp4"));
        Window1f *panel = showInfo();
        // The selection changes after the information panel has opened.
        selectMovie(moviePath("clip.mkv"));
        Window1f1 *report = Window1f1::showUnder(panel);
        QCOMPARE(report->OutputArea->toPlainText(), MediaInfo::read(moviePath("clip.mkv")).text);
        // The panel keeps sound.mp4's 1s0ms, while the report shows clip.mkv.
        QVERIFY(panel->DurationText->text().endsWith(QStringLiteral("1s0ms")));
    }

    void fullReportMissingFile_data()
    {
        QTest::addColumn<QString>("recorded");
        QTest::addColumn<QString>("message");
        // An absolute path with no file gives Error - 0002; a relative path gives 0001.
        QTest::newRow("deleted file")
                << moviePath("deleted.mp4") << "An error has occured. Error - 0002";
        QTest::newRow("no file object") << "relative.mp4"
                                        << "An error has occured. Error - 0001";
    }

    void fullReportMissingFile()
    {
        QFETCH(QString, recorded);
        QFETCH(QString, message);
        selectMovie(moviePath("sound.mp4"));
        Window1f *panel = showInfo();
        // The address changes after the information panel opened, so only the report meets the bad
        // path.
        MainWindowDriver().mAddressField()->setText(recorded);
        Dialogs::clearHistory();
        Window1f1 *report = Window1f1::showUnder(panel);
        QCOMPARE(Dialogs::messages(), QStringList{message});
        QVERIFY(report->isVisible());
        // The report still opens, empty, at its usual opacity.
        QVERIFY(report->OutputArea->toPlainText().isEmpty());
        QCOMPARE(WindowExtensions::opacity(report), 0.85f);
    }

    void fullReportForm()
    {
        selectMovie(moviePath("sound.mp4"));
        Window1f1 *report = Window1f1::showUnder(showInfo());
        QCOMPARE(report->objectName(), QStringLiteral("Window1f1"));
        QPlainTextEdit *area = report->OutputArea;
        QCOMPARE(area, report->findChild<QPlainTextEdit *>(QStringLiteral("OutputArea")));
        // The text area covers the whole 360 × 440 content: green text on a dark grey base, no
        // frame, no horizontal scroll bar.
        QCOMPARE(FormLayout::windowRect(area), QRect(0, 0, 360, 440));
        QCOMPARE(area->palette().color(QPalette::Text), QColor(0x00, 0xFF, 0x00));
        QCOMPARE(area->palette().color(QPalette::Base), QColor(0x19, 0x19, 0x19));
        QCOMPARE(area->frameShape(), QFrame::NoFrame);
        QCOMPARE(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // The text stays editable. Tab moves focus instead of inserting a tab character.
        QVERIFY(!area->isReadOnly());
        QVERIFY(area->tabChangesFocus());

        // It fills the panel at every size.
        report->resize(600, report->height() + 100);
        // After the resize, the area grows with the content.
        QTRY_COMPARE(area->size(), report->content()->size());
    }

    void opacityFloor_data()
    {
        // fullReport chooses which panel's slider is set. Both floor at 0.1, and the report's
        // start level is 85.
        QTest::addColumn<bool>("fullReport");
        QTest::addColumn<int>("level");
        QTest::addColumn<float>("opacity");
        QTest::newRow("information, 0") << false << 0 << 0.1f;
        QTest::newRow("information, 10") << false << 10 << 0.1f;
        QTest::newRow("information, 11") << false << 11 << 0.11f;
        QTest::newRow("full report, 0") << true << 0 << 0.1f;
        QTest::newRow("full report, 5") << true << 5 << 0.1f;
        QTest::newRow("full report, 85") << true << 85 << 0.85f;
    }

    void opacityFloor()
    {
        QFETCH(bool, fullReport);
        QFETCH(int, level);
        QFETCH(float, opacity);
        selectMovie(moviePath("sound.mp4"));
        // Both panels are TranslucentPanels, and each has its own Slider1.
        TranslucentPanel *panel = showInfo();
        if (fullReport)
            panel = Window1f1::showUnder(panel);
        panel->Slider1->setValue(level);
        QCOMPARE(WindowExtensions::opacity(panel), opacity);
    }

    // In front, each panel's bar follows the panel rule, and File > Close closes it alone.
    void menus()
    {
        selectMovie(moviePath("sound.mp4"));
        QPointer<Window1f> panel = showInfo();
        QPointer<Window1f1> report = Window1f1::showUnder(panel);
        for (TranslucentPanel *p : {static_cast<TranslucentPanel *>(panel.data()),
                                    static_cast<TranslucentPanel *>(report.data())}) {
            // Each panel is brought forward and awaited until active, since updateMenus is checked
            // for the panel in front.
            p->bringForward();
            QVERIFY(QTest::qWaitForWindowActive(p));
            MenuBar1::updateMenus(p);
            QVERIFY(!MenuBar1::item(p, QStringLiteral("MovieMenu2"))->isVisible());
            for (const char *name : {"FileQuit", "AlbumEdit", "HelpPrefs"})
                QVERIFY2(!MenuBar1::item(p, QLatin1String(name))->isEnabled(), name);
            // For File > Close, the binding to this panel is checked rather than the enabled
            // state.
            QVERIFY(MenuBar1::isBound(p, QStringLiteral("FileClose")));
        }
        MenuBar1::item(panel, QStringLiteral("FileClose"))->trigger();
        QTRY_VERIFY(panel.isNull());
        // Closing the information panel leaves the full report open.
        QVERIFY(Window1f1::exists());
        MenuBar1::item(report, QStringLiteral("FileClose"))->trigger();
        QTRY_VERIFY(report.isNull());
    }

    // Run again in a copy of this program whose resource folder has no media-information
    // tool: the information panel stops before the movie with its message, the full report
    // after the movie checks with its own, and no track is counted.
    void missingTool()
    {
        // With the tool present, this test reruns itself in a copy of the executable. In the copy,
        // toolAvailable() is false and the body below runs instead.
        if (MediaInfo::toolAvailable()) {
            const QString prefix = TestEnv::scratch() + QStringLiteral("/notool");
            QVERIFY(QDir().mkpath(prefix + QStringLiteral("/bin")));
            QVERIFY(QDir().mkpath(prefix + QStringLiteral("/Resources")));
            // ffmpeg is linked into the copy's Resources folder, so the media-information tool is
            // the only thing missing.
            const QString ffmpeg = prefix + QStringLiteral("/Resources/ffmpeg");
            if (!QFileInfo::exists(ffmpeg))
                QVERIFY(QFile::link(ToolRunner::toolPath(QStringLiteral("ffmpeg")), ffmpeg));
            const QString copy = prefix + QStringLiteral("/bin/tst_window1f");
            QFile::remove(copy);
            QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
            const ToolRunner::Result result =
                    ToolRunner::run(copy, {QStringLiteral("missingTool")});
            QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.output));
            // The PASS line proves the copy actually ran this function, not merely that it exited
            // with 0.
            QVERIFY(result.output.contains(QStringLiteral("PASS   : TestWindow1f::missingTool()")));
            // The outer run stops here; its checks were made on the copy's output.
            return;
        }
        selectMovie(moviePath("sound.mp4"));
        Window1f *panel = showInfo();
        QVERIFY(panel);
        // The panel still opens with only its heading filled, and no track is counted.
        QCOMPARE(Dialogs::messages(), QStringList{"An error has occured."});
        QCOMPARE(lines(panel), QStringList({"Album: sound.mp4", "", "", "", "", "", "", ""}));
        QCOMPARE(MainWindowDriver().vTrackNum(), 50);
        QCOMPARE(MainWindowDriver().sTrackNum(), 50);

        Dialogs::clearHistory();
        Window1f1 *report = Window1f1::showUnder(panel);
        // The report opens empty, reporting Error - 0002.
        QCOMPARE(Dialogs::messages(), QStringList{"An error has occured. Error - 0002"});
        QVERIFY(report->OutputArea->toPlainText().isEmpty());

        // A missing movie is told before the missing tool.
        report->close();
        MainWindowDriver().mAddressField()->setText(moviePath("gone.mp4"));
        Dialogs::clearHistory();
        // Waits until the report is destroyed, so showUnder builds a new one and repeats its
        // checks.
        QTRY_VERIFY(!Window1f1::exists());
        Window1f1::showUnder(panel);
        // With the movie gone too, the single message is again Error - 0002.
        QCOMPARE(Dialogs::messages(), QStringList{"An error has occured. Error - 0002"});
    }
};

VX_TEST_MAIN(TestWindow1f)
#include "tst_window1f.moc"
