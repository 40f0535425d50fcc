// Pictures read in a process of their own, as the tests need it: to see what a read costs the
// process (its peak memory) and the helper processes it starts, what a read does when the memory
// runs out (under an address-space limit), what happens to a helper when the process that reads
// is killed or stopped in the middle of a read, and what a read says when the application's
// resource folder is not whole (a copy of this program in a folder of its own finds its
// Resources beside that folder).
//
//     vx_readpicture [--limit BYTES | --starve] [--pause] [--short-of WHAT] [--page-limit MS]
//                    <width> <height> <picture>...
//     vx_readpicture --refusal <picture>...
//
// Reads each picture in turn at width x height and prints one line for each, "<failure> <size>
// <picture> <grown> <helpers>": the reader's failure as its number, the picture's size and the
// read picture's size as WxH, the growth of the process's peak memory in bytes while it read,
// and the peak memory of the largest helper process it started so far.
// --limit: the process may take BYTES beyond what it takes at its start. A build whose helpers
// run without that limit (HelperProcess::LimitsAddressSpace) refuses it with exit code four.
// --starve: every allocation fails while a picture's reader is set up: the process may take no
// more than it has, and all that its heap has left is taken first (and given back once the
// reader is set up), so the set-up gets no memory at all. Refused as --limit is.
// --pause: once a picture's reader is set up (a PDF's helper has told its page's size), prints
// "opened" and waits for a line on its input before it reads the picture.
// --short-of: the first picture is read while the process is short of WHAT (ShortOf: processes,
// descriptors or opens), the others once it has it again. When it cannot be made short of it,
// prints "not short of <what>: <reason>" and ends with exit code five.
// --page-limit: a PDF's page has MS of processor time (PageTimeLimit), not the reader's own.
// --refusal: prints, for each picture, the refusal a screenshot drop shows for it (empty when it
// is taken), one line each.

#include "core/import/ScreenshotImage.h"
#include "core/media/PictureReader.h"
#include "core/platform/HelperProcess.h"
#include "support/PageHelpers.h"
#include "support/PeakMemory.h"
#include "support/ShortOf.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sys/resource.h>

namespace {

// Blocks of the heap taken so that nothing is left of it, each holding the next.
void *s_taken = nullptr;

void takeTheHeap()
{
    for (size_t block = 64 * 1024; block >= sizeof(void *); block /= 2) {
        while (void *p = std::malloc(block)) {
            *static_cast<void **>(p) = s_taken;
            s_taken = p;
        }
    }
}

void giveTheHeapBack()
{
    while (s_taken) {
        void *next = *static_cast<void **>(s_taken);
        std::free(s_taken);
        s_taken = next;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    if (arguments.value(0) == QLatin1String("--refusal")) {
        for (const QString &picture : arguments.mid(1))
            std::printf("%s\n", qUtf8Printable(ScreenshotImage::take(picture).refusal));
        return 0;
    }
    qint64 limit = -1;
    bool starve = false;
    bool pause = false;
    std::optional<Scarce> scarce;
    std::optional<PageTimeLimit> pageLimit;
    for (;;) {
        if (arguments.value(0) == QLatin1String("--limit")) {
            limit = arguments.value(1).toLongLong();
            arguments = arguments.mid(2);
        } else if (arguments.value(0) == QLatin1String("--starve")) {
            starve = true;
            limit = 0;
            arguments = arguments.mid(1);
        } else if (arguments.value(0) == QLatin1String("--pause")) {
            pause = true;
            arguments = arguments.mid(1);
        } else if (arguments.value(0) == QLatin1String("--short-of")) {
            scarce = ShortOf::named(arguments.value(1));
            arguments = arguments.mid(2);
        } else if (arguments.value(0) == QLatin1String("--page-limit")) {
            pageLimit.emplace(arguments.value(1).toLongLong());
            arguments = arguments.mid(2);
        } else {
            break;
        }
    }
    if (arguments.size() < 3)
        return 2;
    if (limit >= 0 && !HelperProcess::LimitsAddressSpace)
        return 4;
    const QSize target(arguments.at(0).toInt(), arguments.at(1).toInt());
    if (limit >= 0 && !HelperProcess::confine(limit))
        return 3;
    std::optional<ShortOf> shortOf;
    if (scarce) {
        shortOf.emplace(*scarce);
        if (!shortOf->isSet()) {
            std::printf("not short of %s: %s\n",
                        qUtf8Printable(ShortOf::nameOf(*scarce)),
                        qUtf8Printable(shortOf->reason()));
            return 5;
        }
    }
    for (const QString &path : arguments.mid(2)) {
        PeakMemory::reset();
        const qint64 before = PeakMemory::bytes();
        if (starve)
            takeTheHeap();
        PictureReader reader(path);
        giveTheHeapBack();
        if (pause) {
            std::printf("opened\n");
            std::fflush(stdout);
            char line[16];
            if (!std::fgets(line, sizeof line, stdin))
                return 2;
        }
        const QImage picture = reader.read(target);
        const qint64 grown = PeakMemory::bytes() - before;
        struct rusage helpers = {};
        getrusage(RUSAGE_CHILDREN, &helpers);
        std::printf("%d %dx%d %dx%d %lld %lld\n",
                    int(reader.failure()),
                    reader.size().width(),
                    reader.size().height(),
                    picture.width(),
                    picture.height(),
                    grown,
                    qint64(helpers.ru_maxrss) * 1024);
        std::fflush(stdout);
        shortOf.reset();
    }
    return 0;
}
