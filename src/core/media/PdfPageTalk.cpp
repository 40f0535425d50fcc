/*
 * Writes and reads the two text lines that pass between the reader and the PDF page helper: the
 * page size in points, and the picture request in pixels and bytes. Each reader trims the line and
 * splits it on single blanks, so doubled blanks make an extra empty part. Any wrong part count,
 * parse failure or value out of range gives nullopt.
 */
#include "core/media/PdfPageTalk.h"

#include <QList>

#include <climits>
#include <cmath>

namespace PdfPageTalk {

qint64 pictureBytes(const QSize &size)
{
    return qint64(size.width()) * size.height() * 4;
}

QByteArray sizeLine(const QSizeF &points)
{
    // 17 significant digits, so the double read back by readSizeLine() equals the one written.
    return QByteArray::number(points.width(), 'g', 17) + ' ' +
           QByteArray::number(points.height(), 'g', 17) + '\n';
}

std::optional<QSizeF> readSizeLine(const QByteArray &line)
{
    const QList<QByteArray> parts = line.trimmed().split(' ');
    if (parts.size() != 2)
        return std::nullopt;
    bool wide = false;
    bool high = false;
    const double width = parts.at(0).toDouble(&wide);
    const double height = parts.at(1).toDouble(&high);
    if (!wide || !high || !std::isfinite(width) || !std::isfinite(height) || width <= 0 ||
        height <= 0)
        return std::nullopt;
    return QSizeF(width, height);
}

QByteArray requestLine(const Request &request)
{
    return QByteArray::number(request.size.width()) + ' ' +
           QByteArray::number(request.size.height()) + ' ' + QByteArray::number(request.bytes) +
           '\n';
}

std::optional<Request> readRequestLine(const QByteArray &line)
{
    const QList<QByteArray> parts = line.trimmed().split(' ');
    if (parts.size() != 3)
        return std::nullopt;
    bool wide = false;
    bool high = false;
    bool sized = false;
    Request request;
    request.size = QSize(parts.at(0).toInt(&wide), parts.at(1).toInt(&high));
    request.bytes = parts.at(2).toLongLong(&sized);
    // The pixel count is held to INT_MAX / 4, so that the picture's 4 bytes a pixel fit in an int.
    // Example: 1000 x 1000 needs 4000000 bytes, so a request allowing 3999999 is refused.
    if (!wide || !high || !sized || request.size.width() < 1 || request.size.height() < 1 ||
        request.bytes < 0 || qint64(request.size.width()) * request.size.height() > INT_MAX / 4 ||
        pictureBytes(request.size) > request.bytes)
        return std::nullopt;
    return request;
}

} // namespace PdfPageTalk
