// The store's name order and its listings, without a window, on real folders in the test's
// home: pipes, links into and out of the store and links to nothing among them.

#include "core/catalogue/DataFolder.h"
#include "core/store/ScreenshotStore.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <sys/stat.h>

#include <algorithm>

namespace {

bool makeFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

// The same names in an order of their own, the same for every run.
QStringList shuffled(QStringList names, quint32 seed)
{
    QRandomGenerator random(seed);
    std::shuffle(names.begin(), names.end(), random);
    return names;
}

} // namespace

class TestScreenshotStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        TestEnv::removeDataFolder();
        QDir(TestEnv::scratch()).removeRecursively();
        QVERIFY(QDir().mkpath(TestEnv::scratch()));
        DataFolder::prepare(QStringLiteral("VidoriumX"));
        QVERIFY(QFileInfo(TestEnv::store()).isDir());
    }

    // The order as the store's header tells it: case ignored, character by character by
    // code units, a name before its continuations, names equal but for case capitals first.
    void nameOrder_data()
    {
        QTest::addColumn<QStringList>("ordered");
        QTest::newRow("ASCII") << QStringList{
                "10.jpg", "9.jpg", "_x", "a", "A.jpg", "a.jpg", "ab", "b.jpg", "ZOO", "Zoo", "zoo"};
        QTest::newRow("beyond ASCII") << QStringList{"e.jpg",
                                                     "f.jpg",
                                                     QStringLiteral("\u00c9.jpg"),
                                                     QStringLiteral("\u00e9.jpg"),
                                                     QStringLiteral("\u03a9"),
                                                     QStringLiteral("\u03c9")};
        // The Kelvin sign folds to "k": its name ties with "ka" but for case.
        QTest::newRow("folding to ASCII")
                << QStringList{"ka", QStringLiteral("\u212aa"), "kb", QStringLiteral("\u212ac")};
        QTest::newRow("long names") << QStringList{"2020010110375abc",
                                                   "2020010110375abcX.jpg",
                                                   "2020010110375abcx.jpg",
                                                   "2020010110375abcY.jpg",
                                                   "2020010110375ABCy.jpg.jpg",
                                                   "2020010110375abD"};
        QTest::newRow("screenshot stamps") << QStringList{"20260101010.jpg",
                                                          "2026010101010.jpg",
                                                          "2026010101011.jpg",
                                                          "202601010102.jpg",
                                                          "20260101013.jpg",
                                                          "2026010159 1.jpg",
                                                          "2026010159.jpg",
                                                          "20261231.jpg"};
    }

    void nameOrder()
    {
        QFETCH(QStringList, ordered);
        for (int i = 0; i < ordered.size(); ++i) {
            for (int j = 0; j < ordered.size(); ++j)
                QCOMPARE(ScreenshotStore::nameLess(ordered.at(i), ordered.at(j)), i < j);
        }
        for (quint32 seed = 1; seed <= 5; ++seed) {
            QStringList names = shuffled(ordered, seed);
            ScreenshotStore::sortByName(names);
            QCOMPARE(names, ordered);
        }
    }

    // A long list, sorted in parts and merged, is in the order that nameLess gives, and
    // holds the same names.
    void longListInNameOrder()
    {
        QRandomGenerator random(7);
        const QString letters = QStringLiteral("aAbBzZ019._- \u00e9\u00c9\u212a");
        QStringList names;
        for (int i = 0; i < 30000; ++i) {
            QString name;
            const int length = 1 + random.bounded(24);
            for (int k = 0; k < length; ++k)
                name.append(letters.at(random.bounded(int(letters.size()))));
            names.append(name);
        }
        names.removeDuplicates();
        QStringList sorted = names;
        ScreenshotStore::sortByName(sorted);
        QVERIFY(std::is_sorted(sorted.cbegin(), sorted.cend(), ScreenshotStore::nameLess));
        for (qsizetype k = 1; k < sorted.size(); ++k)
            QVERIFY(ScreenshotStore::nameLess(sorted.at(k - 1), sorted.at(k)));
        QStringList byComparison = names;
        std::sort(byComparison.begin(), byComparison.end(), ScreenshotStore::nameLess);
        QCOMPARE(sorted, byComparison);
    }

    // The grid's names: visible files and folders and links to them within the store, in
    // the store's order; hidden items, pipes, links out of the store and links to nothing
    // are left out.
    void screenshotNames()
    {
        const QString album = TestEnv::store() + QStringLiteral("/Album");
        const QString other = TestEnv::store() + QStringLiteral("/Other");
        const QString outside = TestEnv::scratch() + QStringLiteral("/outside");
        QVERIFY(QDir().mkpath(album + QStringLiteral("/Sub folder")));
        QVERIFY(QDir().mkpath(other));
        QVERIFY(QDir().mkpath(outside));
        for (const QString &name :
             {"b.jpg", "A.jpg", "a.JPG", "2026010110.jpg", ".hidden.jpg", ".DS_Store", "notes.txt"})
            QVERIFY(makeFile(album + QLatin1Char('/') + name));
        QVERIFY(makeFile(other + QStringLiteral("/theirs.jpg")));
        QVERIFY(makeFile(outside + QStringLiteral("/secret.jpg")));
        QCOMPARE(::mkfifo(QFile::encodeName(album + QStringLiteral("/pipe")).constData(), 0600), 0);
        QVERIFY(QFile::link(other + QStringLiteral("/theirs.jpg"),
                            album + QStringLiteral("/link in.jpg")));
        QVERIFY(QFile::link(other, album + QStringLiteral("/Folder link")));
        QVERIFY(QFile::link(outside + QStringLiteral("/secret.jpg"),
                            album + QStringLiteral("/link out.jpg")));
        QVERIFY(QFile::link(outside, album + QStringLiteral("/folder out")));
        QVERIFY(QFile::link(album + QStringLiteral("/gone.jpg"),
                            album + QStringLiteral("/link to nothing.jpg")));
        QVERIFY(QFile::link(album + QStringLiteral("/pipe"), album + QStringLiteral("/pipe link")));

        const QStringList expected{"2026010110.jpg",
                                   "A.jpg",
                                   "a.JPG",
                                   "b.jpg",
                                   "Folder link",
                                   "link in.jpg",
                                   "notes.txt",
                                   "Sub folder"};
        QCOMPARE(ScreenshotStore::screenshotNames(album), expected);
        const FolderNames listing = ScreenshotStore::screenshotListing(album, TestEnv::store());
        QCOMPARE(listing.toList(), expected);
        QCOMPARE(listing.folder(), album);
        QCOMPARE(listing.path(0), album + QStringLiteral("/2026010110.jpg"));

        // An album reached through a link inside the store lists the same.
        QVERIFY(QFile::link(album, TestEnv::store() + QStringLiteral("/Album link")));
        QCOMPARE(ScreenshotStore::screenshotNames(TestEnv::store() + QStringLiteral("/Album link")),
                 expected);

        // Nothing for a folder outside the store, a link out of it, or no folder.
        QVERIFY(ScreenshotStore::screenshotNames(outside).isEmpty());
        QVERIFY(QFile::link(outside, TestEnv::store() + QStringLiteral("/Linked out")));
        QVERIFY(ScreenshotStore::screenshotNames(TestEnv::store() + QStringLiteral("/Linked out"))
                        .isEmpty());
        QVERIFY(ScreenshotStore::screenshotNames(TestEnv::store() + QStringLiteral("/None"))
                        .isEmpty());
        QVERIFY(ScreenshotStore::screenshotNames(album + QStringLiteral("/b.jpg")).isEmpty());
        QCOMPARE(ScreenshotStore::screenshotListing(album, outside).size(), 0);
    }

    // A folder beside the store whose name begins with the store's ("Screenshots old") is
    // outside it: a link into it is left out of the grid, and an album folder that leads
    // there is refused, as any place outside the store is.
    void siblingFolderIsOutside()
    {
        const QString sibling = TestEnv::store() + QStringLiteral(" old");
        QVERIFY(QDir().mkpath(sibling + QStringLiteral("/Album")));
        QVERIFY(makeFile(sibling + QStringLiteral("/secret.jpg")));
        const QString album = TestEnv::albumFolder(QStringLiteral("Album"));
        QVERIFY(QDir().mkpath(album));
        QVERIFY(makeFile(album + QStringLiteral("/own.jpg")));
        QVERIFY(QFile::link(sibling + QStringLiteral("/secret.jpg"),
                            album + QStringLiteral("/old shot.jpg")));
        QVERIFY(QFile::link(sibling, album + QStringLiteral("/old folder")));
        QVERIFY(QFile::link(sibling + QStringLiteral("/Album"),
                            TestEnv::albumFolder(QStringLiteral("Old album"))));

        QCOMPARE(ScreenshotStore::screenshotNames(album), QStringList{"own.jpg"});
        QVERIFY(ScreenshotStore::screenshotNames(TestEnv::albumFolder(QStringLiteral("Old album")))
                        .isEmpty());
        QVERIFY(!ScreenshotStore::insideStore(sibling + QStringLiteral("/Album")));
        QVERIFY(ScreenshotStore::existingAlbumFolder(QStringLiteral("Old album")).isEmpty());
        QCOMPARE(ScreenshotStore::existingAlbumFolder(QStringLiteral("Album")), album);
    }

    // A folder of many screenshots, whose names are sorted in parts, lists them all in the
    // store's order.
    void longFolderListing()
    {
        const QString album = TestEnv::store() + QStringLiteral("/Big");
        QVERIFY(QDir().mkpath(album));
        QRandomGenerator random(11);
        const QString letters = QStringLiteral("aAbB019 _\u00e9\u00c9");
        QStringList names;
        for (int i = 0; i < 9000; ++i) {
            QString name = QString::number(random.bounded(100000));
            for (int k = random.bounded(4); k > 0; --k)
                name.append(letters.at(random.bounded(int(letters.size()))));
            names.append(name + QStringLiteral(".jpg"));
        }
        names.removeDuplicates();
        for (const QString &name : std::as_const(names))
            QVERIFY(makeFile(album + QLatin1Char('/') + name));

        std::sort(names.begin(), names.end(), ScreenshotStore::nameLess);
        QCOMPARE(ScreenshotStore::screenshotNames(album), names);
    }

    // The album list and the grid list the same names in the same order.
    void albumListAndGridAgree()
    {
        const QStringList names = shuffled({"Zoo",
                                            "zoo 2",
                                            "abc",
                                            "ABC",
                                            "_x",
                                            "9",
                                            "10",
                                            QStringLiteral("\u00e9t\u00e9"),
                                            "Et\u00e9"},
                                           3);
        const QString album = TestEnv::store() + QStringLiteral("/grid");
        QVERIFY(QDir().mkpath(album));
        for (const QString &name : names) {
            QVERIFY(QDir().mkpath(TestEnv::albumFolder(name)));
            QVERIFY(makeFile(album + QLatin1Char('/') + name));
        }
        QVERIFY(makeFile(TestEnv::store() + QStringLiteral("/.DS_Store")));

        QStringList albums;
        for (const QFileInfo &item : ScreenshotStore::albumItems()) {
            QCOMPARE(item.absoluteFilePath(),
                     TestEnv::store() + QLatin1Char('/') + item.fileName());
            if (item.fileName() != QLatin1String("grid"))
                albums.append(item.fileName());
        }
        QStringList ordered = names;
        ScreenshotStore::sortByName(ordered);
        QCOMPARE(albums, ordered);
        QCOMPARE(ScreenshotStore::screenshotNames(album), ordered);
    }
};

VX_CORE_TEST_MAIN(TestScreenshotStore)
#include "tst_screenshotstore.moc"
