#include "gui/mainwindow/browse/EditHandOff.h"

#include "core/catalogue/Catalog.h"
#include "core/store/ScreenshotStore.h"
#include "core/text/Messages.h"
#include "core/text/NumberText.h"
#include "gui/editors/Window1e.h"
#include "gui/import/ScreenshotDrop.h"
#include "gui/mainwindow/frame/Window1Form.h"
#include "gui/platform/Beep.h"
#include "gui/platform/Dialogs.h"
#include "gui/platform/ListBox.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

EditHandOff::EditHandOff(Window1Form &form)
    : w(form)
{}

void EditHandOff::run()
{
    if (w.Listbox2->ListCount() == 0)
        return;
    // The editor rewrites the record's profile: a selected row whose movie is not in the
    // record is no selected movie.
    const std::optional<Catalog::Profile> movie = w.movieForCommand();
    if (!movie)
        return;
    w.IndexField->setText(QString::number(w.Listbox1->ListIndex()));
    const std::optional<QString> album =
            Catalog::albumOfFolder(w.Listbox1->Cell(w.Listbox1->ListIndex(), 0));
    if (!album) {
        Dialogs::message(Messages::rowNotFound());
        return;
    }

    // From here on the editor is open, whatever becomes of the screenshot.
    Window1e *editor = Window1e::instance();
    editor->TextField1->setText(movie->mAddress);
    // A picture dropped on the open editor was meant for the profile it showed then: this one
    // keeps its screenshot unless a picture is dropped for it.
    editor->s2NameField->clear();

    const QString name = movie->sName;
    const QString screenshot = ScreenshotStore::screenshotPath(*album, name);
    if (screenshot.isEmpty()) {
        Beep::sound();
        return;
    }
    editor->s = screenshot;
    editor->s1NameField->setText(name);
    if (!QFileInfo::exists(editor->s)) {
        Beep::sound();
        return;
    }
    // A file that leads out of the store is shown as none.
    if (!ScreenshotStore::insideStore(editor->s)) {
        Beep::sound();
        return;
    }
    // The thumbnail is read off the window's thread; the editor comes to the front with it. A
    // file that holds no picture is shown as none, and a drop on the editor meanwhile, or its
    // closing, takes the place of the thumbnail.
    editor->screenshotDrop()->showThumbnail(editor->s, [editor](bool shown) {
        if (!shown) {
            Beep::sound();
            return;
        }
        editor->show();
        editor->raise();
        editor->activateWindow();
    });
}
