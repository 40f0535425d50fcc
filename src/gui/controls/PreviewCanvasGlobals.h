#pragma once

#include <QImage>

// What the thumbnail grid shares beyond one control: its three shadow pictures and the
// whole-number rules of its layout.
namespace PreviewCanvasGlobals {

// The strips along a thumbnail's right and lower edges and the piece at its lower right corner,
// from "rightPrevShadow.pct", "lowerPrevShadow.pct" and "cornerPrevShadow.pct". Each picture is
// its own mask (darker covers more, white nothing), is made on the first call and is the same
// picture on every later one. A file that cannot be loaded gives a null image. GUI thread only.
QImage getRightShadow();
QImage getLowerShadow();
QImage getCornerShadow();

// Whole-number division truncated toward zero, 0 for a zero divisor.
int quotient(qint64 a, qint64 b);
// The remainder with the sign of the dividend; the dividend itself for a zero divisor.
int remainder(qint64 a, qint64 b);

} // namespace PreviewCanvasGlobals
