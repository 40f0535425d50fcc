/*
 * Builds the fixed texts that commands show. Most return a constant string; the Trash and PDF
 * messages fill their placeholders with arg. trashedWithWriteKeptBeside passes keptAt through
 * quotedName, so only its final name shows, never its folder.
 */
#include "core/text/Messages.h"

#include <QFileInfo>

namespace Messages {

QString noFileObject()
{
    return QStringLiteral("An error has occured. Error - 0001");
}

QString fileMissing()
{
    return QStringLiteral("An error has occured. Error - 0002");
}

QString rowNotFound()
{
    return QStringLiteral("An error has occured: The movie cannot be found.");
}

QString generalError()
{
    return QStringLiteral("An error has occured.");
}

QString movieFileNotFound()
{
    return QStringLiteral("The movie file cannot be found.");
}

QString trashedWithWriteLost(const QString &file)
{
    return QStringLiteral("The %1 is in the Trash, but what was written to it as it was moved "
                          "could not be kept.")
            .arg(file);
}

QString trashedWithWriteKeptBeside(const QString &file, const QString &keptAt)
{
    // The two-argument arg fills %1 and %2 in one pass, so a %2 inside the file kind is not
    // replaced again.
    return QStringLiteral("The %1 is in the Trash as it was, and what was written to it as it was "
                          "moved is kept in its folder as %2.")
            .arg(file, quotedName(keptAt));
}

QString selectMovie()
{
    return QStringLiteral("Select a movie.");
}

QString selectAlbum()
{
    return QStringLiteral("Select a movie album.");
}

QString pdfReaderMissing(const QString &program)
{
    return QStringLiteral("PDF files cannot be read: the PDF reader of the application ('%1') is "
                          "missing or cannot be run.")
            .arg(program);
}

QString quotedName(const QString &path)
{
    // QFileInfo::fileName drops every folder: "/a/b/clip.mp4" gives 'clip.mp4', while a path
    // ending in a slash gives empty quotes.
    return QLatin1Char('\'') + QFileInfo(path).fileName() + QLatin1Char('\'');
}

} // namespace Messages
