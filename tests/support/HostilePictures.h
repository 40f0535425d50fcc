#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>

// Picture files as a hostile user gives them: small files whose decoder allocates far more than
// their headers' sizes suggest, and valid pictures that hold another format's marker. Written
// byte by byte where no tool makes them, with Qt's own writers and OpenJPEG's own encoder
// (opj_compress) where real pixels are needed.
namespace HostilePictures {

// A GIF of 35 bytes whose logical screen is screen and whose one frame is 200 x 150 pixels.
QByteArray gif(const QSize &screen);

// An ICO whose directory lists one 256 x 256 picture and holds png instead.
QByteArray ico(const QByteArray &png);

// An ICO whose directory lists these pictures (PNGs or bitmaps), each as 256 x 256, in this
// order, the first of them after the directory.
QByteArray icoOf(const QList<QByteArray> &pictures);

// The bytes of a PNG whose header announces size and whose pixels are those of a 200 x 150
// picture (TestEnv::makeAnnouncingPng).
QByteArray announcingPng(const QSize &size);

// A JPEG 2000 file (JP2) of one colour, written by OpenJPEG's encoder with levels resolution
// levels (1: no wavelet decomposition). Empty on success, else the encoder's output.
QString jpeg2000(const QString &path, const QSize &size, int levels, unsigned colour = 0xff3366cc);

// A JP2 file of a grey picture of levels resolution levels whose header holds a palette of
// columns columns, every entry of which stands for colour, so that the picture decodes to colour
// when it has 3 columns. Empty on success, else the encoder's output.
QString paletteJpeg2000(const QString &path,
                        const QSize &size,
                        int columns,
                        int levels,
                        unsigned colour = 0xff3366cc);

// A bare JPEG 2000 codestream whose header divides a picture of width x 64 pixels into tiles of
// tileWidth columns (by default 65535 tiles of one column, the most the format allows), though
// its data is that of a 64 x 64 picture. Empty on success, else the encoder's output.
QString manyTiles(const QString &path, int width = 65535, int tileWidth = 1);

// A progressive JPEG of one colour, from Qt's writer.
bool progressiveJpeg(const QString &path, const QSize &size, unsigned colour = 0xff3366cc);

// A PNG of 16 bits a sample with transparency (8 bytes a pixel decoded) of one colour, its
// pixels through zlib's fastest level a row at a time: quick to make however large.
bool deepPng(const QString &path, const QSize &size, unsigned colour = 0xff3366cc);

// A BMP or a PPM (format "bmp" or "ppm") whose header announces size, followed by a few pixels.
QByteArray announcing(const QByteArray &format, const QSize &size);

// A run-length BMP (8 bits a pixel) of size pixels of one colour, in two bytes a row: each row
// is only its end-of-line mark. Small on disk, yet its decoder fills and scales the whole
// picture, which takes seconds for one of 9999 x 9999 pixels.
QByteArray runLengthBmp(const QSize &size, unsigned colour = 0xff3366cc);

// A picture of one colour (format "jpeg" or "png") whose text, written before its pixels, holds
// a PDF header on a line of its own.
QByteArray withPdfMarker(const QByteArray &format, unsigned colour = 0xff3366cc);

// A PDF of one 200 x 150 pt page filled with a tiling pattern whose cells are 0.00001 pt apart:
// a few hundred bytes whose page never ends drawing, all of it inside one drawing operator.
QByteArray endlessPdf();

// A PDF of the same page whose pattern's cells are step pt apart (at least 0.00001), drawn one
// after the other: a page that is drawn, in processor time that grows as the square of 1 / step.
// At a thumbnail's size Poppler takes some half a second of it for a step of 0.8, two seconds
// for 0.45; a machine's figure is its own, which a caller that needs one measures.
QByteArray patternPdf(double step);

// A PDF of one 200 x 150 pt page drawing one image of 200 x 150 pixels: a JBIG2 stream whose
// page announces page pixels, which the decoder allocates (an eighth of a byte each) as it reads
// the announcement.
QByteArray jbig2Pdf(const QSize &page);

// A PDF of one 200 x 150 pt page drawing one image: a JPX stream (a JPEG 2000 codestream of three
// components, from OpenJPEG's encoder) whose header says it is size pixels in one tile, which the
// decoder allocates (4 bytes a sample) before it finds the data short. Empty on success, else the
// encoder's output.
QString jpxPdf(const QString &path, const QSize &size);

// A PDF of one empty page of width x height points, its sides written whole however large (a
// page whose side no QSize holds).
QByteArray pageOfPoints(qint64 width, qint64 height);

// A JPEG of 320 x 240 pixels of one colour with count comment segments of segmentBytes each (at
// most 65533) before its frame.
QByteArray commentedJpeg(int count, int segmentBytes, unsigned colour = 0xff3366cc);

// A PNG of 320 x 240 pixels of one colour with count compressed text chunks (zTXt) before its
// pixels, each of which inflates to textBytes.
QByteArray textPng(int count, int textBytes, unsigned colour = 0xff3366cc);

// The same with its text chunks after its pixels, before its end (IEND).
QByteArray trailingTextPng(int count, int textBytes, unsigned colour = 0xff3366cc);

// A PNG of a palette (PLTE) of colour, from Qt's writer; with whiteHalf, its right half is of a
// second entry, a white that is wholly transparent (tRNS).
QByteArray palettePng(const QSize &size, unsigned colour = 0xff3366cc, bool whiteHalf = false);

// A PNG of red, green and blue samples (no alpha channel) whose left half is colour and right
// half white, with a transparency chunk (tRNS) that makes its white transparent.
QByteArray transparentWhitePng(const QSize &size, unsigned colour = 0xff3366cc);

// A JPEG of 320 x 240 pixels of one colour with count segments of segmentBytes each (at most
// 65533) before its frame, APP2 segments that each hold a part of an ICC colour profile.
QByteArray iccJpeg(int count, int segmentBytes, unsigned colour = 0xff3366cc);

// A progressive JPEG of one colour with count comment segments of segmentBytes each (at most
// 65533) between its first two scans, which its decoder meets only once it decodes.
QByteArray progressiveCommentedJpeg(const QSize &size,
                                    int count,
                                    int segmentBytes,
                                    unsigned colour = 0xff3366cc);

// A JPEG of 320 x 240 pixels of colour with Adobe's segment (APP14) in place of JFIF's, saying
// its samples are red, green and blue, not YCbCr: read as YCbCr, without the segment, it shows
// another colour. Empty when Qt's writer writes no JFIF segment.
QByteArray adobeJpeg(unsigned colour = 0xff3366cc);

// A JPEG of 320 x 240 pixels of one colour with a few bytes that are no marker between two of its
// segments, as some real files have: the decoder skips them, with a warning.
QByteArray strayBytesJpeg(unsigned colour = 0xff3366cc);
// The same with the bytes stray (which may hold 0xFF: fill bytes, or 0xFF followed by 0, which
// is no marker) between those two segments.
QByteArray strayBytesJpeg(const QByteArray &stray, unsigned colour = 0xff3366cc);

// A TIFF of one colour from Qt's writer, with a description (ImageDescription) of
// descriptionBytes of text added to its directory.
QByteArray describedTiff(const QSize &size, int descriptionBytes, unsigned colour = 0xff3366cc);

// A TIFF of 640 x 480 grey pixels stored in tiles of 65535 x 65535, each of which the decoder
// allocates whole.
QByteArray hugeTileTiff();

} // namespace HostilePictures
