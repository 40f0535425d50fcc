#pragma once

#include <QFrame>
#include <QImage>
#include <QMetaObject>
#include <QSize>

#include <memory>

class Movie;
class QTimer;
class QVideoSink;
class QVideoWidget;

// The movie player control: shows a Movie's picture scaled to the control, and plays,
// stops, positions and copies it. Times are seconds. It is the stand-in, on Qt Multimedia,
// for the framework's movie player, so its operations keep that player's names.
//
// Where Qt Multimedia differs from that player:
// - Stop keeps the position: the media player's own stop would rewind to the start. A movie
//   that is not playing is left as it is: the backend's pause of a stopped movie seeks.
// - Positions are held within the movie, 0 to just short of its end; the backend seeks
//   to the very end, or past it, into a broken state.
// - Reverse play (a negative rate) is refused, rate unchanged, where the backend cannot
//   play backwards (see reversePlaySupported()).
// - A movie is shown as it stands when it is set: an opened movie stands paused at its first
//   frame (platform/Movie), as the framework's player shows an opened movie. Setting it
//   neither plays, pauses nor positions it, so nothing asks a web server for a byte range.
// - The movie's frames go to the movie's own video sink (platform/Movie) from its opening on,
//   and the control hands each on to the picture, the latest one at once. Given straight to
//   the picture's sink, a frame could be lost: on a screen drawn with OpenGL that sink gets
//   its graphics context only once the picture's window is first drawn, and Qt Multimedia
//   then rebuilds the movie's video output, dropping the frame a paused movie had already
//   delivered; and an output set under a movie already paused may never get that frame.
//   Either way the picture stayed black until Play.
// - The picture is drawn anew at every change of its size. On a screen drawn with OpenGL
//   it is a window of its own, which Qt Multimedia draws only when a frame comes or when
//   the window is exposed. An X11 window that shrinks is not exposed, and Qt makes up for
//   that only from a window's second change of size on: at its first shrink a picture
//   without new frames (a movie opened, or stopped) kept its old drawing, the top-left of
//   the frame at the old scale, until it played again.
// - The border is a plain frame line; no controller bar is drawn, whatever its kind.
// - There is one kind of player, so no player type is kept.
class MoviePlayer : public QFrame
{
    Q_OBJECT

public:
    explicit MoviePlayer(QWidget *parent = nullptr);
    ~MoviePlayer() override;

    // The movie shown; setting another one stops the one shown before and lets it go.
    std::shared_ptr<Movie> movie() const { return m_movie; }
    void setMovie(const std::shared_ptr<Movie> &movie);

    void Play();
    void Stop();
    bool isPlaying() const;

    double Position() const;
    void setPosition(double seconds);
    double Duration() const;

    // The play rate: 1 normal, 0.5 half, 2 double, -1 backwards. Setting it neither starts
    // nor stops playback. False, and the rate unchanged, when the backend cannot play at it.
    bool setRate(double rate);
    double Rate() const;
    static bool reversePlaySupported();

    bool EditingEnabled() const { return m_editingEnabled; }
    void setEditingEnabled(bool on) { m_editingEnabled = on; }
    bool Border() const { return m_border; }
    void setBorder(bool on);
    int Controller() const { return m_controller; }
    void setController(int kind) { m_controller = kind; }

    // The movie's current size: the size at which its picture is shown, which is the
    // picture area of the control; 0 x 0 without a movie or for a movie without picture.
    int MovieWidth() const { return currentSize().width(); }
    int MovieHeight() const { return currentSize().height(); }
    QSize currentSize() const;

    // The frame shown now; a null image when none has been shown.
    QImage currentFrame() const;
    // Puts the frame shown now on the clipboard. False, and the clipboard unchanged,
    // when there is no frame to copy.
    bool Copy();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Hands the frame shown to the picture again, for it to be drawn at the picture's size.
    void redrawPicture();

    QVideoWidget *m_video;
    QTimer *m_redrawAgain;
    std::shared_ptr<Movie> m_movie;
    QMetaObject::Connection m_frames;
    bool m_editingEnabled = false;
    bool m_border = false;
    int m_controller = 0;
};
