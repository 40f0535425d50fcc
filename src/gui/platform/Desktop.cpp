/*
 * Hands work over to the desktop through one function-local state, which holds the recording
 * switch and the requests kept. openWebAddress first lets isWebAddress vet the text. It and launch
 * then either record the request and report success, or pass it to QDesktopServices. reveal
 * records too, but always makes the asynchronous ShowItems call over the session bus. When that
 * call fails, it falls back to launching the item's folder, either at once or later through a
 * self-deleting watcher.
 */
#include "gui/platform/Desktop.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {

struct DesktopState
{
    bool recording = false;
    QList<Desktop::Request> requests;
};

// A function-local static, built on first use, so no global constructor order is involved.
DesktopState &state()
{
    static DesktopState s;
    return s;
}

// Always true, so the caller sees a recorded launch or open as a success.
bool record(Desktop::Kind kind, const QString &target)
{
    state().requests.append({kind, target});
    return true;
}

} // namespace

bool Desktop::isWebAddress(const QString &address)
{
    // StrictMode refuses text with invalid characters instead of repairing it. Text that has no
    // host, such as a bare local path, fails the host test.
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

void Desktop::reveal(const QString &path)
{
    if (state().recording)
        record(Kind::Reveal, path);
    QDBusMessage call =
            QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                           QStringLiteral("/org/freedesktop/FileManager1"),
                                           QStringLiteral("org.freedesktop.FileManager1"),
                                           QStringLiteral("ShowItems"));
    // ShowItems takes a list of item URIs and a startup id. Here the list holds the one file URI
    // and the id is an empty string.
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    // A file manager started for the call may take seconds to answer; the window goes on
    // meanwhile, and the folder is opened only when the call really failed.
    const QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(call);
    // Worked out before the call, so both failure paths, the immediate one and the later one, open
    // the same absolute folder.
    const QString folder = QFileInfo(path).absolutePath();
    // Without a session bus the call has failed already, and no watcher would hear of it.
    if (pending.isFinished()) {
        if (pending.isError())
            launch(folder);
        return;
    }
    // The watcher has no parent; it deletes itself in its own handler once the answer is in.
    auto *watcher = new QDBusPendingCallWatcher(pending);
    QObject::connect(watcher,
                     &QDBusPendingCallWatcher::finished,
                     watcher,
                     [folder](QDBusPendingCallWatcher *answered) {
                         // folder is captured by value, because path no longer exists by the time
                         // the answer comes through the event loop.
                         if (answered->isError())
                             launch(folder);
                         answered->deleteLater();
                     });
}

void Desktop::setRecording(bool on)
{
    state().recording = on;
}

QList<Desktop::Request> Desktop::requests()
{
    // Returns a copy, so a test can keep it while more requests are recorded.
    return state().requests;
}

void Desktop::clearRequests()
{
    state().requests.clear();
}
