/*
 * Checks the file-type table and the type sets built from it. initTestCase calls
 * FileTypes::_Initialize once before any test runs. tableIsWhole fixes the table's size, order and
 * a few stored fields. acceptSets then asks, for each sample file name, which drop zones and the
 * open dialog take it. The dialog's list is rebuilt by splitting openDialogFilter on semicolons
 * and looking each name up with byName, so the dialog is judged by the same accepts call as the
 * zones.
 */
#include "core/media/FileTypes.h"
#include "support/TestEnv.h"

#include <QSet>

class TestFileTypes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { FileTypes::_Initialize(); }

    void tableIsWhole()
    {
        const FileTypeList all = FileTypes::all();
        QCOMPARE(all.size(), 34);
        QSet<QString> names;
        for (const FileType *type : all)
            names.insert(type->Name);
        // Putting every Name into a set shows that no two entries share a name: one duplicate
        // would leave 33 in the set against 34 in the list.
        QCOMPARE(names.size(), 34);
        QCOMPARE(all.at(0)->Name, QStringLiteral("special/any"));
        QCOMPARE(all.at(1)->MacCreator, QStringLiteral("MACS"));
        // An accessor hands out the same entry every time.
        QCOMPARE(&FileTypes::VideoMp4(), &FileTypes::VideoMp4());
        // byName must return the very entry the accessor hands out, so the two addresses compare
        // equal.
        QCOMPARE(FileTypes::byName(QStringLiteral("Image/PDF")), &FileTypes::ImagePDF());
        // Extensions is one semicolon-separated string, compared exactly as it is stored.
        QCOMPARE(FileTypes::VideoAvi().Extensions, QStringLiteral(".avi;.vfw;.avi"));
        // The SD video MacType is four characters with a trailing blank, while the MKV one has
        // three, so a comparison must keep blanks as they stand.
        QCOMPARE(FileTypes::VideoSdVideo().MacType, QStringLiteral("sdv "));
        QCOMPARE(FileTypes::VideoMkv().MacType, QStringLiteral("MKV"));
        QCOMPARE(QString(FileTypes::ImageXTiff()), QStringLiteral("image/x-tiff"));
    }

    void acceptSets_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("mainZone");
        QTest::addColumn<bool>("autoShotZone");
        QTest::addColumn<bool>("movieZone");
        QTest::addColumn<bool>("screenshotZone");
        QTest::addColumn<bool>("openDialog");

        // Each row names a file and whether the main, auto-shot, movie and screenshot zones and
        // the open dialog accept it. Upper-case extensions ("A.MOV", "a.TIFF") are accepted like
        // lower-case ones.
        QTest::newRow("mp4") << "a.mp4" << true << true << true << false << true;
        QTest::newRow("MOV upper case") << "A.MOV" << true << true << true << false << true;
        // divx is taken by the main and auto-shot zones but not by the movie zone or the dialog.
        QTest::newRow("divx") << "a.divx" << true << true << false << false << false;
        QTest::newRow("mkv") << "a.mkv" << true << true << false << false << true;
        QTest::newRow("flc") << "a.flc" << true << false << true << false << true;
        QTest::newRow("fli") << "a.fli" << true << false << true << false << true;
        QTest::newRow("cel") << "a.cel" << true << false << true << false << true;
        QTest::newRow("sdv") << "a.sdv" << true << false << true << false << true;
        QTest::newRow("swf") << "a.swf" << true << false << true << false << true;
        QTest::newRow("flv") << "a.flv" << true << false << true << false << true;
        QTest::newRow("mpe") << "a.mpe" << true << true << true << false << true;
        // Pictures and PDF go only to the screenshot zone.
        QTest::newRow("pdf") << "a.pdf" << false << false << false << true << false;
        QTest::newRow("jpg") << "a.jpg" << false << false << false << true << false;
        QTest::newRow("tiff") << "a.TIFF" << false << false << false << true << false;
        QTest::newRow("text") << "a.txt" << false << false << false << false << false;
        // A name that is only an extension, or a bare word with no dot, is accepted nowhere.
        QTest::newRow("bare extension") << ".mp4" << false << false << false << false << false;
        QTest::newRow("no extension") << "mp4" << false << false << false << false << false;
    }

    void acceptSets()
    {
        QFETCH(QString, file);
        QFETCH(bool, mainZone);
        QFETCH(bool, autoShotZone);
        QFETCH(bool, movieZone);
        QFETCH(bool, screenshotZone);
        QFETCH(bool, openDialog);

        QCOMPARE(FileTypes::accepts(FileTypes::mainDropZoneTypes(), file), mainZone);
        QCOMPARE(FileTypes::accepts(FileTypes::autoShotDropZoneTypes(), file), autoShotZone);
        QCOMPARE(FileTypes::accepts(FileTypes::movieDropZoneTypes(), file), movieZone);
        QCOMPARE(FileTypes::accepts(FileTypes::screenshotDropZoneTypes(), file), screenshotZone);

        FileTypeList offered;
        for (const QString &name : FileTypes::openDialogFilter().split(QLatin1Char(';')))
            offered.append(FileTypes::byName(name));
        QCOMPARE(FileTypes::accepts(offered, file), openDialog);
    }

    void setSizes()
    {
        // These counts fix how many entries each set holds, so adding or dropping a type changes
        // them.
        QCOMPARE(FileTypes::mainDropZoneTypes().size(), 23);
        QCOMPARE(FileTypes::autoShotDropZoneTypes().size(), 19);
        QCOMPARE(FileTypes::movieDropZoneTypes().size(), 21);
        QCOMPARE(FileTypes::screenshotDropZoneTypes().size(), 9);
        const QStringList names = FileTypes::openDialogFilter().split(QLatin1Char(';'));
        // The dialog filter names 22 types. Each must resolve through byName, and QVERIFY2 prints
        // any name that does not.
        QCOMPARE(names.size(), 22);
        for (const QString &name : names)
            QVERIFY2(FileTypes::byName(name), qPrintable(name));
        QVERIFY(FileTypes::dialogNameFilter(FileTypes::openDialogFilter(), QStringLiteral("Movies"))
                        .contains(QStringLiteral("*.mkv")));
    }
};

VX_CORE_TEST_MAIN(TestFileTypes)
#include "tst_filetypes.moc"
