#include "gui/app/App.h"

#include "core/catalogue/Catalog.h"
#include "core/catalogue/DataFolder.h"
#include "core/catalogue/Settings.h"
#include "core/text/NumberText.h"
#include "gui/platform/Dialogs.h"
#include "gui/platform/FormLayout.h"
#include "gui/platform/MovieFramework.h"

#include <QApplication>
#include <QFileInfo>
#include <QSqlError>
#include <QWidget>

namespace {

App *s_instance = nullptr;

// The line end of messages.
const QString kLineEnd = QStringLiteral("\n");

} // namespace

App::App()
{
    s_instance = this;
}

App::~App()
{
    myDB = QSqlDatabase();
    Catalog::close();
    if (s_instance == this)
        s_instance = nullptr;
}

App *App::instance()
{
    return s_instance;
}

QString &App::favouriteLabel(int k)
{
    QString *labels[] = {&MyLabel1, &MyLabel2, &MyLabel3, &MyLabel4, &MyLabel5};
    return *labels[qBound(1, k, 5) - 1];
}

QString &App::favouriteUrl(int k)
{
    QString *urls[] = {&MyURL1, &MyURL2, &MyURL3, &MyURL4, &MyURL5};
    return *urls[qBound(1, k, 5) - 1];
}

void App::requestQuit(int exitCode)
{
    // A quit asked for before the event loop runs is kept, and the start-up honours it.
    m_quitRequested = true;
    m_exitCode = exitCode;
    QCoreApplication::exit(exitCode);
}

void App::Event_Close()
{
    requestQuit(0);
}

void App::Event_NewDocument() {}

void App::Event_Open()
{
    QApplication::setQuitOnLastWindowClosed(true);

    AppTitle = QStringLiteral("VidoriumX");
    // Every window sets its whole title itself. No application display name is set: Qt
    // would append it to every title that does not already end with it.

    // The movie framework that playback and track counting use.
    if (!MovieFramework::isInstalled()) {
        Dialogs::message(AppTitle + QStringLiteral(" requires that QuickTime is installed on your "
                                                   "computer.  (No Pro upgrade is required.)"));
        requestQuit(0);
    }

    const DataFolder::Paths paths = DataFolder::prepare(AppTitle);
    dFdr = paths.folder;
    dFdr2 = paths.settingsFile;
    dFdr3 = paths.screenshotFolder;
    dFdr4 = paths.favouritesFile;

    if (QFileInfo::exists(paths.databaseFile)) {
        if (!Catalog::connect(paths.databaseFile)) {
            DisplayDatabaseError(false);
            requestQuit(0);
            return;
        }
        myDB = Catalog::database();
    } else {
        Dialogs::message(QStringLiteral("Thank you for your using ") + AppTitle +
                         QStringLiteral("."));
        CreateDatabaseFile();
    }

    ReadSettings();
}

void App::CreateDatabaseFile()
{
    if (!Catalog::create(DataFolder::paths().databaseFile)) {
        Dialogs::message(QStringLiteral("Database Error") + kLineEnd + kLineEnd +
                         QStringLiteral("There was an error when creating a database."));
        requestQuit(0);
    }
    myDB = Catalog::database();
}

void App::DisplayDatabaseError(bool rollBack)
{
    const QSqlError error = Catalog::lastError();
    const QString code =
            error.nativeErrorCode().isEmpty() ? QStringLiteral("0") : error.nativeErrorCode();
    Dialogs::message(QStringLiteral("Database Error: ") + code + kLineEnd + kLineEnd +
                     Catalog::lastErrorText());
    if (rollBack)
        Catalog::database().rollback();
}

void App::ReadSettings()
{
    // Without a settings file nothing is read and both windows keep their places.
    if (!dFdr2.isEmpty() && !QFileInfo::exists(dFdr2))
        return;
    Settings::Values values{MyText01, MyText02, MyText03, MyText04, MyText05, MyText06, MyText07};
    Settings::read(dFdr2, values);
    MyText01 = values.windowLeft;
    MyText02 = values.windowTop;
    MyText03 = values.shotSecond;
    MyText04 = values.updateAtStart;
    MyText05 = values.autoShot;
    MyText06 = values.autoInfo;
    MyText07 = values.sendPreview;

    // The favourite websites, kept beside the settings; without the file the favourites
    // stay empty.
    Settings::Favourites favourites;
    for (int k = 1; k <= 5; ++k) {
        favourites.labels[k - 1] = favouriteLabel(k);
        favourites.urls[k - 1] = favouriteUrl(k);
    }
    Settings::readFavourites(dFdr4, favourites);
    for (int k = 1; k <= 5; ++k) {
        favouriteLabel(k) = favourites.labels[k - 1];
        favouriteUrl(k) = favourites.urls[k - 1];
    }

    // Both windows' places: the main window's here, the preferences window's with the
    // values it shows.
    QWidget *main = FormLayout::mainWindow();
    QPoint preferencesPlace;
    // A saved place that no screen shows (a screen since unplugged, a damaged file) would
    // keep both windows out of reach for good: such a place counts as none.
    const QPoint saved(toInt(numberValue(MyText01)), toInt(numberValue(MyText02)));
    const bool placeUsable = FormLayout::reachable(saved, main->frameGeometry().size());
    if ((MyText01.isEmpty() && MyText02.isEmpty()) || !placeUsable) {
        const QPoint defaultPlace(toInt(numberValue(Settings::DefaultWindowLeft)),
                                  toInt(numberValue(Settings::DefaultWindowTop)));
        main->move(defaultPlace);
        preferencesPlace = defaultPlace;
        values.windowLeft = Settings::DefaultWindowLeft;
        values.windowTop = Settings::DefaultWindowTop;
    } else {
        const double left = numberValue(MyText01);
        const double top = numberValue(MyText02);
        main->move(toInt(left), toInt(top));
        preferencesPlace = QPoint(toInt(left + 120), toInt(top - 56));
    }
    Q_EMIT settingsRead(values, preferencesPlace);
}
