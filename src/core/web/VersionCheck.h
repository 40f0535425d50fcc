#pragma once

#include <QString>

// The update check's side of the conversation with the maker's server: where the version
// text is fetched from, and what its answer means to the user.
namespace VersionCheck {

// The address of the version-check text: the maker's server unless a test points the
// base ("http://host:port") elsewhere.
QString address();
void setBase(const QString &base);

// The message for an answer: the newer version's notice, the "no update" notice, or a
// failure notice when either version text is not five characters long. The texts are
// compared as numbers once their periods are removed.
QString answerMessage(const QString &ownVersion, const QString &answer, const QString &appTitle);

// The message for a check that got no usable answer.
QString failureMessage();

} // namespace VersionCheck
