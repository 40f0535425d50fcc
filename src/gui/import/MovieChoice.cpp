/*
 * Shared steps for choosing a movie by hand: the open dialog limited to the movie types, a
 * hidden-file test, and a measurement that fills the caller's report widgets from MediaInfo::read.
 */
#include "gui/import/MovieChoice.h"

#include "core/media/FileTypes.h"
#include "gui/platform/Dialogs.h"
#include "gui/platform/ListBox.h"

#include <QFileInfo>
#include <QPlainTextEdit>

namespace MovieChoice {

QString hiddenFileMessage()
{
    return QStringLiteral("Error - 0101");
}

QString askForMovieFile()
{
    return Dialogs::openFile(
            QString(),
            FileTypes::dialogNameFilter(FileTypes::openDialogFilter(), QStringLiteral("Movies")));
}

bool isHidden(const QString &path)
{
    const QFileInfo file(path);
    // A name such as ".clip.mov" counts as hidden by its leading period alone, whatever the file
    // system reports.
    return file.fileName().startsWith(QLatin1Char('.')) || file.isHidden();
}

std::optional<MediaInfo::Report> measure(const QString &movieFile,
                                         QPlainTextEdit *reportField,
                                         ListBox *reportList,
                                         const QString &toolMissingMessage)
{
    // Cleared before the run, so a run that fails leaves no earlier movie's report in the field.
    if (reportField)
        reportField->clear();
    const MediaInfo::Report report = MediaInfo::read(movieFile);
    if (!report.ran) {
        Dialogs::message(toolMissingMessage);
        return std::nullopt;
    }
    if (reportField)
        reportField->setPlainText(report.text);
    if (reportList) {
        reportList->DeleteAllRows();
        for (const QString &row : report.rows)
            reportList->AddRow({row});
    }
    return report;
}

} // namespace MovieChoice
