#pragma once

#include <QObject>
#include <QSize>
#include <QString>

#include <memory>

class QDeadlineTimer;
class QMediaPlayer;
class QVideoSink;

// A movie opened from a network address: the movie framework's movie object, on Qt
// Multimedia. It holds the media player that decodes it, with the audio output its sound
// goes to and the video sink its frames go to from the start. A movie with a picture opens
// paused at its first frame, which its sink keeps for whenever a movie player control
// (platform/MoviePlayer) comes to show it; a movie of sound alone opens stopped at its
// start. Shared by reference: the dialog that opened it and the control that shows it hold
// the same movie, and it ends with its last holder.
class Movie : public QObject
{
    Q_OBJECT

public:
    ~Movie() override;

    // Opens the movie at the address, unchanged, and waits until it has loaded, with its
    // first frame when it has a picture, or failed; at most openTimeout() milliseconds. The
    // wait runs the event loop for the network but takes no user input, so a window cannot
    // be used again while it lasts, and a server that never answers costs the time limit and
    // no more. Nothing when no movie opened: a bad address, an error of the source, a stream
    // with neither picture nor sound, a picture of which no frame can be shown, or the time
    // running out.
    static std::shared_ptr<Movie> OpenURL(const QString &address);

    // The limit of OpenURL's wait; tests shorten it.
    static int openTimeout();
    static void setOpenTimeout(int milliseconds);
    static constexpr int DefaultOpenTimeoutMs = 15000;

    // The movie's natural size; 0 x 0 for a movie without picture.
    int BaseMovieWidth() const { return m_baseSize.width(); }
    int BaseMovieHeight() const { return m_baseSize.height(); }
    QSize baseSize() const { return m_baseSize; }
    bool hasPicture() const;

    // The length in seconds (0 for a live stream of unknown length).
    double Duration() const;

    QString address() const { return m_address; }
    QMediaPlayer *mediaPlayer() const { return m_player; }
    // Its frames: the latest one and each new one as it comes.
    QVideoSink *frames() const { return m_frames; }

private:
    explicit Movie(const QString &address);
    enum class Load { Pending, Loaded, Failed };
    Load loadState() const;
    bool load();
    bool showFirstFrame(const QDeadlineTimer &deadline);

    QString m_address;
    QMediaPlayer *m_player;
    QVideoSink *m_frames;
    QSize m_baseSize;
    bool m_reportedLoaded = false;
};
