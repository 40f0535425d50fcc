/*
 * Hands web addresses, files and folders to the desktop through QDesktopServices and the session
 * D-Bus. When the process-wide recording flag is on, each call instead appends a request to a
 * static list and reports success without starting anything. Tests read and empty that list with
 * requests and clearRequests.
 */
#include "platform/Desktop.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {

struct DesktopState
{
    bool recording = false;
    QList<Desktop::Request> requests;
};

DesktopState &state()
{
    static DesktopState s;
    return s;
}

bool record(Desktop::Kind kind, const QString &target)
{
    state().requests.append({kind, target});
    return true;
}

} // namespace

bool Desktop::isWebAddress(const QString &address)
{
    // StrictMode parsing refuses malformed text, and an address without a host, such as
    // "http:foo", is refused as well.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool Desktop::openWebAddress(const QString &address)
{
    if (!isWebAddress(address))
        return false;
    const QString trimmed = address.trimmed();
    // The check comes before recording, so every recorded OpenUrl target is an accepted http or
    // https address, stored trimmed.
    if (state().recording)
        return record(Kind::OpenUrl, trimmed);
    return QDesktopServices::openUrl(QUrl(trimmed, QUrl::StrictMode));
}

bool Desktop::launch(const QString &path)
{
    if (state().recording)
        return record(Kind::Launch, path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool Desktop::reveal(const QString &path)
{
    if (state().recording)
        return record(Kind::Reveal, path);
    // The freedesktop file-manager interface selects the item in its folder.
    QDBusMessage call =
            QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                           QStringLiteral("/org/freedesktop/FileManager1"),
                                           QStringLiteral("org.freedesktop.FileManager1"),
                                           QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    // Blocks for at most 3000 ms. An error reply or a timeout is not a ReplyMessage, so either one
    // falls through to opening the item's parent folder.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

void Desktop::setRecording(bool on)
{
    state().recording = on;
}

QList<Desktop::Request> Desktop::requests()
{
    return state().requests;
}

void Desktop::clearRequests()
{
    state().requests.clear();
}
