// The main window's album list, movie lists and movie selection.

#include "mainwindow/frame/Window1.h"

#include "controls/FilePreviewer.h"
#include "controls/MacIcon.h"
#include "controls/PreviewCanvas.h"
#include "core/App.h"
#include "core/Catalog.h"
#include "core/MenuBar1.h"
#include "editors/Window1a.h"
#include "mainwindow/browse/ByteSizeText.h"
#include "mainwindow/browse/ScreenshotStore.h"
#include "platform/Dialogs.h"
#include "platform/ListBox.h"
#include "platform/Pictures.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Shown by ChangeButton1 when no album row carries the selected folder name.
const QString kAlbumNotFound = QStringLiteral("An error has occured: The movie cannot be found.");

// Both movie queries read the table in one order, so row k of the visible list and row k
// of its hidden copy are the same movie.
const QString kMoviesQuery = QStringLiteral(
        "SELECT aName, mName, mWidth, mHeight, mDuration, mFPS FROM Movies ORDER BY ID");
// Thirteen columns in the order of recordFields and of the import's INSERT, so cell k of a
// Listbox2X row fills record field k; column 8 is sName and column 10 is dSize.
const QString kProfilesQuery = QStringLiteral(
        "SELECT aName, mName, mAddress, mOrder, mWidth, mHeight, mDuration, mFPS, sName, "
        "mDuration2, dSize, theDate, theTime FROM Movies ORDER BY ID");

} // namespace

// Rebuilds the album list from the store's items: column 0 holds the item's name and column 1 its
// absolute path, which is later passed to the grid. The hidden Listbox1X then gets the Albums
// table, whose nkName column is what the visible names are matched against.
void Window1::UpdateButton1_Action()
{
    Listbox1->DeleteAllRows();
    const QPixmap folderPicture = Pictures::pixmap(QStringLiteral("MovieFolder.png"),
                                                   QStringLiteral("MovieFolder_mask.jpg"));
    const QFileInfoList items = ScreenshotStore::albumItems();
    for (const QFileInfo &item : items) {
        Listbox1->AddRow({item.fileName()});
        Listbox1->setCell(Listbox1->LastIndex(), 1, item.absoluteFilePath());
        Listbox1->setRowPicture(Listbox1->LastIndex(), folderPicture);
        Listbox1->setRowBackground(Listbox1->LastIndex(), QColor(0xD6, 0xDD, 0xE5));
        // Icon is assigned on each pass, so after the loop it holds the last item's icon, or its
        // earlier value when the store is empty.
        Icon = MacIcon::NewIconFromFolderItem(item);
    }
    // The result goes straight to PopulateListBox, which leaves Listbox1X empty when the query did
    // not run.
    QSqlQuery albums = Catalog::newQuery();
    Catalog::exec(
            albums,
            QStringLiteral(
                    "SELECT aName, nkName, aOrder, theDate, theTime FROM Albums ORDER BY ID"));
    PopulateListBox(Listbox1X, albums);
}

void Window1::Listbox1_Change()
{
    push(QStringLiteral("ChangeButton1"));
}

// Clears the record fields and the grid, finds the album whose nkName is the selected row's name,
// and shows the screenshots from the folder path in column 1.
void Window1::ChangeButton1_Action()
{
    for (QLineEdit *field : {AlbumField,
                             mNameField,
                             mAddressField,
                             DateField,
                             TimeField,
                             WidthField,
                             HeightField,
                             DurationField,
                             FPSField,
                             dSizeField,
                             mOrderField,
                             ScrshotField})
        field->setText(QString());
    PreviewCanvas1->clear();

    // A reload that emptied the list leaves no album to look up.
    const int row = Listbox1->ListIndex();
    if (row < 0)
        return;

    QSqlQuery query = Catalog::newQuery();
    // A failed query and an unknown album end the same way: the message is shown and the fields
    // stay empty.
    if (!Catalog::exec(query,
                       QStringLiteral("SELECT aName FROM Albums WHERE nkName = ?"),
                       {Listbox1->Cell(row, 0)}) ||
        !query.next()) {
        Dialogs::message(kAlbumNotFound);
        return;
    }
    MyAlbum = query.value(0).toString();
    AlbumField->setText(MyAlbum);

    if (Listbox1->ListCount() > 0)
        FillGridFromFolder(Listbox1->Cell(row, 1));
}

// Adds to the grid without clearing it, so callers clear PreviewCanvas1 first. A folder outside
// the store adds nothing, because screenshotItems returns an empty list for it.
void Window1::FillGridFromFolder(const QString &folder)
{
    const QFileInfoList items = ScreenshotStore::screenshotItems(folder);
    for (const QFileInfo &item : items)
        PreviewCanvas1->addObject(std::make_shared<FilePreviewer>(item), false);
    PreviewCanvas1->repaint(-1);
}

// Replaces the list's rows with the records: one row per record, one cell per field in query
// order, each as text. A query that is not active leaves the list empty.
void Window1::PopulateListBox(ListBox *list, QSqlQuery &records)
{
    list->DeleteAllRows();
    if (!records.isActive())
        return;
    const int fields = records.record().count();
    while (records.next()) {
        list->AddRow({QString()});
        for (int i = 0; i < fields; ++i)
            list->setCell(list->LastIndex(), i, records.value(i).toString());
    }
}

// Reloads both movie lists. When albums exist, it then fills the grid with the first album's
// folder and writes the size text into Listbox2's column 6.
void Window1::UpdateButton2_Action()
{
    PreviewCanvas1->clear();

    QSqlQuery movies = Catalog::newQuery();
    Catalog::exec(movies, kMoviesQuery);
    PopulateListBox(Listbox2, movies);
    const QPixmap moviePicture =
            Pictures::pixmap(QStringLiteral("Favicon.png"), QStringLiteral("Favicon_mask.jpg"));
    for (int i = 0; i < Listbox2->ListCount(); ++i)
        Listbox2->setRowPicture(i, moviePicture);

    QSqlQuery profiles = Catalog::newQuery();
    Catalog::exec(profiles, kProfilesQuery);
    PopulateListBox(Listbox2X, profiles);

    // With no album, the grid stays empty and the Size column is left blank.
    if (Listbox1->ListCount() == 0)
        return;
    FillGridFromFolder(Listbox1->Cell(0, 1));

    // Listbox2 has seven columns but its query fills six. Column 6, Size, is built from dSize in
    // Listbox2X column 10; a stored "1048576" shows as "1.00 MB".
    for (int i = 0; i < Listbox2X->ListCount(); ++i)
        Listbox2->setCell(i, 6, byteSizeText(Listbox2X->Cell(i, 10)));
}

// show returns at once, so the album list is reloaded while the editor is still open.
void Window1::CreateButton1_Action()
{
    Window1a *dialog = Window1a::instance();
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    push(QStringLiteral("UpdateButton1"));
}

bool Window1::Listbox1_MouseDown(int, int)
{
    return false;
}

void Window1::Listbox1_DoubleClick() {}

// Centres Width and Height and keeps the row order fixed: rows of Listbox2 and Listbox2X are
// matched by index, and a click-sort would reorder only one of them.
void Window1::Listbox2_Open()
{
    Listbox2->setColumnAlignment(2, Qt::AlignCenter);
    Listbox2->setColumnAlignment(3, Qt::AlignCenter);
    Listbox2->setSortingEnabled(false);
    Listbox2->header()->setSectionsClickable(false);
}

void Window1::Listbox2_Change()
{
    if (Listbox2->ListCount() == 0)
        return;
    if (Listbox2->ListIndex() < 0)
        return;
    // A movie row is acted on only while a movie is selected.
    if (mNameField->text().isEmpty())
        return;

    // The movie's aName is mapped through Listbox1X to its nkName, and the album row with that
    // name is selected. When several rows match, the last one wins.
    const QString albumName = Listbox2X->Cell(Listbox2->ListIndex(), 0);
    QString folderName;
    for (int i = 0; i < Listbox1X->ListCount(); ++i) {
        if (Listbox1X->Cell(i, 0) == albumName)
            folderName = Listbox1X->Cell(i, 1);
    }
    for (int i = 0; i < Listbox1->ListCount(); ++i) {
        if (Listbox1->Cell(i, 0) == folderName)
            Listbox1->setListIndex(i);
    }

    // Cell k of the hidden row fills record field k.
    const QList<QLineEdit *> fields = recordFields();
    for (int k = 0; k < fields.size(); ++k)
        fields.at(k)->setText(Listbox2X->Cell(Listbox2->ListIndex(), k));
}

// Opens the MovieMenu2 menu at the press point, mapped from the viewport to the screen. Returning
// false reports the press as not handled.
bool Window1::Listbox2_MouseDown(int x, int y)
{
    if (Listbox2->lastPressIsContextual()) {
        if (QMenu *profileMenu = MenuBar1::menu(this, QStringLiteral("MovieMenu2")))
            profileMenu->popup(Listbox2->viewport()->mapToGlobal(QPoint(x, y)));
    }
    return false;
}

// Runs on every text change of mNameField, including text set from code, so the title follows the
// selected movie.
void Window1::mNameField_SelChange()
{
    setWindowTitle(App::instance()->AppTitle + QStringLiteral(": ") + mNameField->text());
}
