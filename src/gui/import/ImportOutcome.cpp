/*
 * Turns an import outcome into what the user sees, one case per result, and tells the caller
 * whether it may close its window.
 */
#include "gui/import/ImportOutcome.h"

#include "gui/app/App.h"
#include "gui/app/MainWindow.h"
#include "gui/platform/Dialogs.h"

namespace ImportOutcome {

bool show(const ImportEngine::Outcome &outcome, MainWindow &main)
{
    switch (outcome.result) {
    case ImportEngine::Outcome::Result::Refused:
        Dialogs::message(outcome.message);
        return false;
    case ImportEngine::Outcome::Result::DatabaseError:
        App::instance()->DisplayDatabaseError(false);
        return false;
    case ImportEngine::Outcome::Result::Stored:
        main.refreshAndReselectAlbum();
        return true;
    }
    // Reached only for a result outside the three named cases, which counts as not stored.
    return false;
}

} // namespace ImportOutcome
