#include "gui/platform/MovieFramework.h"

#include <QList>
#include <QMediaFormat>

namespace MovieFramework {
namespace {

bool &missingForTest()
{
    static bool missing = false;
    return missing;
}

} // namespace

bool isInstalled()
{
    if (missingForTest())
        return false;
    // A backend that can decode nothing is no movie framework.
    return !QMediaFormat().supportedFileFormats(QMediaFormat::Decode).isEmpty();
}

void setMissingForTest(bool missing)
{
    missingForTest() = missing;
}

} // namespace MovieFramework
