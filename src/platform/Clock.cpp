/*
 * Hands out the current moment, taken from a static override when it holds a valid value and from
 * the system clock otherwise, and formats moments as text.
 */
#include "platform/Clock.h"

#include <QLocale>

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
    // A default QDateTime is invalid, so no override is set until setNow gives a valid one.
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
    return QLocale::system().toString(moment.time(), QLocale::LongFormat);
}

void setNow(const QDateTime &moment)
{
    fixedMoment() = moment;
}

} // namespace Clock
