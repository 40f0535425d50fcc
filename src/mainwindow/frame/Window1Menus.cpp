// The main window's menu commands, toolbar commands and web links.

#include "mainwindow/frame/Window1.h"

#include "controls/PreviewCanvas.h"
#include "core/App.h"
#include "core/Maker.h"
#include "core/MenuBar1.h"
#include "core/Toolbar1.h"
#include "platform/Desktop.h"
#include "platform/FormLayout.h"
#include "platform/Pictures.h"
#include "platform/StaticText.h"
#include "preferences/AboutWindow.h"
#include "preferences/WindowP.h"
#include "urlplayer/Window1i.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QVariant>

namespace {

// Content size that the WindowNormal command gives the window, 816 by 630, applied after any
// full-screen or maximized state has been left.
const QSize kNormalSize(816, 630);

// Hides the main window before showing the preferences window. The raise and activate calls bring
// the preferences window to the front and give it focus, even when it was already open behind
// other windows.
void showPreferences(Window1 *main)
{
    main->hide();
    WindowP *prefs = WindowP::instance();
    prefs->show();
    prefs->raise();
    prefs->activateWindow();
}

// Favourite k's address as the preferences window holds it; the field is read, never shown.
QString favouriteField(int k)
{
    // Goes through the preferences window's single instance. Calling this therefore relies on
    // WindowP::instance() being able to provide or create that window.
    return WindowP::instance()->urlField(k)->text();
}

// A field that holds "http://" anywhere is handed over as it stands. The desktop hand-off
// opens only a whole http or https address, so words around an address, a bare "http://"
// or a "file:" address with "http://" in it open nothing.
void openFavourite(int k)
{
    if (favouriteField(k).contains(QLatin1String("http://"), Qt::CaseInsensitive))
        Desktop::openWebAddress(favouriteField(k));
}

QString makerPage(const QString &path)
{
    // Nothing is inserted between the host and the path, so every path passed here must begin with
    // "/".
    return QStringLiteral("http://") + Maker::host() + path;
}

} // namespace

// Connects each named menu item to its handler. MenuBar1::bind receives a lambda whose bool result
// is whatever the handler returns. FileNew and AlbumNew lead to the same button.
void Window1::AddMenuHandlers()
{
    struct Binding
    {
        const char *name;
        // Pointer to a Window1 member that takes no arguments and returns bool, so every handler
        // in the table must have that exact signature.
        bool (Window1::*handler)();
    };
    // The table is static and const, so it is built once and shared by every call. Each name must
    // match an item name that MenuBar1 knows.
    static const Binding bindings[] = {
            {"FileQuit", &Window1::_FileQuit_Action},
            {"HelpAbout", &Window1::_HelpAbout_Action},
            {"HelpCheckUpdate", &Window1::_HelpCheckUpdate_Action},
            {"HelpDownload", &Window1::_HelpDownload_Action},
            {"HelpGuide", &Window1::_HelpGuide_Action},
            {"HelpPrefs", &Window1::_HelpPrefs_Action},
            {"HelpSupport", &Window1::_HelpSupport_Action},
            {"FileImport", &Window1::_FileImport_Action},
            {"FileNew", &Window1::_FileNew_Action},
            {"AlbumDelete", &Window1::_AlbumDelete_Action},
            {"AlbumNew", &Window1::_AlbumNew_Action},
            {"MovieShowMovieInfo", &Window1::_MovieShowMovieInfo_Action},
            {"WindowFull", &Window1::_WindowFull_Action},
            {"WindowNormal", &Window1::_WindowNormal_Action},
            {"WindowFitScreen", &Window1::_WindowFitScreen_Action},
            {"View50", &Window1::_View50_Action},
            {"View200", &Window1::_View200_Action},
            {"View150", &Window1::_View150_Action},
            {"View25", &Window1::_View25_Action},
            {"ViewNormal", &Window1::_ViewNormal_Action},
            {"OpenURLOpen1", &Window1::_OpenURLOpen1_Action},
            {"OpenURLOpen2", &Window1::_OpenURLOpen2_Action},
            {"OpenURLOpen3", &Window1::_OpenURLOpen3_Action},
            {"OpenURLOpen4", &Window1::_OpenURLOpen4_Action},
            {"OpenURLOpen5", &Window1::_OpenURLOpen5_Action},
            {"OpenURLMovie", &Window1::_OpenURLMovie_Action},
            {"MovieProfileEdit", &Window1::_MovieProfileEdit_Action},
            {"MovieProfileRemove", &Window1::_MovieProfileRemove_Action},
            {"MovieProfileLaunch", &Window1::_MovieProfileLaunch_Action},
            {"MovieProfileLocate", &Window1::_MovieProfileLocate_Action},
            {"MovieProfileTrash", &Window1::_MovieProfileTrash_Action},
            {"MovieProfileExport", &Window1::_MovieProfileExport_Action},
            {"MovieProfilePlay", &Window1::_MovieProfilePlay_Action},
    };
    for (const Binding &b : bindings) {
        // The member pointer is copied into the lambda along with this, so the lambda invokes it
        // on this window each time the item fires.
        const auto handler = b.handler;
        MenuBar1::bind(
                this, QString::fromLatin1(b.name), [this, handler] { return (this->*handler)(); });
    }
}

// The steps run in order, so a later step overrides an earlier one for the same item. AlbumEdit,
// for example, is hidden in step 1 but still enabled in step 2.
void Window1::Event_EnableMenuItems()
{
    const auto item = [this](const char *name) {
        return MenuBar1::item(this, QString::fromLatin1(name));
    };

    // 1. The movie list pops the profile menu up as its contextual menu instead.
    item("AlbumEdit")->setVisible(false);
    // MovieMenu2 is hidden here, while MovieMenu is disabled in step 4.
    item("MovieMenu2")->setVisible(false);

    // 2.
    for (const char *name : {"AlbumEdit", "AlbumNew", "AlbumDelete", "MovieShowMovieInfo"})
        item(name)->setEnabled(true);

    // 3.
    item("WindowFull")->setEnabled(!isFullScreen());

    // 4. A disabled menu takes its entries, and their shortcuts, with it.
    for (const char *name :
         {"FileImport", "MovieMenu", "HelpCheckUpdate", "HelpDownload", "HelpGuide"})
        item(name)->setEnabled(false);
}

// Every menu handler in this file returns false after doing its work, and that value is passed
// back through the lambda built in AddMenuHandlers.
bool Window1::_FileQuit_Action()
{
    // The quit request passes 0.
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
    Desktop::openWebAddress(
            makerPage(QStringLiteral("/quicktime/eng/apps/downloads.php#vidorium")));
    return false;
}

bool Window1::_HelpGuide_Action()
{
    Desktop::openWebAddress(makerPage(QStringLiteral("/quicktime/eng/vidorium/usersguide.php")));
    return false;
}

bool Window1::_HelpPrefs_Action()
{
    showPreferences(this);
    return false;
}

bool Window1::_HelpSupport_Action()
{
    Desktop::openWebAddress(QStringLiteral("http://") + Maker::forumHost() +
                            QStringLiteral("/index.php/board,20.0.html"));
    return false;
}

bool Window1::_FileImport_Action()
{
    // The menu command does the same work as pressing the named button, which keeps the menu and
    // button paths in step.
    push(QStringLiteral("ImportButton1"));
    return false;
}

bool Window1::_FileNew_Action()
{
    push(QStringLiteral("CreateButton1"));
    return false;
}

bool Window1::_AlbumDelete_Action()
{
    push(QStringLiteral("DeleteButton1"));
    return false;
}

bool Window1::_AlbumNew_Action()
{
    push(QStringLiteral("CreateButton1"));
    return false;
}

bool Window1::_MovieShowMovieInfo_Action()
{
    push(QStringLiteral("InfoButton1"));
    return false;
}

bool Window1::_WindowFull_Action()
{
    showFullScreen();
    return false;
}

bool Window1::_WindowNormal_Action()
{
    // A maximized window keeps its size until it is restored, so it is restored as well.
    if (isFullScreen() || isMaximized())
        showNormal();
    // Runs after showNormal, so the size applies to the restored window rather than being
    // overridden by the full-screen or maximized geometry.
    FormLayout::setContentSize(this, kNormalSize);
    return false;
}

bool Window1::_WindowFitScreen_Action()
{
    // Full screen is left first, so that showMaximized acts on a normal window.
    if (isFullScreen())
        showNormal();
    showMaximized();
    return false;
}

bool Window1::_View50_Action()
{
    // Grid sizes are the named percentage of 160, the ViewNormal size: 50% gives 80, 25% gives 40,
    // 150% gives 240 and 200% gives 320.
    PreviewCanvas1->setGridSize(80);
    return false;
}

bool Window1::_View200_Action()
{
    PreviewCanvas1->setGridSize(320);
    return false;
}

bool Window1::_View150_Action()
{
    PreviewCanvas1->setGridSize(240);
    return false;
}

bool Window1::_View25_Action()
{
    PreviewCanvas1->setGridSize(40);
    return false;
}

bool Window1::_ViewNormal_Action()
{
    PreviewCanvas1->setGridSize(160);
    return false;
}

bool Window1::_OpenURLOpen1_Action()
{
    // Favourite menu entries 1 to 5 each press the matching OpenURLButton, which opens its
    // favourite through openFavourite.
    push(QStringLiteral("OpenURLButton1"));
    return false;
}

bool Window1::_OpenURLOpen2_Action()
{
    push(QStringLiteral("OpenURLButton2"));
    return false;
}

bool Window1::_OpenURLOpen3_Action()
{
    push(QStringLiteral("OpenURLButton3"));
    return false;
}

bool Window1::_OpenURLOpen4_Action()
{
    push(QStringLiteral("OpenURLButton4"));
    return false;
}

bool Window1::_OpenURLOpen5_Action()
{
    push(QStringLiteral("OpenURLButton5"));
    return false;
}

bool Window1::_OpenURLMovie_Action()
{
    push(QStringLiteral("URLMovieButton1"));
    return false;
}

bool Window1::_MovieProfileEdit_Action()
{
    push(QStringLiteral("EditButton1"));
    return false;
}

bool Window1::_MovieProfileRemove_Action()
{
    push(QStringLiteral("RemoveButton1"));
    return false;
}

bool Window1::_MovieProfileLaunch_Action()
{
    push(QStringLiteral("LaunchButton1"));
    return false;
}

bool Window1::_MovieProfileLocate_Action()
{
    push(QStringLiteral("LocateButton1"));
    return false;
}

bool Window1::_MovieProfileTrash_Action()
{
    push(QStringLiteral("TrashButton1"));
    return false;
}

bool Window1::_MovieProfileExport_Action()
{
    push(QStringLiteral("ExportButton1"));
    return false;
}

bool Window1::_MovieProfilePlay_Action()
{
    push(QStringLiteral("PlayButton1"));
    return false;
}

void Window1::Toolbar1_Open()
{
    // 1. The button has no name: a click on it is no command, only its menu is.
    auto *urls = new QAction(Toolbar1);
    // The style is stored as an int so that it fits in the QVariant property that the toolbar
    // reads.
    urls->setProperty("Style", int(::Toolbar1::DropDown));
    urls->setText(QStringLiteral("URLs"));
    urls->setToolTip(QStringLiteral("Select a website to visit"));
    // The picture is loaded with a separate mask image. If loading fails and the pixmap is null,
    // the button keeps only its text.
    const QPixmap icon = Pictures::pixmap(QStringLiteral("ToolURL_final.png"),
                                          QStringLiteral("ToolURL_final_mask.jpg"));
    if (!icon.isNull())
        urls->setIcon(QIcon(icon));

    // 2.
    auto *menu = new QMenu(Toolbar1);
    App *app = App::instance();
    // Favourites are numbered 1 to 5, giving one menu entry each, with labels passed through
    // menuText.
    for (int k = 1; k <= 5; ++k)
        menu->addAction(MenuBar1::menuText(app->favouriteLabel(k)));

    // 3.
    urls->setMenu(menu);
    // The menu is attached before the action is appended, so the toolbar receives a complete
    // drop-down.
    Toolbar1->Append(urls);
}

// Preferences is handled on its own because it opens a window instead of pressing a button. Any
// name that is not in the table does nothing.
void Window1::Toolbar1_Action(const QString &itemName)
{
    if (itemName == QLatin1String("ToolItemPreferences")) {
        showPreferences(this);
        return;
    }
    // Each row pairs a toolbar item name with the button it presses. ToolItemStat reaches
    // StatButton1, which no menu command in this file uses.
    static const char *const commands[][2] = {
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
    for (const auto &command : commands) {
        if (itemName == QLatin1String(command[0])) {
            push(QString::fromLatin1(command[1]));
            return;
        }
    }
}

void Window1::Toolbar1_DropDownMenuAction(QAction *item, QAction *chosen)
{
    // Only the chosen entry matters. A null choice, such as the menu closing without a pick,
    // returns at once.
    Q_UNUSED(item)
    if (!chosen)
        return;
    // 1.
    const QString t = MenuBar1::labelOf(chosen->text());
    // 2. The first favourite with that label is the one chosen, whether it opens or not.
    App *app = App::instance();
    for (int k = 1; k <= 5; ++k) {
        if (app->favouriteLabel(k) != t)
            continue;
        // 3. The field decides; the address opened is the one read at start.
        const QString field = favouriteField(k);
        if (!field.isEmpty() && field != QLatin1String("http://"))
            Desktop::openWebAddress(app->favouriteUrl(k));
        return;
    }
}

void Window1::OpenURLButton1_Action()
{
    // Each button opens the favourite with the same number.
    openFavourite(1);
}

void Window1::OpenURLButton2_Action()
{
    openFavourite(2);
}

void Window1::OpenURLButton3_Action()
{
    openFavourite(3);
}

void Window1::OpenURLButton4_Action()
{
    openFavourite(4);
}

void Window1::OpenURLButton5_Action()
{
    openFavourite(5);
}

void Window1::URLMovieButton1_Action()
{
    // Opening a movie from an address goes through the Window1i dialog rather than through the
    // favourites.
    Window1i::showDialog();
}

bool Window1::KQZTText_MouseDown(int x, int y)
{
    // Where the click lands does not matter: any click on the text opens the home page.
    Q_UNUSED(x)
    Q_UNUSED(y)
    Desktop::openWebAddress(Maker::homePage());
    // Returns true, unlike the menu handlers in this file.
    return true;
}

void Window1::KQZTText_MouseEnter()
{
    // The pointing-hand cursor marks the text as a link while the mouse is over it. The exit
    // handler puts the arrow back.
    KQZTText->setCursor(Qt::PointingHandCursor);
}

void Window1::KQZTText_MouseExit()
{
    KQZTText->setCursor(Qt::ArrowCursor);
}
