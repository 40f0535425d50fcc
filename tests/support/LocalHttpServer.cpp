#include "support/LocalHttpServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

LocalHttpServer::LocalHttpServer(QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &LocalHttpServer::answer);
}

LocalHttpServer::~LocalHttpServer() = default;

bool LocalHttpServer::listen()
{
    // Port 0 lets the system choose a free port. port() reports it afterwards, and reports 0 until
    // listen succeeds.
    return m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 LocalHttpServer::port() const
{
    return m_server->serverPort();
}

QString LocalHttpServer::baseAddress() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void LocalHttpServer::setResponse(int status,
                                  const QByteArray &body,
                                  const QByteArray &extraHeaders)
{
    m_status = status;
    m_body = body;
    m_extraHeaders = extraHeaders;
}

void LocalHttpServer::answer()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            const QByteArray request = socket->readAll();
            // Answers only once the blank line that ends the headers is within what one read
            // returned.
            if (!request.contains("\r\n\r\n"))
                return;
            // The path is the second word of the request line: "GET /a HTTP/1.1" gives "/a". A
            // line without one records an empty path, which still counts as a request.
            const QList<QByteArray> first = request.left(request.indexOf("\r\n")).split(' ');
            m_paths.append(first.size() > 1 ? QString::fromLatin1(first.at(1)) : QString());
            if (m_endless) {
                streamWithoutEnd(socket);
                return;
            }
            // The reason phrase is always "Status", whatever the code. m_extraHeaders goes in just
            // before the blank line, so each of its headers must end in its own CRLF.
            QByteArray response = "HTTP/1.1 " + QByteArray::number(m_status) + " Status\r\n";
            response += "Content-Type: text/plain\r\nContent-Length: " +
                        QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n" +
                        m_extraHeaders + "\r\n" + m_body;
            socket->write(response);
            socket->disconnectFromHost();
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void LocalHttpServer::streamWithoutEnd(QTcpSocket *socket)
{
    // A body with neither a length nor an end: the server sends until the client hangs up.
    const QByteArray chunk = QByteArray("1.2.4\n").repeated(10923); // about 64 KB
    // Refilled on each bytesWritten, with at most four chunks queued, so memory stays bounded
    // while the client reads slowly. It stops once the socket disconnects or a write fails.
    auto sendMore = [this, socket, chunk] {
        while (socket->state() == QAbstractSocket::ConnectedState &&
               socket->bytesToWrite() < 4 * chunk.size()) {
            const qint64 written = socket->write(chunk);
            if (written <= 0)
                return;
            m_endlessBytes += written;
        }
    };
    ++m_endlessConnections;
    connect(socket, &QTcpSocket::disconnected, this, [this] { --m_endlessConnections; });
    connect(socket, &QTcpSocket::bytesWritten, socket, sendMore);
    // With no Content-Length and "Connection: close", the body can end only when the connection
    // does.
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n");
    sendMore();
}
