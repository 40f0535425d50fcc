#include "platform/Movie.h"

#include <QAudioOutput>
#include <QEventLoop>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

namespace {

int &timeoutSetting()
{
    static int milliseconds = Movie::DefaultOpenTimeoutMs;
    return milliseconds;
}

QSize resolutionOf(const QMediaMetaData &data)
{
    const QVariant value = data.value(QMediaMetaData::Resolution);
    return value.isValid() ? value.toSize() : QSize();
}

} // namespace

Movie::Movie(const QString &address)
    : m_address(address)
    , m_player(new QMediaPlayer(this))
    , m_audio(new QAudioOutput(this))
{
    // Without an audio output the framework plays no sound at all.
    m_player->setAudioOutput(m_audio);
}

Movie::~Movie()
{
    m_player->stop();
}

int Movie::openTimeout()
{
    return timeoutSetting();
}

void Movie::setOpenTimeout(int milliseconds)
{
    timeoutSetting() = milliseconds;
}

std::shared_ptr<Movie> Movie::OpenURL(const QString &address)
{
    const QUrl url(address);
    if (!url.isValid() || url.isEmpty())
        return nullptr;
    std::shared_ptr<Movie> movie(new Movie(address));
    if (!movie->load())
        return nullptr;
    return movie;
}

// The player reports buffering before the movie's facts are known, and a source may report
// itself loaded before it fails (an RTSP address with no server behind it does); so a
// movie counts as loaded once it has been reported loaded and has a picture or sound.
Movie::Load Movie::loadState() const
{
    if (m_player->error() != QMediaPlayer::NoError ||
        m_player->mediaStatus() == QMediaPlayer::InvalidMedia)
        return Load::Failed;
    if (m_reportedLoaded && (m_player->hasVideo() || m_player->hasAudio()))
        return Load::Loaded;
    return Load::Pending;
}

bool Movie::load()
{
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    const auto decide = [this, &loop] {
        if (m_player->mediaStatus() == QMediaPlayer::LoadedMedia)
            m_reportedLoaded = true;
        if (loadState() != Load::Pending)
            loop.quit();
    };
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, &loop, decide);
    connect(m_player, &QMediaPlayer::errorOccurred, &loop, decide);
    connect(m_player, &QMediaPlayer::hasVideoChanged, &loop, decide);
    connect(m_player, &QMediaPlayer::hasAudioChanged, &loop, decide);

    m_player->setSource(QUrl(m_address));
    m_reportedLoaded = m_player->mediaStatus() == QMediaPlayer::LoadedMedia;
    if (loadState() == Load::Pending) {
        limit.start(openTimeout());
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (loadState() != Load::Loaded) {
        // Stop whatever the source is still waiting for.
        m_player->setSource(QUrl());
        return false;
    }

    if (m_player->hasVideo()) {
        m_baseSize = resolutionOf(m_player->metaData());
        if (!m_baseSize.isValid() && !m_player->videoTracks().isEmpty())
            m_baseSize = resolutionOf(m_player->videoTracks().constFirst());
    }
    if (!m_baseSize.isValid() || m_baseSize.isEmpty())
        m_baseSize = QSize(0, 0);
    return true;
}

bool Movie::hasPicture() const
{
    return !m_baseSize.isEmpty();
}

double Movie::Duration() const
{
    return double(m_player->duration()) / 1000.0;
}
