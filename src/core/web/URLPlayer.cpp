/*
 * Turns a movie's base size into the player window's sizes. Every size mode adds the bar and the
 * margin, 66 pixels, to the movie's height. heldWithin then shrinks such a window to fit the room,
 * and all fractions pass through wholePixels.
 */
#include "core/web/URLPlayer.h"

#include <algorithm>

namespace URLPlayer {
namespace {

// Truncates toward zero, so 999.9 gives 999 and -2.5 gives -2.
int wholePixels(double value)
{
    return static_cast<int>(value);
}

} // namespace

bool hasMovieProtocol(const QString &text)
{
    // left(7) of a shorter text is the whole text, which never equals a seven-character prefix.
    const QString prefix = text.left(7);
    return prefix.compare(QLatin1String("http://"), Qt::CaseInsensitive) == 0 ||
           prefix.compare(QLatin1String("rtsp://"), Qt::CaseInsensitive) == 0;
}

std::optional<int> proportionalWidth(const QSize &base, int windowHeight)
{
    // For example, a 640 x 480 base in a window 546 high leaves a movie height of 480, so the
    // width is 640 / 480 x 480 = 640.
    const int movieHeight = windowHeight - BarHeight - ProportionMargin;
    if (base.width() <= 0 || base.height() <= 0 || movieHeight <= 0)
        return std::nullopt;
    return wholePixels(double(base.width()) / double(base.height()) * double(movieHeight));
}

std::optional<QSize> halfSize(const QSize &base)
{
    const double width = double(base.width()) / 2.0;
    if (width < MinimumHalfWidth)
        return std::nullopt;
    return QSize(wholePixels(width),
                 wholePixels(double(base.height()) / 2.0 + BarHeight + ProportionMargin));
}

QSize actualSize(const QSize &base)
{
    return QSize(base.width(), base.height() + BarHeight + ProportionMargin);
}

QSize doubleSize(const QSize &base)
{
    return QSize(2 * base.width(), 2 * base.height() + BarHeight + ProportionMargin);
}

// For example, window 1280 x 786 (movie 720 high) in room 1000 x 700: the width gives scale
// 0.78125, and the scaled height 562.5 fits under 634, so the height is 562 and the window is 999
// x 628.
QSize heldWithin(const QSize &windowSize, const QSize &room)
{
    const int around = BarHeight + ProportionMargin;
    const double movieWidth = windowSize.width();
    const double movieHeight = windowSize.height() - around;
    double scale = 1.0;
    if (movieWidth > room.width())
        scale = double(room.width()) / movieWidth;
    if (movieHeight > 0 && movieHeight * scale > room.height() - around)
        scale = double(room.height() - around) / movieHeight;
    if (scale >= 1.0)
        return windowSize;
    scale = std::max(scale, 0.0);
    // A window no taller than the bar and margin has no movie height to scale, so only its width
    // shrinks.
    if (movieHeight <= 0)
        return QSize(wholePixels(movieWidth * scale), windowSize.height());
    // The width follows from the height as the proportional rule has it, which then finds
    // nothing to correct.
    const int height = wholePixels(movieHeight * scale);
    return QSize(wholePixels(movieWidth / movieHeight * double(height)), height + around);
}

int centredLeft(int barWidth, int groupWidth)
{
    return wholePixels(double(barWidth - groupWidth) / 2.0);
}

QString resolutionText(const QSize &size, int windowWidth, int threshold)
{
    if (windowWidth <= threshold)
        return QStringLiteral("N/A");
    return QStringLiteral("%1 x %2 px").arg(size.width()).arg(size.height());
}

} // namespace URLPlayer
