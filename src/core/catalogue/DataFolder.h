#pragma once

#include <QString>

// The data folder: a folder named like the application in the user's Documents folder,
// holding the catalogue file (named like the application, without extension), the
// settings file, the favourites file and the screenshot store.
namespace DataFolder {

struct Paths
{
    QString folder;           // ~/Documents/VidoriumX
    QString settingsFile;     // "Preferences.txt"
    QString screenshotFolder; // "Screenshots", one folder per album
    QString favouritesFile;   // "Favorites.txt"
    QString databaseFile;     // the catalogue
};

// Finds the data folder of the application with this title, or makes it on a first run
// with an empty settings file; the screenshot folder is made whenever it is missing.
// The Documents folder is made when a fresh account has none.
Paths prepare(const QString &title);

// The paths as the last prepare() found them; empty before.
const Paths &paths();

} // namespace DataFolder
