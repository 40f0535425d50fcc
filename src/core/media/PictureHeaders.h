#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QSize>

#include <optional>

// The headers of the picture files the picture reader takes, read by our own code: which
// format a file is (its first bytes decide, never its name), the size of the picture its decoder
// will make, and what that decoder will allocate to make it. A decoder's cost is what it
// allocates, which is not always what a header's size suggests: a GIF's decoder makes its
// logical screen, not its frame; an ICO's makes the picture embedded in it, whatever its
// directory says; a progressive JPEG's keeps coefficients for the whole picture; a 16-bit PNG
// decodes to 8 bytes a pixel; and a picture Qt decodes whole is converted to 32 bits before it
// is scaled. The figures below are those of Qt 6.4's plugins, measured.
//
// A file can change or end between two reads (it is cut short or rewritten by another program,
// a disk stops answering), and a read whose owner stopped it ends early: a header is read only
// from what each read returned, never beyond it, and a read that returns less than the file held
// when the reading began makes the header one that cannot be read (a damaged or stopped file).
namespace PictureHeaders {

enum class Kind {
    Unknown, // no format we take
    Jpeg,
    Png,
    Gif,
    Bmp,
    Pnm, // PBM, PGM, PPM
    Tiff,
    Ico,
    Jp2,        // JPEG 2000 in its JP2 file
    Codestream, // a bare JPEG 2000 codestream
    Pdf,
};

// How many first bytes kindOf() looks at: a PDF's header may come after up to 1024 bytes.
constexpr qint64 HeadBytes = 1024;

// The format of a file that begins with head. A file that begins with a picture format's
// signature is that format; only a file that begins with none is a PDF, when its header
// ("%PDF-" at the start of a line) lies within the first HeadBytes bytes, as PDF readers allow.
Kind kindOf(const QByteArray &head);

// One piece of what a decoder is given to read: a part of the file, or bytes of our own.
struct Piece
{
    qint64 from = 0;   // where the part starts in the file
    qint64 length = 0; // its bytes; 0 for bytes of our own
    QByteArray bytes;  // bytes of our own, read in place of a part of the file
};

// A picture that one of Qt's image plugins decodes, as its header describes it.
struct QtDecode
{
    QByteArray format; // the plugin's name
    QSize size;        // the picture the plugin makes
    // What the plugin reads, in this order; empty: the whole file. A JPEG's comments and
    // application segments and a PNG's text and other chunks that do not change its pixels are
    // left out: Qt's plugins keep every comment and text (a PNG's inflated), and none is needed
    // to make a picture.
    QList<Piece> pieces;

    // Allocated whatever the size asked for: a whole decoded picture and its conversion for
    // scaling, coefficient buffers, working rows, compressed data held in memory.
    qint64 fixedBytes = 0;
    // The plugin decodes straight to a smaller size: PNG by accumulating rows (8-bit colour,
    // not interlaced), JPEG by scaling its DCT. Its cost then depends on the size asked for.
    enum class Scaled { No, PngRows, JpegDct } scaled = Scaled::No;
    qint64 wholeBytes = 0; // PngRows: the cost when the rows cannot be used
    int components = 0;    // JpegDct: the output is grey (1) or 32-bit colour
    // Allocated for one part of the picture (a TIFF's tile or strip) whatever the size asked
    // for, and counted in fixedBytes: a file whose part alone is beyond any budget cannot be
    // decoded, however small the picture it holds.
    qint64 partBytes = 0;
};

// Reads the header of a picture of kind (Jpeg to Ico) from file; nothing when the header is
// damaged or describes a picture that the plugin does not decode, or when a read returns less
// than the file held.
std::optional<QtDecode> qtDecode(Kind kind, QIODevice &file);

// What the plugin allocates to give the picture at target size.
qint64 cost(const QtDecode &decode, const QSize &target);

// What a JPEG 2000 file's boxes and codestream header tell before its decoder reads them.
struct Jpeg2000
{
    // The columns of a JP2 file's palette (its pclr box), which the decoder expands into that
    // many components of the picture's size; 0 without a palette.
    int paletteColumns = 0;
    // The codestream's tiles and components: the decoder keeps coding parameters for every tile
    // from the moment it reads the header (measured: 756 MB for 65535 tiles of 3 components).
    qint64 tiles = 0;
    int components = 0;
};

// Reads the boxes of a JP2 file (kind Jp2) or the header of a bare codestream (Codestream);
// nothing when they are damaged, or when a read returns less than the file held.
std::optional<Jpeg2000> jpeg2000(Kind kind, QIODevice &file);

} // namespace PictureHeaders
