// A screenshot given by hand: which files are taken, and the thumbnail drawn for them; and what
// a drop says when the application's own PDF reader is missing.

#include "core/import/ScreenshotImage.h"
#include "core/text/Messages.h"
#include "support/HostilePictures.h"
#include "support/PageHelpers.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QProcess>

namespace {

QString imagePath(const QString &name)
{
    return TestEnv::scratch() + QLatin1Char('/') + name;
}

// The columns and rows of the thumbnail that something was drawn on.
QRect coveredArea(const QImage &thumb)
{
    QRect covered;
    for (int y = 0; y < thumb.height(); ++y) {
        for (int x = 0; x < thumb.width(); ++x) {
            if (qAlpha(thumb.pixel(x, y)) != 0)
                covered |= QRect(x, y, 1, 1);
        }
    }
    return covered;
}

} // namespace

class TestScreenshotImage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void limits_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("taken");
        QTest::newRow("139 x 1000") << QSize(139, 1000) << false;
        QTest::newRow("1000 x 99") << QSize(1000, 99) << false;
        QTest::newRow("140 x 100") << QSize(140, 100) << true;
        QTest::newRow("1920 x 1080") << QSize(1920, 1080) << true;
    }

    void limits()
    {
        QFETCH(QSize, size);
        QFETCH(bool, taken);
        const QString path = imagePath(QStringLiteral("limit.png"));
        QVERIFY(TestEnv::makeImage(path, size));
        QCOMPARE(ScreenshotImage::judge(path).refusal,
                 taken ? QString() : ScreenshotImage::refusalMessage());
        const ScreenshotImage::Taken judged = ScreenshotImage::take(path);
        QCOMPARE(judged.refusal, ScreenshotImage::judge(path).refusal);
        QCOMPARE(judged.thumbnail.isNull(), !taken);
    }

    // Every kind the drop zones take, large pictures too, measured and drawn; a JPEG 2000 or a
    // PDF below the limits is refused by its size, as any picture is.
    void kinds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("covered"); // empty: refused for its size
        QTest::newRow("JPEG 7000 x 5000")
                << "image"
                << "large.jpg" << QSize(7000, 5000) << QRect(0, 0, 64, 45);
        QTest::newRow("JPEG 8000 x 6000")
                << "image"
                << "larger.jpg" << QSize(8000, 6000) << QRect(0, 0, 64, 48);
        QTest::newRow("JPEG 2000 200 x 150")
                << "jp2"
                << "shot.jp2" << QSize(200, 150) << QRect(0, 0, 64, 48);
        QTest::newRow("PDF page 150 x 200 pt")
                << "pdf"
                << "shot.pdf" << QSize(150, 200) << QRect(0, 0, 48, 64);
        QTest::newRow("JPEG 2000 139 x 150") << "jp2"
                                             << "narrow.jp2" << QSize(139, 150) << QRect();
        QTest::newRow("PDF page 200 x 99 pt") << "pdf"
                                              << "low.pdf" << QSize(200, 99) << QRect();
        QTest::newRow("PDF page 0.4 x 0.4 pt") << "pdf of 0.4 pt"
                                               << "speck.pdf" << QSize() << QRect();
    }

    void kinds()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(QRect, covered);
        const QString path = imagePath(name);
        if (kind == QLatin1String("jp2"))
            QCOMPARE(TestEnv::makeJpeg2000(path, size), QString());
        else if (kind == QLatin1String("pdf"))
            QVERIFY(TestEnv::makePdf(path, size));
        else if (kind == QLatin1String("pdf of 0.4 pt"))
            QVERIFY(TestEnv::makePdf(path, QSizeF(0.4, 0.4)));
        else
            QVERIFY(TestEnv::makeImage(path, size));

        const ScreenshotImage::Taken taken = ScreenshotImage::take(path);
        if (covered.isEmpty()) {
            QCOMPARE(taken.refusal, ScreenshotImage::refusalMessage());
            QVERIFY(taken.thumbnail.isNull());
            return;
        }
        QCOMPARE(taken.refusal, QString());
        QCOMPARE(taken.thumbnail.size(), QSize(64, 64));
        QCOMPARE(coveredArea(taken.thumbnail), covered);
        QCOMPARE(ScreenshotImage::thumbnail(path), taken.thumbnail);
    }

    // Files that hold no picture a reader decodes, and a picture too large to be decoded, get
    // messages that say so, never the size message.
    void notTaken_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("a text named like a picture")
                << "notes.png"
                << "'notes.png' cannot be decoded as a picture.";
        QTest::newRow("a folder named like a picture")
                << "folder.jpg"
                << "'folder.jpg' cannot be decoded as a picture.";
        QTest::newRow("a missing file") << "gone.png"
                                        << "'gone.png' cannot be decoded as a picture.";
        QTest::newRow("a damaged PDF") << "broken.pdf"
                                       << "'broken.pdf' cannot be decoded as a picture.";
        QTest::newRow("a PNG announcing 20000 x 20000")
                << "bomb.png"
                << "'bomb.png' is too large a picture to be read: it has 20000 x "
                   "20000 pixels.";
        QTest::newRow("a BMP announcing 60000 x 60000")
                << "bomb.bmp"
                << "'bomb.bmp' is too large a picture to be read: it has 60000 x "
                   "60000 pixels.";
        QTest::newRow("an ICNS") << "icon.icns"
                                 << "'icon.icns' cannot be decoded as a picture.";
        // Its picture is small; what cannot be read is its tile, which is no picture's size.
        QTest::newRow("a TIFF of 640 x 480 in tiles of 65535 x 65535")
                << "tiles.tif"
                << "'tiles.tif' cannot be decoded as a picture.";
        // One rule for every page: its pixels at 72 dpi, however many it has a side.
        QTest::newRow("a PDF page of 3000000000 x 1 pt")
                << "line.pdf"
                << "'line.pdf' is too large a picture to be read: it has 3000000000 x 1 pixels.";
        QTest::newRow("a PDF page of 1000000000 x 100 pt")
                << "band.pdf"
                << "'band.pdf' is too large a picture to be read: it has 1000000000 x 100 "
                   "pixels.";
    }

    void notTaken()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        const QString path = imagePath(name);
        if (name == QLatin1String("notes.png"))
            QVERIFY(TestEnv::writeFile(path, "not a picture"));
        else if (name == QLatin1String("folder.jpg"))
            QVERIFY(QDir().mkpath(path));
        else if (name == QLatin1String("broken.pdf"))
            QVERIFY(TestEnv::writeFile(path, "%PDF-1.4\nnothing follows\n"));
        else if (name == QLatin1String("bomb.png"))
            QVERIFY(TestEnv::makeAnnouncingPng(path, QSize(20000, 20000)));
        else if (name == QLatin1String("bomb.bmp"))
            QVERIFY(TestEnv::writeFile(path,
                                       HostilePictures::announcing("bmp", QSize(60000, 60000))));
        else if (name == QLatin1String("icon.icns"))
            QVERIFY(QImageWriter(path, "icns").write(QImage(128, 128, QImage::Format_ARGB32)));
        else if (name == QLatin1String("tiles.tif"))
            QVERIFY(TestEnv::writeFile(path, HostilePictures::hugeTileTiff()));
        else if (name == QLatin1String("line.pdf"))
            QVERIFY(TestEnv::writeFile(path, HostilePictures::pageOfPoints(3000000000, 1)));
        else if (name == QLatin1String("band.pdf"))
            QVERIFY(TestEnv::writeFile(path, HostilePictures::pageOfPoints(1000000000, 100)));
        QCOMPARE(ScreenshotImage::judge(path).refusal, message);
        const ScreenshotImage::Taken taken = ScreenshotImage::take(path);
        QCOMPARE(taken.refusal, message);
        QVERIFY(taken.thumbnail.isNull());
        QVERIFY(ScreenshotImage::thumbnail(path).isNull());
    }

    // A picture whose header reads but whose pixels do not is refused when its thumbnail is
    // made: a PNG whose pixels fall short, a PDF page that never ends drawing (given up once its
    // time is up).
    void pixelsThatDoNotDecode_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("PNG announcing more pixels than it holds") << "budget.png";
        QTest::newRow("PDF page that never ends drawing") << "endless.pdf";
    }

    void pixelsThatDoNotDecode()
    {
        QFETCH(QString, name);
        const QString path = imagePath(name);
        const PageTimeLimit pageTime;
        if (name == QLatin1String("budget.png"))
            QVERIFY(TestEnv::makeAnnouncingPng(path, QSize(1000, 1000)));
        else
            QVERIFY(TestEnv::writeFile(path, HostilePictures::endlessPdf()));
        QCOMPARE(ScreenshotImage::judge(path).refusal, QString());
        QCOMPARE(ScreenshotImage::take(path).refusal,
                 QLatin1Char('\'') + name + QStringLiteral("' cannot be decoded as a picture."));
    }

    // A PDF dropped when the application's PDF reader (its helper, in its resource folder) is
    // missing or cannot be run: the drop says so, not that the user's file is damaged, and the
    // application says it once on its error output, however many PDFs it meets; other pictures
    // are read as ever. Seen in a copy of a reading program in a folder of its own, whose
    // resource folder beside it is not whole.
    void pdfReaderMissing_data()
    {
        QTest::addColumn<bool>("present"); // the helper is there, but cannot be run
        QTest::newRow("missing") << false;
        QTest::newRow("not executable") << true;
    }

    void pdfReaderMissing()
    {
        QFETCH(bool, present);
        const QString application = imagePath(QStringLiteral("application"));
        const QString program = application + QStringLiteral("/bin/vx_readpicture");
        const QString helper = application + QStringLiteral("/Resources/pdfpage");
        QVERIFY(QDir(application).removeRecursively());
        QVERIFY(QDir().mkpath(application + QStringLiteral("/bin")));
        QVERIFY(QDir().mkpath(application + QStringLiteral("/Resources")));
        QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() +
                                    QStringLiteral("/vx_readpicture"),
                            program));
        if (present) {
            QVERIFY(TestEnv::writeFile(helper, "#!/bin/sh\nexit 0\n"));
            QVERIFY(QFile::setPermissions(helper, QFile::ReadOwner | QFile::WriteOwner));
        }
        const QStringList pictures{imagePath(QStringLiteral("first.pdf")),
                                   imagePath(QStringLiteral("second.pdf")),
                                   imagePath(QStringLiteral("shot.png"))};
        QVERIFY(TestEnv::makePdf(pictures.at(0), QSizeF(200, 150)));
        QVERIFY(TestEnv::makePdf(pictures.at(1), QSizeF(200, 150)));
        QVERIFY(TestEnv::makeImage(pictures.at(2), QSize(320, 240)));

        QProcess reading;
        reading.start(program, QStringList{QStringLiteral("--refusal")} + pictures);
        QVERIFY(reading.waitForFinished(60000));
        QCOMPARE(reading.exitCode(), 0);
        const QString message = Messages::pdfReaderMissing(helper);
        QCOMPARE(QString::fromUtf8(reading.readAllStandardOutput()),
                 message + QLatin1Char('\n') + message + QStringLiteral("\n\n"));
        QCOMPARE(QString::fromUtf8(reading.readAllStandardError()).count(message), 1);
        QVERIFY(QDir(application).removeRecursively());
    }

    // The picture fills the thumbnail from its top-left corner along its longer side.
    void thumbnailShape_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("covered");
        QTest::newRow("wide") << QSize(1920, 1080) << QRect(0, 0, 64, 36);
        QTest::newRow("tall") << QSize(1080, 1920) << QRect(0, 0, 36, 64);
        QTest::newRow("square") << QSize(600, 600) << QRect(0, 0, 64, 64);
        QTest::newRow("640 x 480") << QSize(640, 480) << QRect(0, 0, 64, 48);
    }

    void thumbnailShape()
    {
        QFETCH(QSize, size);
        QFETCH(QRect, covered);
        const QString path = imagePath(QStringLiteral("shape.jpg"));
        QVERIFY(TestEnv::makeImage(path, size, 0xff3366cc));
        const QImage thumb = ScreenshotImage::thumbnail(path);
        QCOMPARE(thumb.size(), QSize(64, 64));
        QCOMPARE(coveredArea(thumb), covered);
    }

    // White in the picture lets the ground show through as well.
    void whiteIsTransparent()
    {
        QImage picture(200, 200, QImage::Format_RGB32);
        picture.fill(Qt::white);
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 200; ++x)
                picture.setPixel(x, y, qRgb(0x10, 0x20, 0x30));
        }
        const QString path = imagePath(QStringLiteral("half.png"));
        QVERIFY(picture.save(path));
        const QImage thumb = ScreenshotImage::thumbnail(path);
        QCOMPARE(qAlpha(thumb.pixel(10, 10)), 255);
        QCOMPARE(qAlpha(thumb.pixel(10, 50)), 0);
    }
};

VX_CORE_TEST_MAIN(TestScreenshotImage)
#include "tst_screenshotimage.moc"
