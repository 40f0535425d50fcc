#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>

class QTcpServer;
class QTcpSocket;

// A small HTTP server on the loopback interface for tests: every request gets the
// configured status line, headers and body. It counts the requests and keeps their paths.
// Set endless, it answers 200 with a body that never ends: it keeps sending for as long as
// the client keeps the connection open.
class LocalHttpServer : public QObject
{
    Q_OBJECT

public:
    explicit LocalHttpServer(QObject *parent = nullptr);
    ~LocalHttpServer() override;

    bool listen();
    quint16 port() const;
    QString baseAddress() const; // "http://127.0.0.1:<port>"

    void
    setResponse(int status, const QByteArray &body, const QByteArray &extraHeaders = QByteArray());
    int requestCount() const { return m_paths.size(); }
    QStringList paths() const { return m_paths; }

    void setEndless(bool endless) { m_endless = endless; }
    // Bytes of endless bodies sent so far, and the connections still sending one.
    qint64 endlessBytesSent() const { return m_endlessBytes; }
    int endlessConnections() const { return m_endlessConnections; }

private:
    void answer();
    void streamWithoutEnd(QTcpSocket *socket);

    QTcpServer *m_server;
    int m_status = 200;
    QByteArray m_body;
    QByteArray m_extraHeaders;
    QStringList m_paths;
    bool m_endless = false;
    qint64 m_endlessBytes = 0;
    int m_endlessConnections = 0;
};
