#include "core/web/URLPlayer.h"

namespace URLPlayer {
namespace {

int wholePixels(double value)
{
    return static_cast<int>(value);
}

} // namespace

bool hasMovieProtocol(const QString &text)
{
    const QString prefix = text.left(7);
    return prefix.compare(QLatin1String("http://"), Qt::CaseInsensitive) == 0 ||
           prefix.compare(QLatin1String("rtsp://"), Qt::CaseInsensitive) == 0;
}

std::optional<int> proportionalWidth(const QSize &base, int windowHeight)
{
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
