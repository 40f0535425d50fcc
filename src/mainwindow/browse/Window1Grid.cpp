// The main window's handling of the thumbnail grid, its scroll bar and the cell-size slider.

#include "mainwindow/frame/Window1.h"

#include "controls/FilePreviewer.h"
#include "controls/PreviewCanvas.h"
#include "controls/cSlider.h"
#include "core/Catalog.h"
#include "platform/FormLayout.h"
#include "platform/ListBox.h"

#include <QCheckBox>
#include <QDir>
#include <QDrag>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QSqlQuery>
#include <QUrl>

float Window1::PreviewCanvas1_setOriginalGridRatio()
{
    return 0.75f;
}

// The canvas owns the scrolling: these handlers copy its range and steps to ScrollBar1, and
// ScrollBar1_ValueChanged sends the bar's moves back through setScrollValue.
void Window1::PreviewCanvas1_maxScrollValue(int max, int pageStep, int lineStep)
{
    ScrollBar1->setMaximum(max);
    ScrollBar1->setPageStep(pageStep);
    ScrollBar1->setSingleStep(lineStep);
}

void Window1::PreviewCanvas1_scrollValueChanged(int value)
{
    ScrollBar1->setValue(value);
}

// The slider's upper end follows the largest cell size the canvas reports.
void Window1::PreviewCanvas1_maxSizeChanged(int size)
{
    cSlider1->setMaximum(size);
}

void Window1::ScrollBar1_ValueChanged()
{
    PreviewCanvas1->setScrollValue(ScrollBar1->value());
}

void Window1::cSlider1_ValueChanged()
{
    PreviewCanvas1->setGridSize(cSlider1->value());
}

void Window1::cSlider1_MouseUp(int, int, bool)
{
    PreviewCanvas1->update();
}

// Fills the record fields from the movie whose screenshot was hit, selects that movie in Listbox2
// and, with Auto info on, pushes InfoButton1. Every path returns false.
bool Window1::PreviewCanvas1_objectHit(int, int, const std::shared_ptr<PreviewableObject> &item)
{
    auto *file = dynamic_cast<FilePreviewer *>(item.get());
    if (!file)
        return false;

    // A file the desktop shows with a leading "." is looked up by its name less four characters.
    const QString name = file->filePtr.fileName();
    // For ".abcd.jpg" the lookup is ".abcd"; any other name is looked up whole, extension
    // included.
    const QString lookup = name.startsWith(QLatin1Char('.')) ? name.left(name.size() - 4) : name;

    // Screenshots of two albums may share a name: the album is the one whose folder holds
    // the file.
    const QString folderName = file->filePtr.absoluteDir().dirName();
    QString albumName;
    bool albumKnown = false;
    // Listbox1X column 1 holds the folder name (nkName) and column 0 the album name, and the last
    // matching row wins. With no match, the query is not narrowed by album.
    for (int i = 0; i < Listbox1X->ListCount(); ++i) {
        if (Listbox1X->Cell(i, 1) == folderName) {
            albumName = Listbox1X->Cell(i, 0);
            albumKnown = true;
        }
    }

    // The columns follow recordFields, so value k fills field k. ORDER BY ID makes the first match
    // the row with the lowest ID.
    QString sql = QStringLiteral(
            "SELECT aName, mName, mAddress, mOrder, mWidth, mHeight, mDuration, mFPS, sName, "
            "mDuration2, dSize, theDate, theTime FROM Movies WHERE sName = ?");
    QVariantList values{lookup};
    if (albumKnown) {
        sql += QStringLiteral(" AND aName = ?");
        values.append(albumName);
    }
    sql += QStringLiteral(" ORDER BY ID");
    QSqlQuery query = Catalog::newQuery();
    // A screenshot without a profile selects nothing.
    if (!Catalog::exec(query, sql, values) || !query.next())
        return false;

    const QList<QLineEdit *> fields = recordFields();
    for (int k = 0; k < fields.size(); ++k)
        fields.at(k)->setText(query.value(k).toString());

    // Finds the same movie in Listbox2 by sName (column 8) and, when the album is known, aName
    // (column 0) in Listbox2X, whose rows match Listbox2's by index.
    for (int i = 0; i < Listbox2X->ListCount(); ++i) {
        if (Listbox2X->Cell(i, 8) == lookup && (!albumKnown || Listbox2X->Cell(i, 0) == albumName))
            Listbox2->setListIndex(i);
    }

    if (CheckBox2->isChecked())
        push(QStringLiteral("InfoButton1"));
    return false;
}

// Returns a new QMimeData for the caller's QDrag to take. For a file thumbnail it carries the
// file's URL; for anything else it stays empty.
QMimeData *Window1::thumbnailDragData(const std::shared_ptr<PreviewableObject> &item) const
{
    auto *data = new QMimeData;
    if (auto *file = dynamic_cast<FilePreviewer *>(item.get()))
        data->setUrls({QUrl::fromLocalFile(file->filePtr.absoluteFilePath())});
    return data;
}

void Window1::PreviewCanvas1_MouseDrag(int x, int y, std::shared_ptr<PreviewableObject> item)
{
    if (!item)
        return;
    // w and h are the grid's cell size; adding the canvas's position from windowRect moves the
    // canvas point into window coordinates, and left and top centre a w by h rectangle on it.
    const int w = PreviewCanvas1->previewWidth();
    const int h = PreviewCanvas1->previewHeight();
    const QRect grid = FormLayout::windowRect(PreviewCanvas1);
    const int left = int(x - w / 2.0 + grid.left());
    const int top = int(y - h / 2.0 + grid.top());

    auto *drag = new QDrag(this);
    drag->setMimeData(thumbnailDragData(item));
    const QImage picture = item->currentImage();
    if (!picture.isNull()) {
        drag->setPixmap(QPixmap::fromImage(picture));
        // The picture sits centred on the mouse, as the rectangle (left, top, w, h) is.
        const QPoint mouse = QPoint(x, y) + grid.topLeft();
        // The hot spot is about the picture's centre. For a 160 x 120 cell and a 100 x 75 picture:
        // (80, 60) minus (30, 22) gives (50, 38).
        drag->setHotSpot(mouse - QPoint(left, top) -
                         QPoint((w - picture.width()) / 2, (h - picture.height()) / 2));
    }
    // exec runs its own event loop until the drop ends; only copying is offered.
    drag->exec(Qt::CopyAction);
}

bool Window1::PreviewCanvas1_ContextualMenuAction(QAction *)
{
    return false;
}

void Window1::PreviewCanvas1_LostFocus() {}
