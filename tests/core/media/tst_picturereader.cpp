// The one picture reader: the size of every kind of screenshot from its header, its pixels
// decoded straight to the size asked for, and the reasons a file is not read, on real files
// (Qt's own formats written by Qt, JPEG 2000 written by the real ffmpeg, PDF written as text).

#include "core/media/PictureReader.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>

#include <thread>

namespace {

const unsigned kColour = 0xff3366cc;

QString scratchFile(const QString &name)
{
    return TestEnv::scratch() + QLatin1Char('/') + name;
}

// Whether the colour is the fixtures' within what a lossy coding changes.
bool nearColour(QRgb found, int tolerance = 6)
{
    return qAbs(qRed(found) - qRed(kColour)) <= tolerance &&
           qAbs(qGreen(found) - qGreen(kColour)) <= tolerance &&
           qAbs(qBlue(found) - qBlue(kColour)) <= tolerance;
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestPictureReader : public QObject
{
    Q_OBJECT

    // Makes the fixture named by a table row; the empty text on success.
    static QString make(const QString &kind, const QString &path, const QSize &size)
    {
        if (kind == QLatin1String("jp2") || kind == QLatin1String("jp2 ycc"))
            return TestEnv::makeJpeg2000(path, size, kColour, kind != QLatin1String("jp2"));
        if (kind == QLatin1String("pdf"))
            return TestEnv::makePdf(path, size, kColour) ? QString() : QStringLiteral("no PDF");
        if (kind == QLatin1String("announcing"))
            return TestEnv::makeAnnouncingPng(path, size) ? QString() : QStringLiteral("no PNG");
        return TestEnv::makeImage(path, size, kColour) ? QString() : QStringLiteral("no image");
    }

private Q_SLOTS:
    // Every kind a screenshot drop zone takes, and pictures beyond what Qt's image plugins
    // decode at full size (128 MB): the header's size, then a small picture of the whole.
    void sizeAndScaledPicture_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::newRow("JPEG 7000 x 5000") << "image"
                                          << "large.jpg" << QSize(7000, 5000);
        QTest::newRow("JPEG 8000 x 6000") << "image"
                                          << "larger.jpg" << QSize(8000, 6000);
        QTest::newRow("PNG 6000 x 6000") << "image"
                                         << "large.png" << QSize(6000, 6000);
        QTest::newRow("BMP") << "image"
                             << "shot.bmp" << QSize(320, 240);
        QTest::newRow("TIFF") << "image"
                              << "shot.tif" << QSize(320, 240);
        QTest::newRow("JPEG 2000") << "jp2"
                                   << "shot.jp2" << QSize(200, 150);
        QTest::newRow("JPEG 2000, YCbCr 4:2:0") << "jp2 ycc"
                                                << "ycc.jp2" << QSize(200, 150);
        QTest::newRow("PDF page of 200 x 150 pt") << "pdf"
                                                  << "shot.pdf" << QSize(200, 150);
    }

    void sizeAndScaledPicture()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QSize, size);
        const QString path = scratchFile(name);
        QCOMPARE(make(kind, path, size), QString());

        PictureReader reader(path);
        QCOMPARE(reader.failure(), PictureReader::Failure::None);
        QCOMPARE(reader.size(), size);
        const QImage picture = reader.read(QSize(64, 48));
        QCOMPARE(reader.failure(), PictureReader::Failure::None);
        QCOMPARE(picture.size(), QSize(64, 48));
        const QRgb colour = picture.pixel(50, 12);
        QVERIFY2(nearColour(colour, kind == QLatin1String("jp2 ycc") ? 16 : 6),
                 qPrintable(QColor(colour).name()));
    }

    // Why a file is not read, and that a picture over the budget is judged by its header alone:
    // the pixels of the announcing files would not decode, so only the header can have said
    // "too large".
    void failures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<PictureReader::Failure>("header");
        QTest::addColumn<PictureReader::Failure>("afterRead");
        using F = PictureReader::Failure;
        QTest::newRow("missing") << "missing"
                                 << "gone.png" << QSize() << F::NoFile << F::NoFile;
        QTest::newRow("folder") << "folder"
                                << "folder.png" << QSize() << F::NoFile << F::NoFile;
        QTest::newRow("text named like a picture")
                << "text"
                << "notes.png" << QSize() << F::NotAPicture << F::NotAPicture;
        QTest::newRow("PNG cut short") << "cut"
                                       << "cut.png" << QSize() << F::Damaged << F::Damaged;
        QTest::newRow("PDF marker and nothing else")
                << "text %PDF"
                << "broken.pdf" << QSize() << F::Damaged << F::Damaged;
        QTest::newRow("JP2 signature and nothing else")
                << "jp2 signature"
                << "broken.jp2" << QSize() << F::Damaged << F::Damaged;
        QTest::newRow("PNG announcing 20000 x 20000")
                << "announcing"
                << "bomb.png" << QSize(20000, 20000) << F::TooLarge << F::TooLarge;
        QTest::newRow("PNG announcing the budget itself")
                << "announcing"
                << "budget.png" << QSize(10000, 10000) << F::None << F::Damaged;
        QTest::newRow("PNG announcing one row more")
                << "announcing"
                << "over.png" << QSize(10000, 10001) << F::TooLarge << F::TooLarge;
        QTest::newRow("PDF page of 12000 x 12000 pt")
                << "pdf"
                << "poster.pdf" << QSize(12000, 12000) << F::TooLarge << F::TooLarge;
    }

    void failures()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(PictureReader::Failure, header);
        QFETCH(PictureReader::Failure, afterRead);
        const QString path = scratchFile(name);
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
        } else if (kind == QLatin1String("text")) {
            QVERIFY(TestEnv::writeFile(path, "not a picture"));
        } else if (kind == QLatin1String("text %PDF")) {
            QVERIFY(TestEnv::writeFile(path, "%PDF-1.4\nnothing follows\n"));
        } else if (kind == QLatin1String("jp2 signature")) {
            QVERIFY(TestEnv::writeFile(path, QByteArray("\x00\x00\x00\x0cjP  \r\n\x87\n", 12)));
        } else if (kind == QLatin1String("cut")) {
            QVERIFY(TestEnv::makeImage(path, QSize(400, 300)));
            QVERIFY(TestEnv::writeFile(path, contentOf(path).left(40)));
        } else if (kind != QLatin1String("missing")) {
            QCOMPARE(make(kind, path, size), QString());
        }

        PictureReader reader(path);
        QCOMPARE(reader.failure(), header);
        QCOMPARE(reader.size(), size);
        QVERIFY(reader.read(QSize(64, 48)).isNull() == (afterRead != PictureReader::Failure::None));
        QCOMPARE(reader.failure(), afterRead);
    }

    // The content decides, never the name: a PDF named .jpg, a JPEG 2000 named .png.
    void contentDecides()
    {
        const QString pdf = scratchFile(QStringLiteral("page.jpg"));
        const QString jp2 = scratchFile(QStringLiteral("shot.png"));
        QVERIFY(TestEnv::makePdf(pdf, QSizeF(300, 200)));
        QCOMPARE(TestEnv::makeJpeg2000(scratchFile(QStringLiteral("made.jp2")), QSize(160, 120)),
                 QString());
        QVERIFY(QFile::copy(scratchFile(QStringLiteral("made.jp2")), jp2));
        QCOMPARE(PictureReader(pdf).size(), QSize(300, 200));
        QCOMPARE(PictureReader(jp2).size(), QSize(160, 120));
    }

    // The grid's threads read pictures of every kind at once.
    void readersOnSeveralThreads()
    {
        const QStringList paths{scratchFile(QStringLiteral("t.jpg")),
                                scratchFile(QStringLiteral("t.jp2")),
                                scratchFile(QStringLiteral("t.pdf")),
                                scratchFile(QStringLiteral("t.png"))};
        QVERIFY(TestEnv::makeImage(paths.at(0), QSize(640, 480)));
        QCOMPARE(TestEnv::makeJpeg2000(paths.at(1), QSize(640, 480)), QString());
        QVERIFY(TestEnv::makePdf(paths.at(2), QSizeF(640, 480)));
        QVERIFY(TestEnv::makeImage(paths.at(3), QSize(640, 480)));
        std::vector<int> made(16, 0);
        std::vector<std::thread> threads;
        for (size_t t = 0; t < made.size(); ++t) {
            threads.emplace_back([&, t] {
                for (int round = 0; round < 5; ++round) {
                    PictureReader reader(paths.at(qsizetype(t) % paths.size()));
                    const QImage picture = reader.read(QSize(156, 117));
                    if (picture.size() == QSize(156, 117) && nearColour(picture.pixel(100, 20)))
                        ++made[t];
                }
            });
        }
        for (std::thread &thread : threads)
            thread.join();
        QCOMPARE(made, std::vector<int>(16, 5));
    }
};

VX_CORE_TEST_MAIN(TestPictureReader)
#include "tst_picturereader.moc"
