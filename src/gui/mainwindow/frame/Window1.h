#pragma once

#include "core/catalogue/Catalog.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class Canvas;
class MovieBrowser;
class MovieImport;
class QAction;
class cSlider;
class DropCanvas;
class HTTPSocket;
class ListBox;
class MacIcon;
class PreviewCanvas;
class PreviewableObject;
class QMimeData;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QTimer;
class QVideoWidget;
class StaticText;
class Toolbar1;

// The main window: album list, movie list, thumbnail grid with its scroll bar and
// cell-size slider, the panel with the drop zones and the "Auto shot" and "Auto info"
// switches, the toolbar and the maker's link. Hidden push buttons are its named
// commands; hidden fields hold the selected movie's profile.
//
// The window holds its form, the record and the handlers. A handler that does more than
// route a command hands the work to its subsystem: MovieBrowser (lists, grid, selection)
// and MovieImport (the drop zones).
class Window1 : public QMainWindow
{
    Q_OBJECT

public:
    // The single instance, created on first use.
    static Window1 *instance();
    static bool exists();
    ~Window1() override;

    // Pushes the hidden command button of that name: its action runs at once, also for an
    // invisible button, and has finished when this returns. False when no such button.
    bool push(const QString &buttonName);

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

    // The record's movie fields in Movies column order.
    QList<QLineEdit *> recordFields() const;
    // Fills the record with a profile; the profile's row ID goes with it.
    void showProfile(const Catalog::Profile &profile);
    // The catalogue row of the profile in the record; 0 when none.
    qint64 recordID() const { return m_recordID; }
    // The movie list's selected row when the record holds that row's profile; nothing when
    // no row is selected or the record was emptied or holds another movie (a command on
    // the selected movie then has none).
    std::optional<int> selectedMovieRow() const;
    void setRecordID(qint64 id) { m_recordID = id; }
    QPushButton *button(const QString &name) const;
    // The refresh after a change of the catalogue: the album list and the movie lists
    // reloaded, and the album row saved in IndexField selected again.
    void refreshAndReselectAlbum();

    // --- Member fields ---------------------------------------------------------------
    QString MDuration;
    QString MHeight;
    QString MWidth;
    QString MFrame;
    QString fMovie; // the selected movie's file, empty when none
    qint32 vTrackNum = 0;
    qint32 sTrackNum = 0;
    // The desktop's icon of the last album folder the album-list refresh listed.
    std::shared_ptr<MacIcon> Icon;

    // Opens the window after the application's opening: the controls' open events, the
    // window's opening, then it shows.
    void open();

    // --- Window events ---------------------------------------------------------------
    void Event_Open();
    void Event_Close();
    void Event_Resizing();
    void Event_Resized();

    // --- Update check ----------------------------------------------------------------
    void startUpdateCheck();
    void UpdateCheck_Error(int code);
    void UpdateCheck_PageReceived(const QString &address,
                                  int status,
                                  const QString &headers,
                                  const QString &content);

    // --- Frame: controls' events ------------------------------------------------------
    void CheckBox1_Action();
    void Canvas1_Paint(QPainter *g);
    void DropCanvas0_Open();
    void DropCanvas1_Open();

    // --- Frame: menus, toolbar and web links -------------------------------------------
    void AddMenuHandlers();
    void Event_EnableMenuItems();
    bool _FileQuit_Action();
    bool _HelpAbout_Action();
    bool _HelpCheckUpdate_Action();
    bool _HelpDownload_Action();
    bool _HelpGuide_Action();
    bool _HelpPrefs_Action();
    bool _HelpSupport_Action();
    bool _FileImport_Action();
    bool _FileNew_Action();
    bool _AlbumDelete_Action();
    bool _AlbumNew_Action();
    bool _MovieShowMovieInfo_Action();
    bool _WindowFull_Action();
    bool _WindowNormal_Action();
    bool _WindowFitScreen_Action();
    bool _View50_Action();
    bool _View200_Action();
    bool _View150_Action();
    bool _View25_Action();
    bool _ViewNormal_Action();
    bool _OpenURLOpen1_Action();
    bool _OpenURLOpen2_Action();
    bool _OpenURLOpen3_Action();
    bool _OpenURLOpen4_Action();
    bool _OpenURLOpen5_Action();
    bool _OpenURLMovie_Action();
    bool _MovieProfileEdit_Action();
    bool _MovieProfileRemove_Action();
    bool _MovieProfileLaunch_Action();
    bool _MovieProfileLocate_Action();
    bool _MovieProfileTrash_Action();
    bool _MovieProfileExport_Action();
    bool _MovieProfilePlay_Action();
    void Toolbar1_Open();
    void Toolbar1_Action(const QString &itemName);
    void Toolbar1_DropDownMenuAction(QAction *item, QAction *chosen);
    void OpenURLButton1_Action();
    void OpenURLButton2_Action();
    void OpenURLButton3_Action();
    void OpenURLButton4_Action();
    void OpenURLButton5_Action();
    void URLMovieButton1_Action();
    bool KQZTText_MouseDown(int x, int y);
    void KQZTText_MouseEnter();
    void KQZTText_MouseExit();

    // --- Browse: album list, movie lists, selection --------------------------------------
    void UpdateButton1_Action();
    void ChangeButton1_Action();
    void UpdateButton2_Action();
    void CreateButton1_Action();
    void Listbox1_Change();
    bool Listbox1_MouseDown(int x, int y);
    void Listbox1_DoubleClick();
    void Listbox2_Open();
    void Listbox2_Change();
    bool Listbox2_MouseDown(int x, int y);
    void mNameField_SelChange();

    // --- Browse: thumbnail grid, scroll bar and slider ------------------------------------
    float PreviewCanvas1_setOriginalGridRatio();
    void PreviewCanvas1_MouseDrag(int x, int y, std::shared_ptr<PreviewableObject> item);
    void PreviewCanvas1_scrollValueChanged(int value);
    void PreviewCanvas1_maxSizeChanged(int size);
    void PreviewCanvas1_maxScrollValue(int max, int pageStep, int lineStep);
    bool PreviewCanvas1_objectHit(int x, int y, const std::shared_ptr<PreviewableObject> &item);
    bool PreviewCanvas1_ContextualMenuAction(QAction *item);
    void PreviewCanvas1_LostFocus();
    // What a thumbnail's drag carries: its screenshot file, for a file manager to take.
    QMimeData *thumbnailDragData(const std::shared_ptr<PreviewableObject> &item) const;
    void ScrollBar1_ValueChanged();
    void cSlider1_MouseUp(int x, int y, bool changed);
    void cSlider1_ValueChanged();

    // --- Import: drop zones ---------------------------------------------------------------
    void DropCanvas1_DropObject(const QStringList &paths);
    void DropCanvas0_DropObject(const QStringList &paths);
    void ImportButton1_Action();

    // --- Profile and album commands -------------------------------------------------------
    void StatButton1_Action();
    void InfoButton1_Action();
    void VideoButton1_Action();
    void AudioButton1_Action();
    void RemoveButton1_Action();
    void DeleteButton1_Action();
    void TrashButton1_Action();
    void LaunchButton1_Action();
    void LocateButton1_Action();
    void PlayButton1_Action();
    void ExportButton1_Action();
    void EditButton1_Action();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    Window1();
    void Layout();
    void createControls();
    void createHiddenControls();
    void createCommandButtons();
    void createRecordFields();
    // Shows the drop zone that imports with (autoShot) or without an automatic screenshot
    // at the zone's spot and parks the other one off the panel.
    void showDropZone(bool autoShot);
    // Where the window stood before it went full screen or filled the screen.
    void rememberNormalPosition();

    std::unique_ptr<MovieBrowser> m_browser;
    std::unique_ptr<MovieImport> m_import;
    qint64 m_recordID = 0;
    QByteArray m_normalGeometry;
    QTimer *m_resizeEnd = nullptr;
};
