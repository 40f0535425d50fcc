#pragma once

#include <QString>
#include <QtGlobal>

// A size in bytes as the lists and panels show it: up to 1023 the stored text itself and
// " bytes", then kilobytes, megabytes, gigabytes and terabytes in steps of 1024 with two
// decimals ("1,024.00 KB"), and "N/A" from 1024 terabytes on. The value is the number at
// the start of the text, so a text that is no number reads as 0 and shows as it is.
QString byteSizeText(const QString &storedSize);

// The same text for a number of bytes (an album's total, a file's length): below 1024 its
// decimal digits.
QString byteSizeText(qint64 bytes);

// Whether a number of bytes has a size text of its own: below 1024 terabytes. From there
// on the text is "N/A".
bool byteSizeFits(qint64 bytes);
