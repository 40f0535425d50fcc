#include "gui/controls/FilePreviewer.h"
#include "support/PageHelpers.h"
#include "support/ProcessCopy.h"
#include "support/ShortOf.h"
#include "support/TestWindows.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <future>
#include <thread>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A file item whose protected place can be read back.
class ProbeFilePreviewer : public FilePreviewer
{
public:
    using FilePreviewer::FilePreviewer;
    QPoint place() const { return QPoint(x, y); }
};

class TestFilePreviewer : public QObject
{
    Q_OBJECT

    static QString imagePath(const QString &name, const QSize &size)
    {
        const QString path = TestEnv::scratch() + QLatin1Char('/') + name;
        if (!QFile::exists(path))
            TestEnv::makeImage(path, size);
        return path;
    }

    static QString textFile()
    {
        const QString path = TestEnv::scratch() + QStringLiteral("/notes.jpg");
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write("this is no picture at all\n");
        return path;
    }

private Q_SLOTS:
    void noPictureBeforeTheFirstUpdate()
    {
        FilePreviewer item(QFileInfo(imagePath(QStringLiteral("a.png"), QSize(64, 48))));
        QVERIFY(item.currentImage().isNull());
        QCOMPARE(item.filePtr.fileName(), QStringLiteral("a.png"));
    }

    // An item made from a folder's list of names names the same file as one made from the file,
    // and makes the same picture from it; the root folder's items too.
    void fileByFolderAndName()
    {
        const QString path = imagePath(QStringLiteral("b.png"), QSize(64, 48));
        const FilePreviewer byFile{QFileInfo(path)};
        auto names = std::make_shared<FolderNames>(TestEnv::scratch());
        names->append(QStringLiteral("a.png"));
        names->append(QStringLiteral("b.png"));
        FilePreviewer byName(names, 1);
        QCOMPARE(byName.filePtr.fileName(), QStringLiteral("b.png"));
        QCOMPARE(byName.filePtr.absoluteFilePath(), byFile.filePtr.absoluteFilePath());
        QCOMPARE(byName.filePtr.absoluteFilePath(), QFileInfo(path).absoluteFilePath());
        QCOMPARE(byName.filePtr.absoluteDir(), QFileInfo(path).absoluteDir());
        QCOMPARE(byName.filePtr.info(), QFileInfo(path));
        byName.update(160, 120);
        QCOMPARE(byName.currentImage().size(), QSize(156, 117));

        const FilePreviewer inRoot{QFileInfo(QStringLiteral("/etc"))};
        QCOMPARE(inRoot.filePtr.absoluteFilePath(), QStringLiteral("/etc"));
        QCOMPARE(inRoot.filePtr.absoluteDir().dirName(), QString());
    }

    void scaling_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("cell");
        QTest::addColumn<QSize>("expected");

        const QSize cell(160, 120);
        // The width governs; the height comes out above the cell height less 4.
        QTest::newRow("landscape 640x480")
                << "l640.png" << QSize(640, 480) << cell << QSize(156, 117);
        QTest::newRow("portrait 232x464")
                << "p232.png" << QSize(232, 464) << cell << QSize(58, 116);
        QTest::newRow("square fitted by its height")
                << "s464.png" << QSize(464, 464) << cell << QSize(116, 116);
        QTest::newRow("small picture enlarged")
                << "l40.png" << QSize(40, 30) << cell << QSize(156, 117);
        QTest::newRow("screenshot jpeg 1280x720")
                << "shot.jpg" << QSize(1280, 720) << cell << QSize(156, 87);
        QTest::newRow("screenshot jpeg at 240x180")
                << "shot.jpg" << QSize(1280, 720) << QSize(240, 180) << QSize(236, 132);
        QTest::newRow("cell of 4 pixels keeps a picture")
                << "l640.png" << QSize(640, 480) << QSize(4, 3) << QSize(1, 1);
        QTest::newRow("very thin picture keeps a row")
                << "thin.png" << QSize(2000, 2) << cell << QSize(156, 1);
    }

    void scaling()
    {
        QFETCH(QString, fileName);
        QFETCH(QSize, source);
        QFETCH(QSize, cell);
        QFETCH(QSize, expected);

        FilePreviewer item(QFileInfo(imagePath(fileName, source)));
        item.update(cell.width(), cell.height());
        QCOMPARE(item.currentImage().size(), expected);
        QCOMPARE(FilePreviewer::thumbnailSize(source, cell.width(), cell.height()), expected);
    }

    void sameWidthKeepsThePictureWithoutReadingTheFile()
    {
        const QString path = TestEnv::scratch() + QStringLiteral("/gone.png");
        QVERIFY(TestEnv::makeImage(path, QSize(640, 480)));
        FilePreviewer item{QFileInfo(path)};
        item.update(160, 120);
        const QImage first = item.currentImage();
        QCOMPARE(first.size(), QSize(156, 117));

        // With the file gone, a read would give the caution picture.
        QVERIFY(QFile::remove(path));
        item.update(160, 90);
        QCOMPARE(item.currentImage().cacheKey(), first.cacheKey());

        item.update(240, 180);
        QCOMPARE(item.currentImage().size(), QSize(32, 32));
    }

    void aHandedOutPictureStaysAsItWas()
    {
        FilePreviewer item(QFileInfo(imagePath(QStringLiteral("l640.png"), QSize(640, 480))));
        item.update(160, 120);
        const QImage handedOut = item.currentImage();
        item.update(240, 180);
        QCOMPARE(handedOut.size(), QSize(156, 117));
        QCOMPARE(item.currentImage().size(), QSize(236, 177));
    }

    void fileThatIsNoPicture_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("text file named .jpg") << "text";
        QTest::newRow("missing file") << "missing";
        QTest::newRow("PNG announcing 20000 x 20000, not decoded") << "bomb";
    }

    void fileThatIsNoPicture()
    {
        QFETCH(QString, kind);
        QString path = TestEnv::scratch() + QStringLiteral("/none.png");
        if (kind == QLatin1String("text")) {
            path = textFile();
        } else if (kind == QLatin1String("bomb")) {
            path = TestEnv::scratch() + QStringLiteral("/bomb.png");
            QVERIFY(TestEnv::makeAnnouncingPng(path, QSize(20000, 20000)));
        }
        FilePreviewer item{QFileInfo(path)};
        item.update(160, 120);
        const QImage caution = item.currentImage();
        QCOMPARE(caution.size(), QSize(32, 32));
        QVERIFY(caution.hasAlphaChannel());
        // Not a blank square: the warning sign is drawn into it.
        bool drawn = false;
        for (int y = 0; y < 32 && !drawn; ++y) {
            for (int x = 0; x < 32 && !drawn; ++x)
                drawn = qAlpha(caution.pixel(x, y)) > 0;
        }
        QVERIFY(drawn);

        item.update(80, 60);
        QCOMPARE(item.currentImage().size(), QSize(32, 32));
    }

    // A file whose picture could not be read is read again at the next cell size once it has
    // changed, whatever the change kept of its name, size and modification time.
    void changedFileIsReadAgain_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("written anew") << "written";
        QTest::newRow("same size, its modification time put back") << "sameSize";
        QTest::newRow("another file put in its place") << "replaced";
    }

    void changedFileIsReadAgain()
    {
        QFETCH(QString, change);
        const QString path = TestEnv::scratch() + QStringLiteral("/changing-%1.png").arg(change);
        QByteArray picture;
        {
            QImage source(64, 48, QImage::Format_RGB32);
            source.fill(0xff3366cc);
            QBuffer buffer(&picture);
            QVERIFY(buffer.open(QIODevice::WriteOnly) && source.save(&buffer, "PNG"));
        }
        const QByteArray noPicture = change == QLatin1String("written")
                                             ? QByteArray("this is no picture at all\n")
                                             : QByteArray(picture.size(), 'x');
        QVERIFY(TestEnv::writeFile(path, noPicture));
        struct stat before;
        QVERIFY(::stat(QFile::encodeName(path).constData(), &before) == 0);
        FilePreviewer item{QFileInfo(path)};
        item.update(160, 120);
        QCOMPARE(item.currentImage().size(), QSize(32, 32));

        // The file system's clock has moved on since the file was written, as it has for a
        // user's later change.
        const QString probe = TestEnv::scratch() + QStringLiteral("/clock");
        QTRY_VERIFY([&] {
            struct stat now;
            return TestEnv::writeFile(probe, "t") &&
                   ::stat(QFile::encodeName(probe).constData(), &now) == 0 &&
                   (now.st_ctim.tv_sec != before.st_ctim.tv_sec ||
                    now.st_ctim.tv_nsec != before.st_ctim.tv_nsec);
        }());

        if (change == QLatin1String("replaced")) {
            const QString other = path + QStringLiteral(".new");
            QVERIFY(TestEnv::writeFile(other, picture));
            QVERIFY(::rename(QFile::encodeName(other).constData(),
                             QFile::encodeName(path).constData()) == 0);
        } else {
            QVERIFY(TestEnv::writeFile(path, picture));
        }
        if (change == QLatin1String("sameSize")) {
            const struct timespec times[2] = {before.st_atim, before.st_mtim};
            QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0);
            struct stat after;
            QVERIFY(::stat(QFile::encodeName(path).constData(), &after) == 0);
            QCOMPARE(after.st_ino, before.st_ino);
            QCOMPARE(after.st_size, before.st_size);
            QCOMPARE(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
            QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        }
        item.update(240, 180);
        QCOMPARE(item.currentImage().size(), QSize(236, 177));
    }

    // A PDF page whose helper gets no processor (it is stopped) is given up by the clock's
    // backstop alone, which says nothing of the file: it is not remembered as unreadable, and
    // the next thumbnail reads it again and draws it. This takes the backstop's whole minute, as
    // nothing but the clock ends a helper that uses no processor time. A stopped helper that
    // another process kills, or tells to end (a stopped process takes that once it goes on, which
    // the end of a session sees to), says nothing of the file either: it ends before the clock
    // would end it, and its page is read again too.
    void stalledPageIsReadAgain_data()
    {
        QTest::addColumn<int>("signal"); // sent by another process to the stopped helper, if not 0
        QTest::newRow("its helper given up by the clock") << 0;
        QTest::newRow("its helper killed by another process") << int(SIGKILL);
        QTest::newRow("its helper told to end by another process") << int(SIGTERM);
    }

    void stalledPageIsReadAgain()
    {
        QFETCH(int, signal);
        const QString path = TestEnv::scratch() + QStringLiteral("/stalled.pdf");
        QVERIFY(TestEnv::makePdf(path, QSizeF(200, 150)));
        const QSize size = FilePreviewer::thumbnailSize(QSize(200, 150), 160, 120);
        auto first = std::async(std::launch::async,
                                [&path] { return FilePreviewer::thumbnail(path, 160, 120); });
        // Stopped as soon as it shows: its page takes it a few tens of milliseconds at most.
        QList<qint64> helpers;
        while (helpers.isEmpty() &&
               first.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            helpers = pdfPageHelpers();
        QVERIFY2(!helpers.isEmpty(), "the page was drawn before its helper could be stopped");
        QVERIFY(stopProcess(helpers.first()));
        QElapsedTimer stopped;
        stopped.start();
        if (signal != 0)
            QVERIFY(signalProcess(helpers.first(), signal));
        QCOMPARE(first.wait_for(std::chrono::milliseconds(PictureReader::PdfBackstopMs + 20000)),
                 std::future_status::ready);
        if (signal != 0)
            QVERIFY2(stopped.elapsed() < PictureReader::PdfBackstopMs,
                     "the helper ended only with the clock's backstop");
        QVERIFY(first.get().isNull());
        QVERIFY(pdfPageHelpers().isEmpty());

        QCOMPARE(FilePreviewer::thumbnail(path, 160, 120).size(), size);
    }

    // A picture whose read the system has no room for says nothing of the file: a PDF page whose
    // helper cannot be started, no process for its user or no descriptor for the process, and a
    // JPEG or a PDF whose file cannot be opened, no descriptor being left at all. Its item's work
    // gives nothing, not even a failure, and the file is not remembered as unreadable: the next
    // thumbnail, once the system has room, draws it. Seen in a copy of this test, short of that
    // for its first read only; what binds an ordinary user alone is taken from the nobody user's
    // copy when the test runs as root.
    void pictureReadWithoutRoomIsReadAgain_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("scarce");
        QTest::newRow("no process to spare") << "pdf" << ShortOf::nameOf(Scarce::Processes);
        QTest::newRow("no descriptor to spare") << "pdf" << ShortOf::nameOf(Scarce::Descriptors);
        QTest::newRow("JPEG whose file cannot be opened, no descriptor left")
                << "jpeg" << ShortOf::nameOf(Scarce::Opens);
        QTest::newRow("PDF whose file cannot be opened, no descriptor left")
                << "pdf" << ShortOf::nameOf(Scarce::Opens);
    }

    void pictureReadWithoutRoomIsReadAgain()
    {
        QFETCH(QString, kind);
        QFETCH(QString, scarce);
        const QString folder = folderForAnyUser();
        QVERIFY(!folder.isEmpty());
        const QString path = folder + QStringLiteral("/unread.") + kind;
        const QString before = folder + QStringLiteral("/read before.") + kind;
        const QSize shot(200, 150);
        for (const QString &made : {path, before}) {
            if (kind == QLatin1String("pdf"))
                QVERIFY(TestEnv::makePdf(made, shot));
            else
                QVERIFY(TestEnv::makeImage(made, shot));
        }
        const QSize size = FilePreviewer::thumbnailSize(shot, 160, 120);
        const Scarce what = ShortOf::named(scarce);

        const CopyOutcome copy = inACopy([&](const auto &untried) -> QByteArray {
            if (what == Scarce::Processes && !becomeOrdinaryUser())
                untried("Root cannot make a process of the nobody user here, which this row needs");
            // A picture of its kind read as it is read short of room, to the failure.
            if (FilePreviewer::thumbnail(before, 160, 120).size() != size)
                return "the picture read before was not drawn";
            QByteArray wrong;
            {
                const ShortOf shortOf(what);
                if (!shortOf.isSet())
                    untried(shortOf.reason().toUtf8());
                const FilePreviewer item{QFileInfo(path)};
                if (item.pictureTask(160, 120, {})())
                    wrong += "the work of a picture the system had no room to read gave a "
                             "picture; ";
            }
            if (FilePreviewer::thumbnail(path, 160, 120).size() != size)
                wrong += "the picture was not drawn once the system had room";
            return wrong;
        });
        if (copy.ended == CopyOutcome::Ended::Untried)
            QSKIP(copy.told.constData());
        QVERIFY2(copy.ended == CopyOutcome::Ended::Well, copy.told.constData());
    }

    void hit_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<bool>("expected");
        QTest::newRow("top-left corner") << QPoint(10, 20) << true;
        QTest::newRow("one past the lower right (inclusive)") << QPoint(110, 70) << true;
        QTest::newRow("inside") << QPoint(60, 45) << true;
        QTest::newRow("right of it") << QPoint(111, 70) << false;
        QTest::newRow("below it") << QPoint(110, 71) << false;
        QTest::newRow("left of it") << QPoint(9, 20) << false;
        QTest::newRow("above it") << QPoint(10, 19) << false;
    }

    void hit()
    {
        QFETCH(QPoint, point);
        QFETCH(bool, expected);
        // A 100 x 50 picture: a 200 x 100 source in a 104-wide cell.
        ProbeFilePreviewer item(QFileInfo(imagePath(QStringLiteral("h200.png"), QSize(200, 100))));
        item.update(104, 78);
        QCOMPARE(item.currentImage().size(), QSize(100, 50));
        item.setXY(10, 20);
        QCOMPARE(item.place(), QPoint(10, 20));
        QCOMPARE(item.hit(point.x(), point.y()), expected);
    }

    void pictureTaskRunsOnAnotherThread()
    {
        const QString shot = imagePath(QStringLiteral("shot.jpg"), QSize(1280, 720));
        FilePreviewer item{QFileInfo(shot)};
        const auto stop = std::make_shared<std::atomic_bool>(false);
        PreviewableObject::PictureTask task = item.pictureTask(160, 120, stop);
        QVERIFY(bool(task));
        std::optional<QImage> made;
        std::thread worker([&] { made = task(); });
        worker.join();
        QVERIFY(made);
        QCOMPARE(made->size(), QSize(156, 87));
        QVERIFY(item.currentImage().isNull());

        item.adoptPicture(160, 120, *made);
        QCOMPARE(item.currentImage().cacheKey(), made->cacheKey());
        // Nothing left to make at this width.
        QVERIFY(!item.pictureTask(160, 90, stop));

        // A task for a file that is no picture makes nothing; the item shows the caution picture.
        FilePreviewer broken{QFileInfo(textFile())};
        PreviewableObject::PictureTask brokenTask = broken.pictureTask(160, 120, stop);
        std::optional<QImage> none;
        std::thread other([&] { none = brokenTask(); });
        other.join();
        QVERIFY(none && none->isNull());
        broken.adoptPicture(160, 120, *none);
        QCOMPARE(broken.currentImage().size(), QSize(32, 32));

        // A task whose picture is no longer wanted (its flag set) reads nothing and makes none.
        FilePreviewer unwanted{QFileInfo(shot)};
        PreviewableObject::PictureTask unwantedTask = unwanted.pictureTask(160, 120, stop);
        stop->store(true);
        const std::optional<QImage> unwantedPicture = unwantedTask();
        QVERIFY(unwantedPicture && unwantedPicture->isNull());
    }
};

VX_TEST_MAIN(TestFilePreviewer)
#include "tst_filepreviewer.moc"
