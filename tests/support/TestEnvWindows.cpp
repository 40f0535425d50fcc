#include "support/TestWindows.h"

#include "core/web/VersionCheck.h"
#include "gui/controls/FilePreviewer.h"
#include "gui/controls/PreviewCanvas.h"
#include "gui/controls/UpdatingThread.h"
#include "gui/platform/Desktop.h"
#include "gui/platform/Dialogs.h"
#include "gui/platform/ListBox.h"
#include "support/MainWindowDriver.h"

namespace TestEnv {

void prepareApplication()
{
    Dialogs::setTestMode(true);
    Desktop::setRecording(true);
    // No test reaches the maker's server: a check at start-up goes to a closed local port.
    VersionCheck::setBase(QStringLiteral("http://127.0.0.1:9"));
}

int albumRow(const QString &name)
{
    const ListBox *albums = MainWindowDriver().Listbox1();
    for (int i = 0; i < albums->ListCount(); ++i) {
        if (albums->Cell(i, 0) == name)
            return i;
    }
    return -1;
}

QStringList gridFiles()
{
    const PreviewCanvas *grid = MainWindowDriver().PreviewCanvas1();
    QStringList names;
    for (int i = 0; i < grid->ObjectCount(); ++i) {
        const auto *file = dynamic_cast<const FilePreviewer *>(grid->objectAt(i).get());
        names << (file ? file->filePtr.fileName() : QStringLiteral("?"));
    }
    return names;
}

bool showGridPictures(PreviewCanvas *grid)
{
    grid->repaint(-1);
    // A cell the running pass is to make is not asked for: the pass must end too.
    const UpdatingThread *renderer = grid->renderer();
    return QTest::qWaitFor(
            [renderer] { return renderer->picturesAskedFor() == 0 && !renderer->isRunning(); },
            20000);
}

} // namespace TestEnv
