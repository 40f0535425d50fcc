// A screenshot given by hand: which files are taken, and the thumbnail drawn for them.

#include "import/ScreenshotImage.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>

namespace {

// Tests put their files in the test scratch folder, and the rows of one test reuse the same name
// there.
QString imagePath(const QString &name)
{
    return TestEnv::scratch() + QLatin1Char('/') + name;
}

// The columns and rows of the thumbnail that something was drawn on.
QRect coveredArea(const QImage &thumb)
{
    // A null QRect united with a 1 x 1 rect becomes that rect, so covered grows into the bounding
    // box of every drawn pixel. A fully transparent thumbnail gives a null rect.
    QRect covered;
    for (int y = 0; y < thumb.height(); ++y) {
        for (int x = 0; x < thumb.width(); ++x) {
            // Any alpha above zero counts, so half-transparent edges left by scaling widen the
            // area too.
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
        // The rows pin both minimums: 139 x 1000 is refused for its width alone, 1000 x 99 for its
        // height alone, and 140 x 100, one more in each, is taken.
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
        // The size is checked first, so a wrong acceptable result cannot come from makeImage
        // writing a size other than the one asked for.
        QCOMPARE(ScreenshotImage::pictureSize(path), size);
        QCOMPARE(ScreenshotImage::acceptable(path), taken);
    }

    // Files named like pictures that hold none are refused like small ones.
    void notPictures()
    {
        const QString text = imagePath(QStringLiteral("notes.png"));
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
        file.close();
        const QString folder = imagePath(QStringLiteral("folder.jpg"));
        QVERIFY(QDir().mkpath(folder));
        // Three kinds of non-picture are checked: text under a picture suffix, a folder with such
        // a suffix, and a path that does not exist. Each must give an invalid size, a refusal and
        // a null thumbnail.
        for (const QString &path : {text, folder, imagePath(QStringLiteral("gone.png"))}) {
            QVERIFY(!ScreenshotImage::pictureSize(path).isValid());
            QVERIFY(!ScreenshotImage::acceptable(path));
            QVERIFY(ScreenshotImage::thumbnail(path).isNull());
        }
    }

    // The picture fills the thumbnail from its top-left corner along its longer side.
    void thumbnailShape_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("covered");
        // Worked numbers: 1920 x 1080 scaled to 64 on the long side gives 1080 * 64 / 1920 = 36
        // rows, and 640 x 480 gives 64 x 48.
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
        // The fill is fully opaque and not white, so every pixel the picture reaches shows in
        // coveredArea (see whiteIsTransparent).
        QVERIFY(TestEnv::makeImage(path, size, 0xff3366cc));
        const QImage thumb = ScreenshotImage::thumbnail(path);
        // The thumbnail is 64 x 64 whatever the picture's shape; the part the picture does not
        // reach stays transparent.
        QCOMPARE(thumb.size(), QSize(64, 64));
        QCOMPARE(coveredArea(thumb), covered);
    }

    // White in the picture lets the ground show through as well.
    void whiteIsTransparent()
    {
        QImage picture(200, 200, QImage::Format_RGB32);
        picture.fill(Qt::white);
        // Rows 0 to 99 are dark and the rest white. In the 64-row thumbnail, row 10 maps to about
        // picture row 31 (dark) and row 50 to about 156 (white).
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 200; ++x)
                picture.setPixel(x, y, qRgb(0x10, 0x20, 0x30));
        }
        const QString path = imagePath(QStringLiteral("half.png"));
        QVERIFY(picture.save(path));
        const QImage thumb = ScreenshotImage::thumbnail(path);
        // Dark pixels come out opaque, while white ones become fully transparent.
        QCOMPARE(qAlpha(thumb.pixel(10, 10)), 255);
        QCOMPARE(qAlpha(thumb.pixel(10, 50)), 0);
    }
};

VX_CORE_TEST_MAIN(TestScreenshotImage)
#include "tst_screenshotimage.moc"
