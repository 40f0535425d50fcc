// A picture read in a process of its own, as the tests need it: to see what a read costs the
// process (its peak memory) and the helper processes it starts, and what a read does when the
// memory runs out (under an address-space limit).
//
//     vx_readpicture <picture> <width> <height> [bytes the process may take beyond its start]
//
// Prints one line, "<failure> <size> <picture> <grown> <helpers>": the reader's failure as its
// number, the picture's size and the read picture's size as WxH, the growth of the process's peak
// memory in bytes while it read, and the peak memory of the largest helper process it started.

#include "core/media/PictureReader.h"
#include "core/platform/HelperProcess.h"
#include "support/PeakMemory.h"

#include <QCoreApplication>

#include <cstdio>
#include <sys/resource.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 4)
        return 2;
    if (arguments.size() > 4 && !HelperProcess::confine(arguments.at(4).toLongLong()))
        return 3;
    PeakMemory::reset();
    const qint64 before = PeakMemory::bytes();
    PictureReader reader(arguments.at(1));
    const QImage picture = reader.read(QSize(arguments.at(2).toInt(), arguments.at(3).toInt()));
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
    return 0;
}
