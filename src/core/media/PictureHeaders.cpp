#include "core/media/PictureHeaders.h"

#include <QImage>
#include <QtEndian>

#include <algorithm>
#include <climits>
#include <cmath>

namespace PictureHeaders {

namespace {

// Headers that are walked block by block give up after this many blocks: a real file has a few.
constexpr int kMostBlocks = 10000;
// Working memory that every decode has besides its pictures: tables, a row or two, buffers, and
// the plugin's own code the first time it is used.
constexpr qint64 kWorkingBytes = 2 * 1024 * 1024;

// One walk over a file's header. It takes only what its reads return, and the file as it was
// when the walk began: a read that returns less than the file held there (the file was cut
// short or rewritten while it was read, the disk stopped answering, or the owner of the read
// stopped it) spoils the walk, whose reads all come back empty from then on, and whose result is
// nothing, a damaged or stopped file. A read where the file held nothing (a damaged header
// pointing past its end) only comes back empty.
class Walk
{
public:
    explicit Walk(QIODevice &file)
        : m_file(file)
        , m_size(file.size())
    {}

    // The file's size when the walk began.
    qint64 size() const { return m_size; }
    bool spoilt() const { return m_spoilt; }

    // count bytes from pos on, fewer only where the file ended when the walk began.
    QByteArray bytesAt(qint64 pos, qint64 count)
    {
        if (m_spoilt || pos < 0 || pos >= m_size || count <= 0)
            return QByteArray();
        const qint64 held = std::min(count, m_size - pos);
        QByteArray bytes;
        if (m_file.seek(pos))
            bytes = m_file.read(held);
        if (bytes.size() < held) {
            m_spoilt = true;
            return QByteArray();
        }
        return bytes;
    }

private:
    QIODevice &m_file;
    const qint64 m_size;
    bool m_spoilt = false;
};

// The small readers take a value only from what a read returned: where the bytes end before the
// value does, it is 0, never memory past them. A walk still checks how much it read before it
// takes values, as 0 is seldom the answer; the bound keeps one that forgets from reading past a
// short read.
bool holds(const QByteArray &b, qsizetype at, qsizetype count)
{
    return at >= 0 && at <= b.size() - count;
}
quint64 be64(const QByteArray &b, qsizetype at)
{
    return holds(b, at, 8) ? qFromBigEndian<quint64>(b.constData() + at) : 0;
}
quint32 be32(const QByteArray &b, qsizetype at)
{
    return holds(b, at, 4) ? qFromBigEndian<quint32>(b.constData() + at) : 0;
}
quint16 be16(const QByteArray &b, qsizetype at)
{
    return holds(b, at, 2) ? qFromBigEndian<quint16>(b.constData() + at) : 0;
}
quint32 le32(const QByteArray &b, qsizetype at)
{
    return holds(b, at, 4) ? qFromLittleEndian<quint32>(b.constData() + at) : 0;
}
quint16 le16(const QByteArray &b, qsizetype at)
{
    return holds(b, at, 2) ? qFromLittleEndian<quint16>(b.constData() + at) : 0;
}
quint8 byteAt(const QByteArray &b, qsizetype at)
{
    return holds(b, at, 1) ? quint8(b.at(at)) : 0;
}

QSize sizeOf(qint64 width, qint64 height)
{
    return QSize(int(std::clamp<qint64>(width, 0, INT_MAX)),
                 int(std::clamp<qint64>(height, 0, INT_MAX)));
}

qint64 pixels(const QSize &size)
{
    return qint64(size.width()) * size.height();
}

qint64 ceilDiv(qint64 a, qint64 b)
{
    return (a + b - 1) / b;
}

// Bytes a pixel, in eighths, that a picture decoded whole in format holds while it is scaled
// smoothly: the picture itself, and, for a format the smooth scaler does not take as it is, a
// copy and the converted picture (8-bit grey or indexed: 1 + 1 + 4; ARGB32: 4 + 4 to be
// premultiplied; RGBA64: 8 + 8). Measured on 4000 x 3000 pictures: grey, indexed 6.1, mono 4.4,
// RGB32 4.0, ARGB32 8.1, RGBX64 8.0, RGBA64 16.2, Grayscale16 12.2, RGBX32FPx4 16.2.
qint64 wholeEighths(QImage::Format format)
{
    switch (format) {
    case QImage::Format_Mono:
        return 36;
    case QImage::Format_Indexed8:
    case QImage::Format_Grayscale8:
        return 48;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return 32;
    case QImage::Format_ARGB32:
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64_Premultiplied:
    case QImage::Format_RGBX16FPx4:
    case QImage::Format_RGBA16FPx4_Premultiplied:
        return 64;
    case QImage::Format_Grayscale16:
        return 96;
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA16FPx4:
    case QImage::Format_RGBX32FPx4:
    case QImage::Format_RGBA32FPx4_Premultiplied:
        return 128;
    case QImage::Format_RGBA32FPx4:
        return 256;
    default:
        return 256;
    }
}

qint64 wholeBytes(const QSize &size, QImage::Format format)
{
    return pixels(size) * wholeEighths(format) / 8 + kWorkingBytes;
}

// --- PNG ---------------------------------------------------------------------------------

struct Png
{
    QSize size;
    QImage::Format format = QImage::Format_Invalid;
    bool interlaced = false;
    QList<Piece> pieces; // what its decoder is to read of it
};

// The PNG that starts at start: its IHDR, and its chunks up to the end of its pixels.
std::optional<Png> readPng(Walk &walk, qint64 start)
{
    const QByteArray head = walk.bytesAt(start, 33);
    if (head.size() < 33 || !head.startsWith("\x89PNG\r\n\x1a\n") || be32(head, 8) != 13 ||
        head.mid(12, 4) != "IHDR")
        return std::nullopt;
    const qint64 width = be32(head, 16);
    const qint64 height = be32(head, 20);
    const int depth = byteAt(head, 24);
    const int colour = byteAt(head, 25);
    const bool validDepth = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    const bool validColour =
            colour == 0 || colour == 2 || colour == 3 || colour == 4 || colour == 6;
    if (width == 0 || height == 0 || !validDepth || !validColour)
        return std::nullopt;

    // The chunks before the pixels: a tRNS chunk changes the format Qt decodes to. Only the
    // palette and the transparency are read by the decoder; text (inflated whole by the decoder,
    // a few megabytes a chunk), profiles and the rest are left out.
    bool transparency = false;
    QList<Piece> pieces{Piece{start, 33, {}}};
    qint64 pos = start + 33;
    for (int n = 0;; ++n) {
        const QByteArray chunk = walk.bytesAt(pos, 8);
        if (chunk.size() < 8 || n == kMostBlocks)
            return std::nullopt;
        const QByteArray type = chunk.mid(4, 4);
        if (type == "IDAT")
            break;
        if (type == "IEND")
            return std::nullopt;
        const qint64 length = 12 + qint64(be32(chunk, 0));
        if (type == "tRNS")
            transparency = true;
        if (type == "PLTE" || type == "tRNS")
            pieces.append(Piece{pos, length, {}});
        pos += length;
    }
    // The pixels are the run of IDAT chunks, which a decoder reads to its end, and then the
    // file's end: what follows the pixels (more text) is not read.
    const qint64 pixels = pos;
    for (;;) {
        const QByteArray chunk = walk.bytesAt(pos, 8);
        if (chunk.size() < 8 || chunk.mid(4, 4) != "IDAT")
            break;
        pos += 12 + qint64(be32(chunk, 0));
    }
    pieces.append(Piece{pixels, std::min(pos, walk.size()) - pixels, {}});
    pieces.append(Piece{0, 0, QByteArray("\0\0\0\0IEND\xae\x42\x60\x82", 12)});

    Png png;
    png.size = sizeOf(width, height);
    png.pieces = pieces;
    png.interlaced = byteAt(head, 28) != 0;
    const bool alpha = (colour & 4) || transparency;
    if (colour == 0) {
        if (depth == 1)
            png.format = QImage::Format_Mono;
        else if (depth == 16)
            png.format = transparency ? QImage::Format_RGBA64 : QImage::Format_Grayscale16;
        else if (depth == 8 && !transparency)
            png.format = QImage::Format_Grayscale8;
        else
            png.format = QImage::Format_Indexed8;
    } else if (colour == 3) {
        png.format = depth == 1 ? QImage::Format_Mono : QImage::Format_Indexed8;
    } else if (depth == 16) {
        png.format = alpha ? QImage::Format_RGBA64 : QImage::Format_RGBX64;
    } else {
        png.format = alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    }
    return png;
}

std::optional<QtDecode> pngDecode(Walk &walk)
{
    const std::optional<Png> png = readPng(walk, 0);
    if (!png)
        return std::nullopt;
    QtDecode decode;
    decode.format = "png";
    decode.size = png->size;
    decode.pieces = png->pieces;
    decode.fixedBytes = wholeBytes(png->size, png->format);
    // 8-bit colour, not interlaced, is read row by row into the smaller picture.
    if ((png->format == QImage::Format_RGB32 || png->format == QImage::Format_ARGB32) &&
        !png->interlaced) {
        decode.scaled = QtDecode::Scaled::PngRows;
        decode.wholeBytes = decode.fixedBytes;
        decode.fixedBytes = 0;
    }
    return decode;
}

// --- JPEG --------------------------------------------------------------------------------

// A marker's code, and where it lies.
struct Marker
{
    qint64 at = -1;
    int code = 0;
};

// The next marker from pos on, found as libjpeg finds it: bytes other than 0xFF are skipped (a
// damaged or padded file has some between its segments, and viewers read it), a run of 0xFF
// counts as one, and 0xFF followed by 0 is no marker. Nothing when the file ends first.
std::optional<Marker> nextMarker(Walk &walk, qint64 pos)
{
    bool afterFF = false;
    // A marker usually follows at once; bytes to skip are read in larger and larger blocks.
    for (qint64 blockBytes = 16;; blockBytes = std::min<qint64>(blockBytes * 4, 64 * 1024)) {
        const QByteArray block = walk.bytesAt(pos, blockBytes);
        if (block.isEmpty())
            return std::nullopt;
        for (qsizetype k = 0; k < block.size(); ++k) {
            const quint8 byte = quint8(block.at(k));
            if (afterFF && byte != 0xFF && byte != 0)
                return Marker{pos + k, byte};
            afterFF = byte == 0xFF;
        }
        pos += block.size();
    }
}

// Application segments and comments: Qt's plugin keeps comments, EXIF (APP1) and ICC profiles
// (APP2) whole, comments as text several times over, and none of them changes a pixel (the
// plugin does not turn a picture by its EXIF orientation unless asked to, and a thumbnail needs
// no colour profile). JFIF (APP0) and Adobe's segment (APP14), which say how colours are coded,
// stay.
bool leftOut(int code)
{
    return code == 0xFE || (code >= 0xE1 && code <= 0xEF && code != 0xEE);
}

void addPiece(QList<Piece> &pieces, qint64 from, qint64 length)
{
    if (!pieces.isEmpty() && pieces.last().bytes.isEmpty() &&
        pieces.last().from + pieces.last().length == from)
        pieces.last().length += length;
    else
        pieces.append(Piece{from, length, {}});
}

std::optional<QtDecode> jpegDecode(Walk &walk)
{
    QList<Piece> pieces{Piece{0, 2, {}}};
    qint64 pos = 2;
    int frameMarker = 0;
    QByteArray frame;
    int scanComponents = 0;
    qint64 scanStart = 0;
    for (int n = 0; n < kMostBlocks && scanComponents == 0; ++n) {
        const std::optional<Marker> marker = nextMarker(walk, pos);
        if (!marker)
            return std::nullopt;
        const qint64 at = marker->at;
        const int code = marker->code;
        pos = at + 1;
        if ((code >= 0xD0 && code <= 0xD7) || code == 0x01)
            continue;
        if (code == 0xD8 || code == 0xD9)
            return std::nullopt;
        const QByteArray length = walk.bytesAt(pos, 2);
        if (length.size() < 2 || be16(length, 0) < 2)
            return std::nullopt;
        const int segment = be16(length, 0);
        const bool isFrame =
                code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
        if (isFrame && frameMarker == 0) {
            frameMarker = code;
            frame = walk.bytesAt(pos + 2, segment - 2);
        } else if (code == 0xDA) {
            const QByteArray scan = walk.bytesAt(pos + 2, 1);
            if (frameMarker == 0 || scan.isEmpty())
                return std::nullopt;
            scanComponents = byteAt(scan, 0);
            scanStart = at - 1;
        }
        if (!leftOut(code) && code != 0xDA)
            addPiece(pieces, at - 1, 2 + qint64(segment));
        pos += segment;
    }
    if (scanComponents == 0)
        return std::nullopt;
    // From the first scan on, the decoder reads the file as it is.
    addPiece(pieces, scanStart, walk.size() - scanStart);
    // Sequential and progressive, Huffman or arithmetic; the decoder takes no other.
    const bool progressive = frameMarker == 0xC2 || frameMarker == 0xCA;
    if (!(progressive || frameMarker == 0xC0 || frameMarker == 0xC1 || frameMarker == 0xC9) ||
        frame.size() < 6)
        return std::nullopt;
    const int precision = byteAt(frame, 0);
    const qint64 height = be16(frame, 1);
    const qint64 width = be16(frame, 3);
    const int count = byteAt(frame, 5);
    if (precision != 8 || width == 0 || height == 0 || !(count == 1 || count == 3 || count == 4) ||
        frame.size() < 6 + 3 * count || scanComponents < 1)
        return std::nullopt;
    int hMax = 1;
    int vMax = 1;
    for (int c = 0; c < count; ++c) {
        const int h = byteAt(frame, 7 + 3 * c) >> 4;
        const int v = byteAt(frame, 7 + 3 * c) & 15;
        if (h < 1 || h > 4 || v < 1 || v > 4)
            return std::nullopt;
        hMax = std::max(hMax, h);
        vMax = std::max(vMax, v);
    }

    QtDecode decode;
    decode.format = "jpeg";
    decode.size = sizeOf(width, height);
    decode.scaled = QtDecode::Scaled::JpegDct;
    decode.components = count;
    decode.pieces = pieces;
    // Rows of every component, with the context rows its upsampling needs; and the comments and
    // application segments between and after the scans, which the decoder keeps as it meets
    // them: at most what follows the first scan.
    decode.fixedBytes = width * count * vMax * 8 * 4 + kWorkingBytes + (walk.size() - scanStart);
    // A progressive picture, or one whose components come in scans of their own, keeps the
    // coefficients of the whole picture until its last scan: 64 of 2 bytes a block of 8 x 8
    // samples of each component, at the component's own sampling, padded to whole units.
    if (progressive || scanComponents < count) {
        for (int c = 0; c < count; ++c) {
            const int h = byteAt(frame, 7 + 3 * c) >> 4;
            const int v = byteAt(frame, 7 + 3 * c) & 15;
            const qint64 blocksWide = ceilDiv(ceilDiv(ceilDiv(width * h, hMax), 8), h) * h;
            const qint64 blocksHigh = ceilDiv(ceilDiv(ceilDiv(height * v, vMax), 8), v) * v;
            decode.fixedBytes += blocksWide * blocksHigh * 128;
        }
    }
    return decode;
}

// --- GIF ---------------------------------------------------------------------------------

std::optional<QtDecode> gifDecode(Walk &walk)
{
    const QByteArray screen = walk.bytesAt(0, 13);
    if (screen.size() < 13)
        return std::nullopt;
    const int screenWidth = le16(screen, 6);
    const int screenHeight = le16(screen, 8);
    const int flags = byteAt(screen, 10);
    qint64 pos = 13 + ((flags & 0x80) ? 3 * (2 << (flags & 7)) : 0);

    // The graphic control before the first frame tells transparency and disposal.
    bool transparent = false;
    int disposal = 0;
    for (int n = 0; n < kMostBlocks; ++n) {
        const QByteArray block = walk.bytesAt(pos, 2);
        if (block.isEmpty())
            return std::nullopt;
        if (byteAt(block, 0) == 0x2C)
            break;
        if (byteAt(block, 0) != 0x21 || block.size() < 2)
            return std::nullopt;
        pos += 2;
        if (byteAt(block, 1) == 0xF9) {
            const QByteArray control = walk.bytesAt(pos, 2);
            if (control.size() < 2)
                return std::nullopt;
            transparent = byteAt(control, 1) & 1;
            disposal = (byteAt(control, 1) >> 2) & 7;
        }
        for (int sub = 0;; ++sub) {
            const QByteArray length = walk.bytesAt(pos, 1);
            if (length.isEmpty() || sub >= kMostBlocks)
                return std::nullopt;
            pos += 1 + byteAt(length, 0);
            if (byteAt(length, 0) == 0)
                break;
        }
    }
    const QByteArray descriptor = walk.bytesAt(pos, 10);
    if (descriptor.size() < 10 || byteAt(descriptor, 0) != 0x2C)
        return std::nullopt;
    const int left = le16(descriptor, 1);
    const int top = le16(descriptor, 3);
    const int frameWidth = le16(descriptor, 5);
    const int frameHeight = le16(descriptor, 7);

    // Qt's decoder makes a picture of the logical screen, and of the first frame's extent only
    // when the screen has no size.
    QtDecode decode;
    decode.format = "gif";
    decode.size = QSize(screenWidth > 0 ? screenWidth : left + frameWidth,
                        screenHeight > 0 ? screenHeight : top + frameHeight);
    decode.fixedBytes =
            wholeBytes(decode.size, transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // A frame to be restored afterwards is kept in a store of its own.
    if (disposal == 3)
        decode.fixedBytes += qint64(std::min(frameWidth, decode.size.width())) *
                             std::min(frameHeight, decode.size.height()) * 4;
    return decode;
}

// --- BMP ---------------------------------------------------------------------------------

std::optional<QtDecode> bmpDecode(Walk &walk)
{
    const QByteArray head = walk.bytesAt(0, 14 + 40);
    if (head.size() < 14 + 12)
        return std::nullopt;
    const quint32 headerSize = le32(head, 14);
    qint64 width = 0;
    qint64 height = 0;
    int bits = 0;
    quint32 compression = 0;
    if (headerSize == 12) {
        width = le16(head, 18);
        height = le16(head, 20);
        bits = le16(head, 24);
    } else if (headerSize >= 40 && headerSize <= 124 && head.size() >= 14 + 40) {
        width = qint32(le32(head, 18));
        height = std::abs(qint64(qint32(le32(head, 22)))); // negative: rows run top down
        bits = le16(head, 28);
        compression = le32(head, 30);
    } else {
        return std::nullopt;
    }
    // Uncompressed, RLE8, RLE4 and bit fields: what Qt decodes.
    if (width <= 0 || height <= 0 || compression > 3 ||
        !(bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32))
        return std::nullopt;
    QtDecode decode;
    decode.format = "bmp";
    decode.size = sizeOf(width, height);
    const QImage::Format format = bits <= 8    ? QImage::Format_Indexed8
                                  : bits == 32 ? QImage::Format_ARGB32
                                               : QImage::Format_RGB32;
    decode.fixedBytes = wholeBytes(decode.size, format);
    return decode;
}

// --- PBM, PGM, PPM -----------------------------------------------------------------------

std::optional<QtDecode> pnmDecode(Walk &walk)
{
    const QByteArray head = walk.bytesAt(0, 4096);
    if (head.size() < 3 || head.at(0) != 'P' || head.at(1) < '1' || head.at(1) > '6')
        return std::nullopt;
    const int type = head.at(1) - '0';
    const bool bitmap = type == 1 || type == 4;
    // Width, height and, but for a bitmap, the largest sample value, as text with comments.
    qint64 values[3] = {0, 0, 0};
    const int wanted = bitmap ? 2 : 3;
    int at = 2;
    for (int v = 0; v < wanted; ++v) {
        while (at < head.size() && (QChar::isSpace(uchar(head.at(at))) || head.at(at) == '#')) {
            if (head.at(at) == '#') {
                while (at < head.size() && head.at(at) != '\n' && head.at(at) != '\r')
                    ++at;
            } else {
                ++at;
            }
        }
        int digits = 0;
        while (at < head.size() && head.at(at) >= '0' && head.at(at) <= '9' && digits < 10) {
            values[v] = values[v] * 10 + (head.at(at) - '0');
            ++at;
            ++digits;
        }
        if (digits == 0 || digits == 10)
            return std::nullopt;
    }
    if (bitmap)
        values[2] = 1;
    if (values[0] == 0 || values[1] == 0 || values[2] == 0 || values[2] > 65535)
        return std::nullopt;
    QtDecode decode;
    decode.format = bitmap ? "pbm" : (type == 2 || type == 5) ? "pgm" : "ppm";
    decode.size = sizeOf(values[0], values[1]);
    // Samples of more than 8 bits are decoded to 8.
    const QImage::Format format = bitmap                     ? QImage::Format_Mono
                                  : (type == 2 || type == 5) ? QImage::Format_Grayscale8
                                                             : QImage::Format_RGB32;
    decode.fixedBytes = wholeBytes(decode.size, format);
    return decode;
}

// --- TIFF --------------------------------------------------------------------------------

std::optional<QtDecode> tiffDecode(Walk &walk)
{
    const QByteArray head = walk.bytesAt(0, 8);
    if (head.size() < 8)
        return std::nullopt;
    const bool little = head.startsWith("II");
    const auto u16 = [little](const QByteArray &b, int at) {
        return little ? le16(b, at) : be16(b, at);
    };
    const auto u32 = [little](const QByteArray &b, int at) {
        return little ? le32(b, at) : be32(b, at);
    };
    if (u16(head, 2) != 42) // a BigTIFF is not taken
        return std::nullopt;
    const qint64 directory = u32(head, 4);
    const QByteArray countBytes = walk.bytesAt(directory, 2);
    if (countBytes.size() < 2)
        return std::nullopt;
    const int entries = u16(countBytes, 0);
    const QByteArray table = walk.bytesAt(directory + 2, qint64(entries) * 12);
    if (entries == 0 || table.size() < entries * 12)
        return std::nullopt;

    // An entry's values: SHORT or LONG, in the entry when they fit, else where it points.
    const auto valuesOf = [&](int entry, qint64 most) {
        QList<qint64> values;
        const int type = u16(table, entry * 12 + 2);
        const qint64 total = u32(table, entry * 12 + 4);
        const qint64 count = std::min(total, most);
        const int width = type == 3 ? 2 : type == 4 ? 4 : 0;
        if (width == 0)
            return values;
        const QByteArray data = total * width <= 4
                                        ? table.mid(entry * 12 + 8, 4)
                                        : walk.bytesAt(u32(table, entry * 12 + 8), count * width);
        for (qint64 k = 0; k < count && (k + 1) * width <= data.size(); ++k)
            values.append(width == 2 ? u16(data, int(k * 2)) : u32(data, int(k * 4)));
        return values;
    };
    const auto first = [&](int tag, qint64 absent) {
        for (int e = 0; e < entries; ++e) {
            if (u16(table, e * 12) == tag) {
                const QList<qint64> values = valuesOf(e, 1);
                return values.isEmpty() ? qint64(-1) : values.first();
            }
        }
        return absent;
    };
    // The largest of a strip's or tile's compressed bytes, which the decoder reads whole.
    const auto largest = [&](int tag) {
        for (int e = 0; e < entries; ++e) {
            if (u16(table, e * 12) == tag) {
                const QList<qint64> values = valuesOf(e, 1 << 20);
                return values.isEmpty() ? qint64(0)
                                        : *std::max_element(values.begin(), values.end());
            }
        }
        return qint64(0);
    };

    const qint64 width = first(256, 0);
    const qint64 height = first(257, 0);
    const qint64 bits = first(258, 1);
    const qint64 photometric = first(262, -1);
    const qint64 samples = first(277, 1);
    const qint64 rowsPerStrip = first(278, height);
    const qint64 tileWidth = first(322, 0);
    const qint64 tileLength = first(323, 0);
    const qint64 sampleFormat = first(339, 1);
    if (width <= 0 || height <= 0 || photometric < 0 || bits < 1 || bits > 64 || samples < 1 ||
        samples > 16 || rowsPerStrip < 0)
        return std::nullopt;

    // The format Qt's plugin chooses; where it depends on details (premultiplied or not), the
    // costlier one.
    const bool floating = sampleFormat == 3;
    const bool grey = photometric == 0 || photometric == 1;
    const bool rgb = photometric == 2;
    QImage::Format format = QImage::Format_ARGB32;
    bool overRgba = false; // libtiff's RGBA reader, which decodes a strip or tile at a time
    if (grey && bits == 1 && samples == 1)
        format = QImage::Format_Mono;
    else if (photometric == 1 && bits == 8 && samples == 1)
        format = QImage::Format_Grayscale8;
    else if (photometric == 1 && bits == 16 && samples == 1 && !floating)
        format = QImage::Format_Grayscale16;
    else if ((grey || photometric == 3) && bits == 8 && samples == 1)
        format = QImage::Format_Indexed8;
    else if (samples < 4) {
        const bool regular = samples != 2 && (rgb || photometric == 1);
        if (bits == 16 && regular)
            format = floating ? QImage::Format_RGBX16FPx4 : QImage::Format_RGBX64;
        else if (bits == 32 && floating && regular)
            format = QImage::Format_RGBX32FPx4;
        else {
            format = QImage::Format_RGB32;
            overRgba = true;
        }
    } else if (bits == 16 && rgb) {
        format = floating ? QImage::Format_RGBA16FPx4 : QImage::Format_RGBA64;
    } else if (bits == 32 && floating && rgb) {
        format = QImage::Format_RGBA32FPx4;
    } else {
        overRgba = true;
    }

    QtDecode decode;
    decode.format = "tiff";
    decode.size = sizeOf(width, height);
    decode.fixedBytes = wholeBytes(decode.size, format);
    const qint64 sampleBytes = samples * ceilDiv(bits, 8);
    const bool tiled = tileWidth > 0 && tileLength > 0;
    if (tiled)
        decode.partBytes = tileWidth * tileLength * sampleBytes;
    else if (overRgba)
        decode.partBytes = width * std::min(rowsPerStrip, height) * sampleBytes;
    decode.fixedBytes += decode.partBytes;
    // A strip or tile is read whole into a buffer of its own before it is decoded, compressed
    // or not (measured on a 3000 x 3000 RGB file in strips of 4 MB: 2 of them).
    decode.fixedBytes += std::min(walk.size(), largest(tiled ? 325 : 279));
    // The decoder reads every value of the directory into memory (strip tables, text, private
    // data), and the plugin keeps the description as text, twice over.
    qint64 values = 0;
    for (int e = 0; e < entries; ++e) {
        const int type = u16(table, e * 12 + 2);
        const qint64 size = (type == 3 || type == 8)                                ? 2
                            : (type == 4 || type == 9 || type == 11 || type == 13)  ? 4
                            : (type == 5 || type == 10 || type == 12 || type >= 16) ? 8
                                                                                    : 1;
        const qint64 bytes = size * u32(table, e * 12 + 4);
        if (bytes > 4)
            values += bytes;
    }
    decode.fixedBytes += 3 * std::min(values, walk.size());
    return decode;
}

// --- ICO ---------------------------------------------------------------------------------

std::optional<QtDecode> icoDecode(Walk &walk)
{
    // Qt reads the first picture of the directory.
    const QByteArray entry = walk.bytesAt(0, 6 + 16);
    if (entry.size() < 22 || le16(entry, 0) != 0 || le16(entry, 4) == 0)
        return std::nullopt;
    const int listedWidth = byteAt(entry, 6);
    const int listedHeight = byteAt(entry, 7);
    const qint64 length = le32(entry, 14);
    const qint64 offset = le32(entry, 18);

    QtDecode decode;
    decode.format = "ico";
    // The directory's size does not bind what is embedded: a PNG is decoded at its own size. The
    // plugin reads it whole into memory and decodes it as a PNG, so it is given the PNG's pieces
    // behind a directory of that one picture.
    if (const std::optional<Png> png = readPng(walk, offset)) {
        qint64 pngBytes = 0;
        for (const Piece &piece : png->pieces)
            pngBytes += piece.length + piece.bytes.size();
        QByteArray directory = entry;
        qToLittleEndian<quint16>(1, directory.data() + 4);
        qToLittleEndian<quint32>(quint32(std::min<qint64>(pngBytes, UINT_MAX)),
                                 directory.data() + 14);
        qToLittleEndian<quint32>(quint32(directory.size()), directory.data() + 18);
        decode.pieces = QList<Piece>{Piece{0, 0, directory}} + png->pieces;
        decode.size = png->size;
        decode.fixedBytes = wholeBytes(png->size, png->format) + std::min(pngBytes, walk.size());
        return decode;
    }
    const QByteArray bitmap = walk.bytesAt(offset, 40);
    if (bitmap.size() < 40)
        return std::nullopt;
    const qint64 width = listedWidth ? listedWidth : qint32(le32(bitmap, 4));
    const qint64 height = listedHeight ? listedHeight : qint32(le32(bitmap, 8)) / 2;
    // Qt decodes no bitmap icon larger than the directory can list.
    if (width <= 0 || height <= 0 || width > 256 || height > 256)
        return std::nullopt;
    decode.size = sizeOf(width, height);
    // The colours, the mask, the picture with the mask as its alpha, and its premultiplied copy.
    decode.fixedBytes = pixels(decode.size) * 17 + kWorkingBytes;
    return decode;
}

// --- JPEG 2000 ---------------------------------------------------------------------------

std::optional<Jpeg2000> readJpeg2000(Kind kind, Walk &walk)
{
    Jpeg2000 found;
    qint64 codestream = 0;
    if (kind == Kind::Jp2) {
        // The boxes from pos to to; the header box holds the palette, the codestream box ends the
        // walk.
        codestream = -1;
        qint64 pos = 0;
        qint64 to = walk.size();
        for (int n = 0; n < kMostBlocks && pos + 8 <= to && codestream < 0; ++n) {
            const QByteArray box = walk.bytesAt(pos, 16);
            if (box.size() < 8)
                return std::nullopt;
            qint64 length = be32(box, 0);
            const QByteArray type = box.mid(4, 4);
            qint64 header = 8;
            if (length == 1) {
                if (box.size() < 16)
                    return std::nullopt;
                length = qint64(be64(box, 8) & 0x7fffffffffffffffULL);
                header = 16;
            } else if (length == 0) {
                length = to - pos;
            }
            if (length < header || pos + length > to)
                return std::nullopt;
            if (type == "jp2h") {
                to = pos + length;
                pos += header;
                continue;
            }
            if (type == "pclr") {
                const QByteArray palette = walk.bytesAt(pos + header, 3);
                if (palette.size() < 3)
                    return std::nullopt;
                found.paletteColumns = byteAt(palette, 2);
            } else if (type == "jp2c") {
                codestream = pos + header;
            }
            pos += length;
            // The codestream follows the header box.
            if (pos >= to && to < walk.size()) {
                pos = to;
                to = walk.size();
            }
        }
        if (codestream < 0)
            return std::nullopt;
    }
    // The start of the codestream and its SIZ segment: the picture's and the tiles' extents.
    const QByteArray size = walk.bytesAt(codestream, 4 + 38);
    if (size.size() < 42 || be16(size, 0) != 0xFF4F || be16(size, 2) != 0xFF51)
        return std::nullopt;
    const qint64 width = be32(size, 8);
    const qint64 height = be32(size, 12);
    const qint64 tileWidth = be32(size, 24);
    const qint64 tileHeight = be32(size, 28);
    const qint64 tileLeft = be32(size, 32);
    const qint64 tileTop = be32(size, 36);
    found.components = be16(size, 40);
    if (tileWidth == 0 || tileHeight == 0 || width <= tileLeft || height <= tileTop)
        return std::nullopt;
    found.tiles = ceilDiv(width - tileLeft, tileWidth) * ceilDiv(height - tileTop, tileHeight);
    return found;
}

} // namespace

Kind kindOf(const QByteArray &head)
{
    if (head.startsWith("\xff\xd8\xff"))
        return Kind::Jpeg;
    if (head.startsWith("\x89PNG\r\n\x1a\n"))
        return Kind::Png;
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a"))
        return Kind::Gif;
    if (head.startsWith("BM"))
        return Kind::Bmp;
    if (head.size() >= 3 && head.at(0) == 'P' && head.at(1) >= '1' && head.at(1) <= '6' &&
        QChar::isSpace(uchar(head.at(2))))
        return Kind::Pnm;
    if (head.startsWith(QByteArray("II*\0", 4)) || head.startsWith(QByteArray("MM\0*", 4)))
        return Kind::Tiff;
    if (head.startsWith(QByteArray("\0\0\0\x0cjP  \r\n\x87\n", 12)))
        return Kind::Jp2;
    if (head.startsWith("\xff\x4f\xff\x51"))
        return Kind::Codestream;
    if ((head.startsWith(QByteArray("\0\0\1\0", 4)) ||
         head.startsWith(QByteArray("\0\0\2\0", 4))) &&
        head.size() >= 6 && (head.at(4) || head.at(5)))
        return Kind::Ico;
    // Other formats we know and do not take stay what they are, whatever text they hold.
    static const QByteArray others[] = {QByteArray("icns"),
                                        QByteArray("8BPS"),
                                        QByteArray("II+\0", 4),
                                        QByteArray("MM\0+", 4),
                                        QByteArray("RIFF"),
                                        QByteArray("\0\0\0\x0cJXL ", 8),
                                        QByteArray("qoif")};
    for (const QByteArray &other : others) {
        if (head.startsWith(other))
            return Kind::Unknown;
    }
    const QByteArray start = head.left(HeadBytes);
    for (qsizetype at = start.indexOf("%PDF-"); at >= 0; at = start.indexOf("%PDF-", at + 1)) {
        if (at == 0 || start.at(at - 1) == '\n' || start.at(at - 1) == '\r')
            return Kind::Pdf;
    }
    return Kind::Unknown;
}

std::optional<QtDecode> qtDecode(Kind kind, QIODevice &file)
{
    Walk walk(file);
    std::optional<QtDecode> decode;
    switch (kind) {
    case Kind::Jpeg:
        decode = jpegDecode(walk);
        break;
    case Kind::Png:
        decode = pngDecode(walk);
        break;
    case Kind::Gif:
        decode = gifDecode(walk);
        break;
    case Kind::Bmp:
        decode = bmpDecode(walk);
        break;
    case Kind::Pnm:
        decode = pnmDecode(walk);
        break;
    case Kind::Tiff:
        decode = tiffDecode(walk);
        break;
    case Kind::Ico:
        decode = icoDecode(walk);
        break;
    default:
        break;
    }
    // What a walk found after a read came short is not the file's.
    if (walk.spoilt())
        return std::nullopt;
    return decode;
}

qint64 cost(const QtDecode &decode, const QSize &target)
{
    const qint64 made = pixels(target) * 4;
    switch (decode.scaled) {
    case QtDecode::Scaled::No:
        return decode.fixedBytes + made;
    case QtDecode::Scaled::PngRows:
        // Rows are accumulated only to shrink the picture.
        if (target.width() <= decode.size.width() && target.height() <= decode.size.height() &&
            target != decode.size)
            return qint64(decode.size.width()) * 24 + made + kWorkingBytes;
        return decode.wholeBytes + made;
    case QtDecode::Scaled::JpegDct: {
        // Qt asks the decoder for the smallest of 1/8 to 8/8 that still covers the target,
        // then scales that to the target.
        const double factor = std::min(double(decode.size.width()) / target.width(),
                                       double(decode.size.height()) / target.height());
        const qint64 eighths = std::clamp<qint64>(qint64(std::ceil(8 / factor)), 1, 8);
        const QSize decoded = sizeOf(ceilDiv(qint64(decode.size.width()) * eighths, 8),
                                     ceilDiv(qint64(decode.size.height()) * eighths, 8));
        const QImage::Format format =
                decode.components == 1 ? QImage::Format_Grayscale8 : QImage::Format_RGB32;
        return decode.fixedBytes + pixels(decoded) * wholeEighths(format) / 8 + made;
    }
    }
    return decode.fixedBytes + made;
}

std::optional<Jpeg2000> jpeg2000(Kind kind, QIODevice &file)
{
    Walk walk(file);
    const std::optional<Jpeg2000> found = readJpeg2000(kind, walk);
    // What a walk found after a read came short is not the file's.
    if (walk.spoilt())
        return std::nullopt;
    return found;
}

} // namespace PictureHeaders
