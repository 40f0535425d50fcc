#include "core/web/HTTPSocket.h"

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
    // A new request replaces one still on its way; the old answer is dropped.
    dropReply();
    QNetworkRequest request{QUrl(address)};
    request.setTransferTimeout(30000);
    m_reply = m_manager->get(request);
    // The reply holds no more than one page beyond what has been read from it.
    m_reply->setReadBufferSize(LongestPage + 1);
    connect(m_reply, &QNetworkReply::readyRead, this, &HTTPSocket::readSome);
    connect(m_reply, &QNetworkReply::finished, this, &HTTPSocket::finished);
}

void HTTPSocket::dropReply()
{
    m_page.clear();
    if (!m_reply)
        return;
    m_reply->disconnect(this);
    m_reply->abort();
    m_reply->deleteLater();
    m_reply = nullptr;
}

// An answer that goes on past the longest page (a server that never stops sending) is
// abandoned before it can fill the memory.
void HTTPSocket::readSome()
{
    m_page += m_reply->read(LongestPage + 1 - m_page.size());
    if (m_page.size() <= LongestPage)
        return;
    dropReply();
    Q_EMIT Error(int(QNetworkReply::UnknownContentError));
}

void HTTPSocket::finished()
{
    readSome();
    if (!m_reply)
        return;
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    reply->deleteLater();
    const QByteArray page = m_page;
    m_page.clear();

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
    Q_EMIT PageReceived(reply->url().toString(), status, headers, QString::fromUtf8(page));
}
