#include "support/TestWindows.h"

#include "core/web/VersionCheck.h"
#include "gui/controls/PreviewCanvas.h"
#include "gui/controls/UpdatingThread.h"
#include "gui/platform/Desktop.h"
#include "gui/platform/Dialogs.h"

namespace TestEnv {

void prepareApplication()
{
    Dialogs::setTestMode(true);
    Desktop::setRecording(true);
    // No test reaches the maker's server: a check at start-up goes to a closed local port.
    VersionCheck::setBase(QStringLiteral("http://127.0.0.1:9"));
}

bool showGridPictures(PreviewCanvas *grid)
{
    grid->repaint(-1);
    return QTest::qWaitFor([grid] { return grid->renderer()->picturesAskedFor() == 0; }, 20000);
}

} // namespace TestEnv
