#pragma once

#include "core/catalogue/Catalog.h"
#include "gui/app/MainWindow.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class Canvas;
class DropCanvas;
class HTTPSocket;
class ListBox;
class MacIcon;
class PreviewCanvas;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QVideoWidget;
class QWidget;
class StaticText;
class Toolbar1;
class Window1;
class cSlider;

// The main window's form: its controls as the form's table gives them, the selected
// movie's record in hidden fields, and the window's own properties. Window1 keeps it
// private and gives it to its own parts (MovieBrowser, MovieImport, PanelCommands,
// RemovalCommands, OpeningCommands, EditHandOff), which are its handlers; no other window
// sees it.
class Window1Form
{
public:
    // Builds the controls on the window's content area, in the form's order, and connects
    // their events to the window's handlers.
    void createControls(Window1 &window);

    // --- Visible controls ------------------------------------------------------------
    PreviewCanvas *PreviewCanvas1 = nullptr;
    QScrollBar *ScrollBar1 = nullptr;
    cSlider *cSlider1 = nullptr;
    ListBox *Listbox1 = nullptr;
    Canvas *Canvas1 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QLabel *StaticText01 = nullptr;
    DropCanvas *DropCanvas0 = nullptr;
    QLabel *StaticText02 = nullptr;
    QCheckBox *CheckBox2 = nullptr;
    DropCanvas *DropCanvas1 = nullptr;
    ::Toolbar1 *Toolbar1 = nullptr;
    Canvas *SizeACanvas = nullptr;
    Canvas *SizeBCanvas = nullptr;
    ListBox *Listbox2 = nullptr;
    StaticText *KQZTText = nullptr;

    // --- Hidden controls -------------------------------------------------------------
    HTTPSocket *UpdateCheck = nullptr;
    ListBox *Listbox1X = nullptr;
    ListBox *Listbox2X = nullptr;
    QPlainTextEdit *OutputField = nullptr;
    ListBox *OutputListbox = nullptr;
    QVideoWidget *MoviePlayer1 = nullptr;

    // The selected-movie record: the thirteen columns of a Movies row, in table order.
    QLineEdit *AlbumField = nullptr;
    QLineEdit *mNameField = nullptr;
    QLineEdit *mAddressField = nullptr;
    QLineEdit *mOrderField = nullptr;
    QLineEdit *WidthField = nullptr;
    QLineEdit *HeightField = nullptr;
    QLineEdit *DurationField = nullptr;
    QLineEdit *FPSField = nullptr;
    QLineEdit *ScrshotField = nullptr;
    QLineEdit *Duration2Field = nullptr;
    QLineEdit *dSizeField = nullptr;
    QLineEdit *DateField = nullptr;
    QLineEdit *TimeField = nullptr;
    // The album-list row saved across a refresh.
    QLineEdit *IndexField = nullptr;

    // --- The window's properties -----------------------------------------------------
    QString MDuration;
    QString MHeight;
    QString MWidth;
    QString MFrame;
    QString fMovie; // the selected movie's file, empty when none
    qint32 vTrackNum = 0;
    qint32 sTrackNum = 0;
    // The desktop's icon of the last album folder the album-list refresh listed.
    std::shared_ptr<MacIcon> Icon;

    // --- The record ------------------------------------------------------------------
    // The record's movie fields in Movies column order.
    QList<QLineEdit *> recordFields() const;
    // Fills the record with a profile; the profile's row ID goes with it.
    void showProfile(const Catalog::Profile &profile);
    // The catalogue row of the profile in the record; 0 when none.
    qint64 recordID() const { return m_recordID; }
    void setRecordID(qint64 id) { m_recordID = id; }
    // The movie list's selected row when the record holds that row's profile; nothing when
    // no row is selected or the record was emptied or holds another movie (a command on
    // the selected movie then has none).
    std::optional<int> selectedMovieRow() const;
    // The one answer to "which movie is selected", for every command (MainWindow).
    std::optional<Catalog::Profile>
    selectedProfile(MainWindow::Selection selection = MainWindow::Selection::Listed) const;
    // The selected movie for a command on it; when there is none, after the message "Select a
    // movie.", nothing, and the command does nothing else.
    std::optional<Catalog::Profile>
    movieForCommand(MainWindow::Selection selection = MainWindow::Selection::Listed) const;

    // --- Commands --------------------------------------------------------------------
    QPushButton *button(const QString &name) const;
    bool push(const QString &buttonName) const;
    // The refresh after a change of the catalogue: the album list and the movie lists
    // reloaded, and the album row saved in IndexField selected again.
    void refreshAndReselectAlbum() const;

    // Shows the drop zone that imports with (autoShot) or without an automatic screenshot
    // at the zone's spot and parks the other one off the panel.
    void showDropZone(bool autoShot) const;

private:
    void createCommandButtons(Window1 &window);
    void createRecordFields(Window1 &window);
    void createHiddenControls(Window1 &window);

    QWidget *m_content = nullptr;
    qint64 m_recordID = 0;
};
