/*
 * Checks how FileManager::GetFSRefFromFolderItem turns a QFileInfo into an FSRef, using items made
 * in the scratch folder. An empty or missing item gives the null reference, which StringValue
 * renders as an empty string. A file or folder gives its absolute path, and a relative path is
 * resolved from the working folder and cleaned. A link, even a dangling one, is referred to as the
 * link itself, and the root folder equals its volume's root. Names outside plain ASCII come back
 * unchanged.
 */
#include "core/platform/FileManager.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>

class TestFileManager : public QObject
{
    Q_OBJECT

    static QString scratchPath(const QString &name)
    {
        return TestEnv::scratch() + QLatin1Char('/') + name;
    }

    // Makes an empty file. The QFile closes when it leaves scope, and the result only says whether
    // it could be opened for writing.
    static bool touch(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly);
    }

private Q_SLOTS:
    void noFileGivesTheNullReference()
    {
        const FSRef ref = FileManager::GetFSRefFromFolderItem(QFileInfo());
        QVERIFY(ref.isNull());
        QVERIFY(!ref.exists());
        QCOMPARE(StringValue(ref), QString());
        // A default QFileInfo and one of an empty string give the same reference, and it equals a
        // default-built FSRef.
        QCOMPARE(FileManager::GetFSRefFromFolderItem(QFileInfo(QString())), FSRef());
    }

    void missingItemGivesTheNullReference()
    {
        // The parent folder "never made" does not exist, so the item cannot exist either.
        const FSRef ref = FileManager::GetFSRefFromFolderItem(
                QFileInfo(scratchPath(QStringLiteral("never made/clip.mp4"))));
        QVERIFY(ref.isNull());
    }

    void fileAndFolderGiveTheirAbsolutePath()
    {
        const QString folder = scratchPath(QStringLiteral("refs"));
        // The "inner" folder is needed below, where "inner/../clip.mp4" has to pass through a
        // folder that exists.
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/inner")));
        QVERIFY(touch(folder + QStringLiteral("/clip.mp4")));

        const FSRef file = FileManager::GetFSRefFromFolderItem(
                QFileInfo(folder + QStringLiteral("/clip.mp4")));
        QCOMPARE(StringValue(file), folder + QStringLiteral("/clip.mp4"));
        QVERIFY(file.exists());
        // The folder comes back as the path it was made with, with no trailing '/'.
        QCOMPARE(StringValue(FileManager::GetFSRefFromFolderItem(QFileInfo(folder))), folder);

        // A relative path is taken from the working folder and made clean.
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder));
        const FSRef relative =
                FileManager::GetFSRefFromFolderItem(QFileInfo(QStringLiteral("inner/../clip.mp4")));
        // The working folder is restored before the comparison, so a failed QCOMPARE does not
        // leave later tests running inside "refs".
        QDir::setCurrent(before);
        QCOMPARE(relative, file);
    }

    void linkIsReferredToAsTheLink()
    {
        const QString target = scratchPath(QStringLiteral("link target"));
        QVERIFY(QDir().mkpath(target));
        const QString link = scratchPath(QStringLiteral("link to folder"));
        QVERIFY(QFile::link(target, link));
        QCOMPARE(StringValue(FileManager::GetFSRefFromFolderItem(QFileInfo(link))), link);

        // A link whose target is gone is still an entry of its folder.
        const QString dangling = scratchPath(QStringLiteral("dangling link"));
        QVERIFY(QFile::link(scratchPath(QStringLiteral("gone")), dangling));
        const FSRef ref = FileManager::GetFSRefFromFolderItem(QFileInfo(dangling));
        QCOMPARE(StringValue(ref), dangling);
        // exists() is true even though the target is gone, so it checks the link's entry and not
        // what the link points to.
        QVERIFY(ref.exists());
    }

    void rootFolderComesFromItsVolume()
    {
        const FSRef root = FileManager::GetFSRefFromFolderItem(QFileInfo(QStringLiteral("/")));
        QCOMPARE(StringValue(root), QStringLiteral("/"));
        QCOMPARE(root, FSRef::volumeRoot(QStringLiteral("/")));
    }

    void volumeRootOfAnItem()
    {
        const QString folder = scratchPath(QStringLiteral("deep/er/still"));
        QVERIFY(QDir().mkpath(folder));
        const FSRef root = FSRef::volumeRoot(folder);
        QVERIFY(!root.isNull());
        // The volume root is the mount point that QStorageInfo reports for scratch, and scratch's
        // path starts with it.
        QCOMPARE(StringValue(root), QStorageInfo(TestEnv::scratch()).rootPath());
        QVERIFY(folder.startsWith(StringValue(root)));
        // A missing path and an empty path both give a null volume root.
        QVERIFY(FSRef::volumeRoot(scratchPath(QStringLiteral("no such thing"))).isNull());
        QVERIFY(FSRef::volumeRoot(QString()).isNull());
    }

    void stringValueKeepsEveryCharacter()
    {
        // Accents, a dash, CJK and a character outside the 16-bit range (a surrogate pair).
        const QString name = QStringLiteral("Été – 日本の夏 \U0001F3AC Ωmega");
        const QString folder = scratchPath(name);
        QVERIFY(QDir().mkpath(folder));

        const FSRef ref = FileManager::GetFSRefFromFolderItem(QFileInfo(folder));
        const QString text = StringValue(ref);
        QCOMPARE(text, folder);
        QVERIFY(text.endsWith(name));
        QVERIFY(QFileInfo(text).isDir());
        // The name on disk is the same name.
        QVERIFY(QDir(TestEnv::scratch()).entryList(QDir::Dirs).contains(name));
    }
};

VX_CORE_TEST_MAIN(TestFileManager)
#include "tst_filemanager.moc"
