#include "gui/mainwindow/browse/MovieBrowser.h"

#include "core/catalogue/Catalog.h"
#include "core/store/ScreenshotStore.h"
#include "core/text/Messages.h"
#include "gui/controls/FilePreviewer.h"
#include "gui/controls/MacIcon.h"
#include "gui/controls/PreviewCanvas.h"
#include "gui/editors/Window1a.h"
#include "gui/mainwindow/browse/MovieRows.h"
#include "gui/mainwindow/frame/Window1Form.h"
#include "gui/platform/Dialogs.h"
#include "gui/platform/FormLayout.h"
#include "gui/platform/ListBox.h"
#include "gui/platform/Pictures.h"

#include <QDir>
#include <QDrag>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <future>
#include <system_error>

namespace {

// An album folder's listing, and whether the system had no room for it.
struct Listing
{
    FolderNames names;
    bool notNow = false;
};

// The grid's names of an album folder, listed meanwhile on a thread of their own.
std::future<Listing> screenshotNamesLater(const QString &albumFolder)
{
    const auto list = [albumFolder, store = ScreenshotStore::folder()] {
        Listing listing;
        listing.names = ScreenshotStore::screenshotListing(albumFolder, store, &listing.notNow);
        return listing;
    };
    try {
        return std::async(std::launch::async, list);
    } catch (const std::system_error &) {
        // No thread to be had: the names are listed when they are asked for.
        return std::async(std::launch::deferred, list);
    }
}

} // namespace

MovieBrowser::MovieBrowser(Window1Form &form)
    : w(form)
{}

void MovieBrowser::reloadAlbums()
{
    const QFileInfoList items = ScreenshotStore::albumItems();
    QList<QStringList> rows;
    rows.reserve(items.size());
    for (const QFileInfo &item : items) {
        rows.append({item.fileName(), item.absoluteFilePath()});
        w.Icon = MacIcon::NewIconFromFolderItem(item);
    }
    w.Listbox1->setRows(rows);
    w.Listbox1->setRowPictures(Pictures::pixmap(QStringLiteral("MovieFolder.png"),
                                                QStringLiteral("MovieFolder_mask.jpg")));
    w.Listbox1->setRowBackgrounds(QColor(0xD6, 0xDD, 0xE5));
    populateListBox(w.Listbox1X, Catalog::albumRows());
}

void MovieBrowser::changeAlbum()
{
    // Every field but the second duration, which no selection sets.
    for (QLineEdit *field : {w.AlbumField,
                             w.mNameField,
                             w.mAddressField,
                             w.DateField,
                             w.TimeField,
                             w.WidthField,
                             w.HeightField,
                             w.DurationField,
                             w.FPSField,
                             w.dSizeField,
                             w.mOrderField,
                             w.ScrshotField})
        field->setText(QString());
    w.setRecordID(0);
    w.PreviewCanvas1->clear();
    m_unlisted.clear();

    // A reload that emptied the list leaves no album to look up.
    const int row = w.Listbox1->ListIndex();
    if (row < 0)
        return;

    const std::optional<QString> album = lookUpAlbum(w.Listbox1);
    if (!album)
        return;
    MyAlbum = *album;
    w.AlbumField->setText(MyAlbum);

    if (w.Listbox1->ListCount() > 0)
        fillGridFromFolder(w.Listbox1->Cell(row, 1));
}

std::optional<QString> MovieBrowser::lookUpAlbum(const ListBox *albumList)
{
    const int row = albumList->ListIndex();
    if (row < 0)
        return QString();
    const std::optional<QString> album = Catalog::albumOfFolder(albumList->Cell(row, 0));
    if (!album)
        Dialogs::message(Messages::rowNotFound());
    return album;
}

void MovieBrowser::fillGridFromFolder(const QString &folder)
{
    bool notNow = false;
    FolderNames names =
            ScreenshotStore::screenshotListing(folder, ScreenshotStore::folder(), &notNow);
    fillGrid(std::move(names), notNow, folder);
}

void MovieBrowser::fillGrid(FolderNames &&names, bool notNow, const QString &folder)
{
    const auto shared = std::make_shared<const FolderNames>(std::move(names));
    for (qsizetype k = 0; k < shared->size(); ++k)
        w.PreviewCanvas1->addObject(std::make_shared<FilePreviewer>(shared, k), false);
    w.PreviewCanvas1->repaint(-1);
    if (notNow) {
        listAgainLater(folder);
    } else {
        m_unlisted.clear();
        m_listWait.reset();
    }
}

void MovieBrowser::listAgainLater(const QString &folder)
{
    m_unlisted = folder;
    QTimer::singleShot(m_listWait.next(), w.PreviewCanvas1, [this, folder] {
        // Another album shown meanwhile, or none: nothing to list again.
        if (m_unlisted != folder)
            return;
        w.PreviewCanvas1->clear();
        fillGridFromFolder(folder);
    });
}

void MovieBrowser::populateListBox(ListBox *list, const QList<QStringList> &records)
{
    list->setRows(records);
}

void MovieBrowser::reloadMovies()
{
    w.PreviewCanvas1->clear();
    m_unlisted.clear();

    // Both lists stand on one reading of the profiles' IDs, so row k of the visible list and
    // row k of its hidden copy are the same movie; their texts are read when the lists need
    // them. The size column is filled only when there is an album whose screenshots the
    // grid then shows.
    const bool withSizes = w.Listbox1->ListCount() > 0;
    // The first album's screenshots are listed meanwhile.
    std::future<Listing> names;
    const QString firstAlbum = withSizes ? w.Listbox1->Cell(0, 1) : QString();
    if (withSizes)
        names = screenshotNamesLater(firstAlbum);
    const auto ids = MovieRows::readIds();
    w.Listbox2->setRowSource(MovieRows::listed(
            ids,
            withSizes,
            Pictures::pixmap(QStringLiteral("Favicon.png"), QStringLiteral("Favicon_mask.jpg"))));
    w.Listbox2X->setRowSource(MovieRows::table(ids));

    if (withSizes) {
        Listing listing = names.get();
        fillGrid(std::move(listing.names), listing.notNow, firstAlbum);
    }
}

void MovieBrowser::createAlbum()
{
    Window1a *dialog = Window1a::instance();
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    w.push(QStringLiteral("UpdateButton1"));
}

void MovieBrowser::prepareMovieList()
{
    w.Listbox2->setColumnAlignment(2, Qt::AlignCenter);
    w.Listbox2->setColumnAlignment(3, Qt::AlignCenter);
    w.Listbox2->setSortingEnabled(false);
    w.Listbox2->header()->setSectionsClickable(false);
}

void MovieBrowser::selectListedMovie()
{
    if (w.Listbox2->ListCount() == 0)
        return;
    if (w.Listbox2->ListIndex() < 0)
        return;
    // A movie row is acted on only while a movie is selected.
    if (!w.selectedProfile(MainWindow::Selection::Recorded))
        return;

    const int row = w.Listbox2->ListIndex();
    const QString albumName = w.Listbox2X->Cell(row, Catalog::AName);
    QString folderName;
    for (int i = 0; i < w.Listbox1X->ListCount(); ++i) {
        if (w.Listbox1X->Cell(i, 0) == albumName)
            folderName = w.Listbox1X->Cell(i, 1);
    }
    for (int i = 0; i < w.Listbox1->ListCount(); ++i) {
        if (w.Listbox1->Cell(i, 0) == folderName)
            w.Listbox1->setListIndex(i);
    }

    QStringList values;
    for (int c = 0; c < Catalog::MovieColumnCount; ++c)
        values.append(w.Listbox2X->Cell(row, c));
    w.showProfile(Catalog::Profile::fromValues(values, w.Listbox2X->RowTag(row).toLongLong()));
}

bool MovieBrowser::selectThumbnail(const std::shared_ptr<PreviewableObject> &item)
{
    auto *file = dynamic_cast<FilePreviewer *>(item.get());
    if (!file)
        return false;

    // A file the desktop shows with a leading "." is looked up by its name less four characters.
    const QString name = file->filePtr.fileName();
    const QString lookup = name.startsWith(QLatin1Char('.')) ? name.left(name.size() - 4) : name;

    // Screenshots of two albums may share a name: the album is the one whose folder holds
    // the file.
    const QString folderName = file->filePtr.absoluteDir().dirName();
    std::optional<QString> albumName;
    for (int i = 0; i < w.Listbox1X->ListCount(); ++i) {
        if (w.Listbox1X->Cell(i, 1) == folderName)
            albumName = w.Listbox1X->Cell(i, 0);
    }

    // A screenshot without a profile selects nothing.
    const std::optional<Catalog::Profile> profile = Catalog::profileOfScreenshot(lookup, albumName);
    if (!profile)
        return false;
    w.showProfile(*profile);

    // The profile's own row, so the record and the selected row name the same profile. A
    // profile stored since the lists were filled has none: the selection stays.
    const int row = w.Listbox2X->rowWithTag(profile->id);
    if (row >= 0)
        w.Listbox2->setListIndex(row);
    return true;
}

QMimeData *MovieBrowser::thumbnailDragData(const std::shared_ptr<PreviewableObject> &item)
{
    auto *data = new QMimeData;
    if (auto *file = dynamic_cast<FilePreviewer *>(item.get()))
        data->setUrls({QUrl::fromLocalFile(file->filePtr.absoluteFilePath())});
    return data;
}

void MovieBrowser::dragThumbnail(int x, int y, const std::shared_ptr<PreviewableObject> &item)
{
    if (!item)
        return;
    const int width = w.PreviewCanvas1->previewWidth();
    const int height = w.PreviewCanvas1->previewHeight();
    const QRect grid = FormLayout::windowRect(w.PreviewCanvas1);
    const int left = int(x - width / 2.0 + grid.left());
    const int top = int(y - height / 2.0 + grid.top());

    auto *drag = new QDrag(w.PreviewCanvas1->window());
    drag->setMimeData(thumbnailDragData(item));
    const QImage picture = item->currentImage();
    if (!picture.isNull()) {
        drag->setPixmap(QPixmap::fromImage(picture));
        // The picture sits centred on the mouse, as the rectangle (left, top, w, h) is.
        const QPoint mouse = QPoint(x, y) + grid.topLeft();
        drag->setHotSpot(mouse - QPoint(left, top) -
                         QPoint((width - picture.width()) / 2, (height - picture.height()) / 2));
    }
    drag->exec(Qt::CopyAction);
}
