#pragma once

#include <QString>

// The number value of a text: the number at its start (blanks before it are skipped,
// a sign and a decimal part are taken), 0 when the text does not start with a number.
double numberValue(const QString &text);

// A number as the "#" patterns of the forms write it: grouped by thousands with commas and
// exactly `decimals` decimals, taken to the nearest before grouping. With two decimals the
// number 1023.999 is written "1,024.00"; with none, 734003200 is written "734,003,200".
QString groupedNumber(double value, int decimals);

// A flag text is on when its number value equals 1 ("1", "1.0", " 1 ").
bool flagIsOn(const QString &text);

// A double to a whole number, the one conversion used for window positions and sizes:
// the fraction is dropped (toward zero).
int toInt(double value);
