#include "core/media/PictureReader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QVariant>

#include <openjpeg.h>
#include <poppler-qt6.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <mutex>

// What a picture of one kind of file does: the header was read by its constructor.
class PictureReader::Format
{
public:
    virtual ~Format() = default;
    virtual QImage read(const QSize &target, Failure &failure) = 0;
};

namespace {

using Failure = PictureReader::Failure;

// The start of a file that tells its kind: a PDF may have up to 1024 bytes before its marker.
constexpr qint64 kHeadBytes = 1024;
// A page is rendered within this time or given up, as a tool's run is.
constexpr qint64 kRenderLimitMs = 20000;

const QByteArray kJp2Signature("\x00\x00\x00\x0cjP  \r\n\x87\n", 12);
const QByteArray kCodestreamStart("\xff\x4f\xff\x51", 4);

// Once per process: Qt's image plugins may allocate what a picture within the budget needs
// (8 bytes a pixel for 16-bit colour) instead of their 128 MB; Poppler's complaints about
// damaged files stay out of the output.
void setUpLibraries()
{
    static std::once_flag once;
    std::call_once(once, [] {
        QImageReader::setAllocationLimit(int(PictureReader::PixelBudget * 8 / (1024 * 1024)) + 1);
        Poppler::setDebugErrorFunction([](const QString &, const QVariant &) {}, QVariant());
    });
}

// Large pictures that cannot be decoded scaled are decoded whole, then scaled: one at a time, so
// the grid's threads never hold several of them at full size at once. Large is what Qt's own
// plugins refuse by default: above 128 MB.
constexpr qint64 kLargeBytes = qint64(128) * 1024 * 1024;

std::mutex &fullSizeDecodes()
{
    static std::mutex decodes;
    return decodes;
}

QImage exactly(const QImage &picture, const QSize &target)
{
    if (picture.isNull() || picture.size() == target)
        return picture;
    return picture.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Whatever the desktop's image plugins read.
class DesktopPicture : public PictureReader::Format
{
public:
    DesktopPicture(const QString &path, QSize &size, Failure &failure)
        : m_reader(path)
    {
        m_reader.setDecideFormatFromContent(true);
        if (!m_reader.canRead()) {
            failure = Failure::NotAPicture;
            return;
        }
        size = m_reader.size();
        m_size = size;
        if (size.isValid())
            return;
        // A format that tells its size only by decoding the picture; the plugins' allocation
        // limit keeps that within the budget.
        m_whole = m_reader.read();
        if (m_whole.isNull())
            failure = Failure::Damaged;
        else
            size = m_whole.size();
    }

    QImage read(const QSize &target, Failure &failure) override
    {
        QImage picture = m_whole;
        if (picture.isNull()) {
            // The JPEG decoder alone makes the small picture without the large one.
            std::unique_lock decodes(fullSizeDecodes(), std::defer_lock);
            if (m_reader.format() != "jpeg" &&
                qint64(m_size.width()) * m_size.height() * 4 > kLargeBytes)
                decodes.lock();
            m_reader.setScaledSize(target);
            m_reader.setQuality(75); // the decoder's smooth downscaling
            picture = m_reader.read();
        }
        if (picture.isNull())
            failure = Failure::Damaged;
        return exactly(picture, target);
    }

private:
    QImageReader m_reader;
    QSize m_size;
    QImage m_whole;
};

// JPEG 2000, as a JP2 file or a bare codestream, through OpenJPEG: its header is read alone,
// and its pixels are decoded at the smallest resolution level that still covers the target.
class Jpeg2000Picture : public PictureReader::Format
{
public:
    Jpeg2000Picture(const QString &path, OPJ_CODEC_FORMAT kind, QSize &size, Failure &failure)
    {
        m_stream = opj_stream_create_default_file_stream(QFile::encodeName(path).constData(),
                                                         OPJ_TRUE);
        m_codec = opj_create_decompress(kind);
        if (!m_stream || !m_codec) {
            failure = Failure::NoFile;
            return;
        }
        opj_dparameters_t parameters;
        opj_set_default_decoder_parameters(&parameters);
        // A picture has at most four components, colour and transparency; more would be
        // decoded for nothing, each as large as the picture.
        if (!opj_setup_decoder(m_codec, &parameters) ||
            !opj_read_header(m_stream, m_codec, &m_image) || !m_image ||
            m_image->x1 <= m_image->x0 || m_image->y1 <= m_image->y0 || m_image->numcomps < 1 ||
            m_image->numcomps > 4) {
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

    QImage read(const QSize &target, Failure &failure) override
    {
        // Each level halves both sides; the codec refuses a level the file does not have.
        const qint64 width = qint64(m_image->x1) - m_image->x0;
        const qint64 height = qint64(m_image->y1) - m_image->y0;
        int reduce = 0;
        while (reduce < 30 && ((width - 1) >> (reduce + 1)) + 1 >= target.width() &&
               ((height - 1) >> (reduce + 1)) + 1 >= target.height())
            ++reduce;
        while (reduce > 0 && !opj_set_decoded_resolution_factor(m_codec, OPJ_UINT32(reduce)))
            --reduce;
        if (!opj_decode(m_codec, m_stream, m_image) || !opj_end_decompress(m_codec, m_stream)) {
            failure = Failure::Damaged;
            return QImage();
        }
        const QImage picture = toImage();
        if (picture.isNull())
            failure = Failure::Damaged;
        return exactly(picture, target);
    }

private:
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
        const bool grey = count < 3 || m_image->color_space == OPJ_CLRSPC_GRAY;
        const bool alpha = grey ? count >= 2 : count >= 4;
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

    opj_stream_t *m_stream = nullptr;
    opj_codec_t *m_codec = nullptr;
    opj_image_t *m_image = nullptr;
};

// A PDF's first page, through Poppler; at 72 dpi, a point is a pixel.
class PdfPicture : public PictureReader::Format
{
public:
    PdfPicture(const QString &path, QSize &size, Failure &failure)
        : m_document(Poppler::Document::load(path))
    {
        if (m_document && !m_document->isLocked() && m_document->numPages() > 0)
            m_page = m_document->page(0);
        if (m_page)
            m_points = m_page->pageSizeF();
        if (!m_page || !(m_points.width() >= 0.5 && m_points.height() >= 0.5) ||
            m_points.width() > INT_MAX || m_points.height() > INT_MAX) {
            failure = Failure::Damaged;
            return;
        }
        size = QSize(qRound(m_points.width()), qRound(m_points.height()));
    }

    QImage read(const QSize &target, Failure &failure) override
    {
        m_document->setRenderHint(Poppler::Document::Antialiasing);
        m_document->setRenderHint(Poppler::Document::TextAntialiasing);
        QElapsedTimer clock;
        clock.start();
        const QVariant deadline = QVariant::fromValue(clock.msecsSinceReference() + kRenderLimitMs);
        const QImage page = m_page->renderToImage(
                72.0 * target.width() / m_points.width(),
                72.0 * target.height() / m_points.height(),
                -1,
                -1,
                -1,
                -1,
                Poppler::Page::Rotate0,
                nullptr,
                nullptr,
                [](const QVariant &closure) {
                    QElapsedTimer now;
                    now.start();
                    return now.msecsSinceReference() > closure.toLongLong();
                },
                deadline);
        if (page.isNull())
            failure = Failure::Damaged;
        return exactly(page, target);
    }

private:
    std::unique_ptr<Poppler::Document> m_document;
    std::unique_ptr<Poppler::Page> m_page;
    QSizeF m_points;
};

} // namespace

PictureReader::PictureReader(const QString &path, StopFlag stop)
    : m_stop(std::move(stop))
{
    setUpLibraries();
    if (stopped()) {
        m_failure = Failure::Stopped;
        return;
    }
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        m_failure = Failure::NoFile;
        return;
    }
    const QByteArray head = file.read(kHeadBytes);
    file.close();

    if (head.startsWith(kJp2Signature))
        m_format = std::make_unique<Jpeg2000Picture>(path, OPJ_CODEC_JP2, m_size, m_failure);
    else if (head.startsWith(kCodestreamStart))
        m_format = std::make_unique<Jpeg2000Picture>(path, OPJ_CODEC_J2K, m_size, m_failure);
    else if (head.contains("%PDF-"))
        m_format = std::make_unique<PdfPicture>(path, m_size, m_failure);
    else
        m_format = std::make_unique<DesktopPicture>(path, m_size, m_failure);

    if (m_failure == Failure::None && (!m_size.isValid() || m_size.isEmpty()))
        m_failure = Failure::Damaged;
    if (m_failure == Failure::None && qint64(m_size.width()) * m_size.height() > PixelBudget)
        m_failure = Failure::TooLarge;
}

PictureReader::~PictureReader() = default;

QSize PictureReader::size() const
{
    return m_size;
}

PictureReader::Failure PictureReader::failure() const
{
    return m_failure;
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
    const QImage picture = m_format->read(wanted, m_failure);
    m_format.reset();
    if (picture.isNull() && m_failure == Failure::None)
        m_failure = Failure::Damaged;
    return picture;
}
