#pragma once

#include <QDateTime>
#include <QString>

// The current date and time, from one place a test can set.
namespace Clock {

QDateTime now();

// The texts the catalogue stores: the date in SQL form ("2026-12-12"), the platform's
// short date text and its long time text.
QString sqlDate(const QDateTime &moment);
QString shortDate(const QDateTime &moment);
QString longTime(const QDateTime &moment);

// Test seam: a fixed moment, or the real clock again with an invalid one.
void setNow(const QDateTime &moment);

} // namespace Clock
