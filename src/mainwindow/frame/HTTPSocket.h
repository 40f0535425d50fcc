#pragma once

#include <QObject>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

// An HTTP client that fetches one page at a time without blocking: the answer arrives
// later, on the main thread, as PageReceived or Error. A redirect is followed only
// within the same site; an error status or a redirect elsewhere is an Error.
class HTTPSocket : public QObject
{
    Q_OBJECT

public:
    explicit HTTPSocket(QObject *parent = nullptr);

    void Get(const QString &address);

Q_SIGNALS:
    void PageReceived(const QString &address,
                      int status,
                      const QString &headers,
                      const QString &content);
    void Error(int code);

private:
    void finished();

    QNetworkAccessManager *m_manager;
    QNetworkReply *m_reply = nullptr;
};
