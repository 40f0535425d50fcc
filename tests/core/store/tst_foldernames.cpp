// The names of a folder's items kept as one text.

#include "core/store/FolderNames.h"
#include "support/TestEnv.h"

class TestFolderNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each name comes back as it went in, whatever its characters, with its path.
    void namesAndPaths()
    {
        FolderNames names(QStringLiteral("/store/Album"));
        QCOMPARE(names.size(), 0);
        QVERIFY(names.toList().isEmpty());
        const QStringList given{QStringLiteral("b.jpg"),
                                QStringLiteral("a"),
                                QStringLiteral("\u00e9t\u00e9 \U0001F600.png"),
                                QStringLiteral("2026010110.jpg")};
        for (const QString &name : given)
            names.append(name);
        QCOMPARE(names.size(), given.size());
        QCOMPARE(names.toList(), given);
        for (int k = 0; k < given.size(); ++k) {
            QCOMPARE(names.at(k), given.at(k));
            QCOMPARE(names.name(k), given.at(k));
            QCOMPARE(names.path(k), QStringLiteral("/store/Album/") + given.at(k));
        }
        QCOMPARE(names.folder(), QStringLiteral("/store/Album"));

        // Names given in one text, in an order of their own.
        const QString text = QStringLiteral("zeta.jpg") + QChar(0) + QStringLiteral("Alpha") +
                             QChar(0) + QStringLiteral("\u00e9") + QChar(0);
        const FolderNames inOrder(QStringLiteral("/a"), text, {9, 15, 0});
        QCOMPARE(inOrder.toList(),
                 (QStringList{QStringLiteral("Alpha"), QStringLiteral("\u00e9"), "zeta.jpg"}));
        QCOMPARE(inOrder.path(2), QStringLiteral("/a/zeta.jpg"));

        FolderNames inRoot(QStringLiteral("/"));
        inRoot.append(QStringLiteral("etc"));
        QCOMPARE(inRoot.path(0), QStringLiteral("/etc"));
    }
};

VX_CORE_TEST_MAIN(TestFolderNames)
#include "tst_foldernames.moc"
