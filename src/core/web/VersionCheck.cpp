/*
 * Builds the update check's address from a replaceable base and turns the server's version text
 * into the message shown to the user.
 */
#include "core/web/VersionCheck.h"

#include "core/text/Messages.h"
#include "core/text/NumberText.h"
#include "core/web/Maker.h"

namespace VersionCheck {
namespace {

// The line end of messages.
const QString kLineEnd = QStringLiteral("\n");

QString &base()
{
    // Built on first use and kept, so a setBase call replaces it for every later address() call.
    static QString b = Maker::page(QString());
    return b;
}

double versionNumber(const QString &version)
{
    return numberValue(QString(version).remove(QLatin1Char('.')));
}

} // namespace

QString address()
{
    return base() + QStringLiteral("/quicktime/eng/apps/updates/vidorium_versioncheck.txt");
}

void setBase(const QString &b)
{
    base() = b;
}

QString failureMessage()
{
    return QStringLiteral("An error occured") + kLineEnd + kLineEnd +
           QStringLiteral("Failed to check for new updates.");
}

QString answerMessage(const QString &ownVersion, const QString &answer, const QString &appTitle)
{
    // The own version is checked first, so a malformed own version gives the general error even
    // when the answer is also malformed.
    if (ownVersion.length() != 5) {
        return Messages::generalError() + kLineEnd + kLineEnd +
               QStringLiteral("Failed to check for new updates...");
    }
    if (answer.length() != 5)
        return failureMessage();
    // For example, "2.0.1" against "2.1.0" compares 201 with 210, so the newer version is
    // announced.
    if (versionNumber(ownVersion) < versionNumber(answer))
        return appTitle + QStringLiteral(" Version ") + answer + QStringLiteral(" is available.");
    return QStringLiteral("There is no update available.  You are currently running the latest "
                          "version of ") +
           appTitle;
}

} // namespace VersionCheck
