#include "import/MovieImport.h"

#include "core/App.h"
#include "core/NumberText.h"
#include "import/MovieChoice.h"
#include "mainwindow/frame/Window1.h"
#include "platform/BusyCursor.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/ListBox.h"
#include "preferences/WindowP.h"

#include <QLineEdit>
#include <QPlainTextEdit>

MovieImport::MovieImport(Window1 &window)
    : w(window)
{}

bool MovieImport::readMediaInfo(const QString &movieFile, const QString &toolMissingMessage)
{
    const std::optional<MediaInfo::Report> report =
            MovieChoice::measure(movieFile, w.OutputField, w.OutputListbox, toolMissingMessage);
    if (!report)
        return false;
    w.MDuration = report->duration;
    w.MWidth = report->width;
    w.MHeight = report->height;
    w.MFrame = report->frameRate;
    mRotation = report->rotation;
    return true;
}

ImportEngine::Measured MovieImport::measured() const
{
    return {w.MWidth, w.MHeight, w.MDuration, w.MFrame, mRotation};
}

void MovieImport::refreshAndReselect()
{
    w.push(QStringLiteral("UpdateButton1"));
    w.push(QStringLiteral("UpdateButton2"));
    w.Listbox1->setListIndex(toInt(numberValue(w.IndexField->text())));
}

void MovieImport::dropWithAutoShot(const QStringList &paths)
{
    // The target album: the selected one, or the only one there is.
    if (w.Listbox1->ListCount() == 0) {
        Dialogs::message(QStringLiteral("Create a movie album at first."));
        return;
    }
    if (w.Listbox1->ListIndex() < 0 && w.Listbox1->ListCount() == 1)
        w.AlbumField->setText(w.Listbox1->Cell(0, 0));
    if (w.Listbox1->ListIndex() < 0 && w.Listbox1->ListCount() > 1) {
        Dialogs::message(QStringLiteral("Select a movie album."));
        return;
    }

    // Only the first dropped file is imported; the album row is saved so that the
    // refresh comes back to it.
    w.IndexField->setText(QString::number(w.Listbox1->ListIndex()));
    mFile = paths.isEmpty() ? QString() : paths.first();
    if (mFile.isEmpty())
        return;

    // The tools take a moment or more on a long movie.
    const BusyCursor busy;
    if (!readMediaInfo(mFile, QStringLiteral("An error has occured. Error - 0002")))
        return;

    const ImportEngine engine(w.AlbumField->text(), Clock::now());
    const ImportEngine::Outcome outcome = engine.importWithAutoShot(
            mFile, measured(), WindowP::instance()->ExField3->text(), w.Listbox2X->ListCount() + 1);
    switch (outcome.result) {
    case ImportEngine::Outcome::Result::Refused:
        Dialogs::message(outcome.message);
        return;
    case ImportEngine::Outcome::Result::DatabaseError:
        // Nothing changed, so the lists stay as they are.
        App::instance()->DisplayDatabaseError(false);
        return;
    case ImportEngine::Outcome::Result::Stored:
        refreshAndReselect();
        return;
    }
}
