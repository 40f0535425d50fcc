#pragma once

#include <QString>
#include <QtGlobal>

// A size in bytes as the lists and panels show it: up to 1023 the stored text itself and
// " bytes", then kilobytes, megabytes, gigabytes and terabytes in steps of 1024 with two
// decimals ("1,024.00 KB"), and "N/A" from 1024 terabytes on. The value is the number at
// the start of the text, so a text that is no number reads as 0 and shows as it is.
QString byteSizeText(const QString &storedSize);

// The same text for a number of bytes (an album's total, a file's length): below 1024 its
// decimal digits. The number is a double, as the text's own value is: a total of sizes
// beyond the 64-bit range still reads as the large number it is, never as a wrapped one.
QString byteSizeText(double bytes);

// Whether a number of bytes has a size text of its own: below 1024 terabytes. From there
// on the text is "N/A".
bool byteSizeFits(double bytes);
