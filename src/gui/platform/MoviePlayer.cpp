#include "gui/platform/MoviePlayer.h"

#include "gui/platform/Movie.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMediaPlayer>
#include <QTimer>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

#include <cmath>

namespace {

// The latest position a movie is sent to, before its end.
constexpr qint64 kEndMarginMs = 1;
// How long after a change of size the picture is drawn once more: well after the drawing
// asked for at the change (a frame's time at most), yet soon enough not to be seen.
constexpr int kRedrawAgainMs = 100;

} // namespace

MoviePlayer::MoviePlayer(QWidget *parent)
    : QFrame(parent)
    , m_video(new QVideoWidget(this))
    , m_redrawAgain(new QTimer(this))
{
    m_video->setObjectName(QStringLiteral("MoviePlayerVideo"));
    // The picture fills the control, whatever its proportions.
    m_video->setAspectRatioMode(Qt::IgnoreAspectRatio);
    m_video->setFocusPolicy(Qt::NoFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_video);
    // Its changes of size, from the control's own or from the border's.
    m_video->installEventFilter(this);
    m_redrawAgain->setSingleShot(true);
    m_redrawAgain->setInterval(kRedrawAgainMs);
    connect(m_redrawAgain, &QTimer::timeout, this, &MoviePlayer::redrawPicture);
    setBorder(m_border);
}

MoviePlayer::~MoviePlayer()
{
    setMovie(nullptr);
}

void MoviePlayer::setMovie(const std::shared_ptr<Movie> &movie)
{
    if (movie == m_movie)
        return;
    disconnect(m_frames);
    Stop();
    m_movie = movie;
    // The frame of the movie shown before is no frame of this one.
    QVideoSink *picture = m_video->videoSink();
    picture->setVideoFrame(QVideoFrame());
    if (!m_movie)
        return;
    m_frames = connect(
            m_movie->frames(), &QVideoSink::videoFrameChanged, picture, &QVideoSink::setVideoFrame);
    picture->setVideoFrame(m_movie->frames()->videoFrame());
}

void MoviePlayer::Play()
{
    if (m_movie)
        m_movie->mediaPlayer()->play();
}

void MoviePlayer::Stop()
{
    if (isPlaying())
        m_movie->mediaPlayer()->pause();
}

bool MoviePlayer::isPlaying() const
{
    return m_movie && m_movie->mediaPlayer()->playbackState() == QMediaPlayer::PlayingState;
}

double MoviePlayer::Position() const
{
    return m_movie ? double(m_movie->mediaPlayer()->position()) / 1000.0 : 0.0;
}

void MoviePlayer::setPosition(double seconds)
{
    if (!m_movie || !std::isfinite(seconds))
        return;
    QMediaPlayer *player = m_movie->mediaPlayer();
    qint64 ms = std::llround(seconds * 1000.0);
    // A live stream has no length to hold the position to.
    if (player->duration() > 0)
        ms = qMin(ms, player->duration() - kEndMarginMs);
    player->setPosition(qMax<qint64>(0, ms));
}

double MoviePlayer::Duration() const
{
    return m_movie ? m_movie->Duration() : 0.0;
}

bool MoviePlayer::setRate(double rate)
{
    if (!m_movie || !std::isfinite(rate) || rate == 0.0)
        return false;
    if (rate < 0.0 && !reversePlaySupported())
        return false;
    m_movie->mediaPlayer()->setPlaybackRate(rate);
    return true;
}

double MoviePlayer::Rate() const
{
    return m_movie ? m_movie->mediaPlayer()->playbackRate() : 1.0;
}

bool MoviePlayer::reversePlaySupported()
{
    // Qt 6.4 has one backend on Linux, GStreamer, and it takes a negative rate without
    // complaint but goes on playing forwards (from a web server) or stands still (from a
    // file). A rate it cannot honour is better refused.
    return false;
}

void MoviePlayer::setBorder(bool on)
{
    m_border = on;
    setFrameStyle(on ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
    setLineWidth(1);
}

bool MoviePlayer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_video && event->type() == QEvent::Resize) {
        redrawPicture();
        // Software OpenGL may draw the first picture after a change of size into a buffer of
        // the old size; the next one fills the new size.
        m_redrawAgain->start();
    }
    return QFrame::eventFilter(watched, event);
}

void MoviePlayer::redrawPicture()
{
    QVideoSink *picture = m_video->videoSink();
    const QVideoFrame shown = picture->videoFrame();
    if (!shown.isValid())
        return;
    // The picture draws a frame it is handed; the same frame again it takes for no change.
    picture->setVideoFrame(QVideoFrame());
    picture->setVideoFrame(shown);
}

QSize MoviePlayer::currentSize() const
{
    if (!m_movie || !m_movie->hasPicture())
        return QSize(0, 0);
    return contentsRect().size();
}

QImage MoviePlayer::currentFrame() const
{
    if (!m_movie)
        return QImage();
    const QVideoFrame frame = m_movie->frames()->videoFrame();
    return frame.isValid() ? frame.toImage() : QImage();
}

bool MoviePlayer::Copy()
{
    if (!m_movie)
        return false;
    const QImage frame = currentFrame();
    if (frame.isNull())
        return false;
    QGuiApplication::clipboard()->setImage(frame);
    return true;
}
