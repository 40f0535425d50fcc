/*
 * Resets and reads the process's peak resident memory through /proc/self.
 */
#include "support/PeakMemory.h"

#include <QFile>

namespace PeakMemory {

bool reset()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    // Writing "5" to clear_refs resets VmHWM to the current resident size.
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

qint64 bytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

} // namespace PeakMemory
