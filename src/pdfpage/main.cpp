// The PDF page helper: loads a PDF and draws its first page with Poppler, for the picture reader
// of the application that started it (PdfPageTalk says how the two talk). Poppler cannot be
// stopped inside one drawing operator, and its image decoders (JBIG2, JPX) allocate whatever a
// stream's header asks, so it runs here, in a process of its own that the application kills when
// its time is up, under an address-space limit that fits its share of the application's memory
// budget. Whatever fails here, an allocation included, ends this process, not the application.

#include "core/media/PdfPageTalk.h"
#include "core/platform/HelperProcess.h"

#include <QFile>
#include <QImage>
#include <QVariant>

#include <poppler-qt6.h>

#include <cstdio>
#include <memory>
#include <sys/prctl.h>

namespace {

// Exit codes: the page is drawn; the PDF or its page cannot be; the helper was started wrongly.
constexpr int kDrawn = 0;
constexpr int kNotDrawn = 1;
constexpr int kMisused = 2;

bool writeAll(const char *data, qint64 count)
{
    return qint64(std::fwrite(data, 1, size_t(count), stdout)) == count && std::fflush(stdout) == 0;
}

int drawPage(int fd, qint64 bytes)
{
    if (!HelperProcess::confine(bytes))
        return kMisused;
    Poppler::setDebugErrorFunction([](const QString &, const QVariant &) {}, QVariant());

    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return kMisused;
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(&file);
    if (!document || document->isLocked() || document->numPages() < 1)
        return kNotDrawn;
    const std::unique_ptr<Poppler::Page> page = document->page(0);
    if (!page)
        return kNotDrawn;
    const QSizeF points = page->pageSizeF();
    if (!PdfPageTalk::readSizeLine(PdfPageTalk::sizeLine(points)))
        return kNotDrawn;
    const QByteArray size = PdfPageTalk::sizeLine(points);
    if (!writeAll(size.constData(), size.size()))
        return kNotDrawn;

    // The reader asks for a picture, or closes our input when it wants none.
    char line[128];
    if (!std::fgets(line, sizeof line, stdin))
        return kDrawn;
    const std::optional<PdfPageTalk::Request> request = PdfPageTalk::readRequestLine(line);
    if (!request || !HelperProcess::confine(request->bytes))
        return kMisused;

    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    const QSize target = request->size;
    const QImage drawn = page->renderToImage(72.0 * target.width() / points.width(),
                                             72.0 * target.height() / points.height());
    if (drawn.isNull())
        return kNotDrawn;
    QImage picture =
            drawn.size() == target
                    ? drawn
                    : drawn.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    picture.convertTo(QImage::Format_ARGB32);
    if (picture.isNull() || picture.size() != target)
        return kNotDrawn;
    for (int y = 0; y < picture.height(); ++y) {
        if (!writeAll(reinterpret_cast<const char *>(picture.constScanLine(y)),
                      qint64(target.width()) * 4))
            return kNotDrawn;
    }
    return kDrawn;
}

} // namespace

int main(int argc, char *argv[])
{
    // A crash here is a PDF that cannot be drawn, not a core file.
    ::prctl(PR_SET_DUMPABLE, 0);
    if (argc != 3)
        return kMisused;
    bool fdRead = false;
    bool bytesRead = false;
    const int fd = QByteArray(argv[1]).toInt(&fdRead);
    const qint64 bytes = QByteArray(argv[2]).toLongLong(&bytesRead);
    if (!fdRead || !bytesRead || fd < 3 || bytes < 0)
        return kMisused;
    try {
        return drawPage(fd, bytes);
    } catch (...) {
        return kNotDrawn;
    }
}
