#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>

class QTcpServer;

// A small HTTP server on the loopback interface for tests: every request gets the
// configured status line, headers and body. It counts the requests and keeps their paths.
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

private:
    void answer();

    QTcpServer *m_server;
    int m_status = 200;
    QByteArray m_body;
    QByteArray m_extraHeaders;
    QStringList m_paths;
};
