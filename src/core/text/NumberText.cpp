#include "core/text/NumberText.h"

#include <QRegularExpression>

double numberValue(const QString &text)
{
    // Stored sizes and counts are plain digits: they are read without the pattern. Up to 15
    // digits every partial sum is a whole number below 2^53, so the value is exact, as the
    // pattern's conversion gives it.
    if (!text.isEmpty() && text.size() <= 15) {
        double value = 0.0;
        bool digits = true;
        for (const QChar c : text) {
            if (c < u'0' || c > u'9') {
                digits = false;
                break;
            }
            value = value * 10.0 + (c.unicode() - u'0');
        }
        if (digits)
            return value;
    }
    static const QRegularExpression leadingNumber(
            QStringLiteral("^\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)"));
    const QRegularExpressionMatch match = leadingNumber.match(text);
    if (!match.hasMatch())
        return 0.0;
    bool ok = false;
    const double value = match.captured(1).toDouble(&ok);
    return ok ? value : 0.0;
}

QString groupedNumber(double value, int decimals)
{
    const QString fixed = QString::number(value, 'f', decimals);
    const qsizetype sign = fixed.startsWith(QLatin1Char('-')) ? 1 : 0;
    qsizetype point = fixed.indexOf(QLatin1Char('.'));
    if (point < 0)
        point = fixed.size();
    QString whole = fixed.mid(sign, point - sign);
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
        whole.insert(at, QLatin1Char(','));
    return fixed.left(sign) + whole + fixed.mid(point);
}

bool flagIsOn(const QString &text)
{
    return numberValue(text) == 1.0;
}

int toInt(double value)
{
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(value);
}
