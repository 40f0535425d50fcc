#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

// An HTTP client that fetches one page at a time without blocking: the answer arrives
// later, on the main thread, as PageReceived or Error. A redirect is followed only
// within the same site; an error status or a redirect elsewhere is an Error. A page is
// at most LongestPage bytes: a longer answer is not read any further, and the request
// ends in an Error.
class HTTPSocket : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 LongestPage = 64 * 1024;

    explicit HTTPSocket(QObject *parent = nullptr);

    void Get(const QString &address);

Q_SIGNALS:
    void PageReceived(const QString &address,
                      int status,
                      const QString &headers,
                      const QString &content);
    void Error(int code);

private:
    void readSome();
    void finished();
    void dropReply();

    QNetworkAccessManager *m_manager;
    QNetworkReply *m_reply = nullptr;
    QByteArray m_page;
};
