#pragma once

#include <QString>
#include <QStringList>

// The two plain-text files that keep what the user set: "Preferences.txt" (seven lines)
// and "Favorites.txt" (the five favourite websites: five labels, then five addresses).
// Both are read line by line, each line trimmed, and written whole or not at all.
namespace Settings {

// The settings file's lines, in file order.
struct Values
{
    QString windowLeft; // the main window's position
    QString windowTop;
    QString shotSecond;    // the second of the automatic screenshot, "0" for a random one
    QString updateAtStart; // the four switches, "1" or "0"
    QString autoShot;
    QString autoInfo;
    QString sendPreview;
};

// What an empty field is written as, and what the "Default" button restores.
inline const QString DefaultWindowLeft = QStringLiteral("480");
inline const QString DefaultWindowTop = QStringLiteral("360");
inline const QString DefaultShotSecond = QStringLiteral("0");

// The favourites' addresses before any are read: two examples, then the bare scheme.
inline const QStringList DefaultFavouriteUrls = {QStringLiteral("http://www.imdb.com/"),
                                                 QStringLiteral("http://movies.yahoo.com/"),
                                                 QStringLiteral("http://"),
                                                 QStringLiteral("http://"),
                                                 QStringLiteral("http://")};

// The settings as they stand while the application runs, which the files hold only once
// the preferences window closes. That window edits them in its fields and keeps these in
// step with the fields as they change; every other window reads them here. They start as
// the fields do.
struct Current
{
    QString shotSecond = DefaultShotSecond;
    // "1" while a screenshot goes on to the image viewer: the preview switch as it was last
    // recorded, at start or when the window closed; empty before.
    QString sendPreview;
    QStringList favouriteUrls = DefaultFavouriteUrls;
};

// The text of a switch.
QString switchText(bool on);

// Reads the settings file into values. A file of more lines is read again from its
// eighth line on, each further pass overwriting every value (a line past the end reads as
// empty); an empty file leaves the values as they were. False when there is no file to read.
bool read(const QString &path, Values &values);

// Writes the seven lines, each trimmed. False, with the old file left as it was, when the
// file cannot be written whole.
bool write(const QString &path, const Values &values);

struct Favourites
{
    QString labels[5];
    QString urls[5];
};

// The same reading and writing for the favourites file, in passes of ten lines.
bool readFavourites(const QString &path, Favourites &favourites);
bool writeFavourites(const QString &path, const Favourites &favourites);

} // namespace Settings
