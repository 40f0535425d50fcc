/*
 * Serves registered files over HTTP on a loopback port, from a thread of its own. listen() starts
 * that thread, moves a MovieHttpWorker onto it and blocks until the worker's QTcpServer has a
 * port. Each accepted socket gets a Connection that reads one request, logs it and answers with a
 * 404, a 416, a head alone, or a head followed by a body sent in chunks as bytesWritten fires. The
 * file table, the switches and the request log are shared with the test's thread under m_mutex.
 * The worker's static accessors read them afresh for each request, so a change applies from the
 * next request on.
 */
#include "support/MovieHttpServer.h"

#include <QFile>
#include <QHostAddress>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <memory>

namespace {

// Both the size of each body read and the most that may stay queued before writeMore reads again,
// so a connection's queue stays under about two chunks.
constexpr qint64 kChunk = 64 * 1024;

// A byte span to send, first to last inclusive: partial marks a 206 answer, and satisfiable false
// marks a start at or past the end, answered 416.
struct Range
{
    qint64 first = 0;
    qint64 last = -1; // inclusive
    bool partial = false;
    bool satisfiable = true;
};

// "bytes=a-b", "bytes=a-" or "bytes=-n" of a file of `size` bytes; anything else is the whole
// file, as servers do with a header they do not understand.
Range rangeOf(const QByteArray &header, qint64 size)
{
    Range r;
    r.last = size - 1;
    const QByteArray asked = header.trimmed();
    // A list of ranges is not served piece by piece: it gets the whole file.
    if (!asked.startsWith("bytes=") || asked.contains(','))
        return r;
    const QByteArray value = asked.mid(6);
    const qsizetype dash = value.indexOf('-');
    if (dash < 0)
        return r;
    bool okFirst = false;
    bool okLast = false;
    const QByteArray a = value.left(dash).trimmed();
    const QByteArray b = value.mid(dash + 1).trimmed();
    if (a.isEmpty()) {
        const qint64 n = b.toLongLong(&okLast);
        if (!okLast || n <= 0)
            return r;
        // "bytes=-n" is the last n bytes: of a 1000-byte file, "-300" gives 700-999, and "-5000"
        // gives 0-999 as a partial answer.
        r.first = qMax<qint64>(0, size - n);
    } else {
        r.first = a.toLongLong(&okFirst);
        if (!okFirst)
            return r;
        if (!b.isEmpty()) {
            const qint64 last = b.toLongLong(&okLast);
            // An end before the start, or an unreadable end, falls back to the whole file as a
            // plain 200.
            if (!okLast || last < r.first)
                return Range{0, size - 1, false, true};
            // An end past the file is cut to its last byte: "bytes=0-9999" of 1000 bytes sends
            // 0-999.
            r.last = qMin(last, size - 1);
        }
    }
    r.partial = true;
    // A start at or past the end, such as "bytes=1000-" of 1000 bytes, or any start of an empty
    // file, cannot be served.
    r.satisfiable = r.first < size;
    return r;
}

// One client connection: reads one request, answers it and closes.
class Connection : public QObject
{
public:
    Connection(QTcpSocket *socket, MovieHttpServer *server)
        : QObject(socket)
        , m_socket(socket)
        , m_server(server)
    {
        connect(socket, &QTcpSocket::readyRead, this, [this] { read(); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this] { writeMore(); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    void read();
    void answer(const QByteArray &method, const QByteArray &path, const QByteArray &range);
    void writeMore();
    void finish(const QByteArray &head);

    QTcpSocket *m_socket;
    MovieHttpServer *m_server;
    QByteArray m_buffer;
    // Set once the request head is read, so later bytes on the same connection start no second
    // answer.
    bool m_answered = false;
    // The open file of a body under way and its bytes still to send; writeMore works from both.
    std::unique_ptr<QFile> m_file;
    qint64 m_left = 0;
};

} // namespace

// Lives on the server's thread and owns the listening socket there.
class MovieHttpWorker : public QObject
{
public:
    explicit MovieHttpWorker(MovieHttpServer *server)
        : m_server(server)
    {}

    // Runs on the server's thread, where the listener must live. Port 0 lets the system pick a
    // free port, and 0 comes back when listening fails.
    quint16 start()
    {
        m_listener = new QTcpServer(this);
        connect(m_listener, &QTcpServer::newConnection, this, [this] {
            // Drains every pending socket, since one signal may stand for several connections.
            while (QTcpSocket *socket = m_listener->nextPendingConnection())
                new Connection(socket, m_server);
        });
        return m_listener->listen(QHostAddress::LocalHost, 0) ? m_listener->serverPort() : 0;
    }

    // Called by Connections on the worker thread, so each takes the server's mutex against the
    // test thread's setters.
    static bool silent(MovieHttpServer *server)
    {
        QMutexLocker lock(&server->m_mutex);
        return server->m_silent;
    }

    static bool ignoresRanges(MovieHttpServer *server)
    {
        QMutexLocker lock(&server->m_mutex);
        return server->m_ignoresRanges;
    }

    static QString fileOf(MovieHttpServer *server, const QString &path)
    {
        QMutexLocker lock(&server->m_mutex);
        return server->m_files.value(path);
    }

    static void note(MovieHttpServer *server, const MovieHttpServer::Request &request)
    {
        QMutexLocker lock(&server->m_mutex);
        server->m_requests.append(request);
    }

private:
    MovieHttpServer *m_server;
    QTcpServer *m_listener = nullptr;
};

namespace {

void Connection::read()
{
    // Bytes gather until the blank line that ends the head. Only the request line and a Range
    // header are read, and any body is ignored.
    m_buffer += m_socket->readAll();
    if (m_answered || !m_buffer.contains("\r\n\r\n"))
        return;
    m_answered = true;
    // Splitting on '\n' leaves a '\r' on each line, which the trims below remove.
    const QList<QByteArray> lines = m_buffer.left(m_buffer.indexOf("\r\n\r\n")).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    QByteArray range;
    for (const QByteArray &line : lines.mid(1)) {
        const qsizetype colon = line.indexOf(':');
        // Header names compare without case, and a later Range line replaces an earlier one.
        if (colon > 0 && line.left(colon).trimmed().toLower() == "range")
            range = line.mid(colon + 1).trimmed();
    }
    const QByteArray method = first.value(0);
    const QByteArray path = first.value(1);
    // The request is logged before the silence check, so a silent server still records what it was
    // asked.
    MovieHttpWorker::note(
            m_server,
            {QString::fromLatin1(method), QString::fromLatin1(path), QString::fromLatin1(range)});
    // A silent server keeps the connection open and says nothing.
    if (MovieHttpWorker::silent(m_server))
        return;
    answer(method, path, range);
}

void Connection::answer(const QByteArray &method, const QByteArray &path, const QByteArray &range)
{
    const QString filePath = MovieHttpWorker::fileOf(m_server, QString::fromLatin1(path));
    auto file = std::make_unique<QFile>(filePath);
    // Other methods, unknown paths and files that cannot be opened all get 404.
    if ((method != "GET" && method != "HEAD") || filePath.isEmpty() ||
        !file->open(QIODevice::ReadOnly)) {
        finish("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return;
    }
    const qint64 size = file->size();
    const bool ranges = !MovieHttpWorker::ignoresRanges(m_server);
    // With ranges ignored, the header is dropped before parsing, so rangeOf gives the whole file
    // as a 200.
    const Range r = rangeOf(ranges ? range : QByteArray(), size);
    if (!r.satisfiable) {
        finish("HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */" +
               QByteArray::number(size) + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return;
    }
    // "bytes=100-199" gives a length of 100.
    const qint64 length = r.last - r.first + 1;
    QByteArray head = r.partial ? "HTTP/1.1 206 Partial Content\r\n" : "HTTP/1.1 200 OK\r\n";
    head += "Content-Type: video/mp4\r\n";
    if (ranges)
        head += "Accept-Ranges: bytes\r\n";
    head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    if (r.partial)
        head += "Content-Range: bytes " + QByteArray::number(r.first) + '-' +
                QByteArray::number(r.last) + '/' + QByteArray::number(size) + "\r\n";
    head += "Connection: close\r\n\r\n";
    if (method == "HEAD") {
        finish(head);
        return;
    }
    // The file is kept and the head queued, then writeMore sends the first chunk; the rest follows
    // each bytesWritten.
    file->seek(r.first);
    m_file = std::move(file);
    m_left = length;
    m_socket->write(head);
    writeMore();
}

// The body goes out a chunk at a time, as the client takes it; a client that seeks
// elsewhere simply closes the connection.
void Connection::writeMore()
{
    // Nothing is sent before a body is set up or after it ends. While more than a chunk is still
    // queued, the next bytesWritten is awaited.
    if (!m_file || m_socket->bytesToWrite() > kChunk)
        return;
    if (m_left <= 0) {
        m_file.reset();
        m_socket->disconnectFromHost();
        return;
    }
    const QByteArray chunk = m_file->read(qMin(kChunk, m_left));
    // A file that ends early closes the connection with what was sent.
    if (chunk.isEmpty()) {
        m_left = 0;
        m_socket->disconnectFromHost();
        return;
    }
    m_left -= chunk.size();
    m_socket->write(chunk);
}

void Connection::finish(const QByteArray &head)
{
    m_socket->write(head);
    m_socket->disconnectFromHost();
}

} // namespace

MovieHttpServer::MovieHttpServer(QObject *parent)
    : QObject(parent)
    , m_thread(new QThread)
{
    m_thread->setObjectName(QStringLiteral("MovieHttpServer"));
}

MovieHttpServer::~MovieHttpServer()
{
    // The thread's finish deletes the worker through deleteLater, and the listener with it as its
    // child.
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

bool MovieHttpServer::listen()
{
    // A second call starts nothing and reports the first call's result.
    if (m_worker)
        return m_port != 0;
    m_thread->start();
    auto *worker = new MovieHttpWorker(this);
    worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, worker, &QObject::deleteLater);
    m_worker = worker;
    // Blocks until start() has run on the server's thread, so m_port is set on return.
    QMetaObject::invokeMethod(
            worker, [worker] { return worker->start(); }, Qt::BlockingQueuedConnection, &m_port);
    return m_port != 0;
}

void MovieHttpServer::serveFile(const QString &name, const QString &filePath)
{
    QMutexLocker lock(&m_mutex);
    // Keys carry the leading slash, as the request path arrives.
    m_files.insert(QLatin1Char('/') + name, filePath);
}

QString MovieHttpServer::address(const QString &name) const
{
    // Before a successful listen() the port in the address is 0.
    return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_port).arg(name);
}

void MovieHttpServer::setSilent(bool silent)
{
    QMutexLocker lock(&m_mutex);
    m_silent = silent;
}

void MovieHttpServer::setIgnoresRanges(bool ignores)
{
    QMutexLocker lock(&m_mutex);
    m_ignoresRanges = ignores;
}

QList<MovieHttpServer::Request> MovieHttpServer::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}
