#pragma once

#include "core/catalogue/Settings.h"

#include <QObject>
#include <QPoint>
#include <QSqlDatabase>
#include <QString>

// The application object: the system's global state (title, data folder, catalogue,
// settings as read at start, favourite websites, the main window's frame) and the
// start-up that fills it.
class App : public QObject
{
    Q_OBJECT

public:
    App();
    ~App() override;

    // The single application object, or none before start-up made it.
    static App *instance();

    qint32 AppLeft = 0;
    QString AppTitle;
    qint32 AppTop = 0;
    qint32 AppWidth = 0;
    QString dFdr;  // the data folder
    QString dFdr2; // the settings file "Preferences.txt"
    QString dFdr3; // the screenshot folder "Screenshots"
    QSqlDatabase myDB;
    QString MyText01;
    QString MyText02;
    QString MyText03;
    QString MyText04;
    QString MyText05;
    QString MyText06;
    QString dFdr4; // the favourites file "Favorites.txt"
    QString MyLabel1;
    QString MyLabel2;
    QString MyLabel3;
    QString MyLabel4;
    QString MyLabel5;
    QString MyURL1;
    QString MyURL2;
    QString MyURL3;
    QString MyURL4;
    QString MyURL5;
    QString MyText07;
    // The settings as they stand now (the values above are those read at start).
    Settings::Current currentSettings;

    // The application's long version text (five characters, as the update check needs).
    QString LongVersion = QStringLiteral(VIDORIUMX_VERSION);

    void Event_Close();
    void Event_NewDocument();
    void Event_Open();

    // Shows the catalogue's last error (Catalog::lastError()); with rollBack the open
    // transaction is then rolled back.
    void DisplayDatabaseError(bool rollBack);

    // Favourite k (1 to 5): its label and its address.
    QString &favouriteLabel(int k);
    QString &favouriteUrl(int k);

    // A quit was asked for; the start-up then ends the process with exitCode().
    bool quitRequested() const { return m_quitRequested; }
    int exitCode() const { return m_exitCode; }
    void requestQuit(int exitCode);

Q_SIGNALS:
    // The settings file was read at start and the main window placed: the preferences
    // window, a layer above this one, shows these values and stands at preferencesPlace.
    void settingsRead(const Settings::Values &values, const QPoint &preferencesPlace);

private:
    void CreateDatabaseFile();
    void ReadSettings();

    bool m_quitRequested = false;
    int m_exitCode = 0;
};
