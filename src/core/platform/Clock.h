#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// The current date and time, from one place a test can set.
namespace Clock {

QDateTime now();

// The texts the catalogue stores: the date in SQL form ("2026-12-12"), the platform's
// short date text and its long time text: hours, minutes and seconds in the system's
// format, without a time zone ("15:58:51", "3:58:51 PM").
QString sqlDate(const QDateTime &moment);
QString shortDate(const QDateTime &moment);
QString longTime(const QDateTime &moment);

// The long time text in the given locale's format, and that format: the locale's long time
// format less its time-zone field and the separators or brackets that go with it.
QString longTime(const QDateTime &moment, const QLocale &locale);
QString longTimeFormat(const QLocale &locale);

// Test seam: a fixed moment, or the real clock again with an invalid one.
void setNow(const QDateTime &moment);

} // namespace Clock
