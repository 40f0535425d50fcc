#pragma once

#include "core/import/ImportEngine.h"

class MainWindow;

// How an import ended, said the same way for a drop on the main window and for the import
// window: a refusal's message, or the database error (nothing changed, so the lists stay as
// they are), or, once the profile is stored, the main window's lists refreshed with the album
// selected again.
namespace ImportOutcome {

// Says it; true when the profile was stored.
bool show(const ImportEngine::Outcome &outcome, MainWindow &main);

} // namespace ImportOutcome
