/*
 * Opens web addresses for the five favourites and the maker's pages, builds the toolbar's
 * favourites drop-down, and swaps the main window for the preferences window. Favourites are
 * numbered 1 to 5. The field text is read live from the current settings through favouriteField.
 * Labels, and the address the drop-down opens, come from App's favouriteLabel and favouriteUrl.
 */
#include "gui/mainwindow/frame/WebLinks.h"

#include "core/web/Maker.h"
#include "gui/app/App.h"
#include "gui/app/MenuBar1.h"
#include "gui/app/Toolbar1.h"
#include "gui/platform/Desktop.h"
#include "gui/platform/Pictures.h"
#include "gui/preferences/WindowP.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QVariant>

namespace WebLinks {
namespace {

// Favourite k's address as the preferences hold it now.
QString favouriteField(int k)
{
    // k must be 1 to 5: at(k - 1) maps favourite 1 to the first entry.
    return App::instance()->currentSettings.favouriteUrls.at(k - 1);
}

} // namespace

void openFavourite(int k)
{
    if (favouriteField(k).contains(QLatin1String("http://"), Qt::CaseInsensitive))
        Desktop::openWebAddress(favouriteField(k));
}

void openChosenFavourite(const QString &menuText)
{
    const QString label = MenuBar1::labelOf(menuText);
    App *app = App::instance();
    // Favourites are compared in order from 1 to 5 and the first match returns, so a duplicated
    // label always opens the lower-numbered favourite.
    for (int k = 1; k <= 5; ++k) {
        if (app->favouriteLabel(k) != label)
            continue;
        // The field decides; the address opened is the one read at start.
        const QString field = favouriteField(k);
        if (!field.isEmpty() && field != QLatin1String("http://"))
            Desktop::openWebAddress(app->favouriteUrl(k));
        return;
    }
}

QAction *favouritesDropDown(QWidget *toolbar)
{
    auto *urls = new QAction(toolbar);
    // The Style property tells Toolbar1 to treat this action as a drop-down.
    urls->setProperty("Style", int(Toolbar1::DropDown));
    urls->setText(QStringLiteral("URLs"));
    urls->setToolTip(QStringLiteral("Select a website to visit"));
    const QPixmap icon = Pictures::pixmap(QStringLiteral("ToolURL_final.png"),
                                          QStringLiteral("ToolURL_final_mask.jpg"));
    // Without the picture the button keeps only its text.
    if (!icon.isNull())
        urls->setIcon(QIcon(icon));

    // The action and its menu both have the toolbar as their Qt parent, which deletes them with
    // it.
    auto *menu = new QMenu(toolbar);
    App *app = App::instance();
    for (int k = 1; k <= 5; ++k)
        menu->addAction(MenuBar1::menuText(app->favouriteLabel(k)));
    urls->setMenu(menu);
    return urls;
}

void openMakersHomePage()
{
    Desktop::openWebAddress(Maker::homePage());
}

void openDownloadPage()
{
    Desktop::openWebAddress(
            Maker::page(QStringLiteral("/quicktime/eng/apps/downloads.php#vidorium")));
}

void openUsersGuide()
{
    Desktop::openWebAddress(Maker::page(QStringLiteral("/quicktime/eng/vidorium/usersguide.php")));
}

void openSupportForum()
{
    Desktop::openWebAddress(Maker::forumPage(QStringLiteral("/index.php/board,20.0.html")));
}

void showPreferences(QWidget *mainWindow)
{
    // The main window is hidden first, and nothing here shows it again.
    mainWindow->hide();
    WindowP *prefs = WindowP::instance();
    prefs->show();
    prefs->raise();
    prefs->activateWindow();
}

} // namespace WebLinks
