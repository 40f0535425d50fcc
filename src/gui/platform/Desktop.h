#pragma once

#include <QList>
#include <QString>

// Hand-offs to the desktop: a web address to the browser, a file to its default
// application, a file shown in the file manager. Tests switch on recording, which keeps
// each request and starts nothing. A reveal is kept and still goes to the session bus (in
// tests none, or the test's own), so its fall-back is kept too, as a launch of the folder.
class Desktop
{
public:
    enum class Kind { OpenUrl, Launch, Reveal };

    struct Request
    {
        Kind kind;
        QString target;
    };

    // Opens a web address in the browser, only when its scheme is http or https; any
    // other text (a "file:" address, a local path) is never launched. True when opened.
    static bool openWebAddress(const QString &address);
    static bool isWebAddress(const QString &address);

    // Opens a file or a folder with the desktop's default application.
    static bool launch(const QString &path);

    // Shows the item selected in its folder by the file manager: the freedesktop
    // org.freedesktop.FileManager1.ShowItems call over the session bus. When no file manager
    // takes the call (none there, or it fails), the item's folder is opened instead. Waits
    // for neither: the answer, and the fall-back, come later through the event loop.
    static void reveal(const QString &path);

    // --- Test seam -----------------------------------------------------------------
    static void setRecording(bool on);
    static QList<Request> requests();
    static void clearRequests();
};
