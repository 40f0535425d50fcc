/*
 * Loads the grid's three shadow pictures, each once and kept for later calls, and gives
 * whole-number division helpers that never divide by zero and clamp their result into int range.
 */
#include "gui/controls/PreviewCanvasGlobals.h"

#include "gui/platform/Pictures.h"

#include <QString>

#include <limits>

namespace PreviewCanvasGlobals {
namespace {

QImage shadow(const char *fileName)
{
    const QString name = QString::fromLatin1(fileName);
    // The file is drawn into its own mask; premultiplied once, so that every cell draws it as a
    // plain blend.
    return Pictures::image(name, name).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Saturates rather than wrapping, so 2^40 gives INT_MAX.
int clampToInt(qint64 value)
{
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(value);
}

} // namespace

QImage getRightShadow()
{
    // Built on the first call only; every call returns the same image, shared rather than
    // deep-copied.
    static const QImage rightShadow = shadow("rightPrevShadow.pct");
    return rightShadow;
}

QImage getLowerShadow()
{
    static const QImage lowerShadow = shadow("lowerPrevShadow.pct");
    return lowerShadow;
}

QImage getCornerShadow()
{
    static const QImage cornerShadow = shadow("cornerPrevShadow.pct");
    return cornerShadow;
}

int quotient(qint64 a, qint64 b)
{
    // Truncates toward zero, so quotient(-7, 2) is -3.
    return b == 0 ? 0 : clampToInt(a / b);
}

int remainder(qint64 a, qint64 b)
{
    // remainder(-7, 2) is -1, and remainder(5, 0) is 5.
    return b == 0 ? clampToInt(a) : clampToInt(a % b);
}

} // namespace PreviewCanvasGlobals
