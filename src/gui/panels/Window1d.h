#pragma once

#include "core/catalogue/AlbumStatistics.h"
#include "core/catalogue/Catalog.h"
#include "gui/panels/TranslucentPanel.h"

#include <QList>
#include <QString>

class ListBox;
class QLabel;
class QPushButton;

// The album statistics panel: for the album selected in the main window's album list, its
// name, how many movies it holds out of all in the catalogue, their total data size, and
// the movies with the largest and smallest width, height and data size. The figures are
// gathered once, when the panel opens, and stay those of that album until it is closed.
class Window1d : public TranslucentPanel
{
    Q_OBJECT

public:
    // The open panel; when there is none, a new one is built, opened and shown.
    static Window1d *instance();
    static bool exists();
    // What the Statistics command calls: a new panel for the selected album, or the open
    // one brought forward as it is.
    static Window1d *showStatistics();

    ~Window1d() override;

    // --- Visible lines, top to bottom ----------------------------------------------------
    QLabel *StaticTextAlbum = nullptr;
    QLabel *StaticTextNum = nullptr;
    QLabel *StaticTextLength = nullptr;
    QLabel *StaticTextMaxWidth = nullptr;
    QLabel *StaticTextMaxHeight = nullptr;
    QLabel *StaticTextMinWidth = nullptr;
    QLabel *StaticTextMinHeight = nullptr;
    QLabel *StaticTextMaxSize = nullptr;
    QLabel *StaticTextMinSize = nullptr;

    // --- Hidden controls -----------------------------------------------------------------
    // The album's movies in the order stored, and in the order of the last extreme value.
    ListBox *Listbox2X = nullptr;
    ListBox *Listbox2X1 = nullptr;
    // One per extreme value (AlbumStatistics::extremes()), in that order: MaxWidthButton1,
    // MaxHeightButton1, MinWidthButton1, MinHeightButton1, MaxSizeButton1, MinSizeButton1.
    QList<QPushButton *> extremeButtons;

    // Fills Listbox2X1 with the album's movies in the extreme value's order.
    void ExtremeButton_Action(const AlbumStatistics::Extreme &extreme);
    // Replaces a list's rows with the profiles, in the panel's columns.
    void PopulateListBox(ListBox *list, const QList<Catalog::Profile> &records);

protected:
    QPoint placement() const override;
    void fillContent() override;

private:
    Window1d();
    void createControls();
    QLabel *addLine(const char *name, int top);
    ListBox *addHiddenList(const char *name, const QRect &at);
    QList<QLabel *> extremeLines() const;

    // The album shown: its Albums.aName, found when the panel opens.
    QString MyAlbum;
};
