#pragma once

#include "core/catalogue/Catalog.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class Canvas;
class DropCanvas;
class ListBox;
class MacIcon;
class PreviewCanvas;
class PreviewableObject;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMimeData;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class StaticText;
class Toolbar1;
class Window1;
class Window1Form;
class cSlider;

// A test's hands on the running main window. Its controls are found by the names the form
// gives them, as any tool that drives a window finds them. What no control shows (the
// record's row ID, the window's own properties) and the events that a test raises without
// a control to raise them are reached through the window itself.
//
// A driver holds nothing but the window: make one where it is needed, after the start-up.
// `->` is the window (its frame, its menus, push()).
class MainWindowDriver
{
public:
    MainWindowDriver();

    Window1 *operator->() const { return m_window; }
    operator Window1 *() const { return m_window; }

    // --- The form's controls ------------------------------------------------------------
    PreviewCanvas *PreviewCanvas1() const;
    QScrollBar *ScrollBar1() const;
    cSlider *cSlider1() const;
    ListBox *Listbox1() const;
    Canvas *Canvas1() const;
    QCheckBox *CheckBox1() const;
    QLabel *StaticText01() const;
    DropCanvas *DropCanvas0() const;
    QCheckBox *CheckBox2() const;
    DropCanvas *DropCanvas1() const;
    ::Toolbar1 *Toolbar1() const;
    Canvas *SizeACanvas() const;
    Canvas *SizeBCanvas() const;
    ListBox *Listbox2() const;
    StaticText *KQZTText() const;
    ListBox *Listbox1X() const;
    ListBox *Listbox2X() const;
    QPlainTextEdit *OutputField() const;
    ListBox *OutputListbox() const;
    // A hidden command button.
    QPushButton *button(const QString &name) const;

    // The selected-movie record's fields and the album row saved across a refresh.
    QLineEdit *AlbumField() const;
    QLineEdit *mNameField() const;
    QLineEdit *mAddressField() const;
    QLineEdit *mOrderField() const;
    QLineEdit *ScrshotField() const;
    QLineEdit *Duration2Field() const;
    QLineEdit *dSizeField() const;
    QLineEdit *IndexField() const;

    // --- What no control shows ----------------------------------------------------------
    // The record's fields in Movies column order, and their texts.
    QList<QLineEdit *> recordFields() const;
    QStringList record() const;
    // Puts a profile into the record, as a selection does.
    void showProfile(const Catalog::Profile &profile) const;
    qint64 recordID() const;
    std::optional<int> selectedMovieRow() const;
    // The selected movie's file and track counts, which the Info command leaves behind.
    QString &fMovie() const;
    qint32 &vTrackNum() const;
    qint32 &sTrackNum() const;
    // What the last measurement of a dropped movie gave.
    QString MWidth() const;
    QString MHeight() const;
    QString MDuration() const;
    QString MFrame() const;
    std::shared_ptr<MacIcon> Icon() const;
    QMimeData *thumbnailDragData(const std::shared_ptr<PreviewableObject> &item) const;

    // --- The window's events, raised as their controls and menus raise them -------------
    void Toolbar1_Action(const QString &itemName) const;
    void CheckBox1_Action() const;
    void DropCanvas0_DropObject(const QStringList &paths) const;
    void DropCanvas1_DropObject(const QStringList &paths) const;
    bool KQZTText_MouseDown(int x, int y) const;
    bool _HelpCheckUpdate_Action() const;
    bool _WindowFitScreen_Action() const;
    bool _WindowNormal_Action() const;
    void startUpdateCheck() const;

    // --- Selections, as a user makes them -----------------------------------------------
    void selectAlbum(int row) const;
    // A point on the drawn thumbnail of grid item index, once the grid's pictures are drawn;
    // (-1, -1) when it is not drawn.
    QPoint thumbnailPoint(int index) const;
    // A click on that thumbnail; the test fails when it is not drawn.
    void clickThumbnail(int index) const;
    // The movie of grid item index of the album shown, selected by a click on its
    // thumbnail; the test fails unless the record then holds a movie.
    void selectMovie(int index) const;

private:
    Window1Form &form() const;
    template<typename T>
    T *control(const char *name) const;

    Window1 *m_window;
};
