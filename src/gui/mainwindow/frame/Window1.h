#pragma once

#include "gui/app/MainWindow.h"
#include "gui/mainwindow/frame/Window1Form.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class MovieBrowser;
class MovieImport;
class PreviewableObject;
class QAction;
class QMimeData;
class QPainter;
class QTimer;

// The main window: album list, movie list, thumbnail grid with its scroll bar and
// cell-size slider, the panel with the drop zones and the "Auto shot" and "Auto info"
// switches, the toolbar and the maker's link. Hidden push buttons are its named
// commands; hidden fields hold the selected movie's profile.
//
// The window holds its form and its handlers, both its own: the other windows see it as
// the MainWindow, the start-up makes and opens it. A handler that does more than route a
// command hands the work to one of its parts, each given the form: MovieBrowser (lists,
// grid, selection), MovieImport (the drop zones) and the commands on a profile or an album.
class Window1 : public QMainWindow, public MainWindow
{
    Q_OBJECT

public:
    // The single instance, created on first use.
    static Window1 *instance();
    static bool exists();
    ~Window1() override;

    // Opens the window after the application's opening: the controls' open events, the
    // window's opening, then it shows.
    void open();

    // --- MainWindow ------------------------------------------------------------------
    std::optional<Catalog::Profile> selectedProfile(Selection selection) const override;
    std::optional<QString> selectedAlbumFolder() const override;
    QString targetAlbum() const override;
    int nextMovieOrder() const override;
    void refreshAndReselectAlbum() override;
    bool push(const QString &buttonName) override;
    void setAutoShot(bool on) override;
    void setAutoInfo(bool on) override;
    QString movieFile() const override;
    qint32 trackCount(TrackCounts::Kind kind) const override;
    void bringForward() override;
    void redrawToolbar() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The form connects its controls' events to the handlers below. The tests' driver reads
    // the form and raises events that no control raises in a test.
    friend class Window1Form;
    friend class MainWindowDriver;

    Window1();
    void Layout();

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
    // Binds the menu items the window handles: those with handlers below, those that push
    // a command button, and the View menu's thumbnail sizes.
    void AddMenuHandlers();
    void Event_EnableMenuItems();
    bool _FileQuit_Action();
    bool _HelpAbout_Action();
    bool _HelpCheckUpdate_Action();
    bool _HelpDownload_Action();
    bool _HelpGuide_Action();
    bool _HelpPrefs_Action();
    bool _HelpSupport_Action();
    bool _WindowFull_Action();
    bool _WindowNormal_Action();
    bool _WindowFitScreen_Action();
    void Toolbar1_Open();
    void Toolbar1_Action(const QString &itemName);
    void Toolbar1_DropDownMenuAction(QAction *item, QAction *chosen);
    // Favourite k (1 to 5), from its command button OpenURLButton1 to OpenURLButton5.
    void openFavourite(int k);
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

    // Where the window stood before it went full screen or filled the screen.
    void rememberNormalPosition();

    Window1Form m_form;
    std::unique_ptr<MovieBrowser> m_browser;
    std::unique_ptr<MovieImport> m_import;
    QByteArray m_normalGeometry;
    QTimer *m_resizeEnd = nullptr;
};
