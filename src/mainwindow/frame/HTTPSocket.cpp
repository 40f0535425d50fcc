/*
 * Fetches a page through one QNetworkAccessManager and keeps at most one reply at a time: Get
 * replaces any reply still in progress. finished turns the outcome into PageReceived, with the
 * URL, status, headers and UTF-8 body, or into Error, with the network error code or else the HTTP
 * status.
 */
#include "mainwindow/frame/HTTPSocket.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

HTTPSocket::HTTPSocket(QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
{
    m_manager->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

void HTTPSocket::Get(const QString &address)
{
    if (m_reply) {
        // A new request replaces one still on its way; the old answer is dropped.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    QNetworkRequest request{QUrl(address)};
    // If no data moves for 30 seconds, the transfer is aborted and ends as an error.
    request.setTransferTimeout(30000);
    m_reply = m_manager->get(request);
    connect(m_reply, &QNetworkReply::finished, this, &HTTPSocket::finished);
}

void HTTPSocket::finished()
{
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    reply->deleteLater();

    // Without an HTTP status the attribute reads 0, which also counts as failure. A 404 sets a
    // network error too, so Error carries Qt's error code, not 404.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) {
        Q_EMIT Error(reply->error() != QNetworkReply::NoError ? int(reply->error()) : status);
        return;
    }
    QString headers;
    const auto pairs = reply->rawHeaderPairs();
    for (const auto &pair : pairs)
        headers += QString::fromLatin1(pair.first) + QStringLiteral(": ") +
                   QString::fromLatin1(pair.second) + QLatin1Char('\n');
    Q_EMIT PageReceived(
            reply->url().toString(), status, headers, QString::fromUtf8(reply->readAll()));
}
