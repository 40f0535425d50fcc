/*
 * Builds the single main window and routes menu, toolbar, list, canvas and drop-zone events to the
 * code that handles them. The window holds the form, and the browse, import and command helpers
 * all share the form's controls and state. Most menu and toolbar items only push a named command
 * button on the form. That button's handler builds a short-lived PanelCommands, RemovalCommands,
 * OpeningCommands or EditHandOff, or calls the long-lived MovieBrowser or MovieImport. The
 * constructor lays out the frame and creates the controls. open() then prepares the controls
 * before Event_Open adds the toolbar and fills both lists.
 */
#include "gui/mainwindow/frame/Window1.h"

#include "core/media/FileTypes.h"
#include "core/text/NumberText.h"
#include "core/web/HTTPSocket.h"
#include "core/web/VersionCheck.h"
#include "gui/app/App.h"
#include "gui/app/MenuBar1.h"
#include "gui/app/Toolbar1.h"
#include "gui/controls/PreviewCanvas.h"
#include "gui/controls/cSlider.h"
#include "gui/import/DropCanvas.h"
#include "gui/mainwindow/browse/EditHandOff.h"
#include "gui/mainwindow/browse/MovieBrowser.h"
#include "gui/mainwindow/browse/MovieImport.h"
#include "gui/mainwindow/browse/OpeningCommands.h"
#include "gui/mainwindow/browse/PanelCommands.h"
#include "gui/mainwindow/browse/RemovalCommands.h"
#include "gui/mainwindow/frame/WebLinks.h"
#include "gui/platform/Canvas.h"
#include "gui/platform/Dialogs.h"
#include "gui/platform/FormLayout.h"
#include "gui/platform/ListBox.h"
#include "gui/platform/StaticText.h"
#include "gui/preferences/AboutWindow.h"
#include "gui/urlplayer/Window1i.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

namespace {

// The single window: instance() creates it on first use and the destructor clears it, so exists()
// tells whether one is alive.
Window1 *s_window = nullptr;

// The form's size, which Window > Normal restores.
const QSize kFormSize(816, 630);

// The band along the bottom edge, below the lists, and its colour: the darkest tone of
// the panel's backdrop.
const int kBottomBandHeight = 30;
const QColor kPanelDarkTone(0x22, 0x2a, 0x36);

// The menu items that push a command button.
const std::initializer_list<MenuBar1::Push> kMenuCommands = {
        {"FileImport", "ImportButton1"},
        {"FileNew", "CreateButton1"},
        {"AlbumDelete", "DeleteButton1"},
        {"AlbumNew", "CreateButton1"},
        {"MovieShowMovieInfo", "InfoButton1"},
        {"OpenURLOpen1", "OpenURLButton1"},
        {"OpenURLOpen2", "OpenURLButton2"},
        {"OpenURLOpen3", "OpenURLButton3"},
        {"OpenURLOpen4", "OpenURLButton4"},
        {"OpenURLOpen5", "OpenURLButton5"},
        {"OpenURLMovie", "URLMovieButton1"},
        {"MovieProfileEdit", "EditButton1"},
        {"MovieProfileRemove", "RemoveButton1"},
        {"MovieProfileLaunch", "LaunchButton1"},
        {"MovieProfileLocate", "LocateButton1"},
        {"MovieProfileTrash", "TrashButton1"},
        {"MovieProfileExport", "ExportButton1"},
        {"MovieProfilePlay", "PlayButton1"},
};

// The View menu's items and the thumbnail size each sets.
struct ViewSize
{
    const char *name;
    int gridSize;
};

// Each size is relative to ViewNormal's 160: View25 gives 40, a quarter, and View200 gives 320,
// twice as large.
const ViewSize kViewSizes[] = {
        {"View25", 40},
        {"View50", 80},
        {"ViewNormal", 160},
        {"View150", 240},
        {"View200", 320},
};

// The toolbar items that push a command button.
const char *const kToolbarCommands[][2] = {
        {"ToolItemCreate", "CreateButton1"},
        {"ToolItemDelete", "DeleteButton1"},
        {"ToolItemImport", "ImportButton1"},
        {"ToolItemEdit", "EditButton1"},
        {"ToolItemRemove", "RemoveButton1"},
        {"ToolItemLaunch", "LaunchButton1"},
        {"ToolItemLocate", "LocateButton1"},
        {"ToolItemTrash", "TrashButton1"},
        {"ToolItemStat", "StatButton1"},
        {"ToolItemPlay", "PlayButton1"},
        {"ToolItemInfo", "InfoButton1"},
        {"ToolItemURLMovie", "URLMovieButton1"},
};

} // namespace

Window1 *Window1::instance()
{
    if (!s_window)
        s_window = new Window1;
    return s_window;
}

bool Window1::exists()
{
    return s_window != nullptr;
}

Window1::Window1()
    : m_browser(std::make_unique<MovieBrowser>(m_form))
    , m_import(std::make_unique<MovieImport>(m_form))
{
    // Layout installs the menu bar and the central canvas; createControls then builds the form's
    // controls on this window.
    Layout();
    m_form.createControls(*this);
    // The single-shot timer restarts on every resize, so Event_Resized runs once, 250 ms after the
    // last size change.
    m_resizeEnd = new QTimer(this);
    m_resizeEnd->setSingleShot(true);
    m_resizeEnd->setInterval(250);
    connect(m_resizeEnd, &QTimer::timeout, this, &Window1::Event_Resized);
    AddMenuHandlers();
    // Event_EnableMenuItems is handed to MenuBar1 as a callback instead of being run here.
    MenuBar1::setEnableMenuItems(this, [this] { Event_EnableMenuItems(); });
}

Window1::~Window1()
{
    // The controls' connections are dropped first; the static pointer is cleared only while it
    // still names this window.
    FormLayout::disconnectControls(this);
    if (s_window == this)
        s_window = nullptr;
}

void Window1::Layout()
{
    setObjectName(QStringLiteral("Window1"));
    MenuBar1::install(this);
    // The window's bottom edge carries the maker's white link and the slider's pictures:
    // it is drawn in the panel's dark tone so that they read on it.
    auto *content = new Canvas(this);
    content->setObjectName(QStringLiteral("Window1Content"));
    // The band is painted on every paint, so it follows the bottom edge at any size: at a content
    // height of 630 it covers rows 600 to 629.
    connect(content, &Canvas::Paint, this, [content](QPainter *g) {
        g->fillRect(QRect(0,
                          content->height() - kBottomBandHeight,
                          content->width(),
                          kBottomBandHeight),
                    kPanelDarkTone);
    });
    setCentralWidget(content);
    content->setMinimumSize(410, 400);
    content->setMaximumSize(1920, 1200);
    FormLayout::setContentSize(this, kFormSize);
    // The title stays empty until Event_Open sets the app's title.
    setWindowTitle(QString());
    FormLayout::setMainWindow(this);
}

std::optional<Catalog::Profile> Window1::selectedProfile(Selection selection) const
{
    return m_form.selectedProfile(selection);
}

std::optional<QString> Window1::selectedAlbumFolder() const
{
    // The folder is column 0 of the selected album row; with no selection the result is nullopt
    // rather than an empty string.
    const int row = m_form.Listbox1->ListIndex();
    if (row < 0)
        return std::nullopt;
    return m_form.Listbox1->Cell(row, 0);
}

QString Window1::targetAlbum() const
{
    return MovieImport::targetAlbum(m_form);
}

int Window1::nextMovieOrder() const
{
    return MovieImport::nextOrder(m_form);
}

void Window1::refreshAndReselectAlbum()
{
    m_form.refreshAndReselectAlbum();
}

bool Window1::push(const QString &buttonName)
{
    return m_form.push(buttonName);
}

void Window1::setAutoShot(bool on)
{
    m_form.CheckBox1->setChecked(on);
}

void Window1::setAutoInfo(bool on)
{
    m_form.CheckBox2->setChecked(on);
}

QString Window1::movieFile() const
{
    return m_form.fMovie;
}

qint32 Window1::trackCount(TrackCounts::Kind kind) const
{
    // Any kind other than Video reads the sound count.
    return kind == TrackCounts::Kind::Video ? m_form.vTrackNum : m_form.sTrackNum;
}

void Window1::bringForward()
{
    show();
    raise();
    activateWindow();
}

void Window1::redrawToolbar()
{
    m_form.Toolbar1->repaint();
}

void Window1::open()
{
    // The preview, both drop zones, the favourites drop-down and the movie list are prepared
    // before Event_Open pushes the buttons that fill the lists; the window is shown last.
    m_form.PreviewCanvas1->Event_Open();
    DropCanvas0_Open();
    DropCanvas1_Open();
    Toolbar1_Open();
    Listbox2_Open();
    Event_Open();
    show();
}

void Window1::Event_Open()
{
    App *app = App::instance();

    setWindowTitle(app->AppTitle);

    // The toolbar across the top of the window.
    addToolBar(Qt::TopToolBarArea, m_form.Toolbar1);
    m_form.Toolbar1->setMovable(false);
    m_form.Toolbar1->setVisible(true);
    // The form's size is the content's, below the menu bar and the toolbar.
    FormLayout::setContentSize(this, kFormSize);

    if (flagIsOn(app->MyText04))
        startUpdateCheck();

    // The frame the preferences window centres itself on.
    app->AppLeft = x();
    app->AppTop = y();
    app->AppWidth = width();

    // The drop zone is shown here as well as ticking the box, which matches what CheckBox1_Action
    // does when the user ticks it.
    if (flagIsOn(app->MyText05)) {
        m_form.CheckBox1->setChecked(true);
        m_form.showDropZone(true);
    }

    // Albums are reloaded before movies, so the movie reload works from whatever album state the
    // first reload leaves.
    push(QStringLiteral("UpdateButton1"));
    push(QStringLiteral("UpdateButton2"));

    // The favourites' labels name the Open URL menu's items.
    for (int k = 1; k <= 5; ++k) {
        // OpenURLOpen1 takes favourite 1's label, and so on up to 5; an item the menu bar lacks is
        // skipped.
        if (QAction *item = MenuBar1::item(this, QStringLiteral("OpenURLOpen%1").arg(k)))
            item->setText(MenuBar1::menuText(app->favouriteLabel(k)));
    }
}

void Window1::Event_Close()
{
    App::instance()->requestQuit(0);
}

void Window1::closeEvent(QCloseEvent *event)
{
    // The base handler runs first, and only a close it accepted asks the app to quit, so an
    // ignored close leaves the app running.
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        Event_Close();
}

void Window1::Event_Resizing()
{
    // During a resize the preview gets repaint(-1) on each change; the plain update waits for the
    // timer.
    m_form.PreviewCanvas1->repaint(-1);
}

void Window1::Event_Resized()
{
    m_form.PreviewCanvas1->update();
}

void Window1::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Size changes while the window is hidden start neither the preview redraw nor the timer.
    if (!isVisible())
        return;
    Event_Resizing();
    // The resize has ended once no further size comes for a moment.
    m_resizeEnd->start();
}

void Window1::startUpdateCheck()
{
    m_form.UpdateCheck->Get(VersionCheck::address());
}

void Window1::UpdateCheck_Error(int)
{
    Dialogs::message(VersionCheck::failureMessage());
}

void Window1::UpdateCheck_PageReceived(const QString &,
                                       int,
                                       const QString &,
                                       const QString &content)
{
    App *app = App::instance();
    // Only the page content is used; VersionCheck builds the message from it, the running version
    // and the title.
    Dialogs::message(VersionCheck::answerMessage(app->LongVersion, content, app->AppTitle));
}

void Window1::CheckBox1_Action()
{
    m_form.showDropZone(m_form.CheckBox1->isChecked());
}

void Window1::Canvas1_Paint(QPainter *) {}

void Window1::DropCanvas0_Open()
{
    // Each drop zone accepts its own list of types from FileTypes: the main list here, the
    // auto-shot list for DropCanvas1.
    for (const FileType *type : FileTypes::mainDropZoneTypes())
        m_form.DropCanvas0->AcceptFileDrop(*type);
}

void Window1::DropCanvas1_Open()
{
    for (const FileType *type : FileTypes::autoShotDropZoneTypes())
        m_form.DropCanvas1->AcceptFileDrop(*type);
}

void Window1::AddMenuHandlers()
{
    MenuBar1::bind<Window1>(this,
                            {
                                    {"FileQuit", &Window1::_FileQuit_Action},
                                    {"HelpAbout", &Window1::_HelpAbout_Action},
                                    {"HelpCheckUpdate", &Window1::_HelpCheckUpdate_Action},
                                    {"HelpDownload", &Window1::_HelpDownload_Action},
                                    {"HelpGuide", &Window1::_HelpGuide_Action},
                                    {"HelpPrefs", &Window1::_HelpPrefs_Action},
                                    {"HelpSupport", &Window1::_HelpSupport_Action},
                                    {"WindowFull", &Window1::_WindowFull_Action},
                                    {"WindowNormal", &Window1::_WindowNormal_Action},
                                    {"WindowFitScreen", &Window1::_WindowFitScreen_Action},
                            });
    // Pushes go through push(), so a menu item does exactly what clicking the named button does.
    MenuBar1::bindPushes(
            this, kMenuCommands, [this](const QString &button) { return push(button); });
    for (const ViewSize &view : kViewSizes) {
        // size is captured by value, so each View item keeps its own grid size after the loop
        // ends.
        const int size = view.gridSize;
        MenuBar1::bind(this, QString::fromLatin1(view.name), [this, size] {
            m_form.PreviewCanvas1->setGridSize(size);
            return false;
        });
    }
}

void Window1::Event_EnableMenuItems()
{
    const auto item = [this](const char *name) {
        return MenuBar1::item(this, QString::fromLatin1(name));
    };

    // The movie list pops the profile menu up as its contextual menu instead.
    item("AlbumEdit")->setVisible(false);
    item("MovieMenu2")->setVisible(false);

    // These stay enabled whatever is selected; the commands they push check the lists themselves.
    for (const char *name : {"AlbumEdit", "AlbumNew", "AlbumDelete", "MovieShowMovieInfo"})
        item(name)->setEnabled(true);

    // Full Screen is offered only while the window is not already full screen.
    item("WindowFull")->setEnabled(!isFullScreen());

    // A disabled menu takes its entries, and their shortcuts, with it.
    for (const char *name :
         {"FileImport", "MovieMenu", "HelpCheckUpdate", "HelpDownload", "HelpGuide"})
        item(name)->setEnabled(false);
}

bool Window1::_FileQuit_Action()
{
    App::instance()->requestQuit(0);
    return false;
}

bool Window1::_HelpAbout_Action()
{
    AboutWindow::showAbout();
    return false;
}

bool Window1::_HelpCheckUpdate_Action()
{
    startUpdateCheck();
    return false;
}

bool Window1::_HelpDownload_Action()
{
    WebLinks::openDownloadPage();
    return false;
}

bool Window1::_HelpGuide_Action()
{
    WebLinks::openUsersGuide();
    return false;
}

bool Window1::_HelpPrefs_Action()
{
    WebLinks::showPreferences(this);
    return false;
}

bool Window1::_HelpSupport_Action()
{
    WebLinks::openSupportForum();
    return false;
}

void Window1::rememberNormalPosition()
{
    // Only the geometry of a plain window is saved, so going from maximized to full screen keeps
    // the earlier plain position.
    if (!isFullScreen() && !isMaximized())
        m_normalGeometry = saveGeometry();
}

bool Window1::_WindowFull_Action()
{
    rememberNormalPosition();
    showFullScreen();
    return false;
}

bool Window1::_WindowNormal_Action()
{
    // A maximized window keeps its size until it is restored, so it is restored as well.
    // Window managers differ in where a window comes back from full screen; it comes
    // back where the user had it.
    if (isFullScreen() || isMaximized()) {
        showNormal();
        // With no saved geometry the window stays where showNormal put it.
        if (!m_normalGeometry.isEmpty())
            restoreGeometry(m_normalGeometry);
    }
    // The content is reset to 816 by 630 in every case, even when the window was already normal.
    FormLayout::setContentSize(this, kFormSize);
    return false;
}

bool Window1::_WindowFitScreen_Action()
{
    rememberNormalPosition();
    // Full screen is left first, so showMaximized starts from a normal window.
    if (isFullScreen())
        showNormal();
    showMaximized();
    return false;
}

void Window1::Toolbar1_Open()
{
    // The favourites drop-down is appended after the toolbar's own items.
    m_form.Toolbar1->Append(WebLinks::favouritesDropDown(m_form.Toolbar1));
}

void Window1::Toolbar1_Action(const QString &itemName)
{
    // Preferences is handled directly; any other name is looked up in kToolbarCommands and pushes
    // its button, and an unknown name does nothing.
    if (itemName == QLatin1String("ToolItemPreferences")) {
        WebLinks::showPreferences(this);
        return;
    }
    for (const auto &command : kToolbarCommands) {
        if (itemName == QLatin1String(command[0])) {
            push(QString::fromLatin1(command[1]));
            return;
        }
    }
}

void Window1::Toolbar1_DropDownMenuAction(QAction *item, QAction *chosen)
{
    Q_UNUSED(item)
    if (chosen)
        WebLinks::openChosenFavourite(chosen->text());
}

void Window1::openFavourite(int k)
{
    WebLinks::openFavourite(k);
}

void Window1::URLMovieButton1_Action()
{
    Window1i::showDialog();
}

bool Window1::KQZTText_MouseDown(int x, int y)
{
    Q_UNUSED(x)
    Q_UNUSED(y)
    WebLinks::openMakersHomePage();
    return true;
}

void Window1::KQZTText_MouseEnter()
{
    // The hand cursor marks the maker's text as a link only while the pointer is over it.
    m_form.KQZTText->setCursor(Qt::PointingHandCursor);
}

void Window1::KQZTText_MouseExit()
{
    m_form.KQZTText->setCursor(Qt::ArrowCursor);
}

// --- Browse ------------------------------------------------------------------------

void Window1::UpdateButton1_Action()
{
    m_browser->reloadAlbums();
}

void Window1::Listbox1_Change()
{
    // A change of album goes through ChangeButton1, so picking in the list and pushing the button
    // run the same code.
    push(QStringLiteral("ChangeButton1"));
}

void Window1::ChangeButton1_Action()
{
    m_browser->changeAlbum();
}

void Window1::UpdateButton2_Action()
{
    m_browser->reloadMovies();
}

void Window1::CreateButton1_Action()
{
    m_browser->createAlbum();
}

bool Window1::Listbox1_MouseDown(int, int)
{
    return false;
}

void Window1::Listbox1_DoubleClick() {}

void Window1::Listbox2_Open()
{
    m_browser->prepareMovieList();
}

void Window1::Listbox2_Change()
{
    m_browser->selectListedMovie();
}

bool Window1::Listbox2_MouseDown(int x, int y)
{
    // Only a contextual press pops up MovieMenu2, the profile menu hidden from the menu bar; the
    // press point is mapped from the list's viewport to the screen.
    if (m_form.Listbox2->lastPressIsContextual()) {
        if (QMenu *profileMenu = MenuBar1::menu(this, QStringLiteral("MovieMenu2")))
            profileMenu->popup(m_form.Listbox2->viewport()->mapToGlobal(QPoint(x, y)));
    }
    return false;
}

void Window1::mNameField_SelChange()
{
    // The title follows the movie name field: the app title, a colon, then the name.
    setWindowTitle(App::instance()->AppTitle + QStringLiteral(": ") + m_form.mNameField->text());
}

float Window1::PreviewCanvas1_setOriginalGridRatio()
{
    return 0.75f;
}

void Window1::PreviewCanvas1_maxScrollValue(int max, int pageStep, int lineStep)
{
    // The scroll bar mirrors the canvas's range and steps; ScrollBar1_ValueChanged sends the
    // user's value back to the canvas.
    m_form.ScrollBar1->setMaximum(max);
    m_form.ScrollBar1->setPageStep(pageStep);
    m_form.ScrollBar1->setSingleStep(lineStep);
}

void Window1::PreviewCanvas1_scrollValueChanged(int value)
{
    m_form.ScrollBar1->setValue(value);
}

void Window1::PreviewCanvas1_maxSizeChanged(int size)
{
    // The slider's top end follows the largest grid size the canvas reports.
    m_form.cSlider1->setMaximum(size);
}

void Window1::ScrollBar1_ValueChanged()
{
    m_form.PreviewCanvas1->setScrollValue(m_form.ScrollBar1->value());
}

void Window1::cSlider1_ValueChanged()
{
    // Dragging the slider sets the grid size at each step; the release below asks the canvas for
    // one more update.
    m_form.PreviewCanvas1->setGridSize(m_form.cSlider1->value());
}

void Window1::cSlider1_MouseUp(int, int, bool)
{
    m_form.PreviewCanvas1->update();
}

bool Window1::PreviewCanvas1_objectHit(int, int, const std::shared_ptr<PreviewableObject> &item)
{
    // With the CheckBox2 box ticked, a thumbnail hit that selectThumbnail accepts also opens the
    // info panel by pushing InfoButton1.
    if (m_browser->selectThumbnail(item) && m_form.CheckBox2->isChecked())
        push(QStringLiteral("InfoButton1"));
    return false;
}

QMimeData *Window1::thumbnailDragData(const std::shared_ptr<PreviewableObject> &item) const
{
    return MovieBrowser::thumbnailDragData(item);
}

void Window1::PreviewCanvas1_MouseDrag(int x, int y, std::shared_ptr<PreviewableObject> item)
{
    m_browser->dragThumbnail(x, y, item);
}

bool Window1::PreviewCanvas1_ContextualMenuAction(QAction *)
{
    return false;
}

void Window1::PreviewCanvas1_LostFocus() {}

// --- Import ------------------------------------------------------------------------

void Window1::DropCanvas1_DropObject(const QStringList &paths)
{
    m_import->dropWithAutoShot(paths);
}

void Window1::DropCanvas0_DropObject(const QStringList &paths)
{
    m_import->dropWithoutAutoShot(paths);
}

void Window1::ImportButton1_Action()
{
    m_import->openImportWindow();
}

// --- Profile and album commands ------------------------------------------------------

void Window1::StatButton1_Action()
{
    // Each command helper is a temporary built on the form for this one call, so no state carries
    // over from one command to the next.
    PanelCommands(m_form).showStatistics();
}

void Window1::InfoButton1_Action()
{
    PanelCommands(m_form).showMovieInfo();
}

void Window1::VideoButton1_Action()
{
    // Reached through push from PanelCommands::showMovieInfo as well as from this button.
    PanelCommands(m_form).countVideoTracks();
}

void Window1::AudioButton1_Action()
{
    PanelCommands(m_form).countSoundTracks();
}

void Window1::RemoveButton1_Action()
{
    RemovalCommands(m_form).removeProfile();
}

void Window1::DeleteButton1_Action()
{
    RemovalCommands(m_form).deleteAlbum();
}

void Window1::TrashButton1_Action()
{
    RemovalCommands(m_form).trashMovieFile();
}

void Window1::LaunchButton1_Action()
{
    OpeningCommands(m_form).launch();
}

void Window1::LocateButton1_Action()
{
    OpeningCommands(m_form).locate();
}

void Window1::PlayButton1_Action()
{
    OpeningCommands(m_form).play();
}

void Window1::ExportButton1_Action()
{
    OpeningCommands(m_form).exportScreenshot();
}

void Window1::EditButton1_Action()
{
    // EditHandOff is likewise built for this one call only.
    EditHandOff(m_form).run();
}
