/*
 * Tests MacIcon against a throwaway icon theme of solid-coloured 32 x 32 squares written into the
 * scratch folder, so each lookup shows which icon it found by the colour of a single pixel.
 * addFactoryRows builds one set of rows that feeds both the themed and the theme-less tests. Each
 * row pairs a factory with the colour it should find and with whether the style has its own icon.
 * initTestCase must write the theme before any row runs, and cleanup selects it again after each
 * test. The other tests use a hand-drawn half-transparent icon to check picture caching, size
 * clamping, background fill, transforms, drawing and hit testing.
 */
#include "gui/controls/MacIcon.h"
#include "support/TestWindows.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

#include <functional>

namespace {

using Factory = std::function<std::shared_ptr<MacIcon>()>;

// The top byte 0xff makes each colour fully opaque, so a pixel read from an opaque picture can
// compare equal to it exactly.
const QRgb kMatroska = 0xffff8000; // the theme's icon for Matroska video
const QRgb kVideo = 0xffcc0000;    // the theme's icon for video of any kind
const QRgb kUnknown = 0xff808080;  // the theme's icon for a file of unknown kind
const QRgb kFolder = 0xff0000cc;   // the theme's folder

// Every helper builds its paths here, so the theme, the files and the folders all end up under the
// same scratch folder.
QString scratchPath(const QString &name)
{
    return TestEnv::scratch() + QLatin1Char('/') + name;
}

// A small icon theme of solid squares, 32 x 32 only, so that every lookup shows by its
// colour which icon it found.
QString makeTheme()
{
    // The search path handed to QIcon is root, not theme; the folder name vxtest is what the theme
    // name must match.
    const QString root = scratchPath(QStringLiteral("icons"));
    const QString theme = root + QStringLiteral("/vxtest");
    QDir().mkpath(theme + QStringLiteral("/32x32/mimetypes"));
    QDir().mkpath(theme + QStringLiteral("/32x32/places"));
    QFile index(theme + QStringLiteral("/index.theme"));
    index.open(QIODevice::WriteOnly);
    // Each folder is declared Fixed at size 32, so the theme offers no other size and a larger
    // request has to be met by scaling this one image.
    index.write("[Icon Theme]\nName=vxtest\nComment=Solid squares\n"
                "Directories=32x32/mimetypes,32x32/places\n\n"
                "[32x32/mimetypes]\nSize=32\nContext=MimeTypes\nType=Fixed\n\n"
                "[32x32/places]\nSize=32\nContext=Places\nType=Fixed\n");
    // Icon names are the MIME type with the slash turned into a dash; video-x-generic covers the
    // whole video family, which is where the mp4 rows are expected to land.
    const QList<std::pair<QString, QRgb>> icons{
            {QStringLiteral("mimetypes/video-x-matroska.png"), kMatroska},
            {QStringLiteral("mimetypes/video-x-generic.png"), kVideo},
            {QStringLiteral("mimetypes/application-octet-stream.png"), kUnknown},
            {QStringLiteral("places/folder.png"), kFolder},
    };
    for (const auto &[file, colour] : icons) {
        // save picks PNG from the file suffix.
        QImage square(32, 32, QImage::Format_ARGB32);
        square.fill(colour);
        square.save(theme + QStringLiteral("/32x32/") + file);
    }
    return root;
}

// QIcon's theme settings are global to the application, so each test that depends on them sets
// them itself rather than trusting what an earlier test left behind.
void useTheme(const QString &name)
{
    QIcon::setThemeSearchPaths({scratchPath(QStringLiteral("icons"))});
    QIcon::setThemeName(name);
}

// The content is plain text under a .mkv name, so the file row expecting the Matroska icon passes
// only if the lookup goes by the name.
QString existingFile(const QString &name)
{
    const QString path = scratchPath(name);
    QFile file(path);
    // Truncate keeps the content the same when the file survives from an earlier run.
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write("not really a movie, but named like one\n");
    return path;
}

QString existingFolder(const QString &name)
{
    const QString path = scratchPath(name);
    QDir().mkpath(path);
    return path;
}

// An icon whose left half is transparent and whose right half is opaque.
QIcon halfIcon()
{
    // Only columns 16 to 31 are painted, so at 32 pixels x < 16 is transparent and x >= 16 is
    // opaque green.
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter g(&picture);
    g.fillRect(16, 0, 16, 32, QColor(0x20, 0x80, 0x20));
    // The painter is ended before the image is turned into a pixmap, so its drawing is complete
    // when the copy is made.
    g.end();
    return QIcon(QPixmap::fromImage(picture));
}

// Compares each pixel with the top-left one; an image with no pixels counts as uniform.
bool isUniform(const QImage &picture)
{
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixel(x, y) != picture.pixel(0, 0))
                return false;
        }
    }
    return true;
}

void addFactoryRows()
{
    // Factories are lambdas so that the file or folder is created, and the lookup made, only when
    // the test body calls them, after that test has selected its theme.
    QTest::addColumn<Factory>("factory");
    QTest::addColumn<QRgb>("themed");
    // Without a theme, files and folders still get the style's own icons.
    QTest::addColumn<bool>("styleIcon");

    QTest::newRow("file") << Factory([] {
        return MacIcon::NewIconFromFolderItem(QFileInfo(existingFile(QStringLiteral("clip.mkv"))));
    }) << kMatroska << true;
    QTest::newRow("folder") << Factory([] {
        return MacIcon::NewIconFromFolderItem(QFileInfo(existingFolder(QStringLiteral("Album"))));
    }) << kFolder << true;
    QTest::newRow("extension") << Factory([] {
        return MacIcon::NewIconFromExtension(QStringLiteral("mkv"));
    }) << kMatroska << false;
    // No mp4 icon exists in the theme, so this row and the video/mp4 row below expect the family
    // icon, while mkv finds its own.
    QTest::newRow("extension of the video family")
            << Factory([] { return MacIcon::NewIconFromExtension(QStringLiteral("mp4")); })
            << kVideo << false;
    QTest::newRow("MIME type") << Factory([] {
        return MacIcon::NewIconFromMIMEType(QStringLiteral("video/x-matroska"));
    }) << kMatroska << false;
    QTest::newRow("MIME type of the video family")
            << Factory([] { return MacIcon::NewIconFromMIMEType(QStringLiteral("video/mp4")); })
            << kVideo << false;
    // A missing path, an empty QFileInfo and an FSRef to nothing must all give an icon object,
    // namely the unknown-file icon, never a null pointer.
    QTest::newRow("missing file") << Factory([] {
        return MacIcon::NewIconFromFolderItem(QFileInfo(scratchPath(QStringLiteral("gone.mkv"))));
    }) << kUnknown << false;
    QTest::newRow("no file") << Factory([] { return MacIcon::NewIconFromFolderItem(QFileInfo()); })
                             << kUnknown << false;
    QTest::newRow("reference to nothing") << Factory([] {
        return MacIcon::NewIconFromFSRef(FSRef(scratchPath(QStringLiteral("gone too"))));
    }) << kUnknown << false;
    QTest::newRow("unknown extension")
            << Factory([] { return MacIcon::NewIconFromExtension(QStringLiteral("zzqx")); })
            << kUnknown << false;
    QTest::newRow("unknown MIME type")
            << Factory([] { return MacIcon::NewIconFromMIMEType(QStringLiteral("no/such-type")); })
            << kUnknown << false;
}

} // namespace

// Registers Factory with Qt's metatype system so that addColumn and QFETCH can carry std::function
// values.
Q_DECLARE_METATYPE(Factory)

class TestMacIcon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { makeTheme(); }

    // Runs after every test function and undoes the nonexistent theme that iconsWithoutATheme
    // selects.
    void cleanup() { useTheme(QStringLiteral("vxtest")); }

    // pictureIsKeptUntilAPropertyChanges writes these same default values back and expects the
    // cached picture to survive.
    void newObjectDefaults()
    {
        MacIcon icon(halfIcon());
        QCOMPARE(icon.Size(), 32);
        QCOMPARE(icon.Transform(), 0);
        QCOMPARE(icon.Background(), 0);
        QCOMPARE(icon.toPicture().size(), QSize(32, 32));
    }

    // The theme's icon is found for each kind of request, and drawn over the whole square
    // asked for although the theme holds it at 32 x 32 only.
    void iconsFromTheTheme_data() { addFactoryRows(); }

    void iconsFromTheTheme()
    {
        QFETCH(Factory, factory);
        QFETCH(QRgb, themed);
        QFETCH(bool, styleIcon);
        // styleIcon matters only without a theme; here every row, files and folders included, must
        // come from vxtest.
        Q_UNUSED(styleIcon);
        useTheme(QStringLiteral("vxtest"));

        const std::shared_ptr<MacIcon> icon = factory();
        QVERIFY(icon);
        // Even the unknown rows must give a non-null reference, since they resolve to the theme's
        // unknown-file icon.
        QVERIFY(!icon->toIconRef().isNull());
        icon->setSize(48);
        const QImage picture = icon->toPicture();
        QCOMPARE(picture.size(), QSize(48, 48));
        // The centre and two points one pixel in from opposite corners all show the theme colour,
        // so the 32-pixel image was scaled to fill 48 x 48, not placed at its own size.
        QCOMPARE(picture.pixel(24, 24), themed);
        QCOMPARE(picture.pixel(1, 1), themed);
        QCOMPARE(picture.pixel(46, 46), themed);
    }

    // With no icon theme at all every request still gives a drawn icon of the size asked
    // for; what the desktop does not know is the generic page, the same every time.
    void iconsWithoutATheme_data() { addFactoryRows(); }

    void iconsWithoutATheme()
    {
        QFETCH(Factory, factory);
        QFETCH(bool, styleIcon);
        // No folder of this name exists under the search path, so no theme icon can be found.
        useTheme(QStringLiteral("vx-no-such-theme"));

        const std::shared_ptr<MacIcon> icon = factory();
        QVERIFY(icon);
        icon->setSize(40);
        const QImage picture = icon->toPicture();
        QCOMPARE(picture.size(), QSize(40, 40));
        // A uniform picture would mean that only the background was drawn.
        QVERIFY2(!isUniform(picture), "an icon is drawn");

        // The unknown MIME type serves as the generic page: rows whose styleIcon is true must
        // differ from it, and all other rows must match it pixel for pixel.
        const std::shared_ptr<MacIcon> generic =
                MacIcon::NewIconFromMIMEType(QStringLiteral("no/such-type"));
        generic->setSize(40);
        if (styleIcon)
            QVERIFY(picture != generic->toPicture());
        else
            QCOMPARE(picture, generic->toPicture());
    }

    // Two requests for the same extension must give distinct objects, so resizing one leaves the
    // other at the default 32.
    void everyRequestGivesANewObject()
    {
        const auto first = MacIcon::NewIconFromExtension(QStringLiteral("mkv"));
        const auto second = MacIcon::NewIconFromExtension(QStringLiteral("mkv"));
        QVERIFY(first.get() != second.get());
        first->setSize(8);
        QCOMPARE(second->Size(), 32);
    }

    // cacheKey identifies the QImage data, so an unchanged key means toPicture returned the stored
    // picture instead of drawing a new one.
    void pictureIsKeptUntilAPropertyChanges()
    {
        MacIcon icon(halfIcon());
        const qint64 first = icon.toPicture().cacheKey();
        QCOMPARE(icon.toPicture().cacheKey(), first);

        // Writing the value a property already has keeps the picture.
        icon.setSize(32);
        icon.setTransform(MacIcon::TransformNone);
        icon.setBackground(MacIcon::BrushWindow);
        QCOMPARE(icon.toPicture().cacheKey(), first);

        // Background, transform and size are each changed on their own to show that any one of
        // them drops the stored picture.
        icon.setBackground(MacIcon::BrushBase);
        const qint64 second = icon.toPicture().cacheKey();
        QVERIFY(second != first);
        QCOMPARE(icon.toPicture().cacheKey(), second);

        icon.setTransform(MacIcon::TransformDisabled);
        const qint64 third = icon.toPicture().cacheKey();
        QVERIFY(third != second);

        icon.setSize(20);
        QVERIFY(icon.toPicture().cacheKey() != third);
        QCOMPARE(icon.toPicture().size(), QSize(20, 20));
    }

    void sizeIsNeverBelowOne_data()
    {
        QTest::addColumn<int>("value");
        QTest::newRow("zero") << 0;
        QTest::newRow("negative") << -5;
        // The lowest int is included because subtracting from it or negating it would overflow;
        // the expected size is still 1.
        QTest::newRow("lowest") << int(std::numeric_limits<int>::min());
    }

    void sizeIsNeverBelowOne()
    {
        QFETCH(int, value);
        MacIcon icon(halfIcon());
        const qint64 before = icon.toPicture().cacheKey();
        // The value written differs from 32, so a new picture is drawn even though Size reports
        // the clamped 1.
        icon.setSize(value);
        QCOMPARE(icon.Size(), 1);
        const QImage picture = icon.toPicture();
        QVERIFY(picture.cacheKey() != before);
        QCOMPARE(picture.size(), QSize(1, 1));

        // Another value below one is still a change of the value written: a new picture.
        icon.setSize(value == 0 ? -1 : 0);
        // For the zero row the second write is -1, for the others it is 0, so it always differs
        // from the first write while Size stays 1.
        QCOMPARE(icon.Size(), 1);
        QVERIFY(icon.toPicture().cacheKey() != picture.cacheKey());
    }

    void backgroundShowsWhereTheIconIsTransparent_data()
    {
        QTest::addColumn<int>("brush");
        QTest::addColumn<QPalette::ColorRole>("role");
        QTest::newRow("window") << int(MacIcon::BrushWindow) << QPalette::Window;
        QTest::newRow("base") << int(MacIcon::BrushBase) << QPalette::Base;
        QTest::newRow("highlight") << int(MacIcon::BrushHighlight) << QPalette::Highlight;
        // Code 77 matches no brush and is expected to fall back to the window colour.
        QTest::newRow("unknown code") << 77 << QPalette::Window;
    }

    void backgroundShowsWhereTheIconIsTransparent()
    {
        QFETCH(int, brush);
        QFETCH(QPalette::ColorRole, role);
        MacIcon icon(halfIcon());
        icon.setBackground(brush);
        const QImage picture = icon.toPicture();
        // The background fills the transparent half, so the finished picture carries no alpha
        // channel.
        QVERIFY(!picture.hasAlphaChannel());
        const QColor ground = QGuiApplication::palette().color(role);
        // At the default size 32, x = 4 lies in the transparent left half and x = 28 in the opaque
        // right half of halfIcon.
        QCOMPARE(picture.pixelColor(4, 16), ground);
        QCOMPARE(picture.pixel(28, 16), qRgb(0x20, 0x80, 0x20));
    }

    void transformChangesTheDrawing()
    {
        MacIcon icon(halfIcon());
        const QImage normal = icon.toPicture();
        icon.setTransform(MacIcon::TransformDisabled);
        const QImage disabled = icon.toPicture();
        QVERIFY(disabled != normal);
        // Only the low 16 bits of a transform code count.
        icon.setTransform(0x10000 + MacIcon::TransformDisabled);
        QCOMPARE(icon.toPicture(), disabled);
        // 0x10000 has all of its low 16 bits zero, so it must draw exactly like no transform.
        icon.setTransform(0x10000);
        QCOMPARE(icon.toPicture(), normal);
    }

    // At size 24 drawn at (30, 20) the square covers x 30..53 and y 20..43; the scaled transparent
    // half ends at x 41, so (50, 30) is green and (34, 30) shows the white canvas.
    void drawFillsItsSquareOnly()
    {
        MacIcon icon(halfIcon());
        icon.setSize(24);
        QImage canvas(80, 60, QImage::Format_ARGB32);
        canvas.fill(Qt::white);
        icon.Draw(nullptr, 0, 0); // no painter: nothing happens
        {
            QPainter g(&canvas);
            // The painter lives in its own block so that it has ended before the canvas is read.
            icon.Draw(&g, 30, 20);
        }
        QCOMPARE(canvas.pixel(50, 30), qRgb(0x20, 0x80, 0x20)); // right half, inside
        QCOMPARE(canvas.pixel(53, 43), qRgb(0x20, 0x80, 0x20)); // last pixel of the square
        QCOMPARE(canvas.pixel(34, 30), qRgb(0xff, 0xff, 0xff)); // left half is transparent
        QCOMPARE(canvas.pixel(54, 30), qRgb(0xff, 0xff, 0xff)); // beside the square
        QCOMPARE(canvas.pixel(50, 44), qRgb(0xff, 0xff, 0xff)); // below the square
    }

    void containsPoint_data()
    {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<bool>("hit");

        QTest::newRow("on the opaque half") << 0 << 0 << 24 << 10 << true;
        QTest::newRow("on the transparent half") << 0 << 0 << 4 << 10 << false;
        QTest::newRow("left of the icon") << 0 << 0 << -1 << 10 << false;
        QTest::newRow("above the icon") << 0 << 0 << 24 << -1 << false;
        // The hit area stops one short of the width and height: with 32 pixels, column or row 30
        // hits but 31 does not.
        QTest::newRow("one short of the last column") << 0 << 0 << 30 << 10 << true;
        QTest::newRow("last column") << 0 << 0 << 31 << 10 << false;
        QTest::newRow("one short of the last row") << 0 << 0 << 24 << 30 << true;
        QTest::newRow("last row") << 0 << 0 << 24 << 31 << false;
        QTest::newRow("beyond the icon") << 0 << 0 << 40 << 40 << false;
        QTest::newRow("moved icon, opaque half") << 100 << 50 << 124 << 60 << true;
        QTest::newRow("moved icon, transparent half") << 100 << 50 << 104 << 60 << false;
        QTest::newRow("moved icon, last column") << 100 << 50 << 131 << 60 << false;
        // Points are given in the same space as left and top, so a point in the icon's own
        // coordinates misses once the icon is moved to (100, 50).
        QTest::newRow("moved icon, point at the origin") << 100 << 50 << 24 << 10 << false;
        QTest::newRow("far away") << 0 << 0 << std::numeric_limits<int>::max() << 10 << false;
    }

    void containsPoint()
    {
        QFETCH(int, left);
        QFETCH(int, top);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(bool, hit);
        const MacIcon icon(halfIcon());
        QCOMPARE(icon.ContainsPoint(left, top, x, y), hit);
        // The two-argument form is compared only for rows at the origin, where it must agree with
        // the four-argument form.
        if (left == 0 && top == 0)
            QCOMPARE(icon.ContainsPoint(x, y), hit);
    }

    // The generic unknown-extension icon replaces halfIcon here, and the grid from -2 to 17 covers
    // the 16-pixel icon plus a two-pixel border on each side.
    void twoArgumentFormIsTheIconAtTheOrigin()
    {
        MacIcon icon(MacIcon::NewIconFromExtension(QStringLiteral("zzqx"))->toIconRef());
        icon.setSize(16);
        for (int y = -2; y < 18; ++y) {
            for (int x = -2; x < 18; ++x)
                QCOMPARE(icon.ContainsPoint(x, y), icon.ContainsPoint(0, 0, x, y));
        }
    }

    void iconOfOnePixelIsHitNowhere()
    {
        MacIcon icon(halfIcon());
        icon.setSize(1);
        // By the rule that the last row and column never hit, a 1 x 1 icon has no pixel left to
        // hit.
        QVERIFY(!icon.ContainsPoint(0, 0));
    }

    // A null QIcon must give a null reference and no hits, yet toPicture still returns a picture
    // of the default 32 x 32 size.
    void invalidIconIsHitNowhereAndGivesNoReference()
    {
        MacIcon icon{QIcon()};
        QVERIFY(icon.toIconRef().isNull());
        QVERIFY(!icon.ContainsPoint(5, 5));
        QVERIFY(!icon.ContainsPoint(10, 10, 15, 15));
        // Its picture is the background alone.
        const QImage picture = icon.toPicture();
        QCOMPARE(picture.size(), QSize(32, 32));
        QVERIFY(isUniform(picture));
    }

    void validIconGivesItsReference()
    {
        const QIcon source = halfIcon();
        const MacIcon icon(source);
        // Equal cacheKeys show that the reference shares the data of the QIcon the object was
        // built from.
        QCOMPARE(icon.toIconRef().cacheKey(), source.cacheKey());
    }
};

// The moc include that follows provides the meta-object code for the Q_OBJECT class declared in
// this .cpp file.
VX_TEST_MAIN(TestMacIcon)
#include "tst_macicon.moc"
