#pragma once

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QStringList>

class QThread;

// A small web server on the loopback interface that serves files the way real web servers
// do for a movie player: it honours byte ranges ("Range: bytes=a-b", "a-" and "-n") with
// 206 answers and says "Accept-Ranges: bytes", so the player can seek. It runs on a thread
// of its own, so a client that waits on the main thread is still answered. A silent server
// takes the connection and never answers, like a host that has hung. A server that ignores
// ranges answers every request with the whole file, as plain web servers do
// ("python3 -m http.server"), so the player cannot seek.
class MovieHttpServer : public QObject
{
    Q_OBJECT

public:
    explicit MovieHttpServer(QObject *parent = nullptr);
    ~MovieHttpServer() override;

    // Starts listening on a free port of 127.0.0.1; false when no port could be had.
    bool listen();
    quint16 port() const { return m_port; }

    // Serves the file at "/" + name; any other path is answered 404.
    void serveFile(const QString &name, const QString &filePath);
    // The address of a served name: "http://127.0.0.1:<port>/<name>".
    QString address(const QString &name) const;

    // With silence on, connections are accepted and held open and nothing is answered.
    void setSilent(bool silent);
    // With ranges ignored, the Range header is not read and "Accept-Ranges" not sent.
    void setIgnoresRanges(bool ignores);

    // What the clients asked for, in order: the request line's method and path, and the
    // Range header ("" when none).
    struct Request
    {
        QString method;
        QString path;
        QString range;
    };
    QList<Request> requests() const;

private:
    friend class MovieHttpWorker;
    QThread *m_thread;
    QObject *m_worker = nullptr;
    quint16 m_port = 0;

    mutable QMutex m_mutex; // guards what the worker thread reads and writes below
    QHash<QString, QString> m_files;
    bool m_silent = false;
    bool m_ignoresRanges = false;
    QList<Request> m_requests;
};
