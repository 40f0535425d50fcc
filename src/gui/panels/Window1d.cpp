/*
 * Implements the album statistics panel on the translucent frame. One panel lives in s_panel.
 * instance and showStatistics go through openedInstance and shownInstance, so fillContent runs
 * once per panel, after the placement and the start level. fillContent finds the album of the main
 * window's selected folder and loads its movies into hidden Listbox2X, which gives the count line
 * and the total size. It then clicks each hidden extreme button in turn: each click refills hidden
 * Listbox2X1 ordered by that extreme's column, and the first row gives that line's movie and
 * value. MyAlbum carries the album from fillContent to the button handler.
 */
#include "gui/panels/Window1d.h"

#include "core/text/Messages.h"
#include "gui/app/App.h"
#include "gui/app/MainWindow.h"
#include "gui/platform/Dialogs.h"
#include "gui/platform/FormLayout.h"
#include "gui/platform/ListBox.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSlider>

namespace {

QPointer<Window1d> s_panel;

// A 360×440 Rounded panel with start level 80, so it opens at opacity 0.8, and with File > Close
// bound to it.
const TranslucentPanel::Form kForm{
        QStringLiteral("Window1d"), QSize(360, 440), TranslucentPanel::Kind::Rounded, 80, true};

// The panel stands this far above the main window's top, centred on it.
constexpr int kAbove = 62;

const QColor kWhite(0xFF, 0xFF, 0xFF);

// The hidden extreme-value buttons, in the order of AlbumStatistics::extremes().
const QRect kExtremeButtonPlaces[] = {{167, -52, 76, 20},
                                      {257, -52, 76, 20},
                                      {347, -52, 76, 20},
                                      {437, -52, 76, 20},
                                      {527, -52, 76, 20},
                                      {617, -52, 76, 20}};

} // namespace

Window1d *Window1d::instance()
{
    return openedInstance(s_panel, [] { return new Window1d; });
}

bool Window1d::exists()
{
    return isOpen(s_panel);
}

Window1d *Window1d::showStatistics()
{
    return shownInstance(s_panel, [] { return new Window1d; });
}

Window1d::Window1d()
    : TranslucentPanel(kForm)
{
    createControls();
}

Window1d::~Window1d()
{
    FormLayout::disconnectControls(this);
}

QLabel *Window1d::addLine(const char *name, int top)
{
    auto *line = new QLabel(content());
    line->setObjectName(QString::fromLatin1(name));
    line->setTextFormat(Qt::PlainText);
    line->setWordWrap(false);
    line->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    FormLayout::setColours(line, kWhite);
    FormLayout::setTextSize(line, 10);
    FormLayout::place(line, QRect(30, top, 300, 20));
    // Kept 30 pixels from both sides: the line grows and shrinks with the panel's width.
    FormLayout::lock(line, FormLayout::LockLeft | FormLayout::LockTop | FormLayout::LockRight);
    return line;
}

ListBox *Window1d::addHiddenList(const char *name, const QRect &at)
{
    // One column for each entry of AlbumStatistics::listColumns(), each headed by that column's
    // name from Catalog::movieColumns().
    auto *list = new ListBox(content(), AlbumStatistics::listColumns().size());
    list->setObjectName(QString::fromLatin1(name));
    QStringList headings;
    for (Catalog::MovieColumn column : AlbumStatistics::listColumns())
        headings.append(Catalog::movieColumns().at(column));
    list->setHeadings(headings);
    list->setToolTip(QStringLiteral("Movies"));
    FormLayout::setTextSize(list, 12);
    FormLayout::place(list, at);
    list->setVisible(false);
    return list;
}

void Window1d::createControls()
{
    // The frame's hidden controls, where this panel's form keeps them.
    FormLayout::place(Slider1, QRect(2, -47, 155, 16));
    // kForm has a start level, so the frame's constructor has already created UpdateButton1 by the
    // time this runs.
    FormLayout::place(UpdateButton1, QRect(387, 47, 66, 20));

    // The lines stand 30 pixels apart, from 40 down to 280.
    StaticTextAlbum = addLine("StaticTextAlbum", 40);
    QFont underlined = StaticTextAlbum->font();
    underlined.setUnderline(true);
    StaticTextAlbum->setFont(underlined);
    StaticTextNum = addLine("StaticTextNum", 70);
    StaticTextLength = addLine("StaticTextLength", 100);
    StaticTextMaxWidth = addLine("StaticTextMaxWidth", 130);
    StaticTextMaxHeight = addLine("StaticTextMaxHeight", 160);
    StaticTextMinWidth = addLine("StaticTextMinWidth", 190);
    StaticTextMinHeight = addLine("StaticTextMinHeight", 220);
    StaticTextMaxSize = addLine("StaticTextMaxSize", 250);
    StaticTextMinSize = addLine("StaticTextMinSize", 280);

    Listbox2X = addHiddenList("Listbox2X", QRect(381, 150, 683, 69));
    Listbox2X1 = addHiddenList("Listbox2X1", QRect(381, 227, 683, 126));

    const auto &extremes = AlbumStatistics::extremes();
    for (size_t i = 0; i < extremes.size(); ++i) {
        const AlbumStatistics::Extreme &extreme = extremes.at(i);
        auto *button = new QPushButton(QString::fromLatin1(extreme.caption), content());
        button->setObjectName(QString::fromLatin1(extreme.button));
        button->setAutoDefault(false);
        FormLayout::setTextSize(button, 12);
        FormLayout::place(button, kExtremeButtonPlaces[i]);
        button->setVisible(false);
        // Each button hands its own extreme to the one shared handler.
        connect(button, &QPushButton::clicked, this, [this, &extreme] {
            ExtremeButton_Action(extreme);
        });
        extremeButtons.append(button);
    }
}

QList<QLabel *> Window1d::extremeLines() const
{
    // Kept in the order of AlbumStatistics::extremes(), because fillContent pairs lines.at(i) with
    // extremes.at(i).
    return {StaticTextMaxWidth,
            StaticTextMaxHeight,
            StaticTextMinWidth,
            StaticTextMinHeight,
            StaticTextMaxSize,
            StaticTextMinSize};
}

QPoint Window1d::placement() const
{
    return overMainWindow(width(), kAbove);
}

void Window1d::fillContent()
{
    // The album selected in the main window's list; without a selected row there is none
    // to look up, which ends like a lookup that finds no album.
    const std::optional<QString> folderName = MainWindow::instance()->selectedAlbumFolder();
    // No selected folder and no album for that folder end alike: the row-not-found message, with
    // every line left empty.
    const std::optional<QString> album =
            folderName ? Catalog::albumOfFolder(*folderName) : std::nullopt;
    if (!album) {
        Dialogs::message(Messages::rowNotFound());
        return;
    }
    MyAlbum = *album;

    bool listed = false;
    const QList<Catalog::Profile> movies = Catalog::albumProfiles(MyAlbum, &listed);
    const std::optional<qint64> inAlbum = Catalog::albumMovieCount(MyAlbum);
    const std::optional<qint64> inCatalogue = Catalog::movieCount();
    // A failed list query or a missing count shows the database error, and nothing is filled.
    if (!listed || !inAlbum || !inCatalogue) {
        App::instance()->DisplayDatabaseError(false);
        return;
    }
    PopulateListBox(Listbox2X, movies);

    StaticTextAlbum->setText(AlbumStatistics::albumLine(*folderName));
    StaticTextNum->setText(AlbumStatistics::countLine(*inAlbum, *inCatalogue));
    // The sizes are read back from the list's displayed cells in the DSize column and summed by
    // totalSize.
    const int sizeColumn = AlbumStatistics::listColumns().indexOf(Catalog::DSize);
    QStringList sizes;
    for (int i = 0; i < Listbox2X->ListCount(); ++i)
        sizes.append(Listbox2X->Cell(i, sizeColumn));
    StaticTextLength->setText(AlbumStatistics::totalSizeLine(AlbumStatistics::totalSize(sizes)));

    // Each extreme value is the first movie in its button's order; an album without movies
    // has none, and its lines stay empty.
    const auto &extremes = AlbumStatistics::extremes();
    const QList<QLabel *> lines = extremeLines();
    for (size_t i = 0; i < extremes.size(); ++i) {
        // click() emits clicked at once, so Listbox2X1 already holds this extreme's order when the
        // next lines read it.
        extremeButtons.at(i)->click();
        if (Listbox2X1->ListCount() == 0)
            continue;
        const int valueColumn = AlbumStatistics::listColumns().indexOf(extremes.at(i).column);
        // The line takes row 0's first column together with its value in the extreme's own column.
        lines.at(i)->setText(AlbumStatistics::extremeLine(
                extremes.at(i), Listbox2X1->Cell(0, 0), Listbox2X1->Cell(0, valueColumn)));
    }
}

void Window1d::ExtremeButton_Action(const AlbumStatistics::Extreme &extreme)
{
    // A failed query leaves the list empty, and so the value's line.
    PopulateListBox(Listbox2X1,
                    Catalog::albumProfilesByNumber(MyAlbum, extreme.column, extreme.order));
}

void Window1d::PopulateListBox(ListBox *list, const QList<Catalog::Profile> &records)
{
    // Each row comes from listRow in the list's column order, so it lines up with the headings set
    // in addHiddenList.
    QList<QStringList> rows;
    rows.reserve(records.size());
    for (const Catalog::Profile &record : records)
        rows.append(AlbumStatistics::listRow(record));
    list->setRows(rows);
}
