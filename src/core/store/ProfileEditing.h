#pragma once

#include "core/catalogue/Catalog.h"
#include "core/platform/Trash.h"
#include "core/text/FileExtension.h"

#include <QDateTime>
#include <QString>

#include <optional>

// Stores an edit of one movie profile: another movie file, another screenshot, or both.
// It touches no window. The profile is its catalogue row, found by its row ID and by
// nothing else, so a profile stored in the same second or in another album is never
// reached. A replaced screenshot is copied into the album folder first, the row follows,
// and only then does the old screenshot go to the Trash; a row that cannot be written
// takes the copy away again, so the edit is stored whole or not at all. The old screenshot
// goes to the Trash only by the rule Remove follows (StoreRemoval::ownScreenshot).
namespace ProfileEditing {

// The extension a replacing screenshot keeps: the image's own, by the one extension rule.
using ::GetExtension;

// A movie file chosen for the profile and measured.
struct ChosenMovie
{
    QString path; // its absolute path
    QString width;
    QString height;
    QString duration;
    QString frameRate;
    QString dataSize; // its length in bytes when it was chosen, as decimal text
};

struct Edit
{
    qint64 profileId = 0;
    // The movie path the editor shows: the chosen file's, or the profile's own.
    QString moviePath;
    // Set when another movie file was chosen; the profile then takes its values.
    std::optional<ChosenMovie> movie;
    // The image that replaces the screenshot; empty when the screenshot stays.
    QString screenshot;
};

struct Outcome
{
    enum class Result {
        Saved,        // the row is rewritten, the new screenshot in place; a message says
                      // that the old screenshot could not go to the Trash and stays, or went
                      // there without what another program wrote to it as it went
        Refused,      // nothing was written; message says why, the edit may go on
        Cancelled,    // the user cancelled the check of the new screenshot; nothing was
                      // written, the edit may go on
        NotFound,     // the profile has no row any more; nothing was written
        DatabaseError // nothing was written; the catalogue's last error says why
    };
    Result result = Result::Refused;
    QString message;
    Catalog::Profile profile;    // the row as saved
    QString screenshotFile;      // the new screenshot's path, when it was replaced
    QString oldScreenshotFile;   // the old screenshot that was to go to the Trash, if any
    Trash::Result oldScreenshot; // what became of it

    bool saved() const { return result == Result::Saved; }
};

// Stores the edit; moment names a replaced screenshot (take it from Clock::now() once). A new
// screenshot is judged again before anything is written, since its file may have changed since
// it was dropped; that read may take seconds, so it runs as long work (LongWork), which the user
// may cancel.
Outcome save(const Edit &edit, const QDateTime &moment);

} // namespace ProfileEditing
