/*
 * Builds the data folder's paths under the user's Documents location for a given title, creates
 * the folder with an empty settings file on a first run, makes the screenshot folder, and keeps
 * the result in a function-local static that paths() returns. When no Documents location is known,
 * every path stays empty and that empty set is stored.
 */
#include "core/catalogue/DataFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace DataFolder {
namespace {

Paths &current()
{
    static Paths p;
    return p;
}

} // namespace

Paths prepare(const QString &title)
{
    Paths p;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty()) {
        current() = p;
        return p;
    }
    QDir().mkpath(documents);
    p.folder = QDir(documents).absoluteFilePath(title);
    const QDir data(p.folder);
    p.settingsFile = data.absoluteFilePath(QStringLiteral("Preferences.txt"));
    p.screenshotFolder = data.absoluteFilePath(QStringLiteral("Screenshots"));
    p.favouritesFile = data.absoluteFilePath(QStringLiteral("Favorites.txt"));
    // The catalogue file carries the title as its name, with no extension, inside the folder of
    // the same name.
    p.databaseFile = data.absoluteFilePath(title);
    if (!QFileInfo(p.folder).isDir()) {
        // A first run: the folder with an empty settings file, which the preferences
        // window fills when it is first closed.
        QDir().mkdir(p.folder);
        QFile settings(p.settingsFile);
        settings.open(QIODevice::WriteOnly | QIODevice::Text);
        settings.close();
    }
    // Runs on every call; an existing folder is left as it is.
    QDir().mkdir(p.screenshotFolder);
    current() = p;
    return p;
}

const Paths &paths()
{
    return current();
}

} // namespace DataFolder
