#include "core/App.h"

#include "core/Catalog.h"
#include "core/NumberText.h"
#include "mainwindow/frame/Window1.h"
#include "platform/Dialogs.h"
#include "platform/MovieFramework.h"
#include "preferences/WindowP.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTextStream>

namespace {

App *s_instance = nullptr;

const char kMoviesSchema[] =
        "create table Movies (ID Integer NOT NULL PRIMARY KEY, aName Text, mName Text, "
        "mAddress Text, mOrder Text, mWidth Text, mHeight Text, mDuration Text, mFPS Text, "
        "sName Text, mDuration2 Text, dSize Text, theDate Date, theTime Timestamp)";
const char kAlbumsSchema[] =
        "create table Albums (ID Integer NOT NULL PRIMARY KEY, aName Text, nkName Text, "
        "aOrder Text, theDate Date, theTime Timestamp)";

// The line end of messages and text files.
const QString kLineEnd = QStringLiteral("\n");

} // namespace

App::App()
{
    s_instance = this;
}

App::~App()
{
    if (myDB.isValid())
        myDB.close();
    myDB = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName());
    if (s_instance == this)
        s_instance = nullptr;
}

App *App::instance()
{
    return s_instance;
}

QString App::connectionName()
{
    return QStringLiteral("VidoriumX catalogue");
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
    // 1.
    QApplication::setQuitOnLastWindowClosed(true);

    // 2.
    AppTitle = QStringLiteral("VidoriumX");
    // Every window sets its whole title itself. No application display name is set: Qt
    // would append it to every title that does not already end with it.

    // 3. The movie framework that playback and track counting use.
    if (!MovieFramework::isInstalled()) {
        Dialogs::message(AppTitle + QStringLiteral(" requires that QuickTime is installed on your "
                                                   "computer.  (No Pro upgrade is required.)"));
        requestQuit(0);
    }

    // 4. The data folder, in the Documents folder (made when a fresh account has none).
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty()) {
        QDir().mkpath(documents);
        dFdr = QDir(documents).absoluteFilePath(AppTitle);
        const QDir data(dFdr);
        if (QFileInfo(dFdr).isDir()) {
            dFdr2 = data.absoluteFilePath(QStringLiteral("Preferences.txt"));
            dFdr3 = data.absoluteFilePath(QStringLiteral("Screenshots"));
            QDir().mkdir(dFdr3);
        } else {
            QDir().mkdir(dFdr);
            dFdr2 = data.absoluteFilePath(QStringLiteral("Preferences.txt"));
            QFile settings(dFdr2);
            settings.open(QIODevice::WriteOnly | QIODevice::Text);
            settings.close();
            dFdr3 = data.absoluteFilePath(QStringLiteral("Screenshots"));
            QDir().mkdir(dFdr3);
        }
        dFdr4 = data.absoluteFilePath(QStringLiteral("Favorites.txt"));
    }

    // 5. The catalogue.
    myDB = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName());
    const QString databaseFile = QDir(dFdr).absoluteFilePath(AppTitle);
    myDB.setDatabaseName(databaseFile);
    if (QFileInfo::exists(databaseFile)) {
        if (!connectExisting()) {
            DisplayDatabaseError(false);
            requestQuit(0);
            return;
        }
    } else {
        Dialogs::message(QStringLiteral("Thank you for your using ") + AppTitle +
                         QStringLiteral("."));
        CreateDatabaseFile();
    }

    // 6.
    ReadSettings();
}

bool App::connectExisting()
{
    if (!myDB.open()) {
        noteDatabaseError(myDB.lastError());
        return false;
    }
    // SQLite opens any file; the first read tells whether it is a database.
    QSqlQuery probe(myDB);
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        noteDatabaseError(probe.lastError());
        return false;
    }
    // An empty file is a fresh database: give it its tables.
    if (QFileInfo(myDB.databaseName()).size() == 0)
        createSchema();
    return true;
}

void App::CreateDatabaseFile()
{
    if (!myDB.open()) {
        noteDatabaseError(myDB.lastError());
        Dialogs::message(QStringLiteral("Database Error") + kLineEnd + kLineEnd +
                         QStringLiteral("There was an error when creating a database."));
        requestQuit(0);
    }
    createSchema();
}

void App::createSchema()
{
    // Each statement is durable on its own (no transaction is open).
    QSqlQuery query(myDB);
    query.exec(QString::fromLatin1(kMoviesSchema));
    query.exec(QString::fromLatin1(kAlbumsSchema));
}

void App::noteDatabaseError(const QSqlError &error)
{
    m_lastError = error;
}

void App::DisplayDatabaseError(bool rollBack)
{
    const QString code = m_lastError.nativeErrorCode().isEmpty() ? QStringLiteral("0")
                                                                 : m_lastError.nativeErrorCode();
    QString text = m_lastError.databaseText();
    if (text.isEmpty())
        text = m_lastError.driverText();
    Dialogs::message(QStringLiteral("Database Error: ") + code + kLineEnd + kLineEnd + text);
    if (rollBack)
        myDB.rollback();
}

namespace {

// Reads a text file in passes of fields.size() trimmed lines until its end; each pass
// overwrites every field, and a line past the end of the file reads as empty.
void readPasses(QFile &file, const QList<QString *> &fields)
{
    QTextStream in(&file);
    while (!in.atEnd()) {
        for (QString *field : fields)
            *field = in.atEnd() ? QString() : in.readLine().trimmed();
    }
}

} // namespace

void App::ReadSettings()
{
    // 1. The settings file.
    if (!dFdr2.isEmpty()) {
        QFile settings(dFdr2);
        if (!settings.exists())
            return;
        if (settings.open(QIODevice::ReadOnly | QIODevice::Text))
            readPasses(
                    settings,
                    {&MyText01, &MyText02, &MyText03, &MyText04, &MyText05, &MyText06, &MyText07});
    }

    // The favourite websites, kept beside the settings; without the file the favourites
    // stay empty.
    if (!dFdr4.isEmpty()) {
        QFile favourites(dFdr4);
        if (favourites.exists() && favourites.open(QIODevice::ReadOnly | QIODevice::Text))
            readPasses(favourites,
                       {&MyLabel1,
                        &MyLabel2,
                        &MyLabel3,
                        &MyLabel4,
                        &MyLabel5,
                        &MyURL1,
                        &MyURL2,
                        &MyURL3,
                        &MyURL4,
                        &MyURL5});
    }

    // 2. Both windows' places; the first touch of the preferences window creates it.
    Window1 *main = Window1::instance();
    if (MyText01.isEmpty() && MyText02.isEmpty()) {
        main->move(480, main->y());
        main->move(main->x(), 360);
        WindowP *prefs = WindowP::instance();
        prefs->move(480, prefs->y());
        prefs->move(prefs->x(), 360);
        prefs->ExField1->setText(QStringLiteral("480"));
        prefs->ExField2->setText(QStringLiteral("360"));
    } else {
        const double left = numberValue(MyText01);
        const double top = numberValue(MyText02);
        main->move(toInt(left), main->y());
        main->move(main->x(), toInt(top));
        WindowP *prefs = WindowP::instance();
        prefs->move(toInt(left + 120), prefs->y());
        prefs->move(prefs->x(), toInt(top - 56));
        prefs->ExField1->setText(MyText01);
        prefs->ExField2->setText(MyText02);
    }
    WindowP *prefs = WindowP::instance();

    // 3 to 7. The shot second and the four flags; the boxes' own actions mirror
    // "Auto shot" and "Auto info" into the main window.
    prefs->ExField3->setText(MyText03);
    prefs->CheckBox1->setChecked(flagIsOn(MyText04));
    prefs->EditFieldA->setText(flagIsOn(MyText04) ? QStringLiteral("1") : QStringLiteral("0"));
    prefs->CheckBox2->setChecked(flagIsOn(MyText05));
    prefs->CheckBox3->setChecked(flagIsOn(MyText06));
    prefs->CheckBox4->setChecked(flagIsOn(MyText07));
    prefs->EditFieldD->setText(flagIsOn(MyText07) ? QStringLiteral("1") : QStringLiteral("0"));

    // 8. The favourites.
    for (int k = 1; k <= 5; ++k) {
        prefs->labelField(k)->setText(favouriteLabel(k));
        prefs->urlField(k)->setText(favouriteUrl(k));
    }

    // 9.
    prefs->hide();
}
