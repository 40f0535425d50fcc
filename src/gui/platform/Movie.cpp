#include "gui/platform/Movie.h"

#include <QAudioOutput>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QLibrary>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

namespace {

int &timeoutSetting()
{
    static int milliseconds = Movie::DefaultOpenTimeoutMs;
    return milliseconds;
}

// GStreamer's web source runs on libsoup 3, or on libsoup 2 when that one is loaded first.
// With libsoup 3 (3.2 on Debian 12) tearing down a player that read from a web server
// crashes now and then in libsoup's own thread; with libsoup 2 it does not.
void preferLibsoup2()
{
    static const bool loaded = QLibrary(QStringLiteral("soup-2.4"), 1).load();
    Q_UNUSED(loaded)
}

QSize resolutionOf(const QMediaMetaData &data)
{
    const QVariant value = data.value(QMediaMetaData::Resolution);
    return value.isValid() ? value.toSize() : QSize();
}

} // namespace

Movie::Movie(const QString &address)
    : m_address(address)
    , m_player((preferLibsoup2(), new QMediaPlayer(this)))
    , m_frames(new QVideoSink(this))
{
    // Without an audio output the framework plays no sound at all.
    m_player->setAudioOutput(new QAudioOutput(m_player));
    // The output is there before the source: the frame the opening stops at reaches it. Set
    // later, under a movie already paused, it may never get that frame. This sink never
    // gets a graphics context either, so the output is never rebuilt under the movie.
    m_player->setVideoOutput(m_frames);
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
    const QDeadlineTimer deadline(openTimeout(), Qt::PreciseTimer);
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    // A coarse timer may end the wait a little before its time.
    limit.setTimerType(Qt::PreciseTimer);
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
        limit.start(int(deadline.remainingTime()));
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (loadState() != Load::Loaded || (m_player->hasVideo() && !showFirstFrame(deadline))) {
        // Stop whatever the source is still waiting for.
        m_player->setSource(QUrl());
        return false;
    }

    if (m_player->hasVideo()) {
        m_baseSize = resolutionOf(m_player->metaData());
        if (!m_baseSize.isValid() && !m_player->videoTracks().isEmpty())
            m_baseSize = resolutionOf(m_player->videoTracks().constFirst());
        // A stream that names no resolution (an MPEG transport stream) has its frames' size.
        if (!m_baseSize.isValid())
            m_baseSize = m_frames->videoFrame().size();
    }
    if (!m_baseSize.isValid() || m_baseSize.isEmpty())
        m_baseSize = QSize(0, 0);
    return true;
}

// Qt 6.4's GStreamer backend fetches the frame of a stopped movie, on pause(), by seeking to
// where the movie stands; a web server that ignores byte ranges refuses every seek ("Server
// does not support seeking."), and the stream is dead ("Internal data stream error.").
// QMediaPlayer::isSeekable() cannot tell such a server beforehand: the web source takes a
// server for one that seeks until a seek has failed. Playing needs no seek, from any server.
// So the movie plays, muted, until its first frame has come, and is paused then. The pause
// waits until the event that handed the frame over has ended: paused while Qt's renderer
// still waits on the GUI thread to take a frame, the backend fails the stream as well.
bool Movie::showFirstFrame(const QDeadlineTimer &deadline)
{
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    limit.setTimerType(Qt::PreciseTimer);
    const auto decide = [this, &loop] {
        // The end of the movie without a frame taken is no picture either.
        if (m_frames->videoFrame().isValid() || loadState() == Load::Failed ||
            m_player->mediaStatus() == QMediaPlayer::EndOfMedia)
            loop.quit();
    };
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(m_frames, &QVideoSink::videoFrameChanged, &loop, decide);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, &loop, decide);
    connect(m_player, &QMediaPlayer::errorOccurred, &loop, decide);

    QAudioOutput *sound = m_player->audioOutput();
    sound->setMuted(true);
    m_player->play();
    limit.start(int(deadline.remainingTime()));
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (m_player->playbackState() == QMediaPlayer::PlayingState)
        m_player->pause();
    sound->setMuted(false);
    return m_frames->videoFrame().isValid() && loadState() != Load::Failed;
}

bool Movie::hasPicture() const
{
    return !m_baseSize.isEmpty();
}

double Movie::Duration() const
{
    return double(m_player->duration()) / 1000.0;
}
