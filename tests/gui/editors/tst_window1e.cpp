// The profile editor in the running application, opened by the main window's Edit
// command on real movies made by ffmpeg and measured by the real mediainfo, real images,
// the real catalogue, and the real Trash under the test's home.

#include "core/catalogue/Catalog.h"
#include "core/import/ScreenshotImage.h"
#include "core/media/FileTypes.h"
#include "core/media/MediaInfo.h"
#include "core/media/PictureReader.h"
#include "core/platform/Clock.h"
#include "core/platform/Trash.h"
#include "core/text/Messages.h"
#include "gui/Startup.h"
#include "gui/app/App.h"
#include "gui/app/MenuBar1.h"
#include "gui/editors/Window1e.h"
#include "gui/import/DropCanvas.h"
#include "gui/import/ScreenshotDrop.h"
#include "gui/mainwindow/frame/Window1.h"
#include "gui/platform/Beep.h"
#include "gui/platform/Dialogs.h"
#include "gui/platform/ListBox.h"
#include "gui/platform/Pictures.h"
#include "support/HeldWorkerThreads.h"
#include "support/HostilePictures.h"
#include "support/MainWindowDriver.h"
#include "support/PageHelpers.h"
#include "support/ShortOf.h"
#include "support/TestWindows.h"
#include "support/WorkProgressWatch.h"

#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <optional>

namespace {

const QString kNoChange = QStringLiteral("No change has been made to the selected movie profile.");
const QString kTooSmall = QStringLiteral(
        "A screenshot must have at least 140 pixels in width and 100 pixels in height.");
const QString kImportedShot = QStringLiteral("2026121279.jpg");
// Edits are saved at 16:03:05 on 13 December 2026: new screenshots are "2026121335.*".
const QDateTime kSaved(QDate(2026, 12, 13), QTime(16, 3, 5));
const QString kSavedShot = QStringLiteral("2026121335");

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList trashed()
{
    return TestEnv::folderItems(Trash::homeTrash() + QStringLiteral("/files"));
}

// The original path the Trash recorded for an item of the home Trash.
QString trashedFrom(const QString &name)
{
    const QString info =
            Trash::homeTrash() + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo");
    const QStringList lines = QString::fromUtf8(contentOf(info)).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.startsWith(QStringLiteral("Path=")))
            return QUrl::fromPercentEncoding(line.mid(5).toUtf8());
    }
    return QString();
}

int rowOf(const ListBox *list, const QString &text)
{
    for (int i = 0; i < list->ListCount(); ++i) {
        if (list->Cell(i, 0) == text)
            return i;
    }
    return -1;
}

QStringList listRows(const ListBox *list)
{
    QStringList rows;
    for (int i = 0; i < list->ListCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c)
            cells << list->Cell(i, c);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

QImage backdropOf(const Window1e *editor)
{
    return editor->ScreenDrop->backdrop().toImage().convertToFormat(QImage::Format_ARGB32);
}

Catalog::Profile stored(qint64 id)
{
    return Catalog::profileWithId(id).value_or(Catalog::Profile());
}

// A fresh picture in the scratch folder, of the kind its name says: a JPEG 2000 made by
// ffmpeg, a PDF page of size points, a PNG announcing size ("bomb.png"), or an image Qt writes;
// with no valid size, a file that only starts like a PNG.
QString makePicture(const QString &name, const QSize &size)
{
    const QString path = TestEnv::scratch() + QLatin1Char('/') + name;
    QFile::remove(path);
    bool made = false;
    if (!size.isValid())
        made = TestEnv::writeFile(path, QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(200, 'x'));
    else if (name == QLatin1String("bomb.png"))
        made = TestEnv::makeAnnouncingPng(path, size);
    else if (name.endsWith(QLatin1String(".jp2")))
        made = TestEnv::makeJpeg2000(path, size, 0xff22aa44).isEmpty();
    else if (name.endsWith(QLatin1String(".pdf")))
        made = TestEnv::makePdf(path, size, 0xff22aa44);
    else
        made = TestEnv::makeImage(path, size, 0xff22aa44);
    return made ? path : QString();
}

} // namespace

class TestWindow1e : public QObject
{
    Q_OBJECT

    QString m_movie;      // the profiles' movie: 320 x 240, 25 fps, 3 s
    QString m_otherMovie; // another one: 160 x 120, 10 fps, 2 s
    QString m_dropped;    // a 640 x 480 PNG outside the store
    MediaInfo::Report m_otherReport;

    // An album with its row and folder.
    static void addAlbum(const QString &name)
    {
        QVERIFY(Catalog::run(QStringLiteral("INSERT INTO Albums (aName, nkName, aOrder, theDate, "
                                            "theTime) VALUES (?, ?, '', '12/12/26', '14:00:00')"),
                             {name, name}));
        QVERIFY(QDir().mkpath(TestEnv::albumFolder(name)));
    }

    // A profile as the import stored it at 14:07:09, with its screenshot file.
    Catalog::Profile addProfile(const QString &album, const QString &shot = kImportedShot)
    {
        Catalog::Profile p;
        p.aName = album;
        p.mName = QFileInfo(m_movie).fileName();
        p.mAddress = m_movie;
        p.mOrder = QStringLiteral("2");
        p.mWidth = QStringLiteral("320");
        p.mHeight = QStringLiteral("240");
        p.mDuration = QStringLiteral("3s0ms");
        p.mFPS = QStringLiteral("25.000");
        p.sName = shot;
        p.mDuration2 = QStringLiteral("0");
        p.dSize = QString::number(QFileInfo(m_movie).size());
        p.theDate = QStringLiteral("12/12/26");
        p.theTime = QStringLiteral("14:07:09");
        if (!Catalog::insertProfile(p))
            return {};
        if (!shot.isEmpty())
            TestEnv::makeImage(TestEnv::screenshotPath(album, shot), QSize(320, 240), 0xff884422);
        return p;
    }

    // Selects the profile as a click on its thumbnail does and pushes Edit; unless told not to,
    // waits for the screenshot's thumbnail, which the editor gets once it is read.
    static Window1e *edit(const Catalog::Profile &p, bool waitForThumbnail = true)
    {
        const MainWindowDriver window;
        window->push(QStringLiteral("UpdateButton1"));
        window->push(QStringLiteral("UpdateButton2"));
        window.Listbox1()->setListIndex(rowOf(window.Listbox1(), p.aName));
        window.showProfile(p);
        for (int i = 0; i < window.Listbox2X()->ListCount(); ++i) {
            if (window.Listbox2X()->RowTag(i).toLongLong() == p.id)
                window.Listbox2()->setListIndex(i);
        }
        if (window.recordID() != p.id)
            return nullptr;
        Dialogs::clearHistory();
        window->push(QStringLiteral("EditButton1"));
        if (!Window1e::exists())
            return nullptr;
        Window1e *editor = Window1e::instance();
        if (waitForThumbnail &&
            !QTest::qWaitFor([editor] { return !editor->screenshotDrop()->isReading(); }, 20000))
            return nullptr;
        return editor;
    }

    // Drops the files on the editor's screenshot zone and waits for the drop's outcome, which
    // comes once the picture has been read off the window's thread. False when the zone refused
    // the drop.
    static bool dropOn(Window1e *editor, const QStringList &paths)
    {
        if (!editor->ScreenDrop->dropFiles(paths))
            return false;
        return QTest::qWaitFor([editor] { return !editor->screenshotDrop()->isReading(); }, 20000);
    }

    // Chooses a movie file in the editor's open dialog.
    static void choose(Window1e *editor, const QString &path)
    {
        Dialogs::queuePath(path);
        QTest::mouseClick(editor->SelectButton1, Qt::LeftButton);
    }

    static void change(Window1e *editor)
    {
        QTest::mouseClick(editor->ChangeButton1, Qt::LeftButton);
    }

    static bool editorGone()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !Window1e::exists();
    }

    // Nothing of an edit was saved: the profile as it was made, the album's folder holding only
    // the screenshot of its import, and nothing trashed.
    static void verifyNothingSaved(const Catalog::Profile &p)
    {
        QCOMPARE(stored(p.id).values(), p.values());
        QCOMPARE(TestEnv::folderItems(TestEnv::store() + QStringLiteral("/Holidays")),
                 QStringList{kImportedShot});
        QVERIFY(trashed().isEmpty());
    }

    static void closeEditor()
    {
        if (Window1e::exists())
            delete Window1e::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private Q_SLOTS:
    void initTestCase()
    {
        Beep::setRecording(true);
        m_movie = TestEnv::scratch() + QStringLiteral("/first.mp4");
        QCOMPARE(TestEnv::makeMovie(m_movie), QString());
        m_otherMovie = TestEnv::scratch() + QStringLiteral("/second cut's.mov");
        QCOMPARE(TestEnv::makeMovie(m_otherMovie, 2.0, QSize(160, 120), 10), QString());
        m_otherReport = MediaInfo::read(m_otherMovie);
        QCOMPARE(m_otherReport.width, QStringLiteral("160"));
        QCOMPARE(m_otherReport.frameRate, QStringLiteral("10.000"));
        m_dropped = TestEnv::scratch() + QStringLiteral("/dropped.png");
        QVERIFY(TestEnv::makeImage(m_dropped, QSize(640, 480), 0xff22aa44));
    }

    void init()
    {
        // No read left from the test before (a screenshot it stored, read for the grid).
        QVERIFY(idleWorkerThreads());
        Clock::setNow(kSaved);
        TestEnv::removeDataFolder();
        QDir(Trash::homeTrash()).removeRecursively();
        QVERIFY(Startup::start());
        Dialogs::clearHistory();
        Beep::clearCount();
    }

    void cleanup()
    {
        closeEditor();
        Startup::shutDown();
        Clock::setNow(QDateTime());
    }

    void form()
    {
        addAlbum(QStringLiteral("Holidays"));
        Window1e *editor = edit(addProfile(QStringLiteral("Holidays")));
        QVERIFY(editor);
        QCOMPARE(editor->objectName(), QStringLiteral("Window1e"));
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->windowTitle(),
                 QStringLiteral("VidoriumX: Editing a movie profile - first.mp4"));
        QCOMPARE(editor->windowModality(), Qt::ApplicationModal);
        QCOMPARE(QApplication::activeModalWidget(), editor);
        const Qt::WindowFlags flags = editor->windowFlags();
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QCOMPARE(editor->menuBar()->objectName(), QStringLiteral("MenuBar1"));
        QCOMPARE(editor->centralWidget()->size(), QSize(520, 165));
        QCOMPARE(editor->width(), 520);
        QCOMPARE(editor->minimumSize(), editor->maximumSize());

        QCOMPARE(editor->TextField1->geometry(), QRect(75, 35, 320, 22));
        QVERIFY(!editor->TextField1->isEnabled());
        QCOMPARE(editor->TextField1->focusPolicy(), Qt::NoFocus);
        QCOMPARE(editor->TextField1->palette().color(QPalette::Disabled, QPalette::Text),
                 QColor(Qt::black));
        QCOMPARE(editor->TextField1->palette().color(QPalette::Disabled, QPalette::Base),
                 QColor(Qt::white));
        QCOMPARE(editor->StaticText1->geometry(), QRect(40, 35, 35, 22));
        QCOMPARE(editor->StaticText1->text(), QStringLiteral("File:"));

        const struct
        {
            QPushButton *button;
            QRect rect;
            const char *text;
            const char *tip;
        } buttons[] = {
                {editor->CancelButton1, {169, 100, 76, 20}, "Cancel", ""},
                {editor->ChangeButton1,
                 {275, 100, 76, 20},
                 "Change",
                 "Click to change the selected movie profile"},
                {editor->SelectButton1,
                 {404, 35, 76, 22},
                 "Select",
                 "Click to select a movie file"},
        };
        for (const auto &b : buttons) {
            QCOMPARE(b.button->geometry(), b.rect);
            QCOMPARE(b.button->text(), QLatin1String(b.text));
            QCOMPARE(b.button->toolTip(), QLatin1String(b.tip));
            QCOMPARE(b.button->focusPolicy(), Qt::NoFocus);
            QVERIFY(!b.button->isDefault() && !b.button->autoDefault());
            QVERIFY(b.button->isVisible());
        }

        QCOMPARE(editor->ScreenDrop->geometry(), QRect(414, 69, 64, 64));
        QVERIFY(editor->ScreenDrop->isVisible());
        QCOMPARE(editor->ScreenDrop->toolTip(),
                 QStringLiteral("Drop a screenshot (bmp, jpg, jp2, pdf, png, tif)"));
        QCOMPARE(editor->ScreenDrop->acceptedTypes(), FileTypes::screenshotDropZoneTypes());
        QCOMPARE(editor->MovieDrop->geometry(), QRect(544, -22, 64, 64));
        QVERIFY(!editor->MovieDrop->isVisible());
        QCOMPARE(editor->MovieDrop->toolTip(), QStringLiteral("Drop a movie file"));
        QCOMPARE(editor->MovieDrop->acceptedTypes(), FileTypes::movieDropZoneTypes());
        QVERIFY(!editor->MovieDrop->acceptedTypes().contains(&FileTypes::VideoMkv()));

        QCOMPARE(editor->OutputListbox->geometry(), QRect(544, 172, 290, 116));
        QCOMPARE(editor->OutputField->geometry(), QRect(544, 59, 290, 101));
        QCOMPARE(editor->s2NameField->geometry(), QRect(275, 170, 203, 22));
        QCOMPARE(editor->s1NameField->geometry(), QRect(275, 195, 203, 22));
        for (QWidget *hidden : {static_cast<QWidget *>(editor->OutputListbox),
                                static_cast<QWidget *>(editor->OutputField),
                                static_cast<QWidget *>(editor->s2NameField),
                                static_cast<QWidget *>(editor->s1NameField)})
            QVERIFY(!hidden->isVisible());
        QVERIFY(!editor->OutputListbox->isEnabled());
        QVERIFY(!editor->OutputField->isEnabled());
    }

    void placement_data()
    {
        QTest::addColumn<QPoint>("mainAt");
        QTest::addColumn<QPoint>("editorAt");
        QTest::newRow("example") << QPoint(480, 360) << QPoint(628, 304);
        QTest::newRow("near the corner") << QPoint(0, 40) << QPoint(148, -16);
    }

    void placement()
    {
        QFETCH(QPoint, mainAt);
        QFETCH(QPoint, editorAt);
        addAlbum(QStringLiteral("Holidays"));
        const Catalog::Profile p = addProfile(QStringLiteral("Holidays"));
        const MainWindowDriver main;
        main->move(mainAt);
        QCOMPARE(main->width(), 816);
        Window1e *editor = edit(p);
        QVERIFY(editor);
        QCOMPARE(editor->pos(), editorAt);
        main->move(mainAt + QPoint(50, 50));
        QCOMPARE(editor->pos(), editorAt);
    }

    void menus()
    {
        addAlbum(QStringLiteral("Holidays"));
        Window1e *editor = edit(addProfile(QStringLiteral("Holidays")));
        QVERIFY(editor);
        MenuBar1::updateMenus(editor);
        QVERIFY(!MenuBar1::item(editor, QStringLiteral("MovieMenu2"))->isVisible());
        for (const char *name : {"FileQuit", "AlbumEdit", "HelpPrefs"})
            QVERIFY2(!MenuBar1::item(editor, QLatin1String(name))->isEnabled(), name);
    }

    void cursorOverThePath()
    {
        addAlbum(QStringLiteral("Holidays"));
        Window1e *editor = edit(addProfile(QStringLiteral("Holidays")));
        QVERIFY(editor);
        QEvent leave(QEvent::Leave);
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(editor->TextField1, &enter);
        QCOMPARE(editor->TextField1->cursor().shape(), Qt::IBeamCursor);
        QApplication::sendEvent(editor->TextField1, &leave);
        QCOMPARE(editor->TextField1->cursor().shape(), Qt::ArrowCursor);
    }

    // Replacing the screenshot: the row names a copy of the dropped image under the stamp
    // of the save, the old screenshot is in the Trash, the dropped image is where it was,
    // and the main window shows the album it showed before. A JPEG 2000 or a PDF is stored as
    // it was dropped, byte for byte.
    void replaceScreenshot_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("PNG") << "dropped.png";
        QTest::newRow("JPEG 2000") << "dropped.jp2";
        QTest::newRow("PDF") << "dropped.pdf";
    }

    void replaceScreenshot()
    {
        QFETCH(QString, name);
        const QString dropped = name == QLatin1String("dropped.png")
                                        ? m_dropped
                                        : makePicture(name, QSize(640, 480));
        QVERIFY(!dropped.isEmpty());
        addAlbum(QStringLiteral("Alps"));
        addAlbum(QStringLiteral("Beach"));
        addProfile(QStringLiteral("Alps"));
        const Catalog::Profile p = addProfile(QStringLiteral("Beach"));
        const QString old = TestEnv::screenshotPath(QStringLiteral("Beach"), kImportedShot);
        const QByteArray oldContent = contentOf(old);
        const QByteArray droppedContent = contentOf(dropped);
        Window1e *editor = edit(p);
        QVERIFY(editor);
        const int albumRow = MainWindowDriver().Listbox1()->ListIndex();
        QCOMPARE(albumRow, rowOf(MainWindowDriver().Listbox1(), QStringLiteral("Beach")));

        QVERIFY(dropOn(editor, {dropped}));
        QCOMPARE(editor->s2NameField->text(), name);
        QCOMPARE(editor->s, dropped);
        QCOMPARE(backdropOf(editor), ScreenshotImage::thumbnail(dropped));
        change(editor);

        QVERIFY(Dialogs::messages().isEmpty());
        QTRY_VERIFY(editorGone());
        const QString newName = kSavedShot + QLatin1Char('.') + QFileInfo(name).suffix();
        Catalog::Profile expected = p;
        expected.sName = newName;
        QCOMPARE(stored(p.id).values(), expected.values());
        QCOMPARE(TestEnv::folderItems(TestEnv::store() + QStringLiteral("/Beach")),
                 QStringList{newName});
        QCOMPARE(contentOf(TestEnv::screenshotPath(QStringLiteral("Beach"), newName)),
                 droppedContent);
        QCOMPARE(contentOf(dropped), droppedContent);
        QCOMPARE(trashed(), QStringList{kImportedShot});
        QCOMPARE(contentOf(Trash::homeTrash() + QStringLiteral("/files/") + kImportedShot),
                 oldContent);
        QCOMPARE(trashedFrom(kImportedShot), old);

        const MainWindowDriver window;
        QCOMPARE(window.Listbox1()->ListIndex(), albumRow);
        QCOMPARE(window.Listbox2X()->Cell(1, Catalog::SName), newName);
    }

    // A Trash that takes no record of the old screenshot: the edit is stored, the old file
    // stays beside the new one, and the user is told so before the editor closes.
    void oldScreenshotCannotBeTrashed()
    {
        addAlbum(QStringLiteral("Beach"));
        const Catalog::Profile p = addProfile(QStringLiteral("Beach"));
        const QString old = TestEnv::screenshotPath(QStringLiteral("Beach"), kImportedShot);
        const QByteArray oldContent = contentOf(old);
        QVERIFY(QDir().mkpath(Trash::homeTrash()));
        QVERIFY(TestEnv::writeFile(Trash::homeTrash() + QStringLiteral("/info"), "not a folder"));
        Window1e *editor = edit(p);
        QVERIFY(editor);

        QVERIFY(dropOn(editor, {m_dropped}));
        change(editor);

        QCOMPARE(Dialogs::messages(),
                 QStringList{QStringLiteral("The screenshot file cannot be moved to the Trash.")});
        QTRY_VERIFY(editorGone());
        const QString newName = kSavedShot + QStringLiteral(".png");
        QCOMPARE(stored(p.id).sName, newName);
        QCOMPARE(TestEnv::folderItems(TestEnv::store() + QStringLiteral("/Beach")),
                 (QStringList{kImportedShot, newName}));
        QCOMPARE(contentOf(old), oldContent);
        QVERIFY(trashed().isEmpty());
    }

    // Another movie: the values of its own measurement, its name, path and size; the
    // screenshot name, the album and the import date and time stay.
    void changeMovie()
    {
        addAlbum(QStringLiteral("Holidays"));
        const Catalog::Profile p = addProfile(QStringLiteral("Holidays"));
        Window1e *editor = edit(p);
        QVERIFY(editor);

        choose(editor, m_otherMovie);
        const Dialogs::Request ask = Dialogs::history().last();
        QCOMPARE(ask.kind, Dialogs::Kind::OpenFile);
        QCOMPARE(ask.filter,
                 FileTypes::dialogNameFilter(FileTypes::openDialogFilter(),
                                             QStringLiteral("Movies")));
        QVERIFY(ask.filter.contains(QStringLiteral("*.mkv")));
        QVERIFY(!ask.filter.contains(QStringLiteral("*.divx")));
        QCOMPARE(editor->TextField1->text(), m_otherMovie);
        QCOMPARE(editor->f, m_otherMovie);
        QCOMPARE(editor->fMWidth, QStringLiteral("160"));
        QCOMPARE(editor->fMHeight, QStringLiteral("120"));
        QCOMPARE(editor->fMFrame, QStringLiteral("10.000"));
        QCOMPARE(editor->fMDuration, m_otherReport.duration);
        QCOMPARE(editor->fMdatasize, QString::number(QFileInfo(m_otherMovie).size()));
        QCOMPARE(editor->OutputField->toPlainText(), m_otherReport.text);
        QCOMPARE(editor->OutputListbox->ListCount(), m_otherReport.rows.size());
        QVERIFY(Dialogs::messages().isEmpty());

        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY(Dialogs::messages().isEmpty());
        QTRY_VERIFY(editorGone());
        Catalog::Profile expected = p;
        expected.mName = QStringLiteral("second cut's.mov");
        expected.mAddress = m_otherMovie;
        expected.mWidth = QStringLiteral("160");
        expected.mHeight = QStringLiteral("120");
        expected.mDuration = m_otherReport.duration;
        expected.mFPS = QStringLiteral("10.000");
        expected.dSize = QString::number(QFileInfo(m_otherMovie).size());
        QCOMPARE(stored(p.id).values(), expected.values());
        QCOMPARE(TestEnv::folderItems(TestEnv::store() + QStringLiteral("/Holidays")),
                 QStringList{kImportedShot});
        QVERIFY(trashed().isEmpty());
        QCOMPARE(MainWindowDriver().Listbox2()->Cell(0, 1), QStringLiteral("second cut's.mov"));
    }

    // Nothing changed, by Change or by Return: the message, and the editor stays.
    void noChange()
    {
        addAlbum(QStringLiteral("Holidays"));
        const Catalog::Profile p = addProfile(QStringLiteral("Holidays"));
        Window1e *editor = edit(p);
        QVERIFY(editor);
        change(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        // Choosing the profile's own movie again is no change either.
        choose(editor, m_movie);
        change(editor);
        QCOMPARE(Dialogs::messages(), QStringList(3, kNoChange));
        QVERIFY(!editorGone() && editor->isVisible());
        QCOMPARE(stored(p.id).values(), p.values());
        QVERIFY(trashed().isEmpty());
    }

    // The profile's movie moved away after the profile was made: even a screenshot alone
    // is not stored, and the editor stays.
    void movieMovedAway()
    {
        addAlbum(QStringLiteral("Holidays"));
        const QString movie = TestEnv::scratch() + QStringLiteral("/moving.mp4");
        QFile::remove(movie);
        QVERIFY(QFile::copy(m_movie, movie));
        const Catalog::Profile p = [&] {
            Catalog::Profile q = addProfile(QStringLiteral("Holidays"));
            q.mAddress = movie;
            Catalog::rewriteProfile(q);
            return q;
        }();
        Window1e *editor = edit(p);
        QVERIFY(editor);
        QVERIFY(dropOn(editor, {m_dropped}));
        QVERIFY(QFile::rename(movie, movie + QStringLiteral(".moved")));
        change(editor);
        QCOMPARE(Dialogs::messages(),
                 QStringList{QStringLiteral("An error has occured. Error - 0002")});
        QVERIFY(!editorGone() && editor->isVisible());
        QVERIFY(QFileInfo::exists(m_dropped));
        verifyNothingSaved(p);
        QVERIFY(QFile::rename(movie + QStringLiteral(".moved"), movie));
    }

    // A choice that is refused or cancelled leaves the editor's movie and values as they
    // were: Change then stores the earlier, measured choice, or finds nothing changed.
    void refusedChoice_data()
    {
        QTest::addColumn<bool>("chooseFirst");
        QTest::addColumn<QString>("refused"); // "hidden", "dot" or "cancel"
        QTest::newRow("hidden file") << false << "hidden";
        QTest::newRow("name with a leading period") << false << "dot";
        QTest::newRow("cancelled") << false << "cancel";
        QTest::newRow("hidden file after a choice") << true << "hidden";
        QTest::newRow("cancelled after a choice") << true << "cancel";
    }

    void refusedChoice()
    {
        QFETCH(bool, chooseFirst);
        QFETCH(QString, refused);
        addAlbum(QStringLiteral("Holidays"));
        const Catalog::Profile p = addProfile(QStringLiteral("Holidays"));
        const QString dotted = TestEnv::scratch() + QStringLiteral("/.dotted.mp4");
        QFile::remove(dotted);
        QVERIFY(QFile::copy(m_movie, dotted));
        Window1e *editor = edit(p);
        QVERIFY(editor);
        if (chooseFirst)
            choose(editor, m_otherMovie);
        const QStringList before{editor->TextField1->text(),
                                 editor->f,
                                 editor->fMWidth,
                                 editor->fMHeight,
                                 editor->fMDuration,
                                 editor->fMFrame,
                                 editor->fMdatasize};

        choose(editor, refused == QLatin1String("cancel") ? QString() : dotted);
        const QStringList expectedMessages = refused == QLatin1String("cancel")
                                                     ? QStringList()
                                                     : QStringList{QStringLiteral("Error - 0101")};
        QCOMPARE(Dialogs::messages(), expectedMessages);
        QCOMPARE((QStringList{editor->TextField1->text(),
                              editor->f,
                              editor->fMWidth,
                              editor->fMHeight,
                              editor->fMDuration,
                              editor->fMFrame,
                              editor->fMdatasize}),
                 before);

        Dialogs::clearHistory();
        change(editor);
        if (!chooseFirst) {
            QCOMPARE(Dialogs::messages(), QStringList{kNoChange});
            QVERIFY(!editorGone());
            QCOMPARE(stored(p.id).values(), p.values());
            return;
        }
        QVERIFY(Dialogs::messages().isEmpty());
        QTRY_VERIFY(editorGone());
        const Catalog::Profile row = stored(p.id);
        QCOMPARE(row.mAddress, m_otherMovie);
        QCOMPARE(row.mWidth, QStringLiteral("160"));
        QCOMPARE(row.dSize, QString::number(QFileInfo(m_otherMovie).size()));
    }

    // Two profiles stored in the same second, in two albums, with screenshots of the same
    // name: the edit changes the edited one alone.
    void sameSecondInTwoAlbums()
    {
        addAlbum(QStringLiteral("Alps"));
        addAlbum(QStringLiteral("Beach"));
        const Catalog::Profile a = addProfile(QStringLiteral("Alps"));
        const Catalog::Profile b = addProfile(QStringLiteral("Beach"));
        QCOMPARE(a.theTime, b.theTime);
        const QByteArray alpsShot =
                contentOf(TestEnv::screenshotPath(QStringLiteral("Alps"), kImportedShot));
        Window1e *editor = edit(b);
        QVERIFY(editor);
        choose(editor, m_otherMovie);
        QVERIFY(dropOn(editor, {m_dropped}));
        change(editor);
        QTRY_VERIFY(editorGone());

        QCOMPARE(stored(a.id).values(), a.values());
        QCOMPARE(TestEnv::folderItems(TestEnv::store() + QStringLiteral("/Alps")),
                 QStringList{kImportedShot});
        QCOMPARE(contentOf(TestEnv::screenshotPath(QStringLiteral("Alps"), kImportedShot)),
                 alpsShot);
        const Catalog::Profile row = stored(b.id);
        QCOMPARE(row.mAddress, m_otherMovie);
        QCOMPARE(row.sName, kSavedShot + QStringLiteral(".png"));
        QCOMPARE(trashedFrom(kImportedShot),
                 TestEnv::screenshotPath(QStringLiteral("Beach"), kImportedShot));
    }

    // A profile without a screenshot name: the editor opens after a beep with its drop
    // picture; a new movie keeps the empty name; the album folder stays as it is.
    void emptyScreenshotName()
    {
        addAlbum(QStringLiteral("Holidays"));
        const Catalog::Profile neighbour = addProfile(QStringLiteral("Holidays"));
        const Catalog::Profile p = addProfile(QStringLiteral("Holidays"), QString());
        Window1e *editor = edit(p);
        QVERIFY(editor);
        QCOMPARE(Beep::count(), 1);
        QVERIFY(editor->s.isEmpty());
        QVERIFY(editor->s1NameField->text().isEmpty());
        choose(editor, m_otherMovie);
        change(editor);
        QVERIFY(Dialogs::messages().isEmpty());
        QTRY_VERIFY(editorGone());
        QCOMPARE(stored(p.id).sName, QString());
        QCOMPARE(stored(p.id).mAddress, m_otherMovie);
        QVERIFY(QFileInfo(TestEnv::store() + QStringLiteral("/Holidays")).isDir());
        QCOMPARE(TestEnv::folderItems(TestEnv::store() + QStringLiteral("/Holidays")),
                 QStringList{kImportedShot});
        QCOMPARE(stored(neighbour.id).values(), neighbour.values());
        QVERIFY(trashed().isEmpty());
    }

    // Leaving after a choice and a drop, by Escape, Cancel or the close box: nothing is
    // stored, nothing moves, and the main window's lists are as they were.
    void leaveWithoutSaving_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Escape") << "Escape";
        QTest::newRow("Cancel") << "Cancel";
        QTest::newRow("close box") << "close box";
    }

    void leaveWithoutSaving()
    {
        QFETCH(QString, how);
        addAlbum(QStringLiteral("Holidays"));
        const Catalog::Profile p = addProfile(QStringLiteral("Holidays"));
        const QByteArray oldContent =
                contentOf(TestEnv::screenshotPath(QStringLiteral("Holidays"), kImportedShot));
        const QByteArray droppedContent = contentOf(m_dropped);
        Window1e *editor = edit(p);
        QVERIFY(editor);
        const MainWindowDriver window;
        const QStringList movies = listRows(window.Listbox2());
        const QStringList albums = listRows(window.Listbox1());
        const int albumRow = window.Listbox1()->ListIndex();

        choose(editor, m_otherMovie);
        QVERIFY(dropOn(editor, {m_dropped}));
        if (how == QLatin1String("Escape"))
            QTest::keyClick(editor, Qt::Key_Escape);
        else if (how == QLatin1String("Cancel"))
            QTest::mouseClick(editor->CancelButton1, Qt::LeftButton);
        else
            QVERIFY(editor->close());
        QTRY_VERIFY(editorGone());

        QVERIFY(Dialogs::messages().isEmpty());
        QCOMPARE(stored(p.id).values(), p.values());
        QCOMPARE(TestEnv::folderItems(TestEnv::store() + QStringLiteral("/Holidays")),
                 QStringList{kImportedShot});
        QCOMPARE(contentOf(TestEnv::screenshotPath(QStringLiteral("Holidays"), kImportedShot)),
                 oldContent);
        QCOMPARE(contentOf(m_dropped), droppedContent);
        QVERIFY(trashed().isEmpty());
        QCOMPARE(listRows(window.Listbox2()), movies);
        QCOMPARE(listRows(window.Listbox1()), albums);
        QCOMPARE(window.Listbox1()->ListIndex(), albumRow);

        // The next edit starts afresh.
        Window1e *next = edit(p);
        QVERIFY(next);
        QCOMPARE(next->TextField1->text(), m_movie);
        QVERIFY(next->f.isEmpty() && next->fMWidth.isEmpty() && next->fMdatasize.isEmpty());
        QVERIFY(next->s2NameField->text().isEmpty());
        QCOMPARE(next->s, TestEnv::screenshotPath(QStringLiteral("Holidays"), kImportedShot));
        QCOMPARE(backdropOf(next), ScreenshotImage::thumbnail(next->s));
    }

    // Only Return and Escape are the editor's keys; it never takes a key for itself.
    void otherKeys()
    {
        addAlbum(QStringLiteral("Holidays"));
        Window1e *editor = edit(addProfile(QStringLiteral("Holidays")));
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(editor, Qt::Key_Tab);
        QTest::keyClick(editor, 'a');
        QVERIFY(!editorGone() && editor->isVisible());
        QVERIFY(Dialogs::messages().isEmpty());
        QVERIFY(!editor->Event_KeyDown(QStringLiteral("a")));
    }

    // The size limits on every kind of picture, large pictures, and files that cannot be read,
    // on the screenshot drop; each refusal says why.
    void screenshotDrops_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");      // invalid: a file that holds no picture
        QTest::addColumn<QString>("refusal"); // empty: taken
        QTest::newRow("140 x 100") << "candidate.png" << QSize(140, 100) << QString();
        QTest::newRow("139 x 1000") << "candidate.png" << QSize(139, 1000) << kTooSmall;
        QTest::newRow("1000 x 99") << "candidate.png" << QSize(1000, 99) << kTooSmall;
        QTest::newRow("not a picture")
                << "candidate.png" << QSize() << "'candidate.png' cannot be decoded as a picture.";
        QTest::newRow("JPEG 7000 x 5000") << "candidate.jpg" << QSize(7000, 5000) << QString();
        QTest::newRow("JPEG 8000 x 6000") << "candidate.jpg" << QSize(8000, 6000) << QString();
        QTest::newRow("JPEG 2000 200 x 150") << "candidate.jp2" << QSize(200, 150) << QString();
        QTest::newRow("JPEG 2000 139 x 150") << "candidate.jp2" << QSize(139, 150) << kTooSmall;
        QTest::newRow("PDF page 200 x 150 pt") << "candidate.pdf" << QSize(200, 150) << QString();
        QTest::newRow("PDF page 200 x 99 pt") << "candidate.pdf" << QSize(200, 99) << kTooSmall;
        QTest::newRow("PNG announcing 20000 x 20000")
                << "bomb.png" << QSize(20000, 20000)
                << "'bomb.png' is too large a picture to be read: it has 20000 x 20000 pixels.";
    }

    void screenshotDrops()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(QString, refusal);
        addAlbum(QStringLiteral("Holidays"));
        Window1e *editor = edit(addProfile(QStringLiteral("Holidays")));
        QVERIFY(editor);
        const QImage before = backdropOf(editor);
        const QString image = makePicture(name, size);
        QVERIFY(!image.isEmpty());
        QVERIFY(dropOn(editor, {image}));
        if (refusal.isEmpty()) {
            QVERIFY(Dialogs::messages().isEmpty());
            QCOMPARE(editor->s, image);
            QCOMPARE(editor->s2NameField->text(), name);
            const QImage shown = backdropOf(editor);
            QCOMPARE(shown, ScreenshotImage::thumbnail(image));
            // The picture's colour in its corner of the thumbnail.
            QCOMPARE(qAlpha(shown.pixel(30, 5)), 255);
            QVERIFY(qAbs(qGreen(shown.pixel(30, 5)) - 0xaa) < 8);
        } else {
            QCOMPARE(Dialogs::messages(), QStringList{refusal});
            QCOMPARE(editor->s, TestEnv::screenshotPath(QStringLiteral("Holidays"), kImportedShot));
            QVERIFY(editor->s2NameField->text().isEmpty());
            QCOMPARE(backdropOf(editor), before);
        }
        // Other kinds of file are not taken at all.
        const QString text = TestEnv::scratch() + QStringLiteral("/notes.txt");
        QFile(text).open(QIODevice::WriteOnly);
        QVERIFY(!editor->ScreenDrop->dropFiles({text}));
    }

    // The last accepted image is the replacement; a refused one after it changes nothing.
    void severalDrops()
    {
        addAlbum(QStringLiteral("Holidays"));
        Window1e *editor = edit(addProfile(QStringLiteral("Holidays")));
        QVERIFY(editor);
        const QString second = TestEnv::scratch() + QStringLiteral("/second.jpg");
        const QString small = TestEnv::scratch() + QStringLiteral("/small.jpg");
        QVERIFY(TestEnv::makeImage(second, QSize(480, 640), 0xff3344ee));
        QVERIFY(TestEnv::makeImage(small, QSize(100, 100)));
        QVERIFY(dropOn(editor, {m_dropped}));
        QVERIFY(dropOn(editor, {second, m_dropped}));
        QCOMPARE(editor->s, second);
        QCOMPARE(editor->s2NameField->text(), QStringLiteral("second.jpg"));
        QVERIFY(dropOn(editor, {small}));
        QCOMPARE(Dialogs::messages(), QStringList{kTooSmall});
        QCOMPARE(editor->s, second);
        QCOMPARE(editor->s2NameField->text(), QStringLiteral("second.jpg"));
        QCOMPARE(backdropOf(editor), ScreenshotImage::thumbnail(second));
    }

    // A drop while the Edit command's thumbnail is still being read takes its place: the dropped
    // picture is the replacement and its thumbnail is shown; the command's outcome never comes.
    void dropWhileTheThumbnailIsRead()
    {
        addAlbum(QStringLiteral("Holidays"));
        const Catalog::Profile p = addProfile(QStringLiteral("Holidays"));
        HeldWorkerThreads held(WorkerThreads::Pool::Windows);
        QVERIFY(held.holding());
        Window1e *editor = edit(p, false);
        QVERIFY(editor);
        QVERIFY(editor->screenshotDrop()->isReading());
        QVERIFY(editor->ScreenDrop->dropFiles({m_dropped}));
        QVERIFY(editor->s2NameField->text().isEmpty());

        held.release();
        QTRY_COMPARE(editor->s2NameField->text(), QStringLiteral("dropped.png"));
        QCOMPARE(editor->s, m_dropped);
        QCOMPARE(backdropOf(editor), ScreenshotImage::thumbnail(m_dropped));
        // Including a stray thumbnail.
        QVERIFY(idleWorkerThreads());
        QCOMPARE(backdropOf(editor), ScreenshotImage::thumbnail(m_dropped));
        QCOMPARE(Beep::count(), 0);
        QVERIFY(Dialogs::messages().isEmpty());
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // An editor left while a dropped picture is read gets nothing afterwards: no message, and
    // the busy cursor goes with it.
    void leaveWhileADropIsRead()
    {
        addAlbum(QStringLiteral("Holidays"));
        Window1e *editor = edit(addProfile(QStringLiteral("Holidays")));
        QVERIFY(editor);
        const QString small = TestEnv::scratch() + QStringLiteral("/small.jpg");
        QVERIFY(TestEnv::makeImage(small, QSize(100, 100)));
        HeldWorkerThreads held(WorkerThreads::Pool::Windows);
        QVERIFY(held.holding());
        QVERIFY(editor->ScreenDrop->dropFiles({small}));
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);

        QTest::keyClick(editor, Qt::Key_Escape);
        QVERIFY(!QGuiApplication::overrideCursor());
        held.release();
        // Including a stray outcome.
        QVERIFY(idleWorkerThreads());
        QTRY_VERIFY(editorGone());
        QVERIFY(Dialogs::messages().isEmpty());
    }

    // Change pushed while the picture dropped is still being read waits for the read, the
    // editor drawn and the read's progress shown over it after half a second, then saves what
    // the drop gave: the picture taken replaces the screenshot; a picture refused shows its
    // message, and the save goes on without it (here: nothing else changed). Cancel of the wait
    // saves nothing and gives the drop up; the editor stays with its edit.
    void changeWaitsForTheScreenshot_data()
    {
        QTest::addColumn<QString>("dropped");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("a run-length BMP of 9999 x 9999")
                << "slow.bmp" << false << true << QStringList();
        QTest::newRow("a picture refused")
                << "small.png" << false << false << QStringList{kTooSmall, kNoChange};
        QTest::newRow("cancelled") << "slow.bmp" << true << false << QStringList();
    }

    void changeWaitsForTheScreenshot()
    {
        QFETCH(QString, dropped);
        QFETCH(bool, cancel);
        QFETCH(bool, saved);
        QFETCH(QStringList, messages);
        const QString path = TestEnv::scratch() + QLatin1Char('/') + dropped;
        if (dropped == QLatin1String("slow.bmp"))
            QVERIFY(TestEnv::writeFile(path, HostilePictures::runLengthBmp(QSize(9999, 9999))));
        else
            QCOMPARE(makePicture(dropped, QSize(100, 100)), path);
        addAlbum(QStringLiteral("Holidays"));
        const Catalog::Profile p = addProfile(QStringLiteral("Holidays"));
        Window1e *editor = edit(p);
        QVERIFY(editor);
        const QString current = editor->s;
        const QImage thumbnail = backdropOf(editor);

        waitForHeldRead(
                editor,
                cancel,
                dropped,
                [editor, &path] { return editor->ScreenDrop->dropFiles({path}); },
                [editor] { change(editor); },
                [editor] { return editor->screenshotDrop()->isReading(); });
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(Dialogs::messages(), messages);
        if (saved) {
            QTRY_VERIFY(editorGone());
            const QString newName = kSavedShot + QStringLiteral(".bmp");
            QCOMPARE(stored(p.id).sName, newName);
            QCOMPARE(contentOf(TestEnv::screenshotPath(QStringLiteral("Holidays"), newName)),
                     contentOf(path));
            QCOMPARE(trashed(), QStringList{kImportedShot});
            return;
        }
        QVERIFY(!editorGone() && editor->isVisible());
        QVERIFY(idleWorkerThreads());
        QVERIFY(editor->s2NameField->text().isEmpty());
        QCOMPARE(editor->s, current);
        QCOMPARE(backdropOf(editor), thumbnail);
        QCOMPARE(Dialogs::messages(), messages);
        verifyNothingSaved(p);
    }

    // A healthy PDF that the system has no room to read now (no descriptor to spare for its
    // helper) is not called undecodable: dropped, the drop says it cannot be read now and takes
    // nothing; dropped and read while Change waits for it, the save saves nothing and says so in
    // its own words, as of a file object that cannot be made, and the editor keeps its edit. Once
    // the system has room, Change saves it.
    void pictureNotReadNow_data()
    {
        QTest::addColumn<bool>("changeWaits"); // Change pushed while the drop is read
        QTest::newRow("dropped") << false;
        QTest::newRow("read while Change waits for it") << true;
    }

    void pictureNotReadNow()
    {
        QFETCH(bool, changeWaits);
        const QString good = makePicture(QStringLiteral("good.pdf"), QSize(640, 480));
        QVERIFY(!good.isEmpty());
        addAlbum(QStringLiteral("Holidays"));
        const Catalog::Profile p = addProfile(QStringLiteral("Holidays"));
        Window1e *editor = edit(p);
        QVERIFY(editor);
        QString notShort;
        readDropShortOf(
                editor,
                Scarce::Descriptors,
                [editor, &good] { return editor->ScreenDrop->dropFiles({good}); },
                changeWaits ? std::function<void()>([editor] { change(editor); }) : nullptr,
                [editor] { return editor->screenshotDrop()->isReading(); },
                notShort);
        if (QTest::currentTestFailed())
            return;
        if (!notShort.isEmpty())
            QSKIP(qPrintable(notShort));
        QCOMPARE(Dialogs::messages(),
                 QStringList{changeWaits ? Messages::noFileObject()
                                         : QStringLiteral("'good.pdf' cannot be read now.")});
        QVERIFY(!editorGone() && editor->isVisible());
        QVERIFY(editor->s2NameField->text().isEmpty());
        verifyNothingSaved(p);
        Dialogs::clearHistory();

        QVERIFY(dropOn(editor, {good}));
        change(editor);
        QTRY_VERIFY(editorGone());
        QVERIFY(Dialogs::messages().isEmpty());
        QCOMPARE(stored(p.id).sName, kSavedShot + QStringLiteral(".pdf"));
    }

    // The editor closed or destroyed while Change waits for its screenshot, before the read's
    // progress shows or once it shows over the editor (and goes with it), ends the wait as a
    // cancel does: nothing is saved, no file moves, and nothing of the drop comes later.
    void editorGoesWhileChangeWaits_data() { leaveWhileWaitingRows(); }

    void editorGoesWhileChangeWaits()
    {
        QFETCH(bool, destroyed);
        QFETCH(bool, shown);
        addAlbum(QStringLiteral("Holidays"));
        const Catalog::Profile p = addProfile(QStringLiteral("Holidays"));
        Window1e *editor = edit(p);
        QVERIFY(editor);
        // The editor's going stops the read.
        leaveWhileWaiting(
                editor,
                destroyed,
                shown,
                [editor, this] { return editor->ScreenDrop->dropFiles({m_dropped}); },
                [editor] { change(editor); },
                [editor] { return !Window1e::exists() || !editor->screenshotDrop()->isReading(); });
        if (QTest::currentTestFailed())
            return;
        QVERIFY(editorGone());
        QVERIFY(idleWorkerThreads());
        QVERIFY(Dialogs::messages().isEmpty());
        verifyNothingSaved(p);
    }

    // Change pushed on an editor already closed, its deletion still to come (a Return among its
    // events), saves nothing: neither with a picture taken, nor with one whose read the closing
    // stopped.
    void changePushedOnAClosedEditor_data()
    {
        QTest::addColumn<bool>("reading"); // the picture still read when the editor closes
        QTest::newRow("a picture taken") << false;
        QTest::newRow("a picture still read") << true;
    }

    void changePushedOnAClosedEditor()
    {
        QFETCH(bool, reading);
        addAlbum(QStringLiteral("Holidays"));
        const Catalog::Profile p = addProfile(QStringLiteral("Holidays"));
        Window1e *editor = edit(p);
        QVERIFY(editor);
        std::optional<HeldWorkerThreads> held;
        if (reading) {
            held.emplace(WorkerThreads::Pool::Windows);
            QVERIFY(held->holding());
            QVERIFY(editor->ScreenDrop->dropFiles({m_dropped}));
        } else {
            QVERIFY(dropOn(editor, {m_dropped}));
            QCOMPARE(editor->s2NameField->text(), QStringLiteral("dropped.png"));
        }

        QVERIFY(editor->close());
        QVERIFY(Window1e::exists());
        QVERIFY(!editor->screenshotDrop()->isReading());
        WorkProgressWatch watch(editor);
        editor->ChangeButton1->click();
        held.reset();

        QCOMPARE(watch.shownAfterMs, -1);
        QVERIFY(editorGone());
        QVERIFY(idleWorkerThreads());
        QVERIFY(Dialogs::messages().isEmpty());
        verifyNothingSaved(p);
    }

    // The picture is judged again when it is stored, since it may have changed since its drop,
    // and that read is made off the window's thread: a PDF replaced after its drop by one that
    // loads for ever holds the editor no longer than the reader's time for a PDF, the editor drawn
    // and the read's progress shown meanwhile. Left to end, the picture is refused; cancelled,
    // the read ends at once and nothing is said; either way nothing is written and the editor
    // stays. Change pushed again meanwhile (Return) starts no second save.
    void screenshotJudgedOffTheWindowsThread_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("left to end, Change pushed again meanwhile") << false;
        QTest::newRow("cancelled") << true;
    }

    void screenshotJudgedOffTheWindowsThread()
    {
        QFETCH(bool, cancel);
        addAlbum(QStringLiteral("Holidays"));
        const Catalog::Profile p = addProfile(QStringLiteral("Holidays"));
        const QString late = makePicture(QStringLiteral("late.pdf"), QSize(640, 480));
        QVERIFY(!late.isEmpty());
        Window1e *editor = edit(p);
        QVERIFY(editor);
        QVERIFY(dropOn(editor, {late}));
        QCOMPARE(editor->s2NameField->text(), QStringLiteral("late.pdf"));
        {
            QFile file(late);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QVERIFY(file.write("%PDF-1.4\n") == 9);
            QVERIFY(file.resize(qint64(8) * 1024 * 1024 * 1024));
        }

        // Left to end, the page is given up for its time, which it reaches well before any
        // clock at any load.
        std::optional<PageTimeLimit> pageTime;
        if (!cancel)
            pageTime.emplace();
        QElapsedTimer clock;
        WorkProgressWatch watch(editor, [&](QProgressDialog *) {
            if (cancel)
                watch.cancel();
        });
        if (!cancel) {
            // From a timer of its own, so that the watch goes on inside a second save's wait.
            watch.beforeShown([editor] {
                QTimer::singleShot(
                        0, editor, [editor] { QTest::keyClick(editor, Qt::Key_Return); });
            });
        }
        clock.start();
        change(editor);
        const qint64 took = clock.elapsed();

        QVERIFY2(watch.shownAfterMs >= 0, "no progress shown");
        QVERIFY2(watch.drawnWhileShown(), "the editor was not drawn during the read");
        QCOMPARE(watch.label, QStringLiteral("Reading \"late.pdf\"..."));
        QVERIFY(watch.cancellable);
        if (cancel) {
            QVERIFY(Dialogs::messages().isEmpty());
            // The reader's own limit, which ends the read once its helper has used PdfLimitMs of
            // processor time, never sooner than that after its start (after the push) on the
            // clock, was not what ended it: the cancel stopped it.
            QVERIFY2(took < PictureReader::PdfLimitMs, qPrintable(QString::number(took)));
        } else {
            QCOMPARE(Dialogs::messages(),
                     QStringList{QStringLiteral("'late.pdf' cannot be decoded as a picture.")});
        }
        QVERIFY(!editorGone() && editor->isVisible());
        verifyNothingSaved(p);
        QFile::remove(late);
    }

    // and no file added or moved.
    void rowCannotBeWritten()
    {
        addAlbum(QStringLiteral("Holidays"));
        const Catalog::Profile p = addProfile(QStringLiteral("Holidays"));
        Window1e *editor = edit(p);
        QVERIFY(editor);
        QVERIFY(Catalog::run(QStringLiteral("CREATE TRIGGER frozen BEFORE UPDATE ON Movies "
                                            "BEGIN SELECT RAISE(FAIL, 'profiles are frozen'); "
                                            "END")));
        QVERIFY(dropOn(editor, {m_dropped}));
        change(editor);
        const QStringList messages = Dialogs::messages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.at(0).startsWith(QStringLiteral("Database Error: ")),
                 qPrintable(messages.at(0)));
        QVERIFY2(messages.at(0).endsWith(QStringLiteral("\n\nprofiles are frozen")),
                 qPrintable(messages.at(0)));
        QVERIFY(!editorGone() && editor->isVisible());
        verifyNothingSaved(p);
    }

    // The profile's row went away while the editor was open: the message, nothing
    // written, and the main window refreshed with its album selected again.
    void profileGone()
    {
        addAlbum(QStringLiteral("Alps"));
        addAlbum(QStringLiteral("Beach"));
        addProfile(QStringLiteral("Alps"));
        const Catalog::Profile p = addProfile(QStringLiteral("Beach"));
        Window1e *editor = edit(p);
        QVERIFY(editor);
        const int albumRow = MainWindowDriver().Listbox1()->ListIndex();
        QVERIFY(Catalog::run(QStringLiteral("DELETE FROM Movies WHERE ID = ?"), {p.id}));
        QVERIFY(dropOn(editor, {m_dropped}));
        change(editor);
        QCOMPARE(Dialogs::messages(),
                 QStringList{QStringLiteral("An error has occured: The movie cannot be found.")});
        QTRY_VERIFY(editorGone());
        QCOMPARE(TestEnv::folderItems(TestEnv::store() + QStringLiteral("/Beach")),
                 QStringList{kImportedShot});
        QVERIFY(trashed().isEmpty());
        const MainWindowDriver window;
        QCOMPARE(window.Listbox2()->ListCount(), 1);
        QCOMPARE(window.Listbox1()->ListIndex(), albumRow);
    }
};

VX_TEST_MAIN(TestWindow1e)
#include "tst_window1e.moc"
