#include "core/platform/Clock.h"

#include <QLocale>
#include <QRegularExpression>

namespace Clock {
namespace {

QDateTime &fixedMoment()
{
    static QDateTime moment;
    return moment;
}

} // namespace

QDateTime now()
{
    const QDateTime &fixed = fixedMoment();
    return fixed.isValid() ? fixed : QDateTime::currentDateTime();
}

QString sqlDate(const QDateTime &moment)
{
    return moment.date().toString(Qt::ISODate);
}

QString shortDate(const QDateTime &moment)
{
    return QLocale::system().toString(moment.date(), QLocale::ShortFormat);
}

QString longTime(const QDateTime &moment)
{
    return longTime(moment, QLocale::system());
}

QString longTime(const QDateTime &moment, const QLocale &locale)
{
    return locale.toString(moment.time(), longTimeFormat(locale));
}

QString longTimeFormat(const QLocale &locale)
{
    // The zone field is a run of "t" outside quoted text. It is marked, then taken out with
    // the blanks and commas before or after it and the brackets around it: "HH:mm:ss t",
    // "h:mm:ss AP, t", "H:mm:ss (t)", "Bh:mm:ss [t]", "t HH:mm:ss".
    const QString format = locale.timeFormat(QLocale::LongFormat);
    const QChar zone(0xFFFF);
    QString marked;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t')) {
            if (!marked.endsWith(zone))
                marked += zone;
            continue;
        }
        marked += c;
    }
    static const QRegularExpression zoneField(
            QStringLiteral("[\\s,]*[(\\[]?\\x{FFFF}[)\\]]?[\\s,]*"));
    return marked.replace(zoneField, QStringLiteral(" ")).trimmed();
}

void setNow(const QDateTime &moment)
{
    fixedMoment() = moment;
}

} // namespace Clock
