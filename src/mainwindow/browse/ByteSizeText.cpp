#include "mainwindow/browse/ByteSizeText.h"

#include "core/NumberText.h"

#include <array>

namespace {

// From 1024 terabytes on a size has no text of its own.
constexpr double kLimit = 1125899906842624.0;

} // namespace

QString byteSizeText(const QString &storedSize)
{
    static const std::array<const char *, 4> units{" KB", " MB", " GB", " TB"};

    const double value = numberValue(storedSize);
    if (value < 1024.0)
        return storedSize + QLatin1String(" bytes");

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

QString byteSizeText(qint64 bytes)
{
    return byteSizeText(QString::number(bytes));
}

bool byteSizeFits(qint64 bytes)
{
    return double(bytes) < kLimit;
}
