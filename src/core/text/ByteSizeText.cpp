#include "core/text/ByteSizeText.h"

#include "core/text/NumberText.h"

#include <QLocale>

#include <array>

namespace {

// From 1024 terabytes on a size has no text of its own.
constexpr double kLimit = 1125899906842624.0;

// The steps on the value; below one kilobyte the value's own text is shown.
QString sizeText(double value, const QString &bytesText)
{
    static const std::array<const char *, 4> units{" KB", " MB", " GB", " TB"};

    if (value < 1024.0)
        return bytesText + QLatin1String(" bytes");

    // The unit is chosen on the value itself; the shown number is divided by 1024 once
    // per step, one division after the other.
    double bound = 1024.0;
    double scaled = value;
    for (const char *unit : units) {
        bound *= 1024.0;
        scaled /= 1024.0;
        if (value < bound)
            return groupedNumber(scaled, 2) + QLatin1String(unit);
    }
    return QStringLiteral("N/A");
}

} // namespace

QString byteSizeText(const QString &storedSize)
{
    return sizeText(numberValue(storedSize), storedSize);
}

QString byteSizeText(double bytes)
{
    // The shortest form: a whole number below 1024 is its digits, a fraction keeps it.
    return sizeText(bytes, QString::number(bytes, 'g', QLocale::FloatingPointShortest));
}

bool byteSizeFits(double bytes)
{
    return bytes < kLimit;
}
