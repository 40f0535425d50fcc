/*
 * Splits a text at each line end, trying \r\n first so that it ends one line, not two.
 */
#include "core/text/TextLines.h"

#include <QRegularExpression>

QStringList textLines(const QString &text)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineEnd);
    // An empty text splits into one empty piece, so it yields no lines.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}
