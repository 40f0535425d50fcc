#include "core/media/PictureReader.h"

#include "core/media/PdfPageTalk.h"
#include "core/media/PictureFile.h"
#include "core/media/PictureHeaders.h"
#include "core/platform/HelperProcess.h"
#include "core/platform/Resources.h"
#include "core/platform/Shortage.h"
#include "core/platform/WorkerThreads.h"
#include "core/text/Messages.h"

#include <QFileInfo>
#include <QImageReader>

#include <openjpeg.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <exception>
#include <mutex>

#ifdef __GLIBC__
#include <malloc.h>
#endif

// What a picture of one kind of file does: the header was read by its constructor.
class PictureReader::Format
{
public:
    virtual ~Format() = default;
    // What reading the picture at target allocates, all told, known before the read starts.
    virtual qint64 cost(const QSize &target) const = 0;
    // Whether the bytes it costs were taken from the gate when it started, and are held until it
    // goes (a PDF's helper): its read takes none more.
    virtual bool holdsItsBytes() const { return false; }
    virtual QImage read(const QSize &target, Failure &failure) = 0;
};

namespace {

using Failure = PictureReader::Failure;
using PictureHeaders::Kind;

// Working memory of a decode besides its pictures.
constexpr qint64 kWorkingBytes = 4 * 1024 * 1024;

// What OpenJPEG keeps for each tile of a codestream, from its header on and while it decodes:
// measured 12.5 KB a tile of 3 components (820 MB for 65535 tiles).
qint64 tileBytes(qint64 tiles, qint64 components)
{
    return tiles * (6 * 1024 + components * 2200);
}

// The most a JPEG 2000 header may make OpenJPEG keep for its tiles, outside the gate since it
// comes with the header: about 2500 tiles of 3 components, enough for a picture of 100 million
// pixels in tiles of 256 x 256.
constexpr qint64 kMostTileBytes = qint64(32) * 1024 * 1024;

// Once per process: Qt's image plugins may allocate a picture as large as the gate lets a decode
// hold, and no larger, instead of their default 128 MB. And a decoder's large buffers go back to
// the system when it frees them: left to itself, the C library raises the size it maps on its own
// to 32 MB as buffers are freed and keeps smaller ones in a heap per thread, where they stay
// resident after the decode, beside the next decodes the gate lets in (measured: a grid of
// progressive JPEGs held 190 MB more).
void setUpLibraries()
{
    static std::once_flag once;
    std::call_once(once, [] {
#ifdef __GLIBC__
        mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
        QImageReader::setAllocationLimit(int(PictureReader::MemoryBudget / (1024 * 1024)));
    });
}

// How many pixels of a picture are scaled between two looks at the stop flag.
constexpr qint64 kBandPixels = 1024 * 1024;

// The picture scaled to exactly target; null once the read is stopped. A large picture shrunk
// to a thumbnail (a whole decode of 100 million pixels takes seconds to scale) is scaled a band
// of rows at a time, and the stop flag is looked at before each band: a read stopped after its
// decoder has read its last byte ends within one band's scaling, not the whole picture's.
QImage exactly(const QImage &picture, const QSize &target, const PictureFile &file)
{
    if (file.stopped())
        return QImage();
    if (picture.isNull() || picture.size() == target)
        return picture;
    const int sw = picture.width();
    const int sh = picture.height();
    if (qint64(sw) * sh <= kBandPixels || target.height() >= sh)
        return picture.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Whole rows of the target, each band made of the rows of the picture they cover.
    const int rows =
            int(std::clamp<qint64>(kBandPixels * target.height() / (qint64(sw) * sh), 1, sh));
    QImage scaled;
    for (int top = 0; top < target.height(); top += rows) {
        if (file.stopped())
            return QImage();
        const int bottom = std::min(top + rows, target.height());
        const int from = int(qint64(top) * sh / target.height());
        const int to = bottom == target.height() ? sh : int(qint64(bottom) * sh / target.height());
        // The picture's own rows, not a copy of them.
        QImage band(picture.constScanLine(from),
                    sw,
                    to - from,
                    picture.bytesPerLine(),
                    picture.format());
        band.setColorTable(picture.colorTable());
        const QImage part = band.scaled(QSize(target.width(), bottom - top),
                                        Qt::IgnoreAspectRatio,
                                        Qt::SmoothTransformation);
        if (part.isNull())
            return QImage();
        // Every band comes out alike: of the picture's own format (a picture of a palette keeps
        // it) or of its 32-bit one.
        if (scaled.isNull()) {
            scaled = QImage(target, part.format());
            if (scaled.isNull())
                return QImage();
            scaled.setColorTable(part.colorTable());
        }
        for (int y = 0; y < part.height(); ++y)
            std::memcpy(
                    scaled.scanLine(top + y), part.constScanLine(y), size_t(part.bytesPerLine()));
    }
    return scaled;
}

qint64 ceilDiv(qint64 a, qint64 b)
{
    return (a + b - 1) / b;
}

// What one of Qt's image plugins reads, told by our reading of its header; the plugin is named,
// so that no other one, whose cost was not told, takes the file.
class QtPicture : public PictureReader::Format
{
public:
    QtPicture(PictureFile &file, PictureHeaders::QtDecode decode)
        : m_file(file)
        , m_decode(std::move(decode))
    {}

    qint64 cost(const QSize &target) const override
    {
        return PictureHeaders::cost(m_decode, target);
    }

    QImage read(const QSize &target, Failure &failure) override
    {
        m_file.readOnly(m_decode.pieces);
        m_file.seek(0);
        QImageReader reader(&m_file, m_decode.format);
        reader.setAutoDetectImageFormat(false);
        // A plugin that decodes scaled is given the size; the others decode the whole picture,
        // which is scaled here, where a stop is seen.
        if (m_decode.scaled != PictureHeaders::QtDecode::Scaled::No)
            reader.setScaledSize(target);
        reader.setQuality(75); // the decoders' smooth downscaling
        const QImage picture = reader.read();
        if (picture.isNull())
            failure = Failure::Damaged;
        return exactly(picture, target, m_file);
    }

private:
    PictureFile &m_file;
    PictureHeaders::QtDecode m_decode;
};

// OpenJPEG reads the file through the picture's device.
OPJ_SIZE_T readFile(void *buffer, OPJ_SIZE_T count, void *file)
{
    const qint64 read =
            static_cast<PictureFile *>(file)->read(static_cast<char *>(buffer), qint64(count));
    return read > 0 ? OPJ_SIZE_T(read) : OPJ_SIZE_T(-1);
}

OPJ_OFF_T skipInFile(OPJ_OFF_T count, void *file)
{
    auto *device = static_cast<PictureFile *>(file);
    return device->seek(device->pos() + count) ? count : -1;
}

OPJ_BOOL seekInFile(OPJ_OFF_T pos, void *file)
{
    return static_cast<PictureFile *>(file)->seek(pos) ? OPJ_TRUE : OPJ_FALSE;
}

// JPEG 2000, as a JP2 file or a bare codestream, through OpenJPEG: its header is read alone, and
// its pixels are decoded at the smallest resolution level that still covers the target, chosen
// once from the levels the file has.
class Jpeg2000Picture : public PictureReader::Format
{
public:
    Jpeg2000Picture(PictureFile &file, Kind kind, QSize &size, Failure &failure)
        : m_file(file)
    {
        // A palette is expanded by the decoder into a component per column, each as large as the
        // picture: its columns count, not the one component the codestream announces. And the
        // decoder keeps coding parameters for every tile from its header on, which no gate can
        // hold: a codestream of many small tiles is not read.
        const std::optional<PictureHeaders::Jpeg2000> header = PictureHeaders::jpeg2000(kind, file);
        if (!header || tileBytes(header->tiles, header->components) > kMostTileBytes) {
            failure = Failure::Damaged;
            return;
        }
        m_paletteColumns = header->paletteColumns;
        file.seek(0);
        m_stream = opj_stream_create(64 * 1024, OPJ_TRUE);
        m_codec = opj_create_decompress(kind == Kind::Jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
        if (!m_stream || !m_codec) {
            failure = Failure::NoFile;
            return;
        }
        opj_stream_set_read_function(m_stream, readFile);
        opj_stream_set_skip_function(m_stream, skipInFile);
        opj_stream_set_seek_function(m_stream, seekInFile);
        opj_stream_set_user_data(m_stream, &file, nullptr);
        opj_stream_set_user_data_length(m_stream, OPJ_UINT64(file.size()));
        m_fileBytes = file.size();

        opj_dparameters_t parameters;
        opj_set_default_decoder_parameters(&parameters);
        if (!opj_setup_decoder(m_codec, &parameters) ||
            !opj_read_header(m_stream, m_codec, &m_image) || !m_image ||
            m_image->x1 <= m_image->x0 || m_image->y1 <= m_image->y0 || m_image->numcomps < 1) {
            failure = Failure::Damaged;
            return;
        }
        // A picture has at most four components, colour and transparency; more would be decoded
        // for nothing, each as large as the picture.
        if (m_image->numcomps > 4 || made() > 4) {
            failure = Failure::Damaged;
            return;
        }
        // The resolution levels every component has: a lower level than the file has is not
        // asked for, since the codec keeps a factor it refuses and fails on it later.
        opj_codestream_info_v2_t *info = opj_get_cstr_info(m_codec);
        if (!info) {
            failure = Failure::Damaged;
            return;
        }
        m_levels = INT_MAX;
        for (OPJ_UINT32 c = 0; c < info->nbcomps && info->m_default_tile_info.tccp_info; ++c)
            m_levels =
                    std::min(m_levels, int(info->m_default_tile_info.tccp_info[c].numresolutions));
        m_tiles = qint64(info->tw) * info->th;
        m_tileSize = QSize(int(std::min<OPJ_UINT32>(info->tdx, INT_MAX)),
                           int(std::min<OPJ_UINT32>(info->tdy, INT_MAX)));
        opj_destroy_cstr_info(&info);
        if (m_levels < 1 || m_levels == INT_MAX) {
            failure = Failure::Damaged;
            return;
        }
        size = QSize(int(std::min<OPJ_UINT32>(m_image->x1 - m_image->x0, INT_MAX)),
                     int(std::min<OPJ_UINT32>(m_image->y1 - m_image->y0, INT_MAX)));
    }

    ~Jpeg2000Picture() override
    {
        if (m_image)
            opj_image_destroy(m_image);
        if (m_codec)
            opj_destroy_codec(m_codec);
        if (m_stream)
            opj_stream_destroy(m_stream);
    }

    // OpenJPEG holds each component at 4 bytes a sample at the decoded level, a palette's columns
    // as components of their own beside the index they expand, a tile's buffer when the picture
    // has several, a few hundred bytes a code-block of the whole picture, and the compressed
    // data. Measured on an 8000 x 6000 RGB file: 564 MB at full size, 152 MB a level lower,
    // 23 MB and 15 MB three and five levels lower.
    qint64 cost(const QSize &target) const override
    {
        const int reduce = reduceFor(target);
        qint64 bytes = kWorkingBytes + m_fileBytes + tileBytes(m_tiles, m_image->numcomps);
        qint64 largest = 0;
        for (OPJ_UINT32 c = 0; c < m_image->numcomps; ++c) {
            const opj_image_comp_t &comp = m_image->comps[c];
            const qint64 samples =
                    ceilDiv(comp.w, qint64(1) << reduce) * ceilDiv(comp.h, qint64(1) << reduce);
            bytes += samples * 4 + qint64(comp.w) * comp.h / 4096 * 512;
            largest = std::max(largest, samples);
        }
        bytes += largest * 4 * m_paletteColumns;
        if (m_tiles > 1)
            bytes += ceilDiv(m_tileSize.width(), qint64(1) << reduce) *
                     ceilDiv(m_tileSize.height(), qint64(1) << reduce) * 4 *
                     std::max<qint64>(m_image->numcomps, m_paletteColumns);
        // The picture made of the components, its premultiplied copy when it has transparency,
        // and the scaled picture.
        return bytes + largest * (hasAlpha(made()) ? 8 : 4) +
               qint64(target.width()) * target.height() * 4;
    }

    QImage read(const QSize &target, Failure &failure) override
    {
        const int reduce = reduceFor(target);
        if ((reduce > 0 && !opj_set_decoded_resolution_factor(m_codec, OPJ_UINT32(reduce))) ||
            !opj_decode(m_codec, m_stream, m_image) || !opj_end_decompress(m_codec, m_stream)) {
            failure = Failure::Damaged;
            return QImage();
        }
        if (m_file.stopped())
            return QImage();
        const QImage picture = toImage();
        if (picture.isNull())
            failure = Failure::Damaged;
        return exactly(picture, target, m_file);
    }

private:
    // The lowest level (each halves both sides) that still covers the target, among those the
    // file has.
    int reduceFor(const QSize &target) const
    {
        const qint64 width = qint64(m_image->x1) - m_image->x0;
        const qint64 height = qint64(m_image->y1) - m_image->y0;
        int reduce = 0;
        while (reduce + 1 < m_levels && ceilDiv(width, qint64(2) << reduce) >= target.width() &&
               ceilDiv(height, qint64(2) << reduce) >= target.height())
            ++reduce;
        return reduce;
    }

    // The components the decoder makes: those of a palette's columns, or of the codestream.
    OPJ_UINT32 made() const
    {
        return m_paletteColumns > 0 ? OPJ_UINT32(m_paletteColumns) : m_image->numcomps;
    }
    bool isGrey(OPJ_UINT32 count) const
    {
        return count < 3 || m_image->color_space == OPJ_CLRSPC_GRAY;
    }
    bool hasAlpha(OPJ_UINT32 count) const { return isGrey(count) ? count >= 2 : count >= 4; }

    // A component's sample as 0 to 255.
    static int level(const opj_image_comp_t &c, int x, int y, int width, int height)
    {
        const qint64 cx = qint64(x) * c.w / width;
        const qint64 cy = qint64(y) * c.h / height;
        qint64 v = c.data[cy * c.w + cx];
        if (c.sgnd)
            v += qint64(1) << (c.prec - 1);
        const qint64 top = (qint64(1) << c.prec) - 1;
        return int(std::clamp<qint64>(v, 0, top) * 255 / top);
    }

    QImage toImage() const
    {
        const OPJ_UINT32 count = m_image->numcomps;
        if (count < 1 || count > 4)
            return QImage();
        for (OPJ_UINT32 k = 0; k < count; ++k) {
            const opj_image_comp_t &c = m_image->comps[k];
            if (!c.data || c.w == 0 || c.h == 0 || c.prec < 1 || c.prec > 31)
                return QImage();
        }
        // The first component has the full (reduced) resolution; others may be subsampled.
        const opj_image_comp_t &first = m_image->comps[0];
        if (qint64(first.w) * first.h > PictureReader::PixelBudget)
            return QImage();
        const int width = int(first.w);
        const int height = int(first.h);
        const bool grey = isGrey(count);
        const bool alpha = hasAlpha(count);
        QImage picture(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        if (picture.isNull())
            return picture;
        for (int y = 0; y < height; ++y) {
            auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
            for (int x = 0; x < width; ++x) {
                int r = level(m_image->comps[0], x, y, width, height);
                int g = r;
                int b = r;
                if (!grey) {
                    g = level(m_image->comps[1], x, y, width, height);
                    b = level(m_image->comps[2], x, y, width, height);
                    if (m_image->color_space == OPJ_CLRSPC_SYCC) {
                        const double luma = r;
                        const double cb = g - 128.0;
                        const double cr = b - 128.0;
                        r = std::clamp(int(std::lround(luma + 1.402 * cr)), 0, 255);
                        g = std::clamp(
                                int(std::lround(luma - 0.344136 * cb - 0.714136 * cr)), 0, 255);
                        b = std::clamp(int(std::lround(luma + 1.772 * cb)), 0, 255);
                    }
                }
                const int a =
                        alpha ? level(m_image->comps[grey ? 1 : 3], x, y, width, height) : 255;
                line[x] = qRgba(r, g, b, a);
            }
        }
        return picture;
    }

    const PictureFile &m_file;
    opj_stream_t *m_stream = nullptr;
    opj_codec_t *m_codec = nullptr;
    opj_image_t *m_image = nullptr;
    int m_paletteColumns = 0;
    int m_levels = 0;
    qint64 m_tiles = 1;
    QSize m_tileSize;
    qint64 m_fileBytes = 0;
};

// The PDF page helper, by its name in the resource folder.
const QLatin1String kPdfHelper("pdfpage");

// The side in pixels of a page side of points at 72 dpi, at least one, however large.
qint64 pixelsOf(double points)
{
    return qint64(std::clamp(std::round(points), 1.0, 9.0e18));
}

// Says once in the process, on its error output, that PDF files cannot be read: a broken
// installation, which every PDF of an album would otherwise tell again.
void tellReaderMissing(const QString &program)
{
    static std::once_flag once;
    std::call_once(once, [&program] {
        qWarning("%s", qUtf8Printable(Messages::pdfReaderMissing(program)));
    });
}

// A PDF's first page, loaded and drawn by the PDF page helper (PdfPageTalk), never here: at
// 72 dpi, a point is a pixel. The helper holds PdfHelperBytes of the gate from its start until it
// has been reaped, and the page's picture, drawn there and received here, comes out of that
// share, so a read takes nothing more of the gate. The helper has pdfLimitMs() of processor time
// to load and draw the page, PdfBackstopMs on the clock at most; it is killed then, or as soon as
// the stop flag is set.
class PdfPicture : public PictureReader::Format
{
public:
    PdfPicture(PictureFile &file,
               const PictureReader::StopFlag &stop,
               QSize &size,
               PictureReader::Sides &sides,
               PictureReader::Failure &failure)
    {
        if (WorkerThreads::mayPutOff()) {
            // The work behind this page on its thread goes first when the page would wait for
            // its turn: the helpers' whole share is held, or its thread cannot go away from the
            // pool while it waits. Its work asks for it again once a helper has ended.
            if (stop && stop->load()) {
                failure = Failure::Stopped;
                return;
            }
            m_pass.emplace(PictureReader::PdfHelperBytes, kNoWait, DecodeGate::Hold::Helper);
            if (m_pass->held())
                m_away.emplace();
            if (!m_pass->held() || !m_away->isAway()) {
                m_away.reset();
                m_pass.reset();
                WorkerThreads::putOff();
                failure = Failure::PutOff;
                return;
            }
        } else {
            // The worker thread only waits from here on, for its share and then for the helper.
            m_away.emplace();
            m_pass.emplace(PictureReader::PdfHelperBytes, stop, DecodeGate::Hold::Helper);
            if (!m_pass->held()) {
                failure = Failure::Stopped;
                return;
            }
        }
        m_helper = std::make_unique<HelperProcess>(
                QString(kPdfHelper),
                QStringList{QString::number(file.handle()),
                            QString::number(PictureReader::PdfHelperBytes)},
                file.handle(),
                stop,
                PictureReader::pdfLimitMs(),
                PictureReader::PdfBackstopMs);
        std::optional<QSizeF> points;
        if (m_helper->start()) {
            if (const std::optional<QByteArray> line = m_helper->readLine(kLongestSizeLine))
                points = PdfPageTalk::readSizeLine(*line);
        } else if (m_helper->missing()) {
            tellReaderMissing(PictureReader::pdfHelper());
            failure = Failure::ReaderMissing;
            return;
        } else if (m_helper->noRoom()) {
            failure = Failure::NotStarted;
            return;
        }
        if (!points) {
            failure = failureOf(*m_helper);
            return;
        }
        m_points = *points;
        // A page of less than a point still has a pixel: it is a picture too small, not a damaged
        // one. A page of more pixels a side than a QSize holds is too large, as any page of more
        // than PixelBudget pixels is.
        sides = {pixelsOf(m_points.width()), pixelsOf(m_points.height())};
        size = QSize(int(std::min<qint64>(sides.width, INT_MAX)),
                     int(std::min<qint64>(sides.height, INT_MAX)));
    }

    qint64 cost(const QSize &) const override { return PictureReader::PdfHelperBytes; }
    bool holdsItsBytes() const override { return true; }

    QImage read(const QSize &target, Failure &failure) override
    {
        // The picture is made twice out of the helper's share: drawn there, received here.
        const qint64 bytes = PdfPageTalk::pictureBytes(target);
        if (qint64(target.width()) * target.height() > PictureReader::PdfHelperBytes ||
            2 * bytes + kWorkingBytes > PictureReader::PdfHelperBytes) {
            failure = Failure::TooLarge;
            return QImage();
        }
        QImage picture(target, QImage::Format_ARGB32);
        const PdfPageTalk::Request request{target,
                                           PictureReader::PdfHelperBytes - bytes - kWorkingBytes};
        bool received = !picture.isNull() && m_helper->request(PdfPageTalk::requestLine(request));
        for (int y = 0; received && y < target.height(); ++y)
            received = m_helper->read(reinterpret_cast<char *>(picture.scanLine(y)),
                                      qint64(target.width()) * 4);
        if (!received || !m_helper->finishedWell()) {
            failure = failureOf(*m_helper);
            return QImage();
        }
        return picture;
    }

private:
    // Why the helper told nothing or not all: a stop, a helper that had too little of the
    // processor and one ended from outside say nothing of the file; anything else is the file's
    // doing.
    static Failure failureOf(const HelperProcess &helper)
    {
        if (helper.stopped())
            return Failure::Stopped;
        return helper.backstopPassed() || helper.endedFromOutside() ? Failure::Stalled
                                                                    : Failure::Damaged;
    }

    // "<width> <height>" in points, written as numbers of 17 digits at most.
    static constexpr qint64 kLongestSizeLine = 128;
    // A stop flag that is set: the gate's pass takes its share if it is there now, and does not
    // wait for it.
    static inline const PictureReader::StopFlag kNoWait =
            std::make_shared<const std::atomic_bool>(true);

    // Declared first, so that the thread takes its place in its pool again only once the rest
    // is gone.
    std::optional<WorkerThreads::AwayFromPool> m_away;
    std::optional<DecodeGate::Pass> m_pass;
    // Declared after the pass, so that the helper is killed and reaped before its bytes are
    // given back.
    std::unique_ptr<HelperProcess> m_helper;
    QSizeF m_points;
};

} // namespace

PictureReader::PictureReader(const QString &path, StopFlag stop)
    : m_stop(std::move(stop))
{
    if (stopped()) {
        m_failure = Failure::Stopped;
        return;
    }
    // Whatever fails while the reader is set up, an allocation included, is a picture that cannot
    // be read, never the end of the process.
    try {
        setUpLibraries();
        m_file = std::make_unique<PictureFile>(path, m_stop);
        int error = 0;
        if (!QFileInfo(path).isFile())
            m_failure = Failure::NoFile;
        else if (m_file->openFile(&error))
            open();
        else
            m_failure = isShortage(error) ? Failure::NotStarted : Failure::NoFile;
    } catch (const std::exception &) {
        m_format.reset();
        m_failure = Failure::Damaged;
    }
    if (m_file && m_file->cut() && stopped())
        m_failure = Failure::Stopped;
    if (m_failure == Failure::None && (!m_size.isValid() || m_size.isEmpty()))
        m_failure = Failure::Damaged;
    if (m_sides.width == 0 && m_size.isValid())
        m_sides = {m_size.width(), m_size.height()};
    // Too large by its pixels, or by what its decode costs at the smallest size it can be read.
    if (m_failure == Failure::None &&
        (m_sides.width > PixelBudget || m_sides.height > PixelBudget ||
         m_sides.width * m_sides.height > PixelBudget ||
         m_format->cost(QSize(1, 1)) > MemoryBudget))
        m_failure = Failure::TooLarge;
    // What the decoder holds (a PDF's helper and its share of the gate) goes with a failure.
    if (m_failure != Failure::None)
        m_format.reset();
}

void PictureReader::open()
{
    const Kind kind = PictureHeaders::kindOf(m_file->read(PictureHeaders::HeadBytes));
    switch (kind) {
    case Kind::Unknown:
        m_failure = Failure::NotAPicture;
        break;
    case Kind::Jp2:
    case Kind::Codestream:
        m_format = std::make_unique<Jpeg2000Picture>(*m_file, kind, m_size, m_failure);
        break;
    case Kind::Pdf:
        m_format = std::make_unique<PdfPicture>(*m_file, m_stop, m_size, m_sides, m_failure);
        break;
    default:
        // A file whose tile or strip alone is beyond the budget cannot be decoded, whatever the
        // size of its picture, which may be small.
        std::optional<PictureHeaders::QtDecode> decode = PictureHeaders::qtDecode(kind, *m_file);
        if (decode && decode->partBytes <= MemoryBudget) {
            m_size = decode->size;
            m_format = std::make_unique<QtPicture>(*m_file, std::move(*decode));
        } else {
            m_failure = Failure::Damaged;
        }
    }
}

PictureReader::~PictureReader() = default;

QString PictureReader::pdfHelper()
{
    return Resources::path(kPdfHelper);
}

namespace {

std::atomic<qint64> s_pdfLimitMs{PictureReader::PdfLimitMs};

} // namespace

qint64 PictureReader::pdfLimitMs()
{
    return s_pdfLimitMs.load();
}

void PictureReader::setPdfLimitMs(qint64 ms)
{
    s_pdfLimitMs.store(ms);
}

QSize PictureReader::size() const
{
    return m_size;
}

PictureReader::Sides PictureReader::sides() const
{
    return m_sides;
}

PictureReader::Failure PictureReader::failure() const
{
    return m_failure;
}

bool PictureReader::notReadNow() const
{
    return m_failure == Failure::NotStarted || m_failure == Failure::Stalled;
}

qint64 PictureReader::cost(const QSize &target) const
{
    if (m_failure != Failure::None || !m_format)
        return 0;
    return m_format->cost(target.expandedTo(QSize(1, 1)));
}

bool PictureReader::stopped() const
{
    return m_stop && m_stop->load();
}

QImage PictureReader::read(const QSize &target)
{
    if (m_failure == Failure::None && stopped())
        m_failure = Failure::Stopped;
    if (m_failure != Failure::None || !m_format)
        return QImage();
    const QSize wanted = target.expandedTo(QSize(1, 1));
    QImage picture;
    // Whatever fails inside a decode, an allocation included, is a picture that cannot be read,
    // never the end of the process.
    try {
        const qint64 cost = m_format->cost(wanted);
        if (cost > MemoryBudget) {
            m_failure = Failure::TooLarge;
        } else if (m_format->holdsItsBytes()) {
            picture = m_format->read(wanted, m_failure);
        } else {
            const DecodeGate::Pass pass(cost, m_stop);
            if (pass.held())
                picture = m_format->read(wanted, m_failure);
        }
    } catch (const std::exception &) {
        picture = QImage();
        m_failure = Failure::Damaged;
    }
    m_format.reset();
    if (stopped()) {
        m_failure = Failure::Stopped;
        return QImage();
    }
    if (picture.isNull() && m_failure == Failure::None)
        m_failure = Failure::Damaged;
    return picture;
}
