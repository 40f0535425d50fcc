#pragma once

#include <QColor>
#include <QImage>

// Whether a text reads on the ground drawn behind it, measured on what the window shows.
namespace Contrast {

// The contrast ratio of two colours, as accessibility guidelines measure it (1 to 21).
double ratio(const QColor &a, const QColor &b);

// The colour most pixels of the picture have: the ground a text is drawn on.
QColor groundOf(const QImage &picture);

} // namespace Contrast
