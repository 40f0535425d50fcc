#pragma once

#include <QByteArray>
#include <QSize>
#include <QSizeF>

#include <optional>

// What the picture reader and its PDF page helper ("pdfpage" in the resource folder) say to each
// other. Poppler can be neither stopped inside one drawing operator nor held to a budget by its
// image decoders, so a PDF is loaded and drawn only in that helper (HelperProcess), never in the
// application:
//
//     pdfpage <descriptor of the PDF> <bytes it may take>
//
// The helper loads the PDF and writes its first page's size in points as a line (sizeLine); the
// reader then writes one request line (requestLine): the picture's size in pixels and what the
// helper may take to draw it; the helper answers with the page drawn to exactly that size, as
// width x height pixels of QImage::Format_ARGB32, row after row. A helper that cannot load or
// draw the page ends with a code other than 0 and writes nothing more.
namespace PdfPageTalk {

// The picture's bytes as the helper sends them.
qint64 pictureBytes(const QSize &size);

QByteArray sizeLine(const QSizeF &points);
// A page of positive, finite width and height; nothing for anything else.
std::optional<QSizeF> readSizeLine(const QByteArray &line);

struct Request
{
    QSize size;       // the picture, in pixels
    qint64 bytes = 0; // what the helper may take to draw it, beside its program
};

QByteArray requestLine(const Request &request);
// A request for a picture of at least one pixel a side whose bytes (pictureBytes) fit within
// what the helper may take; nothing for anything else, which the helper refuses whatever its
// address-space limit would let it allocate.
std::optional<Request> readRequestLine(const QByteArray &line);

} // namespace PdfPageTalk
