#include "mainwindow/browse/ByteSizeText.h"

#include "core/NumberText.h"

#include <array>

namespace {

// "###,###,###,###,###.00": grouped by thousands, exactly two decimals, the value taken
// to the nearest hundredth before grouping (so 1023.999 becomes "1,024.00").
QString formatted(double value)
{
    const QString fixed = QString::number(value, 'f', 2);
    const qsizetype point = fixed.indexOf(QLatin1Char('.'));
    QString whole = fixed.left(point);
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
        whole.insert(at, QLatin1Char(','));
    return whole + fixed.mid(point);
}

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
            return formatted(scaled) + QLatin1String(unit);
    }
    return QStringLiteral("N/A");
}
