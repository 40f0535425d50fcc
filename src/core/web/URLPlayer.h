#pragma once

#include <QSize>
#include <QString>

#include <optional>

// The URL player's rules that need no window: which addresses it takes, and the sizes and
// texts of its player window. Fractions of a pixel are dropped.
namespace URLPlayer {

// The bar below the movie, and the further margin the size modes and the proportional
// rule leave between the movie's height and the movie area's.
constexpr int BarHeight = 50;
constexpr int ProportionMargin = 16;
// The half size is refused below this width.
constexpr int MinimumHalfWidth = 320;

// Whether the text starts with "http://" or "rtsp://". Letter case does not count (as in
// the address itself); blanks do, the text is not trimmed.
bool hasMovieProtocol(const QString &text);

// The window width that gives its movie area, less the margin, the proportions of a movie
// of base size `base`: W / H x (window height - 66). Nothing when there is nothing to
// keep: a movie without picture, or a window too low for any movie area.
std::optional<int> proportionalWidth(const QSize &base, int windowHeight);

// The window sizes of the size modes for a movie of base size W x H: half W / 2 x
// (H / 2 + 66), nothing when W / 2 is under 320; actual W x (H + 66); double
// 2 W x (2 H + 66).
std::optional<QSize> halfSize(const QSize &base);
QSize actualSize(const QSize &base);
QSize doubleSize(const QSize &base);

// A window size of the size modes held within `room`, the largest window the form and the
// screen allow: a movie too large for it is scaled down, keeping its proportions, until the
// window fits; the bar and the margin keep their height.
QSize heldWithin(const QSize &windowSize, const QSize &room);

// The left edge of a group of this width centred in a bar of that width.
int centredLeft(int barWidth, int groupWidth);

// "W x H px" for a window wider than `threshold`, else "N/A".
QString resolutionText(const QSize &size, int windowWidth, int threshold);

} // namespace URLPlayer
