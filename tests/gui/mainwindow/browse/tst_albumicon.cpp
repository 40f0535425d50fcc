/*
 * Checks what refreshing the album list does to the main window's icon. With an empty store the
 * window has no icon. With albums, the window holds the folder icon of the last album folder,
 * while each list row keeps the movie folder picture. Each test starts from a removed data folder
 * and a fresh start, and shuts down after.
 */
#include "core/catalogue/Catalog.h"
#include "gui/Startup.h"
#include "gui/controls/MacIcon.h"
#include "gui/mainwindow/frame/Window1.h"
#include "gui/platform/ListBox.h"
#include "gui/platform/Pictures.h"
#include "support/MainWindowDriver.h"
#include "support/TestWindows.h"

#include <QDir>
#include <QIcon>

namespace {

void addAlbum(const QString &name)
{
    // Both name columns get the same name. The fixed date and time keep rows alike apart from the
    // name.
    QVERIFY(Catalog::run(QStringLiteral("INSERT INTO Albums (aName, nkName, aOrder, theDate, "
                                        "theTime) VALUES (?, ?, '', '12/12/26', '14:00:00')"),
                         {name, name}));
    QVERIFY(QDir().mkpath(TestEnv::albumFolder(name)));
}

// The picture the list draws at the start of the row.
QImage rowPicture(int row)
{
    const ListBox *list = MainWindowDriver().Listbox1();
    // Rendering the row's icon at 16×16 and converting to ARGB32 gives an image that compares
    // pixel for pixel with folderPicture.
    const QPixmap shown = list->model()
                                  ->index(row, 0)
                                  .data(Qt::DecorationRole)
                                  .value<QIcon>()
                                  .pixmap(QSize(16, 16));
    return shown.toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TestAlbumIcon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Removing the data folder before start leaves each test with an empty store.
        TestEnv::removeDataFolder();
        QVERIFY(Startup::start());
    }

    void cleanup() { Startup::shutDown(); }

    void emptyStoreGivesNoIcon()
    {
        const MainWindowDriver window;
        window->push(QStringLiteral("UpdateButton1"));
        QCOMPARE(window.Listbox1()->ListCount(), 0);
        QVERIFY(!window.Icon());
    }

    // The refresh asks each album folder for its icon and keeps the last; the rows keep
    // their folder picture.
    void refreshKeepsTheLastFolderIcon()
    {
        addAlbum(QStringLiteral("Holidays"));
        // The name with a dash and accents is the folder whose icon is expected below.
        addAlbum(QStringLiteral("Zoo – été"));
        const MainWindowDriver window;
        window->push(QStringLiteral("UpdateButton1"));

        QCOMPARE(window.Listbox1()->ListCount(), 2);
        QVERIFY(window.Icon());
        QVERIFY(!window.Icon()->toIconRef().isNull());
        const auto expected = MacIcon::NewIconFromFolderItem(
                QFileInfo(TestEnv::store() + QStringLiteral("/Zoo – été")));
        QCOMPARE(window.Icon()->toPicture(), expected->toPicture());
        // A folder's icon, not the one for a file that is not there.
        QVERIFY(window.Icon()->toPicture() !=
                MacIcon::NewIconFromFolderItem(QFileInfo())->toPicture());

        // The picture is converted to the same ARGB32 format as rowPicture, so QCOMPARE checks
        // pixels, not formats.
        const QImage folderPicture = Pictures::pixmap(QStringLiteral("MovieFolder.png"),
                                                      QStringLiteral("MovieFolder_mask.jpg"))
                                             .toImage()
                                             .convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!folderPicture.isNull());
        // Rows 0 and 1 are the two albums added above.
        for (int row = 0; row < 2; ++row)
            QCOMPARE(rowPicture(row), folderPicture);
    }
};

VX_TEST_MAIN(TestAlbumIcon)
#include "tst_albumicon.moc"
