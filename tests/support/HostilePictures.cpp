#include "support/HostilePictures.h"

#include "core/platform/ToolRunner.h"
#include "support/TestEnv.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cmath>

namespace HostilePictures {

namespace {

void appendLe16(QByteArray &bytes, int value)
{
    bytes.append(char(value & 0xff)).append(char((value >> 8) & 0xff));
}

void appendLe32(QByteArray &bytes, quint32 value)
{
    appendLe16(bytes, int(value & 0xffff));
    appendLe16(bytes, int(value >> 16));
}

void appendBe16(QByteArray &bytes, int value)
{
    bytes.append(char((value >> 8) & 0xff)).append(char(value & 0xff));
}

void appendBe32(QByteArray &bytes, quint32 value)
{
    appendBe16(bytes, int(value >> 16));
    appendBe16(bytes, int(value & 0xffff));
}

// A JP2 box: its length, its type, its content.
QByteArray box(const char *type, const QByteArray &content)
{
    QByteArray bytes;
    appendBe32(bytes, quint32(8 + content.size()));
    return bytes + QByteArray(type, 4) + content;
}

QString encode(const QString &source, const QString &target, const QStringList &options)
{
    const ToolRunner::Result result = ToolRunner::run(
            QStringLiteral("opj_compress"),
            QStringList{QStringLiteral("-i"), source, QStringLiteral("-o"), target} + options);
    if (result.finished && result.exitCode == 0 && QFile::exists(target))
        return QString();
    return result.output.isEmpty() ? QStringLiteral("opj_compress failed") : result.output;
}

// Where SIZ, which follows a codestream's start, holds the picture's width and height, and its
// tiles' width and height.
constexpr int kSizWidth = 8;
constexpr int kSizHeight = 12;
constexpr int kSizTileWidth = 24;
constexpr int kSizTileHeight = 28;

// A bare JPEG 2000 codestream of a 64 x 64 picture in one tile, from OpenJPEG's encoder, into
// codestream. Empty on success, else what went wrong.
QString smallCodestream(QByteArray &codestream)
{
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("source.ppm"));
    const QString encoded = folder.filePath(QStringLiteral("encoded.j2k"));
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    if (!picture.save(source, "PPM"))
        return QStringLiteral("no source picture");
    const QString failure = encode(source, encoded, {});
    if (!failure.isEmpty())
        return failure;
    QFile file(encoded);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("no codestream");
    codestream = file.readAll();
    if (codestream.size() < 44 || !codestream.startsWith("\xff\x4f\xff\x51"))
        return QStringLiteral("no SIZ");
    return QString();
}

// The bytes of a picture of one colour written by Qt's writer in format.
QByteArray written(const QByteArray &format, const QSize &size, unsigned colour)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return QImageWriter(&buffer, format).write(picture) ? bytes : QByteArray();
}

// A JPEG segment: its marker, its length, its content (at most 65533 bytes).
QByteArray jpegSegment(int marker, const QByteArray &content)
{
    QByteArray segment;
    appendBe16(segment, 0xff00 | marker);
    appendBe16(segment, int(content.size()) + 2);
    return segment + content;
}

// Where a JPEG's first segment after its start (JFIF's, from Qt's writer) ends.
qsizetype afterFirstSegment(const QByteArray &jpeg)
{
    return jpeg.size() < 6 ? jpeg.size() : 4 + ((quint8(jpeg.at(4)) << 8) | quint8(jpeg.at(5)));
}

// A zTXt chunk of a comment that inflates to textBytes.
QByteArray pngText(int textBytes)
{
    // zlib's stream, without the length qCompress writes before it.
    return TestEnv::pngChunk(
            "zTXt", QByteArray("Comment\0\0", 9) + qCompress(QByteArray(textBytes, 't'), 9).mid(4));
}

// A PDF of one 200 x 150 pt page whose content stream is content, with these resources and, from
// object 5 on, these objects.
QByteArray
pagePdf(const QByteArray &resources, const QByteArray &content, const QList<QByteArray> &objects)
{
    return TestEnv::pdfOf(QList<QByteArray>{"<< /Type /Catalog /Pages 2 0 R >>",
                                            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 150] "
                                            "/Resources << " +
                                                    resources + " >> /Contents 4 0 R >>",
                                            TestEnv::pdfStream(QByteArray(), content)} +
                          objects);
}

// A PDF page drawing, over the whole page, the image of object 5, whose dictionary says the rest.
QByteArray imagePdf(const QByteArray &entries, const QByteArray &data)
{
    return pagePdf("/XObject << /Im0 5 0 R >>",
                   "q 200 0 0 150 0 0 cm /Im0 Do Q\n",
                   {TestEnv::pdfStream("/Type /XObject /Subtype /Image " + entries, data)});
}

} // namespace

QByteArray gif(const QSize &screen)
{
    QByteArray bytes("GIF89a");
    appendLe16(bytes, screen.width());
    appendLe16(bytes, screen.height());
    bytes.append("\x80\x00\x00", 3);                           // a global table of two colours
    bytes.append("\x00\x00\x00\xff\xff\xff", 6);               // black, white
    bytes.append(",\x00\x00\x00\x00\xc8\x00\x96\x00\x00", 10); // a 200 x 150 frame at 0, 0
    bytes.append("\x02\x02\x44\x01\x00;", 6); // clear, one black pixel, end; trailer
    return bytes;
}

QByteArray ico(const QByteArray &png)
{
    return icoOf({png});
}

QByteArray icoOf(const QList<QByteArray> &pictures)
{
    QByteArray bytes;
    appendLe16(bytes, 0);
    appendLe16(bytes, 1); // an icon
    appendLe16(bytes, int(pictures.size()));
    quint32 at = quint32(6 + 16 * pictures.size()); // where the first picture starts
    for (const QByteArray &picture : pictures) {
        bytes.append(QByteArray(4, '\0')); // 256 x 256, no colour table
        appendLe16(bytes, 1);              // planes
        appendLe16(bytes, 32);             // bits a pixel
        appendLe32(bytes, quint32(picture.size()));
        appendLe32(bytes, at);
        at += quint32(picture.size());
    }
    for (const QByteArray &picture : pictures)
        bytes.append(picture);
    return bytes;
}

QByteArray announcingPng(const QSize &size)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("announcing.png"));
    if (!TestEnv::makeAnnouncingPng(path, size))
        return QByteArray();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString jpeg2000(const QString &path, const QSize &size, int levels, unsigned colour)
{
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("source.ppm"));
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    if (!picture.save(source, "PPM"))
        return QStringLiteral("no source picture");
    // The encoder writes the format its output's name says.
    const QString encoded = folder.filePath(QStringLiteral("encoded.jp2"));
    const QString failure =
            encode(source, encoded, {QStringLiteral("-n"), QString::number(levels)});
    if (!failure.isEmpty())
        return failure;
    QFile::remove(path);
    return QFile::copy(encoded, path) ? QString() : QStringLiteral("not copied");
}

QString
paletteJpeg2000(const QString &path, const QSize &size, int columns, int levels, unsigned colour)
{
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("index.pgm"));
    const QString codestream = folder.filePath(QStringLiteral("index.j2k"));
    QImage index(size, QImage::Format_Grayscale8);
    index.fill(7);
    if (!index.save(source, "PGM"))
        return QStringLiteral("no source picture");
    const QString encoded =
            encode(source, codestream, {QStringLiteral("-n"), QString::number(levels)});
    if (!encoded.isEmpty())
        return encoded;
    QFile file(codestream);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("no codestream");

    QByteArray header;
    appendBe32(header, quint32(size.height()));
    appendBe32(header, quint32(size.width()));
    appendBe16(header, 1);                // one component in the codestream
    header.append("\x07\x07\x00\x00", 4); // 8 bits, wavelet-coded, known colour space, no IPR
    const QByteArray colourSpace("\x01\x00\x00\x00\x00\x00\x10", 7); // sRGB
    QByteArray palette;
    appendBe16(palette, 256);
    palette.append(char(columns));
    palette.append(QByteArray(columns, '\x07')); // 8 bits each
    const char rgb[3] = {char(qRed(colour)), char(qGreen(colour)), char(qBlue(colour))};
    for (int entry = 0; entry < 256; ++entry) {
        for (int column = 0; column < columns; ++column)
            palette.append(rgb[column % 3]);
    }
    QByteArray mapping;
    for (int column = 0; column < columns; ++column) {
        appendBe16(mapping, 0);
        mapping.append('\x01').append(char(column)); // through the palette's column
    }
    const QByteArray jp2 = QByteArray("\x00\x00\x00\x0cjP  \r\n\x87\n", 12) +
                           box("ftyp", QByteArray("jp2 \0\0\0\0jp2 ", 12)) +
                           box("jp2h",
                               box("ihdr", header) + box("colr", colourSpace) +
                                       box("pclr", palette) + box("cmap", mapping)) +
                           box("jp2c", file.readAll());
    return TestEnv::writeFile(path, jp2) ? QString() : QStringLiteral("not written");
}

QString manyTiles(const QString &path, int width, int tileWidth)
{
    QByteArray codestream;
    const QString failure = smallCodestream(codestream);
    if (!failure.isEmpty())
        return failure;
    qToBigEndian<quint32>(quint32(width), codestream.data() + kSizWidth);
    qToBigEndian<quint32>(quint32(tileWidth), codestream.data() + kSizTileWidth);
    return TestEnv::writeFile(path, codestream) ? QString() : QStringLiteral("not written");
}

bool progressiveJpeg(const QString &path, const QSize &size, unsigned colour)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    QImageWriter writer(path, "jpeg");
    writer.setProgressiveScanWrite(true);
    writer.setQuality(90);
    return writer.write(picture);
}

bool deepPng(const QString &path, const QSize &size, unsigned colour)
{
    if (size.isEmpty())
        return false;
    // Each row is its filter byte (none) and the colour's samples, 16 bits each in PNG's order.
    const QRgba64 deep = QRgba64::fromArgb32(colour);
    QByteArray pixel;
    for (const quint16 sample : {deep.red(), deep.green(), deep.blue(), deep.alpha()})
        appendBe16(pixel, sample);
    const QByteArray row = QByteArray(1, '\0') + pixel.repeated(size.width());

    // The one row given to zlib's fastest level again for every row: neither the picture nor its
    // pixels are ever held whole, and the file is small, so that making a large picture costs a
    // fraction of a second even on a busy machine.
    z_stream stream{};
    if (deflateInit(&stream, Z_BEST_SPEED) != Z_OK)
        return false;
    QByteArray compressed;
    char out[64 * 1024];
    int result = Z_OK;
    for (int y = 0; y < size.height() && result != Z_STREAM_ERROR; ++y) {
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(row.constData()));
        stream.avail_in = uInt(row.size());
        do {
            stream.next_out = reinterpret_cast<Bytef *>(out);
            stream.avail_out = sizeof out;
            result = deflate(&stream, y == size.height() - 1 ? Z_FINISH : Z_NO_FLUSH);
            compressed.append(out, qsizetype(sizeof out - stream.avail_out));
        } while (stream.avail_out == 0 && result != Z_STREAM_ERROR);
    }
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        return false;

    QByteArray header;
    appendBe32(header, quint32(size.width()));
    appendBe32(header, quint32(size.height()));
    header.append(char(16)).append(char(6)); // 16 bits a sample, colour with alpha
    header.append(3, '\0');                  // deflate, adaptive filters, not interlaced
    return TestEnv::writeFile(path,
                              QByteArray("\x89PNG\r\n\x1a\n", 8) +
                                      TestEnv::pngChunk("IHDR", header) +
                                      TestEnv::pngChunk("IDAT", compressed) +
                                      TestEnv::pngChunk("IEND", QByteArray()));
}

QByteArray announcing(const QByteArray &format, const QSize &size)
{
    if (format == "ppm")
        return "P6\n" + QByteArray::number(size.width()) + ' ' + QByteArray::number(size.height()) +
               "\n255\n" + QByteArray(300, '\x40');
    QByteArray bytes("BM");
    appendLe32(bytes, 54 + 300);
    appendLe32(bytes, 0);
    appendLe32(bytes, 54); // where the pixels start
    appendLe32(bytes, 40);
    appendLe32(bytes, quint32(size.width()));
    appendLe32(bytes, quint32(size.height()));
    appendLe16(bytes, 1);
    appendLe16(bytes, 24);
    bytes.append(QByteArray(24, '\0')); // uncompressed, no sizes, no colour table
    return bytes + QByteArray(300, '\x40');
}

QByteArray endlessPdf()
{
    return patternPdf(0.00001);
}

QByteArray patternPdf(double step)
{
    // Written whole, without an exponent, which a PDF number does not have.
    const QByteArray apart = QByteArray::number(std::max(step, 0.00001), 'f', 5);
    return pagePdf("/Pattern << /P0 5 0 R >>",
                   "/Pattern cs /P0 scn 0 0 200 150 re f\n",
                   {TestEnv::pdfStream("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 1 1] "
                                       "/XStep " +
                                               apart + " /YStep " + apart + " /Resources << >>",
                                       "0 0 1 rg 0 0 1 1 re f\n")});
}

QByteArray jbig2Pdf(const QSize &page)
{
    // An embedded JBIG2 stream holds segments without the file's header: one page information
    // segment, number 0, of page 1, whose 19 bytes begin with the page's width and height.
    QByteArray segment;
    appendBe32(segment, 0);
    segment.append('\x30');  // page information, its page's number in one byte
    segment.append('\x00');  // refers to no other segment
    segment.append('\x01');  // of page 1
    appendBe32(segment, 19); // its data's length
    appendBe32(segment, quint32(page.width()));
    appendBe32(segment, quint32(page.height()));
    segment.append(QByteArray(11, '\0')); // no resolution, no flags, no striping
    return imagePdf("/Width 200 /Height 150 /ColorSpace /DeviceGray /BitsPerComponent 1 "
                    "/Filter /JBIG2Decode",
                    segment);
}

QString jpxPdf(const QString &path, const QSize &size)
{
    QByteArray codestream;
    const QString failure = smallCodestream(codestream);
    if (!failure.isEmpty())
        return failure;
    for (const int at : {kSizWidth, kSizTileWidth})
        qToBigEndian<quint32>(quint32(size.width()), codestream.data() + at);
    for (const int at : {kSizHeight, kSizTileHeight})
        qToBigEndian<quint32>(quint32(size.height()), codestream.data() + at);
    return TestEnv::writeFile(path,
                              imagePdf("/Width " + QByteArray::number(size.width()) + " /Height " +
                                               QByteArray::number(size.height()) +
                                               " /Filter /JPXDecode",
                                       codestream))
                   ? QString()
                   : QStringLiteral("not written");
}

QByteArray pageOfPoints(qint64 width, qint64 height)
{
    return TestEnv::pdfOf({"<< /Type /Catalog /Pages 2 0 R >>",
                           "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " +
                                   QByteArray::number(width) + ' ' + QByteArray::number(height) +
                                   "] >>"});
}

QByteArray commentedJpeg(int count, int segmentBytes, unsigned colour)
{
    const QByteArray jpeg = written("jpeg", QSize(320, 240), colour);
    const QByteArray comment = jpegSegment(0xfe, QByteArray(segmentBytes, 'c'));
    QByteArray bytes = jpeg.left(2);
    bytes.reserve(jpeg.size() + qsizetype(count) * comment.size());
    for (int k = 0; k < count; ++k)
        bytes.append(comment);
    return bytes + jpeg.mid(2);
}

QByteArray iccJpeg(int count, int segmentBytes, unsigned colour)
{
    const QByteArray jpeg = written("jpeg", QSize(320, 240), colour);
    QByteArray bytes = jpeg.left(2);
    bytes.reserve(jpeg.size() + qsizetype(count) * (segmentBytes + 4));
    for (int k = 0; k < count; ++k) {
        // "ICC_PROFILE", the part's number from 1 on and the count of parts, each in one byte.
        QByteArray part("ICC_PROFILE\0", 12);
        part.append(char(k % 255 + 1)).append(char(std::min(count, 255)));
        part.append(QByteArray(segmentBytes - part.size(), 'i'));
        bytes.append(jpegSegment(0xe2, part));
    }
    return bytes + jpeg.mid(2);
}

QByteArray progressiveCommentedJpeg(const QSize &size, int count, int segmentBytes, unsigned colour)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    writer.setQuality(90);
    // A scan's coded data holds no marker (0xFF in it is followed by 0), so the second scan's
    // header is the second one in the file.
    const qsizetype first = writer.write(picture) ? jpeg.indexOf("\xff\xda") : -1;
    const qsizetype second = first < 0 ? -1 : jpeg.indexOf("\xff\xda", first + 2);
    if (second < 0)
        return QByteArray();
    const QByteArray comment = jpegSegment(0xfe, QByteArray(segmentBytes, 'c'));
    QByteArray bytes = jpeg.left(second);
    bytes.reserve(jpeg.size() + qsizetype(count) * comment.size());
    for (int k = 0; k < count; ++k)
        bytes.append(comment);
    return bytes + jpeg.mid(second);
}

QByteArray adobeJpeg(unsigned colour)
{
    // The picture whose YCbCr values are colour's red, green and blue, which Qt's writer codes
    // as its samples.
    const double luma = qRed(colour);
    const double cb = qGreen(colour) - 128.0;
    const double cr = qBlue(colour) - 128.0;
    const auto level = [](double value) {
        return std::clamp(int(std::lround(value)), 0, 255);
    };
    const QRgb coded = qRgb(level(luma + 1.402 * cr),
                            level(luma - 0.344136 * cb - 0.714136 * cr),
                            level(luma + 1.772 * cb));
    const QByteArray jpeg = written("jpeg", QSize(320, 240), coded);
    if (!jpeg.startsWith("\xff\xd8\xff\xe0"))
        return QByteArray();
    // Adobe's segment in place of JFIF's: version 100, no flags, samples not transformed.
    QByteArray adobe("Adobe");
    appendBe16(adobe, 100);
    appendBe16(adobe, 0);
    appendBe16(adobe, 0);
    adobe.append('\0');
    return jpeg.left(2) + jpegSegment(0xee, adobe) + jpeg.mid(afterFirstSegment(jpeg));
}

QByteArray textPng(int count, int textBytes, unsigned colour)
{
    const QByteArray png = written("png", QSize(320, 240), colour);
    const QByteArray chunk = pngText(textBytes);
    // The signature and IHDR, then the text, then the rest.
    QByteArray bytes = png.left(33);
    bytes.reserve(png.size() + qsizetype(count) * chunk.size());
    for (int k = 0; k < count; ++k)
        bytes.append(chunk);
    return bytes + png.mid(33);
}

QByteArray trailingTextPng(int count, int textBytes, unsigned colour)
{
    const QByteArray png = written("png", QSize(320, 240), colour);
    const QByteArray chunk = pngText(textBytes);
    // All but IEND, the last 12 bytes, then the text, then IEND.
    QByteArray bytes = png.left(png.size() - 12);
    bytes.reserve(png.size() + qsizetype(count) * chunk.size());
    for (int k = 0; k < count; ++k)
        bytes.append(chunk);
    return bytes + png.right(12);
}

QByteArray palettePng(const QSize &size, unsigned colour, bool whiteHalf)
{
    QImage picture(size, QImage::Format_Indexed8);
    if (whiteHalf)
        picture.setColorTable({QRgb(colour) | 0xff000000, qRgba(255, 255, 255, 0)});
    else
        picture.setColorTable({QRgb(colour) | 0xff000000});
    for (int y = 0; y < size.height(); ++y) {
        uchar *line = picture.scanLine(y);
        for (int x = 0; x < size.width(); ++x)
            line[x] = whiteHalf && x >= size.width() / 2 ? 1 : 0;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return QImageWriter(&buffer, "png").write(picture) ? bytes : QByteArray();
}

QByteArray transparentWhitePng(const QSize &size, unsigned colour)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        std::fill(line, line + size.width() / 2, QRgb(colour));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Qt writes a picture without transparency as red, green and blue (colour type 2), with no
    // palette; the transparent colour follows IHDR, in samples of 16 bits.
    if (!QImageWriter(&buffer, "png").write(picture) || png.size() < 33 || png.at(25) != 2)
        return QByteArray();
    return png.left(33) + TestEnv::pngChunk("tRNS", QByteArray("\0\xff\0\xff\0\xff", 6)) +
           png.mid(33);
}

QByteArray strayBytesJpeg(unsigned colour)
{
    return strayBytesJpeg(QByteArray("\x00\x17\x2a\x00", 4), colour);
}

QByteArray strayBytesJpeg(const QByteArray &stray, unsigned colour)
{
    const QByteArray jpeg = written("jpeg", QSize(320, 240), colour);
    // After SOI and the JFIF segment that follows it.
    const qsizetype after = afterFirstSegment(jpeg);
    return jpeg.left(after) + stray + jpeg.mid(after);
}

QByteArray describedTiff(const QSize &size, int descriptionBytes, unsigned colour)
{
    // Qt's writer writes no description: its directory is written anew after its data, with
    // one entry more, whose text follows the data. Little-endian, as Qt writes it here.
    QByteArray bytes = written("tiff", size, colour);
    if (!bytes.startsWith(QByteArray("II*\0", 4)))
        return QByteArray();
    const auto le16At = [&bytes](qsizetype at) {
        return qFromLittleEndian<quint16>(bytes.constData() + at);
    };
    const quint32 directory = qFromLittleEndian<quint32>(bytes.constData() + 4);
    const int entries = le16At(directory);
    QByteArray description;
    appendLe16(description, 270); // ImageDescription
    appendLe16(description, 2);   // ASCII, its last byte 0
    appendLe32(description, quint32(descriptionBytes));
    appendLe32(description, quint32(bytes.size()));
    // The entries stay in the order of their tags.
    QByteArray table;
    for (int e = 0; e < entries; ++e) {
        const qsizetype at = directory + 2 + 12 * e;
        if (le16At(at) > 270 && !description.isEmpty()) {
            table.append(description);
            description.clear();
        }
        table.append(bytes.mid(at, 12));
    }
    table.append(description);
    bytes.append(QByteArray(descriptionBytes - 1, 'd')).append('\0');
    if (bytes.size() % 2)
        bytes.append('\0');
    qToLittleEndian<quint32>(quint32(bytes.size()), bytes.data() + 4);
    appendLe16(bytes, entries + 1);
    bytes.append(table);
    appendLe32(bytes, 0); // no further directory
    return bytes;
}

QByteArray hugeTileTiff()
{
    // Little-endian: the header, then one directory of 10 entries, then a few bytes of pixels.
    QByteArray bytes("II*\0", 4);
    appendLe32(bytes, 8);
    const quint32 pixels = 8 + 2 + 10 * 12 + 4;
    const auto entry = [&bytes](int tag, int type, quint32 value) {
        appendLe16(bytes, tag);
        appendLe16(bytes, type);
        appendLe32(bytes, 1);
        if (type == 3) {
            appendLe16(bytes, int(value));
            appendLe16(bytes, 0);
        } else {
            appendLe32(bytes, value);
        }
    };
    appendLe16(bytes, 10);
    entry(256, 3, 640);    // width
    entry(257, 3, 480);    // height
    entry(258, 3, 8);      // bits a sample
    entry(259, 3, 1);      // not compressed
    entry(262, 3, 1);      // grey, black is 0
    entry(277, 3, 1);      // one sample a pixel
    entry(322, 4, 65535);  // tile width
    entry(323, 4, 65535);  // tile length
    entry(324, 4, pixels); // where the one tile starts
    entry(325, 4, 64);     // its bytes
    appendLe32(bytes, 0);  // no further directory
    return bytes + QByteArray(64, '\x80');
}

QByteArray runLengthBmp(const QSize &size, unsigned colour)
{
    const quint32 pixelsAt = 14 + 40 + 4; // the headers and a palette of one colour
    const quint32 pixelBytes = quint32(size.height()) * 2 + 2;
    QByteArray bytes("BM");
    appendLe32(bytes, pixelsAt + pixelBytes);
    appendLe32(bytes, 0);
    appendLe32(bytes, pixelsAt);
    appendLe32(bytes, 40);
    appendLe32(bytes, quint32(size.width()));
    appendLe32(bytes, quint32(size.height()));
    appendLe16(bytes, 1);
    appendLe16(bytes, 8);
    appendLe32(bytes, 1); // run-length, 8 bits a pixel
    appendLe32(bytes, pixelBytes);
    appendLe32(bytes, 2835); // 72 dpi
    appendLe32(bytes, 2835);
    appendLe32(bytes, 1); // one colour in the palette
    appendLe32(bytes, 0);
    appendLe32(bytes, colour & 0x00ffffff); // blue, green, red, unused
    for (int row = 0; row < size.height(); ++row)
        bytes.append("\x00\x00", 2); // end of line: the row keeps the palette's colour
    bytes.append("\x00\x01", 2);     // end of the picture
    return bytes;
}

QByteArray withPdfMarker(const QByteArray &format, unsigned colour)
{
    QImage picture(320, 240, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setText(QStringLiteral("Description"), QStringLiteral("page\n%PDF-1.4\n"));
    return writer.write(picture) ? bytes : QByteArray();
}

} // namespace HostilePictures
